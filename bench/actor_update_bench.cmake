# The World builder of the tests gives the updated actors; the resource cache
# and the math are the game's own.
tf_bench(actor_update_bench SOURCES actor_update_bench.cpp ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  LIBS tf_game_all)
