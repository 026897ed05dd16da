// Creature action choice, evasion, the idle animation at a route point and
// the user byte accessors; the draw, threat test, state entry, route
// cursor and flag-animation pick faked.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/actor/action_choice.h"
#include "game/actor/choice.h"
#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/math/choice.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "tests/actor/actor_fixture.h"
#include "tests/support/data_image.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;

// Guest address of the goals record passed to actor_choose_action. It holds a threat goal and a
// target goal, whose fields the tests write by hand.
constexpr uint32_t kGoals = 0x802F0000;
constexpr uint32_t kPoint = 0x802F0200;

// Runs the guest functions on records in guest memory and replaces what they call. The fakes read
// pick_result and rand_value through the captured fixture at the time of the call, so a test can
// change an answer between two calls without installing a fake again.
class ActionChoiceTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The tests rely on this order: 0 and 1 are plain creatures, 2 is the kind-12 creature, 3 the
    // kind-13 threat and 4 the actor that is not a creature. Adding a kind in the middle would
    // shift the indices in the case table and in the tuning loop below.
    build({kDescCreature, kDescCreature, kDescCreature12, kDescKind13, kDescTrigger5});
    tftest::DataImageWriter d(g);
    d.put(action_data::kTolerance16, 2.0f);
    d.put(action_data::kTolerance17, 3.0f);
    d.put(action_data::kLeast18Type1009, 45.0f);
    for (uint32_t i : {0u, 2u, 4u}) {
      const uint32_t desc = w.descriptors[i];
      using namespace creature_tuning;
      // 0x0421 sets bits 0, 5 and 10, which puts 1 in each of three five-bit fields, one for each
      // medium from 0 to 2. The pick fake expects weight 100 for every candidate because of it.
      for (auto word : {chance15, chance16, chance17, chance18, chance19, evade_chance})
        g.write(desc, word, uint16_t{0x0421});
      // With the tolerances above, 15 reaches up to 10, 16 covers 18 to 22 and 17 covers 27 to 33.
      // The ranges do not overlap, so one target distance offers at most one of the three.
      g.write(desc, reach15, 10.0f);
      g.write(desc, preferred16, 20.0f);
      g.write(desc, preferred17, 30.0f);
      g.write(desc, reach19, 40.0f);
      g.write(desc, reach18, 50.0f);
      g.write(desc, least18, 5.0f);
    }
    // Copies the candidate values in list order and drops the previous draw first, so picked
    // describes the latest draw alone. The order is part of what the cases check: 19 stands before
    // 18.
    fake(sym::choice_pick, [this](guest::Guest& fg) {
      picked.clear();
      const uint32_t list = fg.a0();
      for (int16_t i = 0; i < fg.read(list, WeightedChoice::count); i++) {
        const uint32_t pair = list + WeightedChoice::pairs + static_cast<uint32_t>(i) * game::math::ChoicePair::size;
        picked.push_back(fg.read(pair, game::math::ChoicePair::value));
        EXPECT_EQ(fg.read(pair, game::math::ChoicePair::weight), 100);
      }
      fg.set_v0(pick_result);
    });
    fake(sym::rand_next, [this](guest::Guest& fg) {
      rand_calls++;
      fg.set_v0(rand_value);
    });
    fake(sym::actor_set_state, [this](guest::Guest& fg) { states.push_back(static_cast<int32_t>(fg.a2())); });
  }

  std::vector<int16_t> picked;
  uint32_t pick_result = 0x00000011;
  uint32_t rand_value = 0;
  int rand_calls = 0;
  std::vector<int32_t> states;
};

