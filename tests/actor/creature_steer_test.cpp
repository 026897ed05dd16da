// The steering state callbacks. Where the creature is heading (the goal
// records), the turn, the state machine, the action choice, the evade, the
// path cursor and the aim queries are fakes at their guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/alerts.h"
#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/state_tables.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;
using Strings = std::vector<std::string>;

// The path cursor fake returns kPoint as the current point, and the reach test writes that point's
// flags there. kTables is room for the state tables built by the state 20 test.
constexpr uint32_t kPoint = 0x80294000;
constexpr uint32_t kTables = 0x80295000;

std::string num(float v) { return std::to_string(v); }
float as_f(uint32_t r) { return std::bit_cast<float>(r); }

// The creature-steering tests' scene on the actor fixture holding it: a
// creature (a, c, desc its descriptor) with a target, its goal records,
// and fakes of the routines steering calls, noting their calls.
struct SteerScene {
  explicit SteerScene(actortest::ActorTest& fixture) : fx(fixture) {}
  actortest::ActorTest& fx;
  void set_up() {
    fx.build({kDescCreature, kDescCreature});
    a = fx.actor(0);
    c = fx.controller(0);
    target = fx.actor(1);
    desc = fx.w.descriptors[0];
    fx.g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Stores the new state but leaves previous_state, applied_state and the flags alone. Tests
    // that depend on those fields set them by hand or install a fuller fake.
    fx.fake(sym::actor_set_state, [this](guest::Guest& g) {
      fx.log.note("state " + std::to_string(static_cast<int32_t>(g.a2())));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    // Stands in for the whole search for a destination: it copies two goal records, the goal first
    // and the hunt right behind it, into the caller's buffer. The buffer address is kept so later
    // fakes can check that they are handed the same records.
    fx.fake(sym::actor_goals_update, [this](guest::Guest& g) {
      fx.log.note("goals " + std::to_string(g.a3()) + " " + std::to_string(g.stack_arg(4)));
      for (uint32_t k = 0; k < 2 * ActorGoal::size; k += 4) g.write_u32(g.a2() + k, goals[k / 4]);
      goals_at = g.a2();
    });
    fx.fake(sym::actor_home_delta, [this](guest::Guest& g) { g.write(g.a2(), HomeDelta::moved_length, moved); });
    fx.fake(sym::actor_turn_toward,
            [this](guest::Guest& g) { fx.log.note("turn " + num(as_f(g.a2())) + " " + num(as_f(g.a3()))); });
    // Returns the test's chosen action, where 0 means that nothing was chosen.
    fx.fake(sym::actor_choose_action, [this](guest::Guest& g) {
      fx.log.note("choose");
      EXPECT_EQ(g.a2(), goals_at);
      g.set_v0(static_cast<uint32_t>(action));
    });
    fx.fake(sym::angle_wrap, [](guest::Guest&) {});  // the angles here need no wrapping
    fx.fake(sym::actor_try_evade, [this](guest::Guest&) { fx.log.note("evade"); });
    fx.fake(sym::path_cursor_point, [this](guest::Guest& g) {
      EXPECT_EQ(g.a0(), c + C::path_cursor);
      g.set_v0(kPoint);
    });
    fx.fake(sym::path_cursor_step, [this](guest::Guest& g) {
      EXPECT_EQ(g.a1(), a);
      fx.log.note("path_step");
    });
    // The bounds arrive in float registers 12 and 14 and the result goes back in 0. Returning a
    // fixed value makes the draws repeatable while the log still shows the range asked for.
    fx.fake(sym::rand_lerp, [this](guest::Guest& g) {
      fx.log.note("rand " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)));
      g.set_fpr_f32(0, drawn);
    });
    // Neutral starting values: previous state 5 gives no turn boost, as states 1 and 2 do, and
    // type 1000 has none of the special cases tested below.
    fx.g.write(c, C::state, 4);
    fx.g.write(c, C::previous_state, 5);
    fx.g.write(a, Actor::type_id, 1000);
  }
  // Goal record fields (and the hunt record's, +0x44).
  void goal(uint32_t target_rec, float angle, float distance) {
    set(ActorGoal::target.off, target_rec);
    setf(ActorGoal::angle.off, angle);
    setf(ActorGoal::distance.off, distance);
  }
  // Fills the second record, which starts ActorGoal::size bytes after the first. Only the vertical
  // part of the offset can be set, the word at +4, as it drives the climb and pitch of a submerged
  // creature.
  void hunt(int32_t kind, float angle, float distance, float offset_y = 0.0f) {
    set(ActorGoal::size + ActorGoal::kind.off, static_cast<uint32_t>(kind));
    setf(ActorGoal::size + ActorGoal::angle.off, angle);
    setf(ActorGoal::size + ActorGoal::distance.off, distance);
    setf(ActorGoal::size + ActorGoal::offset.off + 4, offset_y);
  }
  // Offsets are in bytes while the array holds words, hence the division by 4; floats go in as
  // their bits.
  void set(uint32_t off, uint32_t v) { goals[off / 4] = v; }
  void setf(uint32_t off, float v) { goals[off / 4] = std::bit_cast<uint32_t>(v); }
  // The log is emptied first, so it describes one call. Guest memory is kept, so the state, flags
  // and timers left by one run are the start of the next unless the test resets them.
  void run(uint32_t routine) {
    fx.log.clear();
    call_guest(fx.g, routine, a, c);
  }
  // The prefix is plain text, so "state" would also pick up the "state4" lines that some tests
  // note.
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : fx.log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  uint32_t a = 0, c = 0, target = 0, desc = 0, goals_at = 0;
  uint32_t goals[2 * ActorGoal::size / 4] = {};
  float moved = 0.0f;
  int32_t action = 0;
  float drawn = 0.0f;
};

class SteerTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  // Has to come before the references, which bind to its fields; set_up later fills in the values
  // they show.
  SteerScene scene{*this};
  decltype(SteerScene::a)& a = scene.a;
  decltype(SteerScene::c)& c = scene.c;
  decltype(SteerScene::target)& target = scene.target;
  decltype(SteerScene::desc)& desc = scene.desc;
  decltype(SteerScene::goals_at)& goals_at = scene.goals_at;
  decltype(SteerScene::action)& action = scene.action;
  decltype(SteerScene::drawn)& drawn = scene.drawn;
};

// The tuning values are chosen so that the product in a turn line reveals which factors went into
// it. By default the creature hunts home from beyond its reach and has no goal target, so no
// action is chosen.
class PursueTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    using namespace steer_data;
    kHuntTurn.set(g, 0.5f);
    kHuntTurn1009.set(g, 0.75f);
    kHuntTurnBoost.set(g, 2.0f);
    kHuntNear.set(g, 10.0f);
    kHuntNearFactor.set(g, 3.0f);
    kHuntPathFactor.set(g, 5.0f);
    kGoalTurn.set(g, 0.125f);
    kGoalTurn1009.set(g, 0.25f);
    kGoalTurnBoost.set(g, 4.0f);
    kFacing.set(g, 0.1f);
    kFacing1009.set(g, 0.3f);
    kReachPath.set(g, 20.0f);
    kReach.set(g, 30.0f);
    kReachGoalAdd.set(g, 100.0f);
    kTurnInPlaceLeft.set(g, 1.0f);
    kTurnInPlaceRight.set(g, 2.0f);
    scene.hunt(kGoalHome, 0.5f, 50.0f);
    scene.goal(0, 0.05f, 5.0f);
  }
  SteerScene scene{*this};
  decltype(SteerScene::a)& a = scene.a;
  decltype(SteerScene::c)& c = scene.c;
  decltype(SteerScene::target)& target = scene.target;
  decltype(SteerScene::moved)& moved = scene.moved;
  decltype(SteerScene::action)& action = scene.action;
};

