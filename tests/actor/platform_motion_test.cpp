// The platform's set-up, sinking, placement and transform. The state
// request, the random draws, the ease and the floor routines are fakes; the
// transform runs on the real matrix routines.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;
namespace pd = platform_data;

// Game data values of the fixture.
constexpr float kShakeLow = -2.0f, kShakeHigh = 2.0f, kShakeTime = 1.5f, kProgressMax = 1.0f;
// Three different frequencies, so a bob that leaves out or repeats one of its sine terms gives
// another sum.
constexpr float kFreq2 = 2.0f, kGain = 0.25f, kFreq3 = 3.0f, kFreq4 = 5.0f, kSpin = 0.5f;
constexpr float kPhasePerProgress = 3.0f, kHalfAngle = 0.5f;

// The platform tests' scene on the actor fixture holding it: a box (a, c,
// desc its descriptor), the motion's data constants, and fakes of the
// random draws (from draws in turn) and the trigonometry.
struct PlatformScene {
  explicit PlatformScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  // The actor is built first because the descriptor address is read from it. The log is cleared
  // last, so a test starts without lines from the set-up.
  void set_up() {
    t.build({kDescBox});
    a = t.actor(0);
    c = t.controller(0);
    desc = t.g.read(a, Actor::descriptor);
    pd::kShakeLow.set(t.g, kShakeLow);
    pd::kShakeHigh.set(t.g, kShakeHigh);
    pd::kShakeTime.set(t.g, kShakeTime);
    pd::kProgressMax.set(t.g, kProgressMax);
    pd::kBobFrequency2.set(t.g, kFreq2);
    pd::kBobGain.set(t.g, kGain);
    pd::kBobFrequency3.set(t.g, kFreq3);
    pd::kBobFrequency4.set(t.g, kFreq4);
    pd::kSpin.set(t.g, kSpin);
    pd::kBobPhasePerProgress.set(t.g, kPhasePerProgress);
    pd::kHalfAngle.set(t.g, kHalfAngle);
    // One call advances a timer by exactly 1, which keeps the expected timers whole numbers.
    t.g.write_f32(game::kernel::kFrameStep, 1.0f);
    t.fake(sym::actor_set_state, [this](guest::Guest& g) { t.log.note("state " + std::to_string(g.a2())); });
    // Notes each draw and answers from draws, starting over at the end. The empty check comes
    // first because the remainder by a size of 0 is undefined; with no draws the answer is 0.
    t.fake(sym::rand_lerp, [this](guest::Guest& g) {
      t.log.note("rand");
      g.set_fpr_f32(0, draws.empty() ? 0.0f : draws[draw++ % draws.size()]);
    });
    // A recognisable ease: t squared, t clamped to [0, 1].
    t.fake(sym::ease_cosine, [](guest::Guest& g) {
      // The float argument arrives in f12 and the result leaves in f0. Squaring tells eased from
      // linear motion: halfway gives 0.25 instead of 0.5.
      const float t = std::fmin(std::fmax(g.fpr_f32(12), 0.0f), 1.0f);
      g.set_fpr_f32(0, t * t);
    });
    // The host's functions serve the routine and the expected values alike, which is what lets the
    // placement tests compare floats exactly.
    t.fake(sym::sinf, [](guest::Guest& g) { g.set_fpr_f32(0, std::sin(g.fpr_f32(12))); });
    t.fake(sym::cosf, [](guest::Guest& g) { g.set_fpr_f32(0, std::cos(g.fpr_f32(12))); });
    t.log.clear();
  }
  // Writes the descriptor's side alone; the sub-state and the timers in the controller are left
  // for the test to set.
  void sink_setup(uint32_t options, float delay, float depth, float duration) {
    t.g.write(desc, platform::options, options);
    t.g.write(desc, platform::sink_delay, delay);
    t.g.write(desc, platform::sink_depth, depth);
    t.g.write(desc, platform::sink_duration, duration);
  }
  // Runs one sink update. The applied state is set to 5 beforehand as a marker: an update that
  // changes the sub-state puts it at -1, any other leaves the 5. It is written anew on every call,
  // so the marker speaks for this frame alone.
  void sink_frame() {
    t.g.write(c, C::applied_state, int8_t{5});
    call_guest(t.g, sym::platform_sink_update, a, c);
  }
  uint8_t sub() { return t.g.read(c, platform::sink_state); }
  float offset(uint32_t i) { return t.g.read(c, platform::sink_offset[i]); }
  bool in_play() { return (t.g.read(a, Actor::flags) & kActorActive) != 0; }

