# The World builder of the tests gives the ticked actors.
tf_bench(actor_bench SOURCES actor_bench.cpp ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  LIBS tf_game_actor)
