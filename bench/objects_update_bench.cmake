# The objects' frame step over a full pool of mixed live objects with the
# real update, handlers and motion; the collision move is a quick script.
tf_bench(objects_update_bench SOURCES objects_update_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_all)
