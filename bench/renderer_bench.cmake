tf_bench(renderer_bench SOURCES renderer_bench.cpp LIBS tf_port_renderer tf_dlkit)
