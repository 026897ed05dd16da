tf_bench(kernel_bench SOURCES kernel_bench.cpp LIBS tf_game_kernel)
