// Operations where the host would trap or be undefined get one result each.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/guest/numeric.h"

namespace {

using namespace guest;

TEST(NumericTest, FloatToIntegerTruncatesSaturatesAndMapsNanToZero) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int32_t out;
  };
  // A C++ cast is undefined for NaN and for values outside the integer's range, so those rows need
  // explicit handling before any cast. 2147483648.0f is 2^31, one more than INT32_MAX, while -2^31
  // is still in range.
  const Case cases[] = {
      {1.9f, 1},
      {-1.9f, -1},
      {0.0f, 0},
      {-0.0f, 0},
      {std::nanf(""), 0},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
      {-3e9f, INT32_MIN},
      {2147483520.0f, 2147483520},  // largest float below 2^31
  };
  for (const Case& c : cases) EXPECT_EQ(f32_to_s32(c.in), c.out) << c.in;
  EXPECT_EQ(f64_to_s32(-2147483648.5), INT32_MIN);
  EXPECT_EQ(f64_to_s32(2147483647.9), INT32_MAX);
  EXPECT_EQ(f64_to_s64(std::nan("")), 0);
  EXPECT_EQ(f32_to_s64(-1e30f), INT64_MIN);
  // Both ties go to the even neighbour: 2.5 to 2 and -3.5 to -4. Rounding halves away from zero
  // would give 3 for the first.
  EXPECT_EQ(f32_round_s32(2.5f), 2) << "round half to even";
  EXPECT_EQ(f32_round_s32(-3.5f), -4);
}

TEST(NumericTest, DivisionNeverTrapsTheHost) {
  // For a zero divisor the signed quotient is -1, or 1 when the dividend is negative, and the
  // remainder is the dividend itself. The unsigned quotient has all bits set.
  EXPECT_EQ(div_s32(7, 0), -1);
  EXPECT_EQ(div_s32(-7, 0), 1);
  EXPECT_EQ(mod_s32(-7, 0), -7);
  // The true quotient, 2^31, does not fit, so it wraps back to INT32_MIN with remainder 0.
  EXPECT_EQ(div_s32(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(mod_s32(INT32_MIN, -1), 0);
  EXPECT_EQ(div_s32(-7, 2), -3);
  EXPECT_EQ(mod_s32(-7, 2), -1);
  EXPECT_EQ(div_u32(7, 0), 0xFFFFFFFFu);
  EXPECT_EQ(mod_u32(7, 0), 7u);
  EXPECT_EQ(div_s64(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(mod_s64(INT64_MIN, -1), 0);
  EXPECT_EQ(div_u64(1, 0), ~0ull);
}

// Only the low five bits of the amount count for 32-bit values and the low six for 64-bit ones: 33
// shifts by 1, 63 by 31 and 127 by 63. In C++ a shift by the full width or more is undefined, so
// the amount must be masked first.
TEST(NumericTest, ShiftAmountsWrapAsTheShiftInstructionsDo) {
  EXPECT_EQ(shl32(1, 32), 1u);
  EXPECT_EQ(shl32(1, 33), 2u);
  EXPECT_EQ(shr32(0x80000000u, 63), 1u);
  EXPECT_EQ(sar32(INT32_MIN, 31), -1);
  EXPECT_EQ(shl64(1, 64), 1u);
  EXPECT_EQ(sar64(INT64_MIN, 127), -1);
}

}  // namespace