  uint32_t a = 0, c = 0, desc = 0;
  std::vector<float> draws;
  size_t draw = 0;
};

class PlatformMotionTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  PlatformScene scene{*this};
  // References into scene, so the tests see the addresses that set_up fills in after construction.
  decltype(PlatformScene::a)& a = scene.a;
  decltype(PlatformScene::c)& c = scene.c;
  decltype(PlatformScene::desc)& desc = scene.desc;
  decltype(PlatformScene::draws)& draws = scene.draws;
};

TEST_F(PlatformMotionTest, InitInstallsItsSlotsAndEntersStateZero) {
  for (uint32_t kind_flags : {0u, kPlatformStartsOutOfPlay}) {
    SCOPED_TRACE(kind_flags);
    // Non-zero values in these six words and in the sub-state prove that the init itself clears
    // them.
    for (uint32_t off : {0x154u, 0x158u, 0x15Cu, 0x160u, 0x164u, 0x168u}) g.write_f32(c + off, 9.0f);
    g.write(c, platform::sink_state, uint8_t{3});
    g.write(desc, platform::kind_flags, kind_flags);
    g.write(desc, platform::initial_progress, 0.5f);
    // Bit 0x1 and the in-use bit have to survive; the out-of-play option may take away the active
    // bit and nothing else.
    g.write(a, Actor::flags, 0x1u | kActorActive | kActorInUse);
    // The state request sees the words already set up.
    fake(sym::actor_set_state, [this](guest::Guest& g) {
      log.note("state " + std::to_string(g.a2()) + " progress " + std::to_string(g.read(c, platform::progress)));
    });
    log.clear();
    call_guest(g, sym::platform_init, a, c);
    // One request is made, for state 0, and the progress already holds the descriptor's 0.5 by
    // then. A request made earlier would print another value.
    EXPECT_EQ(log.lines(), Strings{"state 0 progress 0.500000"});
    EXPECT_EQ(g.read(c, C::tables), kPlatformTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::platform_update);
    EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::platform_transform);
    for (uint32_t off : {0x154u, 0x158u, 0x15Cu, 0x160u, 0x164u, 0x168u}) EXPECT_EQ(g.f32(c + off), 0.0f) << off;
    EXPECT_EQ(scene.sub(), 0);
    // The initial progress times the phase factor: 0.5 x 3 = 1.5.
    EXPECT_EQ(g.read(c, platform::bob_phase), 1.5f);
    EXPECT_EQ(g.read(a, Actor::flags), 0x1u | kActorInUse | (kind_flags ? 0u : kActorActive));
  }
}

