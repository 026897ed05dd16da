// Arena boss and its device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/render/sym.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"
#include "tests/behaviour/support/hit_services.h"
#include "tests/math/support/data_image.h"

namespace {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::collision::CollisionResult;
using game::player::FoeMeter;
using game::player::PlayerManager;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace fam = game::behaviour::families;
namespace bs = fam::boss;
namespace ch = fam::chase;
using HookRecord = std::array<uint32_t, 5>;

// Calls the boss's and its device's routines one at a time on built actors and checks the states
// they ask for, the hits they deliver and the memory they change. ArenaBossTest sets the frame
// step to 1, so a timer loses one unit per call, and replaces the creature, hit and family
// services with recorders. A test writes its inputs, such as a state, a collision result or tuning
// values, makes the call and then reads the recorded lists. Those lists grow across calls, so
// tests clear them between steps.
constexpr uint32_t kItem = 0x80320000;  // a world item (record kind 3)

// Actor 0 is the boss, 1 the player, 2 an actor of type 1205 and 3 the device. Actors and
// controllers share the same index, so c() belongs to a() and dc() to device().
class ArenaBossTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 4);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write(w.descriptors[1], ActorDescriptor::kind, game::actor::kDescPlayer);
    g.write(pushable(), Actor::type_id, uint16_t{1205});
    g.write(kItem, Actor::kind, game::actor::kRecordWorldItem);
    // The world item gets the same type number as the pushable actor on purpose; the record kind
    // is what tells the two apart.
    g.write(kItem, Actor::type_id, uint16_t{1205});
    // The knock-back turns (0, 2, 3) by heading 0: it stays (0, 2, 3).
    mathtest::write_trig_data(g);
    mathtest::write_matrix_units(g);
    bs::kKnockY.set(g, 2.0f);
    bs::kKnockZ.set(g, 3.0f);
    // With a maximum of 100, hit points read directly as percentages in the fraction tests.
    g.write(c(), C::max_hit_points, 100);
    g.write(c(), C::hit_points, 100);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t player() const { return w.actors[1]; }
  uint32_t pushable() const { return w.actors[2]; }
  uint32_t device() const { return w.actors[3]; }
  uint32_t dc() const { return w.controller(3); }
  // Writes the collision result that the touch hook reads. The wall is written each time too, so
  // one left by an earlier touch cannot leak into the next.
  void touched(uint32_t record, uint32_t wall = 0) {
    g.write(game::collision::kHomeResult, CollisionResult::object, record);
    g.write(game::collision::kHomeResult, CollisionResult::wall_floor, wall);
  }
  void touch() { call_guest(g, sym::boss_touch_hook, a(), c(), guest::unread); }
  // The knock-back (0, 2, 3) within the trigonometry's rounding, or nothing.
  void expect_pushed(uint32_t actor, bool pushed, int state) {
    const float want[3] = {0.0f, pushed ? 2.0f : 0.0f, pushed ? 3.0f : 0.0f};
    for (uint32_t i = 0; i < 3; i++)
      EXPECT_NEAR(g.read(actor, Actor::velocity[i]), want[i], 1e-5f) << state << " " << i;
  }
  std::array<float, 3> velocity(uint32_t actor) {
    return {g.read(actor, Actor::velocity[0]), g.read(actor, Actor::velocity[1]), g.read(actor, Actor::velocity[2])};
  }
  // Clears an earlier push, so that a velocity seen afterwards comes from the call under test.
  void rest(uint32_t actor) {
    for (uint32_t i = 0; i < 3; i++) g.write(actor, Actor::velocity[i], 0.0f);
  }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

TEST_F(ArenaBossTest, AChargeIntoAWallStopsBeforeAnyPlayerIsHit) {
  g.write(c(), C::state, int8_t{17});
  // The player and a wall are reported in the same result. The wall has to win: state 53 is
  // entered and the player gets neither hit nor push.
  touched(player(), 0x80330000);
  touch();
  EXPECT_EQ(s->states, std::vector<int32_t>{53});
  EXPECT_TRUE(h->hooks.empty());
  EXPECT_EQ(velocity(player()), (std::array<float, 3>{}));
}

