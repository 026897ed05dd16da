// Plane queries of one triangle: heights, containment, steepness, surface
// kinds, the normal caches, segment crossings and the floor below a point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/world/sym.h"
#include "tests/collision/support/collision_test.h"

namespace {

using namespace game::collision;
using namespace game::collision::plane_data;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using CT = CollisionTriangle;
using CV = CollisionVertex;

// Scratch addresses for the routines' arguments, 0x10 apart so that a vector of three floats, 12
// bytes, never reaches the next one.
constexpr uint32_t kP = 0x80100000;
constexpr uint32_t kQ = 0x80100010;
constexpr uint32_t kT = 0x80100020;
constexpr uint32_t kOut = 0x80100030;

using colltest::single;
// Rises by 1 per unit of x from the given floor, so at floor 0 the height equals x.
colltest::MeshSpec sloped(int32_t floor = 0, int32_t ceiling = 10) { return colltest::sloped_triangle(floor, ceiling); }
colltest::MeshSpec flat(int32_t floor, int32_t ceiling = 10) { return colltest::level_triangle(floor, ceiling); }
// All three points over the line z = 0.
colltest::MeshSpec vertical(int32_t y1, int32_t y2, int32_t y3) {
  // Seen from above the points lie on one line, so the triangle has no area in x and z and its
  // plane gives no single height for a point. Floor and ceiling are equal, which lets one mesh
  // serve both height routines.
  return single({{{0, y1, 0, y1}, {2, y2, 0, y2}, {4, y3, 0, y3}}});
}

// The plane queries the tests call, on the guest of the fixture holding it.
struct TriPlanes {
  explicit TriPlanes(guest::Guest& guest) : g(guest) {}
  // Each build lands at the same base address and replaces the mesh before it, so a triangle
  // address kept from an earlier build now refers to the new mesh.
  uint32_t build(const colltest::MeshSpec& s) {
    mesh = colltest::build_mesh(g, s);
    return mesh.triangle(0);
  }
  float height(uint32_t t, float x, float z) { return call_guest<float>(g, sym::surface_height, t, x, z); }
  // Splits a 4 by 4 square along x + z = 4: the first triangle holds points such as (1, 1), the
  // second (3, 3). The n-th floor added to an empty spec, counted from 0, therefore gets triangles
  // 2n and 2n + 1.
  static void add_floor(colltest::MeshSpec& s, int32_t y) {
    const uint16_t a = s.vertex(0, y, 0), b = s.vertex(0, y, 4), c = s.vertex(4, y, 0), d = s.vertex(4, y, 4);
    s.triangle(0, 0, a, b, c);
    s.triangle(0, 0, c, b, d);
  }
  // A skip of 0 matches no triangle, so nothing is left out of the search.
  uint32_t below(uint32_t skip, float x, float y, float z) {
    return call_guest<uint32_t>(g, sym::floor_below_excluding, skip, x, y, z);
  }

