// 64-bit division, comparison and conversion, the 16-bit float words, and
// the break report of a zero divisor.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;

constexpr uint64_t kAllOnes = ~0ull;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

class Int64Test : public tftest::GuestTest {};
using Int64DeathTest = Int64Test;

TEST_F(Int64Test, UnsignedDivision) {
  // Dividing all ones by 2^32 splits the number into its high and low words. 5 / 9 covers a
  // divisor above the dividend, where the remainder is the dividend itself.
  const struct {
    uint64_t a, b, q, r;
  } kCases[] = {
      {kAllOnes, 1, kAllOnes, 0},
      {kAllOnes, 1ull << 32, 0xFFFFFFFFull, 0xFFFFFFFFull},
      {5, 9, 0, 5},
      {0x123456789ABCDEF0ull, 0x1000000001ull, 0x123456789ABCDEF0ull / 0x1000000001ull,
       0x123456789ABCDEF0ull % 0x1000000001ull},
      {kAllOnes, kAllOnes, 1, 0},
      {3000000000000ull, 3000, 1000000000, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(call_guest<uint64_t>(g, sym::u64_div, c.a, c.b), c.q) << c.a << " / " << c.b;
    EXPECT_EQ(call_guest<uint64_t>(g, sym::u64_mod, c.a, c.b), c.r) << c.a << " % " << c.b;
  }
}

TEST_F(Int64Test, SignedDivisionTruncatesTowardZero) {
  // The remainder takes the sign of the dividend, so a = q * b + r holds: -7 = -3 * 2 - 1. kMin /
  // -1 would be 2^63, which does not fit, and the quotient wraps back to kMin. C++ leaves that
  // division undefined, so the expected values are written out and not computed.
  const struct {
    int64_t a, b, q, r;
  } kCases[] = {
      {7, 2, 3, 1},        {-7, 2, -3, -1},    {7, -2, -3, 1}, {-7, -2, 3, -1},
      {kMin, -1, kMin, 0}, {kMin, 1, kMin, 0}, {3, 5, 0, 3},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(call_guest<int64_t>(g, sym::s64_div, c.a, c.b), c.q) << c.a << " / " << c.b;
    EXPECT_EQ(call_guest<int64_t>(g, sym::s64_mod, c.a, c.b), c.r) << c.a << " % " << c.b;
  }
}

TEST_F(Int64Test, DivModStoresQuotientAndRemainder) {
  constexpr uint32_t kResult = 0x80100000;
  // The result address comes first. The quotient is stored there and the remainder eight bytes
  // later. The braces make both operands 64 bits wide, where plain literals would be int.
  call_guest(g, sym::s64_divmod, kResult, int64_t{-7}, int64_t{2});
  EXPECT_EQ(g.s64(kResult), -3);
  EXPECT_EQ(g.s64(kResult + 8), -1);
}

TEST_F(Int64Test, Compare) {
  // The result is 0 for less, 1 for equal and 2 for greater, not a negative, zero or positive
  // number. The pairs with 0xFFFFFFFF check that the low word is compared as unsigned when the
  // high words are equal.
  const struct {
    int64_t a, b;
    int32_t result;
  } kCases[] = {
      {-1, 0, 0},         {int64_t{1} << 32, (int64_t{1} << 32) - 1, 2},
      {0xFFFFFFFF, 1, 2}, {1, 0xFFFFFFFF, 0},
      {kMin, kMin, 1},    {5, 5, 1},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(call_guest<int32_t>(g, sym::s64_compare, c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST_F(Int64Test, ToFloat) {
  // The conversion reads its constants from guest memory, so they must be in place before the
  // first call.
  mathtest::write_int64_data(g);
  // Floats near 2^55 are 2^32 apart, so 2^31 is exactly half a step and the extra 1 decides to
  // round up. Rounding to double first would drop that 1, leave a tie and give 2^55.
  const struct {
    const char* name;
    int64_t v;
    float f;
  } kCases[] = {
      {"2^53 + 1", (int64_t{1} << 53) + 1, 0x1p53f},
      {"-1", -1, -1.0f},
      {"0", 0, 0.0f},
      {"low word with bit 31", 0x80000000, 2147483648.0f},
      {"sticky bit keeps one rounding", (int64_t{1} << 55) + (int64_t{1} << 31) + 1, 0x1p55f + 0x1p32f},
      {"-2^63", kMin, -0x1p63f},
      {"2^63 - 1", std::numeric_limits<int64_t>::max(), 0x1p63f},
      {"-(2^40 + 3)", -((int64_t{1} << 40) + 3), -0x1p40f},
  };
  for (const auto& c : kCases) EXPECT_EQ(call_guest<float>(g, sym::s64_to_float, c.v), c.f) << c.name;
}

TEST_F(Int64Test, SixteenBitFloatWords) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::float_to_hi16, 1.0f), 0x3F80u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::float_to_hi16, -2.0f), 0xC000u);
  // The low half 0xFFFF is dropped; rounding to nearest would have given 0x3F81.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::float_to_hi16, std::bit_cast<float>(0x3F80FFFFu)), 0x3F80u) << "truncated";
  EXPECT_EQ(call_guest<float>(g, sym::hi16_to_float, 0x3F80u), 1.0f);
  // Just the low 16 bits of the argument count, so the leading 1 of 0x12345 disappears. The result
  // is compared as bits because it stands for a pattern and not for a useful number.
  EXPECT_EQ(std::bit_cast<uint32_t>(call_guest<float>(g, sym::hi16_to_float, 0x12345u)), 0x23450000u);
}

TEST_F(Int64DeathTest, ZeroDivisorsReportTheirBreak) {
  // Each routine has its own break address, so the message shows which one stopped. EXPECT_EXIT
  // runs the call in a child process, and the exit does not end the test program.
  const struct {
    uint32_t routine;
    const char* message;
  } kCases[] = {
      {sym::u64_div, "Encountered break at original vram 0x002A691C"},
      {sym::u64_mod, "Encountered break at original vram 0x002A6DE4"},
      {sym::s64_div, "Encountered break at original vram 0x002A5DFC"},
      {sym::s64_mod, "Encountered break at original vram 0x002A6334"},
  };
  for (const auto& c : kCases)
    EXPECT_EXIT(call_guest<uint64_t>(g, c.routine, uint64_t{12}, uint64_t{0}), testing::ExitedWithCode(1), c.message);
  // The expected address is the one listed for s64_div, so s64_divmod has no message of its own.
  EXPECT_EXIT(call_guest(g, sym::s64_divmod, 0x80100000u, int64_t{1}, int64_t{0}), testing::ExitedWithCode(1),
              "Encountered break at original vram 0x002A5DFC");
}

}  // namespace
