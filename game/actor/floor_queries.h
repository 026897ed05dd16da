// Floor, area and liquid queries of an object (actor, model object or world
// item) through the floor surface it stands over (+0x10), and the collision
// probe: where an object would come to rest if moved toward a point.
#pragma once

#include <cstdint>

#include "game/collision/collision_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// The collision mover's records that the probe borrows for one move: the
// result pointer (pointed at a scratch record and back) and the MoverParams
// of the probe's moves, whose two response bytes are set for the move.
namespace probe {
inline constexpr guest::Global<uint32_t> kResultPointer = game::collision::kResultPointer;
inline constexpr uint32_t kResultSize = game::collision::CollisionResult::size;
inline constexpr uint32_t kMover = game::collision::kMoverProbe;
inline constexpr auto kObjectResponse = game::collision::MoverParams::object_response;
inline constexpr auto kFloorResponse = game::collision::MoverParams::floor_response;
}  // namespace probe

// The View's eye point (the first of its five frustum points); y is the
// second float.
inline constexpr guest::ArrayField<float, 3> kViewEyePoint{0x26C};

// Game data: how far above what it stands on an object still counts as on the ground.
inline constexpr guest::Global<float> kOnGroundTolerance{0x800A80D0};

// Where a probe came to rest: the reached x and z at the goal's y, and the
// floor surface there.
struct ProbeResult {
  float x, y, z;
  uint32_t floor;
};

// collide_move of obj toward (x, y, z) with the probe's mover bytes set,
// on a scratch CollisionResult; obj's first 24 bytes (kind word, position,
// floor, descriptor), the result pointer and both mover bytes end as they
// were. actor_place_at and the item drop use it with their own bytes.
ProbeResult actor_probe_move(guest::Guest& g, uint32_t obj, float x, float y, float z, uint8_t floor_response,
                             uint8_t object_response);

uint32_t actor_is_on_ground(guest::Guest& g, uint32_t obj);
float actor_floor_height(guest::Guest& g, uint32_t obj, uint32_t offset);
float actor_turn_from_home(guest::Guest& g, uint32_t obj);
void actor_place_at(guest::Guest& g, uint32_t obj, float x, float y, float z, uint32_t position_out,
                    uint32_t floor_out, uint32_t floor_response, uint32_t object_response);
uint32_t actor_area_record(guest::Guest& g, uint32_t obj);
float actor_floor_liquid_level(guest::Guest& g, uint32_t obj);
float actor_liquid_level_for_view(guest::Guest& g, uint32_t obj);
float actor_y_below_floor_high(guest::Guest& g, uint32_t obj);
float actor_y_above_floor_low(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