TEST_F(PursueTest, TurnRates) {
  struct Case {
    const char* name;
    uint16_t type;
    int8_t previous, state;
    uint32_t entry_flags;
    float hunt_distance;
    std::string turn;
  };
  // Factors multiply: the last hunt case is 0.5 * 2 (boost) * 3 (near) * 5 (state 3) = 15. Flag
  // 0x400 switches to the goal's angle and rates, and neither the near nor the state 3 factor
  // applies: type 1009 boosted gives 0.25 * 4 = 1.
  const Case cases[] = {
      {"plain, toward the hunt angle", 1000, 5, 4, 0, 50.0f, "turn 0.500000 0.500000"},
      {"type 1009", 1009, 5, 4, 0, 50.0f, "turn 0.750000 0.500000"},
      {"boosted after state 1", 1000, 1, 4, 0, 50.0f, "turn 1.000000 0.500000"},
      {"boosted after state 2", 1009, 2, 4, 0, 50.0f, "turn 1.500000 0.500000"},
      {"near", 1000, 5, 4, 0, 5.0f, "turn 1.500000 0.500000"},
      {"state 3", 1000, 5, 3, 0, 50.0f, "turn 2.500000 0.500000"},
      {"near in state 3 after state 1", 1000, 1, 3, 0, 5.0f, "turn 15.000000 0.500000"},
      {"flag 0x400: toward the goal", 1000, 5, 4, 0x400, 5.0f, "turn 0.125000 0.050000"},
      {"flag 0x400, 1009, boosted", 1009, 2, 4, 0x400, 5.0f, "turn 1.000000 0.050000"},
  };
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    g.write(c, C::previous_state, k.previous);
    g.write(c, C::state, k.state);
    g.write(c, C::entry_flags, k.entry_flags);
    scene.hunt(kGoalHome, 0.5f, k.hunt_distance);
    scene.run(sym::creature_pursue);
    EXPECT_EQ(scene.lines("turn"), Strings{k.turn}) << k.name;
    EXPECT_TRUE(g.read(a, Actor::flags) & kActorRootMotion) << k.name;
    // The goal records must be refreshed before anything reads them, so this call comes first.
    // Holding asks with 0 as the first number where pursuing asks with 1.
    EXPECT_EQ(log.lines().front(), "goals 1 1") << k.name;
  }
}

TEST_F(PursueTest, FacingTheGoalTargetEntersTheChosenAction) {
  // An angle of -0.1 is exactly at the tolerance of 0.1 and still counts as facing. The 0.2 used
  // next fails that but passes the 0.3 of type 1009.
  scene.goal(target, -0.1f, 5.0f);
  action = 9;
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("state"), Strings{"state 9"});
  EXPECT_TRUE(scene.lines("evade").empty()) << "the evade is skipped";

  scene.goal(target, 0.2f, 5.0f);
  scene.run(sym::creature_pursue);
  EXPECT_TRUE(scene.lines("choose").empty()) << "not facing it";
  g.write(a, Actor::type_id, kType1009);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("choose").size(), 1u) << "type 1009 has a wider tolerance";

  scene.goal(0, 0.0f, 5.0f);
  scene.run(sym::creature_pursue);
  EXPECT_TRUE(scene.lines("choose").empty()) << "no goal target";
}

TEST_F(PursueTest, Behaviour12ChoosingAimStaysPut) {
  scene.goal(target, 0.0f, 5.0f);
  // For behaviour 12 this choice ends the routine early: it neither enters the state nor goes on
  // to the reach test and the evade.
  action = creature_states::kAim;
  g.write(c, behaviour_slots::ids[0], 12);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(log.lines().back(), "choose") << "no state and no evade";
  EXPECT_EQ(g.read(c, C::state), 4);

  // An action of 0 does not end the routine, so it carries on to the distance test and finishes
  // with the evade.
  action = 0;
  scene.run(sym::creature_pursue);
  EXPECT_EQ(log.lines().back(), "evade") << "nothing chosen: the reach decides";
}

TEST_F(PursueTest, ReachAndBeyond) {
  struct Case {
    const char* name;
    int32_t kind;
    float distance, angle;
    uint16_t point_flags;
    uint32_t entry_flags;
    Strings tail;
  };
  // Path points are reached at 20 and home at 30, both inclusive; flag 0x400 adds 100, so 120 is
  // within 130. Beyond the reach a path point gives state 3 even at angle 3, while home gives
  // state 6 when the angle passes 1 to the left or 2 to the right, else state 4.
  const Case cases[] = {
      {"path point, bit clear: next point", kGoalPathPoint, 20.0f, 0.0f, 0, 0, {"path_step", "evade"}},
      {"path point, bit set", kGoalPathPoint, 20.0f, 0.0f, kPathPointFacing, 0, {"state 12", "evade"}},
      {"standoff", kGoalStandoff, 20.0f, 0.0f, 0, 0, {"state 14", "evade"}},
      {"home", kGoalHome, 30.0f, 0.0f, 0, 0, {"state 11", "evade"}},
      {"home, the goal's reach", kGoalHome, 120.0f, 0.0f, 0, 0x400, {"state 11", "evade"}},
      {"path point beyond", kGoalPathPoint, 21.0f, 3.0f, 0, 0, {"state 3", "evade"}},
      {"beyond, left wide", kGoalHome, 31.0f, -1.5f, 0, 0, {"state 6", "evade"}},
      {"beyond, left narrow", kGoalHome, 31.0f, -1.0f, 0, 0, {"state 4", "evade"}},
      {"beyond, right narrow", kGoalHome, 31.0f, 1.5f, 0, 0, {"state 4", "evade"}},
      {"beyond, right wide", kGoalHome, 31.0f, 2.5f, 0, 0, {"state 6", "evade"}},
  };
  for (const Case& k : cases) {
    scene.hunt(k.kind, k.angle, k.distance);
    g.write(kPoint, PathPoint::flags, k.point_flags);
    g.write(c, C::entry_flags, k.entry_flags);
    // The fake stores what the last case entered, and a creature left turning on the spot would
    // wait for a loop instead of deciding anew.
    g.write(c, C::state, 4);
    scene.run(sym::creature_pursue);
    const Strings all = log.lines();
    // Only the tail is compared, as the goal update and the turn come before it. The lines were
    // copied into a local so that both iterators belong to one vector.
    EXPECT_EQ(Strings(all.end() - 2, all.end()), k.tail) << k.name;
  }
}

