# A World of target actors over a collision grid: the world builder, the
# collision tests' mesh builder and the math and mover data values.
tf_bench(target_choice_bench SOURCES target_choice_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/collision/support/mesh_builder.cpp
  LIBS tf_testcart tf_levelkit tf_game_actor tf_game_world tf_game_collision tf_game_math)
