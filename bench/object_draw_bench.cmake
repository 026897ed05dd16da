# The objects' drawing in one View and in four, with the real transform and math.
tf_bench(object_draw_bench SOURCES object_draw_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_all)
