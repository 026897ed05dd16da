// View-volume planes, the point, box and point-set tests, and bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "game/collision/frustum.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "tests/collision/support/collision_test.h"

namespace {

using namespace game::collision;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using FP = FrustumPlane;

// Guest addresses 0x100 apart. The eye and four corners take 60 bytes at kPoints. Despite its name
// kOut also holds input: the single test point, the segment ends and the point sets are written
// there.
constexpr uint32_t kPlanes = 0x80100000;
constexpr uint32_t kPoints = 0x80100100;  // eye and corners, then test points
constexpr uint32_t kBox = 0x80100200;
constexpr uint32_t kOut = 0x80100300;

// Comparisons with it are false, so the rows that use it pin down which way a test or a min/max
// update falls when a comparison fails.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Packs the points without gaps, 12 bytes each, the form in which the guest functions take arrays
// of points.
void write_points(guest::Guest& g, uint32_t at, const std::vector<Vec3Value>& points) {
  for (size_t i = 0; i < points.size(); i++) write_vec3(g, at + static_cast<uint32_t>(i) * 12, points[i]);
}
// A box is two points in a row, six floats with the minimum first.
void write_box(guest::Guest& g, Vec3Value min, Vec3Value max) { write_points(g, kBox, {min, max}); }

// Eye at the origin, corners at z = 10: P1 (-2, 2), P2 (2, 2), P3 (-2, -2),
// P4 (2, -2); the volume between z = 0 and z = 10 inside |x|, |y| <= z / 5.
class FrustumTest : public colltest::CollisionTest {
 protected:
  // The planes are built by the guest function itself, so each test of points and boxes also
  // relies on PlanesOfAKnownVolume. The corners go in row by row, upper left, upper right, lower
  // left, lower right, and not around the rim.
  void SetUp() override {
    CollisionTest::SetUp();
    write_points(g, kPoints, {{0, 0, 0}, {-2, 2, 10}, {2, 2, 10}, {-2, -2, 10}, {2, -2, 10}});
    call_guest(g, sym::frustum_planes_build, kPlanes, kPoints, kPoints + 12, kPoints + 24, kPoints + 36, kPoints + 48);
  }
  // Overwrites the start of kOut on each call; the planes are left as they are, so calls can
  // follow one another.
  uint32_t point_in(Vec3Value p) {
    write_vec3(g, kOut, p);
    return call_guest<uint32_t>(g, sym::point_in_frustum, kPlanes, kOut);
  }
  uint32_t box_in(Vec3Value min, Vec3Value max) {
    write_box(g, min, max);
    return call_guest<uint32_t>(g, sym::box_in_frustum, kPlanes, kBox);
  }
  // Planes lie one after another. Going by the normals expected below, the order is left, right,
  // far, bottom, top and the one at the eye.
  uint32_t plane(uint32_t i) const { return kPlanes + i * FP::size; }
};

TEST_F(FrustumTest, PlanesOfAKnownVolume) {
  // The left side is x = -z / 5, or -5x - z = 0, and (-5, 0, -1) has length sqrt(26). Normals
  // point out of the volume: a point is inside when n dot p <= d. The far plane (0, 0, 1) with d =
  // 10 therefore keeps z <= 10, and the last one keeps z >= 0.
  const double s = 1 / std::sqrt(26.0);  // normals (5, 0, 1) / sqrt 26 and the like
  const double kExpected[6][4] = {{-5 * s, 0, -s, 0}, {5 * s, 0, -s, 0}, {0, 0, 1, 10},
                                  {0, -5 * s, -s, 0}, {0, 5 * s, -s, 0}, {0, 0, -1, 0}};
  for (uint32_t i = 0; i < 6; i++) {
    EXPECT_NEAR(g.read(plane(i), FP::nx), kExpected[i][0], 1e-6) << i;
    EXPECT_NEAR(g.read(plane(i), FP::ny), kExpected[i][1], 1e-6) << i;
    EXPECT_NEAR(g.read(plane(i), FP::nz), kExpected[i][2], 1e-6) << i;
    // A wider tolerance than for the normals, since d reaches 10, where neighbouring floats are
    // already about 1e-6 apart.
    EXPECT_NEAR(g.read(plane(i), FP::d), kExpected[i][3], 1e-5) << i;
  }
}

TEST_F(FrustumTest, PointTests) {
  struct Case {
    const char* name;
    Vec3Value p;
    uint32_t expected;
  };
  // At z = 5 the sides are at 5 / 5 = 1, so 1.5 is outside. Points on a plane count as inside. A
  // NaN coordinate gives 0, so a comparison that fails must mean outside.
  const Case kCases[] = {
      {"centre", {0, 0, 5}, 1},          {"on the far plane", {0, 0, 10}, 1},
      {"at the eye", {0, 0, 0}, 1},      {"beyond the far plane", {0, 0, 10.5f}, 0},
      {"behind the eye", {0, 0, -1}, 0}, {"left of the volume", {-1.5f, 0, 5}, 0},
      {"above it", {0, 1.5f, 5}, 0},     {"not a number", {kNaN, 0, 5}, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(point_in(c.p), c.expected) << c.name;
}

TEST_F(FrustumTest, PointExactlyOnAPlaneIsInside) {
  // Reduces the volume to y <= 2. Five planes get a zero normal and d = 100, which every finite
  // point satisfies as 0 <= 100, and the numbers left in plane 3 are exact, so the limit can be
  // tried without rounding.
  for (uint32_t i = 0; i < 6; i++) {
    g.write(plane(i), FP::nx, 0.0f);
    g.write(plane(i), FP::ny, i == 3 ? 1.0f : 0.0f);
    g.write(plane(i), FP::nz, 0.0f);
    g.write(plane(i), FP::d, i == 3 ? 2.0f : 100.0f);
  }
  EXPECT_EQ(point_in({7, 2, 7}), 1u);
  // The next float above 2 is already outside, so the test has no margin.
  EXPECT_EQ(point_in({7, std::nextafter(2.0f, 3.0f), 7}), 0u);
}

TEST_F(FrustumTest, BoxTests) {
  struct Case {
    const char* name;
    Vec3Value min, max;
    uint32_t expected;
  };
  // A box is refused when it lies wholly outside one plane. The box around everything has all its
  // corners outside the volume and still passes. For the box on the left, the corner nearest to
  // the volume is x = -10, z = 20, where -5x - z = 50 - 20 = 30 is above 0, so it is refused
  // although it spans both near and far. Touching is enough to pass.
  const Case kCases[] = {
      {"inside", {-0.5f, -0.5f, 4}, {0.5f, 0.5f, 6}, 1},
      {"straddling the far plane", {-0.5f, -0.5f, 9}, {0.5f, 0.5f, 12}, 1},
      {"around the whole volume", {-50, -50, -50}, {50, 50, 50}, 1},
      {"meeting the volume at its far left edge", {-4, -0.5f, 10}, {-2, 0.5f, 11}, 1},
      {"beyond the far plane, across the sides", {-50, -50, 10.5f}, {50, 50, 20}, 0},
      {"behind the eye, across the sides", {-50, -50, -20}, {50, 50, -0.5f}, 0},
      {"left of the volume, across near and far", {-60, -1, -20}, {-10, 1, 20}, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(box_in(c.min, c.max), c.expected) << c.name;
}

// The same box gets a different answer from each plane: it starts at z = 10.5, beyond the far one,
// but reaches well inside the left one.
TEST_F(FrustumTest, BoxInOnePlane) {
  write_box(g, {-50, -50, 10.5f}, {50, 50, 20});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::box_in_plane, plane(kFarPlane), kBox), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::box_in_plane, plane(0), kBox), 1u);
}

TEST_F(FrustumTest, SegmentParameter) {
  // The guest returns this global when the segment runs parallel to the plane. Giving it an
  // unusual value shows that the result is read from there and not computed.
  g.write_f32(frustum_data::kParallelSegment, 123.0f);
  struct Case {
    const char* name;
    Vec3Value p, q;
    float expected;
  };
  // The result is the share of the way from P to Q: from z = 8 to 16 the plane z = 10 is met at
  // (10 - 8) / (16 - 8) = 0.25. In the parallel row z stays at 4.
  const Case kCases[] = {
      {"P on the far plane", {0, 0, 10}, {0, 0, 4}, 0.0f},
      {"Q on it", {0, 0, 4}, {1, 1, 10}, 1.0f},
      {"crossing at a quarter", {0, 0, 8}, {0, 0, 16}, 0.25f},
      {"parallel", {0, 0, 4}, {3, -1, 4}, 123.0f},
  };
  for (const Case& c : kCases) {
    write_points(g, kOut, {c.p, c.q});
    EXPECT_EQ(call_guest<float>(g, sym::plane_segment_t, plane(kFarPlane), kOut, kOut + 12), c.expected) << c.name;
  }
}

TEST_F(FrustumTest, PointSets) {
  struct Case {
    const char* name;
    std::vector<Vec3Value> points;
    // Signed count passed to the guest; zero and negative counts both give 0, even though a point
    // inside is there in memory.
    int32_t n;
    uint32_t all, no_far;
  };
  // A set is refused when all its points are outside one and the same plane, so 1 does not prove
  // that a point is visible: the four points at 9 and -9 are all outside, yet no single plane
  // shuts out all of them. Points at z = 11 and 12 fail the far plane alone, and the variant
  // without it accepts them.
  const Case kCases[] = {
      {"none", {{0, 0, 5}}, 0, 0, 0},
      {"negative count", {{0, 0, 5}}, -1, 0, 0},
      {"one inside", {{0, 0, 5}}, 1, 1, 1},
      {"every plane met by some point, none inside", {{-9, 0, 5}, {9, 0, 5}, {0, -9, 5}, {0, 9, 5}}, 4, 1, 1},
      {"all beyond the far plane only", {{0, 0, 11}, {0.5f, 0, 12}}, 2, 0, 1},
      {"all behind the eye", {{0, 0, -1}, {0, 0, -2}}, 2, 0, 0},
      {"only the count's points are read", {{0, 0, 11}, {0, 0, 5}}, 1, 0, 1},
  };
  for (const Case& c : kCases) {
    write_points(g, kOut, c.points);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::points_in_frustum, kPlanes, c.n, kOut), c.all) << c.name;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::points_in_frustum_no_far, kPlanes, c.n, kOut), c.no_far) << c.name;
  }
}

