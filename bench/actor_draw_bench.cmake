# The World builder of the tests gives the drawn actors.
tf_bench(actor_draw_bench SOURCES actor_draw_bench.cpp ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  LIBS tf_game_actor tf_game_collision tf_game_math)
