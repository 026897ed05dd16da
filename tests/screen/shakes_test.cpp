// Camera shakes with the real math routines: a channel's step and offset,
// the Screen's sources started (and taken over when all are busy), set and
// reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/math/random.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"

namespace {

using game::screen::Screen;
using game::screen::ShakeChannel;
using game::screen::ShakeSource;
using game::guest::call_guest;
using game::kernel::ListHeader;
namespace vd = game::screen::view_data;

constexpr float kFrameStep = 0.5f;
// The three decays are distinct powers of two, so the stepped values come out exact and can be
// compared with EXPECT_EQ, and a decay used for the wrong mode shows. The start and set scales
// differ for the same reason.
constexpr float kRestart = 0.25f, kDecay = 0.5f, kSineDecay = 0.125f, kRandomDecay = 0.0625f, kAngle = 2.0f,
                kResetRadius = 300.0f, kStartScale = 2.0f, kSetScale = 4.0f;
constexpr uint32_t S = Screen::base;
// A bare address for one record, used as a lone channel by the step and offset tests and as a
// whole source by the set test.
constexpr uint32_t kChannel = 0x80300000;

// The moving part of a channel. The mode is left out, so tests that care about it check it
// separately. The defaulted comparison is exact, with no tolerance.
struct ChannelState {
  float impulse, level, amplitude, phase;
  bool operator==(const ChannelState&) const = default;
};
// Lets gtest print the four values when an EXPECT_EQ on two states fails.
std::ostream& operator<<(std::ostream& o, const ChannelState& c) {
  return o << "{" << c.impulse << ", " << c.level << ", " << c.amplitude << ", " << c.phase << "}";
}

class ShakesTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(vd::shake_phase_restart, kRestart);
    d.put(vd::shake_decay, kDecay);
    d.put(vd::shake_sine_decay, kSineDecay);
    d.put(vd::shake_random_decay, kRandomDecay);
    d.put(vd::shake_phase_angle, kAngle);
    d.put(vd::shake_reset_radius, kResetRadius);
    d.put(vd::shake_source_start_scale, kStartScale);
    d.put(vd::shake_source_set_scale, kSetScale);
    // Unlike the values above, the frame step is a kernel word. The decays are scaled by it, so
    // every expected result depends on this 0.5.
    game::kernel::words::frame_step.set(g, kFrameStep);
  }
  void set_channel(uint32_t c, int32_t mode, const ChannelState& s) {
    g.write(c, ShakeChannel::mode, mode);
    g.write(c, ShakeChannel::impulse, s.impulse);
    g.write(c, ShakeChannel::level, s.level);
    g.write(c, ShakeChannel::amplitude, s.amplitude);
    g.write(c, ShakeChannel::phase, s.phase);
  }
  ChannelState channel(uint32_t c) const {
    return {g.read(c, ShakeChannel::impulse), g.read(c, ShakeChannel::level), g.read(c, ShakeChannel::amplitude),
            g.read(c, ShakeChannel::phase)};
  }
  // The eight sources free in address order, none active.
  void free_sources() {
    // The lists are intrusive: list_init is told where in a source the two links lie. Both headers
    // must be initialised before the pushes below. Pushing at the tail leaves source(0) at the
    // head of the free list.
    for (uint32_t list : {S + Screen::free_shakes, S + Screen::active_shakes})
      call_guest(g, sym::list_init, list, ShakeSource::link_prev.off, ShakeSource::link_next.off);
    for (uint32_t i = 0; i < Screen::kShakeCount; i++)
      call_guest(g, sym::list_push_tail, S + Screen::free_shakes, source(i));
  }
  static uint32_t source(uint32_t i) { return S + Screen::shakes + i * ShakeSource::size; }
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    // Follows the next links from the head. The bound of 16, twice the eight sources, ends the
    // walk if broken links form a loop, so the test fails on its size rather than hanging.
    for (uint32_t r = g.read(list, ListHeader::head); r != 0 && out.size() < 16; r = g.read(r, ShakeSource::link_next))
      out.push_back(r);
    return out;
  }
  // Reads raw words, so a comparison is of bit patterns: a float field expected as 0 must be +0.0.
  std::vector<uint32_t> words(uint32_t at, uint32_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; i++) out.push_back(g.u32(at + 4 * i));
    return out;
  }
};

