// Creature behaviour core: set-up, the reaction step, birth and the
// animation-end callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/players.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace cw = game::behaviour::creature;
namespace cd = game::behaviour::creature_data;
namespace dsc = game::behaviour::creature::desc;
namespace slots = game::actor::behaviour_slots;

// Exercises the creature routines on three built creatures: set-up, the per-step reaction, the
// birth of children and the callback at the end of an animation. Tests write the descriptor,
// controller and actor words that a decision depends on, call the routine, and then read the words
// back or look at the states entered. The services object replaces surrounding routines; it
// collects entered states and lets a test choose answers such as persistence or the animation
// index. Memory is kept between calls within a test, so tables of cases rewrite their inputs in
// every pass. Derived fixtures prepare an attack that is allowed and the child tables for births.
class CreatureCoreTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    w = behaviourtest::build_creatures(g, 3);
    // Built after the guest is set up, since it installs its replacements through the fixture's
    // fakes.
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
  }
  uint32_t a(size_t i = 0) const { return w.actors[i]; }
  uint32_t c(size_t i = 0) const { return w.controller(i); }
  uint32_t d(size_t i = 0) const { return w.descriptors[i]; }
  void init() { call_guest(g, sym::creature_init, a(), c()); }
  void react() { call_guest(g, sym::creature_react_update, a(), c()); }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
};

// Each cap is the maximum times its own weight over the weight sum, rounded down, but a class with
// a weight gets at least 1.
TEST_F(CreatureCoreTest, InitSplitsTheMaximumChildrenIntoClassCaps) {
  struct Case {
    int16_t max, w2, w1;
    int8_t cap2, cap1;
  };
  // 5 split 1:1 gives 2.5 each, so 2 and 2, and one child belongs to neither cap. For 2 split
  // 1:100, class 2 would get 0 and is raised to 1, while class 1 gets 1.98, so 1. Two zero weights
  // give 0 and 0 without a division by zero.
  const Case cases[] = {{5, 1, 1, 2, 2}, {5, 0, 3, 0, 5}, {2, 1, 100, 1, 1}, {4, 0, 0, 0, 0}};
  for (const Case& k : cases) {
    g.write(d(), dsc::max_children, k.max);
    g.write(d(), dsc::weight2, k.w2);
    g.write(d(), dsc::weight1, k.w1);
    init();
    EXPECT_EQ(g.read(d(), dsc::cap2), k.cap2) << k.max << " " << k.w2 << " " << k.w1;
    EXPECT_EQ(g.read(d(), dsc::cap1), k.cap1) << k.max << " " << k.w2 << " " << k.w1;
  }
}

// Only slot 2 holds an id, so the selector must skip the empty slots before it. The id is also
// copied from the descriptor to the controller.
TEST_F(CreatureCoreTest, InitSelectsTheFirstSetSlotAndInstallsHooksAndTables) {
  namespace dd = game::actor::creature_desc;
  g.write(d(), dd::behaviour_ids[2], 5);
  init();
  EXPECT_EQ(g.read(c(), slots::selector), 2);
  EXPECT_EQ(g.read(c(), slots::ids[2]), 5);
  EXPECT_EQ(g.read(c(), C::tables), game::actor::creature_data::kStateTable);
  EXPECT_EQ(g.read(c(), C::update_cb), sym::creature_update);
  EXPECT_EQ(g.read(c(), C::draw_cb), sym::creature_draw_hit_flash);
  EXPECT_EQ(g.read(c(), C::hit_hook), sym::creature_hit_hook);
  EXPECT_EQ(g.read(c(), C::after_move_cb), sym::creature_move_contact);
  EXPECT_EQ(g.read(c(), C::object_hit_cb), sym::creature_cb_empty);
  EXPECT_EQ(g.read(c(), C::model_matrix_cb), sym::creature_transform);
  EXPECT_EQ(g.read(c(), C::part_matrix_cb), sym::creature_node_aim);
  EXPECT_EQ(g.read(c(), cw::marker_last), 255);
  // -1 stands for an empty queue; the animation-end callback depends on it, since 0 is a state
  // number.
  EXPECT_EQ(g.read(c(), cw::queued_next), -1);
  EXPECT_EQ(g.read(c(), cw::class_mode), 3);
  // State 0 is entered exactly once.
  EXPECT_EQ(s->states, std::vector<int32_t>{0});
}