class BoundsTest : public colltest::CollisionTest {
 protected:
  std::vector<float> words(uint32_t at, uint32_t n) const {
    std::vector<float> w;
    for (uint32_t i = 0; i < n; i++) w.push_back(g.f32(at + 4 * i));
    return w;
  }
  void fill(uint32_t at, uint32_t n, float v) {
    for (uint32_t i = 0; i < n; i++) g.write_f32(at + 4 * i, v);
  }
};

// Floats compared by bits, so NaN in a bound compares equal to NaN.
MATCHER_P(BitsAre, expected, "") {
  // Sizes are compared first because the loop indexes expected with the length of arg.
  if (arg.size() != expected.size()) return false;
  // Comparing bits is stricter than == elsewhere too: 0 and -0 count as different.
  for (size_t i = 0; i < arg.size(); i++)
    if (std::bit_cast<uint32_t>(arg[i]) != std::bit_cast<uint32_t>(expected[i])) return false;
  return true;
}

TEST_F(BoundsTest, BoxOfPoints) {
  struct Case {
    const char* name;
    std::vector<Vec3Value> points;
    int32_t n;
    std::vector<float> expected;  // min x, y, z, max x, y, z
  };
  // The box starts as the first point and a later one replaces a bound when it compares lower or
  // higher. A NaN that comes first therefore stays in both min and max, and one that comes later
  // is skipped, while the other coordinates go on as usual.
  const Case kCases[] = {
      {"none: untouched", {{1, 2, 3}}, 0, {-7, -7, -7, -7, -7, -7}},
      {"one: min = max", {{1, 2, 3}}, 1, {1, 2, 3, 1, 2, 3}},
      {"three", {{1, 2, 3}, {-4, 5, 0}, {2, -1, 9}}, 3, {-4, -1, 0, 2, 5, 9}},
      {"NaN first: never replaced", {{kNaN, 2, 3}, {-4, 5, 0}}, 2, {kNaN, 2, 0, kNaN, 5, 3}},
      {"NaN later: never replaces", {{1, 2, 3}, {kNaN, kNaN, 0}}, 2, {1, 2, 0, 1, 2, 3}},
  };
  for (const Case& c : kCases) {
    // With a count of 0 this marker has to survive; the function does not produce an empty box.
    fill(kOut, 6, -7.0f);
    write_points(g, kPoints, c.points);
    call_guest(g, sym::bounds_of_points, kOut, c.n, kPoints);
    EXPECT_THAT(words(kOut, 6), BitsAre(c.expected)) << c.name;
  }
}

