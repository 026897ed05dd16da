# The World and player builders of the tests give the receivers.
tf_bench(behaviour_bench SOURCES behaviour_bench.cpp ${PROJECT_SOURCE_DIR}/tests/world/support/world_builder.cpp
  ${PROJECT_SOURCE_DIR}/tests/behaviour/support/players.cpp
  LIBS tf_game_behaviour)
