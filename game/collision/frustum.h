// View-volume culling: the six planes of a View's volume, point, box and
// point-set tests against them, and the bounds of point sets.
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

void frustum_planes_build(guest::Guest& g, uint32_t planes, uint32_t eye, uint32_t p1, uint32_t p2, uint32_t p3,
                          uint32_t p4);
void plane_from_points(guest::Guest& g, uint32_t plane, uint32_t p1, uint32_t p2, uint32_t p3);
float plane_segment_t(guest::Guest& g, uint32_t plane, uint32_t p, uint32_t q);
uint32_t point_in_frustum(guest::Guest& g, uint32_t planes, uint32_t point);
uint32_t points_in_frustum(guest::Guest& g, uint32_t planes, int32_t n, uint32_t points);
uint32_t points_in_frustum_no_far(guest::Guest& g, uint32_t planes, int32_t n, uint32_t points);
uint32_t box_in_frustum(guest::Guest& g, uint32_t planes, uint32_t box);
uint32_t box_in_plane(guest::Guest& g, uint32_t plane, uint32_t box);
void bounds_of_points(guest::Guest& g, uint32_t box, int32_t n, uint32_t points);
void geometry_stub_a(guest::Guest& g);
void bounds_extend(guest::Guest& g, uint32_t box, int32_t n, uint32_t points);
void bounds_xz_of_points(guest::Guest& g, uint32_t bounds, int32_t n, uint32_t points);
void bounds_xz_extend(guest::Guest& g, uint32_t bounds, int32_t n, uint32_t points);
void geometry_stub_b(guest::Guest& g);

}  // namespace game::collision