  guest::Guest& g;
  colltest::Mesh mesh;
};

class TriPlaneTest : public colltest::CollisionTest {
 protected:
  TriPlanes planes{g};
};

TEST_F(TriPlaneTest, Heights) {
  // Each vertical-plane factor apart, so a routine reading another's shows.
  g.write_f32(kHeightVerticalFactor, 0.25f);
  g.write_f32(kCeilingVerticalFactor, 0.5f);
  // An odd value that no case expects, so a height wrongly taken from the null triangle's default
  // would show up.
  g.write_f32(kHeightNull, -7.5f);
  struct Case {
    const char* name;
    colltest::MeshSpec mesh;
    uint32_t routine;
    float x, z, expected;
  };
  // Points outside the triangle are listed on purpose: the height comes from the endless plane, so
  // the slope gives -2 at x = -2. A vertical triangle ignores x and z altogether and gives (1 + 2
  // + 6) x 0.25 = 2.25 for the floor and 9 x 0.5 = 4.5 for the ceiling.
  const Case kCases[] = {
      {"flat at 5, inside", flat(5), sym::surface_height, 1, 1, 5},
      {"flat at 5, outside", flat(5), sym::surface_height, 40, -30, 5},
      {"vertical 1, 2, 6: their sum x the factor", vertical(1, 2, 6), sym::surface_height, 3, 7, 9 * 0.25f},
      {"sloped y = x", sloped(), sym::surface_height, 3, 0.5f, 3},
      {"sloped y = x, outside", sloped(), sym::surface_height, -2, 9, -2},
      {"ceiling flat at 10", flat(0, 10), sym::ceiling_height, 1, 1, 10},
      {"ceiling y = x + 10", sloped(0, 10), sym::ceiling_height, 2, 1, 12},
      {"ceiling vertical 1, 2, 6", vertical(1, 2, 6), sym::ceiling_height, 0, 0, 9 * 0.5f},
  };
  for (const Case& c : kCases) {
    const uint32_t t = planes.build(c.mesh);
    EXPECT_EQ(call_guest<float>(g, c.routine, t, c.x, c.z), c.expected) << c.name;
  }
}

TEST_F(TriPlaneTest, NullTriangleDefaults) {
  g.write_f32(kHeightNull, -7.5f);
  // A nonzero mark in both keys; a routine that stored the null triangle would replace it with 0.
  kFloorNormal.key.set(g, 0x80300000);
  kCeilingNormal.key.set(g, 0x80300000);
  struct Case {
    const char* name;
    std::function<uint32_t()> call;
    uint32_t expected;
  };
  // Results are compared as 32-bit patterns so that floats and integers fit one table. The
  // defaults differ: surface_height reads kHeightNull, while ceiling_height gives 0 whatever that
  // constant holds, and the null triangle contains even a point at 1e9.
  const Case kCases[] = {
      {"surface_height", [&] { return std::bit_cast<uint32_t>(planes.height(0, 1, 1)); },
       std::bit_cast<uint32_t>(-7.5f)},
      {"ceiling_height",
       [&] { return std::bit_cast<uint32_t>(call_guest<float>(g, sym::ceiling_height, 0u, 1.f, 1.f)); },
       std::bit_cast<uint32_t>(0.0f)},
      {"tri_contains_xz", [&] { return call_guest<uint32_t>(g, sym::tri_contains_xz, 0u, 1e9f, 1e9f); }, 1},
      {"tri_is_steep", [&] { return call_guest<uint32_t>(g, sym::tri_is_steep, 0u); }, 0},
      {"tri_surface_kind", [&] { return call_guest<uint32_t>(g, sym::tri_surface_kind, 0u); }, 0},
      {"tri_slope_surface_kind", [&] { return call_guest<uint32_t>(g, sym::tri_slope_surface_kind, 0u); }, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.call(), c.expected) << c.name;
  EXPECT_EQ(kFloorNormal.key.get(g), 0x80300000u) << "heights of the null triangle leave the caches";
  EXPECT_EQ(kCeilingNormal.key.get(g), 0x80300000u);
}

TEST_F(TriPlaneTest, NormalGettersOfTheNullTriangle) {
  // Four different values, so a getter that read another getter's constant would fail.
  g.write_f32(kNormalNullY, 2.0f);
  g.write_f32(kUnitNormalNullY, 3.0f);
  g.write_f32(kCeilingNormalNullY, -4.0f);
  g.write_f32(kCeilingUnitNullY, -5.0f);
  struct Case {
    const char* name;
    uint32_t routine;
    NormalCache cache;
    float y;
  };
  const Case kCases[] = {{"tri_normal", sym::tri_normal, kFloorNormal, 2},
                         {"tri_unit_normal", sym::tri_unit_normal, kUnitFloorNormal, 3},
                         {"ceiling_normal", sym::ceiling_normal, kCeilingNormal, -4},
                         {"ceiling_unit_normal", sym::ceiling_unit_normal, kUnitCeilingNormal, -5}};
  for (const Case& c : kCases) {
    // All four keys are marked again for each case, because the case before has set one of them to
    // 0.
    for (const NormalCache& k : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
      k.key.set(g, 0x80300000);
    call_guest(g, c.routine, kOut, 0u);
    const Vec3Value n = read_vec3(g, kOut);
    EXPECT_EQ(n.x, 0.0f) << c.name;
    EXPECT_EQ(n.y, c.y) << c.name;
    EXPECT_EQ(n.z, 0.0f) << c.name;
    // The default is not just returned but also stored as the cached value, under key 0.
    EXPECT_EQ(read_vec3(g, c.cache.value).y, c.y) << c.name;
    // Exactly one key may change, the getter's own; this shows that the unit getters do not go
    // through the plain normal for the null triangle.
    for (const NormalCache& k : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
      EXPECT_EQ(k.key.get(g), k.key.addr == c.cache.key.addr ? 0u : 0x80300000u) << c.name << " key " << k.key.addr;
  }
}

TEST_F(TriPlaneTest, NormalsOfASlope) {
  const uint32_t t = planes.build(sloped(0, 10));
  call_guest(g, sym::tri_normal, kOut, t);
  Vec3Value n = read_vec3(g, kOut);
  // Vertex 0 is the origin and the edges from it are (0, 0, 4) and (4, 4, 0). Their cross product
  // is (0 x 0 - 4 x 4, 4 x 4 - 0 x 0, 0) = (-16, 16, 0), not scaled to length 1.
  EXPECT_EQ(n.x, -16.0f);
  EXPECT_EQ(n.y, 16.0f);
  EXPECT_EQ(n.z, 0.0f);
  call_guest(g, sym::ceiling_normal, kOut, t);
  n = read_vec3(g, kOut);
  EXPECT_EQ(n.x, 16.0f) << "the ceiling normal points down";
  EXPECT_EQ(n.y, -16.0f);
  call_guest(g, sym::tri_unit_normal, kOut, t);
  n = read_vec3(g, kOut);
  // The length is 16 x sqrt(2), so both parts shrink to about 0.7071; scaling rounds, hence the
  // tolerance where the plain normals are compared exactly.
  EXPECT_NEAR(n.x, -M_SQRT1_2, 1e-6);
  EXPECT_NEAR(n.y, M_SQRT1_2, 1e-6);
  call_guest(g, sym::ceiling_unit_normal, kOut, t);
  n = read_vec3(g, kOut);
  EXPECT_NEAR(n.x, M_SQRT1_2, 1e-6);
  EXPECT_NEAR(n.y, -M_SQRT1_2, 1e-6);
}

TEST_F(TriPlaneTest, ContainsXz) {
  // The same three corners as flat(0) with the last two swapped, which turns the winding around.
  const colltest::MeshSpec reversed = single({{{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 4, 0}}});
  struct Case {
    const char* name;
    colltest::MeshSpec mesh;
    float x, z;
    uint32_t expected;
  };
  // Points on the border count as inside, such as (2, 2) on the slanted edge x + z = 4. The answer
  // depends on winding: (1, 1) lies within the reversed triangle's outline and still gives 0.
  const Case kCases[] = {
      {"inside", flat(0), 1, 1, 1},
      {"on an edge", flat(0), 2, 2, 1},
      {"on the edge x = 0", flat(0), 0, 3, 1},
      {"a vertex", flat(0), 4, 0, 1},
      {"outside", flat(0), 3, 3, 0},
      {"beyond a vertex", flat(0), -1, 0, 0},
      {"inside a reversed triangle", reversed, 1, 1, 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_contains_xz, planes.build(c.mesh), c.x, c.z), c.expected) << c.name;
}

TEST_F(TriPlaneTest, Steepness) {
  const uint32_t slope = planes.build(sloped());
  call_guest(g, sym::tri_unit_normal, kOut, slope);
  // Taken from the routine itself rather than written as 0.7071, so that the case at the threshold
  // compares two identical floats.
  const float up = read_vec3(g, kOut).y;
  g.write_f32(kSteepUpY, 1.0f);
  struct Case {
    const char* name;
    uint16_t flags;
    float threshold;
    uint32_t expected;
  };
  // kTriSteep alone answers with the flag's own bit, 8, and ignores the threshold.
  // kTriSteepByNormal takes precedence over it and answers 1 when the normal's y is at or below
  // the threshold. One float step lower already gives 0, even with kTriSteep set as well.
  const Case kCases[] = {
      {"flag 8 alone gives 8", kTriSteep, 0.0f, 8},
      {"no flags", 0, 2.0f, 0},
      {"by normal: at the threshold", kTriSteepByNormal, up, 1},
      {"by normal: just below it", kTriSteepByNormal | kTriSteep, std::nextafter(up, 0.0f), 0},
      {"by normal: above it", kTriSteepByNormal, 0.9f, 1},
  };
  for (const Case& c : kCases) {
    // Flags are changed in the built triangle, so the mesh and its normal stay the same from case
    // to case.
    g.write(slope, CT::flags, c.flags);
    g.write_f32(kSteepThreshold, c.threshold);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_is_steep, slope), c.expected) << c.name;
  }
  EXPECT_EQ(kUnitFloorNormal.key.get(g), slope);
}

TEST_F(TriPlaneTest, SurfaceKindsComeFromTheArea) {
  colltest::MeshSpec s = colltest::strip(2);
  s.triangles[1].area = 2;
  // Triangle 1 names area 2, so three records are needed for indices 0 to 2; area 1 is simply
  // unused.
  s.area_count = 3;
  const colltest::Mesh m = colltest::build_mesh(g, s);
  g.write(m.area(2), AreaRecord::surface_kind, 0x11);
  g.write(m.area(2), AreaRecord::steep_surface_kind, 0x22);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_surface_kind, m.triangle(1)), 0x11u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_slope_surface_kind, m.triangle(1)), 0x22u);
  // Triangle 0 stays in area 0, whose record build_mesh cleared, so a lookup with the wrong area
  // index would show.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_surface_kind, m.triangle(0)), 0u);
}

