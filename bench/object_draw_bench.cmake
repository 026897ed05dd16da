# The objects' drawing in one View and in four, with the real transform and math.
tf_bench(object_draw_bench SOURCES object_draw_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp
  LIBS tf_rommaker tf_game_all)
