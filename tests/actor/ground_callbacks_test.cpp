// The walking creatures' shared state callbacks. actor_set_state, the goal
// update, the turn and the steps of other families are fakes that note their
// calls; the goal update's fake leaves a steering angle of 0.25 in the
// threat block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/anim_clip.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;
using Strings = std::vector<std::string>;

// Left in the goal record by the fake of actor_move; finding it in a logged turn shows that the
// turn came after the update and read its result.
constexpr float kAngle = 0.25f;

// Logged and expected numbers pass through the same formatting, so they can be compared as text.
std::string num(float v) { return std::to_string(v); }

// Callbacks run against fakes that write to a shared log, and the tests compare its lines. Tests
// with a case table call SetUp again for each case, so everything a case may change has to be set
// back here.
class GroundCallbacksTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Needed because SetUp also runs between the cases of one test; lines of an earlier case would
    // otherwise count for the next.
    log.clear();
    build({kDescCreature, kDescCreature});
    a = actor(0);
    c = controller(0);
    desc = w.descriptors[0];
    // At a frame step of 1 a timer falls by exactly 1 on each run, which keeps the expected values
    // easy to follow.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write(a, Actor::type_id, uint16_t{1000});
    g.write(a, Actor::flags, 0u);
    g.write(c, C::flags, 0u);
    g.write(c, C::loops, uint8_t{0});
    g.write(c, C::previous_state, int8_t{0});
    g.write(c, C::anim_id, int16_t{100});
    // Notes the actor and the state asked for and stores the state in the controller it was given,
    // so a test can also see that the right controller was passed.
    fake(sym::actor_set_state, [this](guest::Guest& g) {
      log.note("state " + hex(g.a0()) + " " + std::to_string(static_cast<int32_t>(g.a2())));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    fake(sym::actor_move, [this](guest::Guest& g) {
      // The fifth argument is on the guest stack, 0x10 above the stack pointer, and is logged next
      // to the fourth.
      log.note("move " + std::to_string(g.a3()) + " " + std::to_string(g.u32(g.sp() + 0x10)));
      g.write(g.a2(), ActorGoal::angle, kAngle);
    });
    // Records rate and angle without turning anything, so a turn is checked by its log line and
    // not by the heading.
    fake(sym::actor_turn_toward, [this](guest::Guest& g) {
      log.note("turn " + num(std::bit_cast<float>(g.a2())) + " " + num(std::bit_cast<float>(g.a3())));
    });
    fake(sym::actor_angle_to, [this](guest::Guest& g) {
      log.note("angle_to " + num(std::bit_cast<float>(g.a1())) + " " + num(std::bit_cast<float>(g.a3())));
      g.set_fpr_f32(0, 0.5f);
    });
    fake(sym::actor_try_evade, [this](guest::Guest&) { log.note("evade"); });
    fake(sym::func_002455F0, [this](guest::Guest&) { log.note("chase"); });
    fake(sym::actor_behaviour_state4, [this](guest::Guest&) { log.note("state4_step"); });
    // Returning the sum makes the result depend on both bounds: 2 and 5 give 7.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand_lerp " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)));
      g.set_fpr_f32(0, g.fpr_f32(12) + g.fpr_f32(14));
    });
    // Each turn table has a base rate, another for type 1009, and a factor for slow turning. The
    // values differ enough for a rate to show which entries went into it.
    ground_data::kJumpTurn.base.set(g, 1.0f);
    ground_data::kJumpTurn.base_1009.set(g, 3.0f);
    ground_data::kJumpTurn.slow.set(g, 0.5f);
    ground_data::kEvadeAbove.set(g, 100.0f);
    ground_data::kNoiseTurn.base.set(g, 0.125f);
    ground_data::kNoiseTurn.base_1009.set(g, 0.375f);
    ground_data::kNoiseTurn.slow.set(g, 0.5f);
    ground_data::kCarryTurn.base.set(g, 1.0f);
    ground_data::kCarryTurn.base_1009.set(g, 3.0f);
    ground_data::kCarryTurn.slow.set(g, 0.25f);
    ground_data::kCarryTurnLast.set(g, 5.0f);
    ground_data::kSteerTurn.base.set(g, 2.0f);
    ground_data::kSteerTurn.base_1009.set(g, 6.0f);
    ground_data::kSteerTurn.slow.set(g, 0.5f);
  }
  void run(uint32_t addr) { call_guest(g, addr, a, c); }
  // Matching is by prefix, so "state" would also pick up the "state4_step" line; the hand-over
  // test compares the whole log instead.
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  std::string state(int32_t id) const { return "state " + hex(a) + " " + std::to_string(id); }

  uint32_t a = 0, c = 0, desc = 0;
};

