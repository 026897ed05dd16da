tf_bench(draw_bench SOURCES draw_bench.cpp LIBS tf_renderer tf_dlkit)
