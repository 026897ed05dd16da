// The animation state's life: init, clip loading and switching through the
// real resource manager, the time step with its events, wrap and hold, and
// the root motion and heading of the step.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/kernel/frame_step.h"
#include "tests/anim/support/anim_resource_test.h"
#include "tests/anim/support/anim_test.h"

namespace {

using animtest::ClipSpec;
using animtest::Component;
using game::collision::AnimState;
using game::guest::call_guest;

// Runs the guest's animation-state routines on records at fixed guest addresses and checks what
// they leave there. The step tests convert a clip with ClipLoader, point kState at it, call
// anim_advance and compare the new time, the recorded event intervals and the motion at kDelta and
// kHeading with values worked out on the host. The switching tests take their clips from a ROM
// image built once and shared; loading spans several rounds of update, ready check and release, so
// they call frame() repeatedly. Both groups build clips with root_clip, whose frame count and loop
// frame tell one clip from another.
constexpr uint32_t kState = 0x80110000;
// Written by anim_clip_update when it switches clips: the outgoing state lands here, and the word
// at kChanged becomes 1.
constexpr uint32_t kPrevious = 0x80110100;
constexpr uint32_t kChanged = 0x80110200;
constexpr uint32_t kDelta = 0x80110210;
constexpr uint32_t kHeading = 0x80110220;
constexpr uint32_t kActor = 0x80110300;
constexpr uint32_t kTable = 0x80111000;

// F frames; the root moves along x by k^2 and turns by 100 k raw units.
ClipSpec root_clip(uint16_t frames, uint16_t loop) {
  ClipSpec s;
  s.frames = frames;
  s.loop_frame = loop;
  s.codec = 2;
  std::vector<float> x, zeros(frames, 0.0f), one(frames, 1.0f);
  for (int k = 0; k < frames; k++) {
    // Squares make the displacement depend on where a step lies: frames 2 to 3 cover 5 units,
    // frames 8 to 9 cover 17, so motion taken over the wrong interval gives a wrong sum. Headings
    // grow evenly, so a step of s frames inside the clip turns by 100 s raw units.
    x.push_back(static_cast<float>(k * k));
    s.headings.push_back(static_cast<int16_t>(100 * k));
  }
  s.translation_tracks = {{Component::raw(x), Component::raw(zeros), Component::raw(zeros)}};
  s.rotation_tracks = {{Component::raw(zeros), Component::raw(zeros), Component::raw(zeros), Component::raw(one)}};
  s.channels = {{0, 0, {}, {}}};
  return s;
}

// Expected root x at a fractional frame: a linear blend of the two neighbouring squares, not t
// squared. At 3.5 it gives 0.5 * 16 + 0.5 * 9 = 12.5, where 3.5 squared would be 12.25. A whole t
// has f = 0 and gives the exact square.
float position(float t) {
  const float a = std::floor(t), f = t - a;
  return f * ((a + 1) * (a + 1)) + (1.0f - f) * (a * a);
}

class AdvanceTest : public animtest::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // With a frame step of 1 the time moves by the clip's rate per call, so the expected times
    // follow directly from the arguments of play().
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Records the call instead of running the actor's event code, so kActor can be a bare address.
    // The interval's ends arrive as float bits in integer registers, hence the bit_cast.
    fake(sym::actor_anim_events_fire, [this](guest::Guest& tg) {
      fired.emplace_back(tg.a0(), tg.a1(), std::bit_cast<float>(tg.a2()), std::bit_cast<float>(tg.a3()));
    });
  }
  void play(uint16_t frames, uint16_t loop, float t, float rate = 1.0f) {
    ClipSpec s = root_clip(frames, loop);
    s.rate = rate;
    const uint32_t h = loader.load(animtest::build_stored_clip(s));
    // A failed ASSERT returns from this helper alone; the calling test still runs on, already
    // marked as failed.
    ASSERT_NE(h, 0u);
    animtest::play(g, kState, h, t);
  }
  void advance() { call_guest(g, sym::anim_advance, kState, kDelta, kHeading, kActor); }
  float time() { return g.read(kState, AnimState::time); }

  using Fired = std::tuple<uint32_t, uint32_t, float, float>;  // record, state, from, to
  // Holds the intervals in call order and grows across steps, so a test that steps more than once
  // has to clear it in between.
  std::vector<Fired> fired;
};