TEST_F(PlatformMotionTest, IdleWeighsUntilTheDelay) {
  // The weight timer grows by the frame step while the platform counts as weighed, and the
  // sub-state changes once it reaches the delay. With a delay of 3, a weight of 1 becomes 2 and
  // stays idle, while 2 becomes 3 and sinks.
  struct Case {
    const char* what;
    uint32_t options, cflags;
    float weight, delay;
    float weight_after;
    uint8_t sub_after;
  };
  // Two separate controller flags. With the player option the player's flag alone counts and its
  // absence sets the timer back to 0; without the option the other flag starts the timer, which
  // then needs nobody on it.
  constexpr uint32_t kBy = kPlatformWeighedByPlayer, kP = kPlatformPlayerOn, kS = kPlatformSomethingOn;
  const Case cases[] = {
      {"no sink option: nothing", 0, kP | kS, 5.0f, 0.0f, 5.0f, kSinkIdle},
      {"player option, none on: restarts", kPlatformSinks | kBy, kS, 2.0f, 3.0f, 0.0f, kSinkIdle},
      {"player option, none on, no delay", kPlatformSinks | kBy, 0, 0.0f, 0.0f, 0.0f, kSinkIdle},
      {"player option, one on: runs", kPlatformSinks | kBy, kP, 1.0f, 3.0f, 2.0f, kSinkIdle},
      {"player option, reaches the delay", kPlatformSinks | kBy, kP, 2.0f, 3.0f, 3.0f, kSinkSinking},
      {"anything on starts it", kPlatformSinks, kS, 0.0f, 3.0f, 1.0f, kSinkIdle},
      {"a player alone does not", kPlatformSinks, kP, 0.0f, 3.0f, 0.0f, kSinkIdle},
      {"once started it runs on", kPlatformSinks, 0, 1.0f, 3.0f, 2.0f, kSinkIdle},
      {"no delay sinks with nothing on", kPlatformSinks, 0, 0.0f, 0.0f, 0.0f, kSinkSinking},
      {"a negative delay too", kPlatformSinks, 0, 0.0f, -1.0f, 0.0f, kSinkSinking},
      {"drops without the sink option", kPlatformDrops, 0, 0.0f, 0.0f, 0.0f, kSinkDropping},
      {"sinking wins over dropping", kPlatformSinks | kPlatformDrops, 0, 0.0f, 0.0f, 0.0f, kSinkSinking},
      {"shakes first", kPlatformDrops | kPlatformShakesFirst, 0, 0.0f, 0.0f, 0.0f, kSinkShaking},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    scene.sink_setup(k.options, k.delay, 4.0f, 2.0f);
    g.write(c, C::flags, k.cflags);
    g.write(c, platform::sink_state, kSinkIdle);
    g.write(c, platform::weight_timer, k.weight);
    // A marker: leaving idle puts the sink timer at 0, staying idle must keep the 7.
    g.write(c, platform::sink_timer, 7.0f);
    scene.sink_frame();
    EXPECT_EQ(g.read(c, platform::weight_timer), k.weight_after);
    EXPECT_EQ(scene.sub(), k.sub_after);
    const bool moved = k.sub_after != kSinkIdle;
    EXPECT_EQ(g.read(c, platform::sink_timer), moved ? 0.0f : 7.0f);
    EXPECT_EQ(g.read(c, C::applied_state), moved ? -1 : 5);
  }
}

// Shake, sink, wait at the bottom, rise: the offsets of every frame.
TEST_F(PlatformMotionTest, ShakesSinksAndRises) {
  // With no delay the first frame already leaves idle, so the ten frames cover a whole cycle and
  // the start of the next.
  scene.sink_setup(kPlatformSinks | kPlatformShakesFirst, 0.0f, 4.0f, 2.0f);
  // Six draws serve the two shaking frames, three offsets each. The frame that ends the shake
  // still draws, so its x and z remain for the rest of the cycle.
  draws = {0.5f, -0.25f, 1.0f, -1.0f, 0.75f, 0.125f};
  struct Frame {
    uint8_t sub;
    float timer, x, y, z;
  };
  std::vector<Frame> frames;
  for (int i = 0; i < 10; i++) {
    scene.sink_frame();
    frames.push_back({scene.sub(), g.read(c, platform::sink_timer), scene.offset(0), scene.offset(1), scene.offset(2)});
    // The marker is gone on the five frames that change the sub-state: idle to shaking (0),
    // shaking to sinking (2), sinking to rising (5), rising to idle (8) and idle to shaking (9).
    EXPECT_EQ(g.read(c, C::applied_state), i == 0 || i == 2 || i == 5 || i == 8 || i == 9 ? -1 : 5) << i;
  }
  // The shake lasts 1.5, so timer 1 goes on and timer 2 ends it. Sinking takes 2: timer 1 gives -4
  // x 0.25 = -1 and timer 2 gives -4. The change to rising comes one frame later, with the timer
  // at 2, from where it counts down through the same depths to 0.
  const std::vector<Frame> want = {
      {kSinkShaking, 0.0f, 0.0f, 0.0f, 0.0f},      // no delay: weighed at once
      {kSinkShaking, 1.0f, 0.5f, -0.25f, 1.0f},    // x, y, z drawn in order
      {kSinkSinking, 0.0f, -1.0f, 0.75f, 0.125f},  // past the shake time
      {kSinkSinking, 1.0f, -1.0f, -1.0f, 0.125f},  // -4 x ease(1 / 2); x and z stay
      {kSinkSinking, 2.0f, -1.0f, -4.0f, 0.125f}, {kSinkRising, 2.0f, -1.0f, -4.0f, 0.125f},  // at the bottom
      {kSinkRising, 1.0f, -1.0f, -1.0f, 0.125f},  {kSinkRising, 0.0f, -1.0f, 0.0f, 0.125f},
      {kSinkIdle, 0.0f, -1.0f, 0.0f, 0.125f},     // up again
      {kSinkShaking, 0.0f, -1.0f, 0.0f, 0.125f},  // and, with no delay, at once again
  };
  ASSERT_EQ(frames.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].sub, want[i].sub);
    EXPECT_EQ(frames[i].timer, want[i].timer);
    EXPECT_EQ(frames[i].x, want[i].x);
    EXPECT_EQ(frames[i].y, want[i].y);
    EXPECT_EQ(frames[i].z, want[i].z);
  }
  // Sinking, rising and idle frames draw nothing.
  EXPECT_EQ(log.count("rand"), 6);
  EXPECT_EQ(g.read(c, platform::weight_timer), 0.0f);
}

