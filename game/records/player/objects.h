// The records and game data of the model objects' routines in their typed form: the guest words that the routines of
// game/player/objects.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::player {

using guest::Guest;

// --- spawn ---
// object_spawn's arguments past a0..a3 (the stack words +0x10..+0x4C).
struct SpawnArgs {
  uint32_t pool = 0, parent = 0, source = 0, counter = 0;
  uint32_t target = 0;
  int32_t type_id = 0;
  float velocity[3] = {};
  float quat[4] = {};
  float position[3] = {};
  uint32_t floor = 0;
  int32_t mode = 0;
  uint32_t flags = 0;
  uint32_t word = 0;
};

// Points the global CollisionResult pointer at a scratch record of the
// caller's guest frame and back at the global record on every exit.
class ResultPointerSwap {
 public:
  ResultPointerSwap(Guest& g, uint32_t scratch);
  ~ResultPointerSwap();
  ResultPointerSwap(const ResultPointerSwap&) = delete;
  ResultPointerSwap& operator=(const ResultPointerSwap&) = delete;

 private:
  Guest& m_g;
};

}  // namespace game::player