TEST_F(AdvanceTest, AStepInsideTheClipFiresItsIntervalAndMovesTheRoot) {
  play(10, 4, 2.0f, 1.5f);
  advance();
  EXPECT_EQ(time(), 3.5f);
  EXPECT_EQ(fired, (std::vector<Fired>{{kActor, kState, 2.0f, 3.5f}}));
  EXPECT_FLOAT_EQ(g.f32(kDelta), position(3.5f) - 4.0f);
  EXPECT_NEAR(g.f32(kHeading), animtest::kHeadingUnit * 150, 1e-6);
  EXPECT_EQ(g.read(kState, AnimState::looped), 0);
}

// 8.5 + 1 = 9.5 passes last frame 9 by 0.5, which is carried on from loop frame 4 to 4.5. Motion
// is the sum of two pieces, 81 - 72.5 = 8.5 up to the end and 20.5 - 16 = 4.5 after the loop
// frame. The turn is likewise 50 + 50 = 100 raw units; subtracting the end headings directly would
// give 450 - 850 = -400.
TEST_F(AdvanceTest, AStepPastTheEndContinuesFromTheLoopFrame) {
  play(10, 4, 8.5f);
  advance();
  EXPECT_EQ(time(), 4.5f);
  EXPECT_EQ(fired, (std::vector<Fired>{{kActor, kState, 8.5f, 9.5f}, {kActor, kState, 4.0f, 4.5f}}));
  EXPECT_EQ(g.read(kState, AnimState::looped), 1);
  EXPECT_FLOAT_EQ(g.f32(kDelta), (81.0f - position(8.5f)) + (position(4.5f) - 16.0f));
  EXPECT_EQ(g.f32(kDelta + 4), 0.0f);
  EXPECT_NEAR(g.f32(kHeading), animtest::kHeadingUnit * 100, 1e-6) << "never the jump back";
}

// The wrapping step scales headings with three separate constants in guest memory. Giving them
// different values shows which one applies where: the piece up to the end uses the first for both
// headings, the loop frame's 400 uses the second and the new time's 450 the third, so 0.05 + 1.8 -
// 0.8 = 1.05.
TEST_F(AdvanceTest, EachHeadingReadsItsOwnScaleWord) {
  namespace d = game::collision::anim_data;
  g.write_f32(d::kHeadingScale, 0.001f);
  g.write_f32(d::kHeadingScaleLoop, 0.002f);
  g.write_f32(d::kHeadingScaleNew, 0.004f);
  play(10, 4, 8.5f);
  advance();
  const float expected = (0.001f * 900 - 0.001f * 850) + (0.004f * 450 - 0.002f * 400);
  EXPECT_NEAR(g.f32(kHeading), expected, 1e-5);
}

// 8.5 + 12 = 20.5 overshoots frame 9 by 11.5. Added to the loop frame this gives 11.5 or 15.5,
// still past the end, and the time is then set to the loop frame itself instead of wrapping again.
// Loop word 0xFFFF restarts at frame 0. The second interval is still fired, but is empty.
TEST_F(AdvanceTest, AnOvershootBeyondAWholeLoopLandsOnTheLoopFrame) {
  struct Case {
    uint16_t loop;
    float frame;
  } const kCases[] = {{0xFFFF, 0.0f}, {4, 4.0f}};  // L + 20.5 - 9 is past the last frame either way
  for (const Case& c : kCases) {
    fired.clear();
    play(10, c.loop, 8.5f, 12.0f);
    advance();
    EXPECT_EQ(time(), c.frame) << c.loop;
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], (Fired{kActor, kState, c.frame, c.frame})) << c.loop;
  }
}

// A held state goes straight to frame 9 even from 3.0, with no motion for the skipped frames. The
// extra flag bit 0x40 shows that hold works with other bits set.
TEST_F(AdvanceTest, TheHoldFlagKeepsTheLastFrame) {
  play(10, 4, 3.0f);
  g.write(kState, AnimState::flags, game::collision::kAnimHold | 0x40u);
  // Nonzero values beforehand, so that the zeros expected below prove the step writes both outputs
  // even when nothing moves.
  g.write_f32(kDelta, 5.0f);
  g.write_f32(kHeading, 5.0f);
  advance();
  EXPECT_EQ(time(), 9.0f);
  EXPECT_EQ(fired, (std::vector<Fired>{{kActor, kState, 9.0f, 9.0f}})) << "an empty interval";
  EXPECT_EQ(g.f32(kDelta), 0.0f);
  EXPECT_EQ(g.f32(kHeading), 0.0f);
  EXPECT_EQ(g.read(kState, AnimState::looped), 0);
}

