# The test fixture's trigonometry data gives the SDK sine and cosine their
# real reduction and polynomial work.
tf_bench(math_bench SOURCES math_bench.cpp ${PROJECT_SOURCE_DIR}/tests/math/support/data_image.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/data_image.cpp LIBS tf_rommaker tf_game_math)