// A duration of zero or less cannot be divided into a fraction of the way, so each moving
// sub-state takes the full depth at once, rising included.
TEST_F(PlatformMotionTest, NoDurationGivesTheFullDepthAndKeepsIt) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    for (uint8_t s : {kSinkSinking, kSinkRising, kSinkDropping}) {
      // The delay of 5 matters for the sequence below as well: with nothing on the platform the
      // weight timer does not start, so idle stays idle.
      scene.sink_setup(kPlatformSinks, 5.0f, 4.0f, duration);
      g.write(c, platform::sink_state, s);
      g.write(c, platform::sink_timer, 0.5f);
      g.write(c, platform::sink_offset[1], 0.0f);
      scene.sink_frame();
      EXPECT_EQ(scene.offset(1), -4.0f) << int(s);
    }
    // Sinking ends at once, rising too, and idle leaves the depth.
    scene.sink_setup(kPlatformSinks, 5.0f, 4.0f, duration);
    g.write(c, platform::sink_state, kSinkSinking);
    g.write(c, platform::sink_timer, 0.0f);
    std::vector<int> subs;
    for (int i = 0; i < 4; i++) {
      scene.sink_frame();
      subs.push_back(scene.sub());
    }
    // One frame for each change. Rising ends without bringing the platform up, and idle does not
    // touch the offset, so the -4 remains.
    EXPECT_EQ(subs, (std::vector<int>{kSinkRising, kSinkIdle, kSinkIdle, kSinkIdle}));
    EXPECT_EQ(scene.offset(1), -4.0f);
  }
}