// The hunt distance of 5 is well within reach, so the missing loop alone holds the creature back.
// Leaving earlier would cut the turning animation short.
TEST_F(PursueTest, TurningOnTheSpotWaitsForALoop) {
  g.write(c, C::state, creature_states::kTurnInPlace);
  scene.hunt(kGoalHome, 0.0f, 5.0f);
  scene.run(sym::creature_pursue);
  EXPECT_TRUE(scene.lines("state").empty());
  EXPECT_EQ(log.lines().back(), "evade") << "the evade still runs";
  g.write(c, C::loops, 1);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});
}

TEST_F(PursueTest, SubmergedCreaturesClimbAndPitch) {
  using namespace steer_data;
  kSwimHuntFar.set(g, 40.0f);
  kSwimTurn.set(g, 0.25f);
  kSwimTurnBoost.set(g, 2.0f);
  kSwimClimbShare.set(g, 1.0f);
  kSwimClimbMax.set(g, 3.0f);
  kSwimClimbMin.set(g, -3.0f);
  kSwimPitchShare.set(g, 0.5f);
  kSwimPitchMax.set(g, 1.0f);
  kSwimPitchMin.set(g, -1.0f);
  // Mode 2 selects the swimming branch, which has its own turn rates and also steers the vertical
  // speed and the body pitch.
  g.write(c, creature::mode, 2);
  moved = 100.0f;  // no acceleration limit to speak of

  // accelerate_clamped moves by the offset times the frame step: 0 + 10 = 10, clamped to 3.
  scene.hunt(kGoalPathPoint, 0.5f, 50.0f, 10.0f);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("turn"), Strings{"turn 0.250000 0.500000"});
  EXPECT_EQ(scene.lines("state"), Strings{"state 3"});
  EXPECT_EQ(g.read(a, Actor::velocity[1]), 3.0f);
  EXPECT_EQ(g.read(c, creature::body_pitch), -std::bit_cast<float>(0x3D8EFA36u)) << "the pitch toward -1 at its rate";

  // The climb starts from rest again: 0 - 1 = -1, inside the limit of -3. The pitch now heads for
  // +0.5, and one step of the same size brings it from about -0.07 back to 0.
  g.write(a, Actor::velocity[1], 0.0f);
  scene.hunt(kGoalHome, 0.5f, 30.0f, -1.0f);
  scene.run(sym::creature_pursue);
  EXPECT_TRUE(scene.lines("turn").empty()) << "near: no turn";
  EXPECT_EQ(scene.lines("state"), Strings{"state 4"});
  EXPECT_EQ(g.read(a, Actor::velocity[1]), -1.0f);
  EXPECT_NEAR(g.read(c, creature::body_pitch), 0.0f, 1e-7) << "back toward 0.5";

  // Swimming does not compare the new state with the current one. The next test shows what that
  // repeated entry does to the turn boost.
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("state"), Strings{"state 4"}) << "entered again while already in it";
}