// Raising vertex 2 after a query shows whether the next query recomputes the
// normal: y = x becomes y = 2x, 1 -> 2 at x = 1 (vertex 0 stays, so only the
// normal carries the change).
class CacheTest : public colltest::CollisionTest {
 protected:
  // Adds a second triangle, level at 3 and far from the first, so that a query on it can push the
  // first one out of a cache. It has its own vertices 3 to 5; changing vertex 2 therefore affects
  // the first triangle alone.
  void SetUp() override {
    CollisionTest::SetUp();
    colltest::MeshSpec s = sloped();
    s.vertex(10, 3, 10);
    s.vertex(10, 3, 14);
    s.vertex(14, 3, 10);
    s.triangle(0, 0, 3, 4, 5);
    planes.mesh = colltest::build_mesh(g, s);
    a = planes.mesh.triangle(0);
    b = planes.mesh.triangle(1);
  }
  // Writes straight into guest memory, so no cache is told of the change. The floor at x = 4 goes
  // from 4 to 8.
  void steepen_a() { g.write(planes.mesh.vertex(2), CV::floor, 8.0f); }
  TriPlanes planes{g};
  uint32_t a = 0, b = 0;
};

TEST_F(CacheTest, SameTriangleTwiceReusesTheNormal) {
  EXPECT_EQ(planes.height(a, 1, 1), 1.0f);
  steepen_a();
  // Still 1, the height on the old slope; a fresh normal would give 2.
  EXPECT_EQ(planes.height(a, 1, 1), 1.0f);
}

