// The swimming and free-movement states, driven through player_update with
// their routines in the fixture's state table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/math/random.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "tests/player/support/movement_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
namespace mv = move_values;
namespace gp = game::player;

// Runs the real update routines of states 8 to 13 frame by frame and checks which state,
// animation, velocity and sound come out. Each test puts the player into a state, sets the
// controller flags that say where the body is, adjusts speed or axes, and then runs a frame
// through MoveBench. The flags decide whether a state may continue, and the speed picks one of the
// two states of a pair. Enter routines stay recorders, so the log shows whether a state was
// entered or just switched to.
constexpr uint32_t kSurface = game::actor::kControllerAboveLiquid, kSubmerged = game::actor::kControllerSubmerged;
constexpr uint32_t kFree = game::actor::kControllerFreeMove;

// The reference p is bound to a member of moving, so moving has to be declared before it.
class SwimTest : public PlayerTest {
 protected:
  MoveBench moving{*this};
  const uint32_t& p = moving.p;  // the player in play
  // The base SetUp and the bench come first because use_state changes entries of the table they
  // prepare. Both states of a pair share one update routine, which is how it can switch between
  // them by itself.
  void SetUp() override {
    PlayerTest::SetUp();
    moving.set_up();
    for (int s : {8, 9}) moving.use_state(s, sym::player_surface_swim_update);
    for (int s : {10, 11}) moving.use_state(s, sym::player_underwater_update);
    for (int s : {12, 13}) moving.use_state(s, sym::player_free_move_update);
    // A scale of 0 would turn every random float into 0, and a random restart of the stroke timer
    // would look like a restart at 0.
    g.write_f32(game::math::random_data::kFloatScale, 1.0f / 32768.0f);
  }
};

// Each case goes from the moving state to the still one and back. The time reads 5, 6, 7 across
// the two frames, and no enter routine is noted: the switch changes the state number without
// entering, so the state's time keeps running.
TEST_F(SwimTest, PairsSwitchBySpeedWithoutRestartingTheirTime) {
  struct Case {
    int16_t moving, still;
    uint32_t flags;
  } cases[] = {{9, 8, kSurface}, {11, 10, kSubmerged}, {13, 12, kFree}};
  for (const Case& c : cases) {
    log.clear();
    moving.start_in(c.moving);
    moving.set_flags(c.flags);
    g.write(p, Player::state_time, 5.0f);
    g.write(p, Player::forward_speed, 0.0f);
    moving.frame();
    EXPECT_EQ(moving.state(), c.still) << c.moving;
    EXPECT_EQ(moving.f(Player::state_time), 6.0f) << c.moving;
    g.write(p, Player::forward_speed, 1.0f);
    moving.frame();
    EXPECT_EQ(moving.state(), c.moving) << c.moving;
    EXPECT_EQ(moving.f(Player::state_time), 7.0f) << c.moving;
    EXPECT_TRUE(calls({"enter8", "enter9", "enter10", "enter11", "enter12", "enter13"}).empty()) << c.moving;
  }
}

TEST_F(SwimTest, SurfaceSwimmerLeavesAndDives) {
  struct Case {
    const char* name;
    uint32_t flags;
    float pitch, look, forward;
    int16_t after;
  } cases[] = {
      {"out of the liquid", 0, 0.0f, 0.0f, 0.0f, 3},
      {"looking down, pushing forward", kSurface, -1.0f, 1.0f, 1.0f, 11},
      {"looking down, not pushing", kSurface, -1.0f, 1.0f, 0.0f, 8},
      {"level, pushing forward", kSurface, 0.0f, 0.0f, 1.0f, 8},
  };
  for (const Case& c : cases) {
    moving.start_in(8);
    moving.set_flags(c.flags);
    // Speed 0 keeps the switch between 8 and 9 out of the result: even the row that pushes forward
    // while level still reads 8 after its single frame. Diving to 11 takes both the downward look
    // and the push.
    g.write(p, Player::forward_speed, 0.0f);
    g.write(p, Player::look_pitch, c.pitch);
    moving.set_axes(0, c.look, 0, c.forward);
    moving.frame();
    EXPECT_EQ(moving.state(), c.after) << c.name;
  }
}