TEST_F(SteerTest, ASubmergedPursuerReentersItsStateSoItsBoostLastsOneFrame) {
  using namespace steer_data;
  kSwimHuntFar.set(g, 40.0f);
  kSwimTurn.set(g, 0.25f);
  kSwimTurnBoost.set(g, 2.0f);
  // As actor_set_state does: the state it is asked in, current or not, becomes the previous one.
  fake(sym::actor_set_state, [this](guest::Guest& f) {
    log.note("state " + std::to_string(static_cast<int32_t>(f.a2())));
    // The old state must be read before the next line overwrites it; in the other order
    // previous_state would just be the new state.
    f.write(f.a1(), C::previous_state, f.read(f.a1(), C::state));
    f.write(f.a1(), C::state, static_cast<int8_t>(f.a2()));
  });
  g.write(c, creature::mode, 2);
  g.write(c, C::state, static_cast<int8_t>(creature_states::kPath));
  // Previous state 1 doubles the turn, 0.25 * 2 = 0.5. The run then enters kPath from kPath, which
  // makes kPath the previous state, so the second run turns at the plain 0.25.
  g.write(c, C::previous_state, 1);
  scene.hunt(kGoalPathPoint, 0.5f, 50.0f);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("turn"), Strings{"turn 0.500000 0.500000"}) << "boosted just after state 1";
  EXPECT_EQ(scene.lines("state"), Strings{"state 3"}) << "asked again though current";
  EXPECT_EQ(g.read(c, C::previous_state), creature_states::kPath);
  scene.run(sym::creature_pursue);
  EXPECT_EQ(scene.lines("turn"), Strings{"turn 0.250000 0.500000"}) << "the boost is over";
}

TEST_F(SteerTest, HoldTurnsUnlessTheTypeOrBehaviourHoldsStill) {
  using namespace steer_data;
  kHoldTurn.set(g, 0.5f);
  kHoldSideAngle.set(g, 1.0f);
  kHoldSideTurn.set(g, 0.25f);
  struct Case {
    const char* name;
    uint16_t type;
    uint8_t behaviour;
    int8_t state;
    Strings turn;
  };
  // Type 1018 holds still in state 15, and behaviour 12 outside it. Behaviour 11 in state 15
  // stands side on: it aims at 0.25 - 1 = -0.75 with the slower side rate. The evade runs in all
  // five cases, turn or no turn.
  const Case cases[] = {
      {"plain", 1000, 0, 15, {"turn 0.500000 0.250000"}},
      {"1018 in state 15", kType1018, 0, 15, {}},
      {"1018 in another state", kType1018, 0, 16, {"turn 0.500000 0.250000"}},
      {"behaviour 12 outside 15", 1000, 12, 16, {}},
      {"behaviour 11 in 15: side on", 1000, 11, 15, {"turn 0.250000 -0.750000"}},
  };
  scene.goal(target, 0.25f, 5.0f);
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    g.write(c, behaviour_slots::ids[0], k.behaviour);
    g.write(c, C::state, k.state);
    scene.run(sym::creature_hold);
    EXPECT_EQ(scene.lines("turn"), k.turn) << k.name;
    EXPECT_EQ(log.lines().front(), "goals 0 1") << k.name;
    EXPECT_EQ(log.lines().back(), "evade") << k.name;
  }
}

// Entering a state normally restarts its animation and drops the landed-hit flag. Hold avoids both
// here: it marks state 20 as already applied, takes over the new entry's animation speed and puts
// the flag back.
TEST_F(SteerTest, HoldEntersState20WithoutRestartingTheAnimation) {
  actortest::StateTableChain chain{g, kTables};
  const uint32_t table = chain.add_table({{.id = 4}, {.id = 20, .anim_speed = 0.75f}});
  fake(sym::actor_set_state, [&](guest::Guest& g) {
    log.note("state " + std::to_string(g.a2()));
    g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    // Points the controller at the second row of table 0, the one with id 20 and speed 0.75, which
    // is where hold has to find the speed.
    g.write(g.a1(), C::entry, chain.entry(0, 1));
    // Dropping the flag here is what gives the later check its meaning: if the flag is set after
    // the run, hold itself restored it.
    g.write(g.a1(), C::flags, g.read(g.a1(), C::flags) & ~kControllerLandedHit);
  });
  g.write(c, C::tables, table);
  g.write(c, C::applied_state, 4);
  g.write(c, C::flags, kControllerLandedHit);
  g.write(c, C::loops, 1);
  g.write(c, behaviour_slots::ids[0], 1);
  g.write(desc, desc_masks::m68, 0x1);  // mode 0 may be held
  scene.run(sym::creature_hold);
  EXPECT_EQ(scene.lines("state"), Strings{"state 20"});
  // Applied state equal to state means there is no pending change to start. The facing and wander
  // routines write -1 instead to force a restart.
  EXPECT_EQ(g.read(c, C::applied_state), 20);
  EXPECT_EQ(g.read(c, C::anim_speed), 0.75f);
  EXPECT_TRUE(g.read(c, C::flags) & kControllerLandedHit);
  EXPECT_EQ(log.lines().back(), "evade");

  // Bit 0 stands for mode 0, so a mask of 0x20 does not allow it. The state and the flag are put
  // back because the first run changed the one and relied on the other.
  g.write(desc, desc_masks::m68, 0x20);
  g.write(c, C::state, 4);
  g.write(c, C::flags, kControllerLandedHit);
  scene.run(sym::creature_hold);
  EXPECT_NE(scene.lines("state"), Strings{"state 20"}) << "a mode not allowed";
}