TEST_F(CacheTest, AnotherTriangleBetweenRecomputes) {
  EXPECT_EQ(planes.height(a, 1, 1), 1.0f);
  steepen_a();
  // The cache holds one triangle, so asking for b replaces a's normal and the next query on a must
  // compute it again.
  EXPECT_EQ(planes.height(b, 11, 11), 3.0f);
  EXPECT_EQ(planes.height(a, 1, 1), 2.0f);
}

TEST_F(CacheTest, UnitMissSetsBothKeysAndAUnitHitLeavesTheFloorKey) {
  // Nothing is cached for a yet, so the unit normal has to be derived from the plain one, and both
  // end up stored.
  call_guest(g, sym::tri_unit_normal, kOut, a);
  EXPECT_EQ(kFloorNormal.key.get(g), a);
  EXPECT_EQ(kUnitFloorNormal.key.get(g), a);
  steepen_a();
  EXPECT_EQ(planes.height(a, 1, 1), 1.0f) << "the unit miss refreshed the floor normal";
  // Moves the plain normal's key to b while the unit normal's key stays at a, which sets the two
  // caches apart for the next call.
  planes.height(b, 11, 11);
  call_guest(g, sym::tri_unit_normal, kOut, a);
  EXPECT_EQ(kFloorNormal.key.get(g), b);
  // From the raised vertex the x part would be -2 / sqrt(5), about -0.894, so -0.707 can come from
  // the stored value alone.
  EXPECT_NEAR(read_vec3(g, kOut).x, -M_SQRT1_2, 1e-6) << "the stored unit normal was used";
}

