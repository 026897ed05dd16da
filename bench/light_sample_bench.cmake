# The light record of a position among 10 light volumes, and the vertex
# colour wave over 1000 vertices, each against a plain baseline in the same run.
tf_bench(light_sample_bench SOURCES light_sample_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/support/level_data_builder.cpp
  LIBS tf_game_all)
