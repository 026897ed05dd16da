// CollisionResult: what the last collision move met, in the record the
// pointer word designates (game::actor::probe::kResultPointer; normally
// kCollisionResult). Only the fields callers read so far; the collision
// move's own code fills in the rest when it lands.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::collision {

struct CollisionResult {
  static constexpr guest::Field<uint32_t> touched{0x00};       // Actor, object or world item met, 0 none
  static constexpr guest::Field<uint32_t> event_key{0x98};     // event key of the surface touched, 0 none
  static constexpr guest::Field<uint32_t> contact_kind{0xAC};
  static constexpr uint32_t size = 0xEC;
};

inline constexpr uint32_t kCollisionResult = 0x800ECA08;
inline constexpr uint32_t kContactKindCeiling = 2;  // met from below while moving up

}  // namespace game::collision
