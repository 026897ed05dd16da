# The 2D test support's images and data image give the benchmark a real font
# image and constants; the level, the resource manager and the image helpers
# not built yet are stood in for.
tf_bench(screen_bench SOURCES screen_bench.cpp ${PROJECT_SOURCE_DIR}/tests/screen/support/draw2d_images.cpp
  LIBS tf_testcart tf_rommaker tf_game_screen)