TEST_F(CacheTest, UnitNormalOfNullLeavesTheFloorKey) {
  planes.height(a, 1, 1);
  // The null triangle takes over the unit cache without touching the plain one, so the height
  // query below is still a hit and gives the old 1.
  call_guest(g, sym::tri_unit_normal, kOut, 0u);
  EXPECT_EQ(kFloorNormal.key.get(g), a);
  EXPECT_EQ(kUnitFloorNormal.key.get(g), 0u);
  steepen_a();
  EXPECT_EQ(planes.height(a, 1, 1), 1.0f);
}

TEST_F(CacheTest, CeilingUnitMissSetsBothCeilingKeys) {
  call_guest(g, sym::ceiling_unit_normal, kOut, b);
  EXPECT_EQ(kCeilingNormal.key.get(g), b);
  EXPECT_EQ(kUnitCeilingNormal.key.get(g), b);
  // Floor and ceiling keep separate caches: the floor key still has the 0 it held before the
  // query.
  EXPECT_EQ(kFloorNormal.key.get(g), 0u);
}

TEST_F(TriPlaneTest, FloorAndCeilingCrossings) {
  // The two miss values differ from each other and from any real fraction, so kT shows which
  // routine wrote its miss.
  g.write_f32(kFloorHitMiss, 9.0f);
  g.write_f32(kCeilingHitMiss, 8.0f);
  g.write_f32(kFloorHitNullY, 1.0f);
  const uint32_t t = planes.build(flat(0, 10));
  struct Case {
    const char* name;
    uint32_t routine;
    uint32_t tri;
    Vec3Value p, q;
    uint32_t hit;
    float t;
  };
  // The fraction is start height over height difference: from 1 to -1 it is 1 / 2 = 0.5, and on
  // the null floor from 3 to -1 it is 3 / 4 = 0.75. Only a crossing strictly between 0 and 1 is a
  // hit, but fractions of exactly 0 and 1 are still written. Crossing from the wrong side or
  // running along the plane writes the miss value instead.
  const Case kCases[] = {
      {"floor, down through the middle", sym::floor_segment_hit, t, {1, 1, 1}, {1, -1, 1}, 1, 0.5f},
      {"floor, reversed", sym::floor_segment_hit, t, {1, -1, 1}, {1, 1, 1}, 0, 9.0f},
      {"floor, along it", sym::floor_segment_hit, t, {1, 1, 1}, {3, 1, 1}, 0, 9.0f},
      {"floor, reaching it at the limit", sym::floor_segment_hit, t, {1, 2, 1}, {1, 0, 1}, 0, 1.0f},
      {"floor, starting on it", sym::floor_segment_hit, t, {1, 0, 1}, {1, -2, 1}, 0, 0.0f},
      {"floor of the null triangle is y = 0", sym::floor_segment_hit, 0, {5, 3, 5}, {5, -1, 5}, 1, 0.75f},
      {"ceiling, going up", sym::ceiling_segment_hit, t, {1, 9, 1}, {1, 11, 1}, 1, 0.5f},
      {"ceiling, going down", sym::ceiling_segment_hit, t, {1, 11, 1}, {1, 9, 1}, 0, 8.0f},
  };
  for (const Case& c : kCases) {
    write_vec3(g, kP, c.p);
    write_vec3(g, kQ, c.q);
    // A mark that no case expects, reset each time so that a result left by the case before cannot
    // pass for a new one.
    g.write_f32(kT, -99.0f);
    EXPECT_EQ(call_guest<uint32_t>(g, c.routine, c.tri, kP, kQ, kT), c.hit) << c.name;
    EXPECT_EQ(g.f32(kT), c.t) << c.name;
  }
  // The null triangle is the last of the floor cases, so its key is the one left behind.
  EXPECT_EQ(kFloorNormal.key.get(g), 0u) << "the null triangle's floor crossing stores key 0";
  EXPECT_EQ(kCeilingNormal.key.get(g), t);
}

