tf_bench(resource_bench SOURCES resource_bench.cpp LIBS tf_rnckit tf_game_kernel)
