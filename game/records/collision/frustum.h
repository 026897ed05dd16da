// The records and game data of view-volume culling: the guest words that the routines of game/collision/frustum.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

// A point p is on the inner side when n . p <= d.
struct FrustumPlane {
  static constexpr guest::Field<float> nx{0x0};
  static constexpr guest::Field<float> ny{0x4};
  static constexpr guest::Field<float> nz{0x8};
  static constexpr guest::Field<float> d{0xC};
  static constexpr uint32_t size = 0x10;
};
static_assert(FrustumPlane::d.end() == FrustumPlane::size);

// A view volume: six consecutive planes. Plane 2 is the far plane through
// the corners, plane 5 its opposite through the eye, 0, 1, 3 and 4 the sides.
inline constexpr uint32_t kFrustumPlanes = 6;
inline constexpr uint32_t kFarPlane = 2;
inline constexpr uint32_t kFrustumSize = kFrustumPlanes * FrustumPlane::size;

// Horizontal bounds of a point set.
struct XzBounds {
  static constexpr guest::Field<float> min_x{0x0};
  static constexpr guest::Field<float> min_z{0x4};
  static constexpr guest::Field<float> max_x{0x8};
  static constexpr guest::Field<float> max_z{0xC};
  static constexpr uint32_t size = 0x10;
};
static_assert(XzBounds::max_z.end() == XzBounds::size);

// Constants of the game's data image that the routines of frustum.cpp read.
namespace frustum_data {

inline constexpr uint32_t kParallelSegment = 0x800A9AB8;  // float: plane_segment_t of a parallel segment
}  // namespace frustum_data

}  // namespace game::collision
