# The audio tests' microcode runner and decoder data give the benchmarks
# aspMain over guest memory and the decoder's tables; the sound manager's
# sample fetches are stood in for.
tf_bench(audiolib_bench SOURCES audiolib_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/audiolib/support/microcode_run.cpp
  ${PROJECT_SOURCE_DIR}/tests/audiolib/support/packed_data.cpp
  LIBS tf_testcart tf_rommaker tf_game_audiolib tf_game_math tf_game_os tf_audiokit)
