// The records and game data of line segments seen from above: the guest words that the routines of game/math/segment.h
// read and write.
#pragma once

#include <cstdint>

#include "game/records/math/vector.h"
#include "lib/guest/guest.h"

namespace game::math {

// Offsets of the Vec3s of the record.
struct Segment {
  static constexpr uint32_t start = 0x00;
  static constexpr uint32_t end = 0x0C;
  static constexpr uint32_t delta = 0x18;      // end - start
  static constexpr uint32_t direction = 0x24;  // delta at unit length; not set by segment_init
  static constexpr uint32_t normal = 0x30;     // (delta.z, 0, -delta.x): delta turned a quarter about y
  static constexpr uint32_t size = 0x3C;
};
static_assert(Segment::normal + Vec3::size == Segment::size);

// Constants of the game's data image that the routines of segment.cpp read.
namespace segment_data {

inline constexpr uint32_t kFlatUnit = 0x800A7B1C;  // float: length of segment_dir_flat's direction in plan
inline constexpr uint32_t kUnit = 0x800A7B20;      // float: length of segment_dir_unit's direction
}  // namespace segment_data

}  // namespace game::math
