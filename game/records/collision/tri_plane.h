// The records and game data of what the game asks of one collision triangle: the guest words that the routines of
// game/collision/tri_plane.h read and write.
#pragma once

#include <cstdint>

#include "game/records/collision/mesh.h"
#include "game/records/math/vector.h"
#include "lib/guest/guest.h"

namespace game::collision {

// Constants of the game's data image that the routines of normals.cpp
// and tri_plane.cpp read (floats unless stated). Each routine reads its own,
// even where two hold the same value.
namespace plane_data {

inline constexpr uint32_t kEdgeEnds = 0x800A9AC0;               // 3 x s32: end vertex of edge i
inline constexpr uint32_t kCeilingUnitNullY = 0x800A9ACC;       // ceiling_unit_normal
inline constexpr uint32_t kCeilingVerticalFactor = 0x800A9AD4;  // ceiling_height
inline constexpr uint32_t kFloorHitNullY = 0x800A9B08;          // floor_segment_hit
inline constexpr uint32_t kFloorHitMiss = 0x800A9B0C;           // t written when not going down
inline constexpr uint32_t kFloorHitLimit = 0x800A9B10;          // exclusive upper bound of t
inline constexpr uint32_t kCeilingHitMiss = 0x800A9B14;         // ceiling_segment_hit
inline constexpr uint32_t kCeilingHitLimit = 0x800A9B18;
inline constexpr uint32_t kSteepUpY = 0x800A9B40;              // tri_is_steep: up vector (0, k, 0)
inline constexpr uint32_t kSteepThreshold = 0x800A9B44;        // steep when threshold >= up . unit normal
inline constexpr uint32_t kBelowVerticalFactor = 0x800A9B4C;   // floor_below_excluding
inline constexpr uint32_t kNormalNullY = 0x800A9B54;           // tri_normal
inline constexpr uint32_t kUnitNormalNullY = 0x800A9B58;       // tri_unit_normal
inline constexpr uint32_t kHeightNull = 0x800A9B60;            // surface_height of the null triangle
inline constexpr uint32_t kHeightVerticalFactor = 0x800A9B64;  // surface_height
inline constexpr uint32_t kCeilingNormalNullY = 0x800A9B68;    // ceiling_normal
inline constexpr uint32_t kLevelHitLimit = 0x800A9B6C;         // tri_level_segment_hit
}  // namespace plane_data

}  // namespace game::collision
