// The ground, air, climbing, arc and reaction states, driven through
// player_update with their routines in the fixture's state table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "tests/player/support/movement_fixture.h"

namespace {

using game::actor::Actor;
using game::collision::AreaRecord;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
namespace mv = move_values;
namespace gp = game::player;

// The movement-state tests' scene on the players' fixture holding it: the
// move bench's player (p) with the real stand, walk, jump, air, climb and
// arc states.
struct StatesScene {
  // Must bind fx before moving is built from it, so fx has to stay declared above moving.
  explicit StatesScene(PlayerTest& fixture) : fx(fixture) {}
  PlayerTest& fx;
  // Call it from a test's SetUp after PlayerTest::SetUp. State 4 is the one given an enter routine
  // as well: player_jump_start sets the take-off speed, and player_jump_update then handles the
  // hold.
  void set_up() {
    moving.set_up();
    moving.use_state(2, sym::player_stand_update);
    moving.use_state(3, sym::player_walk_update);
    moving.use_state(4, sym::player_jump_update, sym::player_jump_start);
    moving.use_state(5, sym::player_air_update);
    moving.use_state(14, sym::player_climb_update);
    moving.use_state(18, sym::player_arc_update);
  }
  MoveBench moving{fx};
  const uint32_t& p = moving.p;  // the player in play
  float pos(uint32_t i) const { return fx.g.read(p, Actor::position[i]); }
};

// moving and p are references into scene, there to shorten the tests. scene must be declared
// first, since they bind to its members during construction.
class StatesTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    scene.set_up();
  }
  StatesScene scene{*this};
  decltype(StatesScene::moving)& moving = scene.moving;
  decltype(StatesScene::p)& p = scene.p;
};

// Any push that is not zero starts the walk, whatever its sign. In zoom mode 2 the forward axis is
// ignored and the side axis still counts.
TEST_F(StatesTest, StandingWalksBySideOrForwardOutsideZoomMode2) {
  struct Case {
    const char* name;
    int32_t zoom;
    float side, forward;
    int16_t after;
  } cases[] = {
      {"nothing pushed", 0, 0.0f, 0.0f, 2},
      {"-0.0 counts as zero", 0, -0.0f, -0.0f, 2},
      {"forward", 0, 0.0f, 1.0f, 3},
      {"forward in zoom mode 1", 1, 0.0f, 1.0f, 3},
      {"forward in zoom mode 2", 2, 0.0f, 1.0f, 2},
      {"side in zoom mode 2", 2, -1.0f, 0.0f, 3},
  };
  moving.use_state(3, 0);  // walking does not run yet
  for (const Case& c : cases) {
    // Starts again in state 2, since a case that walked has left the player in state 3.
    moving.start_in(2);
    g.write(p, Player::zoom_mode, c.zoom);
    moving.set_axes(0, 0, c.side, c.forward);
    moving.frame();
    EXPECT_EQ(moving.state(), c.after) << c.name;
    // The standing animation wins over state 3's table animation.
    EXPECT_EQ(moving.animation(), gp::kAnimStill) << c.name;
  }
}

// The order of choice is: a 4400 or 4405 still playing, then a narrow place, then turning, then
// still. So 4405 holds even with flag 0x1000 set, and 2600 wins over a turn of 1. Turning alone
// does not start a walk, so the state stays 2.
TEST_F(StatesTest, StandingAnimation) {
  struct Case {
    const char* name;
    int32_t before;
    int16_t looped;
    uint32_t flags;
    float turn;
    int32_t after;
  } cases[] = {
      {"still", 0, 0, 0, 0.0f, 1},
      {"turning left", 0, 0, 0, 1.0f, 2910},
      {"turning right", 0, 0, 0, -1.0f, 2900},
      {"narrow place 0x1000", 0, 0, 0x1000, 1.0f, 2600},
      {"narrow place 0x2000", 0, 0, 0x2000, 0.0f, 2600},
      {"4400 playing out", 4400, 0, 0, 1.0f, 4400},
      {"4405 playing out", 4405, 0, 0x1000, 0.0f, 4405},
      {"4400 done", 4400, 1, 0, 0.0f, 1},
  };
  for (const Case& c : cases) {
    moving.start_in(2);
    g.write(p, Player::animation, c.before);
    // A nonzero value marks the animation as played through, which releases 4400 to the still
    // animation.
    g.write(p, Actor::anim_looped, c.looped);
    moving.set_flags(c.flags);
    moving.set_axes(c.turn, 0, 0, 0);
    moving.frame();
    EXPECT_EQ(moving.animation(), c.after) << c.name;
    EXPECT_EQ(moving.state(), 2) << c.name;
  }
}

