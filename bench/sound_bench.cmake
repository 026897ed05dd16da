# The math tests' data image gives the pan law its trigonometry tables.
tf_bench(sound_bench SOURCES sound_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_all)