// What a sunk platform does next depends on the options and on whether a player is on it. While it
// waits it stays in the sinking sub-state, and that same check runs again on the next frame.
TEST_F(PlatformMotionTest, AtTheBottom) {
  struct Case {
    const char* what;
    uint32_t options;
    bool player;
    uint8_t sub_after;
    bool in_play;
  };
  const Case cases[] = {
      {"rises", 0, false, kSinkRising, true},
      {"0x8000000 waits for a player", kPlatformRisesWithPlayer, false, kSinkSinking, true},
      {"0x8000000 rises with one", kPlatformRisesWithPlayer, true, kSinkRising, true},
      {"0x10000000 waits while one is on", kPlatformRisesWithoutPlayer, true, kSinkSinking, true},
      {"0x10000000 rises without", kPlatformRisesWithoutPlayer, false, kSinkRising, true},
      {"0x2000000 leaves play and stays down", kPlatformSunkOutOfPlay, false, kSinkSinking, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    scene.sink_setup(kPlatformSinks | k.options, 0.0f, 4.0f, 2.0f);
    g.write(a, Actor::flags, kActorActive | kActorInUse);
    g.write(c, C::flags, k.player ? kPlatformPlayerOn : 0u);
    g.write(c, platform::sink_state, kSinkSinking);
    // Already past the duration of 2, so the single frame below finds the platform at the bottom.
    g.write(c, platform::sink_timer, 2.5f);
    scene.sink_frame();
    EXPECT_EQ(scene.sub(), k.sub_after);
    // Out of play the timer keeps its value; otherwise it is put at the duration.
    EXPECT_EQ(g.read(c, platform::sink_timer), k.in_play ? 2.0f : 2.5f);
    EXPECT_EQ(scene.in_play(), k.in_play);
    // Leaving play clears the active bit; the in-use bit stays set in every case.
    EXPECT_EQ(g.read(a, Actor::flags) & kActorInUse, kActorInUse);
    // Waiting and leaving play are no change of sub-state, so the marker stays there.
    EXPECT_EQ(g.read(c, C::applied_state), k.sub_after == kSinkRising ? -1 : 5);
  }
}

// Dropping follows the same eased path as sinking: -4 x 0.25 = -1 after one frame, -4 after two.
// It then stays in its sub-state at full depth, with the timer held at the duration of 2.
TEST_F(PlatformMotionTest, DropsForGood) {
  for (bool out : {false, true}) {
    SCOPED_TRACE(out);
    scene.sink_setup(kPlatformDrops | (out ? kPlatformSunkOutOfPlay : 0u), 0.0f, 4.0f, 2.0f);
    g.write(a, Actor::flags, kActorActive | kActorInUse);
    g.write(c, platform::sink_state, kSinkDropping);
    g.write(c, platform::sink_timer, 0.0f);
    std::vector<float> ys;
    for (int i = 0; i < 4; i++) {
      scene.sink_frame();
      ys.push_back(scene.offset(1));
      // With the option the platform is out of play from the first dropping frame, when it is just
      // a quarter of the way down, and not first at the bottom as when sinking.
      EXPECT_EQ(scene.in_play(), !out) << i;
      g.write(a, Actor::flags, kActorActive | kActorInUse);  // out of play again every frame
    }
    EXPECT_EQ(ys, (std::vector<float>{-1.0f, -4.0f, -4.0f, -4.0f}));
    EXPECT_EQ(scene.sub(), kSinkDropping);
    EXPECT_EQ(g.read(c, platform::sink_timer), 2.0f);
  }
  // An unknown sub-state does nothing.
  g.write(c, platform::sink_state, uint8_t{7});
  // Timer and marker are both known before the call, so a change to either would show.
  g.write(c, platform::sink_timer, 1.0f);
  scene.sink_frame();
  EXPECT_EQ(scene.sub(), 7);
  EXPECT_EQ(g.read(c, platform::sink_timer), 1.0f);
  EXPECT_EQ(g.read(c, C::applied_state), 5);
}

// Placement alone: start (10, 20, 30), a rise of 8 and a distance of 4 along heading 0.5. The
// defaults switch off what a test does not ask for, and each test turns on the one part it checks.
class PlatformPlaceTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    fake_neighbours();  // surface height x + z + 1000
    fake(sym::tri_area_set_height, [this](guest::Guest& g) {
      // The height comes as raw bits in a1, an integer register, because the argument before it is
      // an integer; hence the bit_cast.
      log.note("set_height " + hex(g.a0()) + " " + std::to_string(std::bit_cast<float>(g.a1())));
    });
    for (uint32_t i = 0; i < 3; i++) g.write(c, platform::start[i], 10.0f * static_cast<float>(i + 1));
    // Not 0, the flat-top shape, so the goal moves along x and z too and no floor height is set.
    g.write(desc, platform::shape, uint16_t{2});
    g.write(desc, platform::curve, uint8_t{1});
    // Mode 9 has no bob, and as a turn mode it leaves the heading alone.
    g.write(desc, platform::bob_mode, uint8_t{9});
    g.write(desc, platform::turn_mode, uint8_t{9});
    g.write(desc, platform::rise, 8.0f);
    g.write(desc, platform::distance, 4.0f);
    g.write(desc, platform::direction, 0.5f);
  }
  std::array<float, 3> goal() {
    return {g.read(c, platform::goal[0]), g.read(c, platform::goal[1]), g.read(c, platform::goal[2])};
  }
  // The log is cleared just before the call, so its lines belong to this placement.
  void place(float progress) {
    g.write(c, platform::progress, progress);
    log.clear();
    call_guest(g, sym::platform_place, a, c);
  }
  PlatformScene scene{*this};
  decltype(PlatformScene::a)& a = scene.a;
  decltype(PlatformScene::c)& c = scene.c;
  decltype(PlatformScene::desc)& desc = scene.desc;
};