// The actor starts with both flags set in every pass, so the expected value shows which ones
// set-up takes away: both for a dormant creature, the in-use one for a fixed or a quiet creature.
TEST_F(CreatureCoreTest, InitAppliesTheDescriptorFlagsAlertAndPersistence) {
  using namespace game::actor;
  const uint32_t shown = kActorActive | kActorInUse;
  struct Case {
    uint32_t desc_flags;
    uint16_t chance;
    bool persisted;
    uint32_t actor_flags;
    bool no_anim_mask;
    int alerts;
  };
  // The last row combines quiet with a persisted creature and expects no alert. The sub state
  // follows the alert, 1 with it and 0 without.
  const Case cases[] = {
      {0, 1, false, shown, false, 1},
      {kCreatureDormant, 1, false, 0, false, 1},
      {kCreatureFixed, 0x20, false, kActorActive, true, 1},
      {kCreatureQuiet, 1, true, kActorActive, false, 0},
  };
  for (const Case& k : cases) {
    s->alerts = 0;
    s->persisted = k.persisted;
    // Rewritten in each pass because set-up can add the no-animation bit to this same word.
    g.write(d(), ActorDescriptor::flags14, k.desc_flags);
    g.write(d(), dsc::chance_5e, k.chance);
    g.write(a(), Actor::flags, shown);
    init();
    EXPECT_EQ(g.read(a(), Actor::flags), k.actor_flags) << k.desc_flags;
    EXPECT_EQ((g.read(d(), ActorDescriptor::flags14) & kCreatureNoAnimMask) != 0, k.no_anim_mask) << k.desc_flags;
    EXPECT_EQ(s->alerts, k.alerts) << k.desc_flags;
    EXPECT_EQ(g.read(c(), C::sub_state), k.alerts) << k.desc_flags;
  }
}

// Two independent triggers in one run: type 2000 copies two floats into its descriptor, and
// behaviour 12 in the first slot loads the sweep values.
TEST_F(CreatureCoreTest, InitOfType2000AndOfASweeperWritesTheirData) {
  cd::kType2000Float24.set(g, 3.0f);
  cd::kType2000Float28.set(g, 4.0f);
  cd::kSweepMargin.set(g, 1.5f);
  cd::kSweepRate.set(g, 0.1f);
  cd::kSweepRetreat.set(g, 0.4f);
  // Starts at 1 to show that set-up resets it. The sweep words are read without an actor, so they
  // are shared and could hold values from an earlier sweeper.
  cw::sweep::phase.set(g, 1);
  g.write(a(), Actor::type_id, 2000);
  g.write(d(), game::actor::creature_desc::behaviour_ids[0], 12);
  init();
  EXPECT_EQ(g.read(d(), dsc::float_24), 3.0f);
  EXPECT_EQ(g.read(d(), dsc::float_28), 4.0f);
  EXPECT_EQ(cw::sweep::phase.get(g), 0);
  EXPECT_EQ(cw::sweep::margin.get(g), 1.5f);
  EXPECT_EQ(cw::sweep::rate.get(g), 0.1f);
  EXPECT_EQ(cw::sweep::retreat_fraction.get(g), 0.4f);
}

