# The clip writer (tools/levelkit) and data image give the benchmarks real
# clips and constants; the resource manager's calls are stood in for.
tf_bench(anim_bench SOURCES anim_bench.cpp ${PROJECT_SOURCE_DIR}/tests/anim/support/anim_data.cpp ${PROJECT_SOURCE_DIR}/tests/math/support/data_image.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp
  LIBS tf_levelkit tf_game_collision tf_game_math)
