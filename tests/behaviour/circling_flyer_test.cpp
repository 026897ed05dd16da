// Circling flyer.
#include <gtest/gtest.h>

#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"
#include "tests/behaviour/support/hit_services.h"

namespace {

using game::actor::Actor;
using game::collision::CollisionResult;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace fam = game::behaviour::families;
namespace fy = fam::flyer;
using HookRecord = std::array<uint32_t, 5>;

// Fixture with three creatures: the flyer, its target and a bystander. Separate fakes record state
// changes, hits and random draws.
class CirclingFlyerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    w = behaviourtest::build_creatures(g, 3);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    // A step of 1 takes exactly 1 off the repick timer per call.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  uint32_t target() const { return w.actors[1]; }
  uint32_t other() const { return w.actors[2]; }
  // Passing 0 stands for a move that touched no actor.
  void touched(uint32_t record) { g.write(game::collision::kHomeResult, CollisionResult::object, record); }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

// A bite needs both state 17 and contact with the flyer's own target; each failing case leaves out
// one of the two.
TEST_F(CirclingFlyerTest, ItBitesOnlyItsOwnTargetInStateSeventeen) {
  struct Case {
    const char* name;
    int8_t state;
    bool own, bites;
  };
  const Case cases[] = {{"own target in 17", 17, true, true},
                        {"other actor in 17", 17, false, false},
                        {"own target in 4", 4, true, false}};
  for (const Case& k : cases) {
    h->hooks.clear();
    s->states.clear();
    g.write(c(), C::state, k.state);
    g.write(c(), fam::target, target());
    touched(k.own ? target() : other());
    call_guest(g, sym::flyer_touch_hook, a(), c(), guest::unread);
    if (!k.bites) {
      EXPECT_TRUE(h->hooks.empty()) << k.name;
      EXPECT_TRUE(s->states.empty()) << k.name;
      continue;
    }
    ASSERT_EQ(h->hooks.size(), 1u) << k.name;
    EXPECT_EQ(h->hooks[0].actor, target());
    // The hit record is compared word by word as raw bits, and its first word is the flyer, so the
    // target can tell who bit it.
    EXPECT_EQ(h->hooks[0].record, (HookRecord{a(), 2, 0x41CCCCCC, 0x80000, 0}));
    // The bite also ends state 17, which keeps a lasting contact from biting again on the next
    // move.
    EXPECT_EQ(s->states, std::vector<int32_t>{7});
  }
  // The target word is still set and the state is 17, so only the missing contact can stop the
  // bite.
  touched(0);
  g.write(c(), C::state, int8_t{17});
  call_guest(g, sym::flyer_touch_hook, a(), c(), guest::unread);
  EXPECT_TRUE(h->hooks.empty());
}

// Easing means that the current speed and turn rate move towards the configured ones. Type 1000
// skips this in two of the three states, other types in none.
TEST_F(CirclingFlyerTest, TypeThousandKeepsItsSpeedsWhileCirclingAndFlyingButNotChasing) {
  for (uint32_t k : {fy::kCircleSpeed.addr, fy::kCircleTurn.addr, fy::kChaseSpeed.addr, fy::kChaseTurn.addr,
                     fy::kFlySpeed.addr, fy::kFlyTurn.addr})
    g.write_f32(k, 8.0f);
  fy::kCircleRate.set(g, 1.0f);
  fy::kChaseRate.set(g, 1.0f);
  // Far above one frame step, so the circling calls do not also pick a new point.
  g.write(c(), fy::repick_timer, 100.0f);
  struct Case {
    uint16_t type;
    uint32_t step;
    bool eased;
  };
  const Case cases[] = {{1000, sym::flyer_state_circle, false}, {1000, sym::flyer_state_fly, false},
                        {1000, sym::flyer_state_chase, true},   {5, sym::flyer_state_circle, true},
                        {5, sym::flyer_state_fly, true},        {5, sym::flyer_state_chase, true}};
  for (const Case& k : cases) {
    g.write(a(), Actor::type_id, k.type);
    // Both start at 2 in each case, well away from the configured 8, so any easing shows as a
    // change; how large it is does not matter here.
    g.write(c(), fam::cruise_speed, 2.0f);
    g.write(c(), fam::turn_rate, 2.0f);
    call_guest(g, k.step, a(), c());
    EXPECT_EQ(g.read(c(), fam::cruise_speed) != 2.0f, k.eased) << k.type << " " << std::hex << k.step;
    EXPECT_EQ(g.read(c(), fam::turn_rate) != 2.0f, k.eased) << k.type << " " << std::hex << k.step;
  }
}

// The pick has to cope with a flyer that has no target: it leaves the point and altitude alone but
// still sets the timer, so the next pick is put off.
TEST_F(CirclingFlyerTest, WithoutATargetTheAimPointStaysButARepickTimeIsDrawn) {
  fy::kEnterLow.set(g, 40.0f);
  fy::kEnterHigh.set(g, 50.0f);
  g.write(c(), fam::aim_point[0], 1.0f);
  g.write(c(), fam::aim_point[2], 2.0f);
  g.write(c(), fy::altitude, 3.0f);
  call_guest(g, sym::flyer_pick_circle_point, a(), c());
  EXPECT_EQ(g.read(c(), fam::aim_point[0]), 1.0f);
  EXPECT_EQ(g.read(c(), fam::aim_point[2]), 2.0f);
  EXPECT_EQ(g.read(c(), fy::altitude), 3.0f);
  EXPECT_EQ(g.read(c(), fy::circled), 0u);
  // The low end of 40 to 50, which is where the faked draw lands when the test sets no fraction.
  EXPECT_EQ(g.read(c(), fy::repick_timer), 40.0f);
}

TEST_F(CirclingFlyerTest, ThePickLiesOnTheTargetsCircleAndItsAltitudeUsesTheAimHeight) {
  const fy::CirclePick& p = fy::kCircleEnter;
  for (uint32_t k : {p.r1, p.r2}) g.write_f32(k, 3.0f);
  g.write_f32(p.r3, 1.0f);
  g.write_f32(p.h7, 0.5f);
  for (uint32_t k : {p.h8, p.h9}) g.write_f32(k, 2.0f);
  g.write(target(), Actor::position[1], 4.0f);  // target 1 stands at (10, 4, 0), heading 0
  // The height of the aim point is an input to the pick, so it has to be in place before the call.
  g.write(c(), fam::aim_point[1], 6.0f);
  g.write(a(), Actor::position[1], 100.0f);  // the flyer's own height plays no part
  g.write(c(), fam::target, target());
  call_guest(g, sym::flyer_pick_circle_point, a(), c());
  EXPECT_EQ(g.read(c(), fam::aim_point[0]), 10.0f);
  // With heading 0 the point lies straight along z from the target, at a distance of 3 + 1 = 4,
  // and x stays at the target's 10.
  EXPECT_EQ(g.read(c(), fam::aim_point[2]), 4.0f);
  EXPECT_EQ(g.read(c(), fy::altitude), 7.0f);  // 0.5 * (4 + 6) + 2
  // The pick remembers whom it circles, so that later picks can go round the same actor.
  EXPECT_EQ(g.read(c(), fy::circled), target());
}

TEST_F(CirclingFlyerTest, CirclingEndsWhenCloseOrLate) {
  fy::kCircleMinTime.set(g, 10.0f);
  fy::kCircleNear.set(g, 5.0f);
  fy::kCircleMaxTime.set(g, 30.0f);
  // Type 1000 keeps its speeds while circling, so easing plays no part in this test.
  g.write(a(), Actor::type_id, uint16_t{1000});
  struct Case {
    float time, distance;
    bool ends;
  };
  // Closeness counts only after the minimum time: 10 is not yet past it, 11 is. The distance must
  // be below 5, not equal to it. Past 30 the circling ends at any distance.
  const Case cases[] = {{10.0f, 1.0f, false}, {11.0f, 1.0f, true}, {11.0f, 5.0f, false}, {31.0f, 50.0f, true}};
  for (const Case& k : cases) {
    s->states.clear();
    // Keeps the repick out of the way, since a new pick could change the circled actor checked
    // below.
    g.write(c(), fy::repick_timer, 100.0f);
    g.write(c(), fy::circled, target());
    g.write(c(), C::state_time, k.time);
    s->move.flat_distance = k.distance;
    call_guest(g, sym::flyer_state_circle, a(), c());
    EXPECT_EQ(s->states, k.ends ? std::vector<int32_t>{4} : std::vector<int32_t>{}) << k.time << " " << k.distance;
    // Leaving for state 4 also forgets the circled actor; while circling goes on it must stay.
    EXPECT_EQ(g.read(c(), fy::circled), k.ends ? 0u : target());
  }
}

TEST_F(CirclingFlyerTest, TheCirclingTimerRepicksAroundTheCircledActor) {
  // Equal ends make the new time 20 whatever fraction is drawn.
  fy::kRepickLow.set(g, 20.0f);
  fy::kRepickHigh.set(g, 20.0f);
  g.write_f32(fy::kCircleStep.r3, 2.0f);
  // Only the circled actor is set, not the flyer's target word, so the new point has to come from
  // this one.
  g.write(c(), fy::circled, target());
  // One frame step brings this to 0, which triggers the repick within the same call.
  g.write(c(), fy::repick_timer, 1.0f);
  call_guest(g, sym::flyer_state_circle, a(), c());
  EXPECT_EQ(g.read(c(), fy::repick_timer), 20.0f);
  // The point lies 2 along z from the circled actor at x 10, using the values for a repick rather
  // than those for entering the circle.
  EXPECT_EQ(g.read(c(), fam::aim_point[2]), 2.0f);
  EXPECT_EQ(g.read(c(), fam::aim_point[0]), 10.0f);
}

TEST_F(CirclingFlyerTest, TheChaseBitesWithinTheAttackRangeOfAnOrdinaryTarget) {
  // The range is read from the creature's descriptor, not from its controller.
  g.write(w.descriptors[0], fam::desc_attack_range, 10.0f);
  struct Case {
    uint32_t target;
    int32_t code;
    float distance;
    bool bites;
  };
  // The range is exclusive, so 9 bites and 10 does not. A nonzero code or a missing target
  // prevents the bite even at 9.
  const Case cases[] = {{1, 0, 9.0f, true}, {1, 0, 10.0f, false}, {1, 1, 9.0f, false}, {0, 0, 9.0f, false}};
  for (const Case& k : cases) {
    s->states.clear();
    s->move.target = k.target ? target() : 0;
    s->move.code = k.code;
    s->move.distance = k.distance;
    call_guest(g, sym::flyer_state_chase, a(), c());
    // State 17 is the one in which the touch hook bites, so the chase only prepares the bite and
    // the contact completes it.
    EXPECT_EQ(s->states, k.bites ? std::vector<int32_t>{17} : std::vector<int32_t>{}) << k.code << k.distance;
  }
}

TEST_F(CirclingFlyerTest, InitInstallsTheBite) {
  fy::kInitTurn.set(g, 3.0f);
  // A leftover value, so that the check for 0 below proves that init clears it.
  g.write(c(), fy::circled, target());
  call_guest(g, sym::flyer_init, guest::unread, c());
  EXPECT_EQ(g.read(c(), C::after_move_cb), sym::flyer_touch_hook);
  EXPECT_EQ(g.read(c(), fy::circled), 0u);
  EXPECT_EQ(g.read(c(), fam::turn_rate), 3.0f);
}

}  // namespace
