# world_cells_draw over built cells for four Views, against a plain host loop
# in the same run.
tf_bench(cells_draw_bench SOURCES cells_draw_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/level_data_builder.cpp
  LIBS tf_game_all)
