// The floor region query over regions with stacked and overlapping floors;
// the collision's triangle queries faked over the surfaces' vertices.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::world::World;
using game::guest::call_guest;
using worldtest::RegionSpec;
using worldtest::SurfaceSpec;

constexpr uint32_t W = World::base;
// Guest address of the query position, x, y and z as three floats; query() rewrites it before a
// call.
constexpr uint32_t kPoint = 0x80280000;

// A flat triangle at height y.
SurfaceSpec flat(float y, float ax, float az, float bx, float bz, float cx, float cz) {
  // All three corners share y, so the height found is the same anywhere on the triangle and the
  // expected distances are plain differences in y.
  return SurfaceSpec{{{{ax, y, az}, {bx, y, bz}, {cx, y, cz}}}};
}

// Surfaces in region order: A (x, z in 0..10) owns a0 .. a2, C (4..9) c0,
// B (20..30) b0, b1.
enum Surface { a0, a1, a2, c0, b0, b1, kSurfaces };
// The order must match the Surface enum, whose values serve as indices into the built surfaces.
const std::vector<SurfaceSpec> kFloors = {
    flat(0.0f, 0, 0, 10, 0, 0, 10),     // a0: below a1, x + z <= 10
    flat(10.0f, 0, 0, 10, 0, 0, 10),    // a1
    flat(6.0f, 10, 0, 10, 10, 0, 10),   // a2: x + z >= 10
    flat(3.5f, 4, 4, 9, 4, 4, 9),       // c0
    flat(2.0f, 20, 0, 30, 0, 20, 10),   // b0
    flat(-2.0f, 20, 0, 30, 0, 20, 10),  // b1
};
// Minimum x and z, maximum x and z, then a surface count. Regions take their surfaces from kFloors
// in turn, 3 + 1 + 2 = 6, so a changed count shifts the surfaces of the regions after it.
const std::vector<RegionSpec> kRegions = {{0, 0, 10, 10, 3}, {4, 4, 9, 9, 1}, {20, 0, 30, 10, 2}};

class RegionQueryTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Notes the surface before answering, so tested shows which triangles were tried and in what
    // order, hits or not. The coordinates arrive as float bits in integer registers.
    fake(sym::tri_contains_xz, [this](guest::Guest& fg) {
      tested.push_back(fg.a0());
      const float x = std::bit_cast<float>(fg.a1()), z = std::bit_cast<float>(fg.a2());
      fg.set_v0(worldtest::surface_contains_xz(fg, fg.a0(), x, z));
    });
    fake(sym::surface_height, [](guest::Guest& fg) {
      fg.set_fpr_f32(0, worldtest::surface_plane_height(fg, fg.a0(), std::bit_cast<float>(fg.a1()),
                                                        std::bit_cast<float>(fg.a2())));
    });
  }
  // Kept out of SetUp because one test needs an empty region table.
  void build(const std::vector<RegionSpec>& regions) {
    worldtest::GuestArena arena(worldtest::kArena);
    geo = worldtest::build_geometry(g, arena, 1, kFloors, regions);
  }
  uint32_t query(float x, float y, float z) {
    g.write_f32(kPoint, x);
    g.write_f32(kPoint + 4, y);
    g.write_f32(kPoint + 8, z);
    // Cleared so that tested describes the latest query alone.
    tested.clear();
    return call_guest<uint32_t>(g, sym::region_query, W, kPoint);
  }

  worldtest::BuiltGeometry geo;
  std::vector<uint32_t> tested;
};

TEST_F(RegionQueryTest, TheNearestFloorInHeight) {
  build(kRegions);
  struct Case {
    const char* name;
    float x, y, z;
    int expected;  // a Surface, or -1 for none
  };
  // At (5, 3, 5) the point is on a0, a1, a2 and c0, with height differences 3, 7, 3 and 0.5, so c0
  // wins although region A comes first. At (2, 5, 2) both floors are 5 away and a0 stays. Region
  // edges count as inside.
  const Case kCases[] = {
      {"nearer below", 2, 3, 2, a0},
      {"nearer above", 2, 8, 2, a1},
      {"equal distances keep the earlier", 2, 5, 2, a0},
      {"on the region's minimum corner", 0, 1, 0, a0},
      {"on the region's maximum x", 10, 6, 5, a2},
      {"inside two regions: nearest over both", 5, 3, 5, c0},
      {"in the last region", 25, -1, 2, b1},
      {"between regions", 15, 0, 5, -1},
      {"outside every region", -1, 0, -1, -1},
      {"inside a region, outside its floors", 28, 0, 9, -1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(query(c.x, c.y, c.z), c.expected < 0 ? 0u : geo.surface(static_cast<uint32_t>(c.expected))) << c.name;
}

TEST_F(RegionQueryTest, OnlyTheSurfacesOfContainingRegionsAreTested) {
  build(kRegions);
  // Both floors of B are 2 away from y = 0, so the earlier b0 is kept, yet b1 is still tested.
  EXPECT_EQ(query(25, 0, 2), geo.surface(b0));
  EXPECT_EQ(tested, (std::vector<uint32_t>{geo.surface(b0), geo.surface(b1)}));
  query(5, 3, 5);
  EXPECT_EQ(tested, (std::vector<uint32_t>{geo.surface(a0), geo.surface(a1), geo.surface(a2), geo.surface(c0)}));
  // Between the boxes no triangle test is made at all: the region bounds alone rule the point out.
  query(15, 0, 5);
  EXPECT_TRUE(tested.empty());
}

TEST_F(RegionQueryTest, AnEmptyRegionTableFindsNothing) {
  // The floors are still built, and x = 5 lies over one, but with no region naming them the query
  // cannot reach them.
  build({});
  for (const float x : {0.0f, 5.0f, 25.0f}) EXPECT_EQ(query(x, 0, 2), 0u) << x;
  EXPECT_TRUE(tested.empty());
}

}  // namespace
