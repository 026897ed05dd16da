tf_bench(runtime_bench SOURCES runtime_bench.cpp LIBS tf_runtime tf_game_os)