TEST_F(ShakesTest, OneStepOfAChannel) {
  // R x fs = 0.25, so impulse and level fall by 0.25 x fs = 0.125.
  struct Case {
    const char* name;
    int32_t mode;
    ChannelState in, out;
    int32_t finished;
  };
  // Random decay takes 0.0625 x 0.5 = 0.03125, so 1.0 becomes 0.96875, while 0.02 would go below
  // 0, stops there and reports finished. Sine decay takes 0.125 x 0.5 = 0.0625, giving 0.9375, and
  // its phase advances by 2 x 1.0 x 0.5 x 0.5 = 0.5 to 1.5; using the decayed amplitude would give
  // 1.46875. An impulse of 0.1 sets the amplitude to 0.2 before the fall of 0.125 takes it to 0.
  const Case cases[] = {
      {"level raised to the impulse, amplitude to twice it, phase restarted",
       2,
       {1.0f, 0.5f, 0.0f, 9.0f},
       {0.875f, 0.875f, 2.0f, kRestart},
       0},
      {"mode 2 keeps its amplitude and its phase", 2, {0.0f, 0.0f, 3.0f, 9.0f}, {0.0f, 0.0f, 3.0f, 9.0f}, 0},
      {"impulse and level stop at 0", 2, {0.1f, 0.05f, 0.0f, 9.0f}, {0.0f, 0.0f, 0.2f, kRestart}, 0},
      {"random decay", 0, {0.0f, 0.0f, 1.0f, 9.0f}, {0.0f, 0.0f, 1.0f - kRandomDecay * kFrameStep, 9.0f}, 0},
      {"sine: phase by the amplitude before it decays",
       1,
       {0.0f, 0.0f, 1.0f, 1.0f},
       {0.0f, 0.0f, 1.0f - kSineDecay * kFrameStep, 1.0f + 2.0f * 1.0f * kDecay * kFrameStep},
       0},
      {"random amplitude reaching 0 finishes", 0, {0.0f, 0.0f, 0.02f, 9.0f}, {0.0f, 0.0f, 0.0f, 9.0f}, 1},
      {"sine at rest: phase restarted, not advanced", 1, {0.0f, 0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, 0.0f, kRestart}, 1},
      {"envelope above the impulse is kept", 2, {0.25f, 0.5f, 4.0f, 9.0f}, {0.125f, 0.375f, 4.0f, 9.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every field is rewritten for each case, so no case depends on what the one before left at
    // the shared address.
    set_channel(kChannel, c.mode, c.in);
    EXPECT_EQ(call_guest<int32_t>(g, sym::shake_channel_step, kChannel), c.finished);
    EXPECT_EQ(channel(kChannel), c.out);
    EXPECT_EQ(g.read(kChannel, ShakeChannel::mode), c.mode);
  }
}

TEST_F(ShakesTest, OffsetBySineOrRandomWithinTheAmplitude) {
  set_channel(kChannel, 1, {0.0f, 0.0f, 3.0f, 0.25f});
  // The expected value goes through the guest's own sinf, sin(2.0 x 0.25) x 3.0, so both sides
  // round alike and exact equality holds.
  const float sine = call_guest<float>(g, sym::sinf, kAngle * 0.25f) * 3.0f;
  EXPECT_EQ(call_guest<float>(g, sym::shake_channel_offset, kChannel), sine);

  // The random mode needs a seeded generator and two interpolation constants that SetUp does not
  // write, so they are prepared here before the first random offset is asked for.
  call_guest(g, sym::rand_seed);
  tftest::DataImageWriter d(g);
  d.put_f32(game::math::random_data::kLerpScale, 0.0001f);
  d.put_f32(game::math::random_data::kLerpOne, 1.0f);
  set_channel(kChannel, 0, {0.0f, 0.0f, 3.0f, 0.25f});
  std::vector<float> seen;
  for (int i = 0; i < 4; i++) {
    const float r = call_guest<float>(g, sym::shake_channel_offset, kChannel);
    EXPECT_GE(r, -3.0f);
    EXPECT_LE(r, 3.0f);
    seen.push_back(r);
  }
  // Two equal neighbours are tolerated; only three identical values in a row fail. The fourth
  // value is checked for range alone.
  EXPECT_TRUE(seen[0] != seen[1] || seen[1] != seen[2]) << "a fresh value on each call";

  // Mode 2 has no offset of its own: the result is 0 although the amplitude is 3.
  set_channel(kChannel, 2, {0.0f, 0.0f, 3.0f, 0.25f});
  EXPECT_EQ(call_guest<float>(g, sym::shake_channel_offset, kChannel), 0.0f);
}

TEST_F(ShakesTest, ResetKeepsModesAndLinks) {
  const uint32_t src = source(2);
  // A nonzero byte everywhere makes each field that reset should clear start out nonzero. The
  // links and modes are written after the fill, which would otherwise overwrite them.
  g.fill(src, 0x3F, ShakeSource::size);
  g.write(src, ShakeSource::link_prev, 0x80101010u);
  g.write(src, ShakeSource::link_next, 0x80202020u);
  // A different mode per channel, so a reset that wrote one common mode to all three would be
  // caught.
  for (uint32_t c = 0; c < 3; c++)
    g.write(ShakeSource::channel(src, c), ShakeChannel::mode, static_cast<int32_t>(c + 1));
  call_guest(g, sym::shake_source_reset, src);
  EXPECT_EQ(g.read(src, ShakeSource::link_prev), 0x80101010u);
  EXPECT_EQ(g.read(src, ShakeSource::link_next), 0x80202020u);
  EXPECT_EQ(words(src + ShakeSource::origin, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(g.read(src, ShakeSource::radius), kResetRadius);
  for (uint32_t c = 0; c < 3; c++) {
    EXPECT_EQ(g.read(ShakeSource::channel(src, c), ShakeChannel::mode), static_cast<int32_t>(c + 1));
    EXPECT_EQ(channel(ShakeSource::channel(src, c)), (ChannelState{0.0f, 0.0f, 0.0f, 0.0f}));
  }
}

TEST_F(ShakesTest, StartTakesAFreeSourceAndLeavesItsMotion) {
  free_sources();
  const uint32_t first = source(0);
  const uint32_t c1 = ShakeSource::channel(first, 1);
  // Gives the source about to be taken a leftover state. Start must replace mode 0 and impulse 9.0
  // but leave the other three values alone.
  set_channel(c1, 0, {9.0f, 0.7f, 0.3f, 0.1f});
  // The arguments are three strengths, one per channel, then the radius, the mode and the origin.
  // With the start scale of 2 the strengths 1, 2, 3 become impulses 2, 4, 6.
  call_guest(g, sym::shake_source_start, S, 1.0f, 2.0f, 3.0f, 50.0f, 1, 10.0f, 20.0f, 30.0f);
  EXPECT_EQ(walk(S + Screen::active_shakes), (std::vector<uint32_t>{first}));
  EXPECT_EQ(walk(S + Screen::free_shakes).size(), 7u);
  EXPECT_EQ(g.f32(first + ShakeSource::origin + 4), 20.0f);
  EXPECT_EQ(g.read(first, ShakeSource::radius), 50.0f);
  for (uint32_t c = 0; c < 3; c++) {
    EXPECT_EQ(g.read(ShakeSource::channel(first, c), ShakeChannel::mode), 1);
    EXPECT_EQ(g.read(ShakeSource::channel(first, c), ShakeChannel::impulse), static_cast<float>(c + 1) * kStartScale);
  }
  EXPECT_EQ(channel(c1), (ChannelState{2.0f * kStartScale, 0.7f, 0.3f, 0.1f})) << "level, amplitude, phase kept";
}

TEST_F(ShakesTest, ANinthStartTakesOverTheOldestInPlace) {
  free_sources();
  for (int i = 0; i < 8; i++) call_guest(g, sym::shake_source_start, S, 1.0f, 1.0f, 1.0f, 10.0f, 0, 0.0f, 0.0f, 0.0f);
  const std::vector<uint32_t> active = walk(S + Screen::active_shakes);
  ASSERT_EQ(active.size(), 8u);
  // Each start puts its source at the head of the active list, so the first one started,
  // source(0), has moved to the tail.
  EXPECT_EQ(active.back(), source(0)) << "the oldest at the tail";
  // Snapshots of the list headers and of both links of each source, taken before the ninth start.
  // Moving the reused source to the head of the active list would change them.
  const std::vector<uint32_t> headers = words(S + Screen::free_shakes, 10);
  std::vector<uint32_t> links;
  for (uint32_t i = 0; i < 8; i++) {
    links.push_back(g.read(source(i), ShakeSource::link_prev));
    links.push_back(g.read(source(i), ShakeSource::link_next));
  }
  // Leftover motion in the source that will be taken over, in mode 0 so that the change to mode 1
  // is visible in this channel too.
  set_channel(ShakeSource::channel(source(0), 2), 0, {0.0f, 0.5f, 1.5f, 0.75f});

  call_guest(g, sym::shake_source_start, S, 0.5f, 0.25f, 4.0f, 99.0f, 1, 7.0f, 8.0f, 9.0f);
  EXPECT_EQ(words(S + Screen::free_shakes, 10), headers) << "both lists as they were";
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(g.read(source(i), ShakeSource::link_prev), links[2 * i]);
    EXPECT_EQ(g.read(source(i), ShakeSource::link_next), links[2 * i + 1]);
  }
  const uint32_t src = source(0);
  EXPECT_EQ(g.f32(src + ShakeSource::origin), 7.0f);
  EXPECT_EQ(g.f32(src + ShakeSource::origin + 8), 9.0f);
  EXPECT_EQ(g.read(src, ShakeSource::radius), 99.0f);
  // Unequal strengths show that each channel gets its own: the impulses become 1.0, 0.5 and 8.0.
  const float strength[3] = {0.5f, 0.25f, 4.0f};
  for (uint32_t c = 0; c < 3; c++) {
    EXPECT_EQ(g.read(ShakeSource::channel(src, c), ShakeChannel::mode), 1);
    EXPECT_EQ(g.read(ShakeSource::channel(src, c), ShakeChannel::impulse), strength[c] * kStartScale);
  }
  EXPECT_EQ(channel(ShakeSource::channel(src, 2)), (ChannelState{4.0f * kStartScale, 0.5f, 1.5f, 0.75f}));
  EXPECT_EQ(g.read(source(1), ShakeSource::radius), 10.0f) << "the others untouched";
}

// Set works on the record it is handed, without the Screen: free_sources is not called here, and
// the link written beforehand must survive. The impulses 4, 8, 12 show that it uses the set scale,
// where start would give 2, 4, 6.
TEST_F(ShakesTest, SetFillsARecordOnNoList) {
  const uint32_t src = kChannel;
  g.write(src, ShakeSource::link_prev, 0x80101010u);
  call_guest(g, sym::shake_source_set, src, 1.0f, 2.0f, 3.0f, 40.0f, 0, 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(g.read(src, ShakeSource::link_prev), 0x80101010u);
  EXPECT_EQ(g.read(src, ShakeSource::radius), 40.0f);
  EXPECT_EQ(g.f32(src + ShakeSource::origin + 8), 3.0f);
  for (uint32_t c = 0; c < 3; c++)
    EXPECT_EQ(g.read(ShakeSource::channel(src, c), ShakeChannel::impulse), static_cast<float>(c + 1) * kSetScale);
}

}  // namespace
