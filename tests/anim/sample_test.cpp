// Channel sampling: frame pairs, constant channels, interpolated tracks and
// the AnimFrameRefs record pose building reads.
#include <gtest/gtest.h>

#include "game/collision/anim_clip.h"
#include "game/collision/anim_sample.h"
#include "game/collision/sym.h"
#include "game/kernel/resource.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "tests/anim/support/anim_test.h"

namespace {

using animtest::ClipSpec;
using animtest::Component;
using game::collision::AnimFrameRefs;
using game::collision::AnimState;
using game::math::read_quat;
using game::math::read_vec3;
using game::guest::call_guest;

// Two output slots let a test sample the same channel directly from the state and through the
// record, then compare them.
constexpr uint32_t kState = 0x80100000;
constexpr uint32_t kRefs = 0x80100100;
constexpr uint32_t kOut = 0x80100200;
constexpr uint32_t kOut2 = 0x80100220;

// Ten frames; channel 0 translates along x by k^2 and turns about y;
// channel 1 is constant; channel 2 has a constant translation and rotation
// track 3.
ClipSpec ten_frames() {
  ClipSpec s;
  s.frames = 10;
  s.codec = 2;
  std::vector<float> x, zeros(10, 0.0f), sy, cy, other(10, 0.5f);
  for (int k = 0; k < 10; k++) {
    x.push_back(static_cast<float>(k * k));
    // Sine in y and cosine in w form a unit quaternion at each frame, with a known value at
    // fractional times too.
    sy.push_back(std::sin(0.1f * k));
    cy.push_back(std::cos(0.1f * k));
  }
  s.translation_tracks = {{Component::raw(x), Component::raw(zeros), Component::raw(zeros)}};
  // Three filler tracks move the turning track to index 3, so mixing up translation and rotation
  // indices would show.
  for (int k = 0; k < 3; k++)
    s.rotation_tracks.push_back(
        {Component::raw(other), Component::raw(other), Component::raw(other), Component::raw(other)});
  s.rotation_tracks.push_back({Component::raw(zeros), Component::raw(sy), Component::raw(zeros), Component::raw(cy)});
  // Channel 1 has -1 for both tracks and so uses its constants. The quaternion is stored in
  // integer units in which 16384 is 1, making 8192 read back as 0.5.
  s.channels = {{0, 3, {}, {}}, {-1, -1, {1.25f, -2.5f, 3.75f}, {0, 8192, 0, 16384}}, {-1, 3, {7.0f, 8.0f, 9.0f}, {}}};
  return s;
}

class SampleTest : public animtest::AnimTest {
 protected:
  // The clip is built and loaded anew on each call because the loop frame is part of the stored
  // clip. An assertion that fails here leaves this helper, not the calling test.
  void play(uint16_t loop, float t) {
    ClipSpec s = ten_frames();
    s.loop_frame = loop;
    const uint32_t h = loader.load(animtest::build_stored_clip(s));
    ASSERT_NE(h, 0u);
    animtest::play(g, kState, h, t);
  }
  // Fills the record from the state's own time, so the state must be set up first and the record
  // refreshed after each change of time.
  void refs() { ASSERT_EQ(call_guest<uint32_t>(g, sym::anim_frame_refs, kState, kRefs), 1u); }
};

TEST_F(SampleTest, FramePairsDependOnTheLoopFrame) {
  struct Case {
    const char* name;
    uint16_t loop;
    float t;
    int32_t ta, tb, ra, rb;
    float fraction;
  };
  // With 0xFFFF the frame after 9 is 0. With loop frame 3, translations still use frame 9 and
  // blend from it to 3, but rotations treat 9 as 3 already: at 9.0 their pair is 3 and 4, and at
  // 8.5 it is 8 and 3.
  const Case cases[] = {
      {"no loop frame, past the last frame", 0xFFFF, 9.25f, 9, 0, 9, 0, 0.25f},
      {"loop 3 on the last frame", 3, 9.0f, 9, 3, 3, 4, 0.0f},
      {"loop 3 before the last frame", 3, 8.5f, 8, 9, 8, 3, 0.5f},
      {"inside the clip", 3, 2.75f, 2, 3, 2, 3, 0.75f},
  };
  for (const Case& c : cases) {
    play(c.loop, c.t);
    refs();
    EXPECT_EQ(g.read(kRefs, AnimFrameRefs::translation_a), c.ta) << c.name;
    EXPECT_EQ(g.read(kRefs, AnimFrameRefs::translation_b), c.tb) << c.name;
    EXPECT_EQ(g.read(kRefs, AnimFrameRefs::rotation_a), c.ra) << c.name;
    EXPECT_EQ(g.read(kRefs, AnimFrameRefs::rotation_b), c.rb) << c.name;
    // The fractions are exact in binary, so plain equality holds.
    EXPECT_EQ(g.read(kRefs, AnimFrameRefs::fraction), c.fraction) << c.name;
  }
}

TEST_F(SampleTest, TheRecordNamesTheClipsTables) {
  play(0xFFFF, 1.0f);
  refs();
  const uint32_t d = g.read(g.read(kState, AnimState::clip_handle), game::kernel::MemHandle::data);
  // Entry i of an offset block: the offset stored after the count is added to the block's own
  // address. Applied twice, it reaches the tables nested in block five.
  auto entry = [&](uint32_t b, uint32_t i) { return b + g.u32(b + 4 + 4 * i); };
  // The record points 8 bytes into blocks 1 and 2, whereas the two track tables are named from
  // their first byte.
  EXPECT_EQ(g.read(kRefs, AnimFrameRefs::channels), entry(d, 1) + 8);
  EXPECT_EQ(g.read(kRefs, AnimFrameRefs::constants), entry(d, 2) + 8);
  EXPECT_EQ(g.read(kRefs, AnimFrameRefs::translations), entry(entry(d, 5), 1));
  EXPECT_EQ(g.read(kRefs, AnimFrameRefs::rotations), entry(entry(d, 5), 2));
}

TEST_F(SampleTest, AClipThatIsNotReadyLeavesTheRecord) {
  play(0xFFFF, 1.0f);
  // A fill pattern over the whole record, so that even a partial write before the readiness check
  // fails would be seen.
  for (uint32_t i = 0; i < AnimFrameRefs::size; i += 4) g.write_u32(kRefs + i, 0xA5A5A5A5u);
  const uint32_t h = g.read(kState, AnimState::clip_handle);
  // The handle stays in place here, so the flags alone must cause the refusal. It is cleared
  // afterwards to test the other case.
  g.write(h, game::kernel::MemHandle::flags, 0u);  // loaded, no longer referenced
  EXPECT_EQ(call_guest<uint32_t>(g, sym::anim_frame_refs, kState, kRefs), 0u);
  g.write(kState, AnimState::clip_handle, 0u);  // still loading
  EXPECT_EQ(call_guest<uint32_t>(g, sym::anim_frame_refs, kState, kRefs), 0u);
  for (uint32_t i = 0; i < AnimFrameRefs::size; i += 4) EXPECT_EQ(g.u32(kRefs + i), 0xA5A5A5A5u) << i;
}

TEST_F(SampleTest, AConstantChannelIsTheSameAtEveryTime) {
  for (float t : {0.0f, 3.5f, 8.99f}) {
    play(4, t);
    refs();
    call_guest(g, sym::anim_sample_channel, kState, 1, t, kOut);
    EXPECT_EQ(g.f32(kOut), 1.25f) << t;
    EXPECT_EQ(g.f32(kOut + 4), -2.5f) << t;
    EXPECT_EQ(g.f32(kOut + 8), 3.75f) << t;
    call_guest(g, sym::frame_refs_translation, kRefs, 1, kOut2);
    EXPECT_EQ(read_vec3(g, kOut2).z, 3.75f) << t;
    call_guest(g, sym::anim_sample_rotation, kState, 1, t, kOut);
    call_guest(g, sym::frame_refs_rotation, kRefs, 1, kOut2);
    for (uint32_t a : {kOut, kOut2}) {
      const game::math::QuatValue q = read_quat(g, a);
      // A length of sqrt(1.25) shows that a constant rotation is scaled and returned without being
      // normalised.
      EXPECT_EQ(q.y, 0.5f) << t;
      EXPECT_EQ(q.w, 1.0f) << t;
    }
  }
}

TEST_F(SampleTest, TranslationsInterpolateBetweenTheirFramePair) {
  play(0xFFFF, 0.0f);
  struct Case {
    float t, x;
  };
  // At 2.5 the value is halfway between 4 and 9. At 9.25 the pair is frames 9 and 0, so 81 fades
  // towards 0 and leaves 60.75. At 4.0 it is frame 4 itself.
  for (const Case c : {Case{2.5f, 6.5f}, Case{9.25f, 81.0f * 0.75f}, Case{4.0f, 16.0f}}) {
    // The direct sampler gets the time as an argument but the record takes it from the state, so
    // both must be set alike.
    g.write(kState, AnimState::time, c.t);
    call_guest(g, sym::anim_sample_channel, kState, 0, c.t, kOut);
    EXPECT_FLOAT_EQ(g.f32(kOut), c.x) << c.t;
    refs();
    call_guest(g, sym::frame_refs_translation, kRefs, 0, kOut2);
    EXPECT_FLOAT_EQ(g.f32(kOut2), c.x) << "the record's lerp at " << c.t;
  }
}

TEST_F(SampleTest, RotationsFollowTheirTrackSpherically) {
  play(0xFFFF, 0.0f);
  for (float t : {0.0f, 2.5f, 6.25f}) {
    g.write(kState, AnimState::time, t);
    call_guest(g, sym::anim_sample_rotation, kState, 2, t, kOut);
    const game::math::QuatValue q = read_quat(g, kOut);
    // The tolerance allows for the approximations of the guest's interpolation; the record's
    // result is then held to exact equality with the direct one.
    EXPECT_NEAR(q.y, std::sin(0.1f * t), 2e-3) << t;
    EXPECT_NEAR(q.w, std::cos(0.1f * t), 2e-3) << t;
    refs();
    call_guest(g, sym::frame_refs_rotation, kRefs, 2, kOut2);
    EXPECT_EQ(read_quat(g, kOut2).y, q.y) << "channel with a constant translation and rotation track 3";
  }
  // The same channel with its other half: its translation stays constant although its rotation
  // follows a track.
  call_guest(g, sym::anim_sample_channel, kState, 2, 6.25f, kOut);
  EXPECT_EQ(g.f32(kOut), 7.0f);
}

}  // namespace
