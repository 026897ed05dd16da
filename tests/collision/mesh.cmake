# The collision mesh builder and data values, for later subsystems' tests too.
add_library(tf_test_collision STATIC support/collision_test.cpp support/mesh_builder.cpp support/mover_support.cpp
  support/object_support.cpp)
target_precompile_headers(tf_test_collision REUSE_FROM tf_test_pch)
target_link_libraries(tf_test_collision PUBLIC tf_test_support tf_test_math tf_levelkit tf_testcart)

tf_test(collision_mesh_test
  SOURCES
    mesh_test.cpp
    tri_plane_test.cpp
    area_walk_test.cpp
    slope_test.cpp
    frustum_test.cpp
  LIBS tf_test_collision tf_game_collision tf_game_math)