// The rate is picked by type, multiplied by the slow factor when the previous state is 1 or 2, and
// then by a last factor where the callback has one.
TEST_F(GroundCallbacksTest, TurnRates) {
  struct Case {
    uint32_t addr;
    uint16_t type;
    int8_t previous;
    float rate;
  };
  // For func_00246084 type 1009 after state 2 gives 3 x 0.5 x 2 = 3, while state 3 is not slowed.
  // The same type and state in func_00247954 give 3 x 0.25 x 5 = 3.75. func_002485C4 after state 1
  // gives 6 x 0.5 = 3.
  const Case cases[] = {
      {sym::func_00246084, 1000, 0, 2.0f},  // doubled at the end
      {sym::func_00246084, 1009, 0, 6.0f},
      {sym::func_00246084, 1000, 1, 1.0f},
      {sym::func_00246084, 1009, 2, 3.0f},
      {sym::func_00246084, 1000, 3, 2.0f},
      {sym::func_002485C4, 1000, 0, 2.0f},  // no last factor
      {sym::func_002485C4, 1009, 1, 3.0f},
      {sym::func_00247954, 1000, 0, 5.0f},  // in the carry animation, times its
                                            // last factor
      {sym::func_00247954, 1009, 2, 3.75f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.addr) + " " + std::to_string(k.type) + " " + std::to_string(k.previous));
    SetUp();
    g.write(a, Actor::type_id, k.type);
    g.write(c, C::previous_state, k.previous);
    // High enough not to run out and below the 100 at which evading starts, so the turn is the
    // only thing that varies.
    g.write(c, C::behaviour_timer, 50.0f);
    // This callback turns while the carry animation plays; without it there would be no turn line
    // to compare.
    if (k.addr == sym::func_00247954) g.write(c, C::anim_id, int16_t{10000});
    run(k.addr);
    // One update per run, with 0 as the fourth argument and 1 as the fifth.
    EXPECT_EQ(lines("move"), Strings{"move 0 1"});
    EXPECT_EQ(lines("turn"), Strings{"turn " + num(k.rate) + " " + num(kAngle)});
  }
}

TEST_F(GroundCallbacksTest, LandingFlag) {
  struct Case {
    int16_t anim;
    bool flag;
  };
  // The flag goes with animations 4400 to 4554, both ends included; the cases sit on each side of
  // both ends.
  const Case cases[] = {{4399, false}, {4400, true}, {4554, true}, {4555, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.anim);
    SetUp();
    g.write(c, C::anim_id, k.anim);
    // The loop count is 0, so no landing follows, and the timer must count down whether or not the
    // flag is set.
    g.write(c, C::behaviour_timer, 5.0f);
    run(sym::func_00246084);
    EXPECT_EQ((g.read(c, C::flags) & 0x800000u) != 0, k.flag);
    EXPECT_EQ(g.read(c, C::behaviour_timer), 4.0f);
  }
}

