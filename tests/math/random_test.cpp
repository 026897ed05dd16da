// The random generator, its float draws and the random direction blends.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/random.h"
#include "game/math/vector.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::kRandState;
using game::math::kRandState2;
using game::math::rand_output;
using game::math::rand_step;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;

// Checks the random routines by predicting their draws. A test writes a known generator state into
// guest memory, runs a routine, and compares both its result and the state it leaves, which shows
// how many draws were used. The host functions rand_step and rand_output supply the prediction for
// the direction blends, while the generator and float tests use literal values. Two state words
// exist and are checked to step separately.
constexpr uint32_t kDir = 0x80100000;
constexpr uint32_t kOut = 0x80100010;

class RandomTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g);
    g.write_f32(0x800A7AC8, 1.0f / 32768.0f);                                                    // rand_float
    g.write_f32(0x800A7B18, 1.0f);                                                               // rand_lerp's one
    g.write_f32(0x800A7EB8, 1.0f / 32768.0f);                                                    // rand_in_range16
    for (uint32_t a = 0x800A7974; a <= 0x800A799C; a += 4) g.write_f32(a, 1.0f);                 // blend lengths
    // These three addresses lie inside the range just filled with 1, so they must be written after
    // it.
    for (uint32_t a : {0x800A797Cu, 0x800A7988u, 0x800A7994u}) g.write_f32(a, 1.0f / 10000.0f);  // axis offsets
  }
  // (out mod 20000) - 10000 of the next output from state s, stepping s.
  static float offset(uint32_t& s) {
    s = rand_step(s);
    // The generator clears the top bit of its output, so the remainder is not negative and the
    // result runs from -10000 to 9999.
    return static_cast<float>(rand_output(s) % 20000 - 10000);
  }
  static Vec3Value unit(Vec3Value v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
  }
  void expect_near(Vec3Value a, Vec3Value e, const char* what) {
    EXPECT_NEAR(a.x, e.x, 1e-6) << what;
    EXPECT_NEAR(a.y, e.y, 1e-6) << what;
    EXPECT_NEAR(a.z, e.z, 1e-6) << what;
  }
};

TEST_F(RandomTest, SeedSetsBothStates) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::rand_seed), 0xE3F635E3u);
  EXPECT_EQ(g.u32(kRandState), 0xE3F635E3u);
  EXPECT_EQ(g.u32(kRandState2), 0xE3F635E3u);
}

TEST_F(RandomTest, OneStepAndItsOutput) {
  g.write_u32(kRandState, 0x12345678);
  // The output is the new state with its 16-bit halves swapped and the top bit cleared: 0x98993D15
  // becomes 0x3D159899.
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_next), 0x3D159899);
  EXPECT_EQ(g.u32(kRandState), 0x98993D15u);
  // The second word is still 0 from the start of the test, which shows that rand_next leaves it
  // alone.
  EXPECT_EQ(g.u32(kRandState2), 0u);
}

TEST_F(RandomTest, FirstOutputFromTheClearedState) {
  // Zero is not a fixed point of the step. The new state 0x58348C2D swaps to 0x8C2D5834, and
  // clearing the top bit gives 0x0C2D5834.
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_next), 0x0C2D5834);
  EXPECT_EQ(g.u32(kRandState), 0x58348C2Du);
}

TEST_F(RandomTest, SecondStateStepsAlone) {
  g.write_u32(kRandState, 0x11111111);
  g.write_u32(kRandState2, 0x12345678);
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_next2), 0x3D159899);
  EXPECT_EQ(g.u32(kRandState2), 0x98993D15u);
  EXPECT_EQ(g.u32(kRandState), 0x11111111u);
}

TEST_F(RandomTest, OutputTopBitIsClear) {
  g.write_u32(kRandState, 0xCB2D7581);  // steps to 0x00008000, whose rotation is 0x80000000
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_next), 0);
  EXPECT_EQ(g.u32(kRandState), 0x00008000u);
}

TEST_F(RandomTest, FloatFromTheFifteenBitSample) {
  g.write_u32(kRandState, 0x12345678);
  // The low 15 bits of 0x3D159899 are 0x1899 = 6297, so the draw is 6297 * 10 / 32768.
  EXPECT_EQ(call_guest<float>(g, sym::rand_float, 10.0f), 1.92169189453125f);
}

