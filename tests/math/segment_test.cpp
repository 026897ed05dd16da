// Ground-plane segments: the cached fields, directions, crossings and sides.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/segment.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::read_vec3;
using game::math::Segment;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;

// Checks segments laid out in guest memory and judged in plan, on x and z, with y as the height.
// segment_init has to run first, because the direction, crossing and side routines work from the
// fields it fills in. Directions are computed by separate calls and stored back in the segment.
// The point slots are scratch space: a segment keeps its own copy of both ends, so the slots can
// be reused once it is initialised.
constexpr uint32_t kSegA = 0x80100000;
constexpr uint32_t kSegB = 0x80100040;
constexpr uint32_t kP = 0x80100080;
constexpr uint32_t kQ = 0x80100090;
constexpr uint32_t kOut = 0x801000A0;

class SegmentTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g.write_f32(0x800A7B1C, 1.0f);
    g.write_f32(0x800A7B20, 1.0f);
  }
  void init(uint32_t seg, Vec3Value start, Vec3Value end) {
    write_vec3(g, kP, start);
    write_vec3(g, kQ, end);
    call_guest(g, sym::segment_init, seg, kP, kQ);
  }
  void expect_vec(uint32_t v, Vec3Value e, const char* what) {
    const Vec3Value c = read_vec3(g, v);
    EXPECT_EQ(c.x, e.x) << what;
    EXPECT_EQ(c.y, e.y) << what;
    EXPECT_EQ(c.z, e.z) << what;
  }
  // Reuses the slot that init used for the start point.
  int32_t side(Vec3Value p) {
    write_vec3(g, kP, p);
    return call_guest<int32_t>(g, sym::segment_side, kSegA, kP);
  }
};

TEST_F(SegmentTest, InitFillsTheCachedFields) {
  // The fill pattern makes it visible which fields init leaves alone.
  g.fill(kSegA, 0xAB, Segment::size);
  init(kSegA, {1, 2, 3}, {4, 6, -1});
  expect_vec(kSegA + Segment::start, {1, 2, 3}, "start");
  expect_vec(kSegA + Segment::end, {4, 6, -1}, "end");
  expect_vec(kSegA + Segment::delta, {3, 4, -4}, "delta");
  // The normal is (delta.z, 0, -delta.x), at right angles to the segment in plan and not scaled to
  // length 1.
  expect_vec(kSegA + Segment::normal, {-4, 0, -3}, "normal");
  EXPECT_EQ(g.u32(kSegA + Segment::direction), 0xABABABABu) << "direction not written";
}

TEST_F(SegmentTest, Directions) {
  init(kSegA, {1, 2, 3}, {4, 6, -1});
  call_guest(g, sym::segment_dir_flat, kSegA);
  // The plan length sqrt(3² + 4²) leaves out y, yet y is divided by it too: 4 / 5 = 0.8. The full
  // vector is therefore longer than 1.
  expect_vec(kSegA + Segment::direction, {0.6f, 0.8f, -0.8f}, "flat: scaled by the plan length 5");
  call_guest(g, sym::segment_dir_unit, kSegA);
  const Vec3Value u = read_vec3(g, kSegA + Segment::direction);
  const double l = std::sqrt(41.0);
  EXPECT_NEAR(u.x, 3 / l, 1e-7);
  EXPECT_NEAR(u.y, 4 / l, 1e-7);
  EXPECT_NEAR(u.z, -4 / l, 1e-7);
}

TEST_F(SegmentTest, DegenerateDirectionsAreZero) {
  // A vertical segment has a plan length of 0 although its ends differ, so the flat direction
  // becomes zero instead of dividing by 0.
  init(kSegA, {2, 0, 3}, {2, 5, 3});  // vertical
  call_guest(g, sym::segment_dir_flat, kSegA);
  expect_vec(kSegA + Segment::direction, {0, 0, 0}, "vertical, flat");
  init(kSegA, {2, 5, 3}, {2, 5, 3});
  call_guest(g, sym::segment_dir_unit, kSegA);
  expect_vec(kSegA + Segment::direction, {0, 0, 0}, "a point, unit");
}

TEST_F(SegmentTest, CrossParameter) {
  struct Case {
    const char* name;
    Vec3Value b_end;
    float s;
  };
  // The parameter is measured along b from its start: z runs from -5 and meets a at 0, so s is 5 /
  // 10 in the first case and 5 / 20 in the second.
  const Case cases[] = {{"crossing at the middle of b", {5, 0, 5}, 0.5f}, {"the longer b", {5, 0, 15}, 0.25f}};
  init(kSegA, {0, 0, 0}, {10, 0, 0});
  for (const Case& c : cases) {
    init(kSegB, {5, 0, -5}, c.b_end);
    g.write_f32(kOut, -1.0f);
    EXPECT_EQ(call_guest<int32_t>(g, sym::segment_cross_param, kSegA, kSegB, kOut), 1) << c.name;
    EXPECT_EQ(g.f32(kOut), c.s) << c.name;
  }
  // The rise in y does not count: in plan b runs along x like a, so there is no crossing.
  init(kSegB, {0, 0, 3}, {7, 9, 3});
  // This pattern is a NaN, which would not equal itself as a float, so the output is compared as a
  // word.
  g.write_u32(kOut, 0x7FC01234);
  EXPECT_EQ(call_guest<int32_t>(g, sym::segment_cross_param, kSegA, kSegB, kOut), 0) << "parallel in plan";
  EXPECT_EQ(g.u32(kOut), 0x7FC01234u) << "output untouched";
}

TEST_F(SegmentTest, CrossParameterIsNotClamped) {
  init(kSegA, {0, 0, 0}, {10, 0, 0});
  // From 5 + 5 * s = 0 the result is s = -1. A return of 1 therefore means the lines cross, and a
  // caller has to check the range of s itself.
  init(kSegB, {5, 0, 5}, {5, 0, 10});  // the crossing lies behind b's start
  EXPECT_EQ(call_guest<int32_t>(g, sym::segment_cross_param, kSegA, kSegB, kOut), 1);
  EXPECT_EQ(g.f32(kOut), -1.0f);
}

TEST_F(SegmentTest, SideOfTheNormal) {
  // The side is the sign of (p - start) dot normal: z = -1 gives -1 * -10 = 10 and returns 1. A
  // product of 0 counts with the negative side.
  init(kSegA, {0, 0, 0}, {10, 0, 0});  // normal (0, 0, -10)
  EXPECT_EQ(side({5, 0, -1}), 1);
  EXPECT_EQ(side({20, 3, -2}), 1) << "beyond the end, y ignored";
  EXPECT_EQ(side({5, 0, 1}), 0);
  EXPECT_EQ(side({5, 0, 0}), 0) << "on the line";
}

}  // namespace