// The target height is 10 - 0.5 x 4 = 8, so a body at 0 rises to 4 in one frame. The sinking speed
// of -3 is there to show that floating clears it.
TEST_F(SwimTest, FloatingFollowsTheLiquidLevel) {
  fresult["actor_floor_liquid_level"] = 10.0f;
  g.write(p, Player::eye_offset[1], 4.0f);
  moving.start_in(8);
  moving.set_flags(kSurface);
  g.write(p, Actor::velocity[1], -3.0f);
  moving.frame();
  // Halfway (rate 0.5 at step 1) to 10 - 0.5 x 4.
  EXPECT_EQ(g.read(p, Actor::position[1]), 4.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 0.0f);
  // Standing on something: not floated.
  g.write(p, Actor::velocity[1], -3.0f);
  // Another floating frame would lift the body from 4 to 6 and clear the speed; with the grounded
  // flag both must stay as they were.
  moving.set_flags(kSurface | game::actor::kControllerGrounded);
  moving.frame();
  EXPECT_EQ(g.read(p, Actor::position[1]), 4.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), -3.0f);
}

TEST_F(SwimTest, JumpOutOfTheLiquid) {
  // Plays the part of the jump's own enter routine, which sets the upward speed. With multi_player
  // set, the swim update must write its speed after entering state 4; in the other order 1.25
  // would remain in both runs.
  on_enter[4] = [this](guest::Guest&) { g.write(p, Actor::velocity[1], 1.25f); };
  for (uint8_t multi : {0, 1}) {
    gp::multi_player.set(g, multi);
    moving.start_in(9);
    moving.set_flags(kSurface);
    moving.set_actions(0x10, 0x10);
    moving.frame();
    EXPECT_EQ(moving.state(), 4) << int(multi);
    EXPECT_EQ(g.read(p, Actor::velocity[1]), multi ? mv::kSurfaceJump : 1.25f) << int(multi);
  }
}

// The drop is applied before the animation is chosen: at the surface 3 becomes 2, 2 becomes 1 and
// 1.5 becomes 0.5. A remaining speed of 0.5 gives the backward animation at the surface but the
// idle one under water (1 - 0.5), so the two routines have different lower limits. Animation 4420
// is held until anim_looped is set, whatever the speed would pick.
TEST_F(SwimTest, SwimmingAnimation) {
  struct Case {
    const char* name;
    int16_t state;
    uint32_t flags;
    float forward;
    int32_t before;
    int16_t looped;
    int32_t after;
  } cases[] = {
      // At the surface the speed drops by 1 first (swimming record, no axis).
      {"surface fast", 9, kSurface, 3.0f, 0, 0, gp::kAnimSwimFast},
      {"surface between", 9, kSurface, 2.0f, 0, 0, gp::kAnimIdleSwim},
      {"surface at the lower threshold", 9, kSurface, 1.5f, 0, 0, gp::kAnimSwimBack},
      {"surface stroke playing out", 9, kSurface, 3.0f, 4420, 0, 4420},
      {"surface stroke done", 9, kSurface, 3.0f, 4420, 1, gp::kAnimSwimFast},
      // Under water it drops by 0.5.
      {"under water fast", 11, kSubmerged, 3.0f, 0, 0, gp::kAnimSwimFast},
      {"under water between", 11, kSubmerged, 1.0f, 0, 0, gp::kAnimIdleSwim},
      {"under water slow", 11, kSubmerged, 0.75f, 0, 0, gp::kAnimSwimBack},
      {"under water stroke playing out", 11, kSubmerged, 3.0f, 4420, 0, 4420},
  };
  for (const Case& c : cases) {
    moving.start_in(c.state);
    moving.set_flags(c.flags);
    g.write(p, Player::forward_speed, c.forward);
    g.write(p, Player::animation, c.before);
    g.write(p, Actor::anim_looped, c.looped);
    moving.frame();
    EXPECT_EQ(moving.animation(), c.after) << c.name;
  }
}