TEST_F(TriPlaneTest, CeilingCrossingOfTheNullTriangleWritesNothing) {
  write_vec3(g, kP, {1, -1, 1});
  write_vec3(g, kQ, {1, 1, 1});
  g.write_f32(kT, -99.0f);
  // Unlike the floor test, which treats the null triangle as the plane y = 0, this one gives up at
  // once: the segment runs upward through y = 0 and is still no hit.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::ceiling_segment_hit, 0u, kP, kQ, kT), 0u);
  EXPECT_EQ(g.f32(kT), -99.0f);
}

TEST_F(TriPlaneTest, LiquidLevelCrossings) {
  // Below the usual 1, so that a limit read from another constant would be noticed.
  g.write_f32(kLevelHitLimit, 0.6f);
  colltest::MeshSpec s = colltest::strip(2, 0, kTriLiquid);
  // Both triangles share area 0 and its liquid level, so the missing flag is all that makes
  // triangle 1 answer 0.
  s.triangles[1].flags = 0;
  const colltest::Mesh m = colltest::build_mesh(g, s);
  g.write(m.area(0), AreaRecord::liquid_level, 3.0f);
  struct Case {
    const char* name;
    uint32_t tri;
    float py, qy;
    uint32_t hit;
    float t;  // -99: not written
  };
  // With the level at 3, going from 5 to 1 gives (5 - 3) / (5 - 1) = 0.5, and the way up gives the
  // same, so direction does not matter here. From 5 to 4 the fraction is 2, past the limit of 0.6:
  // it is written but is no hit. A horizontal segment has no height difference to divide by and
  // writes nothing.
  const Case kCases[] = {
      {"down through the level", m.triangle(0), 5, 1, 1, 0.5f},
      {"up through it", m.triangle(0), 1, 5, 1, 0.5f},
      {"at or past the limit", m.triangle(0), 5, 4, 0, 2.0f},
      {"horizontal: nothing written", m.triangle(0), 5, 5, 0, -99.0f},
      {"no liquid flag", m.triangle(1), 5, 1, 0, -99.0f},
      {"null triangle", 0, 5, 1, 0, -99.0f},
  };
  for (const Case& c : kCases) {
    write_vec3(g, kP, {1, c.py, 0.5f});
    write_vec3(g, kQ, {1, c.qy, 0.5f});
    g.write_f32(kT, -99.0f);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_level_segment_hit, c.tri, kP, kQ, kT), c.hit) << c.name;
    EXPECT_EQ(g.f32(kT), c.t) << c.name;
  }
  // The last two cases, without the flag and with the null triangle, have left the cached area
  // alone.
  EXPECT_EQ(kLiquidAreaKey.get(g), m.triangle(0));
  EXPECT_EQ(kLiquidAreaRecord.get(g), m.area(0));
}