// The tests run from low to high health and the first match decides, each including its own limit.
// With a maximum of 100 the limits are 20, 35 and 50. Low health only sets a flag; the other two
// enter states 44 and 43.
TEST_F(CreatureCoreTest, ReactionThresholds) {
  cd::kMidThreshold.set(g, 0.5f);  // mid = (0.5 + 0.2) x 0.5 = 0.35
  struct Case {
    const char* name;
    uint16_t hp;
    float hurt;
    uint32_t flags;
    std::vector<int32_t> states;
    bool low;
  };
  // At 35 both upper limits match and 44 wins, so barring 44 falls through to 43. In the row
  // without a hurt fraction, 30 is above the low limit, and no state follows.
  const Case cases[] = {
      {"low health at equality", 20, 0.5f, 0, {}, true},
      {"44 at the mid threshold, before 43", 35, 0.5f, 0, {44}, false},
      {"43 at the hurt fraction", 50, 0.5f, 0, {43}, false},
      {"above it nothing", 51, 0.5f, 0, {}, false},
      {"flag 0x8 leaves 43", 35, 0.5f, cw::kReactionNo44, {43}, false},
      {"flag 0x4 blocks 43", 50, 0.5f, cw::kReactionNo43, {}, false},
      {"no hurt fraction, no 43 or 44", 30, 0.0f, 0, {}, false},
      {"landed skips the thresholds", 20, 0.5f, cw::kReactionLanded, {}, false},
  };
  for (const Case& k : cases) {
    s->states.clear();
    g.write(c(), C::state, 4);
    g.write(c(), C::hit_points, k.hp);
    g.write(c(), C::max_hit_points, 100);
    g.write(d(), dsc::low_fraction, 0.2f);
    g.write(d(), dsc::hurt_fraction, k.hurt);
    // Written last in the set-up and in full, which also removes the low-health bit that an
    // earlier row may have left.
    g.write(c(), cw::reaction_flags, k.flags);
    react();
    EXPECT_EQ(s->states, k.states) << k.name;
    EXPECT_EQ((g.read(c(), cw::reaction_flags) & cw::kReactionLowHealth) != 0, k.low) << k.name;
  }
}

// The attacker word may hold the player's own address or that of the held item inside the player
// record; both must lead to the same player's display. The kind depends on the type of the
// creature hit: 1 for 1001, 2 for 1009 and 2003.
TEST_F(CreatureCoreTest, AHitByAPlayersBodyOrHeldItemFillsItsTargetDisplay) {
  using game::player::FoeMeter;
  using game::player::Player;
  using game::player::PlayerManager;
  const auto p = behaviourtest::build_players(g, 2, w.end);
  // The reaction finds the attacking player through the manager, so the array and the count must
  // cover both records.
  g.write(PlayerManager::base, PlayerManager::player_array, p.players[0]);
  g.write(PlayerManager::base, PlayerManager::record_count, 2);
  cd::kMeter04.set(g, 7.0f);
  struct Case {
    uint32_t attacker;
    uint16_t type;
    int32_t mode;
  };
  const Case cases[] = {{p.players[1], 1001, 1},
                        {p.players[1] + Player::held, 1001, 1},
                        {p.players[1] + Player::held, 2003, 2},
                        {p.players[1], 1009, 2}};
  for (const Case& k : cases) {
    const uint32_t m = p.players[1] + Player::foe_meter;
    // Cleared for every case, so a display left over from the previous one cannot satisfy the
    // checks.
    g.fill(m, 0, FoeMeter::size);
    g.write(a(), Actor::type_id, k.type);
    g.write(c(), C::state, 4);
    g.write(c(), C::hit_points, 25);
    g.write(c(), C::max_hit_points, 100);
    g.write(c(), C::last_hitter, k.attacker);
    g.write(c(), C::hit_marker, 1);
    react();
    // The marker is used up, so one hit fills the display once.
    EXPECT_EQ(g.read(c(), C::hit_marker), 0u);
    EXPECT_EQ(g.read(m, FoeMeter::kind), k.mode) << k.type;
    EXPECT_EQ(g.read(m, FoeMeter::time), 7.0f);
    // 25 of 100 hit points.
    EXPECT_EQ(g.read(m, FoeMeter::fraction), 0.25f);
    // The attacker is the second record; the first must stay untouched, which catches a lookup
    // that stops at the start of the array.
    EXPECT_EQ(g.read(p.players[0] + Player::foe_meter, FoeMeter::kind), 0);
  }
}

