// The collision mesh's build steps, and the caches forgetting what a
// rebuild or a height change made stale.
#include <gtest/gtest.h>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "tests/collision/support/collision_test.h"

namespace {

using namespace game::collision;
using game::guest::call_guest;
using CT = CollisionTriangle;
using CV = CollisionVertex;

class MeshTest : public colltest::CollisionTest {};

TEST_F(MeshTest, VertexBecomesScaledFloatsInItsOwnSixteenBytes) {
  // 2.5 and its products with these small integers are exact in float, which is why the results
  // can be compared with EXPECT_EQ.
  const float s = 2.5f;
  g.write_f32(mesh_data::kVertexScale, s);
  constexpr uint32_t kVertex = 0x80100010;
  // Guard words on both sides of the vertex. The conversion from integers to floats is done in
  // place, and a write one word too far either way would change one of them.
  g.write_u32(kVertex - 4, 0xA5A5A5A5);
  g.write_u32(kVertex + 16, 0x5A5A5A5A);
  const int32_t words[4] = {-2, 0, 3, 10};
  for (uint32_t w = 0; w < 4; w++) g.write_s32(kVertex + 4 * w, words[w]);

  call_guest(g, sym::collision_vertex_scale, kVertex);

  EXPECT_EQ(g.read(kVertex, CV::x), -2 * s);
  EXPECT_EQ(g.read(kVertex, CV::floor), 0.0f);
  EXPECT_EQ(g.read(kVertex, CV::z), 3 * s);
  EXPECT_EQ(g.read(kVertex, CV::ceiling), 10 * s);
  EXPECT_EQ(g.u32(kVertex - 4), 0xA5A5A5A5u);
  EXPECT_EQ(g.u32(kVertex + 16), 0x5A5A5A5Au);
}

TEST_F(MeshTest, TriangleGetsAddressesFromIndicesAndNoNeighbourFor0xFFFF) {
  colltest::MeshSpec spec = colltest::strip(2);
  spec.triangles[1].area = 7;
  spec.triangles[1].flags = 0x2041;
  spec.triangles[1].visibility = 0x00F0000F;
  // Index 0 is a real triangle, so the packed form needs 0xFFFF for no neighbour. In the built
  // triangle the links are addresses, and there 0 takes over that meaning.
  spec.triangles[1].nb = std::array<uint16_t, 3>{0xFFFF, 0, 0xFFFF};
  const colltest::Mesh m = colltest::build_mesh(g, spec);

  const uint32_t t = m.triangle(1);
  EXPECT_EQ(g.read(t, CT::area), 7);
  EXPECT_EQ(g.read(t, CT::flags), 0x2041);
  EXPECT_EQ(g.read(t, CT::visibility), 0x00F0000Fu);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(t, CT::v[i]), m.vertex(spec.triangles[1].v[i])) << i;
  EXPECT_EQ(g.read(t, CT::nb[0]), 0u);
  EXPECT_EQ(g.read(t, CT::nb[1]), m.triangle(0));
  EXPECT_EQ(g.read(t, CT::nb[2]), 0u);
  // The build also publishes the array base and the block through these two globals, and they have
  // to name the mesh just built.
  EXPECT_EQ(kTriangleArrayBase.get(g), m.triangles);
  EXPECT_EQ(kCollisionBlock.get(g), m.block);
}

// As the level load calls it: a3 holds the vertex count and the sixth
// argument the triangle count; neighbours come from the fifth argument.
TEST_F(MeshTest, NeighboursComeFromTheTriangleBaseInTheFifthArgument) {
  const colltest::Mesh m = colltest::build_mesh(g, colltest::strip(3));
  constexpr uint32_t kDst = 0x80300000;
  constexpr uint32_t kVertexCount = 5, kTriangleCount = 3;
  // The destination lies outside the triangle array, so the links cannot come out right if they
  // are counted from it. They must be counted from the fifth argument: index 2 becomes m.triangles
  // + 2 * CT::size. The count 5 in a3 would give an address near zero if it were taken as the
  // base.
  call_guest<void>(g, static_cast<uint32_t>(sym::tri_build), kDst, m.packed + PackedTriangle::size, m.vertices,
                   kVertexCount, m.triangles, kTriangleCount);
  // Triangle 1 of the strip shares edge 0 with triangle 0 and edge 2 with triangle 2.
  EXPECT_EQ(g.read(kDst, CT::nb[0]), m.triangles + CT::size * 0);
  EXPECT_EQ(g.read(kDst, CT::nb[1]), 0u);
  EXPECT_EQ(g.read(kDst, CT::nb[2]), m.triangles + CT::size * 2);
}

// The builder's shared-edge links are mutual along a strip.
TEST_F(MeshTest, StripTrianglesLinkToTheirNeighbours) {
  const colltest::Mesh m = colltest::build_mesh(g, colltest::strip(4));
  for (uint32_t i = 0; i < 4; i++) {
    int links = 0;
    for (uint32_t k = 0; k < 3; k++) {
      const uint32_t n = g.read(m.triangle(i), CT::nb[k]);
      if (n == 0) continue;
      links++;
      EXPECT_TRUE(n == m.triangle(i - 1) || n == m.triangle(i + 1)) << i;
    }
    // The two end triangles have one neighbour and the inner ones two, so a missing link or one
    // too many shows up here even if the links found are right.
    EXPECT_EQ(links, (i == 0 || i == 3) ? 1 : 2) << i;
  }
}

