tf_bench(game_frame_bench SOURCES game_frame_bench.cpp LIBS tf_renderer tf_dlkit)
