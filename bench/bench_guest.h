// What every benchmark over guest routines sets up first: fresh guest memory
// with the registered routines in the function lookup.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "game/guest/sections.h"
#include "lib/runtime/port/guest_memory.h"

namespace benchtool {

inline uint8_t* guest_memory_with_routines() {
  uint8_t* rdram = rt::setup_guest_memory();
  if (!rdram) std::abort();
  rt::reset_guest_memory();
  game::guest::load_registered_routines();
  return rdram;
}

}  // namespace benchtool
