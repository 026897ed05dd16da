// The voice set-up (pitch, volume, pan, envelopes) and positional sound
// (hearing range, distance law, audible gain, pan from direction).
#include <gtest/gtest.h>

#include <bit>

#include "game/guest/call.h"
#include "game/math/random.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using game::sound::EnvelopeStep;
using soundtest::LayerSpec;

// Writes a voice into slot 0 by hand and runs the set-up on it, so that a test controls the
// inputs. What set_up does not write, such as start_pan, stereo and nonpositional, keeps its
// earlier value, so a test that depends on one of them writes it before the call.
class SetupTest : public soundtest::EffectTest {
 protected:
  // A voice in slot 0 at (x, 0, z) of sound id `id`, set up from the layer.
  uint32_t set_up(const LayerSpec& l, int32_t id = 300, float x = 0.0f, float z = 10.0f, uint32_t flags = 0,
                  uint8_t vol_lo = 128, uint8_t vol_hi = 128) {
    // The sound has to be defined first, because the header written below is looked up in the
    // definitions.
    define({{id, 1, {l}, vol_lo, vol_hi}});
    const uint32_t v = slot(0);
    g.write(kSp, P::start_header, call_guest<uint32_t>(g, sym::sound_definition_header, kSp, 0));
    g.write(kSp, P::listener_view, kView);
    g.write(v, V::position[0], x);
    g.write(v, V::position[2], z);
    g.write(v, V::start_id, id);
    g.write(v, V::curve, static_cast<int8_t>(l.flags >= 0x4000 ? 1 : 0));
    call_guest(g, sym::voice_setup_params, v, layer(0, 0), flags);
    return v;
  }
  // A whole position returns its entry without reading the next one: q = 64 gives 1.5, and q =
  // 64.5 gives 1.5 + 0.015625 x 0.5 = 1.5078125. The cast cuts toward zero, so q must not be
  // negative. The positions used here are exact in binary, which lets the tests compare with
  // EXPECT_EQ.
  static float ratio_at(float q) {  // the fixture's table, T[i] = 0.5 + i / 64
    const int32_t i = static_cast<int32_t>(q);
    const float t = 0.5f + static_cast<float>(i) / 64.0f;
    if (q == static_cast<float>(i)) return t;
    return t + ((0.5f + static_cast<float>(i + 1) / 64.0f) - t) * (q - static_cast<float>(i));
  }
};

