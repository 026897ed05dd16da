// Arc-cosine lookup, vector heading and pitch, range wraps and angle
// differences, with the game's radian constants written into the fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;

// M_PI is rounded to single here, so kPi lies slightly above the true pi. The exact comparisons
// below use this value, and the tolerant ones use M_PI in double.
constexpr float kPi = static_cast<float>(M_PI);
// Rounding 2 pi gives exactly twice kPi, since doubling changes only the exponent. kPi - kTurn is
// therefore exactly -kPi, which the bounds test relies on.
constexpr float kTurn = static_cast<float>(2 * M_PI);
constexpr uint32_t kVec = 0x80100000;
constexpr uint32_t kAngle = 0x80100010;

class AngleTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_acos_data(g);
    // vec3_yaw's clamps and quarter turn.
    g.write_f32(0x800A79B8, 1.0f);
    g.write_f32(0x800A79BC, -1.0f);
    g.write_f32(0x800A79C0, kPi / 2);
    g.write_f32(0x800A79C4, 1.0f);
    g.write_f32(0x800A79C8, -1.0f);
    // The range wraps {lo, up, hi, down}: six of angle_abs_diff, one of
    // angle_wrap_negated, two of angle_diff_negated.
    for (uint32_t grp = 0x800A79CC; grp < 0x800A79CC + 6 * 16; grp += 16) write_group(grp);
    for (uint32_t grp : {0x800A7AE4u, 0x800A7AF4u, 0x800A7B04u}) write_group(grp);
    // The default range is one turn around zero. A test may call set_wrap again to replace it
    // before its own guest calls.
    set_wrap(-kPi, kPi, kTurn);
    g.write_f32(0x800A7A34, -1.0f);  // vec3_pitch's limits and offset
    g.write_f32(0x800A7A38, 1.0f);
    g.write_f32(0x800A7A3C, kPi / 2);
  }
  // Four floats make one group of 16 bytes, the stride of the loop in SetUp. Both turns are stored
  // as positive values, so their direction is not in the data.
  void write_group(uint32_t grp) {
    g.write_f32(grp, -kPi);
    g.write_f32(grp + 4, kTurn);
    g.write_f32(grp + 8, kPi);
    g.write_f32(grp + 12, kTurn);
  }
  // angle_wrap's range [lower, upper), with the turns of angle_diff and
  // angle_lerp.
  void set_wrap(float lower, float upper, float turn) {
    g.write_f32(0x800A7A9C, lower);
    g.write_f32(0x800A7AA0, turn);
    g.write_f32(0x800A7AA4, upper);
    g.write_f32(0x800A7AA8, turn);
    // These four words hold a turn and no bound. They must agree with the turn written above, so
    // set_wrap changes them together.
    for (uint32_t a : {0x800A7A8Cu, 0x800A7A90u, 0x800A7A94u, 0x800A7A98u}) g.write_f32(a, turn);
  }
  // Within the fixture this name hides the library function, so a test that wants the true arc
  // cosine has to write std::acos.
  float acos(float x) { return call_guest<float>(g, sym::acos_lookup, x); }
  // The vector goes to guest memory because the routine takes its address. Every call of yaw or
  // pitch overwrites kVec, whose 12 bytes end below kAngle.
  float yaw(Vec3Value v) {
    write_vec3(g, kVec, v);
    return call_guest<float>(g, sym::vec3_yaw, kVec);
  }
  float pitch(Vec3Value v) {
    write_vec3(g, kVec, v);
    return call_guest<float>(g, sym::vec3_pitch, kVec);
  }
  // angle_wrap works in place and the result is read back from kAngle, unlike the routines that
  // return a float.
  float wrap(float v) {
    g.write_f32(kAngle, v);
    call_guest(g, sym::angle_wrap, kAngle);
    return g.f32(kAngle);
  }
  float table(uint32_t i) { return g.f32(0x800AB908 + 4 * i); }
};

// Arguments beyond the ends give the end values, so 1.5 yields 0 and -2 yields kPi. A negative
// argument is reflected as kPi - acos(-x), and the last check demands this to the bit.
TEST_F(AngleTest, AcosEndsAndReflection) {
  EXPECT_EQ(acos(0.0f), table(0));
  EXPECT_EQ(acos(1.0f), 0.0f);
  EXPECT_EQ(acos(-1.0f), kPi);
  EXPECT_EQ(acos(1.5f), 0.0f);
  EXPECT_EQ(acos(-2.0f), kPi);
  EXPECT_EQ(acos(-0.0f), table(0)) << "-0 takes the positive side";
  EXPECT_EQ(acos(-0.5f), kPi - acos(0.5f));
}

