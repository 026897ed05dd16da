// Fields of records that other subsystems own and whose headers do not
// describe them yet. Each namespace names its owner; when the owner's header
// takes a field over, this one includes it instead of listing the offset.
#pragma once

#include <cstdint>

#include "game/records/collision/collision_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::behaviour {

using guest::Field;

// Collision, owned by the collision code.
namespace collision {

// The result of the last collision move or query is game/collision's.
using game::collision::CollisionResult;
inline constexpr int32_t kNoHit = -1;  // CollisionResult::part_index: no part hit
// A model part as a hit zone: its eight corners and three words; the
// collision result holds one, actor_nearest_part copies one out.
struct HitZone {
  static constexpr Field<float> factor{0x64};  // the zone's damage factor
  static constexpr uint32_t size = 0x6C;
};
static_assert(HitZone::size == CollisionResult::part_record_size);
}  // namespace collision

// Level and world, owned by the world code: the header of a path of the point-set block.
namespace world {

struct PathHeader {
  static constexpr Field<int16_t> end_rule{0x00};  // kPathBounce, kPathLoop, other: none
  static constexpr Field<int16_t> point_count{0x02};
};
inline constexpr int16_t kPathBounce = 0;
inline constexpr int16_t kPathLoop = 1;
inline constexpr uint32_t kPathPointSize = 28;
}  // namespace world

}  // namespace game::behaviour
