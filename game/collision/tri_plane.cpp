// Plane queries of one collision triangle: heights, containment, steepness,
// surface kinds, segment crossings and the floor below a point:
// guest 0x0026B58C .. 0x0026D714. Every float operation is one
// single-precision step in the grouping written.
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::collision {

using game::math::read_vec3;
using game::math::Vec3Value;
using guest::Guest;
using CT = CollisionTriangle;
using CV = CollisionVertex;

namespace {

using namespace plane_data;

float dot(Vec3Value a, Vec3Value b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

// The height at (x, z) of the plane through v[0] with the normal at
// normal; a vertical plane answers the sum of the three heights times the
// factor at vertical_factor.
float plane_height(Guest& g, uint32_t t, float x, float z, uint32_t normal, guest::Field<float> height,
                   uint32_t vertical_factor) {
  const Vec3Value n = read_vec3(g, normal);
  const uint32_t v0 = g.read(t, CT::v[0]);
  const float y1 = g.read(v0, height);
  if (n.y != 0.0f) return (((g.read(v0, CV::x) - x) * n.x + (g.read(v0, CV::z) - z) * n.z) + y1 * n.y) / n.y;
  const float y2 = g.read(g.read(t, CT::v[1]), height);
  const float y3 = g.read(g.read(t, CT::v[2]), height);
  return ((y1 + y2) + y3) * g.f32(vertical_factor);
}

// Where P + s (Q - P) meets the plane through V with the normal at normal,
// when the segment goes against the normal: 1 for 0 < s < the limit.
uint32_t segment_hit(Guest& g, uint32_t normal, Vec3Value v, uint32_t p, uint32_t q, uint32_t s_out, uint32_t miss,
                     uint32_t limit) {
  const Vec3Value n = read_vec3(g, normal);
  const Vec3Value a = read_vec3(g, p);
  const Vec3Value b = read_vec3(g, q);
  const float along = dot(n, {b.x - a.x, b.y - a.y, b.z - a.z});
  if (along >= 0.0f) {
    g.write_f32(s_out, g.f32(miss));
    return 0;
  }
  const float s = -dot(n, {a.x - v.x, a.y - v.y, a.z - v.z}) / along;
  g.write_f32(s_out, s);
  return (0.0f < s && s < g.f32(limit)) ? 1 : 0;
}

// The triangle's first vertex with the height at height as its y.
Vec3Value first_point(const Guest& g, uint32_t t, guest::Field<float> height) {
  const uint32_t v0 = g.read(t, CT::v[0]);
  return {g.read(v0, CV::x), g.read(v0, height), g.read(v0, CV::z)};
}

uint32_t area_record(Guest& g, uint32_t t) {
  return guest::call_guest<uint32_t>(g, sym::world_area_record, game::world::World::base, t);
}

bool region_holds(const Guest& g, uint32_t r, float x, float z) {
  using R = CollisionRegion;
  return x >= g.read(r, R::min_x) && x <= g.read(r, R::max_x) && z >= g.read(r, R::min_z) && z <= g.read(r, R::max_z);
}

// The first record of entry e of the collision block.
uint32_t entry_records(const Guest& g, uint32_t block, int32_t e) {
  return block + g.read(block, game::math::OffsetBlock::offset(e)) + game::math::ArrayBlock::records;
}

}  // namespace

float floor_height(Guest& g, uint32_t t, float x, float z, uint32_t vertical_factor) {
  return plane_height(g, t, x, z, floor_normal_cached(g, t), CV::floor, vertical_factor);
}

bool contains_xz(Guest& g, uint32_t t, float x, float z) {
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t s = g.read(t, CT::v[i]);
    const uint32_t e = g.read(t, CT::v[g.u32(kEdgeEnds + 4 * i)]);
    const float sx = g.read(s, CV::x), sz = g.read(s, CV::z);
    //! faithful: a NaN edge value is not negative, so it counts as inside.
    if ((sx - g.read(e, CV::x)) * (z - sz) + (x - sx) * (g.read(e, CV::z) - sz) < 0.0f) return false;
  }
  return true;
}

/// 0x0026B58C ceiling_height: the ceiling plane's height at (x, z); 0 for the
/// null triangle.
float ceiling_height(Guest& g, uint32_t t, float x, float z) {
  if (t == 0) return 0.0f;
  return plane_height(g, t, x, z, ceiling_normal_cached(g, t), CV::ceiling, kCeilingVerticalFactor);
}
GUEST_ROUTINE(ceiling_height);

/// 0x0026BEF0 floor_segment_hit: 1 when P -> Q goes down through the floor
/// plane at a parameter in (0, limit); the parameter (or the miss constant
/// when the segment does not go down) is written to t_out. The null
/// triangle is the plane y = 0 with its default normal.
uint32_t floor_segment_hit(Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out) {
  if (t == 0)
    return segment_hit(g, null_normal(g, kFloorNormal, kFloorHitNullY), {0, 0, 0}, p, q, t_out, kFloorHitMiss,
                       kFloorHitLimit);
  return segment_hit(g, floor_normal_cached(g, t), first_point(g, t, CV::floor), p, q, t_out, kFloorHitMiss,
                     kFloorHitLimit);
}
GUEST_ROUTINE(floor_segment_hit);

/// 0x0026C0E8 ceiling_segment_hit: the same for going up through the ceiling
/// plane (its normal points down); 0 and nothing written for the null triangle.
uint32_t ceiling_segment_hit(Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out) {
  if (t == 0) return 0;
  return segment_hit(g, ceiling_normal_cached(g, t), first_point(g, t, CV::ceiling), p, q, t_out, kCeilingHitMiss,
                     kCeilingHitLimit);
}
GUEST_ROUTINE(ceiling_segment_hit);

/// 0x0026C910 tri_is_steep: flags & kTriSteep (8 or 0), or with
/// kTriSteepByNormal 1 when the unit normal's up component is at most the
/// threshold; 0 for the null triangle.
uint32_t tri_is_steep(Guest& g, uint32_t t) {
  if (t == 0) return 0;
  const uint16_t flags = g.read(t, CT::flags);
  if ((flags & kTriSteepByNormal) == 0) return flags & kTriSteep;
  const Vec3Value u = read_vec3(g, unit_floor_normal_cached(g, t));
  const float k = g.f32(kSteepUpY);
  const float d = (k * u.y + 0.0f * u.x) + 0.0f * u.z;
  return g.f32(kSteepThreshold) >= d ? 1 : 0;
}
GUEST_ROUTINE(tri_is_steep);

/// 0x0026CA80 floor_below_excluding: the triangle under (x, z) whose floor
/// there is below y and nearest to it, never skip; 0 when there is none.
/// Searches the regions that hold (x, z), bounds included; on equal
/// distances the earlier triangle stays.
uint32_t floor_below_excluding(Guest& g, uint32_t skip, float x, float y, float z) {
  const uint32_t block = kCollisionBlock.get(g);
  const uint32_t triangles = entry_records(g, block, kEntryTriangles);
  const uint32_t regions = entry_records(g, block, kEntryRegions);
  const uint32_t region_count = g.read(regions - game::math::ArrayBlock::records, game::math::ArrayBlock::record_count);
  uint32_t best = 0;
  float best_distance = 0.0f;
  uint32_t index = 0;
  for (uint32_t r = 0; r < region_count; r++) {
    const uint32_t region = regions + r * CollisionRegion::size;
    const uint32_t count = g.read(region, CollisionRegion::count);
    if (region_holds(g, region, x, z)) {
      for (uint32_t k = 0; k < count; k++) {
        const uint32_t t = triangles + (index + k) * CT::size;
        if (!contains_xz(g, t, x, z) || t == skip) continue;
        const float h = floor_height(g, t, x, z, kBelowVerticalFactor);
        if (!(h < y)) continue;
        const float d = y - h;
        if (best == 0 || d < best_distance) {
          best = t;
          best_distance = d;
        }
      }
    }
    index += count;
  }
  return best;
}
GUEST_ROUTINE(floor_below_excluding);

/// 0x0026D164 tri_contains_xz: 1 when (x, z) lies over the triangle seen from
/// above, edges included (for the floor normal's winding); 1 for the null
/// triangle.
uint32_t tri_contains_xz(Guest& g, uint32_t t, float x, float z) { return (t == 0 || contains_xz(g, t, x, z)) ? 1 : 0; }
GUEST_ROUTINE(tri_contains_xz);

/// 0x0026D42C surface_height: the floor plane's height at (x, z), inside the
/// triangle or not; a constant of the game's data for the null triangle.
float surface_height(Guest& g, uint32_t t, float x, float z) {
  if (t == 0) return g.f32(kHeightNull);
  return floor_height(g, t, x, z, kHeightVerticalFactor);
}
GUEST_ROUTINE(surface_height);

/// 0x0026D6AC tri_surface_kind: the area's surface kind; 0 for the null triangle.
uint32_t tri_surface_kind(Guest& g, uint32_t t) {
  return t == 0 ? 0 : g.read(area_record(g, t), AreaRecord::surface_kind);
}
GUEST_ROUTINE(tri_surface_kind);

/// 0x0026D6E0 tri_slope_surface_kind: the area's surface kind for steep
/// floors; 0 for the null triangle.
uint32_t tri_slope_surface_kind(Guest& g, uint32_t t) {
  return t == 0 ? 0 : g.read(area_record(g, t), AreaRecord::steep_surface_kind);
}
GUEST_ROUTINE(tri_slope_surface_kind);

/// 0x0026D714 tri_level_segment_hit: 1 when P -> Q crosses the liquid level
/// of a liquid triangle's area at a parameter in (0, limit), written to
/// t_out; 0 and nothing written for a horizontal segment. The area record of
/// the last triangle asked is kept.
uint32_t tri_level_segment_hit(Guest& g, uint32_t t, uint32_t p, uint32_t q, uint32_t t_out) {
  if (t == 0 || (g.read(t, CT::flags) & kTriLiquid) == 0) return 0;
  if (kLiquidAreaKey.get(g) != t) {
    kLiquidAreaRecord.set(g, area_record(g, t));
    kLiquidAreaKey.set(g, t);
  }
  const uint32_t record = kLiquidAreaRecord.get(g);
  if (record == 0) return 0;
  const float py = g.read(p, game::math::Vec3::y);
  const float dy = g.read(q, game::math::Vec3::y) - py;
  if (dy == 0.0f) return 0;
  const float s = (g.read(record, AreaRecord::liquid_level) - py) / dy;
  g.write_f32(t_out, s);
  return (0.0f < s && s < g.f32(kLevelHitLimit)) ? 1 : 0;
}
GUEST_ROUTINE(tri_level_segment_hit);

}  // namespace game::collision