// The flags choose the movement record. On the walking one a pushed 3 rises to 4, while on the
// narrow one 3 is already over the limit and brakes to 0. The animation follows the sign of the
// new forward speed, with 0 counted as forwards: -2 coasts to -1 and gives 2015. In the sideways
// case forward speed reaches 0, but the side speed keeps the player walking.
TEST_F(StatesTest, WalkingRecordAndAnimation) {
  struct Case {
    const char* name;
    uint32_t flags;
    float forward, side, forward_axis;
    float e_forward;
    int16_t e_state;
    int32_t e_anim;
  } cases[] = {
      {"walking record accelerates at 3", 0, 3.0f, 1.0f, 1.0f, 4.0f, 3, 2010},
      {"narrow record: 3 is over its limit", 0x1000, 3.0f, 1.0f, 1.0f, 0.0f, 3, 2610},
      {"narrow backwards", 0x2000, -1.5f, 0.0f, 0.0f, -0.5f, 3, 2615},
      {"sideways", 0, 1.0f, 3.0f, 0.0f, 0.0f, 3, 2010},
      {"backwards", 0, -2.0f, 0.5f, 0.0f, -1.0f, 3, 2015},
      {"forwards", 0, 2.0f, 0.0f, 0.0f, 1.0f, 3, 2010},
      {"stopping still picks the walking animation", 0, 0.5f, 0.0f, 0.0f, 0.0f, 2, 2010},
  };
  // With no standing routine in the table, the animation seen after the stop is the one the walk
  // chose.
  moving.use_state(2, 0);
  for (const Case& c : cases) {
    moving.start_in(3);
    moving.set_flags(c.flags);
    g.write(p, Player::forward_speed, c.forward);
    g.write(p, Player::side_speed, c.side);
    moving.set_axes(0, 0, 0, c.forward_axis);
    moving.frame();
    EXPECT_EQ(moving.f(Player::forward_speed), c.e_forward) << c.name;
    EXPECT_EQ(moving.state(), c.e_state) << c.name;
    EXPECT_EQ(moving.animation(), c.e_anim) << c.name;
  }
}

// The velocity starts at 9 to show that the rise is set each frame and neither added nor limited.
// The hold covers state times 1 and 2. At 3 the player goes to state 5 and keeps the rise speed.
TEST_F(StatesTest, HeldJumpRisesAtAConstantSpeed) {
  moving.start_in(4);
  moving.set_actions(0x10, 0);
  g.write(p, Player::state_time, 0.0f);
  g.write(p, Actor::velocity[1], 9.0f);
  const float rise = mv::kJumpRise * mv::kJumpStrength;
  for (int i = 0; i < 2; i++) {
    moving.frame();  // state time 1, then 2
    EXPECT_EQ(moving.state(), 4);
    EXPECT_EQ(g.read(p, Actor::velocity[1]), rise);
  }
  moving.frame();  // state time 3: the hold is over
  EXPECT_EQ(moving.state(), 5);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), rise);
}

// The press frame runs the enter routine, which sets the velocity to kJumpFactor x kJumpStrength.
// Letting go in the next frame moves to state 5 without touching that speed, so even a short tap
// keeps the full take-off.
TEST_F(StatesTest, ReleasingJumpEndsTheRiseAtOnce) {
  result["actor_is_on_ground"] = 1;
  moving.start_in(2);
  moving.set_actions(0x10, 0x10);
  moving.frame();
  EXPECT_EQ(moving.state(), 4);
  const float takeoff = g.read(p, Actor::velocity[1]);
  EXPECT_EQ(takeoff, values::kJumpFactor * mv::kJumpStrength);
  moving.set_actions(0, 0);
  moving.frame();
  EXPECT_EQ(moving.state(), 5);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), takeoff);
}

