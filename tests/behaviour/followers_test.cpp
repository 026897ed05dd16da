// Followers and wanderers.
#include <gtest/gtest.h>

#include <memory>

#include "game/actor/creature.h"
#include "game/behaviour/sym.h"
#include "game/math/random.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/frame_step.h"
#include "tests/behaviour/support/creatures.h"

namespace {

using game::actor::Actor;
using game::actor::BehaviourRecord;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace cw = game::behaviour::creature;
namespace cd = game::behaviour::creature_data;
namespace slots = game::actor::behaviour_slots;

// Lies outside the pattern of the table values built below, so a tables word that was left alone
// can be told from one that was looked up.
constexpr uint32_t kKeptTables = 0x80350000;

// Provides one creature and a leader, plus a behaviour table for ids 1 to 9 whose entries encode
// their own id and slot, so a test can read from one number which record and slot were chosen.
class FollowerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 2);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write_f32(game::math::random_data::kLerpOne, 1.0f);
    g.write_f32(game::math::random_data::kLerpScale, 0.0001f);
    // Record of behaviour id n at w.end + 0x20 n, its tables 0x1000 n + slot.
    for (uint32_t id = 1; id < 10; id++) {
      // For id 7 the record lies at w.end + 0xE0 and its tables are 0x7000, 0x7001 and 0x7002.
      const uint32_t r = w.end + 0x20 * id;
      g.write_u32(game::actor::creature_data::kBehaviourTable + 4 * id, r);
      for (uint32_t i = 0; i < 3; i++) g.write(r, BehaviourRecord::tables[i], 0x1000 * id + i);
    }
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t leader() const { return w.actors[1]; }
  void slots_are(uint8_t s0, uint8_t s1, uint8_t s2) {
    g.write(c(), slots::ids[0], s0);
    g.write(c(), slots::ids[1], s1);
    g.write(c(), slots::ids[2], s2);
  }
  std::vector<int> slot_ids() {
    return {g.read(c(), slots::ids[0]), g.read(c(), slots::ids[1]), g.read(c(), slots::ids[2])};
  }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
};

// Losing the target turns each 8 into a 7, leaves other ids alone, clears the owner and requests
// state 11.
TEST_F(FollowerTest, RevertingRewritesFollowersAndTakesTheFirstSetSlotsTables) {
  struct Case {
    uint8_t s0, s1, s2;
    std::vector<int> after;
    uint32_t tables;
  };
  // The tables come from the first non-zero slot, after the rewrite and by its position: {0, 8, 0}
  // becomes {0, 7, 0} and takes 0x7001, id 7 in slot 1. With three empty slots the old tables
  // stay.
  const Case cases[] = {{8, 0, 8, {7, 0, 7}, 0x7000},
                        {3, 8, 0, {3, 7, 0}, 0x3000},
                        {0, 0, 0, {0, 0, 0}, kKeptTables},
                        {0, 8, 0, {0, 7, 0}, 0x7001}};
  for (const Case& k : cases) {
    slots_are(k.s0, k.s1, k.s2);
    g.write(c(), C::tables, kKeptTables);
    g.write(c(), C::owner, leader());
    s->states.clear();
    call_guest(g, sym::follower_lose_target, a(), c());
    EXPECT_EQ(slot_ids(), k.after);
    EXPECT_EQ(g.read(c(), C::tables), k.tables);
    EXPECT_EQ(g.read(c(), C::owner), 0u);
    EXPECT_EQ(s->states, std::vector<int32_t>{11});
  }
}

TEST_F(FollowerTest, OnlyALeaderThatIsDeadOrGoneEndsFollowing) {
  // The controller lies inside the actor record at this offset, so the sum is used directly as its
  // address.
  const uint32_t lc = leader() + Actor::controller;
  struct Case {
    int8_t state;
    uint32_t flags;
    bool reverts;
  };
  // The leader's states 40 and 45 end the following, and so does flag 0x20 even in the harmless
  // state 4. State 44 does not, so this is not a simple check for high numbers.
  const Case cases[] = {{44, 0, false}, {4, 0, false}, {40, 0, true}, {45, 0, true}, {4, 0x20, true}};
  for (const Case& k : cases) {
    slots_are(8, 0, 0);
    // The owner is linked again for each row because a revert clears it.
    g.write(c(), C::owner, leader());
    g.write(lc, C::state, k.state);
    g.write(lc, C::flags, k.flags);
    s->states.clear();
    call_guest(g, sym::follower_update, a(), c());
    EXPECT_EQ(g.read(c(), slots::ids[0]), k.reverts ? 7 : 8) << int(k.state);
    // A revert drops the leader, so the same frame reverts again.
    EXPECT_EQ(s->states.size(), k.reverts ? 2u : 0u) << int(k.state);
  }
  // With no leader from the start only one revert happens, so state 11 is requested once and not
  // twice.
  g.write(c(), C::owner, 0);
  slots_are(8, 0, 0);
  s->states.clear();
  call_guest(g, sym::follower_update, a(), c());
  EXPECT_EQ(s->states, std::vector<int32_t>{11});
  EXPECT_EQ(g.read(c(), slots::ids[0]), 7);
}

// Equal low and high bounds pin the random draws, so exact values can be expected. The offsets
// differ between entry, 1, and update, 2, which shows which pair of bounds was used.
TEST_F(FollowerTest, TheWanderTimerSetToZeroOnEntryRerollsOnTheFirstUpdate) {
  cd::kWanderTimerLow.set(g, 30.0f);
  cd::kWanderTimerHigh.set(g, 30.0f);
  cd::kWanderOffsetLow.set(g, 2.0f);
  cd::kWanderOffsetHigh.set(g, 2.0f);
  cd::kEnterOffsetLow.set(g, 1.0f);
  cd::kEnterOffsetHigh.set(g, 1.0f);
  call_guest(g, sym::wanderer_enter, guest::unread, c());
  EXPECT_EQ(g.read(c(), cw::wander_timer), 0.0f);
  EXPECT_EQ(g.read(c(), C::target_offset[1]), 1.0f);
  // Without an owner the update would revert the follower, as the test above shows.
  g.write(c(), C::owner, leader());
  call_guest(g, sym::follower_update, a(), c());
  // The first update finds 0 and rolls 30 without counting down in the same frame. The next takes
  // off one frame step, leaving 29.
  EXPECT_EQ(g.read(c(), cw::wander_timer), 30.0f);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c(), C::target_offset[i]), 2.0f);
  call_guest(g, sym::follower_update, a(), c());
  EXPECT_EQ(g.read(c(), cw::wander_timer), 29.0f);
}

// The growing mark stays while the resize effect is on and is cleared by the first update that
// finds the effect gone.
TEST_F(FollowerTest, GrowthEndsWithTheResizeEffect) {
  g.write(c(), C::owner, leader());
  g.write(c(), cw::growing, 1);
  g.write(a(), Actor::effects, game::actor::kEffectResize);
  call_guest(g, sym::follower_update, a(), c());
  EXPECT_EQ(g.read(c(), cw::growing), 1);
  g.write(a(), Actor::effects, 0);
  call_guest(g, sym::follower_update, a(), c());
  EXPECT_EQ(g.read(c(), cw::growing), 0);
}

}  // namespace