TEST_F(RandomTest, LerpMixesTheEndsByTheDraw) {
  g.write_u32(kRandState, 0x12345678);  // out mod 10000 = 5497
  // A power-of-two scale keeps the arithmetic exact: t = 5497 / 8192 weights the first end, and 8
  // * t = 5497 / 1024.
  g.write_f32(0x800A7B14, 1.0f / 8192.0f);
  EXPECT_EQ(call_guest<float>(g, sym::rand_lerp, 8.0f, 0.0f), 5497.0f / 1024.0f);
  g.write_f32(0x800A7B14, 0.0f);  // t = 0 gives b
  EXPECT_EQ(call_guest<float>(g, sym::rand_lerp, 8.0f, -3.0f), -3.0f);
  EXPECT_EQ(g.u32(kRandState2), 0u);
}

TEST_F(RandomTest, InRange16) {
  g.write_u32(kRandState, 0x12345678);
  // The argument packs two floats as their upper 16 bits: 0x40A0 stands for 0x40A00000 = 5.0, and
  // the low half is the range. With a range of 0 no draw is taken, so the state must not move.
  EXPECT_EQ(call_guest<float>(g, sym::rand_in_range16, 0x40A00000u), 5.0f);  // base 5, range 0
  EXPECT_EQ(g.u32(kRandState), 0x12345678u);
  // Range 2.0: 5 + 6297 * 2 / 32768, one step.
  EXPECT_EQ(call_guest<float>(g, sym::rand_in_range16, 0x40A04000u), 5.38433837890625f);
  EXPECT_EQ(g.u32(kRandState), 0x98993D15u);
}

TEST_F(RandomTest, BlendEndsAndSteps) {
  const uint32_t start = 0x12345678;
  uint32_t s = start;
  // Separate declarators are evaluated in order, which ties the draws to x, y and z in the order
  // the routine takes them. The offsets need no scaling here because unit() cancels a common
  // factor.
  const float x = offset(s), y = offset(s), z = offset(s);
  const Vec3Value r = unit({x, y, z});

  g.write_u32(kRandState, start);
  write_vec3(g, kDir, {0, 3, 4});
  call_guest(g, sym::vec3_random_blend, kOut, kDir, 0.0f);
  expect_near(read_vec3(g, kOut), {0, 0.6f, 0.8f}, "t = 0 gives the normalised dir");
  expect_near(read_vec3(g, kDir), {0, 0.6f, 0.8f}, "dir normalised in place");
  EXPECT_EQ(g.u32(kRandState), s) << "three steps";

  // Rewinding the state makes the second blend draw the same vector r.
  g.write_u32(kRandState, start);
  call_guest(g, sym::vec3_random_blend, kDir, kDir, 1.0f);
  expect_near(read_vec3(g, kDir), r, "t = 1 gives the random unit vector, out = dir");
}

TEST_F(RandomTest, AxisBlendsDrawOneComponent) {
  struct Case {
    const char* name;
    uint32_t addr;
    int axis;
  };
  const Case cases[] = {
      {"x", sym::vec3_random_blend_x, 0}, {"y", sym::vec3_random_blend_y, 1}, {"z", sym::vec3_random_blend_z, 2}};
  for (const Case& c : cases) {
    uint32_t s = 0x12345678;
    // The two components that are not drawn come from dir as given, before normalising. For x the
    // draw is 5497 - 10000 = -4503, so the blend's random end is (-0.4503, 2, 3) scaled to length
    // 1.
    Vec3Value r{1, 2, 3};
    (c.axis == 0 ? r.x : c.axis == 1 ? r.y : r.z) = offset(s) / 10000.0f;
    g.write_u32(kRandState, 0x12345678);
    write_vec3(g, kDir, {1, 2, 3});
    call_guest(g, c.addr, kOut, kDir, 1.0f);
    expect_near(read_vec3(g, kOut), unit(r), c.name);
    EXPECT_EQ(g.u32(kRandState), s) << c.name << ": one step";
  }
}

// A zero vector has no length to divide by; exact zeros in both dir and out show that no NaN
// arises.
TEST_F(RandomTest, BlendOfAZeroDirLeavesItZero) {
  write_vec3(g, kDir, {0, 0, 0});
  call_guest(g, sym::vec3_random_blend, kOut, kDir, 0.0f);
  const Vec3Value d = read_vec3(g, kDir), o = read_vec3(g, kOut);
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_EQ(d.z, 0.0f);
  EXPECT_EQ(o.x, 0.0f);
  EXPECT_EQ(o.y, 0.0f);
  EXPECT_EQ(o.z, 0.0f);
}

}  // namespace