TEST_F(AdvanceTest, TheHeadingTrackIsClampedAtItsEnd) {
  play(9, 0xFFFF, 0.0f);
  const float k = 0.003f;
  g.write_f32(game::collision::anim_data::kHeadingScaleYawAt, k);
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::anim_yaw_at, kState, 8.7f), k * 800);
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::anim_yaw_at, kState, 2.5f), k * 250);
}

TEST_F(AdvanceTest, InitAndLastFrame) {
  // Fills the record with a nonzero pattern so that the fields init clears can be told from those
  // it leaves alone; loop_frame is one it must leave.
  for (uint32_t i = 0; i < AnimState::size; i += 4) g.write_u32(kState + i, 0x01010101u);
  g.write(kState, AnimState::loop_frame, 5);
  call_guest(g, sym::anim_state_init, kState);
  EXPECT_EQ(g.read(kState, AnimState::loop_frame), 5);
  EXPECT_EQ(g.read(kState, AnimState::clip), -1);
  EXPECT_EQ(g.read(kState, AnimState::requested), 0);
  for (uint32_t off : {0x00u, 0x08u, 0x10u, 0x14u}) EXPECT_EQ(g.u32(kState + off), 0u) << off;
  // The last frame is the count less one, 12 - 1 = 11, and bit 0x01 is added to the flags while
  // 0x40 stays.
  g.write(kState, AnimState::frame_count, 12);
  g.write(kState, AnimState::flags, 0x40u);
  call_guest(g, sym::anim_set_last_frame, kState);
  EXPECT_EQ(time(), 11.0f);
  EXPECT_EQ(g.read(kState, AnimState::flags), 0x41u);
}

TEST_F(AdvanceTest, TheAccessorsReachTheHeaderAndEvents) {
  ClipSpec s = root_clip(4, 2);
  s.events = {{1, 6, 3, {1, 2, 3}, 11, 12}, {2, 7, -1, {}, 0, 0}};
  s.rate = 2.5f;
  animtest::play(g, kState, loader.load(animtest::build_stored_clip(s)));
  const uint32_t header = call_guest<uint32_t>(g, sym::anim_clip_header, kState);
  EXPECT_EQ(g.read(header, game::collision::ClipHeader::rate), 2.5f);
  EXPECT_EQ(g.read(header, game::collision::ClipHeader::loop_frame), 2);
  EXPECT_EQ(call_guest<int32_t>(g, sym::anim_clip_event_count, kState), 2);
  const uint32_t events = call_guest<uint32_t>(g, sym::anim_clip_events, kState);
  EXPECT_EQ(g.read(events, game::collision::FrameEvent::message), 6);
  EXPECT_EQ(g.read(events, game::collision::FrameEvent::arg2), 12u);
  // Events lie back to back, FrameEvent::size apart, in the order given to the writer.
  EXPECT_EQ(g.read(events + game::collision::FrameEvent::size, game::collision::FrameEvent::frame), 2);
}

// Loading and switching through the real resource manager.
constexpr uint32_t kTableRom = 0x00600000;
// Filled as a side effect of the first clip_rom() call and empty until then.
std::vector<std::vector<uint8_t>> g_tables;
const std::vector<uint8_t>& clip_rom() {
  static const std::vector<uint8_t> rom = [] {
    std::vector<std::vector<uint8_t>> clips;
    // Clip i has 10 + i frames and loops to frame i, so the tests can tell from the state's
    // frame_count which clip it took over: 12 means clip 2, 14 means clip 4.
    for (uint16_t i = 0; i < 5; i++) clips.push_back(animtest::build_stored_clip(root_clip(10 + i, i)));
    return animtest::rom_with_clip_tables({{kTableRom, clips}}, &g_tables);
  }();
  return rom;
}