TEST_F(BoundsTest, ExtendingABox) {
  write_points(g, kOut, {{0, 0, 0}, {1, 1, 1}});
  write_points(g, kPoints, {{-1, 0.5f, 4}, {0.5f, -2, 0.5f}});
  // Extending by no points leaves the box alone. The second call keeps the old box as its start:
  // the first point moves min x to -1 and max z to 4, the second moves min y to -2, and the other
  // bounds stay.
  call_guest(g, sym::bounds_extend, kOut, 0, kPoints);
  EXPECT_THAT(words(kOut, 6), BitsAre(std::vector<float>{0, 0, 0, 1, 1, 1}));
  call_guest(g, sym::bounds_extend, kOut, 2, kPoints);
  EXPECT_THAT(words(kOut, 6), BitsAre(std::vector<float>{-1, -2, 0, 1, 1, 4}));
}

TEST_F(BoundsTest, HorizontalBounds) {
  struct Case {
    const char* name;
    std::vector<Vec3Value> points;
    int32_t n;
    std::vector<float> expected;  // min x, min z, max x, max z
  };
  // Just x and z are kept, so the heights of 50 and -50 in the third row leave no trace. In the
  // NaN row x begins as NaN and stays so, and z begins as 1 and is not replaced.
  const Case kCases[] = {
      {"none: untouched", {{1, 2, 3}}, 0, {-7, -7, -7, -7}},
      {"one", {{1, 2, 3}}, 1, {1, 3, 1, 3}},
      {"five, y ignored", {{0, 0, 0}, {-2, 50, 2}, {2, -50, 2}, {-2, 0, -2}, {2, 0, -2}}, 5, {-2, -2, 2, 2}},
      {"NaN never replaces nor is replaced", {{kNaN, 0, 1}, {3, 0, kNaN}}, 2, {kNaN, 1, kNaN, 1}},
  };
  for (const Case& c : kCases) {
    fill(kOut, 4, -7.0f);
    write_points(g, kPoints, c.points);
    call_guest(g, sym::bounds_xz_of_points, kOut, c.n, kPoints);
    EXPECT_THAT(words(kOut, 4), BitsAre(c.expected)) << c.name;
  }
  // Extending starts from what is stored, here a rectangle shrunk to the origin, so (5, -5) moves
  // max x and min z and leaves the other two at 0.
  fill(kOut, 4, 0.0f);
  write_points(g, kPoints, {{5, 0, -5}});
  call_guest(g, sym::bounds_xz_extend, kOut, 1, kPoints);
  EXPECT_THAT(words(kOut, 4), BitsAre(std::vector<float>{0, -5, 5, 0}));
}

