# The per-view update of a frame with its math, matrices and Views real; the
# area music, cut-scene queries, menus, shake channels and the port's cull
# hook are stood in for.
tf_bench(view_bench SOURCES view_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_all)
