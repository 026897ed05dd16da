tf_bench(diag_bench SOURCES diag_bench.cpp LIBS tf_port_diag)
