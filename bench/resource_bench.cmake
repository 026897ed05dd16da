tf_bench(resource_bench SOURCES resource_bench.cpp LIBS tf_rnckit WHOLE tf_game_kernel)