TEST_F(ArenaBossTest, TypeTwelveOhFiveIsPushedInEveryStateButHurtOnlyInTheCharge) {
  for (const int8_t state : {int8_t{4}, int8_t{17}, int8_t{53}}) {
    h->hooks.clear();
    s->states.clear();
    // The same actor is reused in each round, so its velocity must return to zero or a push from
    // the round before would pass for a new one.
    rest(pushable());
    g.write(c(), C::state, state);
    touched(pushable());
    touch();
    expect_pushed(pushable(), true, state);
    // An ASSERT, because the next check indexes the hook list. State 17 is the charge, the one
    // state of the three in which a hit is delivered.
    ASSERT_EQ(h->hooks.size(), state == 17 ? 1u : 0u) << int(state);
    if (state == 17) {
      EXPECT_EQ(h->hooks[0].record, (HookRecord{a(), 20, 0x41CCCCCC, 0x80000, 0}));
    }
    // Unlike a player, this actor does not end the charge: no state is entered even in state 17.
    EXPECT_TRUE(s->states.empty()) << int(state);
  }
}

TEST_F(ArenaBossTest, APlayerHitInTheChargeIsKnockedBackAndEndsIt) {
  g.write(c(), C::state, int8_t{17});
  touched(player());
  touch();
  ASSERT_EQ(h->hooks.size(), 1u);
  EXPECT_EQ(h->hooks[0].actor, player());
  expect_pushed(player(), true, 17);
  EXPECT_EQ(s->states, std::vector<int32_t>{4});

  h->hooks.clear();
  s->states.clear();
  rest(player());
  // The collision result still names the player, so the state is the one input that differs from
  // the call above; outside the charge the same contact does nothing.
  g.write(c(), C::state, int8_t{4});
  touch();
  EXPECT_TRUE(h->hooks.empty());
  EXPECT_EQ(velocity(player()), (std::array<float, 3>{}));
  EXPECT_TRUE(s->states.empty());
}

TEST_F(ArenaBossTest, AWorldItemIsNeverTakenForTypeTwelveOhFive) {
  g.write(c(), C::state, int8_t{17});
  // The item carries type number 1205 as well. The hook has to look at the record kind before it
  // trusts the type, or it would push and hurt something that is not an actor.
  touched(kItem);
  touch();
  EXPECT_TRUE(h->hooks.empty());
  EXPECT_EQ(velocity(kItem), (std::array<float, 3>{}));
}

TEST_F(ArenaBossTest, TheReturnRestsOnlyAtExactlyTheStartPosition) {
  // The limit is exclusive: a distance of 4 counts as near, while 5 leaves the state and the flag
  // untouched.
  bs::kReturnNear.set(g, 5.0f);
  g.write_f32(bs::kStartPosition, 1.0f);
  g.write_f32(bs::kStartPosition + 4, 2.0f);
  g.write_f32(bs::kStartPosition + 8, 3.0f);
  struct Case {
    const char* name;
    float x, y, z, distance;
    std::vector<int32_t> states;
    bool heading_home;
  };
  // Once near, the three coordinates are compared exactly. A match enters 56 and keeps the flag;
  // the smallest possible step in y already gives state 4 and clears it, so that the boss is no
  // longer heading home.
  const Case cases[] = {{"at the start", 1.0f, 2.0f, 3.0f, 4.0f, {56}, true},
                        {"just off in y", 1.0f, std::nextafter(2.0f, 3.0f), 3.0f, 4.0f, {4}, false},
                        {"off in z", 1.0f, 2.0f, 3.5f, 4.0f, {4}, false},
                        {"not near yet", 1.0f, 2.0f, 3.0f, 5.0f, {}, true}};
  for (const Case& k : cases) {
    s->states.clear();
    // Set again for each case, since the cases that end in state 4 clear it.
    g.write(c(), C::flags, bs::kHeadingHome);
    s->move.point_x = k.x;
    s->move.height = k.y;
    s->move.point_z = k.z;
    s->move.flat_distance = k.distance;
    call_guest(g, sym::boss_state_return, a(), c());
    EXPECT_EQ(s->states, k.states) << k.name;
    EXPECT_EQ((g.read(c(), C::flags) & bs::kHeadingHome) != 0, k.heading_home) << k.name;
  }
}

