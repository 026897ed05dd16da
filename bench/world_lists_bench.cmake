# The per-frame list passes over a built World and built cells: the world
# builder and the level data builder of the world tests.
tf_bench(world_lists_bench SOURCES world_lists_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/level_data_builder.cpp
  LIBS tf_game_all)