class SwitchTest : public animtest::AnimResourceTest {
 protected:
  const std::vector<uint8_t>& rom_image() const override { return clip_rom(); }
  void SetUp() override {
    AnimResourceTest::SetUp();
    // at(0) throws while g_tables is empty, so this must come after the base SetUp and after
    // something has asked for rom_image().
    put_table(kTable, g_tables.at(0));
    on_main([](guest::Guest& tg) { call_guest(tg, sym::anim_state_init, kState); });
  }
  // One frame of the owner: update, and release when the clip is ready.
  // Returns whether it was.
  bool frame(int32_t allow = 1, bool previous = true) {
    uint32_t ready = 0;
    on_main([&](guest::Guest& tg) {
      call_guest(tg, sym::anim_clip_update, kState, kTable, kTableRom, allow, kChanged, previous ? kPrevious : 0u);
      ready = call_guest<uint32_t>(tg, sym::anim_clip_ready, kState);
      // The release zeroes clip_handle, so the next round has to fetch the clip again through the
      // update.
      if (ready) call_guest(tg, sym::anim_clip_release, kState);
    });
    return ready != 0;
  }
  void request(int16_t clip) {
    g.write(kState, AnimState::requested, clip);
    g.write(kState, AnimState::looped, 0);
  }
  int16_t clip() { return g.read(kState, AnimState::clip); }
};

// Clip 4 is held in mid-transfer to show both sides of a switch: until its data is there, clip 2
// stays current with its time untouched; once it has arrived, a single round swaps the state.
TEST_F(SwitchTest, ARequestedClipIsSwitchedToOnceItHasLoaded) {
  request(2);
  EXPECT_FALSE(frame()) << "clip 2 starts loading";
  EXPECT_TRUE(frame());
  EXPECT_EQ(clip(), 2);
  EXPECT_EQ(g.read(kState, AnimState::frame_count), 12);
  EXPECT_EQ(g.read(kState, AnimState::loop_frame), 2);
  g.write(kState, AnimState::time, 7.5f);
  g.write(kState, AnimState::flags, 0x80u);
  request(4);
  hooks.hold_transfers = true;
  EXPECT_TRUE(frame()) << "clip 2 plays on while 4 loads";
  EXPECT_EQ(clip(), 2);
  EXPECT_EQ(g.read(kState, AnimState::time), 7.5f);
  EXPECT_EQ(g.u32(kChanged), 0u);
  EXPECT_EQ(g.read(kState, AnimState::requested), 4);
  EXPECT_EQ(g.read(kState, AnimState::clip_handle), 0u) << "released";
  // Lets the held transfer finish and the resource manager handle it before the next round;
  // without this clip 4 would still be loading and clip 2 would stay current.
  hooks.complete_held_transfer(*runtime);
  settle();
  hooks.hold_transfers = false;
  EXPECT_TRUE(frame());
  EXPECT_EQ(g.u32(kChanged), 1u);
  EXPECT_EQ(g.read(kPrevious, AnimState::clip), 2);
  // The live state had 4 requested when it switched, yet the saved copy names 2: its request is
  // made to match its own clip, so the copy does not ask for the new one.
  EXPECT_EQ(g.read(kPrevious, AnimState::requested), 2);
  EXPECT_EQ(g.read(kPrevious, AnimState::time), 7.5f);
  EXPECT_EQ(g.read(kPrevious, AnimState::frame_count), 12);
  EXPECT_EQ(clip(), 4);
  EXPECT_EQ(g.read(kState, AnimState::requested), 4);
  EXPECT_EQ(g.read(kState, AnimState::time), 0.0f);
  EXPECT_EQ(g.read(kState, AnimState::looped), 0);
  EXPECT_EQ(g.read(kState, AnimState::frame_count), 14);
  EXPECT_EQ(g.read(kState, AnimState::flags), 0x80u) << "flags survive the switch";
  EXPECT_EQ(faults(), "");
}

TEST_F(SwitchTest, WithoutSwitchingTheCurrentClipIsFetched) {
  request(1);
  frame();
  ASSERT_TRUE(frame());
  request(3);
  // With allow at 0 the request for clip 3 stays pending. Three rounds are more than the two a
  // first load takes in these tests, so a switch that was merely late would show.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(frame(0));
  EXPECT_EQ(clip(), 1);
  EXPECT_EQ(g.u32(kChanged), 0u);
}

TEST_F(SwitchTest, IndicesOutsideTheTableLeaveTheHandleZero) {
  // The table holds clips 0 to 4, so 5 is the first index past its end.
  for (int16_t bad : {int16_t{-1}, int16_t{5}, int16_t{7}}) {
    request(bad);
    // A stale nonzero handle shows that the update clears the field for a bad index and does not
    // just leave it.
    g.write(kState, AnimState::clip_handle, 0x1234u);
    EXPECT_FALSE(frame()) << bad;
    EXPECT_EQ(g.read(kState, AnimState::clip_handle), 0u) << bad;
    EXPECT_EQ(clip(), -1) << bad;
  }
  EXPECT_EQ(faults(), "");
}

}  // namespace