TEST_F(SteerTest, HoldAfterALoopGoesOnByTypeAndKind) {
  // A finished loop lets hold move on, and animation 100 is not one of the taunts, which count
  // their loops differently. The goal distance of 5 lies inside the aim range of 10.
  g.write(c, C::loops, 1);
  g.write(c, C::anim_id, 100);
  g.write(desc, D::flags14, 0x40);
  g.write(desc, creature_desc::aim_range, 10.0f);
  scene.goal(target, 0.0f, 5.0f);
  fake(sym::actor_behaviour_state4, [this](guest::Guest&) { log.note("state4"); });

  g.write(desc, D::kind, kDescCreature12);
  scene.run(sym::creature_hold);
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});
  EXPECT_TRUE(g.read(c, C::flags) & 0x08000000u) << "within the aim range";

  // The previous run left the flag set and the fake does not touch it, so this also shows that
  // hold clears it, not merely that it fails to set it.
  g.write(c, behaviour_slots::ids[0], 2);
  scene.run(sym::creature_hold);
  EXPECT_FALSE(g.read(c, C::flags) & 0x08000000u) << "behaviour 2 never sets the range flag";

  // The type is tested ahead of the descriptor kind, which is still kDescCreature12 here and would
  // otherwise lead to state 11.
  g.write(a, Actor::type_id, kType2004);
  scene.run(sym::creature_hold);
  EXPECT_EQ(scene.lines("state4").size(), 1u);

  g.write(a, Actor::type_id, 1000);
  g.write(desc, D::kind, kDescCreature);
  scene.run(sym::creature_hold);
  // Two goal updates in one run: hold's own with 0, then the one made by the pursuit it falls
  // through to.
  EXPECT_EQ(scene.lines("goals"), (Strings{"goals 0 1", "goals 1 1"})) << "kind 1 pursues";

  // Behaviour 12 with bit 0x8 goes to state 48 and so takes precedence over the pursuit that kind
  // 1 gave just above.
  g.write(c, behaviour_slots::ids[0], 12);
  g.write(c, C::creature_flags2, 0x8);
  scene.run(sym::creature_hold);
  EXPECT_EQ(scene.lines("state"), Strings{"state 48"});
}

// The number of loops is skill * 0.5 * 0.1 + 2.9, cut to a whole number and not rounded: 40 gives
// 4.9 and so 4 loops. The skill is read from the field named pain.
TEST_F(SteerTest, TauntLoopsGrowWithTheSkill) {
  using namespace steer_data;
  kTauntSkillA.set(g, 0.5f);
  kTauntSkillB.set(g, 0.1f);
  kTauntBase.set(g, 2.9f);
  g.write(c, C::anim_id, 4500);
  struct Case {
    uint8_t skill, loops;
    bool ends;
  };
  // skill 0: trunc(2.9) = 2 loops; skill 40: trunc(4.9) = 4.
  const Case cases[] = {{0, 1, false}, {0, 2, true}, {40, 3, false}, {40, 4, true}};
  for (const Case& k : cases) {
    g.write(c, C::pain, k.skill);
    g.write(c, C::loops, k.loops);
    // Ending a taunt enters state 11, so the taunting state has to be restored for the next case.
    g.write(c, C::state, 15);
    scene.run(sym::creature_hold);
    EXPECT_EQ(scene.lines("state"), k.ends ? Strings{"state 11"} : Strings{}) << int(k.skill) << " " << int(k.loops);
  }
  g.write(a, Actor::type_id, kType2003);
  // Type 2003 draws its loop count between its own bounds instead of using the skill. The drawn
  // 1.5 counts as 1, so one finished loop is enough.
  drawn = 1.5f;
  g.write(c, C::loops, 1);
  kTauntLow2003.set(g, 1.0f);
  kTauntHigh2003.set(g, 3.0f);
  scene.run(sym::creature_hold);
  EXPECT_EQ(scene.lines("rand"), Strings{"rand 1.000000 3.000000"});
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});
  // With no loop finished and an animation outside the taunts, hold must not draw a count at all.
  g.write(c, C::anim_id, 4555);
  g.write(c, C::loops, 0);
  scene.run(sym::creature_hold);
  EXPECT_TRUE(scene.lines("rand").empty()) << "4555 is no taunt";
}

