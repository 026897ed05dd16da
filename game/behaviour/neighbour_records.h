// Fields of records that other subsystems own and whose headers do not
// describe them yet. Each namespace names its owner; when the owner's header
// takes a field over, this one includes it instead of listing the offset.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "game/player/object_records.h"

namespace game::behaviour {

using guest::Field;

// Players and model objects (subsystem 10).
namespace players {
// A Player's actors and timers are game/player/player.h's: Player::held,
// Player::held_copy; Player::effect_timers[2] non-zero makes the player's
// projectiles hit twice as hard.
// An ObjectInstance (model object, record kind 2): game/player/object_records.h.
using ObjectFields = game::player::ObjectInstance;
inline constexpr uint32_t kObjectTypeSparesOwner = game::player::kTypeSparesOwner;
}  // namespace players

// Collision (subsystem 9).
namespace collision {
// The result of the last collision move or query.
struct CollisionResult {
  static constexpr uint32_t base = 0x800ECA08;
  static constexpr Field<uint32_t> touched{0x00};   // the record touched
  static constexpr Field<int32_t> hit_index{0x14};  // kNoHit: nothing hit
  static constexpr uint32_t zone = 0x18;            // HitZone of the hit
  // Contact records and vectors that the model objects read.
  static constexpr uint32_t hit_point = 0x08;       // 3 floats
  static constexpr Field<uint32_t> wall_triangle{0x98};
  static constexpr uint32_t wall_point = 0x9C;      // 3 floats
  static constexpr Field<int32_t> wall_word{0xA8};  // an edge index or a spawn mode
  static constexpr Field<uint32_t> floor_triangle{0xB0};
  static constexpr uint32_t floor_point = 0xB4;     // 3 floats: floor or ceiling contact
  static constexpr Field<uint32_t> water_triangle{0xC0};
  static constexpr uint32_t water_point = 0xC4;     // 3 floats
  static constexpr uint32_t travel = 0xD4;          // 3 floats: direction of travel
  static constexpr uint32_t normal = 0xE0;          // 3 floats: collision normal
  static constexpr uint32_t size = 0xEC;
};
inline constexpr int32_t kNoHit = -1;
// A model part as a hit zone: its eight corners and three words; the
// collision result holds one, actor_nearest_part copies one out.
struct HitZone {
  static constexpr Field<float> factor{0x64};  // the zone's damage factor
  static constexpr uint32_t size = 0x6C;
};
}  // namespace collision

// Level and world (subsystem 7): the header of a path of the point-set block.
namespace world {
struct PathHeader {
  static constexpr Field<int16_t> end_rule{0x00};   // kPathBounce, kPathLoop, other: none
  static constexpr Field<int16_t> point_count{0x02};
};
inline constexpr int16_t kPathBounce = 0;
inline constexpr int16_t kPathLoop = 1;
inline constexpr uint32_t kPathPointSize = 28;
}  // namespace world

}  // namespace game::behaviour