// The landing animation must survive the change to state 2 in the same frame. The ground height is
// asked for twice even though the player lands.
TEST_F(StatesTest, LandingAnimationInTheLandingFrame) {
  moving.start_in(5);
  result["actor_is_on_ground"] = 1;
  fresult["actor_ground_height"] = 0.5f;
  moving.frame();
  EXPECT_EQ(moving.state(), 2);
  EXPECT_EQ(moving.animation(), gp::kAnimLand);
  EXPECT_EQ(calls_named("actor_ground_height").size(), 2u);
}

// The first height decides which side's limit applies, and the second is the value compared with
// it. With -3 then 1.5, the lower limit is used and 1.5 lies above it, so the animation starts.
// With 3 then -3, the upper limit is used and -3 lies below it. Asking once, or swapping the two
// calls, would break these mixed cases.
TEST_F(StatesTest, FallingAnimationTakesTheSignFromTheFirstHeight) {
  std::vector<float> answers;
  size_t n = 0;
  // The lambda captures answers and n by reference, so each case changes the replies without
  // installing the fake again.
  fake(sym::actor_ground_height, [&](guest::Guest& tg) { tg.set_fpr_f32(0, answers[n++ % answers.size()]); });
  struct Case {
    const char* name;
    std::vector<float> heights;
    float vy;
    bool land_animation;
  } cases[] = {
      {"close above", {0.5f, 0.5f}, 0.0f, true},
      {"far above", {1.5f, 1.5f}, -1.0f, false},
      {"close below", {-1.5f, -1.5f}, -1.0f, true},
      {"far below", {-2.5f, -2.5f}, -1.0f, false},
      {"first below, second far above: compared as below", {-3.0f, 1.5f}, -1.0f, true},
      {"first above, second below", {3.0f, -3.0f}, -1.0f, true},
      {"rising", {0.5f, 0.5f}, 0.5f, false},
  };
  for (const Case& c : cases) {
    answers = c.heights;
    // Back to 0 so that the case's first height is handed out first, and so that n counts this
    // case's calls alone.
    n = 0;
    moving.start_in(5);
    g.write(p, Player::animation, 0);
    g.write(p, Actor::velocity[1], c.vy);
    moving.frame();
    EXPECT_EQ(moving.animation() == gp::kAnimLand, c.land_animation) << c.name;
    // A vertical velocity of 0 still counts as falling. While rising, the height is not asked for
    // at all.
    EXPECT_EQ(n, c.vy <= 0.0f ? 2u : 0u) << c.name;
  }
}

// Either condition alone ends the climb, so each case drops one and keeps the other. Leaving must
// also level the look pitch and activate the extra actors exactly once.
TEST_F(StatesTest, LeavingTheClimb) {
  struct Case {
    const char* name;
    uint32_t steep, flags;
  } cases[] = {{"floor no longer steep", 0, 0x800}, {"flag 0x800 gone", 1, 0}};
  for (const Case& c : cases) {
    log.clear();
    moving.start_in(14);
    g.write(p, Player::look_pitch, 0.5f);
    result["tri_is_steep"] = c.steep;
    moving.set_flags(c.flags);
    moving.frame();
    EXPECT_EQ(moving.state(), 2) << c.name;
    EXPECT_EQ(moving.f(Player::look_pitch), 0.0f) << c.name;
    EXPECT_EQ(calls_named("player_extra_actors_activate"),
              std::vector<std::string>{"player_extra_actors_activate " + hex(p)})
        << c.name;
  }
}

