tf_bench(game_frame_bench SOURCES game_frame_bench.cpp ${PROJECT_SOURCE_DIR}/tests/renderer/support/game_frame.cpp LIBS tf_renderer tf_dlkit)
