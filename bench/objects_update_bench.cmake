# The objects' frame step over a full pool of mixed live objects with the
# real update, handlers and motion; the collision move is a quick script.
tf_bench(objects_update_bench SOURCES objects_update_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp
  ${PROJECT_SOURCE_DIR}/tests/math/support/data_image.cpp
  LIBS tf_rommaker tf_game_all)
