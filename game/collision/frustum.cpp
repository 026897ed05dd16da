// View-volume planes, the plane tests and point-set bounds:
// guest 0x0026AD00 .. 0x0026E12C. The tests run for every cell, item,
// object and actor of every View each frame: one read of each plane, no
// square roots, out at the first plane that rejects.
#include "game/collision/frustum.h"

#include "game/collision/math_calls.h"
#include "game/collision/sym.h"
#include "game/guest/registry.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"

namespace game::collision {

using game::math::Aabb;
using game::math::read_vec3;
using game::math::Vec3;
using game::math::Vec3Value;
using guest::Guest;
using FP = FrustumPlane;

namespace {

struct Plane {
  float nx, ny, nz, d;
};
Plane read_plane(const Guest& g, uint32_t plane) {
  return {g.read(plane, FP::nx), g.read(plane, FP::ny), g.read(plane, FP::nz), g.read(plane, FP::d)};
}
uint32_t plane_at(uint32_t planes, uint32_t i) { return planes + i * FP::size; }

static_assert(FP::nx.off == Vec3::x.off && FP::ny.off == Vec3::y.off && FP::nz.off == Vec3::z.off);

// n . p summed x, y, then z.
float dot_xyz(Plane n, Vec3Value p) { return (n.nx * p.x + n.ny * p.y) + n.nz * p.z; }

// The least n . p over the box's corners: per axis the smaller product.
float box_low(const Guest& g, Plane n, uint32_t box) {
  auto low = [&](float k, uint32_t axis) {
    const float lo = k * g.read(box, Aabb::min[axis]);
    const float hi = k * g.read(box, Aabb::max[axis]);
    return hi < lo ? hi : lo;
  };
  return (low(n.nx, 0) + low(n.ny, 1)) + low(n.nz, 2);
}

bool box_inside(const Guest& g, uint32_t plane, uint32_t box) {
  const Plane n = read_plane(g, plane);
  return box_low(g, n, box) <= n.d;
}

// For every plane but skip, one of the n points on its inner side.
uint32_t points_in(const Guest& g, uint32_t planes, int32_t n, uint32_t points, uint32_t skip) {
  if (n <= 0) return 0;
  for (uint32_t i = 0; i < kFrustumPlanes; i++) {
    if (i == skip) continue;
    const Plane p = read_plane(g, plane_at(planes, i));
    bool any = false;
    for (int32_t k = 0; k < n && !any; k++)
      any = dot_xyz(p, read_vec3(g, points + static_cast<uint32_t>(k) * Vec3::size)) <= p.d;
    if (!any) return 0;
  }
  return 1;
}

// A value that is not a number never replaces a bound and is never replaced.
void lower(float& bound, float v) {
  if (v <= bound) bound = v;
}
void raise(float& bound, float v) {
  if (v >= bound) bound = v;
}

}  // namespace

/// 0x0026AD00 frustum_planes_build: the six planes of the volume between the
/// eye P0 and the corners P1, P2, P3, P4 (sides through the eye and P1-P3,
/// P3-P4, P4-P2, P2-P1; plane 2 through the corners, plane 5 its opposite
/// through the eye).
void frustum_planes_build(Guest& g, uint32_t planes, uint32_t eye, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
  // Plane i through a with the normal (c - b) x (b - a): plane_from_points(a, b, c).
  plane_from_points(g, plane_at(planes, 0), eye, p1, p3);
  plane_from_points(g, plane_at(planes, 1), eye, p4, p2);
  plane_from_points(g, plane_at(planes, 2), p1, p2, p4);
  plane_from_points(g, plane_at(planes, 3), eye, p3, p4);
  plane_from_points(g, plane_at(planes, 4), eye, p2, p1);
  const Plane far = read_plane(g, plane_at(planes, kFarPlane));
  const Plane near{-far.nx, -far.ny, -far.nz, 0.0f};
  const uint32_t p5 = plane_at(planes, 5);
  g.write(p5, FP::nx, near.nx);
  g.write(p5, FP::ny, near.ny);
  g.write(p5, FP::nz, near.nz);
  g.write(p5, FP::d, dot_xyz(near, read_vec3(g, eye)));
}
GUEST_ROUTINE(frustum_planes_build);

/// 0x0026AFC8 plane_from_points: n = normalise((p3 - p2) x (p2 - p1)),
/// d = n . p1. Points on one line give the zero normal, which every point
/// with 0 <= d passes.
void plane_from_points(Guest& g, uint32_t plane, uint32_t p1, uint32_t p2, uint32_t p3) {
  guest::GuestFrame f(g, 2 * Vec3::size);
  calls::vec3_sub(g, f.addr(0), p3, p2);
  calls::vec3_sub(g, f.addr(Vec3::size), p2, p1);
  calls::vec3_cross(g, plane, f.addr(0), f.addr(Vec3::size));
  calls::vec3_normalize(g, plane);
  g.write(plane, FP::d, dot_xyz(read_plane(g, plane), read_vec3(g, p1)));
}
GUEST_ROUTINE(plane_from_points);

/// 0x0026B080 plane_segment_t: the parameter at which P + t (Q - P) meets the
/// plane; a constant of the game's data for a segment parallel to it.
float plane_segment_t(Guest& g, uint32_t plane, uint32_t p, uint32_t q) {
  const Plane n = read_plane(g, plane);
  const float a = dot_xyz(n, read_vec3(g, p));
  const float b = dot_xyz(n, read_vec3(g, q));
  if (a == b) return g.f32(frustum_data::kParallelSegment);
  return (n.d - a) / (b - a);
}
GUEST_ROUTINE(plane_segment_t);

/// 0x0026B100 point_in_frustum: 1 when the point is on the inner side of all
/// six planes (a point on a plane is inside).
uint32_t point_in_frustum(Guest& g, uint32_t planes, uint32_t point) {
  const Vec3Value p = read_vec3(g, point);
  for (uint32_t i = 0; i < kFrustumPlanes; i++) {
    const Plane n = read_plane(g, plane_at(planes, i));
    if (!((p.y * n.ny + p.x * n.nx) + p.z * n.nz <= n.d)) return 0;
  }
  return 1;
}
GUEST_ROUTINE(point_in_frustum);

/// 0x0026B160 points_in_frustum: 1 when every plane has one of the n points
/// on its inner side; 0 for n <= 0.
uint32_t points_in_frustum(Guest& g, uint32_t planes, int32_t n, uint32_t points) {
  return points_in(g, planes, n, points, kFrustumPlanes);
}
GUEST_ROUTINE(points_in_frustum);

/// 0x0026B1EC points_in_frustum_no_far: the same without the far plane.
uint32_t points_in_frustum_no_far(Guest& g, uint32_t planes, int32_t n, uint32_t points) {
  return points_in(g, planes, n, points, kFarPlane);
}
GUEST_ROUTINE(points_in_frustum_no_far);

/// 0x0026B28C box_in_frustum: 1 unless the box lies wholly outside one of
/// the six planes.
uint32_t box_in_frustum(Guest& g, uint32_t planes, uint32_t box) {
  for (uint32_t i = 0; i < kFrustumPlanes; i++)
    if (!box_inside(g, plane_at(planes, i), box)) return 0;
  return 1;
}
GUEST_ROUTINE(box_in_frustum);

/// 0x0026B348 box_in_plane: 1 unless the box lies wholly outside the plane.
uint32_t box_in_plane(Guest& g, uint32_t plane, uint32_t box) { return box_inside(g, plane, box) ? 1 : 0; }
GUEST_ROUTINE(box_in_plane);

/// 0x0026CFA8 bounds_of_points: the box of n points; untouched for n = 0.
void bounds_of_points(Guest& g, uint32_t box, int32_t n, uint32_t points) {
  if (n == 0) return;
  g.copy(box + Aabb::min.off, points, Vec3::size);
  g.copy(box + Aabb::max.off, points, Vec3::size);
  bounds_extend(g, box, n - 1, points + Vec3::size);
}
GUEST_ROUTINE(bounds_of_points);

/// 0x0026DF90 geometry_stub_a: returns at once; no code calls it.
void geometry_stub_a(Guest&) {}
GUEST_ROUTINE(geometry_stub_a);

/// 0x0026DF98 bounds_extend: the box grown by n points (none for n <= 0),
/// min x, y, z then max x, y, z per point.
void bounds_extend(Guest& g, uint32_t box, int32_t n, uint32_t points) {
  for (int32_t k = 0; k < n; k++) {
    const Vec3Value p = read_vec3(g, points + static_cast<uint32_t>(k) * Vec3::size);
    const float c[3] = {p.x, p.y, p.z};
    for (uint32_t axis = 0; axis < 3; axis++) {
      float b = g.read(box, Aabb::min[axis]);
      lower(b, c[axis]);
      g.write(box, Aabb::min[axis], b);
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
      float b = g.read(box, Aabb::max[axis]);
      raise(b, c[axis]);
      g.write(box, Aabb::max[axis], b);
    }
  }
}
GUEST_ROUTINE(bounds_extend);

/// 0x0026E060 bounds_xz_of_points: the horizontal bounds of n points;
/// untouched for n = 0.
void bounds_xz_of_points(Guest& g, uint32_t bounds, int32_t n, uint32_t points) {
  if (n == 0) return;
  const float x = g.read(points, Vec3::x), z = g.read(points, Vec3::z);
  g.write(bounds, XzBounds::min_x, x);
  g.write(bounds, XzBounds::min_z, z);
  g.write(bounds, XzBounds::max_x, x);
  g.write(bounds, XzBounds::max_z, z);
  bounds_xz_extend(g, bounds, n - 1, points + Vec3::size);
}
GUEST_ROUTINE(bounds_xz_of_points);

/// 0x0026E09C bounds_xz_extend: the bounds grown by n points (none for
/// n <= 0), min x, min z, max x, max z per point.
void bounds_xz_extend(Guest& g, uint32_t bounds, int32_t n, uint32_t points) {
  using B = XzBounds;
  for (int32_t k = 0; k < n; k++) {
    const Vec3Value p = read_vec3(g, points + static_cast<uint32_t>(k) * Vec3::size);
    float min_x = g.read(bounds, B::min_x), min_z = g.read(bounds, B::min_z);
    float max_x = g.read(bounds, B::max_x), max_z = g.read(bounds, B::max_z);
    lower(min_x, p.x);
    lower(min_z, p.z);
    raise(max_x, p.x);
    raise(max_z, p.z);
    g.write(bounds, B::min_x, min_x);
    g.write(bounds, B::min_z, min_z);
    g.write(bounds, B::max_x, max_x);
    g.write(bounds, B::max_z, max_z);
  }
}
GUEST_ROUTINE(bounds_xz_extend);

/// 0x0026E12C geometry_stub_b: returns at once; no code calls it.
void geometry_stub_b(Guest&) {}
GUEST_ROUTINE(geometry_stub_b);

}  // namespace game::collision
