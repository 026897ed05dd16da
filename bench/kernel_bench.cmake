tf_bench(kernel_bench SOURCES kernel_bench.cpp WHOLE tf_game_kernel)
