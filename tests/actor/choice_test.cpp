// The weighted choice: adding pairs, and picking over every draw.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/actor/choice.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "tests/support/guest_test.h"

namespace {

using namespace game::actor;
using game::math::ChoicePair;
using game::guest::call_guest;

// Runs the guest routines that clear, fill and pick from a weighted list held at one guest
// address. The fixture replaces the random source with a fake that returns the number a test chose
// and counts its calls, so pick() ties one known draw to one result. A list is cleared before it
// is filled, and the tests then look at the picked values, the terminator or the raw bytes.
constexpr uint32_t kList = 0x80280000;

class ChoiceTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    fake(sym::rand_next, [this](guest::Guest& g) {
      draws++;
      g.set_v0(static_cast<uint32_t>(next_draw));
    });
    // The 0xEE fill has to come before the clear: bytes the clear leaves alone stay recognisable,
    // and the empty-list test reads 0xEEEE back from the first pair.
    g.fill(kList, 0xEE, WeightedChoice::size);
    call_guest(g, sym::choice_clear, kList);
  }
  void add_all(const std::vector<std::pair<int16_t, int16_t>>& pairs) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    for (const auto& [value, weight] : pairs)
      ASSERT_EQ(call_guest<uint32_t>(g, sym::choice_add, kList, value, weight), 1u);
  }
  int32_t pick(int32_t drawn) {
    next_draw = drawn;
    return call_guest<int32_t>(g, sym::choice_pick, kList);
  }
  int32_t next_draw = 0;
  int draws = 0;
};

TEST_F(ChoiceTest, EveryDrawPicksByWeight) {
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, int16_t>> pairs;
  };
  const Case kCases[] = {
      {"1 and 1", {{5, 1}, {6, 1}}},  {"1 and 2", {{5, 1}, {6, 2}}},
      {"0 and 5", {{5, 0}, {6, 5}}},  {"10, 10 and 10", {{5, 10}, {6, 10}, {7, 10}}},
      {"a single pair", {{-300, 3}}},
  };
  for (const Case& k : kCases) {
    call_guest(g, sym::choice_clear, kList);
    add_all(k.pairs);
    int32_t total = 0;
    for (const auto& p : k.pairs) total += p.second;
    std::map<int32_t, int32_t> picked;
    // Covers each remainder below the total once, so a value's count must equal its weight: {5, 1}
    // and {6, 2} give three picks, 5 once and 6 twice.
    for (int32_t r = 0; r < total; r++) picked[pick(r + total * 1000)]++;  // r + total * 1000 draws r
    for (const auto& [value, weight] : k.pairs) EXPECT_EQ(picked[value], weight) << k.name << ": value " << value;
    EXPECT_EQ(g.read(kList + WeightedChoice::pairs + 4 * static_cast<uint32_t>(k.pairs.size()), ChoicePair::value), -1)
        << k.name << ": the terminator after the last pair";
  }
}

TEST_F(ChoiceTest, TheFirstDrawsGoToTheFirstPair) {
  add_all({{5, 1}, {6, 2}});
  EXPECT_EQ(pick(0), 5);
  EXPECT_EQ(pick(1), 6);
  EXPECT_EQ(pick(2), 6);
}

TEST_F(ChoiceTest, AValueOfMinusOneEndsTheList) {
  // The -1 pair is accepted by the add, but its 7 and the 3 behind it stay out of the total, which
  // is 2 and not 12.
  add_all({{5, 2}, {-1, 7}, {6, 3}});
  for (int32_t r : {0, 1}) EXPECT_EQ(pick(r), 5) << "the total is 2";
  EXPECT_EQ(pick(2), 5) << "2 mod 2";
}

TEST_F(ChoiceTest, EmptyAndZeroTotals) {
  EXPECT_EQ(pick(0), -1);
  EXPECT_EQ(draws, 0) << "an empty list draws nothing";
  EXPECT_EQ(g.u16(kList + WeightedChoice::pairs), 0xEEEEu) << "and writes nothing";

  add_all({{5, 0}, {6, 0}});
  EXPECT_EQ(pick(12345), -1) << "weights summing to 0";
  EXPECT_EQ(draws, 1);
  call_guest(g, sym::choice_clear, kList);
  add_all({{5, -4}, {6, 2}});
  EXPECT_EQ(pick(3), -1) << "weights summing below 0";
}

TEST_F(ChoiceTest, ATwentyFifthPairIsRefused) {
  // Weights of 1 make the total 24, so draw 23 can only land on the last pair.
  for (int16_t i = 0; i < WeightedChoice::capacity; i++) add_all({{i, 1}});
  std::vector<uint8_t> before(WeightedChoice::size);
  g.copy_to_host(before.data(), kList, before.size());
  EXPECT_EQ(call_guest<uint32_t>(g, sym::choice_add, kList, int16_t{99}, int16_t{1}), 0u);
  std::vector<uint8_t> after(WeightedChoice::size);
  g.copy_to_host(after.data(), kList, after.size());
  EXPECT_EQ(after, before);
  EXPECT_EQ(g.read(kList, WeightedChoice::count), 24);
  EXPECT_EQ(pick(23), 23) << "the full list still picks its last pair";
}

}  // namespace
