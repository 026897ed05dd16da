# The clip writer (tools/levelkit) and data image give the benchmarks real
# clips and constants; the resource manager's calls are stood in for.
tf_bench(anim_bench SOURCES anim_bench.cpp
  LIBS tf_testcart tf_levelkit tf_game_collision tf_game_math)