TEST_F(AngleTest, AcosInterpolatesBetweenEntries) {
  const float half = acos(0.5f);  // index 511.5
  // Arc cosine falls as the index rises, so the value at 511.5 must lie above entry 512 and below
  // entry 511. Taking the nearest entry without interpolating would fail one of the two checks.
  EXPECT_GT(half, table(512));
  EXPECT_LT(half, table(511));
  EXPECT_NEAR(half, M_PI / 3, 1e-6);
  // Linear interpolation is coarse only next to +-1, where the slope grows without bound.
  for (float x : {0.1f, 0.3f, 0.77f, 0.95f, -0.42f}) EXPECT_NEAR(acos(x), std::acos(x), 2e-5) << x;
}

TEST_F(AngleTest, YawIsAtan2OfMinusXMinusZUpToATurn) {
  struct Case {
    const char* name;
    Vec3Value v;
    float expected;
  };
  const Case cases[] = {
      {"+x", {1, 0, 0}, -kPi / 2}, {"+x, any y", {1, 9, 0}, -kPi / 2}, {"-x", {-1, 0, 0}, kPi / 2},
      {"-z", {0, 0, -1}, 0.0f},    {"+z is -pi", {0, 0, 1}, -kPi},     {"vertical", {0, 7, 0}, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(yaw(c.v), c.expected) << c.name;
  EXPECT_NEAR(yaw({1, 0, 1}), -3 * M_PI / 4, 1e-5);
  EXPECT_NEAR(yaw({-1, 0, -1}), M_PI / 4, 1e-5);
  // The fixed seed repeats the same vectors from run to run with a given library, so a failure can
  // be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-5.0f, 5.0f);
  for (int i = 0; i < 50; i++) {
    const Vec3Value v{d(rng), d(rng), d(rng)};
    // The |x| < |z| branch on the +z side yields [-5 pi/4, -3 pi/4], a turn
    // below atan2 where that is positive.
    const double y = yaw(v), e = std::atan2(-v.x, -v.z);
    // The two limits lie exactly one turn apart, and the small margin allows for rounding in the
    // table and the interpolation.
    EXPECT_GE(y, -5 * M_PI / 4 - 1e-5);
    EXPECT_LE(y, 3 * M_PI / 4 + 1e-5);
    // The remainder removes a whole turn before comparing. For x = -1 and z = 2, atan2 gives 2.678
    // and yaw gives -3.605. They differ by 2 pi, which counts as equal here.
    EXPECT_NEAR(std::remainder(y - e, 2 * M_PI), 0.0, 2e-5) << v.x << ", " << v.z;
  }
}

TEST_F(AngleTest, AbsDiffIsTheWrappedDistance) {
  // The wrapped differences by whole turns: -14.712 + 4 pi and -12.765 + 4 pi.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_abs_diff, -5.466f, 9.246f), 14.712 - 4 * M_PI, 1e-5);
  // -6.155 - 6.61 is -12.765. Two turns up make it -0.199, and the sign is then dropped, so the
  // result is positive.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_abs_diff, -6.155f, 6.61f), 12.765 - 4 * M_PI, 1e-5);
  // Swapping the arguments leaves the distance at 0.5. These inputs are exact in binary, so no
  // tolerance is needed.
  EXPECT_EQ(call_guest<float>(g, sym::angle_abs_diff, 1.0f, 0.5f), 0.5f);
  EXPECT_EQ(call_guest<float>(g, sym::angle_abs_diff, 0.5f, 1.0f), 0.5f);
}

TEST_F(AngleTest, NegatedWrapAndDifference) {
  // 4 lies above pi and wraps to 4 - 2 pi, about -2.283; the result has the opposite sign.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_wrap_negated, 4.0f), 2 * M_PI - 4, 1e-6);
  EXPECT_NEAR(call_guest<float>(g, sym::angle_diff_negated, 0.5f, 0.2f), -0.3, 1e-6);
  // The result is b - a, the opposite order to angle_diff. Here that is -6, below -pi, and one
  // turn up makes it 0.283.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_diff_negated, 3.0f, -3.0f), 2 * M_PI - 6, 1e-6);
}

TEST_F(AngleTest, WrapBounds) {
  EXPECT_EQ(wrap(kPi), kPi - kTurn) << "the upper bound is outside";
  EXPECT_EQ(wrap(-kPi), -kPi) << "the lower bound is inside";
  // One turn is not enough for -20: it passes -13.717 and -7.434 and comes into range at -1.150,
  // after the third turn.
  EXPECT_NEAR(wrap(-20.0f), -20 + 3 * (2 * M_PI), 1e-5) << "several turns below";
  EXPECT_NEAR(wrap(20.0f), 20 - 3 * (2 * M_PI), 1e-5) << "several turns above";
  EXPECT_EQ(wrap(1.0f), 1.0f);
  // A NaN compares false with both bounds, so it comes back as it is. The test needs isnan because
  // a NaN is not equal even to itself.
  EXPECT_TRUE(std::isnan(wrap(std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(AngleTest, WrapEndsWhereATurnNoLongerChangesTheValue) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(wrap(inf), inf);
  EXPECT_EQ(wrap(-inf), -inf);
  // Neighbouring floats near 1e30 are about 7.6e22 apart, so subtracting a turn rounds back to the
  // same number. A loop that waited for the value to come into range would never end.
  EXPECT_EQ(wrap(1e30f), 1e30f);
  EXPECT_EQ(call_guest<float>(g, sym::angle_wrap_negated, inf), -inf);
}

TEST_F(AngleTest, DiffTakesTheShorterWay) {
  EXPECT_EQ(call_guest<float>(g, sym::angle_diff, 1.25f, 1.25f), 0.0f);
  // The sign is that of a - b, so a first angle that is larger by less than half a turn gives a
  // positive result.
  EXPECT_EQ(call_guest<float>(g, sym::angle_diff, 1.0f, 0.25f), 0.75f);
  // b - a just over half a turn: b moves down a turn, the difference is positive.
  const float d = call_guest<float>(g, sym::angle_diff, -1.5f, 1.7f);
  EXPECT_GT(d, 0.0f);
  EXPECT_NEAR(d, 2 * M_PI - 3.2, 1e-5);
  // a - b is 6, more than half a turn. Moving b up a turn to 3.283 leaves 3 - 3.283 = -0.283.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_diff, 3.0f, -3.0f), 6 - 2 * M_PI, 1e-5);
}

TEST_F(AngleTest, DiffOfExactlyHalfATurnKeepsTheWrappedOrder) {
  set_wrap(-2.0f, 2.0f, 4.0f);  // a turn of 4 keeps every value exact
  // Both angles already lie inside [-2, 2), and they are exactly half of the turn of 4 apart.
  // Neither is moved, so the sign follows the order of the arguments.
  EXPECT_EQ(call_guest<float>(g, sym::angle_diff, -1.0f, 1.0f), -2.0f);
  EXPECT_EQ(call_guest<float>(g, sym::angle_diff, 1.0f, -1.0f), 2.0f);
}

TEST_F(AngleTest, LerpAlongTheShorterWay) {
  // The first argument is the fraction. At 0 the result is the start angle, still wrapped: 7
  // becomes 0.717.
  EXPECT_EQ(call_guest<float>(g, sym::angle_lerp, 0.0f, 7.0f, 1.0f), wrap(7.0f));
  EXPECT_NEAR(call_guest<float>(g, sym::angle_lerp, 1.0f, 3.0f, -3.0f), -3.0, 1e-5);
  // The shorter way from 3 to -2.5 goes up across pi to 3.783. The midpoint 3.392 is out of range
  // and wraps to -2.892.
  EXPECT_NEAR(call_guest<float>(g, sym::angle_lerp, 0.5f, 3.0f, -2.5f), (3 + (2 * M_PI - 2.5)) / 2 - 2 * M_PI, 1e-5);
  EXPECT_NEAR(call_guest<float>(g, sym::angle_lerp, 0.5f, 1.0f, 2.0f), 1.5, 1e-6);
}

TEST_F(AngleTest, Pitch) {
  // Pitch is the arc cosine of y over the length, less a quarter turn, so an upward vector gives a
  // negative angle. For {1, 1, 0} that is pi/4 - pi/2 = -pi/4.
  EXPECT_EQ(pitch({1, 0, 0}), 0.0f);
  EXPECT_EQ(pitch({0, 0, 0}), 0.0f);
  EXPECT_EQ(pitch({0, 2, 0}), -kPi / 2) << "the lookup of 1 minus the offset";
  EXPECT_NEAR(pitch({1, 1, 0}), -M_PI / 4, 1e-5);
  EXPECT_NEAR(pitch({0, -1, 1}), M_PI / 4, 1e-5);
  // With the limit lowered to 0.5, the ratio 1 of a straight-up vector is out of range and the
  // result is 0 instead of -pi / 2.
  g.write_f32(0x800A7A38, 0.5f);
  EXPECT_EQ(pitch({0, 2, 0}), 0.0f) << "a ratio above the upper limit";
}

}  // namespace
