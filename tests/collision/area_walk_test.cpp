// Area walks: marking and unmarking an area, moving its floor, clearing
// visited marks, in the order of the neighbour slots, depth first.
#include <gtest/gtest.h>

#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "tests/collision/support/collision_test.h"

namespace {

using namespace game::collision;
using game::guest::call_guest;
using CT = CollisionTriangle;
using CV = CollisionVertex;

// Holds one mesh per test and reads it back whole. The tests compare all flags or all floor
// heights, so a change to a triangle or vertex that should have been left alone shows up too.
class AreaWalkTest : public colltest::CollisionTest {
 protected:
  std::vector<uint16_t> flags() const {
    std::vector<uint16_t> f;
    for (uint32_t i = 0; i < count; i++) f.push_back(g.read(mesh.triangle(i), CT::flags));
    return f;
  }
  std::vector<float> floors() const {
    std::vector<float> f;
    for (uint32_t i = 0; i < vertex_count; i++) f.push_back(g.read(mesh.vertex(i), CV::floor));
    return f;
  }
  // Must come before flags, floors or marked, which rely on the mesh and the two counts set here.
  // A second call replaces all three.
  void build(const colltest::MeshSpec& s) {
    mesh = colltest::build_mesh(g, s);
    count = static_cast<uint32_t>(s.triangles.size());
    vertex_count = static_cast<uint32_t>(s.vertices.size());
  }
  bool marked(uint32_t i) const { return (g.read(mesh.triangle(i), CT::flags) & kTriSwitchedOn) != 0; }
  colltest::Mesh mesh;
  uint32_t count = 0, vertex_count = 0;
};

// The switchable flag is asked of the start alone. Triangle 0 lacks it and nothing spreads from
// there, although its neighbours have it.
TEST_F(AreaWalkTest, MarkNeedsASwitchableStartThenSpreadsThroughItsArea) {
  colltest::MeshSpec s = colltest::strip(4, 0, kTriSwitchable);
  s.triangles[0].flags = 0;
  s.triangles[3].area = 1;
  build(s);
  const std::vector<uint16_t> before = flags();
  call_guest(g, sym::tri_area_mark, mesh.triangle(0));
  EXPECT_EQ(flags(), before) << "a start without 0x0002 changes nothing";
  call_guest(g, sym::tri_area_mark, 0u);
  EXPECT_EQ(flags(), before) << "nor does the null triangle";

  // The start is now switchable while its neighbours 0 and 2 have no flags, and both are marked
  // all the same. Triangle 3 is switchable but lies in area 1, so it stays unmarked.
  g.write(mesh.triangle(1), CT::flags, kTriSwitchable);
  g.write(mesh.triangle(2), CT::flags, 0);
  call_guest(g, sym::tri_area_mark, mesh.triangle(1));
  EXPECT_TRUE(marked(0) && marked(1) && marked(2)) << "the area's triangles whatever their flags";
  EXPECT_FALSE(marked(3)) << "another area";
}

// The strip's areas run 3, 4, 3. The walk does not pass through triangle 1, so triangle 2 is not
// reached although its area number equals the start's.
TEST_F(AreaWalkTest, AreaJoinedOnlyThroughAnotherAreaIsNotMarkedTogether) {
  colltest::MeshSpec s = colltest::strip(3, 3, kTriSwitchable);
  s.triangles[1].area = 4;
  build(s);
  call_guest(g, sym::tri_area_mark, mesh.triangle(0));
  EXPECT_TRUE(marked(0));
  EXPECT_FALSE(marked(1));
  EXPECT_FALSE(marked(2));
}

TEST_F(AreaWalkTest, MarkingTwiceAndUnmarkingAnUnmarkedAreaChangeNothing) {
  build(colltest::strip(5, 2, kTriSwitchable | kTriSlide));
  call_guest(g, sym::tri_area_unmark, mesh.triangle(2));
  EXPECT_EQ(flags(), std::vector<uint16_t>(5, kTriSwitchable | kTriSlide));
  // Each call starts from a different triangle, 2, 4 and then 0, and covers the whole area, so the
  // start does not affect the result. The slide and switchable bits come through every call
  // unchanged.
  call_guest(g, sym::tri_area_mark, mesh.triangle(2));
  const std::vector<uint16_t> once = flags();
  EXPECT_EQ(once, std::vector<uint16_t>(5, kTriSwitchable | kTriSlide | kTriSwitchedOn));
  call_guest(g, sym::tri_area_mark, mesh.triangle(4));
  EXPECT_EQ(flags(), once);
  call_guest(g, sym::tri_area_unmark, mesh.triangle(0));
  EXPECT_EQ(flags(), std::vector<uint16_t>(5, kTriSwitchable | kTriSlide));
}

TEST_F(AreaWalkTest, SetHeightOfAnAreaAlreadyAtHVisitsOnlyTheStart) {
  build(colltest::strip(3, 0, 0, 2));
  // Vertex 3 belongs to triangles 1 and 2 but not to the start, whose corners are all at 2
  // already. The walk ends there, so the 7 survives.
  g.write(mesh.vertex(3), CV::floor, 7.0f);  // triangle 1 and 2 not at 2
  // The cache names the start triangle itself, the one most exposed to a needless clear.
  kFloorNormal.key.set(g, mesh.triangle(0));
  const std::vector<float> before = floors();
  call_guest(g, sym::tri_area_set_height, mesh.triangle(0), 2.0f);
  EXPECT_EQ(floors(), before);
  EXPECT_EQ(kFloorNormal.key.get(g), mesh.triangle(0)) << "nothing written, nothing forgotten";
}

TEST_F(AreaWalkTest, SetHeightStopsAtATriangleAlreadyAtH) {
  // Triangle 1 (vertices 2, 1, 3) already at 6; triangle 2 (2, 3, 4) is
  // reachable from the start only through it.
  build(colltest::strip(3, 0, 0, 0));
  for (uint32_t v : {1u, 2u, 3u}) g.write(mesh.vertex(v), CV::floor, 6.0f);
  g.write(mesh.vertex(4), CV::floor, 1.0f);
  // The cached triangle 2 is one the walk never reaches. Its key is dropped all the same: once a
  // height is written, all four normal caches are emptied, whichever triangle they hold.
  kUnitFloorNormal.key.set(g, mesh.triangle(2));
  call_guest(g, sym::tri_area_set_height, mesh.triangle(0), 6.0f);
  // Vertex 0 is raised because the start was not yet level. Vertex 4 keeps its 1 behind the level
  // triangle 1, and vertex 5 belongs to no triangle of a strip of three.
  EXPECT_EQ(floors(), (std::vector<float>{6, 6, 6, 6, 1, 0}));
  for (const NormalCache& c : {kCeilingNormal, kUnitCeilingNormal, kFloorNormal, kUnitFloorNormal})
    EXPECT_EQ(c.key.get(g), 0u);
}

TEST_F(AreaWalkTest, SetHeightKeepsToItsArea) {
  colltest::MeshSpec s = colltest::strip(4, 0, 0, 1);
  s.triangles[2].area = 5;
  s.triangles[3].area = 5;
  build(s);
  call_guest(g, sym::tri_area_set_height, mesh.triangle(3), 4.0f);
  // Triangles 2 and 3 own vertices 2 to 5. Vertices 2 and 3 are shared with triangle 1 of the
  // other area, so that triangle is tilted, with corners at 4, 1 and 4, although the walk never
  // enters it.
  EXPECT_EQ(floors(), (std::vector<float>{1, 1, 4, 4, 4, 4}));
}

// Which triangles a height walk reaches depends on the order: from S, nb[0]
// A leads to D, which writes the last two vertices of nb[1] B; B then stands
// at h and C, reachable only through B, keeps its heights. Taking B before
// A's subtree (breadth first, or the slots in reverse) would reach C.
TEST_F(AreaWalkTest, SetHeightVisitsTheSlotsInOrderDepthFirst) {
  colltest::MeshSpec s;
  for (int32_t i = 0; i < 10; i++) s.vertex(i, 0, 0);
  constexpr uint16_t kS = 0, kA = 1, kB = 2, kD = 3, kC = 4, kNone = 0xFFFF;
  // B's corners are 2, 5 and 6: S writes the first and D the other two, so B is level before its
  // turn comes. C shares no vertex with the rest, so vertices 7 to 9 change only if C itself is
  // visited.
  const uint16_t tris[5][3] = {{0, 1, 2}, {0, 3, 4}, {2, 5, 6}, {4, 5, 6}, {7, 8, 9}};
  const std::array<uint16_t, 3> links[5] = {
      {kA, kB, kNone}, {kS, kD, kNone}, {kS, kC, kNone}, {kA, kNone, kNone}, {kB, kNone, kNone}};
  for (uint16_t t = 0; t < 5; t++) {
    s.triangle(0, 0, tris[t][0], tris[t][1], tris[t][2]);
    // The links are set by hand, since C has no vertex in common with B and the shape alone would
    // not join them.
    s.triangles[t].nb = links[t];
  }
  build(s);
  call_guest(g, sym::tri_area_set_height, mesh.triangle(kS), 3.0f);
  EXPECT_EQ(floors(), (std::vector<float>{3, 3, 3, 3, 3, 3, 3, 0, 0, 0}));
}

// A strip is one long chain, so walking it from an end goes 20000 triangles deep. The mark starts
// at the first triangle and the height at the last, so both directions are covered.
TEST_F(AreaWalkTest, LongStripIsMarkedAndRaisedWithoutOverflow) {
  constexpr uint32_t kCount = 20000;
  build(colltest::strip(kCount, 0, kTriSwitchable));
  call_guest(g, sym::tri_area_mark, mesh.triangle(0));
  // ASSERT stops at the first triangle that was missed and does not report thousands.
  for (uint32_t i = 0; i < kCount; i++) ASSERT_TRUE(marked(i)) << i;
  call_guest(g, sym::tri_area_set_height, mesh.triangle(kCount - 1), 5.0f);
  for (uint32_t v = 0; v < vertex_count; v++) ASSERT_EQ(g.read(mesh.vertex(v), CV::floor), 5.0f) << v;
}

TEST_F(AreaWalkTest, FlagClearsSpreadOnlyThroughMarkedTriangles) {
  struct Case {
    const char* name;
    uint32_t routine;
    uint16_t flag;
  };
  // The two routines follow the same rule and differ in the bit they clear, so one mesh layout
  // serves both.
  const Case kCases[] = {{"tri_clear_flag8000", sym::tri_clear_flag8000, kTriVisited},
                         {"tri_clear_flag1000", sym::tri_clear_flag1000, kTriZone}};
  for (const Case& c : kCases) {
    // The start 1 and triangle 2 unmarked: the start is cleared and walked
    // from without a test; 3 and 4 are reachable only through 2.
    colltest::MeshSpec s = colltest::strip(5, 0, static_cast<uint16_t>(c.flag | kTriSlide));
    s.triangles[1].flags = kTriSlide;
    s.triangles[2].flags = kTriSlide;
    build(s);
    call_guest(g, c.routine, mesh.triangle(1));
    const uint16_t kept = static_cast<uint16_t>(c.flag | kTriSlide);
    // Triangle 0 loses the flag as a marked neighbour of the start. The unmarked triangle 2 stops
    // the walk on the other side, so 3 and 4 keep theirs. The slide bit is untouched everywhere.
    EXPECT_EQ(flags(), (std::vector<uint16_t>{kTriSlide, kTriSlide, kTriSlide, kept, kept})) << c.name;
  }
}

}  // namespace
