# The collision tests' data values and mesh builder give the queries real
# meshes and the math library's constants; the mover's moves call the actor
# and world routines.
tf_bench(collision_bench SOURCES collision_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/collision/support/mesh_builder.cpp
  LIBS tf_testcart tf_levelkit tf_game_actor tf_game_world tf_game_collision tf_game_math)
