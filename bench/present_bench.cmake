tf_bench(present_bench SOURCES present_bench.cpp LIBS tf_renderer)
