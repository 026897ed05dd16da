// A level cell's placed model (ModelInstance, 0x90 bytes of level data). A
// cell's data is an OffsetBlock whose entry 0 holds the instance count at
// +0x04 and the records from +0x08. Only the fields read so far are named.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::world {

struct ModelInstance {
  static constexpr guest::Field<uint8_t> kind{0x00};
  static constexpr guest::Field<uint16_t> type_index{0x02};  // through actor_type_class
  static constexpr guest::Field<uint32_t> liquid_word{0x10}; // the result's liquid key for its liquid surface
  static constexpr guest::Field<uint32_t> model{0x14};       // model record: signed byte +0x0E the collision variant
  static constexpr guest::Field<uint32_t> model_key{0x1C};   // resource key; 0 none
  static constexpr guest::Field<uint32_t> cell{0x24};        // MemHandle of the owning cell's data
  static constexpr uint32_t placement = 0x28;                // MtxFixed, model to world
  static constexpr uint32_t bounds = 0x68;                   // Aabb {min xyz, max xyz}
  static constexpr guest::Field<uint32_t> second_key{0x80};  // resource key kept with model_key
  static constexpr guest::Field<uint16_t> flags{0x88};       // kInstance*
  static constexpr uint32_t size = 0x90;
};
static_assert(ModelInstance::flags.end() <= ModelInstance::size);

inline constexpr uint16_t kInstanceDepthSorted = 0x4;
inline constexpr uint16_t kInstanceAnimated = 0x8;  // listed for the frame's instance tick
inline constexpr uint16_t kInstanceNoCollision = 0x10;

// The model record an instance names.
namespace instance_model {
inline constexpr guest::Field<int8_t> collision_variant{0x0E};
}  // namespace instance_model

// Entries of a loaded cell's data block.
inline constexpr int32_t kCellInstances = 0;
inline constexpr int32_t kCellItems = 1;

// Entry kCellInstances of a cell's data.
struct CellInstances {
  static constexpr guest::Field<uint32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};

}  // namespace game::world
