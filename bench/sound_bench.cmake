# The math tests' data image gives the pan law its trigonometry tables.
tf_bench(sound_bench SOURCES sound_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/math/support/data_image.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp
  LIBS tf_rommaker tf_game_all)