TEST_F(PlatformPlaceTest, ProgressIsClampedAndEased) {
  // Direction 0 would point along +z: x takes the sine and z the cosine.
  const float dx = 4.0f * std::sin(0.5f), dz = 4.0f * std::cos(0.5f);
  struct Case {
    const char* what;
    uint8_t curve;
    float progress, t;
  };
  const Case cases[] = {
      {"linear", 1, 0.25f, 0.25f}, {"below 0", 1, -0.5f, 0.0f},       {"above the end", 1, 1.75f, 1.0f},
      {"eased", 0, 0.5f, 0.25f},   {"eased, clamped", 0, 3.0f, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, platform::curve, k.curve);
    place(k.progress);
    // Spelled out as start + (end - start) x t, with the end computed first. The shorter 10 + dx x
    // t can round differently, and the comparison is exact. For y, t = 0.25 gives 20 + 8 x 0.25 =
    // 22.
    const std::array<float, 3> want = {10.0f + ((10.0f + dx) - 10.0f) * k.t, 20.0f + ((20.0f + 8.0f) - 20.0f) * k.t,
                                       30.0f + ((30.0f + dz) - 30.0f) * k.t};
    EXPECT_EQ(goal(), want);
    EXPECT_EQ(g.read(c, platform::progress), k.progress);  // placement does not write the progress
  }
  // The sink offsets ride on top.
  for (uint32_t i = 0; i < 3; i++) g.write(c, platform::sink_offset[i], 0.5f * static_cast<float>(i + 1));
  g.write(desc, platform::curve, uint8_t{1});
  place(0.0f);
  EXPECT_EQ(goal(), (std::array<float, 3>{10.5f, 21.0f, 31.5f}));
  EXPECT_EQ(log.count("set_height"), 0);
}

TEST_F(PlatformPlaceTest, FlatTopMovesOnlyUpAndTakesItsFloor) {
  constexpr uint32_t kFloor = 0x80290000;
  g.write(desc, platform::shape, uint16_t{0});
  g.write(a, Actor::floor, kFloor);
  // The actor stands apart from the start, so the expected height shows that it is sampled at the
  // actor's position and not at the goal.
  g.write(a, Actor::position[0], 3.0f);
  g.write(a, Actor::position[1], 18.0f);
  g.write(a, Actor::position[2], 5.0f);
  place(0.5f);
  // Halfway up, 20 + 8 x 0.5 = 24; x and z stay at the start although the distance is 4.
  EXPECT_EQ(goal(), (std::array<float, 3>{10.0f, 24.0f, 30.0f}));
  // Surface height at the actor (3 + 5 + 1000), plus the goal's rise over the actor.
  EXPECT_EQ(log.lines(), (Strings{"surface_height " + hex(kFloor),
                                  "set_height " + hex(kFloor) + " " + std::to_string(1008.0f + 24.0f - 18.0f)}));
}

TEST_F(PlatformPlaceTest, Bobs) {
  const float p = 0.75f, amp = 2.0f;
  g.write(c, platform::bob_phase, p);
  g.write(desc, platform::bob_amplitude, amp);
  // With no rise and progress 0 the goal's y is 20 plus the bob alone.
  g.write(desc, platform::rise, 0.0f);
  // Added up one term at a time, since another order of additions could round differently and fail
  // the exact comparison.
  float four = std::sin(p);
  four = four + std::sin(p * kFreq2);
  four = four + std::sin(p * kFreq3);
  four = four + std::sin(p * kFreq4);
  struct Case {
    uint8_t mode;
    float bob;
  };
  // Modes 0 and 1 bob, the others do not. The phase is written once before the loop, so placement
  // must not advance it.
  for (const Case& k : {Case{0, amp * std::sin(p)}, Case{1, amp * kGain * four}, Case{2, 0.0f}, Case{255, 0.0f}}) {
    SCOPED_TRACE(int(k.mode));
    g.write(desc, platform::bob_mode, k.mode);
    place(0.0f);
    EXPECT_EQ(goal()[1], 20.0f + k.bob);
    EXPECT_EQ(goal()[0], 10.0f);
  }
}