TEST_F(SteerTest, AimAttackDrawsANewDelayOnlyWhenTheOldRunsOut) {
  steer_data::kAimDelayMax.set(g, 8.0f);
  bool aimed = true;
  fake(sym::actor_aim_at_actor, [&](guest::Guest& g) {
    log.note("aim " + hex(g.a1()) + " " + num(as_f(g.a2())) + " " + num(as_f(g.a3())));
    g.set_v0(aimed ? 1 : 0);
  });
  g.write(desc, creature_desc::aim_range, 60.0f);
  scene.goal(target, 0.0f, 5.0f);
  // A delay that is already 0 is not the same as one that runs out in this frame. The routine acts
  // only on the step from above 0 down to 0 or below.
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(log.lines(), Strings{"goals 1 1"}) << "a delay of 0 at entry never aims";

  // At one unit per frame, 1.5 becomes 0.5 and nothing happens. The next run passes 0, draws 4
  // from the range 0 to 8 and tests the aim in that same frame.
  g.write(c, creature::aim_delay, 1.5f);
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(g.read(c, creature::aim_delay), 0.5f);
  EXPECT_TRUE(scene.lines("rand").empty());
  drawn = 4.0f;
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(g.read(c, creature::aim_delay), 4.0f);
  EXPECT_EQ(scene.lines("rand"), Strings{"rand 0.000000 8.000000"});
  EXPECT_EQ(scene.lines("aim"), Strings{"aim " + hex(target) + " 60.000000 1.919862"});
  EXPECT_EQ(scene.lines("state"), Strings{"state 18"});

  // When the aim test fails, the creature goes to state 49 to turn toward the target instead of
  // attacking in state 18.
  aimed = false;
  g.write(c, C::state, 4);
  g.write(c, creature::aim_delay, 1.0f);
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(scene.lines("state"), Strings{"state 49"});

  scene.goal(0, 0.0f, 5.0f);
  g.write(c, C::state, 4);
  // A delay of 1 reaches 0 exactly in one frame, which counts as run out. The new delay is drawn
  // before the target matters, so it appears even without one.
  g.write(c, creature::aim_delay, 1.0f);
  scene.run(sym::creature_aim_attack);
  EXPECT_TRUE(scene.lines("state").empty()) << "no goal target: a new delay only";
  EXPECT_EQ(scene.lines("rand").size(), 1u);
}

TEST_F(SteerTest, AimAttackInState49TurnsUntilALoop) {
  scene.goal(target, 0.75f, 5.0f);
  g.write(c, C::state, creature_states::kAimTurn);
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(scene.lines("turn"), Strings{"turn 0.130000 0.750000"});
  EXPECT_TRUE(scene.lines("state").empty());
  g.write(c, C::loops, 1);
  scene.run(sym::creature_aim_attack);
  EXPECT_EQ(scene.lines("state"), Strings{"state 48"});
}

// Being aimed at sets the time in state back to 0, so the linger counts from the last moment of
// threat and not from the start of the dodge.
TEST_F(SteerTest, DodgeLastsWhileTheTargetAims) {
  steer_data::kDodgeLinger.set(g, 10.0f);
  int32_t side = 1;
  fake(sym::actor_threat_side, [&](guest::Guest& g) {
    EXPECT_EQ(g.a2(), target);
    EXPECT_EQ(g.a3(), 0x3E860A93u) << "the game's bits of 15 degrees";
    g.set_v0(static_cast<uint32_t>(side));
  });
  g.write(c, C::target_actor, target);
  g.write(c, C::anim_id, 8312);
  g.write(c, C::state_time, 30.0f);
  scene.run(sym::creature_dodge_hold);
  EXPECT_EQ(g.read(c, C::state_time), 0.0f) << "held while aimed at";
  EXPECT_TRUE(scene.lines("state").empty());
  side = 0;
  // The linger has to be exceeded: exactly 10 still holds, while 10.5 lets go.
  g.write(c, C::state_time, 10.0f);
  scene.run(sym::creature_dodge_hold);
  EXPECT_TRUE(scene.lines("state").empty());
  g.write(c, C::state_time, 10.5f);
  scene.run(sym::creature_dodge_hold);
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});

  // The time is still 10.5, past the linger, yet the creature stays. For this animation the
  // finished loop decides and not the clock.
  g.write(c, C::anim_id, 8305);
  scene.run(sym::creature_dodge_hold);
  EXPECT_TRUE(scene.lines("state").empty()) << "another animation waits for its loop";
  g.write(c, C::loops, 1);
  scene.run(sym::creature_dodge_hold);
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});
}

