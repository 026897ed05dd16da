// Frame-step approach routines at a frame step of 0.5.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/kernel/frame_step.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;

constexpr uint32_t kValue = 0x80100000;

class ApproachTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // A rate of 4 moves a value by 2 per call at this step. Halving is exact in binary, so many
    // expected values can be compared without a tolerance.
    g.write_f32(game::kernel::kFrameStep, 0.5f);
    g.write_f32(0x800A7ADC, 3.0f);  // braking factor
    g.write_f32(0x800A7AE0, 1.0f);  // approach_smooth's landing rate
  }
};

// a, b and c are passed in the order of the routine's arguments. Tests of routines with fewer
// arguments leave the spare field at 0 and do not pass it.
struct Case3 {
  const char* name;
  float a, b, c, expected;
};

// The move is rate times frame step and is cut off at the target: 9 + 2 would be 11, so the result
// is 10. The sign of the rate is not corrected, hence the step from 0 to -2.
TEST_F(ApproachTest, ApproachStopsAtTheTarget) {
  const Case3 cases[] = {
      {"below", 0, 10, 4, 2},           {"lands from below", 9, 10, 4, 10},
      {"above", 20, 10, 4, 18},         {"lands from above", 11, 10, 4, 10},
      {"at the target", 10, 10, 4, 10}, {"negative rate moves away", 0, 10, -4, -2},
  };
  for (const Case3& c : cases) EXPECT_EQ(call_guest<float>(g, sym::approach, c.a, c.b, c.c), c.expected) << c.name;
  // A NaN start must not be mistaken for one that has reached the target, which would return 10.
  EXPECT_TRUE(std::isnan(call_guest<float>(g, sym::approach, std::numeric_limits<float>::quiet_NaN(), 10.0f, 4.0f)));
}

TEST_F(ApproachTest, ApproachZeroStopsAtZero) {
  const Case3 cases[] = {{"positive", 5, 4, 0, 3},
                         {"lands from above", 1, 4, 0, 0},
                         {"negative", -5, 4, 0, -3},
                         {"lands from below", -1, 4, 0, 0},
                         {"zero", 0, 4, 0, 0}};
  for (const Case3& c : cases) EXPECT_EQ(call_guest<float>(g, sym::approach_zero, c.a, c.b), c.expected) << c.name;
}

// Each call covers k times the frame step of the remaining distance: 0.4 * 0.5 * 10 = 2. Once k
// reaches the landing rate of 1 the value snaps to the target, although k = 1 alone would cover
// only half the distance.
TEST_F(ApproachTest, ApproachSmoothEasesAndSnaps) {
  const Case3 cases[] = {
      {"from below", 0, 10, 0.4f, 2},
      {"from above", 20, 10, 0.4f, 18},
      {"k * s above 1 lands", 0, 10, 3, 10},
      {"k equal to the landing rate", 0, 10, 1, 10},
      {"from above, overshooting", 20, 10, 2.5f, 10},
  };
  for (const Case3& c : cases) {
    g.write_f32(kValue, c.a);
    // This routine changes the value through its address, so the start is rewritten for every
    // case.
    call_guest(g, sym::approach_smooth, kValue, c.b, c.c);
    EXPECT_EQ(g.f32(kValue), c.expected) << c.name;
  }
  // A value at the target is not written at all (a NaN bit pattern there would stay).
  g.write_u32(kValue, 0x41200000);  // 10.0
  call_guest(g, sym::approach_smooth, kValue, 10.0f, 0.4f);
  EXPECT_EQ(g.u32(kValue), 0x41200000u);
}

// Acceleration against the current motion is multiplied by the braking factor: -5 + 1 * 3 * 0.5 =
// -3.5. The limit stops a value from crossing it, but one already beyond it in the direction of
// acceleration is left alone. With zero acceleration only the positive limit applies, so 12 drops
// to 10 while -12 stays.
TEST_F(ApproachTest, AccelerateClampedBrakesAndLimits) {
  const Case3 cases[] = {
      {"accelerates", 0, 1, 10, 0.5f},
      {"reaches the limit", 9.8f, 1, 10, 10},
      {"beyond the limit stays", 12, 1, 10, 12},
      {"brakes against the speed", -5, 1, 10, -3.5f},
      {"brakes the other way", 5, -1, 10, 3.5f},
      {"beyond the negative limit stays", -12, -1, 10, -12},
      {"zero acceleration cuts above +L", 12, 0, 10, 10},
      {"zero acceleration keeps below -L", -12, 0, 10, -12},
      {"negative side reaches -L", -9.8f, -1, 10, -10},
  };
  for (const Case3& c : cases)
    EXPECT_EQ(call_guest<float>(g, sym::accelerate_clamped, c.a, c.b, c.c), c.expected) << c.name;
}

// The rate is scaled by the frame step, and 1.5 becomes 1. Unlike the float routine, this one
// pulls 150 back to the limit of 100, unless the rate points the other way, as in 150 - 5 = 145.
TEST_F(ApproachTest, AccelerateIntTruncatesAndPullsBack) {
  struct Case {
    const char* name;
    int32_t v, r, limit, expected;
  };
  const Case cases[] = {{"1.5 truncated", 0, 3, 100, 1},
                        {"-1.5 truncated toward zero", 0, -3, 100, -1},
                        {"beyond the limit is pulled back", 150, 10, 100, 100},
                        {"rate away from the far limit", 150, -10, 100, 145},
                        {"negative limit", -99, -10, 100, -100}};
  for (const Case& c : cases)
    EXPECT_EQ(call_guest<int32_t>(g, sym::accelerate_int_clamped, c.v, c.r, c.limit), c.expected) << c.name;
}

TEST_F(ApproachTest, TimerCountdown) {
  struct Case {
    const char* name;
    float start, left;
    int32_t done;
  };
  const Case cases[] = {{"runs", 1.0f, 0.5f, 0}, {"exactly out", 0.5f, 0.0f, 1}, {"overrun", 0.2f, 0.0f, 1}};
  for (const Case& c : cases) {
    g.write_f32(kValue, c.start);
    // The return value is 1 on the call that brings the timer to zero, including an exact landing.
    EXPECT_EQ(call_guest<int32_t>(g, sym::timer_countdown, kValue), c.done) << c.name;
    // Comparing bits also tells +0 from -0, which a float comparison treats as equal.
    EXPECT_EQ(g.u32(kValue), std::bit_cast<uint32_t>(c.left)) << c.name;  // +0, never -0.3
  }
}

TEST_F(ApproachTest, FrameStepIsReadOnEveryCall) {
  EXPECT_EQ(call_guest<float>(g, sym::approach, 0.0f, 10.0f, 4.0f), 2.0f);
  // The same arguments now move by 4 * 2 = 8, so a step remembered from the first call would fail
  // here.
  g.write_f32(game::kernel::kFrameStep, 2.0f);
  EXPECT_EQ(call_guest<float>(g, sym::approach, 0.0f, 10.0f, 4.0f), 8.0f);
}

}  // namespace
