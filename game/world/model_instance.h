// Model instance: a 144-byte record of a cell's static models (entry 0 of a
// loaded cell's data block, an ArrayBlock). Only the fields the per-frame
// passes read are named so far.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::world {

struct ModelInstance {
  static constexpr guest::Field<uint32_t> model_key{0x1C};   // resource key; 0 none
  static constexpr guest::ArrayField<float, 6> box{0x68};    // min x, y, z, max x, y, z
  static constexpr guest::Field<uint32_t> second_key{0x80};  // resource key kept with model_key
  static constexpr guest::Field<uint16_t> flags{0x88};       // kInstance*
  static constexpr uint32_t size = 0x90;
};
static_assert(ModelInstance::flags.end() <= ModelInstance::size);

inline constexpr uint16_t kInstanceDepthSorted = 0x4;
inline constexpr uint16_t kInstanceAnimated = 0x8;  // listed for the frame's instance tick

// Entries of a loaded cell's data block.
inline constexpr int32_t kCellInstances = 0;
inline constexpr int32_t kCellItems = 1;

}  // namespace game::world
