// Float to unsigned word as the game's code converts: the console has only a
// signed conversion, so a value at or above a threshold constant of the
// game's data (2^31 in practice) is converted less the threshold and gets
// bit 31 back; below it the signed conversion stands.
#pragma once

#include <cstdint>

#include "game/guest/namespace.h"
#include "lib/guest/numeric.h"

namespace game::guest {

inline uint32_t f32_to_u32_through(float v, float threshold) {
  if (v >= threshold) return static_cast<uint32_t>(f32_to_s32(v - threshold)) | (1u << 31);
  return static_cast<uint32_t>(f32_to_s32(v));
}

}  // namespace game::guest
