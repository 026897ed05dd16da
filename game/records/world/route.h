// The records and game data of routes over the level's floor triangles: the guest words that the routines of
// game/world/route.h read and write.
#pragma once

#include <cstdint>

#include "game/records/collision/collision_records.h"
#include "game/records/collision/frustum.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// 16 bytes; a route point is a node copied as it stands.
struct RouteNode {
  static constexpr Field<uint32_t> triangle{0x0};
  static constexpr Field<uint32_t> parent{0x4};  // 0 for the first node; not used in a kept route
  static constexpr Field<int32_t> depth{0x8};    // steps from the start (target) triangle
  static constexpr Field<float> cost{0xC};
  static constexpr uint32_t size = 0x10;
};

// The search runs from the target's triangle (start) back to the actor's (goal).
struct RouteSearch {
  static constexpr Field<uint32_t> goal_triangle{0x0};
  static constexpr ArrayField<float, 3> goal_position{0x4};
  static constexpr Field<uint32_t> start_triangle{0x10};
  static constexpr ArrayField<float, 3> target_position{0x14};
  static constexpr uint32_t bounds = 0x20;  // XzBounds: only triangles with a vertex inside take part
  static constexpr uint32_t nodes = 0x30;
  static constexpr uint32_t kNodes = 200;
  static constexpr Field<uint32_t> next_free{0xCB0};
  static constexpr Field<int32_t> used{0xCB4};
  static constexpr Field<uint32_t> best{0xCB8};  // cheapest node on the goal triangle, 0 none
  static constexpr uint32_t mover = 0xCBC;       // MoverState handed to tri_edge_crossable
  static constexpr uint32_t size = mover + game::collision::MoverState::size;
};
static_assert(RouteSearch::nodes + RouteSearch::kNodes * RouteNode::size == RouteSearch::next_free.off);
static_assert(RouteSearch::bounds + game::collision::XzBounds::size == RouteSearch::nodes);

namespace route_globals {

inline constexpr Global<uint32_t> kSearch{0x800ECDD0};  // the running search's record
// Scratch of the visit, one set for the whole recursion.
inline constexpr Global<uint32_t> kNeighbour{0x800ECD68};
inline constexpr uint32_t kCandidates = 0x800ECD78;  // 3 x {s32 slot, f32 squared distance}
inline constexpr uint32_t kCandidateSize = 8;
inline constexpr Global<int32_t> kCandidateCount{0x800ECDA8};
inline constexpr Global<int32_t> kDepth{0x800ECDB0};
inline constexpr uint32_t kCentre = 0x800ECDB8;  // 3 floats: the neighbour's centre
inline constexpr Global<float> kCost{0x800ECDC4};
inline constexpr Global<int32_t> kPointCounter{0x800B22A8};  // while a route is copied
// Game data.
inline constexpr Global<float> kSearchMargin{0x800AA03C};  // half-size of the rectangle around the actor
// The visit stops below this guest sp, each visit taking a frame of its own.
inline constexpr uint32_t kStackLimit = game::collision::wall_data::kStackLimit;
inline constexpr uint32_t kVisitFrame = 48;
}  // namespace route_globals

}  // namespace game::world
