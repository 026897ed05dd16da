# The trail drawing of a full ModelSystem with the renderer and its math
# real; the world's definition table is stood in for.
tf_bench(trail_bench SOURCES trail_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_render tf_game_math)