TEST_F(PlatformPlaceTest, Turns) {
  const float h = 0.3f, amount = 1.25f;
  g.write(c, platform::home_heading, h);
  g.write(desc, platform::turn, amount);
  struct Case {
    const char* what;
    uint8_t mode, curve;
    uint32_t entry_flags;
    float progress;
    float first, second;  // heading after one and two calls from 2.0
  };
  // The step per call: 1.25 x 0.5 = 0.625.
  const float spin = amount * kSpin;
  // Mode 0 works the heading out from home and progress, so a second call changes nothing: 0.3 +
  // 1.25 x 0.5 = 0.925. The spinning modes add to the current heading: 2.0, 2.625, 3.25. The
  // (amount + h) - h form keeps the rounding of the exact comparison.
  const Case cases[] = {
      {"0 follows the trip", 0, 1, 0, 0.5f, h + ((amount + h) - h) * 0.5f, h + ((amount + h) - h) * 0.5f},
      {"0 is clamped", 0, 1, 0, 2.0f, h + ((amount + h) - h) * 1.0f, h + ((amount + h) - h) * 1.0f},
      {"0 is eased", 0, 0, 0, 0.5f, h + ((amount + h) - h) * 0.25f, h + ((amount + h) - h) * 0.25f},
      {"1 spins per call", 1, 1, 0, 0.5f, 2.0f + spin, (2.0f + spin) + spin},
      {"1 holds under 0x400", 1, 1, kPlatformNoSpin, 0.5f, 2.0f, 2.0f},
      {"2 spins under 0x400 too", 2, 1, kPlatformNoSpin, 0.5f, 2.0f + spin, (2.0f + spin) + spin},
      {"others leave it", 3, 1, 0, 0.5f, 2.0f, 2.0f},
  };
  g.write_f32(game::kernel::kFrameStep, 3.0f);  // not scaled by it
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, platform::turn_mode, k.mode);
    g.write(desc, platform::curve, k.curve);
    g.write(c, C::entry_flags, k.entry_flags);
    // Put back for each case, because the spinning modes build on the heading they find.
    g.write(a, Actor::heading, 2.0f);
    place(k.progress);
    EXPECT_EQ(g.read(a, Actor::heading), k.first);
    place(k.progress);
    EXPECT_EQ(g.read(a, Actor::heading), k.second);
  }
}

using Mat = std::array<double, 16>;

// Row-major, and for row vectors: x is applied first, then y. The sum needs r to start at zero.
Mat mul(const Mat& x, const Mat& y) {
  Mat r{};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      for (int k = 0; k < 4; k++) r[4 * i + j] += x[4 * i + k] * y[4 * k + j];
  return r;
}

// Row-vector rotation about an axis (i, j): +i turns toward +j.
Mat rotation(double angle, int i, int j) {
  Mat m{};
  for (int k = 0; k < 4; k++) m[5 * k] = 1.0;
  // Replaces two of the ones just set; the remaining axis keeps its 1.
  m[5 * i] = m[5 * j] = std::cos(angle);
  m[4 * i + j] = std::sin(angle);
  m[4 * j + i] = -std::sin(angle);
  return m;
}

struct Q {
  double x, y, z, w;
};
// The rotation "a, then b" of unit quaternions.
Q then(const Q& a, const Q& b) {
  // This is the Hamilton product b (x) a, with the later rotation on the left.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y + b.y * a.w + b.z * a.x - b.x * a.z,
          b.w * a.z + b.z * a.w + b.x * a.y - b.y * a.x, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}
