# The collision records, contacts, the body mover, the edge rules and the
# level mesh and wall hooks, with the actor and world routines they call.
tf_test(collision_mover_test
  SOURCES
    records_test.cpp
    contact_test.cpp
    mover_test.cpp
    edge_rules_test.cpp
    hooks_test.cpp
    shapes_test.cpp
    object_hooks_test.cpp
    part_boxes_test.cpp
    model_hook_test.cpp
  LIBS tf_test_collision tf_test_actor tf_test_world tf_game_actor tf_game_world tf_game_collision tf_game_math)