// Every attack condition holds; one change breaks one.
class AttackTest : public CreatureCoreTest {
 protected:
  // Restores every word that the attack conditions read, including those a previous case changed,
  // so cases can run in any order without undoing their change.
  void ready() {
    s->states.clear();
    g.write(c(), C::state, 4);
    g.write(c(), C::hit_points, 90);
    g.write(c(), C::max_hit_points, 100);
    g.write(c(), cw::attack_enable, 1);
    g.write(c(), cw::live_children, 1);
    g.write(d(), dsc::max_children, 3);
    g.write(d(), dsc::cap2, 1);
    g.write(d(), dsc::cap1, 1);
    // Class 1 is full at 1 of 1 and class 2 is open at 0 of 1. Filling class 2 is therefore enough
    // to leave no class with room.
    g.write(c(), cw::class2_live, 0);
    g.write(c(), cw::class1_live, 1);
    g.write(c(), cw::spawn_budget, 1);
    g.write(d(), dsc::attack_flags, 0);
    // The time equals the delay exactly, so the baseline also shows that equality is early enough;
    // 1.9 against 2.0 is not.
    g.write(c(), C::state_time, 2.0f);
    g.write(c(), cw::attack_delay, 2.0f);
    g.write(c(), cw::reaction_flags, 0);
    g.write(c(), cw::low_health_attack, 0);
    g.write(a(), Actor::floor, 0);
    g.write(a(), Actor::flags, 0);
  }
};

// Runs the unchanged baseline first. Without it, a set-up that never attacks would pass every row
// below.
TEST_F(AttackTest, EachConditionFailingAloneSkipsTheAttack) {
  // Free memory behind the creatures serves as a floor record; its flags are the halfword at
  // offset 2. They may stay set between rows, because ready() points the actor away from it again.
  const uint32_t floor = w.end;
  const std::pair<const char*, std::function<void()>> breaks[] = {
      {"state 48", [&] { g.write(c(), C::state, 48); }},
      {"not enabled", [&] { g.write(c(), cw::attack_enable, 0); }},
      {"floor flag 1",
       [&] {
         g.write_u16(floor + 2, 0x1);
         g.write(a(), Actor::floor, floor);
       }},
      {"floor flag 8",
       [&] {
         g.write_u16(floor + 2, 0x8);
         g.write(a(), Actor::floor, floor);
       }},
      {"live children at the maximum", [&] { g.write(c(), cw::live_children, 3); }},
      {"no class room", [&] { g.write(c(), cw::class2_live, 1); }},
      {"empty budget", [&] { g.write(c(), cw::spawn_budget, 0); }},
      {"posed while barred",
       [&] {
         g.write(d(), dsc::attack_flags, cw::kAttackNotWhilePosed);
         g.write(a(), Actor::flags, game::actor::kActorPosed);
       }},
      {"too early", [&] { g.write(c(), C::state_time, 1.9f); }},
  };
  ready();
  react();
  EXPECT_EQ(s->states, std::vector<int32_t>{41}) << "all hold";
  for (const auto& [name, change] : breaks) {
    ready();
    change();
    react();
    EXPECT_TRUE(s->states.empty()) << name;
  }
  // The same empty budget that stopped the attack above is accepted once the descriptor carries
  // this flag, so the flag lifts that one condition.
  ready();
  g.write(c(), cw::spawn_budget, 0);
  g.write(d(), dsc::attack_flags, cw::kAttackEmptyBudget);
  react();
  EXPECT_EQ(s->states, std::vector<int32_t>{41}) << "empty budget allowed";
}

