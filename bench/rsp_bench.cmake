tf_bench(rsp_bench SOURCES rsp_bench.cpp LIBS tf_audiokit)