// In these animations a finished loop does not land the creature while the timer is above 0. The
// three runs take the timer through 1.5, 0.5 and -0.5.
TEST_F(GroundCallbacksTest, HeldOffLanding) {
  g.write(c, C::anim_id, int16_t{4400});
  g.write(c, C::loops, uint8_t{1});
  g.write(c, C::behaviour_timer, 2.5f);
  g.write(c, C::applied_state, int8_t{7});
  run(sym::func_00246084);  // timer 1.5: held off
  // While landing is held off the applied state is dropped to -1 and the flag is off, although the
  // same animation sets it when no loop is complete.
  EXPECT_EQ(g.read(c, C::applied_state), -1);
  EXPECT_EQ(g.read(c, C::flags) & 0x800000u, 0u);
  EXPECT_TRUE(lines("state").empty());
  run(sym::func_00246084);  // timer 0.5: still held off
  EXPECT_TRUE(lines("state").empty());
  run(sym::func_00246084);  // timer -0.5: lands
  // Landing after the hold leads to state 21, where the ordinary landing in the next test leads to
  // 11.
  EXPECT_EQ(lines("state"), Strings{state(21)});
  EXPECT_EQ(g.read(a, Actor::flags) & kActorRootMotion, kActorRootMotion);
}

TEST_F(GroundCallbacksTest, OrdinaryLandingAtOnce) {
  g.write(c, C::loops, uint8_t{1});
  // A timer of 50 does not delay this landing, because animation 100 is outside the held-off
  // range.
  g.write(c, C::behaviour_timer, 50.0f);
  run(sym::func_00246084);
  EXPECT_EQ(lines("state"), Strings{state(11)});
  EXPECT_EQ(g.read(a, Actor::flags), kActorRootMotion);
  EXPECT_TRUE(lines("evade").empty());
}

TEST_F(GroundCallbacksTest, EvadesWhileTheTimerIsHigh) {
  // The timer is lowered before it is compared: 101.5 becomes 100.5, above the limit of 100.
  g.write(c, C::behaviour_timer, 101.5f);
  run(sym::func_00246084);
  EXPECT_EQ(lines("evade").size(), 1u);
  g.write(c, C::behaviour_timer, 101.0f);  // 100 after the step: not above
  run(sym::func_00246084);
  // Still 1, since the log runs on from the first call: the second run added no evade.
  EXPECT_EQ(lines("evade").size(), 1u);
}