// With an animation present, index 0, the choice is between 41 and 42 by health and the enable
// value. With index -1 the types 1017 and 1018 follow rules of their own.
TEST_F(AttackTest, TheChoiceOfAttack) {
  struct Case {
    const char* name;
    uint16_t type;
    int32_t anim;
    uint16_t hp;
    int32_t enable;
    uint32_t flags;
    int8_t w1_first, w2_first;
    std::vector<int32_t> states;
    int32_t queued;
  };
  // 30 of 100 meets the fraction of 0.3 exactly and gives 42, as does an enable value of 2 at full
  // strength. Type 1018 gives 41 only if the first class-1 weight is 0 and the first class-2
  // weight is not. Type 1017 goes through 51 and leaves 41 queued, unless flag 0x4 sends it there
  // directly.
  const Case cases[] = {
      {"anim, strong", 1001, 0, 90, 1, 0, 0, 0, {41}, -1},
      {"anim, weak", 1001, 0, 30, 1, 0, 0, 0, {42}, -1},
      {"anim, enable 2", 1001, 0, 90, 2, 0, 0, 0, {42}, -1},
      {"1018 class 1 first", 1018, -1, 90, 1, 0, 1, 1, {15}, -1},
      {"1018 class-1 weight 0, class 2 set", 1018, -1, 90, 1, 0, 0, 1, {41}, -1},
      {"1018 neither", 1018, -1, 90, 1, 0, 0, 0, {15}, -1},
      {"1017 with 0x4", 1017, -1, 90, 1, cw::kReactionNo43, 0, 0, {41}, -1},
      {"1017 through 51", 1017, -1, 90, 1, 0, 0, 0, {51}, 41},
  };
  for (const Case& k : cases) {
    ready();
    g.write(d(), dsc::always42_fraction, 0.3f);
    // Opens class 1 as well, so a full class does not influence the choice under test.
    g.write(c(), cw::class1_live, 0);
    s->anim_index = k.anim;
    g.write(a(), Actor::type_id, k.type);
    g.write(c(), C::hit_points, k.hp);
    g.write(c(), cw::attack_enable, k.enable);
    g.write(c(), cw::reaction_flags, k.flags);
    // Reset so that a queued 41 can only come from this row.
    g.write(c(), cw::queued_next, -1);
    g.write(d(), dsc::class1_weights[0], k.w1_first);
    g.write(d(), dsc::class2_weights[0], k.w2_first);
    react();
    EXPECT_EQ(s->states, k.states) << k.name;
    EXPECT_EQ(g.read(c(), cw::queued_next), k.queued) << k.name;
  }
}

// 90 of 100 is under 0.95, so low health applies although every other attack condition holds. The
// decision is left in a word of the controller and no state is entered.
TEST_F(AttackTest, LowHealthOnlyMarksTheDecision) {
  ready();
  g.write(d(), dsc::low_fraction, 0.95f);
  react();
  EXPECT_TRUE(s->states.empty());
  EXPECT_EQ(g.read(c(), cw::low_health_attack), 1u);
}

class BirthTest : public CreatureCoreTest {
 protected:
  // Returns the class chosen, 0 for none.
  int32_t choose(int32_t* type = nullptr) {
    // Two output words in the free memory behind the creatures: the class, then the type. They are
    // seeded so that a call that fills nothing in is visible.
    const uint32_t out = w.end;
    g.write_s32(out, 0);
    g.write_s32(out + 4, -1);
    // The descriptor is passed from offset 0x14 onwards, not from its start. A result of -1 means
    // no class could be chosen, and the class word is then ignored.
    const int32_t r = call_guest<int32_t>(g, sym::creature_child_choose, a(), d() + 0x14u, c(), out, out + 4);
    // Every choice puts the mode back to 3, so a special mode lasts for one choice and must be set
    // again before the next.
    EXPECT_EQ(g.read(c(), cw::class_mode), 3);
    if (type) *type = g.s32(out + 4);
    return r == -1 ? 0 : g.s32(out);
  }
  // Gives both classes three equally weighted entries. The types are numbered so that one value
  // tells class and entry: 10 to 12 are class 1, 20 to 22 class 2.
  void classes(int8_t cap2, int8_t cap1) {
    g.write(d(), dsc::cap2, cap2);
    g.write(d(), dsc::cap1, cap1);
    g.write(c(), cw::class_mode, 3);
    for (uint32_t i = 0; i < 3; i++) {
      g.write(d(), dsc::class2_weights[i], 1);
      g.write(d(), dsc::class1_weights[i], 1);
      g.write(d(), dsc::class2_types[i], static_cast<int16_t>(20 + i));
      g.write(d(), dsc::class1_types[i], static_cast<int16_t>(10 + i));
      g.write(d(), dsc::class2_placements[i], static_cast<int16_t>(2));
      g.write(d(), dsc::class1_placements[i], static_cast<int16_t>(1));
    }
  }
};

