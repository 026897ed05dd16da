// Floor and ceiling normals of collision triangles through their one-entry
// caches, and the four getters: guest 0x0026B3E0 .. 0x0026D580.
//
// N(t) = (b - a) x (c - b) on the floor points, C(t) = (c - b) x (b - a) on
// the ceiling points, with the math library's difference and cross product;
// the unit normals are copies normalised by vec3_normalize. A normal is
// computed only when its key names another triangle.
#include "game/collision/math_calls.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/registry.h"
#include "game/records/math/vector.h"

namespace game::collision {

using game::math::Vec3;
using guest::Guest;
using guest::GuestFrame;
using CT = CollisionTriangle;
using CV = CollisionVertex;

namespace {

using namespace plane_data;

// A vertex's first three words are its floor point.
static_assert(CV::x.off == Vec3::x.off && CV::floor.off == Vec3::y.off && CV::z.off == Vec3::z.off);

void compute_floor_normal(Guest& g, uint32_t t, uint32_t out) {
  const uint32_t a = g.read(t, CT::v[0]), b = g.read(t, CT::v[1]), c = g.read(t, CT::v[2]);
  GuestFrame f(g, 2 * Vec3::size);
  calls::vec3_sub(g, f.addr(0), b, a);
  calls::vec3_sub(g, f.addr(Vec3::size), c, b);
  calls::vec3_cross(g, out, f.addr(0), f.addr(Vec3::size));
}

void compute_ceiling_normal(Guest& g, uint32_t t, uint32_t out) {
  GuestFrame f(g, 5 * Vec3::size);
  auto point = [&](uint32_t i) { return f.addr(i * Vec3::size); };  // 0..2 the ceiling points, 3 and 4 differences
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t v = g.read(t, CT::v[i]);
    game::math::write_vec3(g, point(i), {g.read(v, CV::x), g.read(v, CV::ceiling), g.read(v, CV::z)});
  }
  calls::vec3_sub(g, point(3), point(2), point(1));
  calls::vec3_sub(g, point(4), point(1), point(0));
  calls::vec3_cross(g, out, point(3), point(4));
}

uint32_t cached(Guest& g, const NormalCache& c, uint32_t t, void (*compute)(Guest&, uint32_t, uint32_t)) {
  if (c.key.get(g) != t) compute(g, t, c.value);
  c.key.set(g, t);
  return c.value;
}

uint32_t unit_cached(Guest& g, const NormalCache& unit, uint32_t t, uint32_t (*base)(Guest&, uint32_t)) {
  if (unit.key.get(g) != t) {
    g.copy(unit.value, base(g, t), Vec3::size);
    calls::vec3_normalize(g, unit.value);
  }
  unit.key.set(g, t);
  return unit.value;
}

// A getter's answer: the cache value, or the null triangle's default.
void get(Guest& g, uint32_t out, uint32_t t, const NormalCache& c, uint32_t null_y,
         uint32_t (*refresh)(Guest&, uint32_t)) {
  g.copy(out, t == 0 ? null_normal(g, c, null_y) : refresh(g, t), Vec3::size);
}

}  // namespace

uint32_t floor_normal_cached(Guest& g, uint32_t t) { return cached(g, kFloorNormal, t, compute_floor_normal); }
uint32_t ceiling_normal_cached(Guest& g, uint32_t t) { return cached(g, kCeilingNormal, t, compute_ceiling_normal); }
uint32_t unit_floor_normal_cached(Guest& g, uint32_t t) {
  return unit_cached(g, kUnitFloorNormal, t, floor_normal_cached);
}
uint32_t unit_ceiling_normal_cached(Guest& g, uint32_t t) {
  return unit_cached(g, kUnitCeilingNormal, t, ceiling_normal_cached);
}

uint32_t null_normal(Guest& g, const NormalCache& c, uint32_t null_y) {
  game::math::write_vec3(g, c.value, {0.0f, g.f32(null_y), 0.0f});
  c.key.set(g, 0);
  return c.value;
}

/// 0x0026B3E0 ceiling_unit_normal: out = the unit ceiling normal; for the null
/// triangle (0, k, 0) with the unit key 0 and the ceiling cache untouched.
void ceiling_unit_normal(Guest& g, uint32_t out, uint32_t t) {
  get(g, out, t, kUnitCeilingNormal, kCeilingUnitNullY, unit_ceiling_normal_cached);
}
GUEST_ROUTINE(ceiling_unit_normal);

/// 0x0026D220 tri_normal: out = the floor normal N(t), not normalised.
void tri_normal(Guest& g, uint32_t out, uint32_t t) { get(g, out, t, kFloorNormal, kNormalNullY, floor_normal_cached); }
GUEST_ROUTINE(tri_normal);

/// 0x0026D2EC tri_unit_normal: out = the unit floor normal; for the null
/// triangle (0, k, 0) with the unit key 0 and the floor cache untouched.
void tri_unit_normal(Guest& g, uint32_t out, uint32_t t) {
  get(g, out, t, kUnitFloorNormal, kUnitNormalNullY, unit_floor_normal_cached);
}
GUEST_ROUTINE(tri_unit_normal);

/// 0x0026D580 ceiling_normal: out = the ceiling normal C(t), which points
/// down where the ceiling heights equal the floor's.
void ceiling_normal(Guest& g, uint32_t out, uint32_t t) {
  get(g, out, t, kCeilingNormal, kCeilingNormalNullY, ceiling_normal_cached);
}
GUEST_ROUTINE(ceiling_normal);

}  // namespace game::collision
