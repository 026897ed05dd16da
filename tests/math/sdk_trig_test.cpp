// The SDK sine, cosine and square root with fixture coefficients at their
// data-image addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"
#include "lib/runtime/sections.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;

// Runs the guest sine, cosine and square root and checks them mostly by properties: which branch
// an argument takes, symmetry in its sign, and what is written to the stack. The coefficients and
// out-of-range results are placed in the data image by the fixture. These two results lie outside
// [-1, 1], so they cannot be mistaken for a sine or cosine. A final sweep measures the error
// against the double-precision host functions.
constexpr float kSinSentinel = 7.0f;
constexpr float kCosSentinel = -9.0f;

class SdkTrigTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g, kSinSentinel, kCosSentinel);
  }
  // Inside the fixture, plain sin and cos mean the guest routines; the host references are written
  // with std::.
  float sin(float x) { return call_guest<float>(g, sym::sinf, x); }
  float cos(float x) { return call_guest<float>(g, sym::cosf, x); }
};

// Comparing bits separates -0 from 0, which float equality treats as the same.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(SdkTrigTest, TinyArgumentsReturnThemselves) {
  // The largest float under 2^-12 still belongs to the branch that returns its argument. The
  // smallest denormal checks that it is not flushed to 0.
  const float below = std::nextafter(0x1p-12f, 0.0f);
  for (float x : {0.0f, -0.0f, 0x1p-13f, -0x1p-13f, below, -below, std::numeric_limits<float>::denorm_min()})
    EXPECT_EQ(bits(sin(x)), bits(x)) << x;
}

TEST_F(SdkTrigTest, OutOfRangeArgumentsReturnTheConstants) {
  const float inf = std::numeric_limits<float>::infinity();
  // The limit itself, 2^28, is already out of range, as are the infinities and NaN; the float just
  // below it still takes the normal path.
  for (float x : {0x1p28f, -0x1p28f, 1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(sin(x), kSinSentinel) << x;
    EXPECT_EQ(cos(x), kCosSentinel) << x;
  }
  const float below = std::nextafter(0x1p28f, 0.0f);
  for (float x : {below, -below}) {
    float s = sin(x), c = cos(x);
    EXPECT_NE(s, kSinSentinel);
    EXPECT_NE(c, kCosSentinel);
    EXPECT_LE(std::fabs(s), 1.0f);
    EXPECT_LE(std::fabs(c), 1.0f);
  }
}

TEST_F(SdkTrigTest, CosineIsEvenBitForBit) {
  for (int i = 0; i < 20000; i++) {
    float x = static_cast<float>(i) * 0.0137f + static_cast<float>(i % 7) * 1e-5f;
    ASSERT_EQ(bits(cos(x)), bits(cos(-x))) << x;
  }
}

TEST_F(SdkTrigTest, SineCountsAreSymmetricAboutZero) {
  for (int i = 0; i < 20000; i++) {
    // Starting at 1.5 puts all samples on the reducing path. The count of half periods has to
    // round the same way on both sides of zero, or the results would differ by more than the sign
    // bit.
    float x = 1.5f + static_cast<float>(i) * 0.0213f;
    ASSERT_EQ(bits(sin(-x)), bits(sin(x)) ^ 0x80000000u) << x;
  }
}

TEST_F(SdkTrigTest, OnePointFiveIsTheFirstReducedArgument) {
  // With a reduction factor of 1 the reducing branch computes something else
  // entirely; the polynomial branch does not read it.
  const float below = std::nextafter(1.5f, 0.0f);
  // Both reference values must be taken before the factor is changed.
  const float sin_below = sin(below), sin_at = sin(1.5f);
  g.write_f64(mathtest::kSinHalfPeriods, 1.0);
  EXPECT_EQ(bits(sin(below)), bits(sin_below));
  EXPECT_NE(bits(sin(1.5f)), bits(sin_at));
}

TEST_F(SdkTrigTest, ArgumentBitsLandInTheCallersSlot) {
  const uint32_t sp = g.sp();
  for (uint32_t addr : std::initializer_list<uint32_t>{sym::sinf, sym::cosf}) {
    // The pattern covers 64 bytes on each side of the stack pointer, so a stray store there shows
    // up. The word at sp is the one place where the argument's bits are expected.
    for (uint32_t a = sp - 64; a < sp + 64; a += 4) g.write_u32(a, 0x5A5A5A5A);
    // The argument goes straight into float register 12 and the function is called directly, which
    // leaves the stack around sp under the test's control.
    g.set_fpr_f32(12, 2.5f);
    rt::get_function(addr)(rdram, &ctx);
    for (uint32_t a = sp - 64; a < sp + 64; a += 4)
      EXPECT_EQ(g.u32(a), a == sp ? bits(2.5f) : 0x5A5A5A5Au) << std::hex << addr << " at " << a;
  }
}

TEST_F(SdkTrigTest, SquareRoot) {
  auto root = [&](float x) { return call_guest<float>(g, sym::sqrtf, x); };
  EXPECT_EQ(bits(root(-0.0f)), 0x80000000u);
  EXPECT_TRUE(std::isnan(root(-1.0f)));
  EXPECT_EQ(root(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
  EXPECT_EQ(root(2.25f), 1.5f);
  // The literal is the float nearest to the square root of 2.
  EXPECT_EQ(root(2.0f), 1.41421354f) << "correctly rounded";
}

// Distance of y from the exact value in units of the float spacing there.
double ulps(float y, double exact) {
  int e;
  std::frexp(exact, &e);
  // frexp gives a fraction in [0.5, 1), so float spacing is 2^(e - 24): for 1.0, e is 1 and the
  // spacing 2^-23. Clamping e at -125 stops at 2^-149, the spacing of the denormals.
  double ulp = std::ldexp(1.0, std::max(e, -125) - 24);
  return std::fabs(static_cast<double>(y) - exact) / ulp;
}

// A figure for the record, not a bound: the worst error over a million
// arguments spread over [-32 pi, 32 pi] with the fixture coefficients.
TEST_F(SdkTrigTest, SweepAgainstDoublePrecision) {
  constexpr int kCount = 1000000;
  const double span = 64.0 * M_PI;
  double worst_sin = 0, worst_cos = 0;
  float at_sin = 0, at_cos = 0;
  for (int i = 0; i < kCount; i++) {
    // The argument is rounded to float before the reference is computed from it, so its own
    // rounding does not count as error.
    float x = static_cast<float>(-32.0 * M_PI + span * (i + 0.5) / kCount);
    float s = game::math::sinf(g, x), c = game::math::cosf(g, x);
    // A NaN error would compare false below and go unrecorded, so it has to stop the sweep here.
    ASSERT_FALSE(std::isnan(s) || std::isnan(c)) << x;
    double es = ulps(s, std::sin(static_cast<double>(x))), ec = ulps(c, std::cos(static_cast<double>(x)));
    if (es > worst_sin) worst_sin = es, at_sin = x;
    if (ec > worst_cos) worst_cos = ec, at_cos = x;
  }
  printf("sinf worst %.3f ulp at %.9g; cosf worst %.3f ulp at %.9g\n", worst_sin, at_sin, worst_cos, at_cos);
  RecordProperty("sinf_worst_ulp", std::to_string(worst_sin));
  RecordProperty("cosf_worst_ulp", std::to_string(worst_cos));
}

}  // namespace