// The next-class word picks class 2 when it is 2, and class 1 when it is 0. With class 1 at 2 of 2
// the same 0 yields class 2, and with both full there is no choice at all.
TEST_F(BirthTest, ClassesAlternateWhileBothHaveRoomAndAFullOneGivesWay) {
  classes(2, 2);
  g.write(c(), cw::next_class, 0);
  EXPECT_EQ(choose(), 1);
  g.write(c(), cw::next_class, 2);
  EXPECT_EQ(choose(), 2);
  g.write(c(), cw::class1_live, 2);
  g.write(c(), cw::next_class, 0);
  EXPECT_EQ(choose(), 2);
  g.write(c(), cw::class2_live, 2);
  EXPECT_EQ(choose(), 0);
}

// A class whose weights are all 0 counts as unusable even with room left. For type 1018 the first
// class-1 entry, type 10, is held back for mode 1.
TEST_F(BirthTest, AZeroWeightClassSwitchesAndA1018NeverPicksItsFirstClass1EntryOutsideMode1) {
  classes(2, 2);
  for (uint32_t i = 0; i < 3; i++) g.write(d(), dsc::class1_weights[i], 0);
  EXPECT_EQ(choose(), 2);
  classes(2, 2);
  g.write(a(), Actor::type_id, 1018);
  // The entry is drawn at random, so one run proves little. If the three entries were drawn
  // evenly, type 10 would stay away 40 times by chance in about one of ten million runs.
  for (int n = 0; n < 40; n++) {
    int32_t type = -1;
    g.write(c(), cw::class_mode, 3);
    g.write(c(), cw::next_class, 0);
    ASSERT_EQ(choose(&type), 1);
    EXPECT_NE(type, 10);
  }
  // Mode 1 overrides the room check too: class 1 stands at its cap of 2, and its first entry is
  // still chosen.
  g.write(c(), cw::class_mode, 1);
  g.write(c(), cw::class1_live, 2);
  int32_t type = -1;
  EXPECT_EQ(choose(&type), 1);
  EXPECT_EQ(type, 10);
}

// The caps add up to 4 while the maximum is 5, as rounding can cause, so the total still allows a
// child that no class has room for. The request bit has to be cleared anyway, or it would stay
// pending for the next step.
TEST_F(BirthTest, BothClassesFullUsesTheRequestUpWithoutABirth) {
  classes(2, 2);
  g.write(d(), dsc::max_children, 5);
  g.write(c(), cw::class2_live, 2);
  g.write(c(), cw::class1_live, 2);
  g.write(c(), cw::live_children, 4);
  g.write(c(), C::state, 4);
  g.write(c(), C::hit_points, 10);
  g.write(c(), cw::reaction_flags, cw::kReactionBirth);
  int spawns = 0;
  fake(sym::actor_spawn_pooled, [&](guest::Guest& gg) {
    spawns++;
    gg.set_v0(0);
  });
  // Placement and region are made to succeed, so the absence of a spawn comes from the choice of
  // class and not from a failed lookup.
  fake(sym::world_placement, [&](guest::Guest& gg) { gg.set_v0(d(2)); });
  fake(sym::region_query, [&](guest::Guest& gg) { gg.set_v0(w.end); });
  react();
  EXPECT_EQ(g.read(c(), cw::reaction_flags) & cw::kReactionBirth, 0u);
  EXPECT_EQ(spawns, 0);
}