TEST_F(ArenaBossTest, RegenerationAddsTenPerPeriodUpToTheMaximumAndRefreshesTheDisplay) {
  const uint32_t p = player();
  // The refreshed display belongs to a player, so the manager needs a player array with one record
  // for the routine to find.
  g.write(PlayerManager::base, PlayerManager::player_array, p);
  g.write(PlayerManager::base, PlayerManager::record_count, 1);
  bs::kRegenPeriod.set(g, 3.0f);
  bs::kMeter04.set(g, 4.0f);
  bs::kMeter14.set(g, 14.0f);
  bs::kMeter18.set(g, 18.0f);
  // One unit is left and the frame step is 1, so the first call already completes a period.
  bs::kRegenTimer.set(g, 1.0f);
  g.write(c(), C::hit_points, 85);
  const uint32_t m = p + game::player::Player::foe_meter;

  call_guest(g, sym::boss_state_regen, a(), c());
  // 85 + 10. The meter's fraction below is the new value over the maximum, 95 / 100.
  EXPECT_EQ(g.read(c(), C::hit_points), 95);
  EXPECT_EQ(g.read(c(), C::hit_marker), 1u);
  EXPECT_EQ(g.read(c(), C::last_hitter), p);
  EXPECT_EQ(g.read(m, FoeMeter::kind), 2);
  EXPECT_EQ(g.read(m, FoeMeter::time), 4.0f);
  EXPECT_EQ(g.read(m, FoeMeter::target_x), 14.0f);
  EXPECT_EQ(g.read(m, FoeMeter::target_y), 18.0f);
  EXPECT_EQ(g.read(m, FoeMeter::fraction), 0.95f);
  // The timer was loaded with the full period again, so the next gain comes on the third call from
  // here.
  EXPECT_EQ(bs::kRegenTimer.get(g), 3.0f);
  EXPECT_TRUE(s->states.empty());

  // Two calls take the timer from 3 to 1 without a gain.
  for (int frame = 0; frame < 2; frame++) call_guest(g, sym::boss_state_regen, a(), c());
  EXPECT_EQ(g.read(c(), C::hit_points), 95);
  EXPECT_EQ(bs::kRegenTimer.get(g), 1.0f);
  // The third call runs the timer out. 95 + 10 would be 105, so the value is held at the maximum
  // of 100, and reaching it enters state 58.
  call_guest(g, sym::boss_state_regen, a(), c());
  EXPECT_EQ(g.read(c(), C::hit_points), 100);
  EXPECT_EQ(g.read(m, FoeMeter::fraction), 1.0f);
  EXPECT_EQ(s->states, std::vector<int32_t>{58});
}

TEST_F(ArenaBossTest, TheHealthWatchEntersFortyThreeInModeZeroAndPhaseTwo) {
  bs::kHurtFraction.set(g, 0.5f);
  bs::kPhase2Fraction.set(g, 0.25f);
  struct Case {
    uint16_t hp;
    int32_t mode, phase;
    std::vector<int32_t> states;
    int32_t phase_after;
  };
  // Both limits are inclusive: 50 of 100 meets the half and 25 meets the quarter, while 51 and 26
  // do not. The half matters in mode 0 only. Phase 2 is entered from phase 1; from phase 0 the
  // same 25 hit points change nothing.
  const Case cases[] = {{50, 0, 1, {43}, 1}, {51, 0, 1, {}, 1}, {50, 1, 1, {}, 1},
                        {25, 1, 1, {}, 2},   {25, 1, 0, {}, 0}, {26, 1, 1, {}, 1}};
  for (const Case& k : cases) {
    s->states.clear();
    g.write(c(), C::hit_points, k.hp);
    g.write(c(), ch::mode, k.mode);
    g.write(c(), bs::phase, k.phase);
    call_guest(g, sym::boss_health_watch, a(), c());
    EXPECT_EQ(s->states, k.states) << k.hp << " " << k.mode;
    EXPECT_EQ(g.read(c(), bs::phase), k.phase_after) << k.hp << " " << k.mode;
  }
  g.write_f32(game::kernel::kFrameStep, 2.0f);
  // With a step of 2 the cooldown goes from 3 to 1, and then to 0 instead of -1. The hit points,
  // mode and phase of the last case stay in place and trigger nothing.
  g.write(c(), bs::cooldown, 3.0f);
  call_guest(g, sym::boss_health_watch, a(), c());
  EXPECT_EQ(g.read(c(), bs::cooldown), 1.0f);
  call_guest(g, sym::boss_health_watch, a(), c());
  EXPECT_EQ(g.read(c(), bs::cooldown), 0.0f);
}