TEST_F(ActionChoiceTest, CandidatesByDistanceCooldownAndMode) {
  // target_d decides 15, 16 and 17, while threat_d decides 18 and 19. For the kind-12 creature
  // without a target, threat_d decides 15 as well.
  struct Case {
    const char* name;
    uint32_t actor_index;
    int8_t medium;
    int32_t target_mode, threat_mode;
    int32_t threat_index;  // -1 none
    bool target;
    float target_d, threat_d, cooldown;
    uint16_t type;
    std::vector<int16_t> candidates;  // empty: 0 without a draw
  };
  // A distance of 100 is out of every reach and switches that goal's candidates off. For example,
  // threat_d 40 is within reach19 (40) and between least18 (5) and reach18 (50), giving {19, 18};
  // at 5 the strict lower limit drops 18 and leaves {19}. Type 1009 takes 45 as its lower limit
  // instead, so 45 gives nothing and 46 gives {18}.
  const Case kCases[] = {
      {"reach 15 exactly", 0, 0, 0, 0, 1, true, 10, 100, 0, 0, {15}},
      {"p - t of 16", 0, 0, 0, 0, 1, true, 18, 100, 0, 0, {16}},
      {"p + t of 16", 0, 0, 0, 0, 1, true, 22, 100, 0, 0, {16}},
      {"just past p + t of 16", 0, 0, 0, 0, 1, true, 22.01f, 100, 0, 0, {}},
      {"p - t of 17", 0, 1, 0, 0, 1, true, 27, 100, 0, 0, {17}},
      {"p + t of 17", 0, 2, 0, 0, 1, true, 33, 100, 0, 0, {17}},
      {"reach 19 exactly, and 18", 0, 0, 0, 0, 1, true, 100, 40, 0, 0, {19, 18}},
      {"reach 18 exactly", 0, 0, 0, 0, 1, true, 100, 50, 0, 0, {18}},
      {"18 needs more than its least distance", 0, 0, 0, 0, 1, true, 100, 5, 0, 0, {19}},
      {"a positive cooldown removes 18 and 19 only", 0, 0, 0, 0, 1, true, 10, 40, 0.5f, 0, {15}},
      {"cooldown 0 allows them", 0, 0, 0, 0, 1, true, 10, 40, 0.0f, 0, {15, 19, 18}},
      {"type 1009 at its least distance", 0, 0, 0, 0, 1, true, 100, 45, 0, 1009, {}},
      {"type 1009 beyond it", 0, 0, 0, 0, 1, true, 100, 46, 0, 1009, {18}},
      {"target mode 7 leaves 18 and 19", 0, 0, 7, 0, 1, true, 10, 40, 0, 0, {19, 18}},
      {"kind 12: 15 by the threat", 2, 0, 0, 0, 1, false, 100, 10, 0, 0, {15, 19, 18}},
      {"kind 1: no 15 by the threat", 0, 0, 0, 0, 1, false, 100, 10, 0, 0, {19, 18}},
      {"target mode 4", 0, 0, 4, 0, 1, true, 10, 40, 0, 0, {}},
      {"threat mode 1", 0, 0, 0, 1, 1, true, 10, 40, 0, 0, {}},
      {"no threat", 0, 0, 0, 0, -1, true, 10, 40, 0, 0, {}},
      {"kind-13 threat", 0, 0, 0, 0, 3, true, 10, 40, 0, 0, {}},
      {"medium 3", 0, 3, 0, 0, 1, true, 10, 40, 0, 0, {}},
      {"medium -1", 0, -1, 0, 0, 1, true, 10, 40, 0, 0, {}},
      {"not a creature", 4, 0, 0, 0, 1, true, 10, 40, 0, 0, {}},
  };
  for (const Case& k : kCases) {
    // Every field a case depends on is written again in each round, zeros included, because all
    // cases share one goals record and most share actor 0.
    const uint32_t self = actor(k.actor_index), sc = controller(k.actor_index);
    g.write(sc, creature::mode, k.medium);
    g.write(sc, creature::timer, k.cooldown);
    g.write(self, Actor::type_id, k.type);
    g.write(kGoals + ActorGoals::threat, ActorGoal::kind, k.threat_mode);
    g.write(kGoals + ActorGoals::threat, ActorGoal::target,
            k.threat_index < 0 ? 0u : actor(static_cast<uint32_t>(k.threat_index)));
    g.write(kGoals + ActorGoals::threat, ActorGoal::distance, k.threat_d);
    g.write(kGoals + ActorGoals::target, ActorGoal::kind, k.target_mode);
    g.write(kGoals + ActorGoals::target, ActorGoal::target, k.target ? actor(1) : 0u);
    g.write(kGoals + ActorGoals::target, ActorGoal::distance, k.target_d);
    // A marker no candidate equals: if it survives the call, the pick fake never ran. An empty
    // vector could not tell that from a draw over an empty list.
    picked = {-99};
    const int32_t r = call_guest<int32_t>(g, sym::actor_choose_action, self, sc, kGoals);
    if (k.candidates.empty()) {
      EXPECT_EQ(r, 0) << k.name;
      EXPECT_EQ(picked, std::vector<int16_t>{-99}) << k.name << ": no draw";
    } else {
      // 17 is the default pick_result (0x11), whatever the candidates are. A case offering just 15
      // still returns 17, which shows that the result comes from the draw.
      EXPECT_EQ(r, 17) << k.name;
      EXPECT_EQ(picked, k.candidates) << k.name;
    }
  }
}