// Follows the bookkeeping of a birth for several mothers. The numbering is crossed: a class-1
// child gets parent slot 2, a class-2 child slot 1.
TEST_F(BirthTest, AChildGetsItsTypeCountsSlotOwnerAndGrowth) {
  classes(2, 2);
  const uint32_t child = a(1), cc = c(1);
  fake(sym::world_placement, [&](guest::Guest& gg) { gg.set_v0(d(1)); });
  fake(sym::region_query, [&](guest::Guest& gg) { gg.set_v0(w.end); });
  uint32_t counter = 0;
  fake(sym::actor_spawn_pooled, [&](guest::Guest& gg) {
    // The last of the spawn's sixteen arguments is the address of the mother's live-children word,
    // which is how the pool learns which counter belongs to the child.
    counter = gg.stack_arg(15);
    gg.set_v0(child);
  });
  int resized = 0;
  fake(sym::actor_resize_effect_start, [&](guest::Guest&) { resized++; });
  struct Case {
    uint16_t mother;
    int32_t next_class;
    uint8_t child_behaviour;
    uint16_t child_type;
    int32_t slot;
    bool grows;
  };
  // Take the row of mother 1020: next class 2 gives a class-2 child in slot 1, the class-2 count
  // becomes 1, the next class becomes 1, the type becomes 1006, and the child is resized and
  // growing. Mother 1005 leaves the type alone, so the 77 written beforehand remains.
  const Case cases[] = {{1003, 0, 1, 1002, 2, false}, {1018, 0, 7, 1000, 2, false}, {1018, 2, 7, 1001, 1, false},
                        {1020, 2, 8, 1006, 1, true},  {1021, 0, 3, 1007, 2, false}, {1005, 0, 1, 77, 2, false}};
  for (const Case& k : cases) {
    resized = 0;
    g.write(child, Actor::type_id, 77);
    g.write(cc, slots::ids[0], k.child_behaviour);
    g.write(cc, cw::growing, 0);
    g.write(a(), Actor::type_id, k.mother);
    g.write(c(), cw::next_class, k.next_class);
    g.write(c(), cw::class_mode, 3);
    g.write(c(), cw::class1_live, 0);
    g.write(c(), cw::class2_live, 0);
    // One birth costs one unit, so 3 must be left.
    g.write(c(), cw::spawn_budget, 4);
    call_guest(g, sym::creature_child_spawn, a(), c());
    EXPECT_EQ(counter, c() + cw::live_children.off);
    EXPECT_EQ(g.read(child, Actor::type_id), k.child_type) << k.mother;
    EXPECT_EQ(g.read(cc, C::parent), a());
    EXPECT_EQ(g.read(cc, C::parent_slot), k.slot) << k.mother;
    EXPECT_EQ(g.read(c(), cw::spawn_budget), 3);
    EXPECT_EQ(g.read(c(), k.slot == 2 ? cw::class1_live : cw::class2_live), 1) << k.mother;
    // The word now names the other class, which produces the alternation while both have room.
    EXPECT_EQ(g.read(c(), cw::next_class), k.slot == 2 ? 2 : 1);
    // Only the class-1 child has its owner word checked; the parent word is set for both classes.
    if (k.slot == 2) {
      EXPECT_EQ(g.read(cc, C::owner), a());
    }
    // Mothers 1019 to 1022 start the resize effect. Growing is a separate mark: 1021 resizes its
    // child here but does not set it.
    EXPECT_EQ(resized, (k.mother >= 1019 && k.mother <= 1022) ? 1 : 0) << k.mother;
    EXPECT_EQ(g.read(cc, cw::growing), k.grows ? 1 : 0) << k.mother;
    if (k.mother == 1018 && k.slot == 2) {
      EXPECT_EQ(g.read(cc, C::draw_cb), sym::model_draw_actor);
    }
  }
}

// Serves the two queue words over several calls. The first call takes 41 from queued_next; the
// second, back in state 50 with that word empty, takes 18 from queued_after.
TEST_F(CreatureCoreTest, AnimEndNextServesTheQueue) {
  g.write(c(), C::loops, 1);
  g.write(c(), C::state, 50);
  g.write(c(), cw::queued_next, 41);
  g.write(c(), cw::queued_after, 18);
  g.write(c(), C::applied_state, 3);
  call_guest(g, sym::creature_anim_end_next, a(), c());
  // -1 makes the entered state start its animation afresh; 3 is written before each of the first
  // two calls so that the reset shows.
  EXPECT_EQ(g.read(c(), C::applied_state), -1);
  g.write(c(), C::state, 50);
  g.write(c(), C::loops, 1);
  g.write(c(), C::applied_state, 3);
  call_guest(g, sym::creature_anim_end_next, a(), c());
  EXPECT_EQ(g.read(c(), C::applied_state), -1);
  g.write(c(), C::loops, 1);
  // The creature is in 18 now, and queued_after is served only from state 50. The callback goes to
  // 11 instead and leaves the 19 waiting.
  g.write(c(), cw::queued_after, 19);
  call_guest(g, sym::creature_anim_end_next, a(), c());  // in 18, not 50
  EXPECT_EQ(s->states, (std::vector<int32_t>{41, 18, 11}));
  EXPECT_EQ(g.read(c(), cw::queued_after), 19);
  // No loop has been completed, so the callback does nothing and the list of states stays at
  // three.
  g.write(c(), C::loops, 0);
  call_guest(g, sym::creature_anim_end_next, a(), c());
  EXPECT_EQ(s->states.size(), 3u);
}

