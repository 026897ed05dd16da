// Weighted pick over a terminated pair list.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/random.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::kRandState;
using game::math::rand_output;
using game::math::rand_step;
using game::guest::call_guest;

constexpr uint32_t kList = 0x80100000;

class ChoiceTest : public tftest::GuestTest {
 protected:
  // Writes {value, weight} pairs and the terminator (whose weight is junk).
  void write_list(const std::vector<std::pair<int16_t, int16_t>>& pairs) {
    // Each pair takes four bytes, the value first and then its weight, both signed halfwords.
    uint32_t p = kList;
    for (auto [value, weight] : pairs) {
      g.write_s16(p, value);
      g.write_s16(p + 2, weight);
      p += 4;
    }
    // A value of -1 ends the list, so no entry can carry it. Other negative values are allowed.
    g.write_s16(p, -1);
    g.write_s16(p + 2, 0x7777);
  }
  // A state whose next output leaves remainder r modulo total.
  static uint32_t state_for(int32_t r, int32_t total) {
    // The search ends only for an r that can occur as a remainder, so r must lie between 0 and
    // total - 1.
    for (uint32_t s = 0;; s++)
      if (rand_output(rand_step(s)) % total == r) return s;
  }
  // total must equal the sum of the weights last written by write_list; otherwise the routine
  // takes a different remainder from the one searched for.
  int32_t pick_with(int32_t r, int32_t total) {
    const uint32_t s = state_for(r, total);
    g.write_u32(kRandState, s);
    const int32_t v = call_guest<int32_t>(g, sym::choice_pick_list, kList);
    EXPECT_EQ(g.u32(kRandState), rand_step(s)) << "exactly one step";
    return v;
  }
};

TEST_F(ChoiceTest, EqualWeightsFavourTheFirstPair) {
  write_list({{5, 1}, {7, 1}});
  EXPECT_EQ(pick_with(0, 2), 5);
  EXPECT_EQ(pick_with(1, 2), 5) << "the running sum 1 is at least 1";
}

TEST_F(ChoiceTest, RunningSumAtLeastR) {
  write_list({{5, 1}, {7, 3}});
  // The running sums are 1 and 4. Remainders 0 and 1 are covered by the first sum, and 2 and 3
  // only by the second.
  const int32_t expected[4] = {5, 5, 7, 7};
  for (int32_t r = 0; r < 4; r++) EXPECT_EQ(pick_with(r, 4), expected[r]) << "r = " << r;
}

TEST_F(ChoiceTest, ZeroWeightFirstPairTakesROfZero) {
  write_list({{-5, 0}, {9, 2}, {11, 2}});
  // The first sum is 0, which already satisfies a remainder of 0, so an entry of zero weight can
  // be picked in first place.
  EXPECT_EQ(pick_with(0, 4), -5);
  EXPECT_EQ(pick_with(3, 4), 11);
}

TEST_F(ChoiceTest, ZeroTotalDoesNotTrap) {
  write_list({{5, 0}, {7, 0}});
  g.write_u32(kRandState, 0x12345678);  // output 0x3D159899, kept whole as r
  // The sums stay at 0 and never reach the large r, so the list runs out and the result is -1.
  EXPECT_EQ(call_guest<int32_t>(g, sym::choice_pick_list, kList), -1);
  EXPECT_EQ(g.u32(kRandState), 0x98993D15u);
  write_list({});
  EXPECT_EQ(call_guest<int32_t>(g, sym::choice_pick_list, kList), -1) << "empty list";
}

}  // namespace