TEST_F(SetupTest, StartingPan) {
  struct Case {
    const char* name;
    int32_t id;
    int32_t nonpositional, stereo;
    float x;
    int16_t pan_env;
    bool left, centre;  // expected side, or exactly 64
    int32_t exact;      // when not 0
  };
  const Case cases[] = {
      {"placed id, point to the right", 300, 0, 1, 10.0f, -1, false, false, 0},
      {"placed id, point to the left", 300, 0, 1, -10.0f, -1, true, false, 0},
      {"id below 256 takes the random byte", 10, 0, 1, 10.0f, -1, false, false, 77},
      {"mono", 300, 0, 0, 10.0f, -1, false, true, 0},
      {"non-positional", 300, 1, 1, 10.0f, -1, false, true, 0},
      {"pan envelope from 64.0", 300, 0, 1, 10.0f, 0, false, true, 0},
      {"pan envelope from 100.0", 300, 0, 0, 10.0f, 1, false, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row that expects 77 has its point on the right, where the direction gives less than 63,
    // so 77 can only come from start_pan.
    g.write(kSp, P::start_pan, 77);
    g.write(kSp, P::stereo, c.stereo);
    g.write(slot(0), V::nonpositional, c.nonpositional);
    const uint32_t v = set_up({.pan_env = c.pan_env}, c.id, c.x);
    const int16_t pan = g.read(v, V::pan);
    if (c.exact != 0)
      EXPECT_EQ(pan, c.exact);
    else if (c.centre)
      EXPECT_EQ(pan, 64);
    else if (c.left)
      EXPECT_GT(pan, 63);
    else
      EXPECT_LT(pan, 63);
    EXPECT_EQ(g.read(v, V::pan_env_on), c.pan_env == -1 ? 0 : 1);
  }
  // The slot still holds the last row, whose envelope starts at 100.0, so these checks need that
  // row to stay last. It also ran in mono, which shows that the envelope's start wins over the
  // centre that mono gives.
  EXPECT_EQ(g.read(slot(0), V::pan_env_value), 100.0f);
  EXPECT_EQ(g.read(slot(0), V::pan_env_step), 20.0f);
}

TEST_F(SetupTest, PitchBaseOffsetFlagsAndClamp) {
  struct Case {
    const char* name;
    int16_t pitch, lo, hi;
    uint32_t flags;
    float q;  // the table position expected: base + 64
  };
  // 0x40 raises the position by 12, from 64 to 76, while 0xC0 ends 12 below the base, at 52, and
  // not back on it. The top is held at 48 + 64 = 112, so a base of 60 gives 112 and not 124. At
  // the low end nothing is held: -60 + 64 = 4.
  const Case cases[] = {
      {"lo = hi = 0 still draws twice", 0, 0, 0, 0, 64.0f},
      {"raise, then lower", 0, 0, 0, 0xC0, 52.0f},
      {"raise", 0, 0, 0, 0x40, 76.0f},
      {"a base at the highest is clamped", 48, 0, 0, 0, 112.0f},
      {"a base above it is clamped", 60, 0, 0, 0, 112.0f},
      {"a low base is not", -60, 0, 0, 0, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the same random state, so that expect_draws counts the draws of this
    // one set-up.
    g.write_u32(game::math::kRandState, kMainSeed);
    const uint32_t v = set_up({.pitch = c.pitch, .rand_lo = c.lo, .rand_hi = c.hi}, 300, 0.0f, 10.0f, c.flags);
    EXPECT_EQ(g.read(v, V::pitch), ratio_at(c.q));
    expect_draws(2, 0);
  }
}

TEST_F(SetupTest, PitchTableIsExactAtAWholePositionAndInterpolatesBetween) {
  EXPECT_EQ(call_guest<float>(g, sym::sound_pitch_ratio, 0.0f), ratio_at(64.0f));  // (0 + 32) x 2
  EXPECT_EQ(call_guest<float>(g, sym::sound_pitch_ratio, 0.25f), ratio_at(64.5f));
  EXPECT_NE(ratio_at(64.5f), ratio_at(64.0f));
}

TEST_F(SetupTest, PitchEnvelopeStartsAtItsStart) {
  const uint32_t v = set_up({.flags = 0x2, .pitch_env = 0});
  EXPECT_EQ(g.read(v, V::pitch_env_value), 8.0f);
  // The step is start minus target, divided by the duration, so a falling envelope has a positive
  // step.
  EXPECT_EQ(g.read(v, V::pitch_env_step), 2.0f);    // (8 - 2) / 3
  EXPECT_EQ(g.read(v, V::pitch), ratio_at(94.0f));  // base 30
}

// Runs voice_setup_volume alone, without the pitch and its two draws, so the count is that of the
// volume. Gains are compared for exact equality, which is why the near value is built by a chain
// of float subtractions and not written as 0.99.
TEST_F(SetupTest, VolumeFactorAndGain) {
  struct Case {
    const char* name;
    uint8_t lo, hi;
    int32_t nonpositional;
    bool listener;
    uint16_t flags;
    float factor, gain;
    int draws;
  };
  // At (0, 0, 10): d2 = 100, R2 = 10000, f = 0.99, gain 1 - (1 - 0.99).
  const float near = 1.0f - (1.0f - (1.0f - 100.0f / 10000.0f));
  // The volume bytes count in 128ths: 96 gives 0.75 and 64 gives 0.5. In the last three rows the
  // bytes 10 and 200 have no effect, and factor and gain are both 0.75.
  const Case cases[] = {
      {"equal bytes: no draw", 96, 96, 0, true, 0, 0.75f, near, 0},
      {"lower byte at the no-draw factor", 64, 200, 0, true, 0, 0.5f, near, 0},
      {"non-positional", 10, 200, 1, true, 0, 0.75f, 0.75f, 0},
      {"no listener", 10, 200, 0, false, 0, 0.75f, 0.75f, 0},
      {"plain volume", 10, 200, 0, true, 0x800, 0.75f, 0.75f, 0},
  };
  // The curve has 16-bit entries, so entry 10 lies 20 bytes in. The product with the factor is cut
  // to a whole number, not rounded.
  const float curve10 = static_cast<float>(g.s16(0x800E9DA8 + 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write_u32(game::math::kRandState, kMainSeed);
    g.write(slot(0), V::nonpositional, c.nonpositional);
    define({{300, 1, {LayerSpec{.flags = c.flags}}, c.lo, c.hi}});
    g.write(kSp, P::start_header, call_guest<uint32_t>(g, sym::sound_definition_header, kSp, 0));
    g.write(kSp, P::listener_view, c.listener ? kView : 0);
    g.write(slot(0), V::start_id, 300);
    g.write(slot(0), V::position[2], 10.0f);
    g.write(slot(0), V::curve, 0);
    call_guest(g, sym::voice_setup_volume, slot(0), layer(0, 0));
    EXPECT_EQ(g.read(slot(0), V::gain), c.gain);
    EXPECT_EQ(g.read(slot(0), V::volume), static_cast<int32_t>(curve10 * c.factor));
    EXPECT_EQ(g.read(slot(0), V::level), 10);
    expect_draws(c.draws, 0);
  }
}

TEST_F(SetupTest, VolumeFactorDrawsBetweenDifferentBytes) {
  const uint32_t v = set_up({}, 300, 0.0f, 10.0f, 0, 64 + 32, 64 + 96);
  (void)v;
  expect_draws(3, 0);  // two for the pitch, one for the factor
}

TEST_F(SetupTest, VolumeEnvelopeScalesTheBase) {
  const uint32_t v = set_up({.flags = 0x4, .volume_env = 0}, 300, 0.0f, 10.0f, 0, 96, 96);
  const float curve10 = static_cast<float>(g.s16(0x800E9DA8 + 20));
  EXPECT_EQ(g.read(v, V::volume_env_factor), 1.0f);
  EXPECT_EQ(g.read(v, V::volume_env_step), 0.125f);  // (1 - 0.5) / 4
  EXPECT_EQ(g.read(v, V::volume),
            static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(curve10 * 1.0f)) * 0.75f));
  // The base is stored as the upper 16 bits of a float, which leaves 7 stored bits of fraction:
  // between 512 and 1024 it moves in steps of 4. The level is therefore compared with this
  // shortened value and not with curve10 x 0.75.
  const float base = std::bit_cast<float>(static_cast<uint32_t>(half(curve10 * 0.75f)) << 16);
  EXPECT_EQ(g.u16(v + 0x70), half(curve10 * 0.75f));
  EXPECT_EQ(g.read(v, V::level), static_cast<int32_t>(base));
}

// The step is subtracted, so its sign is opposite to the direction: 0.0 - (-0.25) rises to 0.25.
// Passing the target clamps to it, as 0.5 - 0.75 = -0.25 becomes 0.0. An exact landing still
// counts as a step, and only the next call reports kAtTarget.
TEST(EnvelopeStepTest, FallingRisingStillAndExactLanding) {
  struct Case {
    const char* name;
    float target, step, current;
    EnvelopeStep want;
    float after;
  };
  const Case cases[] = {
      {"falling", 0.0f, 0.25f, 1.0f, EnvelopeStep::kStepped, 0.75f},
      {"falling past the target", 0.0f, 0.75f, 0.5f, EnvelopeStep::kClamped, 0.0f},
      {"rising", 1.0f, -0.25f, 0.0f, EnvelopeStep::kStepped, 0.25f},
      {"rising past the target", 1.0f, -0.75f, 0.5f, EnvelopeStep::kClamped, 1.0f},
      {"start = target", 0.5f, 0.0f, 0.5f, EnvelopeStep::kAtTarget, 0.5f},
      {"an exact landing steps without a clamp", 0.5f, 0.25f, 0.75f, EnvelopeStep::kStepped, 0.5f},
      {"and then stands", 0.5f, 0.25f, 0.5f, EnvelopeStep::kAtTarget, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float cur = c.current;
    EXPECT_EQ(game::sound::envelope_step(c.target, c.step, cur), c.want);
    EXPECT_EQ(cur, c.after);
  }
}

// Each helper writes the guest words for one function, calls it and returns the result.
// range_after sets the area pointer anew on every call but leaves view_player alone, so a test
// that clears view_player changes its later calls too.
class PositionalTest : public soundtest::EffectTest {
 protected:
  static constexpr uint32_t kPlayer = 0x80560000, kArea = 0x80561000;
  void SetUp() override {
    EffectTest::SetUp();
    effect.view_player = kPlayer;
    effect.area = kArea;
    g.write_u32(kView + 0x44, 0x80562000);  // a floor
  }
  float range_after(uint8_t style, int32_t mode, float area_distance, float view_distance, bool floor = true,
                    bool area = true) {
    words_reset();
    g.write_u8(0x800CF728, style);
    g.write_s32(kPlayer + 0xC0C, mode);
    g.write_f32(kArea + 0x10, area_distance);
    g.write_f32(kView + 0x4F0, view_distance);
    g.write_u32(kView + 0x44, floor ? 0x80562000 : 0);
    effect.area = area ? kArea : 0;
    game::sound::hearing_range_update(g, slot(0));
    return g.f32(0x800B1DF0);
  }
  // 1.0 marks the word as untouched, since an update is expected to give at least 100 x 100 =
  // 10000.
  void words_reset() { g.write_f32(0x800B1DF0, 1.0f); }
  float gain_at(float z, int8_t curve) {
    g.write(slot(0), V::position[2], z);
    g.write(slot(0), V::curve, curve);
    return call_guest<float>(g, sym::sound_distance_gain, slot(0) + 0x10, kView);
  }
  int32_t pan_of(float x, float y, float z) {
    guest::GuestFrame p(g, 12);
    g.write_f32(p.addr(), x);
    g.write_f32(p.addr(4), y);
    g.write_f32(p.addr(8), z);
    return call_guest<int32_t>(g, sym::sound_pan_from_view, p.addr(), kView);
  }
};

// The word holds the square of the distance. An area distance of 50 is raised to 100, giving
// 10000, and a View distance of 50 to 200, giving 40000. The area record counts for modes 1 and 2
// at play style 0; modes 0 and 3, style 1 and a missing player take the View's distance.
TEST_F(PositionalTest, HearingRange) {
  EXPECT_EQ(range_after(0, 1, 150.0f, 300.0f), 22500.0f) << "area record";
  EXPECT_EQ(range_after(0, 2, 50.0f, 300.0f), 10000.0f) << "area minimum";
  EXPECT_EQ(range_after(0, 1, 150.0f, 300.0f, false), 1.0f) << "no floor: unchanged";
  EXPECT_EQ(range_after(0, 1, 150.0f, 300.0f, true, false), 1.0f) << "no area record: unchanged";
  EXPECT_EQ(range_after(0, 0, 150.0f, 300.0f), 90000.0f) << "mode 0: the View";
  EXPECT_EQ(range_after(0, 3, 150.0f, 50.0f), 40000.0f) << "View minimum";
  EXPECT_EQ(range_after(1, 1, 150.0f, 300.0f), 90000.0f) << "play style 1: the View";
  effect.view_player = 0;
  EXPECT_EQ(range_after(0, 1, 150.0f, 300.0f), 90000.0f) << "no player: the View";
}

TEST_F(PositionalTest, DistanceLawForTheThreeCurves) {
  g.write_f32(0x800A9C44, 2.0f);  // Kc apart from Kb
  // Inside: d2 = 2500, f = 0.75, q = 0.25.
  EXPECT_EQ(gain_at(50.0f, 0), 0.75f);
  EXPECT_EQ(gain_at(50.0f, 1), 2.0f - 0.0625f);
  EXPECT_EQ(gain_at(50.0f, 2), 2.0f - 0.015625f);
  // At 150 the law would give 1 - 22500 / 10000 = -1.25, so f is held at 0. Curves 1 and 2 then
  // give 2 - 1 = 1; they stay above 0 out here only because Kc was raised to 2.
  for (float z : {100.0f, 150.0f}) {  // at and beyond: f = 0, q = Kb
    SCOPED_TRACE(z);
    EXPECT_EQ(gain_at(z, 0), 0.0f);
    EXPECT_EQ(gain_at(z, 1), 1.0f);
    EXPECT_EQ(gain_at(z, 2), 1.0f);
  }
}

TEST_F(PositionalTest, AudibleGainIsZeroAtTheRange) {
  guest::GuestFrame p(g, 12);
  g.write_f32(p.addr(8), 100.0f);
  EXPECT_EQ(call_guest<float>(g, sym::sound_audible_gain, p.addr(), kView + 0x134), 0.0f);
  g.write_f32(p.addr(8), 50.0f);
  EXPECT_EQ(call_guest<float>(g, sym::sound_audible_gain, p.addr(), kView + 0x134), 0.75f);
}

TEST_F(PositionalTest, PanFromDirection) {
  // Height takes no part: the point is 40 up but only about 0.71 away horizontally, too near to
  // have a direction.
  EXPECT_EQ(pan_of(0.5f, 40.0f, 0.5f), 64) << "below the horizontal minimum";
  EXPECT_EQ(pan_of(0.0f, 3.0f, 10.0f), 64) << "in front, on the axis";
  EXPECT_EQ(pan_of(0.0f, 3.0f, -10.0f), 64) << "behind, on the axis";
  const int32_t right = pan_of(10.0f, 0.0f, 10.0f), left = pan_of(-10.0f, 0.0f, 10.0f);
  EXPECT_LT(right, 63);
  EXPECT_GT(left, 63);
  EXPECT_NEAR(pan_of(10.0f, 0.0f, -10.0f), right, 1) << "behind: the side follows x alone";
}

}  // namespace
