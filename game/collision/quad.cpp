// Quad and circle shapes: guest 0x002791F8 .. 0x00279EE0. Faces cut out of
// box corners, the side of a face's plane a point lies on, where a segment
// crosses it, whether a point lies within the face (straight on or
// projected onto a coordinate plane), the plane's height at a point, and
// points within a horizontal circle.
#include "game/collision/shapes.h"

#include <array>

#include "game/collision/math_calls.h"
#include "game/collision/sym.h"
#include "game/guest/registry.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/vector.h"

namespace game::collision {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::Guest;
using guest::GuestFrame;
using vec::dot;
using vec::sub;
using namespace shapes_data;

namespace {

Vec3Value corner_of(const Guest& g, uint32_t quad, uint32_t i) { return read_vec3(g, quad + Quad::corner(i & 3)); }
Vec3Value normal_of(const Guest& g, uint32_t quad) { return read_vec3(g, quad + Quad::normal.off); }

// The plane's signed side of p: (p - c0) . N.
float side_of(const Guest& g, uint32_t quad, Vec3Value p) {
  return dot(sub(p, corner_of(g, quad, 0)), normal_of(g, quad));
}

// Copies four corners of a box (by index) into the quad and recomputes N.
void set_from_box(Guest& g, uint32_t quad, uint32_t box, std::array<uint32_t, 4> k) {
  for (uint32_t i = 0; i < 4; i++) write_vec3(g, quad + Quad::corner(i), read_vec3(g, box + BoxCorners::corner(k[i])));
  quad_update_normal(g, quad);
}

// Fraction along a -> b where the segment's line crosses the plane, when it
// runs against the normal.
bool crossing_t(const Guest& g, uint32_t quad, uint32_t a, uint32_t b, float& t) {
  const Vec3Value pa = read_vec3(g, a);
  const float den = dot(sub(read_vec3(g, b), pa), normal_of(g, quad));
  if (!(den < 0.0f)) return false;
  t = -side_of(g, quad, pa) / den;
  return true;
}

// Which coordinate pair a projected containment test reads.
enum class Plane { xz, yz, xy };

uint32_t contains_projected(const Guest& g, uint32_t quad, Plane plane, float pu, float pv) {
  const Vec3Value n = normal_of(g, quad);
  const bool forward = plane == Plane::xz ? !(n.y < 0.0f) : plane == Plane::yz ? !(n.x > 0.0f) : !(n.z > 0.0f);
  auto u_of = [&](Vec3Value c) { return plane == Plane::yz ? c.y : c.x; };
  auto v_of = [&](Vec3Value c) { return plane == Plane::xy ? c.y : c.z; };
  for (uint32_t i = 0; i < 4; i++) {
    Vec3Value a = corner_of(g, quad, i), b = corner_of(g, quad, i + 1);
    if (!forward) std::swap(a, b);
    const float w = (pu - u_of(a)) * (v_of(b) - v_of(a)) - (u_of(b) - u_of(a)) * (pv - v_of(a));
    //! faithful: the horizontal projection leaves its edges out, the vertical ones keep them.
    if (plane == Plane::xz ? !(w > 0.0f) : w < 0.0f) return 0;
  }
  return 1;
}

}  // namespace

/// 0x002791F8 quad_update_normal: N = (c1 - c0) x (c2 - c1).
void quad_update_normal(Guest& g, uint32_t quad) {
  GuestFrame f(g, 24);
  calls::vec3_sub(g, f.addr(0), quad + Quad::corner(1), quad + Quad::corner(0));
  calls::vec3_sub(g, f.addr(12), quad + Quad::corner(2), quad + Quad::corner(1));
  calls::vec3_cross(g, quad + Quad::normal.off, f.addr(0), f.addr(12));
}
GUEST_ROUTINE(quad_update_normal);

/// 0x00279260 quad_point_behind: 1 when (p - c0) . N < 0.
uint32_t quad_point_behind(Guest& g, uint32_t quad, uint32_t p) {
  return side_of(g, quad, read_vec3(g, p)) < 0.0f ? 1 : 0;
}
GUEST_ROUTINE(quad_point_behind);

/// 0x002792D0 quad_plane_separates: 1 when exactly one of a and b lies
/// behind the plane (a point on it counts as in front).
uint32_t quad_plane_separates(Guest& g, uint32_t quad, uint32_t a, uint32_t b) {
  return quad_point_behind(g, quad, a) != quad_point_behind(g, quad, b) ? 1 : 0;
}
GUEST_ROUTINE(quad_plane_separates);

/// 0x002793B0 quad_segment_enter_t: 1 and the line's crossing fraction when
/// a -> b runs against the normal; else 0 and the game's no-crossing value.
/// The fraction is not bounded to the segment.
uint32_t quad_segment_enter_t(Guest& g, uint32_t quad, uint32_t a, uint32_t b, uint32_t t_out) {
  float t = 0.0f;
  if (!crossing_t(g, quad, a, b, t)) {
    g.write_f32(t_out, g.f32(kNoCrossingT));
    return 0;
  }
  g.write_f32(t_out, t);
  return 1;
}
GUEST_ROUTINE(quad_segment_enter_t);

/// 0x00279498 quad_segment_intersect: 1 and the crossing point of the
/// segment's line when a -> b runs against the normal; else 0 and out is
/// untouched.
uint32_t quad_segment_intersect(Guest& g, uint32_t quad, uint32_t a, uint32_t b, uint32_t out) {
  float t = 0.0f;
  if (!crossing_t(g, quad, a, b, t)) return 0;
  calls::vec3_lerp(g, out, t, a, b);
  return 1;
}
GUEST_ROUTINE(quad_segment_intersect);

/// 0x002795B4 quad_contains_point: 1 when p lies within every edge's
/// extent: (c(i+1) - ci) . (p - ci) >= 0 for all four edges. The distance
/// from the plane is not tested.
uint32_t quad_contains_point(Guest& g, uint32_t quad, float x, float y, float z) {
  const Vec3Value p{x, y, z};
  for (uint32_t i = 0; i < 4; i++) {
    const Vec3Value c = corner_of(g, quad, i);
    if (dot(sub(corner_of(g, quad, i + 1), c), sub(p, c)) < 0.0f) return 0;
  }
  return 1;
}
GUEST_ROUTINE(quad_contains_point);

/// 0x00279698 quad_contains_yz: within the projection onto YZ, edges included.
uint32_t quad_contains_yz(Guest& g, uint32_t quad, float y, float z) {
  return contains_projected(g, quad, Plane::yz, y, z);
}
GUEST_ROUTINE(quad_contains_yz);

/// 0x00279750 quad_contains_xz: within the projection onto XZ, edges excluded.
uint32_t quad_contains_xz(Guest& g, uint32_t quad, float x, float z) {
  return contains_projected(g, quad, Plane::xz, x, z);
}
GUEST_ROUTINE(quad_contains_xz);

/// 0x00279808 quad_contains_xy: within the projection onto XY, edges included.
uint32_t quad_contains_xy(Guest& g, uint32_t quad, float x, float y) {
  return contains_projected(g, quad, Plane::xy, x, y);
}
GUEST_ROUTINE(quad_contains_xy);

/// 0x002798C0 quad_height_at: the plane's height at (x, z); for a vertical
/// face the corner heights' sum times the game's weight.
float quad_height_at(Guest& g, uint32_t quad, float x, float z) {
  const Vec3Value n = normal_of(g, quad), c0 = corner_of(g, quad, 0);
  if (n.y != 0.0f) return c0.y + (n.x * (c0.x - x) + n.z * (c0.z - z)) / n.y;
  const float sum = c0.y + corner_of(g, quad, 1).y + corner_of(g, quad, 2).y + corner_of(g, quad, 3).y;
  return sum * g.f32(kVerticalWeight);
}
GUEST_ROUTINE(quad_height_at);

/// 0x00279980 quad_translate: adds v to each corner; N stays.
void quad_translate(Guest& g, uint32_t quad, uint32_t v) {
  const Vec3Value d = read_vec3(g, v);
  for (uint32_t i = 0; i < 4; i++) write_vec3(g, quad + Quad::corner(i), vec::add(corner_of(g, quad, i), d));
}
GUEST_ROUTINE(quad_translate);

/// 0x002799EC quad_set_from_points: the first four points of the list, in order.
void quad_set_from_points(Guest& g, uint32_t quad, uint32_t points) { set_from_box(g, quad, points, {0, 1, 2, 3}); }
GUEST_ROUTINE(quad_set_from_points);

/// 0x00279AB8 quad_set_corners_0374: the side b0, b3, b7, b4.
void quad_set_corners_0374(Guest& g, uint32_t quad, uint32_t box) { set_from_box(g, quad, box, {0, 3, 7, 4}); }
GUEST_ROUTINE(quad_set_corners_0374);

/// 0x00279B84 quad_set_corners_2156: the side b2, b1, b5, b6.
void quad_set_corners_2156(Guest& g, uint32_t quad, uint32_t box) { set_from_box(g, quad, box, {2, 1, 5, 6}); }
GUEST_ROUTINE(quad_set_corners_2156);

/// 0x00279C50 quad_set_corners_3267: the side b3, b2, b6, b7.
void quad_set_corners_3267(Guest& g, uint32_t quad, uint32_t box) { set_from_box(g, quad, box, {3, 2, 6, 7}); }
GUEST_ROUTINE(quad_set_corners_3267);

/// 0x00279D1C quad_set_corners_4510: the side b4, b5, b1, b0.
void quad_set_corners_4510(Guest& g, uint32_t quad, uint32_t box) { set_from_box(g, quad, box, {4, 5, 1, 0}); }
GUEST_ROUTINE(quad_set_corners_4510);

/// 0x00279DE8 quad_set_from_corners: the face b7, b6, b5, b4.
void quad_set_from_corners(Guest& g, uint32_t quad, uint32_t box) { set_from_box(g, quad, box, {7, 6, 5, 4}); }
GUEST_ROUTINE(quad_set_from_corners);

/// 0x00279EB4 circle_xz_set: centre, radius and radius squared.
void circle_xz_set(Guest& g, uint32_t circle, uint32_t centre, float radius) {
  write_vec3(g, circle, read_vec3(g, centre));
  g.write(circle, CircleXZ::radius, radius);
  g.write(circle, CircleXZ::radius_sq, radius * radius);
}
GUEST_ROUTINE(circle_xz_set);

/// 0x00279EE0 circle_xz_contains: 1 when p's XZ distance from the centre is
/// within the radius (on the circle counts as inside).
uint32_t circle_xz_contains(Guest& g, uint32_t circle, uint32_t p) {
  const float dx = g.read(circle, CircleXZ::x) - g.read(p, game::math::Vec3::x);
  const float dz = g.read(circle, CircleXZ::z) - g.read(p, game::math::Vec3::z);
  return dx * dx + dz * dz <= g.read(circle, CircleXZ::radius_sq) ? 1 : 0;
}
GUEST_ROUTINE(circle_xz_contains);

}  // namespace game::collision
