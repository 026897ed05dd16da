// Test main: checks this binary's guest registrations and loads them into
// the runtime's lookup before any test runs.
#include <gtest/gtest.h>

#include "game/guest/registry.h"
#include "game/guest/sections.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  game::guest::check_registry_or_exit();
  game::guest::load_registered_routines();
  return RUN_ALL_TESTS();
}