// Both routines write -1 to applied_state after choosing, so the chosen state's animation starts
// afresh even if it is the one already playing.
TEST_F(SteerTest, FaceTargetAndWanderEnterTheChosenActionRestarted) {
  fake(sym::creature_aim_tolerance, [](guest::Guest& g) { g.set_fpr_f32(0, 0.5f); });
  fake(sym::creature_fly_steer, [this](guest::Guest& g) {
    EXPECT_EQ(g.a2(), goals_at);
    log.note("fly");
  });
  steer_data::kTurnRate.set(g, 0.2f);
  // An angle of 0.6 is outside the tolerance of 0.5, so the creature turns and no action is asked
  // for. The -0.5 used next lies right on the limit and counts as facing.
  scene.goal(target, 0.6f, 5.0f);
  action = 9;
  scene.run(sym::creature_face_target);
  EXPECT_EQ(log.lines(), (Strings{"goals 1 1", "turn 0.200000 0.600000"}));
  scene.goal(target, -0.5f, 5.0f);
  g.write(c, C::applied_state, 4);
  scene.run(sym::creature_face_target);
  EXPECT_EQ(scene.lines("state"), Strings{"state 9"});
  EXPECT_EQ(g.read(c, C::applied_state), -1);
  // Facing the target with no action to take, the creature gives up the turn and goes to state 11.
  action = 0;
  scene.run(sym::creature_face_target);
  EXPECT_EQ(scene.lines("state"), Strings{"state 11"});

  action = 7;
  g.write(c, C::applied_state, 4);
  scene.run(sym::creature_wander);
  // Wandering steers first and then asks for an action, with no facing test in between.
  EXPECT_EQ(log.lines(), (Strings{"goals 1 1", "fly", "choose", "state 7"}));
  EXPECT_EQ(g.read(c, C::applied_state), -1);
}

TEST_F(SteerTest, RouteWalkAndAlertPoint) {
  steer_data::kRouteTurn.set(g, 0.3f);
  scene.goal(target, 0.4f, 5.0f);
  scene.run(sym::creature_route_walk);
  EXPECT_EQ(log.lines(), (Strings{"goals 0 1", "turn 0.300000 0.400000"}));
  // The turn still runs in the frame where the loop ends. The path cursor moves on before state 11
  // is entered, so the next state finds the new point.
  g.write(c, C::loops, 1);
  scene.run(sym::creature_route_walk);
  EXPECT_EQ(log.lines(), (Strings{"goals 0 1", "turn 0.300000 0.400000", "path_step", "state 11"}));

  steer_data::kAlertTurn.set(g, 0.6f);
  steer_data::kAlertTurnBoost.set(g, 2.0f);
  g.write(c, C::previous_state, 1);
  // Adding x and z proves that both coordinates were passed: 0.25 + 9 = 9.25. The rate is 0.6 * 2
  // = 1.2 because the previous state is 1. No goal update is noted, since the alert point is read
  // directly.
  fake(sym::actor_angle_to, [](uint32_t, float x, guest::Unread, float z) { return x + z; });
  g.write_f32(creature_data::kAlertPoint, 0.25f);
  g.write_f32(creature_data::kAlertPoint + 8, 9.0f);
  scene.run(sym::creature_face_alert_point);
  EXPECT_EQ(log.lines(), Strings{"turn 1.200000 9.250000"});
}

// A plain dispatch in order of precedence: type 2004 goes to its own routine whatever its kind,
// kind 12 goes to state 11 without updating the goals, and kind 1 runs the full pursuit.
TEST_F(SteerTest, PursueByKind) {
  fake(sym::actor_behaviour_state4, [this](guest::Guest&) { log.note("state4"); });
  g.write(a, Actor::type_id, kType2004);
  scene.run(sym::creature_pursue_by_kind);
  EXPECT_EQ(log.lines(), Strings{"state4"});
  g.write(a, Actor::type_id, 1000);
  g.write(desc, D::kind, kDescCreature12);
  scene.run(sym::creature_pursue_by_kind);
  EXPECT_EQ(log.lines(), Strings{"state 11"});
  g.write(desc, D::kind, kDescCreature);
  scene.run(sym::creature_pursue_by_kind);
  EXPECT_EQ(log.lines().front(), "goals 1 1");
}

}  // namespace
