# The test fixture's trigonometry data gives the SDK sine and cosine their
# real reduction and polynomial work.
tf_bench(math_bench SOURCES math_bench.cpp
  LIBS tf_testcart tf_rommaker tf_game_math)