// The turn is made on every run; the hand-over waits until the loop count has passed 4, and then
// goes by type and descriptor kind.
TEST_F(GroundCallbacksTest, NoiseTurnAndHandOver) {
  struct Case {
    const char* name;
    uint8_t loops;
    uint16_t type;
    int32_t kind;
    Strings after;
  };
  const Case cases[] = {
      {"four loops", 4, 1000, kDescCreature, {}},
      {"type 2004", 5, 2004, kDescCreature, {"state4_step"}},
      {"kind 1", 5, 1000, kDescCreature, {"chase"}},
      {"kind 12", 5, 1000, kDescCreature12, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    // The callback turns toward this point, and only its x and z, at offsets 0 and 8, reach the
    // angle query.
    g.write_f32(creature_data::kAlertPoint, 7.0f);
    g.write_f32(creature_data::kAlertPoint + 8, -3.0f);
    g.write(c, C::loops, k.loops);
    g.write(a, Actor::type_id, k.type);
    g.write(desc, D::kind, k.kind);
    run(sym::func_002475A8);
    // The whole log is compared, so the order counts as well: angle first, then the turn with the
    // 0.5 the query returned, then the hand-over.
    Strings want{"angle_to " + num(7.0f) + " " + num(-3.0f), "turn " + num(0.125f) + " " + num(0.5f)};
    for (const std::string& s : k.after) want.push_back(s);
    if (k.kind == kDescCreature12) want.push_back(state(11));
    EXPECT_EQ(log.lines(), want);
  }
}

TEST_F(GroundCallbacksTest, ReleaseTheCarriedActor) {
  const uint32_t held = actor(1);
  ground_data::kReleaseFrames.set(g, 0.5f);
  g.write(c, C::anim_id, int16_t{10000});
  g.write(c, reaction::linked, held);
  g.write(a + Actor::anim, game::collision::AnimState::frame_count, int16_t{20});
  // Half a frame short of the release point, which is the frame count times the share: 20 x 0.5 =
  // 10.
  g.write(a + Actor::anim, game::collision::AnimState::time, 9.5f);
  run(sym::func_00247954);
  EXPECT_TRUE(lines("state").empty());
  EXPECT_EQ(g.read(c, reaction::linked), held);
  g.write(a + Actor::anim, game::collision::AnimState::time, 10.0f);  // 20 x 0.5 <= 10
  run(sym::func_00247954);
  // The new state goes to the carried actor, not the carrier, and through that actor's own
  // controller, as the next check confirms.
  EXPECT_EQ(lines("state"), Strings{"state " + hex(held) + " 2"});
  EXPECT_EQ(g.read(controller(1), C::state), 2);
  EXPECT_EQ(g.read(c, reaction::linked), 0u);
  // One turn per run, so the carrier goes on turning on the frame in which it lets go.
  EXPECT_EQ(lines("turn").size(), 2u);
}

// An empty link must not stop the turn or change any state. Under another animation there is no
// turn, and a completed loop ends in state 11.
TEST_F(GroundCallbacksTest, CarryWithoutLinkOrAnimation) {
  g.write(c, C::anim_id, int16_t{10000});
  run(sym::func_00247954);
  EXPECT_EQ(lines("turn").size(), 1u);
  EXPECT_TRUE(lines("state").empty());
  g.write(c, C::anim_id, int16_t{10001});
  g.write(c, C::loops, uint8_t{1});
  run(sym::func_00247954);
  EXPECT_EQ(lines("turn").size(), 1u);
  EXPECT_EQ(lines("state"), Strings{state(11)});
}

// The cap applies before the countdown: 10 is cut to 3 and then falls to 2. Two more runs bring it
// to 0, and reaching 0 is enough to leave for state 11.
TEST_F(GroundCallbacksTest, TimerCapThenCountdown) {
  ground_data::kTimerCap.set(g, 3.0f);
  g.write(c, C::behaviour_timer, 10.0f);
  run(sym::func_00247E74);
  EXPECT_EQ(g.read(c, C::behaviour_timer), 2.0f);
  run(sym::func_00247E74);
  EXPECT_TRUE(lines("state").empty());
  run(sym::func_00247E74);
  EXPECT_EQ(g.read(c, C::behaviour_timer), 0.0f);
  EXPECT_EQ(lines("state"), Strings{state(11)});
}

// The speed doubles until it has passed the limit of 8, and the velocity is held to the limit only
// on the run after that.
TEST_F(GroundCallbacksTest, Rise) {
  ground_data::kRiseLimit.set(g, 8.0f);
  ground_data::kRiseTime.set(g, 3.0f);
  g.write(a, Actor::flags, kActorRootMotion | kActorActive);
  g.write(c, reaction::rise_speed, 1.5f);
  // From 1.5 the doubling gives 3, 6 and 12. On the fourth run 12 is already above 8, so the
  // velocity becomes 8 while the stored speed stays at 12.
  const float want[] = {3.0f, 6.0f, 12.0f, 8.0f};
  for (float v : want) {
    run(sym::func_00248094);
    EXPECT_EQ(g.read(a, Actor::velocity[1]), v);
  }
  EXPECT_EQ(g.read(c, reaction::rise_speed), 12.0f);
  EXPECT_TRUE(lines("state").empty());
  // Past the rise time of 3 the creature goes to state 46, is marked out of play and loses root
  // motion; its active flag must survive.
  g.write(c, C::state_time, 3.5f);
  run(sym::func_00248094);
  EXPECT_EQ(lines("state"), Strings{state(46)});
  EXPECT_EQ(g.read(c, C::flags), kControllerOutOfPlay);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
}

// Doubling 0 gives 0, so the velocity stays at 0. The time limit still ends the state, and it has
// to be exceeded: 3.0 is not enough, 3.25 is.
TEST_F(GroundCallbacksTest, RiseFromZeroNeverRises) {
  ground_data::kRiseLimit.set(g, 8.0f);
  ground_data::kRiseTime.set(g, 3.0f);
  g.write(c, reaction::rise_speed, 0.0f);
  for (int i = 0; i < 5; i++) {
    run(sym::func_00248094);
    EXPECT_EQ(g.read(a, Actor::velocity[1]), 0.0f);
  }
  g.write(c, C::state_time, 3.0f);  // not above
  run(sym::func_00248094);
  EXPECT_TRUE(lines("state").empty());
  g.write(c, C::state_time, 3.25f);
  run(sym::func_00248094);
  EXPECT_EQ(lines("state"), Strings{state(46)});
}

TEST_F(GroundCallbacksTest, OneLineCallbacks) {
  using Setup = std::function<void()>;
  struct Case {
    const char* name;
    uint32_t addr;
    Setup setup;
    Strings calls;
    std::function<void()> check;
  };
  // These helpers return closures that read the fixture's fields when they are called, so they act
  // on the actor and controller of the current SetUp.
  auto loops = [this](uint8_t n) { return [this, n] { g.write(c, C::loops, n); }; };
  auto none = [] {};
  auto medium_air = [this] { EXPECT_EQ(g.read(c, creature::mode), 1); };
  auto collides = [this](bool on) {
    return [this, on] { EXPECT_EQ((g.read(a, Actor::flags) & kActorCollides) != 0, on); };
  };
  auto flags2 = [this](uint32_t bits) {
    return [this, bits] {
      // The bit 0x100 set beforehand must survive, so the new bit has to be added and not
      // assigned; the collision flag must be gone while the active one stays.
      EXPECT_EQ(g.read(c, reaction::behaviour_flags), 0x100u | bits);
      EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
    };
  };
  auto collider = [this] {
    g.write(a, Actor::flags, kActorCollides | kActorActive);
    g.write(c, reaction::behaviour_flags, 0x100u);
  };
  // Built once, before the loop sets the world up again, so these strings rely on the actor
  // getting the same address each time.
  const std::string s0 = state(0), s4 = state(4), s11 = state(11), s48 = state(48), s65 = state(65);
  // The loop count acts as a done signal: at 0 the callback asks for no state, and at 1 or more it
  // asks for the one listed.
  const Case cases[] = {
      {"00247908 playing", sym::func_00247908, loops(0), {}, none},
      {"00247908 looped", sym::func_00247908, loops(1), {s11}, none},
      {"00247A70 looped", sym::func_00247A70, loops(3), {s11}, none},
      {"0024B044 playing", sym::func_0024B044, loops(0), {}, none},
      {"0024B044 looped", sym::func_0024B044, loops(1), {s0}, none},
      {"0024B95C looped", sym::func_0024B95C, loops(1), {s65}, none},
      {"00247F90 playing", sym::func_00247F90, loops(0), {}, collides(false)},
      {"00247F90 looped", sym::func_00247F90, loops(1), {s11}, collides(true)},
      {"00247F90 group member",
       sym::func_00247F90,
       [this] {
         g.write(c, C::loops, uint8_t{1});
         // With behaviour 12 in the first slot the finished loop leads to state 48 instead of 11;
         // collision is switched on in both cases.
         g.write(c, behaviour_slots::ids[0], uint8_t{12});
       },
       {s48},
       collides(true)},
      {"00247A98 playing", sym::func_00247A98, loops(0), {}, medium_air},
      {"00247A98 looped", sym::func_00247A98, loops(1), {s4}, medium_air},
      {"00247B6C looped", sym::func_00247B6C, loops(1), {s4}, medium_air},
      {"00249820",
       sym::func_00249820,
       [this] {
         ground_data::kWaitLow.set(g, 2.0f);
         ground_data::kWaitHigh.set(g, 5.0f);
         g.write(a, Actor::flags, kActorRootMotion | kActorActive);
       },
       {"rand_lerp " + num(2.0f) + " " + num(5.0f)},
       [this] {
         // 2 + 5 from the random fake, stored straight into the timer, with root motion cleared.
         EXPECT_EQ(g.read(c, C::behaviour_timer), 7.0f);
         EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
       }},
      {"00247ED0", sym::func_00247ED0, collider, {}, flags2(4)},
      {"00247F6C", sym::func_00247F6C, collider, {}, flags2(8)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    // Has to follow SetUp, which would wipe the case's loop count, flags and wait bounds.
    k.setup();
    run(k.addr);
    // The full log is compared, so an unexpected move, turn or evade fails a case just as a wrong
    // state does.
    EXPECT_EQ(log.lines(), k.calls);
    k.check();
  }
}

}  // namespace
