# route_follow over a collision grid: the collision tests' mesh builder and
# the math data values.
tf_bench(route_bench SOURCES route_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/collision/support/mesh_builder.cpp
  LIBS tf_testcart tf_levelkit tf_game_actor tf_game_world tf_game_collision tf_game_math)