TEST_F(ActionChoiceTest, DrawnValueIsSignExtendedFrom16Bits) {
  g.write(kGoals + ActorGoals::threat, ActorGoal::target, actor(1));
  g.write(kGoals + ActorGoals::target, ActorGoal::target, actor(1));
  // A target at 10 offers 15, and the threat at 100 offers nothing, so the list is not empty and
  // the draw takes place.
  g.write(kGoals + ActorGoals::target, ActorGoal::distance, 10.0f);
  g.write(kGoals + ActorGoals::threat, ActorGoal::distance, 100.0f);
  // The upper half must be dropped: 0xABCD0012 becomes 0x0012, or 18, and 0x0000FFFF below becomes
  // -1.
  pick_result = 0xABCD0012;
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_choose_action, actor(0), controller(0), kGoals), 18);
  pick_result = 0x0000FFFF;
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_choose_action, actor(0), controller(0), kGoals), -1);
}

TEST_F(ActionChoiceTest, EvasionThresholdAndSides) {
  tftest::DataImageWriter d(g);
  d.put(action_data::kEvadeE0, 0.5f);
  d.put(action_data::kEvadeE1, 2.0f);
  d.put(action_data::kEvadeE2, 100.75f);  // pain 10: T = trunc(100.75 + 2 x 25) = 150
  const uint32_t c = controller(0);
  g.write(c, C::pain, uint8_t{10});
  g.write(c, C::target_actor, actor(1));
  int32_t side = 1;
  int side_calls = 0;
  // Typed parameters take the guest arguments in order, the half angle as a float. It is compared
  // by its bits, so a constant that is merely close fails.
  fake(sym::actor_threat_side, [&](uint32_t actor_in, guest::Unread, uint32_t other, float half_angle) {
    side_calls++;
    EXPECT_EQ(actor_in, actor(0));
    EXPECT_EQ(other, actor(1));
    EXPECT_EQ(std::bit_cast<uint32_t>(half_angle), action_data::kEvadeHalfAngleBits);
    return side;
  });
  struct Case {
    const char* name;
    uint32_t rand;
    int32_t side;
    std::vector<int32_t> states;
  };
  // The draw is reduced modulo 10000 and must be below T, 150. So 20149 becomes 149 and evades,
  // while 10150 becomes 150 and does not. A plus side enters state 10, a minus side state 9, and
  // side 0 none.
  const Case kCases[] = {
      {"below T, plus side", 149, 1, {10}},    {"below T after the modulo, minus side", 20149, -1, {9}},
      {"below T, no side", 0, 0, {}},          {"at T", 150, 1, {}},
      {"at T after the modulo", 10150, 1, {}},
  };
  for (const Case& k : kCases) {
    states.clear();
    side_calls = 0;
    rand_value = k.rand;
    side = k.side;
    call_guest(g, sym::actor_try_evade, actor(0), c);
    EXPECT_EQ(states, k.states) << k.name;
    // The side is asked for only after the draw has passed, so a failed draw must leave the count
    // at 0.
    EXPECT_EQ(side_calls, k.rand % 10000 < 150 ? 1 : 0) << k.name;
  }
  // A zero field of the medium, or no medium: no draw.
  rand_calls = 0;
  // 0x7FE0 clears the low five bits, the field of medium 0, and fills the other two, so reading
  // the wrong field would cause a draw. The second call has a usable field for medium 0 but sets
  // medium 3, which has none.
  g.write(w.descriptors[0], creature_tuning::evade_chance, uint16_t{0x7FE0});
  call_guest(g, sym::actor_try_evade, actor(0), c);
  g.write(w.descriptors[0], creature_tuning::evade_chance, uint16_t{0x0001});
  g.write(c, creature::mode, int8_t{3});
  call_guest(g, sym::actor_try_evade, actor(0), c);
  EXPECT_EQ(rand_calls, 0);
  EXPECT_TRUE(states.empty());
}

