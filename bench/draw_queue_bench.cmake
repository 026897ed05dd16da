# The renderer's test builders give the model's blocks.
tf_bench(draw_queue_bench SOURCES draw_queue_bench.cpp ${PROJECT_SOURCE_DIR}/tests/renderer/game/support/builders.cpp
  LIBS tf_levelkit tf_game_render tf_game_math)
