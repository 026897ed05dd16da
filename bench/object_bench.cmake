# The object transform of the players' subsystem with the real math routines.
tf_bench(object_bench SOURCES object_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_all)
