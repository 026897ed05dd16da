// Slopes, alignment quaternions, edge and wall headings and centres of
// collision triangles: guest 0x0026B740 .. 0x0026DDB0. Floor heights are
// surface_height's, each routine with its own vertical-plane factors.
#include "game/collision/slope.h"

#include <bit>

#include "game/collision/math_calls.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/registry.h"
#include "game/records/math/matrix.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "lib/guest/numeric.h"

namespace game::collision {

using game::math::QuatValue;
using game::math::read_vec3;
using game::math::Vec3;
using game::math::Vec3Value;
using game::math::write_quat;
using game::math::write_vec3;
using guest::Guest;
using guest::GuestFrame;
using CT = CollisionTriangle;

namespace {

using namespace slope_data;

float sq(float v) { return v * v; }

constexpr float kThird = 1.0f / 3.0f;
static_assert(std::bit_cast<uint32_t>(kThird) == 0x3EAAAAABu);

// Ground heights at two positions, each with its vertical-plane factor.
struct TwoHeights {
  float h1, h2;
};
TwoHeights heights(Guest& g, uint32_t t, float x1, float z1, float x2, float z2, uint32_t factor1, uint32_t factor2) {
  const float h1 = floor_height(g, t, x1, z1, factor1);
  return {h1, floor_height(g, t, x2, z2, factor2)};
}

// The rotation turning the up axis (0, k, 0) onto the unit normal at u.
void align_quat(Guest& g, uint32_t out, uint32_t u, uint32_t up_y, uint32_t half_factor) {
  const float k = g.f32(up_y);
  GuestFrame f(g, 2 * Vec3::size);
  const uint32_t up = f.addr(0), axis = f.addr(Vec3::size);
  write_vec3(g, up, {0.0f, k, 0.0f});
  calls::vec3_cross(g, axis, up, u);
  const Vec3Value a = read_vec3(g, axis);
  const float len = calls::sqrtf(g, (sq(a.y) + sq(a.x)) + sq(a.z));
  if (len == 0.0f) {
    write_quat(g, out, {0.0f, 0.0f, 0.0f, k});
    return;
  }
  const float scale = k / len;
  const Vec3Value n = read_vec3(g, u);
  const float angle = calls::acos_lookup(g, (n.x * 0.0f + n.y * k) + n.z * 0.0f);
  const float half = angle * g.f32(half_factor);
  const float s = calls::sinf(g, half);
  kQuatSineScratch.set(g, s);
  write_quat(g, out, {(a.x * scale) * s, (a.y * scale) * s, (a.z * scale) * s, calls::cosf(g, half)});
}

// The centre of t's floor points with y = 0, each edge's vertex sum times
// the midpoint factor.
Vec3Value centre(const Guest& g, uint32_t t, float midpoint) {
  Vec3Value p[3];
  for (uint32_t i = 0; i < 3; i++) p[i] = read_vec3(g, g.read(t, CT::v[i]));
  auto mid = [&](uint32_t i, uint32_t j, float Vec3Value::*c) { return (p[i].*c + p[j].*c) * midpoint; };
  auto axis = [&](float Vec3Value::*c) { return ((mid(0, 1, c) + mid(1, 2, c)) + mid(2, 0, c)) * kThird; };
  return {axis(&Vec3Value::x), 0.0f, axis(&Vec3Value::z)};
}

}  // namespace

/// 0x0026B740 tri_slide_vector: out = the downhill direction in the floor
/// plane scaled by (its y x magnitude) x the slide factor; zero on flat
/// ground and for the null triangle.
void tri_slide_vector(Guest& g, uint32_t out, uint32_t t, float magnitude) {
  if (t == 0) {
    write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return;
  }
  const uint32_t n = floor_normal_cached(g, t);
  GuestFrame f(g, 3 * Vec3::size);
  const uint32_t up = f.addr(0), across = f.addr(Vec3::size), down = f.addr(2 * Vec3::size);
  write_vec3(g, up, {0.0f, g.f32(kSlideUpY), 0.0f});
  calls::vec3_cross(g, across, n, up);
  calls::vec3_cross(g, down, n, across);
  calls::vec3_normalize(g, down);
  Vec3Value d = read_vec3(g, down);
  if (d.y > 0.0f) d = {d.x * -1.0f, d.y * -1.0f, d.z * -1.0f};
  const float s = (d.y * magnitude) * g.f32(kSlideFactor);
  write_vec3(g, out, {d.x * s, d.y * s, d.z * s});
}
GUEST_ROUTINE(tri_slide_vector);

/// 0x0026B8CC tri_uphill_cos: the cosine of the ground's pitch from (x1, z1)
/// to (x2, z2) when the second is higher; otherwise (and for the null
/// triangle) a constant of the game's data.
float tri_uphill_cos(Guest& g, uint32_t t, float x1, float z1, float x2, float z2) {
  if (t == 0) return g.f32(kUphillNone);
  const TwoHeights h = heights(g, t, x1, z1, x2, z2, kUphillVerticalFactor1, kUphillVerticalFactor2);
  if (h.h2 > h.h1) {
    const float r = sq(x2 - x1) + sq(z2 - z1);
    const float m = sq(h.h2 - h.h1) + r;
    if (m != 0.0f) return calls::sqrtf(g, r / m);
  }
  return g.f32(kUphillNone);
}
GUEST_ROUTINE(tri_uphill_cos);

/// 0x0026BBB8 tri_slope_angle: the signed pitch in radians of the ground from
/// (x1, z1) to (x2, z2), positive uphill; equal heights give the negated
/// arc cosine of the clamped 1, coinciding positions and the null triangle 0.
float tri_slope_angle(Guest& g, uint32_t t, float x1, float z1, float x2, float z2) {
  if (t == 0) return 0.0f;
  const TwoHeights h = heights(g, t, x1, z1, x2, z2, kSlopeVerticalFactor1, kSlopeVerticalFactor2);
  const float r = sq(z2 - z1) + sq(x2 - x1);
  const float m = sq(h.h2 - h.h1) + r;
  if (m == 0.0f) return 0.0f;
  float c = calls::sqrtf(g, r / m);
  if (c > g.f32(kSlopeCosUpper))
    c = g.f32(kSlopeCosUpper);
  else if (c < g.f32(kSlopeCosLower))
    c = g.f32(kSlopeCosLower);
  const float a = calls::acos_lookup(g, c);
  return h.h2 > h.h1 ? a : -a;
}
GUEST_ROUTINE(tri_slope_angle);

/// 0x0026C310 tri_align_quat: out = the rotation {x, y, z, w} that turns the
/// up axis onto the unit floor normal; (0, 0, 0, k) when they are parallel.
/// The null triangle has the unit normal (0, k', 0) with the unit key 0.
void tri_align_quat(Guest& g, uint32_t out, uint32_t t) {
  const uint32_t u = t == 0 ? null_normal(g, kUnitFloorNormal, kAlignNullY) : unit_floor_normal_cached(g, t);
  align_quat(g, out, u, kAlignUpY, kAlignHalf);
}
GUEST_ROUTINE(tri_align_quat);

/// 0x0026C588 ceiling_align_quat: the same onto ceiling_unit_normal's normal.
void ceiling_align_quat(Guest& g, uint32_t out, uint32_t t) {
  GuestFrame f(g, Vec3::size);
  ceiling_unit_normal(g, f.addr(), t);
  align_quat(g, out, f.addr(), kCeilingAlignUpY, kCeilingAlignHalf);
}
GUEST_ROUTINE(ceiling_align_quat);

/// 0x0026C6E4 tri_edge_quat: out = q1 (x) q2, q1 = (0, sin(h a), 0, cos(h b))
/// the edge heading h about y, q2 = (sin c, 0, 0, cos c) the fixed tilt.
void tri_edge_quat(Guest& g, uint32_t out, uint32_t t, int32_t edge) {
  const float h = tri_edge_yaw(g, t, edge);
  GuestFrame f(g, 2 * game::math::Quat::size);
  const uint32_t q1 = f.addr(0), q2 = f.addr(game::math::Quat::size);
  const float sin_h = calls::sinf(g, h * g.f32(kEdgeQuatSinFactor));
  write_quat(g, q1, {0.0f, sin_h, 0.0f, calls::cosf(g, h * g.f32(kEdgeQuatCosFactor))});
  const float c = g.f32(kEdgeQuatTilt);
  const float sin_c = calls::sinf(g, c);
  kQuatSineScratch.set(g, sin_c);
  write_quat(g, q2, {sin_c, 0.0f, 0.0f, calls::cosf(g, c)});
  calls::quat_mul(g, out, q2, q1);
}
GUEST_ROUTINE(tri_edge_quat);

/// 0x0026CE18 tri_centre_distance_xz: the horizontal distance between the
/// centres (edge midpoints averaged) of two triangles.
float tri_centre_distance_xz(Guest& g, uint32_t a, uint32_t b) {
  const Vec3Value ca = centre(g, a, 0.5f);
  const Vec3Value cb = centre(g, b, 0.5f);
  return calls::sqrtf(g, (sq(ca.y - cb.y) + sq(ca.x - cb.x)) + sq(ca.z - cb.z));
}
GUEST_ROUTINE(tri_centre_distance_xz);

/// 0x0026D80C tri_edge_yaw: the heading in radians of edge k (v[k] to
/// v[(k + 1) mod 3]): the arc cosine of its x direction, negated unless it
/// goes toward -z; 0 for an edge without horizontal length.
float tri_edge_yaw(Guest& g, uint32_t t, int32_t edge) {
  const uint32_t a = g.read(t, CT::v[static_cast<uint32_t>(edge)]);
  const uint32_t b = g.read(t, CT::v[static_cast<uint32_t>(guest::mod_s32(edge + 1, 3))]);
  const Vec3Value pa = read_vec3(g, a), pb = read_vec3(g, b);
  const float dx = pb.x - pa.x, dz = pb.z - pa.z;
  const float len = calls::sqrtf(g, sq(dz) + sq(dx));
  if (len == 0.0f) return 0.0f;
  const float r = calls::acos_lookup(g, dx / len);
  return dz < 0.0f ? r : -r;
}
GUEST_ROUTINE(tri_edge_yaw);

/// 0x0026D8D4 tri_edge_normal_xz: out = (L sin h, 0, L cos h) for the edge
/// heading h, through the rotation matrix about y.
void tri_edge_normal_xz(Guest& g, uint32_t out, uint32_t t, int32_t edge) {
  const float h = tri_edge_yaw(g, t, edge);
  GuestFrame f(g, game::math::Mtx44::size + Vec3::size);
  const uint32_t mtx = f.addr(0), point = f.addr(game::math::Mtx44::size);
  calls::mtx_rotation_y(g, mtx, h);
  write_vec3(g, point, {0.0f, 0.0f, g.f32(kEdgeNormalLength)});
  calls::mtx_transform_point(g, mtx, point, out);
}
GUEST_ROUTINE(tri_edge_normal_xz);

/// 0x0026DA00 tri_wall_yaw: the heading of a steep triangle's horizontal
/// normal; 0 when it is not steep or its normal is vertical.
float tri_wall_yaw(Guest& g, uint32_t t) {
  if (tri_is_steep(g, t) == 0) return 0.0f;
  const Vec3Value n = read_vec3(g, floor_normal_cached(g, t));
  const float len = calls::sqrtf(g, sq(n.x) + sq(n.z));
  if (len == 0.0f) return 0.0f;
  const float r = calls::acos_lookup(g, n.z / len);
  return n.x > 0.0f ? r : -r;
}
GUEST_ROUTINE(tri_wall_yaw);

/// 0x0026DDB0 tri_centre_xz: out = the triangle's centre with y = 0.
void tri_centre_xz(Guest& g, uint32_t t, uint32_t out) { write_vec3(g, out, centre(g, t, g.f32(kCentreMidpoint))); }
GUEST_ROUTINE(tri_centre_xz);

}  // namespace game::collision
