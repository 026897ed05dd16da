# The whole game's routines, with the 2D drawing, the text printer, the
# allocator and the sounds replaced by recorders at their guest addresses.
tf_bench(menu_bench SOURCES menu_bench.cpp LIBS tf_game_all)