// Pins the order of entering and clearing. The state's entry code can still see the queue word it
// came from, and whatever it writes to that same word is wiped afterwards.
TEST_F(CreatureCoreTest, AnimEndNextClearsTheQueueWordOnlyAfterEnteringItsState) {
  std::vector<std::pair<int32_t, int32_t>> seen;
  // Notes both queue words at the moment of entry, before overwriting them with 77.
  fake(sym::actor_set_state, [&](guest::Guest& f) {
    seen.emplace_back(f.read(f.a1(), cw::queued_next), f.read(f.a1(), cw::queued_after));
    f.write(f.a1(), C::state, static_cast<int8_t>(f.a2()));
    // An on-enter callback that queues states of its own.
    f.write(f.a1(), cw::queued_next, 77);
    f.write(f.a1(), cw::queued_after, 77);
  });
  g.write(c(), C::loops, 1);
  g.write(c(), cw::queued_next, 41);
  g.write(c(), cw::queued_after, -1);
  call_guest(g, sym::creature_anim_end_next, a(), c());
  EXPECT_EQ(g.read(c(), cw::queued_next), -1) << "cleared after the entry";
  // The other word is not touched by the clearing, so a state queued there during the entry
  // survives.
  EXPECT_EQ(g.read(c(), cw::queued_after), 77);

  // The mirrored case: state 50 with an empty queued_next uses queued_after, so this time that
  // word is cleared and the 77 in queued_next stays.
  g.write(c(), C::state, 50);
  g.write(c(), C::loops, 1);
  g.write(c(), cw::queued_next, -1);
  g.write(c(), cw::queued_after, 18);
  call_guest(g, sym::creature_anim_end_next, a(), c());
  EXPECT_EQ(g.read(c(), cw::queued_after), -1) << "cleared after the entry";
  EXPECT_EQ(g.read(c(), cw::queued_next), 77);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{41, -1}, {-1, 18}})) << "each entry sees its queue word";
}

// Speed and turn rate are two draws, each between the low and the high
// bound in that order (the draw is not symmetric in its bounds).
TEST_F(CreatureCoreTest, VaryInitDrawsSpeedThenTurnRateEachFromLowToHigh) {
  // Two different bounds, so that swapping them would show in the recorded pairs.
  cd::kVaryLow.set(g, 0.75f);
  cd::kVaryHigh.set(g, 1.5f);
  std::vector<std::pair<float, float>> draws;
  fake(sym::rand_lerp, [&](guest::Guest& gg) {
    draws.emplace_back(gg.fpr_f32(12), gg.fpr_f32(14));
    // Different results for the first and second draw reveal which field each one ends up in.
    gg.set_fpr_f32(0, draws.size() == 1 ? 11.0f : 22.0f);
  });
  // Unlike the companion's set-up, which draws its offsets, this routine sets all three to 0; the
  // 5 makes that visible.
  for (uint32_t i = 0; i < 3; i++) g.write(c(), C::target_offset[i], 5.0f);
  call_guest(g, sym::creature_vary_init, a(), c());
  EXPECT_EQ(draws, (std::vector<std::pair<float, float>>{{0.75f, 1.5f}, {0.75f, 1.5f}}));
  EXPECT_EQ(g.read(c(), C::anim_speed_factor), 11.0f);
  EXPECT_EQ(g.read(c(), cw::turn_rate), 22.0f);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c(), C::target_offset[i]), 0.0f) << i;
}

}  // namespace