TEST_F(ArenaBossTest, TheDeviceCyclesWhileOnAndRunsDownWhenOff) {
  bs::kDeviceInitTime.set(g, 9.0f);
  bs::kDeviceOnTime.set(g, 1.0f);
  bs::kStageTime.set(g, 1.0f);
  bs::kDeviceOffTime.set(g, 5.0f);
  // Publishes the device in kDevice. The on and off routines below are given no usable actor, so
  // this is how they reach the device, and init has to run first.
  call_guest(g, sym::boss_device_init, device(), dc());
  EXPECT_EQ(bs::kDevice.get(g), device());
  EXPECT_EQ(g.read(dc(), C::draw_cb), sym::model_draw_actor);
  EXPECT_EQ(g.read(dc(), C::object_hit_cb), sym::boss_device_struck);
  EXPECT_EQ(g.read(dc(), bs::stage_timer), 9.0f);

  call_guest(g, sym::boss_device_on, guest::unread, guest::unread);  // whichever actor calls
  // Switching on must also reload the stage timer: the 9 left by init would keep the first step
  // below from moving on to stage 2.
  EXPECT_EQ(g.read(dc(), bs::stage), 1);
  std::vector<int32_t> stages, levels;
  // Stage times of 1 with a frame step of 1 advance one stage per call, 1 to 4 and round again.
  // The level rises by one per call to 24 and then starts over at 0, so 26 calls show the wrap and
  // the first step after it.
  for (int frame = 0; frame < 26; frame++) {
    call_guest(g, sym::boss_device_step, guest::unread, dc());
    stages.push_back(g.read(dc(), bs::stage));
    levels.push_back(g.read(dc(), bs::level));
  }
  EXPECT_EQ(std::vector<int32_t>(stages.begin(), stages.begin() + 5), (std::vector<int32_t>{2, 3, 4, 1, 2}));
  EXPECT_EQ(levels[23], 24);
  EXPECT_EQ(levels[24], 0);
  EXPECT_EQ(levels[25], 1);

  // A small level keeps the run-down short. It loses one per step and stays at 0 instead of going
  // negative.
  g.write(dc(), bs::level, 3);
  call_guest(g, sym::boss_device_off, guest::unread, guest::unread);
  EXPECT_EQ(g.read(dc(), bs::stage), 0);
  EXPECT_EQ(g.read(dc(), bs::stage_timer), 5.0f);
  for (const int32_t level : {2, 1, 0, 0}) {
    call_guest(g, sym::boss_device_step, guest::unread, dc());
    EXPECT_EQ(g.read(dc(), bs::level), level);
  }
}

TEST_F(ArenaBossTest, StruckWakeAndTheTwentyFifthLoop) {
  for (const int8_t state : {int8_t{4}, int8_t{5}}) {
    s->states.clear();
    g.write(dc(), C::state, state);
    call_guest(g, sym::boss_device_struck, device(), dc(), guest::unread);
    EXPECT_EQ(s->states, state == 4 ? std::vector<int32_t>{59} : std::vector<int32_t>{}) << int(state);
  }

  s->states.clear();
  // Waking finds the boss through the shared kBoss, which boss_init fills; until then the call has
  // to do nothing.
  call_guest(g, sym::boss_wake, guest::unread, guest::unread);  // no boss yet
  EXPECT_TRUE(s->states.empty());
  call_guest(g, sym::boss_init, a(), c());
  // 55 and 58 enclose the two states that can be woken, 56 and 57, and show that neither neighbour
  // answers.
  for (const int8_t state : {int8_t{55}, int8_t{56}, int8_t{57}, int8_t{58}}) {
    s->states.clear();
    g.write(c(), C::state, state);
    call_guest(g, sym::boss_wake, guest::unread, guest::unread);
    EXPECT_EQ(s->states, state == 56 || state == 57 ? std::vector<int32_t>{44} : std::vector<int32_t>{}) << int(state);
  }

  // The count is compared for equality: 26 does not enter 61, so a routine that is not called
  // while the count stands at 25 misses the change.
  for (const uint8_t loops : {uint8_t{24}, uint8_t{25}, uint8_t{26}}) {
    s->states.clear();
    g.write(c(), C::loops, loops);
    call_guest(g, sym::boss_anim25_to_61, a(), c());
    EXPECT_EQ(s->states, loops == 25 ? std::vector<int32_t>{61} : std::vector<int32_t>{}) << int(loops);
  }
}