TEST_F(BoundsTest, StubsReturnAtOnce) {
  for (uint32_t stub : {sym::geometry_stub_a, sym::geometry_stub_b}) {
    // A different value in each register shows up swaps as well as overwrites. The stack pointer
    // keeps its real value because the call and the stack check below depend on it.
    for (int r = 1; r < 32; r++)
      if (r != reg::sp) g.set_gpr(r, 0x5A000000u + static_cast<uint32_t>(r));
    for (int f = 0; f < 32; f++) g.set_fpr_f32(f, static_cast<float>(f) + 0.5f);
    g.fill(kOut, 0xA5, 0x40);
    g.fill(g.sp() - 0x40, 0xA5, 0x80);  // both frames, the callee's and ours
    call_guest(g, stub);
    // The stub may change nothing at all, not even the registers that a callee is normally free to
    // use; call_guest must not disturb them either.
    for (int r = 1; r < 32; r++) {
      if (r != reg::sp) {
        EXPECT_EQ(g.gpr(r), 0x5A000000u + static_cast<uint32_t>(r)) << std::hex << stub << std::dec << " r" << r;
      }
    }
    for (int f = 0; f < 32; f++)
      EXPECT_EQ(g.fpr_f32(f), static_cast<float>(f) + 0.5f) << std::hex << stub << std::dec << " f" << f;
    for (uint32_t i = 0; i < 0x40; i += 4) EXPECT_EQ(g.u32(kOut + i), 0xA5A5A5A5u) << std::hex << stub;
    // The pattern covers 0x40 bytes on each side of the stack pointer, so a saved register or a
    // spilled argument would be seen.
    for (uint32_t i = 0; i < 0x80; i += 4) EXPECT_EQ(g.u32(g.sp() - 0x40 + i), 0xA5A5A5A5u) << std::hex << stub;
  }
}

}  // namespace