// Starts every test in the middle of a climb that would go on by itself: steep floor, flag 0x800
// set and both edges 100 away. Without the first two, the first frame would drop to state 2, as
// LeavingTheClimb shows. The hand starts at -1, so a flip reads as +1.
class ClimbTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    scene.set_up();
    moving.start_in(14);
    result["tri_is_steep"] = 1;
    moving.set_flags(0x800);
    // Far from both edges of the surface.
    fresult["actor_y_below_floor_high"] = 100.0f;
    fresult["actor_y_above_floor_low"] = 100.0f;
    g.write(p, Player::climb_hand, -1.0f);
  }
  StatesScene scene{*this};
  decltype(StatesScene::moving)& moving = scene.moving;
  decltype(StatesScene::p)& p = scene.p;
};

// A forward speed of 0.25 coasts to 0 within the frame, and that stop flips the hand once. If the
// speed was 0 already, the hand stays, so a waiting player does not swap hands every frame. Both
// cases put the state time back to 0.
TEST_F(ClimbTest, HeldStillTheCycleWaits) {
  struct Case {
    const char* name;
    float forward_before;
    float hand_after;
  } cases[] = {{"stopping this frame flips the hand", 0.25f, 1.0f}, {"already still", 0.0f, -1.0f}};
  for (const Case& c : cases) {
    g.write(p, Player::climb_hand, -1.0f);
    g.write(p, Player::forward_speed, c.forward_before);
    g.write(p, Player::state_time, 2.0f);
    moving.frame();
    EXPECT_EQ(moving.state(), 14) << c.name;
    EXPECT_EQ(moving.f(Player::state_time), 0.0f) << c.name;
    EXPECT_EQ(moving.f(Player::climb_hand), c.hand_after) << c.name;
    EXPECT_EQ(moving.f(Player::view_roll), 0.0f) << c.name;
    EXPECT_EQ(moving.animation(), gp::kAnimClimbStill) << c.name;
  }
}

// The heading gains 0.5 x 1 x 0.25 = 0.125 from the lean, and the lean is then cleared so that it
// is not counted twice.
TEST_F(ClimbTest, JumpingOffPushesAndTurnsByTheLean) {
  moving.set_axes(1, 0, 0, 0);
  moving.set_actions(0x10, 0x10);
  moving.frame();
  EXPECT_EQ(moving.state(), 4);
  // The lean eased toward 0.5 x turn axis at rate 0.25, then went into the heading.
  EXPECT_EQ(g.read(p, Actor::heading), 0.125f);
  EXPECT_EQ(moving.f(Player::view_lean), 0.0f);
  // Exactly 0 although the heading ends at 0.125, so the push follows the heading from before the
  // lean was added.
  EXPECT_EQ(g.read(p, Actor::velocity[0]), 0.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[2]), mv::kClimbJumpPush);
  EXPECT_EQ(calls_named("player_extra_actors_activate").size(), 1u);
}

// The time beyond the cycle is carried over and not dropped: the frame brings the state time to 6,
// and 1 is left for the next cycle. The position uses the speed after the slowing, 1 at step 1,
// hence 1.0 along z.
TEST_F(ClimbTest, CyclePastItsTimeSlowsAndFlipsTheHand) {
  g.write(p, Player::state_time, mv::kClimbCycle);
  g.write(p, Player::forward_speed, 1.0f);
  moving.set_axes(0, 0, 0, 1);
  moving.frame();  // state time 6; the speed climbs to 2, then halves
  EXPECT_EQ(moving.f(Player::forward_speed), 2.0f * mv::kClimbCycleSpeed);
  EXPECT_EQ(moving.f(Player::climb_hand), 1.0f);
  EXPECT_EQ(moving.f(Player::state_time), 1.0f);
  EXPECT_EQ(scene.pos(2), 1.0f);  // forward along +z at heading 0
  EXPECT_EQ(scene.pos(1), 0.0f);
  EXPECT_EQ(moving.animation(), gp::kAnimClimbUp);
}