// The row-vector matrix of a unit quaternion, in the same sense as rotation: a turn about z puts
// +sin at row 0, column 1.
Mat matrix(const Q& q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  return {1 - 2 * (y * y + z * z),
          2 * (x * y + w * z),
          2 * (x * z - w * y),
          0,
          2 * (x * y - w * z),
          1 - 2 * (x * x + z * z),
          2 * (y * z + w * x),
          0,
          2 * (x * z + w * y),
          2 * (y * z - w * x),
          1 - 2 * (x * x + y * y),
          0,
          0,
          0,
          0,
          1};
}
// Takes the full angle and halves it here; the axis must have length 1.
Q axis_angle(double ax, double ay, double az, double angle) {
  const double s = std::sin(angle / 2);
  return {ax * s, ay * s, az * s, std::cos(angle / 2)};
}

TEST_F(PlatformMotionTest, TransformComposesTiltHeadingAndQuaternions) {
  // Has to come before the call: set_up has put fakes in place of sinf and cosf. The real routines
  // then need the data written by the next two lines.
  fakes.restore();  // the real trigonometry and matrices
  mathtest::write_trig_data(g);
  mathtest::write_matrix_units(g);
  const double tilt_x = 0.2, tilt_z = -0.35, heading = 1.1;
  const Q base = axis_angle(0.0, 0.0, 1.0, 0.4), tilt = axis_angle(1.0, 0.0, 0.0, -0.25);
  struct Case {
    const char* what;
    std::array<float, 3> position, placed;
  };
  // (30000, 0, -30000) is about 42426 long. Scaled down to length 20000 along the same direction,
  // it has components of 20000 / sqrt(2), about 14142.
  const float far = 20000.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {"near", {100.0f, -50.0f, 25.0f}, {100.0f, -50.0f, 25.0f}},
      {"beyond 20000 it is pulled back", {30000.0f, 0.0f, -30000.0f}, {far, 0.0f, -far}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(c, platform::tilt_x, static_cast<float>(tilt_x));
    g.write(c, platform::tilt_z, static_cast<float>(tilt_z));
    g.write(a, Actor::heading, static_cast<float>(heading));
    const double q_base[4] = {base.x, base.y, base.z, base.w}, q_tilt[4] = {tilt.x, tilt.y, tilt.z, tilt.w};
    for (uint32_t i = 0; i < 4; i++) {
      g.write(a, Actor::base_quat[i], static_cast<float>(q_base[i]));
      g.write(a, Actor::tilt[i], static_cast<float>(q_tilt[i]));
    }
    const double scale[3] = {2.0, 0.5, 3.0};
    for (uint32_t i = 0; i < 3; i++) {
      g.write(a, Actor::scale[i], static_cast<float>(scale[i]));
      g.write(a, Actor::position[i], k.position[i]);
    }
    call_guest(g, sym::platform_transform, a, c);
    // The pull is written back into the actor's position and not just into the matrix.
    for (uint32_t i = 0; i < 3; i++) EXPECT_NEAR(g.read(a, Actor::position[i]), k.placed[i], 0.01f) << i;

    // The base quaternion first, then the heading, then the tilt quaternion;
    // the two tilt angles before all of it; scaled, placed, y and z rows
    // exchanged.
    const Q turn = axis_angle(0.0, 1.0, 0.0, heading);
    Mat m = mul(mul(rotation(tilt_z, 0, 1), rotation(tilt_x, 1, 2)), matrix(then(then(base, turn), tilt)));
    // Scaling comes before the exchange of rows, so the y scale of 0.5 belongs to the row that
    // ends up third.
    for (int r = 0; r < 3; r++)
      for (int j = 0; j < 4; j++) m[4 * r + j] *= scale[r];
    // Uses the position as the call left it, already pulled back in the second case.
    for (int j = 0; j < 3; j++) m[12 + j] += g.read(a, Actor::position[j]);
    for (int j = 0; j < 3; j++) std::swap(m[4 + j], m[8 + j]);
    for (uint32_t e = 0; e < 16; e++) {
      // The origin elements reach 14142 and get 0.02; the others are at most 3, the largest scale,
      // and get 0.00003.
      const double tolerance = e >= 12 ? 1e-6 * 20000.0 : 1e-5 * 3.0;
      EXPECT_NEAR(g.read(a, Actor::world_matrix[e]), m[e], tolerance) << e;
    }
  }
}

}  // namespace