// Over (0, 0), (0, 4), (4, 0) with vertex 2 at rise: y = rise x / 4.
colltest::MeshSpec slope_up_x(int32_t rise) {
  return colltest::single({{{0, 0, 0, 0}, {0, 0, 4, 0}, {4, rise, 0, 0}}}, kTriLiquid);
}

TEST_F(MeshTest, RebuildAtTheSameAddressesAnswersTheNewHeights) {
  colltest::MeshSpec before = slope_up_x(0);
  // Both meshes get two areas, though the first uses only area 0. The layout then stays the same,
  // and the triangle lands at the same address in both builds. The stale cache case depends on
  // that, and the ASSERT on second.triangle(0) checks it.
  before.area_count = 2;
  const colltest::Mesh first = colltest::build_mesh(g, before);
  const uint32_t t = first.triangle(0);
  g.write(first.area(0), AreaRecord::liquid_level, 2.0f);
  EXPECT_EQ(call_guest<float>(g, sym::surface_height, t, 1.0f, 1.0f), 0.0f);
  constexpr uint32_t kP = 0x80100000, kQ = 0x80100010, kT = 0x80100020;
  game::math::write_vec3(g, kP, {1, 5, 1});
  game::math::write_vec3(g, kQ, {1, 1, 1});
  // The segment falls from y = 5 to y = 1, so the level 2 is met at (5 - 2) / 4 = 0.75. After the
  // rebuild the level is 4 and the answer (5 - 4) / 4 = 0.25.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_level_segment_hit, t, kP, kQ, kT), 1u);
  EXPECT_EQ(g.f32(kT), 0.75f);
  // These calls are made for the caches they fill, and the normals written to kT are not looked
  // at. The ASSERTs that follow make sure the four normal keys and the liquid key name t, since
  // otherwise the checks after the rebuild would prove nothing.
  call_guest(g, sym::tri_unit_normal, kT, t);
  call_guest(g, sym::ceiling_unit_normal, kT, t);
  for (const NormalCache& c : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
    ASSERT_EQ(c.key.get(g), t);
  ASSERT_EQ(kLiquidAreaKey.get(g), t);

  colltest::MeshSpec other = slope_up_x(4);
  other.area_count = 2;
  // The triangle changes its area as well as its slope, so a liquid area remembered under the same
  // triangle address would give the wrong level.
  other.triangles[0].area = 1;
  const colltest::Mesh second = colltest::build_mesh(g, other);
  ASSERT_EQ(second.triangle(0), t);
  g.write(second.area(1), AreaRecord::liquid_level, 4.0f);

  for (const NormalCache& c : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
    EXPECT_EQ(c.key.get(g), 0u);
  // The new floor is y = x, so the height at x = 1 is 1. A plane kept from the first mesh would
  // still answer 0.
  EXPECT_EQ(call_guest<float>(g, sym::surface_height, t, 1.0f, 1.0f), 1.0f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tri_level_segment_hit, t, kP, kQ, kT), 1u);
  EXPECT_EQ(g.f32(kT), 0.25f);
}

TEST_F(MeshTest, BuildLeavesAKeyThatNamesAnotherTriangle) {
  const colltest::Mesh m = colltest::build_mesh(g, colltest::strip(2));
  constexpr uint32_t kElsewhere = 0x80300000;
  // The keys are set by hand to triangle 1, while the call builds triangle 0's packed data at
  // another address. Only a key equal to the address being built may be dropped, so both must
  // survive. guest::unread fills the two arguments that hold the counts in the test above.
  kFloorNormal.key.set(g, m.triangle(1));
  kLiquidAreaKey.set(g, m.triangle(1));
  call_guest(g, sym::tri_build, kElsewhere, m.packed, m.vertices, guest::unread, m.triangles, guest::unread);
  EXPECT_EQ(kFloorNormal.key.get(g), m.triangle(1));
  EXPECT_EQ(kLiquidAreaKey.get(g), m.triangle(1));
}

TEST_F(MeshTest, SetHeightAnswersTheNewHeightOfATriangleQueriedBefore) {
  const colltest::Mesh m = colltest::build_mesh(g, slope_up_x(4));
  const uint32_t t = m.triangle(0);
  // The first query is needed to fill the cache with the slope, which gives 1 at x = 1. If
  // tri_area_set_height left that entry in place, the second query would return 1 again instead of
  // 3.
  ASSERT_EQ(call_guest<float>(g, sym::surface_height, t, 1.0f, 1.0f), 1.0f);
  call_guest(g, sym::tri_area_set_height, t, 3.0f);
  EXPECT_EQ(call_guest<float>(g, sym::surface_height, t, 1.0f, 1.0f), 3.0f);
}

}  // namespace