// With no pain the threshold is E2 alone, and 3.9 is cut to 3: a draw of 2 evades and 3 does not.
// Rounding to 4 would let 3 through.
TEST_F(ActionChoiceTest, PainZeroGivesTruncatedE2) {
  tftest::DataImageWriter d(g);
  d.put(action_data::kEvadeE0, 0.5f);
  d.put(action_data::kEvadeE1, 2.0f);
  d.put(action_data::kEvadeE2, 3.9f);
  fake(sym::actor_threat_side, [](guest::Guest& fg) { fg.set_v0(1); });
  g.write(controller(0), C::pain, uint8_t{0});
  for (const uint32_t r : {2u, 3u}) {
    states.clear();
    rand_value = r;
    call_guest(g, sym::actor_try_evade, actor(0), controller(0));
    EXPECT_EQ(states.size(), r < 3 ? 1u : 0u) << r;
  }
}

TEST_F(ActionChoiceTest, RoutePointIdleAnimation) {
  fake(sym::path_cursor_point, [this](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), controller(0) + C::path_cursor);
    fg.set_v0(kPoint);
  });
  std::vector<uint32_t> tables;
  // Notes which table was asked for and returns the mask as the animation, so each result names
  // the mask it came from. Mask 0xF00D stands for a table without a match.
  fake(sym::actor_pick_flag_anim, [&](guest::Guest& fg) {
    tables.push_back(fg.a2());
    fg.set_v0(fg.a3() == 0xF00D ? 0xFFFFFFFFu : fg.a3());  // the mask itself, or -1
  });
  struct Case {
    const char* name;
    int8_t medium;
    uint16_t mask1, mask2;
    uint32_t rand;
    int32_t result;
  };
  // When both masks yield an animation, a draw modulo 1000 decides: above 500 takes the first,
  // otherwise the second. 1500 becomes 500 and gives the second.
  const Case kCases[] = {
      {"both none", 0, 0, 0, 0, 0},
      {"both -1", 0, 0xF00D, 0xF00D, 0, 0},
      {"first only", 1, 7, 0, 0, 7},
      {"second only", 2, 0, 9, 0, 9},
      {"both: 500 gives the second", 0, 7, 9, 500, 9},
      {"both: 501 gives the first", 0, 7, 9, 501, 7},
      {"both: modulo 1000", 0, 7, 9, 1500, 9},
      {"another medium", 3, 7, 9, 0, 0},
  };
  for (const Case& k : kCases) {
    tables.clear();
    g.write(controller(0), creature::mode, k.medium);
    g.write_u16(kPoint + 0x16, k.mask1);
    g.write_u16(kPoint + 0x18, k.mask2);
    rand_value = k.rand;
    EXPECT_EQ(call_guest<int32_t>(g, sym::func_00245AC8, actor(0), controller(0)), k.result) << k.name;
    // The medium selects one table from each set. A zero mask skips its lookup, and the first set
    // is searched before the second.
    if (k.medium >= 0 && k.medium <= 2) {
      std::vector<uint32_t> want;
      if (k.mask1) want.push_back(action_data::kPointTables1[k.medium]);
      if (k.mask2) want.push_back(action_data::kPointTables2[k.medium]);
      EXPECT_EQ(tables, want) << k.name;
    } else {
      EXPECT_TRUE(tables.empty()) << k.name;
    }
  }
}

TEST_F(ActionChoiceTest, UserByteAccessorsIgnoreA0AndSignExtend) {
  const uint32_t c = controller(0);
  // Only the low byte is kept: 0x1FF is stored as 0xFF and reads back as -1.
  call_guest(g, sym::actor_user_byte3_set, guest::unread, c, 0x1FFu);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, c), -1);
  // Byte 3 is the medium, which picks the slot the current getter reads. With 2 stored here, the
  // getter returns slot 2, where 0x180 was cut to 0x80, or -128.
  call_guest(g, sym::actor_user_byte3_set, guest::unread, c, 2u);
  call_guest(g, sym::actor_user_byte_set, guest::unread, c, 2, 0x180u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_user_byte_current_get, guest::unread, c), -128);
  // This call fills all three slots with 1, and the next one fills them with 2.
  call_guest(g, sym::func_00247258, guest::unread, c);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, behaviour_slots::ids[i]), 1) << i;
  call_guest(g, sym::func_0024726C, guest::unread, c);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, behaviour_slots::ids[i]), 2) << i;
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, c), 2) << "the medium byte untouched";
}

}  // namespace
