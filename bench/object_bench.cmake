# The object transform of the players' subsystem with the real math routines.
tf_bench(object_bench SOURCES object_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp
  LIBS tf_rommaker tf_game_all)
