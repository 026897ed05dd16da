// The records and game data of floor: the guest words that the routines of game/actor/floor_queries.h read and write.
#pragma once

#include <cstdint>

#include "game/records/collision/collision_records.h"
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

}  // namespace game::actor