TEST_F(ArenaBossTest, InitPublishesTheBossAndItsStart) {
  bs::kLimitA.set(g, 2.0f);
  bs::kLimitB.set(g, 4.0f);
  bs::kInitTurn.set(g, 0.5f);
  // The fraction handed out by the family services: 2 + 0.75 x (4 - 2) gives 3.5, which the
  // integer limit below stores as 3.
  f->t = 0.75f;
  g.write(a(), Actor::position[1], 6.0f);
  g.write(a(), Actor::floor, 0x80340000);
  call_guest(g, sym::boss_init, a(), c());
  EXPECT_EQ(g.read(c(), C::after_move_cb), sym::boss_touch_hook);
  EXPECT_EQ(g.read(c(), C::draw_cb), sym::model_draw_actor_2);
  EXPECT_EQ(g.read(c(), ch::mode), 0);
  EXPECT_EQ(g.read(c(), ch::action_limit), 3);  // 3.5 truncated
  EXPECT_EQ(g.read(c(), fam::turn_rate), 0.5f);
  EXPECT_EQ(bs::kBoss.get(g), a());
  EXPECT_EQ(g.f32(bs::kStartPosition + 4), 6.0f);
  EXPECT_EQ(bs::kStartFloor.get(g), 0x80340000u);

  // Aims the boss back at the position and floor stored by init, so it depends on init having run.
  // The previous aim point is set to the same place, and the flag marks the way home that
  // boss_state_return later checks.
  call_guest(g, sym::boss_aim_start, guest::unread, c());
  EXPECT_EQ(g.read(c(), fam::aim_point[1]), 6.0f);
  EXPECT_EQ(g.read(c(), fam::previous_aim[1]), 6.0f);
  EXPECT_EQ(g.read(c(), fam::aim_floor), 0x80340000u);
  EXPECT_EQ(g.read(c(), C::flags) & bs::kHeadingHome, bs::kHeadingHome);

  call_guest(g, sym::boss_set_mode_1, guest::unread, c());
  EXPECT_EQ(g.read(c(), ch::mode), 1);
  // Mode 1 comes with phase 1, the phase from which the health watch can move on to phase 2.
  EXPECT_EQ(g.read(c(), bs::phase), 1);
}

TEST_F(ArenaBossTest, TheAnimationEndingsEnterTheirStates) {
  const std::pair<uint32_t, int32_t> endings[] = {
      {sym::boss_anim_to_55, 55}, {sym::boss_anim_to_17_a, 17}, {sym::boss_anim_to_4_a, 4}, {sym::boss_anim_to_57, 57},
      {sym::boss_anim_to_4_b, 4}, {sym::boss_anim_to_17_b, 17}, {sym::boss_anim_to_60, 60}, {sym::boss_anim_to_4_c, 4}};
  for (const auto& [routine, id] : endings) {
    s->states.clear();
    // With no loop completed the ending must hold back; one completed loop enters the state. Both
    // are checked on the same controller, so the counter is reset for each routine.
    g.write(c(), C::loops, 0);
    call_guest(g, routine, a(), c());
    EXPECT_TRUE(s->states.empty()) << id;
    g.write(c(), C::loops, 1);
    call_guest(g, routine, a(), c());
    EXPECT_EQ(s->states, std::vector<int32_t>{id});
  }
}

}  // namespace
