// A level cell's placed model (ModelInstance, 0x90 bytes of level data): the
// fields the collision code reads. A cell's data is an OffsetBlock whose
// entry 0 holds the instance count at +0x04 and the records from +0x08.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::world {

struct ModelInstance {
  static constexpr guest::Field<uint8_t> kind{0x00};
  static constexpr guest::Field<uint16_t> type_index{0x02};  // through actor_type_class
  static constexpr guest::Field<uint32_t> liquid_word{0x10}; // the result's liquid key for its liquid surface
  static constexpr guest::Field<uint32_t> model{0x14};       // model record: signed byte +0x0E the collision variant
  static constexpr uint32_t placement = 0x28;                // MtxFixed, model to world
  static constexpr uint32_t bounds = 0x68;                   // Aabb {min xyz, max xyz}
  static constexpr guest::Field<uint16_t> flags{0x88};       // kInstanceNoCollision
  static constexpr uint32_t size = 0x90;
};

inline constexpr uint16_t kInstanceNoCollision = 0x10;

// The model record an instance names.
namespace instance_model {
inline constexpr guest::Field<int8_t> collision_variant{0x0E};
}  // namespace instance_model

// Entry 0 of a cell's data.
struct CellInstances {
  static constexpr guest::Field<uint32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};

}  // namespace game::world