// The frame moves the arc time from 14 to 15 of 30, so u = 0.5. Each axis goes half way to its
// target: 5, 1 and 10. The height term is added on top of y, with 0.25 = 0.5 x 0.5 at the middle.
TEST_F(StatesTest, ArcFollowsTheParabola) {
  const uint32_t a = area(0);
  g.write(a, AreaRecord::arc_target[0], 10.0f);
  g.write(a, AreaRecord::arc_target[1], 2.0f);
  g.write(a, AreaRecord::arc_target[2], 20.0f);
  g.write(a, AreaRecord::arc_height, 3.0f);
  g.write(a, AreaRecord::arc_duration, uint8_t{2});  // 30 units
  moving.start_in(18);
  g.write(p, Player::arc_area, a);
  g.write(p, Player::arc_time, 14.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(p, Player::arc_start[i], 0.0f);
  moving.frame();  // u = 0.5
  EXPECT_EQ(moving.state(), 18);
  EXPECT_EQ(scene.pos(0), 5.0f);
  EXPECT_EQ(scene.pos(1), 1.0f + mv::kArcHeight * 0.25f * 3.0f);
  EXPECT_EQ(scene.pos(2), 10.0f);
}

// Both cases must return to state 2 without moving the player: x stays at 3 and does not jump to
// the target's 10.
TEST_F(StatesTest, ArcWithoutDurationOrAreaEndsInItsFirstFrame) {
  struct Case {
    const char* name;
    bool has_area;
  } cases[] = {{"duration byte 0", true}, {"no area record", false}};
  for (const Case& c : cases) {
    // The duration byte is not written here, so the first case relies on area(1) starting with 0
    // there.
    const uint32_t a = area(1);
    g.write(a, AreaRecord::arc_target[0], 10.0f);
    moving.start_in(18);
    g.write(p, Actor::position[0], 3.0f);
    g.write(p, Player::arc_area, c.has_area ? a : 0u);
    g.write(p, Player::arc_time, 0.0f);
    moving.frame();
    EXPECT_EQ(moving.state(), 2) << c.name;
    EXPECT_EQ(scene.pos(0), 3.0f) << c.name;
    EXPECT_EQ(scene.pos(1), 0.0f) << c.name;
  }
}

// The controller flags pick the state: none gives 19, above liquid 20 and free move 21. The player
// waits there while the voice cooldown runs 1.5, 0.5, 0, where the last step stops at 0 and does
// not reach -0.5. Then the line is spoken once and state 2 returns.
TEST_F(StatesTest, ReactionStatesWaitOutTheCue) {
  struct Case {
    int16_t state;
    uint32_t routine, flags;
  } cases[] = {{19, sym::player_reaction_update_1, 0},
               {20, sym::player_reaction_update_2, game::actor::kControllerAboveLiquid},
               {21, sym::player_reaction_update_3, game::actor::kControllerFreeMove}};
  for (const Case& c : cases) {
    log.clear();
    moving.use_state(c.state, c.routine);
    moving.start_in(2);
    moving.set_flags(c.flags);
    g.write(p, Actor::effects, game::actor::kEffectReaction | game::actor::kEffectResize);
    g.write(p, Player::voice_cooldown, 1.5f);
    moving.frame();  // the status bit enters the reaction state
    EXPECT_EQ(moving.state(), c.state);
    EXPECT_EQ(moving.f(Player::voice_cooldown), 0.5f);
    moving.frame();
    EXPECT_EQ(moving.state(), 2) << c.state;
    EXPECT_EQ(moving.f(Player::voice_cooldown), 0.0f) << c.state;
    // The resize bit was set beside the reaction bit to show that ending the reaction clears its
    // own bit and leaves other effects running.
    EXPECT_EQ(g.read(p, Actor::effects), game::actor::kEffectResize) << c.state;
    EXPECT_EQ(calls_named("voice_say_line"),
              std::vector<std::string>{"voice_say_line " + hex(p) + " 0000000D FFFFFFFF 00000001"})
        << c.state;
  }
}

// Stand, walk, jump, fall and land under input at a frame step of 0.5, with
// a body that the actor update lifts by its vertical velocity and pulls down
// by a gravity of 2.
TEST_F(StatesTest, ScriptedRun) {
  g.write_f32(game::kernel::kFrameStep, 0.5f);
  // The height uses the velocity from before gravity is taken off. From y 0 and velocity 4 the
  // next frame gives y = 4 x 0.5 = 2 and velocity 4 - 1 = 3, the values in the table.
  fake(sym::actor_update, [this](guest::Guest& tg) {
    const float dt = tg.f32(game::kernel::kFrameStep);
    float y = tg.read(p, Actor::position[1]) + tg.read(p, Actor::velocity[1]) * dt;
    float vy = tg.read(p, Actor::velocity[1]) - 2.0f * dt;
    // The floor stops downward speed only. Without this, gravity would build up while the player
    // stands, and the ground frames would not read 0.
    if (y <= 0.0f) {
      y = 0.0f;
      if (vy < 0.0f) vy = 0.0f;
    }
    tg.write(p, Actor::position[1], y);
    tg.write(p, Actor::velocity[1], vy);
  });
  // Ground contact and ground height both come from the simulated position, so the states react to
  // the body's path and not to fixed answers.
  fake(sym::actor_is_on_ground, [this](guest::Guest& tg) { tg.set_v0(tg.read(p, Actor::position[1]) <= 0.0f); });
  fake(sym::actor_ground_height, [this](guest::Guest& tg) { tg.set_fpr_f32(0, tg.read(p, Actor::position[1])); });
  moving.use_state(3, sym::player_walk_update);
  // The values are those after the frame. z grows by forward speed x 0.5, for example 3 + 4 x 0.5
  // = 5. On take-off y is still 0 with velocity 4, so the lift shows one frame later.
  struct Frame {
    float forward_axis;
    uint32_t held, pressed;
    int16_t state;
    float forward, y, vy, z;
  } frames[] = {
      {1, 0, 0, 3, 0, 0, 0, 0},                                       // standing starts walking
      {1, 0, 0, 3, 1, 0, 0, 0.5f},                                    // accelerating
      {1, 0, 0, 3, 2, 0, 0, 1.5f},   {1, 0x10, 0x10, 4, 3, 0, 4, 3},  // take-off
      {1, 0x10, 0, 4, 4, 2, 3, 5},                                    // rising while held, at the limit
      {1, 0, 0, 5, 4, 3.5f, 2, 7},                                    // released: falling
      {1, 0, 0, 5, 4, 4.5f, 1, 9},   {1, 0, 0, 5, 4, 5, 0, 11},      {1, 0, 0, 5, 4, 5, -1, 13},
      {1, 0, 0, 5, 4, 4.5f, -2, 15}, {1, 0, 0, 5, 4, 3.5f, -3, 17},  {1, 0, 0, 5, 4, 2, -4, 19},
      {1, 0, 0, 2, 4, 0, 0, 21},  // landed
      {0, 0, 0, 2, 4, 0, 0, 21},  // standing keeps its speeds
  };
  int i = 0;
  for (const Frame& fr : frames) {
    moving.set_axes(0, 0, 0, fr.forward_axis);
    moving.set_actions(fr.held, fr.pressed);
    moving.frame();
    EXPECT_EQ(moving.state(), fr.state) << "frame " << i;
    EXPECT_EQ(moving.f(Player::forward_speed), fr.forward) << "frame " << i;
    EXPECT_EQ(scene.pos(1), fr.y) << "frame " << i;
    EXPECT_EQ(g.read(p, Actor::velocity[1]), fr.vy) << "frame " << i;
    EXPECT_EQ(scene.pos(2), fr.z) << "frame " << i;
    EXPECT_EQ(scene.pos(0), 0.0f) << "frame " << i;
    // Frame 12 is the landing, where the landing animation must not be replaced at once. In frame
    // 13 standing takes over with the still animation, while the forward speed stays 4 and z stays
    // 21.
    if (i == 12) {
      EXPECT_EQ(moving.animation(), gp::kAnimLand);
    }
    if (i == 13) {
      EXPECT_EQ(moving.animation(), gp::kAnimStill);
    }
    i++;
  }
}

}  // namespace