TEST_F(SwimTest, SurfaceStrokeSoundRestartsAtZero) {
  moving.start_in(9);
  moving.set_flags(kSurface);
  // A nonzero x shows in the log that the body's position reaches the sound call.
  g.write(p, Actor::position[0], 1.0f);
  g.write(p, Player::swim_sound_timer, 3.5f);
  // The speed bars the stroke but not the clock: the timer still goes from 3.5 to 4.5. In the next
  // frame the higher speed lets the stroke sound, and the timer reads exactly 0 with no excess
  // carried over.
  g.write(p, Player::forward_speed, mv::kSurfaceStrokeSpeed);  // at the threshold: no stroke
  moving.frame();
  EXPECT_EQ(moving.f(Player::swim_sound_timer), 4.5f);
  EXPECT_TRUE(calls_named("sound_play_at").empty());
  g.write(p, Player::forward_speed, 1.5f);
  moving.frame();
  EXPECT_EQ(moving.f(Player::swim_sound_timer), 0.0f);
  EXPECT_EQ(calls_named("sound_play_at"),
            std::vector<std::string>{"sound_play_at 00000042 " + hexf(1.0f) + " " + hexf(0.0f) + " " + hexf(0.0f) +
                                     " 00000000 00000000"});
}

TEST_F(SwimTest, UnderwaterStrokeSoundRestartsAtARandomTime) {
  moving.start_in(11);
  moving.set_flags(kSubmerged);
  g.write_u32(game::math::kRandState, 12345u);
  g.write(p, Player::swim_sound_timer, mv::kUnderStrokePeriod);  // due once the frame is added
  g.write(p, Player::forward_speed, mv::kUnderStrokeSpeed);
  moving.frame();
  EXPECT_TRUE(calls_named("sound_play_at").empty());
  // An unchanged generator state proves that a barred stroke draws no number, which would shift
  // every later draw.
  EXPECT_EQ(g.u32(game::math::kRandState), 12345u);
  g.write(p, Player::swim_sound_timer, mv::kUnderStrokePeriod);
  g.write(p, Player::forward_speed, 1.5f);
  // Takes the expected number from the same generator, notes the state it leaves, then rewinds the
  // seed so that the frame repeats the draw. Equal timers and equal end states together mean the
  // frame drew just once.
  const float draw = call_guest<float>(g, sym::rand_float, mv::kUnderRestart);
  const uint32_t after = g.u32(game::math::kRandState);
  g.write_u32(game::math::kRandState, 12345u);
  moving.frame();
  EXPECT_EQ(moving.f(Player::swim_sound_timer), draw);
  EXPECT_EQ(g.u32(game::math::kRandState), after);
  ASSERT_EQ(calls_named("sound_play_at").size(), 1u);
  // The name and its space take 14 characters and the first word 8, so 22 characters cover the
  // sound id and leave the position out.
  EXPECT_EQ(calls_named("sound_play_at")[0].substr(0, 22), "sound_play_at 0000004D");
}

// The grounded row also carries the surface flag and still ends in 2, so standing is tested before
// floating. Every way out speaks once; the last part, still submerged, must neither change state
// nor speak.
TEST_F(SwimTest, LeavingTheWater) {
  struct Case {
    const char* name;
    uint32_t flags;
    int16_t after;
  } cases[] = {
      {"riding", 0x20000, 2},
      {"grounded over the surface", 0x40000 | kSurface, 2},
      {"at the surface", kSurface, 9},
      {"out of the liquid", 0, 3},
  };
  for (const Case& c : cases) {
    log.clear();
    moving.start_in(10);
    moving.set_flags(c.flags);
    moving.frame();
    EXPECT_EQ(moving.state(), c.after) << c.name;
    EXPECT_EQ(calls_named("voice_say_line_or_sound"),
              std::vector<std::string>{"voice_say_line_or_sound " + hex(p) + " 00000000"})
        << c.name;
  }
  log.clear();
  moving.start_in(10);
  moving.set_flags(kSubmerged);
  moving.frame();
  EXPECT_EQ(moving.state(), 10);
  EXPECT_TRUE(calls_named("voice_say_line_or_sound").empty());
}

TEST_F(SwimTest, FreeMovementEndsWithItsFlag) {
  // The second frame carries on from the first without a new start, so clearing the flag is all
  // that sends the player to state 3.
  moving.start_in(12);
  moving.set_flags(kFree);
  moving.frame();
  EXPECT_EQ(moving.state(), 12);
  moving.set_flags(0);
  moving.frame();
  EXPECT_EQ(moving.state(), 3);
}

}  // namespace