TEST_F(TriPlaneTest, LiquidTestWithoutAnAreaRecordAnswers0) {
  const colltest::Mesh m = colltest::build_mesh(g, colltest::strip(1, 0, kTriLiquid));
  // Replaces the fixture's fake, which would have found a record for this triangle.
  fake(sym::world_area_record, [](guest::Guest& gg) { gg.set_v0(0); });
  write_vec3(g, kP, {1, 5, 0.5f});
  write_vec3(g, kQ, {1, 1, 0.5f});
  g.write_f32(kT, -99.0f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_level_segment_hit, m.triangle(0), kP, kQ, kT), 0u);
  EXPECT_EQ(g.f32(kT), -99.0f);
  // The key is stored even though the lookup found no record.
  EXPECT_EQ(kLiquidAreaKey.get(g), m.triangle(0));
}

// Floors stacked over the square 0 <= x, z <= 4 (two triangles each), one
// region per floor unless the case gives its own.
using FloorBelowTest = TriPlaneTest;

TEST_F(FloorBelowTest, NearestBelowAndNeverTheSkippedOne) {
  colltest::MeshSpec s;
  // Gives triangles 0 and 1 at height 2, 2 and 3 at 4, and 4 and 5 at 9.
  for (int32_t y : {2, 4, 9}) planes.add_floor(s, y);
  const colltest::Mesh m = colltest::build_mesh(g, s);
  // From y = 5 the floor at 9 is above and does not count; of the others, 4 is 1 below and 2 is 3
  // below.
  EXPECT_EQ(planes.below(0, 1, 5, 1), m.triangle(2)) << "the floor at 4";
  // Skipping leaves out one triangle, not the whole floor, but the other half at height 4 does not
  // contain (1, 1), so the search falls through to height 2.
  EXPECT_EQ(planes.below(m.triangle(2), 1, 5, 1), m.triangle(0)) << "skipping the nearest";
  EXPECT_EQ(planes.below(0, 3, 5, 3), m.triangle(3)) << "the other half of the square";
  EXPECT_EQ(planes.below(0, 1, 2, 1), 0u) << "a floor at y is not below it";
  EXPECT_EQ(planes.below(0, 5, 5, 1), 0u) << "outside every triangle";
}

TEST_F(FloorBelowTest, EqualDistancesKeepTheEarlierTriangle) {
  colltest::MeshSpec s;
  planes.add_floor(s, 2);
  planes.add_floor(s, 2);
  const colltest::Mesh m = colltest::build_mesh(g, s);
  // Triangles 0 and 2 both lie 3 below the point; a later one has to be strictly nearer to replace
  // the first.
  EXPECT_EQ(planes.below(0, 1, 5, 1), m.triangle(0));
  EXPECT_EQ(planes.below(m.triangle(0), 1, 5, 1), m.triangle(2));
}

TEST_F(FloorBelowTest, RegionBoundsIncludedAndTheIndexRunsOverMissedRegions) {
  colltest::MeshSpec s;
  planes.add_floor(s, 1);  // triangles 0, 1: region 0, away from the point
  planes.add_floor(s, 3);  // triangles 2, 3: region 1
  planes.add_floor(s, 4);  // triangles 4, 5: region 2, holds x = 1 only on its edge
  // The last number in each region is its triangle count. A region that misses the point must
  // still move the triangle index on by that count, or region 1 would begin at triangle 0 instead
  // of 2.
  s.regions = {{10, 10, 20, 20, 2}, {0, 0, 4, 4, 2}, {-3, 0, 1, 4, 2}};
  const colltest::Mesh m = colltest::build_mesh(g, s);
  // x = 1 is exactly region 2's upper bound and still inside, so its floor at 4 wins over region
  // 1's floor at 3.
  EXPECT_EQ(planes.below(0, 1, 5, 1), m.triangle(4));
  EXPECT_EQ(planes.below(0, 1.5f, 5, 1), m.triangle(2)) << "past region 2's max x";
  // Triangle 0 does lie below this point, at height 1, but its region's bounds start at 10, so it
  // is passed over without a look at its triangles.
  EXPECT_EQ(planes.below(m.triangle(2), 1.5f, 5, 1), 0u) << "region 0's floor is never searched";
}

}  // namespace
