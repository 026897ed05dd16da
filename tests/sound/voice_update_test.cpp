// The per-frame voice walk over the effect fixture: what it counts and
// skips, the stop, play and release decisions, and the volume, pan and
// pitch posts of each kind of voice.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/records/sound/sound_data.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using Lines = std::vector<std::string>;
namespace words = game::sound::words;

// Runs the table's update routine over prepared voices, one walk at a time, and reads the result
// from the logged library calls and the fields left in each slot. A test first builds voices and
// envelopes, then sets the library state that the walk will read, and calls walk(), which empties
// the log before it runs. The audio frame number decides when a delayed stop goes out and when
// positional pitch is refreshed; it changes only when a test moves it. The library state also
// stays under the test's control, so starting and ending a sound are simulated by writing it.
constexpr int32_t kPositional = 0x400, kPlain = 0x800, kVolumeEnv = 0x4, kPitchEnv = 0x2, kPlayed = 0x8;
constexpr float kStopGain = 0.01f, kPositionalPitchScale = 2.0f;

class VoiceUpdateTest : public soundtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    g.write_f32(0x800A9C08, kStopGain);
    g.write_f32(0x800A9BE8, 1.0f);
    g.write_f32(0x800A9BEC, 1.0f);
    g.write_f32(0x800A9BF0, 1.0f);
    // Differs from the 1.0 given to voices as pitch_scale, so a refresh shows: pitch 1.5 goes out
    // as 1.5 * 2 = 3, and the slot's scale becomes 2.
    g.write_f32(0x800A9BF4, kPositionalPitchScale);
    g.write_f32(0x800A9BF8, 64.0f);
    g.write_f32(0x800A9BFC, 1.0f);
    g.write(kSp, P::listener_view, kView);
    effect.next_sound = 0;
  }
  // Slot k in use and playing (library sound k), allocated in an earlier
  // frame, with these flags, volume 1000, gain 1.0, pitch 1.0.
  uint32_t voice(uint32_t k, int32_t flags, int32_t state = 1) {
    occupy(k, 10, static_cast<int16_t>(k));
    const uint32_t v = slot(k);
    // kPlayed is added to whatever flags are asked for. A test that needs a voice still waiting
    // for its play must overwrite the flags afterwards.
    g.write(v, V::flags, flags | kPlayed);
    g.write(v, V::volume, 1000);
    g.write(v, V::gain, 1.0f);
    g.write(v, V::pitch, 1.0f);
    g.write(v, V::pitch_scale, 1.0f);
    // Equal x and z put the voice 45 degrees off the view direction, which gives the pan of 18
    // expected below.
    g.write(v, V::position[0], 5.0f);
    g.write(v, V::position[2], 5.0f);
    effect.states[static_cast<int32_t>(k)] = state;
    return v;
  }
  // Fills one envelope at offset env of the slot: base and target as 16-bit values, then the
  // delay, the current value and the step. The step is a size without direction: 24 with step 4
  // goes down to a target of 20. For volume, the value is a factor on the base, so 2000 at 0.75
  // gives 1500.
  void envelope(uint32_t v, uint32_t env, float base, float target, int16_t delay, float value, float step) {
    g.write_u16(v + env, half(base));
    g.write_u16(v + env + 4, half(target));
    g.write_s16(v + env + 8, delay);
    g.write_f32(v + env + 12, value);
    g.write_f32(v + env + 16, step);
  }
  // The log is emptied first, so counts and posts() cover this walk alone, not the sum of several.
  void walk() {
    effect.sfx.clear();
    call_guest(g, sym::voice_table_update, kTable);
  }
  // A walk does not advance the frame by itself, so repeated walks stay in one frame until this is
  // called.
  void next_frame() { g.write(kSp, P::audio_frame, g.read(kSp, P::audio_frame) + 1); }
  // The posts of the last walk, without the selects and state reads.
  Lines posts() {
    Lines out;
    for (const std::string& l : effect.sfx.lines())
      if (l.rfind("select", 0) != 0 && l != "state") out.push_back(l);
    return out;
  }
};

TEST_F(VoiceUpdateTest, CountsTheVoicesUpdatedAndSkipsTheOneBeingStarted) {
  struct Case {
    const char* name;
    std::vector<uint32_t> used;
    int16_t starting;
    int32_t most_before, count, most;
  };
  const Case cases[] = {
      {"three used", {1, 2, 5}, -1, 1, 3, 3},
      {"one being started", {1, 2, 5}, 2, 1, 2, 2},
      {"the largest stays", {1, 2, 5}, -1, 9, 3, 9},
      {"only slot 16", {16}, -1, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is rebuilt for each case, since voices of the case before would otherwise still be
    // in use and be counted.
    TearDown();
    SetUp();
    for (uint32_t k : c.used) voice(k, 0);
    g.write(kSp, P::starting_slot, c.starting);
    words::most_voices_updated.set(g, c.most_before);
    // 77 is a leftover that the walk must replace: with slots 1, 2 and 5 in use the result is 3,
    // not 80. The largest count only rises, so 9 stays 9 after a walk of 3.
    words::voices_updated.set(g, 77);
    walk();
    EXPECT_EQ(words::voices_updated.get(g), c.count);
    EXPECT_EQ(words::most_voices_updated.get(g), c.most);
    if (c.starting >= 0) {
      EXPECT_EQ(effect.sfx.count("select " + std::to_string(c.starting)), 0);
    }
  }
}

TEST_F(VoiceUpdateTest, AStopInTheAllocationFrameIsPostedOnceTheVoicePlaysInALaterFrame) {
  const uint32_t v = voice(3, 0, 0);
  g.write(v, V::frame, 7);
  // Replaces the flags whole, which also drops the kPlayed that voice() added, so the first walk
  // posts the play although a stop is already requested.
  g.write(v, V::flags, 0x10);  // start pending
  g.write(v, V::stop_requested, 1);
  walk();
  EXPECT_EQ(posts(), (Lines{"play"}));
  effect.states[3] = 1;
  walk();  // still frame 7
  EXPECT_EQ(posts(), Lines{});
  EXPECT_EQ(g.read(v, V::handle), 503);
  // The voice now plays and its stop is still requested; the frame differing from allocation frame
  // 7 is what lets the stop out, and only then does handle 503 become -1.
  next_frame();
  walk();
  EXPECT_EQ(posts(), (Lines{"stop"}));
  EXPECT_EQ(g.read(v, V::handle), -1);
}

TEST_F(VoiceUpdateTest, AGainAtOrBelowTheThresholdStopsTheVoiceForGood) {
  struct Case {
    const char* name;
    float gain;
    bool stops;
  };
  const Case cases[] = {{"below", 0.005f, true}, {"at", kStopGain, true}, {"above", 0.02f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t v = voice(4, 0);
    // The cases share slot 4, so the request left by the one before is cleared; a leftover would
    // stop the "above" case too.
    g.write(v, V::stop_requested, 0);
    g.write(v, V::gain, c.gain);
    walk();
    EXPECT_EQ(g.read(v, V::stop_requested), c.stops ? 1 : 0);
    EXPECT_EQ(effect.sfx.count("stop"), c.stops ? 1 : 0);
    // The gain is back at 1.0 but the request stays in the slot, so this walk, with its log
    // emptied, posts a stop again.
    g.write(v, V::gain, 1.0f);
    walk();
    EXPECT_EQ(effect.sfx.count("stop"), c.stops ? 1 : 0) << "the listener coming back does not restart it";
  }
}

TEST_F(VoiceUpdateTest, AVolumeEnvelopeStepsStopsAtZeroAndPostsNothingAtItsTarget) {
  const uint32_t v = voice(2, kPositional | kVolumeEnv);
  // The delay of 1 uses up the first walk. The factor then goes from 1.0 to 0.75, giving volume
  // 2000 * 0.75 = 1500, and on the third walk reaches the target of 0.5.
  envelope(v, V::volume_env, 2000.0f, 0.5f, 1, 1.0f, 0.25f);
  walk();
  EXPECT_EQ(posts(), (Lines{"pan 18"})) << "the delay runs: no volume";
  walk();
  EXPECT_EQ(g.read(v, V::volume_env_factor), 0.75f);
  EXPECT_EQ(g.read(v, V::volume), 1500);
  ASSERT_EQ(posts().size(), 2u);
  EXPECT_EQ(posts()[0].rfind("volume ", 0), 0u);
  walk();
  walk();  // at 0.5
  // Moves the voice nearly straight ahead: the sine is 5 / sqrt(5 * 5 + 50 * 50), about 0.0995, so
  // the pan is 63 - 6.27, cut to 56. The pan follows the new place while the volume stays silent.
  g.write(v, V::position[2], 50.0f);
  walk();
  EXPECT_EQ(posts(), (Lines{"pan 56"})) << "at its target: no volume, also when the distance changes";
  EXPECT_EQ(g.read(v, V::stop_requested), 0);

  // One step would take 0.1 to -0.15, so the factor is held at 0. Reaching 0 requests the stop,
  // and the same walk posts it ahead of the volume.
  envelope(v, V::volume_env, 2000.0f, 0.0f, 0, 0.1f, 0.25f);
  walk();
  EXPECT_EQ(g.read(v, V::volume_env_factor), 0.0f);
  EXPECT_EQ(g.read(v, V::stop_requested), 1) << "clamped to a target of 0";
  EXPECT_EQ(posts().at(0), "stop");
  EXPECT_EQ(posts().at(1), "volume 0") << "still posted";
}

TEST_F(VoiceUpdateTest, MonoPostsPanSixtyFourEveryFrame) {
  g.write(kSp, P::stereo, 0);
  const uint32_t v = voice(1, kPositional | 0x0);
  g.write(v, V::pan_env_on, 1);
  // A step would take the value from 64 to 60, so finding 64 after three walks shows that mono
  // leaves the envelope alone.
  envelope(v, V::pan_env, 0.0f, 20.0f, 0, 64.0f, 4.0f);
  for (int i = 0; i < 3; i++) {
    walk();
    EXPECT_EQ(effect.sfx.count("pan 64"), 1) << i;
  }
  EXPECT_EQ(g.read(v, V::pan_env_value), 64.0f) << "the envelope does not step";
}

TEST_F(VoiceUpdateTest, AfterAPanEnvelopeEndsPositionalVoicesFollowTheDirection) {
  const uint32_t placed = voice(1, kPositional);
  const uint32_t plain = voice(2, 0);
  for (uint32_t v : {placed, plain}) {
    g.write(v, V::pan_env_on, 1);
    envelope(v, V::pan_env, 0.0f, 20.0f, 0, 24.0f, 4.0f);
  }
  // One step takes 24 to the target of 20, so both envelopes post and end in this walk. In the
  // next, the positional voice computes its pan from its place again, while the plain one posts
  // nothing.
  walk();
  EXPECT_EQ(effect.sfx.count("pan 20"), 2);
  EXPECT_EQ(words::last_envelope_pan.get(g), 20);
  walk();
  // (5, 0, 5) seen from the origin looking down +z: 63 - 63 sin 45 degrees.
  EXPECT_EQ(posts(), (Lines{"volume 499", "pan 18"}));
  EXPECT_EQ(g.read(placed, V::pan), 18);
  EXPECT_EQ(g.read(plain, V::pan), 64) << "its field; the library keeps 20";
}

TEST_F(VoiceUpdateTest, PositionalPitchIsRefreshedEveryFourthFrameAndAPitchEnvelopeWhileItSteps) {
  const uint32_t placed = voice(1, kPositional);
  g.write(placed, V::pitch, 1.5f);
  const uint32_t env = voice(2, kPitchEnv);
  envelope(env, V::pitch_env, 0.0f, 2.0f, 0, 4.0f, 1.0f);
  std::vector<std::string> pitches;
  // Starts at 7 so that the envelope also steps on a frame that is no multiple of 4. On frame 8
  // both voices post, slot 1 before slot 2, which fixes the order of the expected lines.
  for (int f = 7; f <= 12; f++) {
    g.write(kSp, P::audio_frame, f);
    walk();
    for (const std::string& l : posts())
      if (l.rfind("pitch", 0) == 0) pitches.push_back(std::to_string(f) + " " + l);
  }
  // The envelope: 3 then 2 (T[67] and T[66]); the positional voice on 8 and 12.
  EXPECT_EQ(pitches, (Lines{"7 pitch 1.54688", "8 pitch 3", "8 pitch 1.53125", "12 pitch 3"}));
  EXPECT_EQ(g.read(placed, V::pitch_scale), kPositionalPitchScale);
  EXPECT_EQ(g.read(env, V::pitch_scale), 1.0f);
}

TEST_F(VoiceUpdateTest, APitchEnvelopeWaitsForThePlay) {
  const uint32_t v = voice(2, kPitchEnv);
  // Takes away kPlayed while the library state is already 1: playing in the library is not enough
  // to step the envelope from 4.0.
  g.write(v, V::flags, kPitchEnv);
  envelope(v, V::pitch_env, 0.0f, 2.0f, 0, 4.0f, 1.0f);
  walk();
  EXPECT_EQ(posts(), Lines{});
  EXPECT_EQ(g.read(v, V::pitch_env_value), 4.0f);
}

TEST_F(VoiceUpdateTest, TheFollowIsCopiedOnlyWhileTheVoicePlays) {
  constexpr uint32_t kFollowed = 0x80560000;
  g.write_f32(kFollowed, 9.0f);
  const uint32_t v = voice(3, 0, 0);
  g.write(v, V::followed, kFollowed);
  // With state 0 the walk counts the delay from 2 to 1 and sets the pending-start flag 0x10
  // instead of releasing the slot. The followed x of 9.0 is not taken over until the state is 1.
  g.write(v, V::play_delay, 2);
  walk();
  EXPECT_EQ(g.read(v, V::position[0]), 5.0f) << "waiting";
  EXPECT_EQ(g.read(v, V::play_delay), 1);
  EXPECT_EQ(g.read(v, V::flags) & 0x10, 0x10);
  effect.states[3] = 1;
  walk();
  EXPECT_EQ(g.read(v, V::position[0]), 9.0f);
}

TEST_F(VoiceUpdateTest, StateZeroWithoutDelayOrPendingStartReleasesTheSlot) {
  const uint32_t v = voice(5, 0, 0);
  g.write(v, V::tag, 3);
  walk();
  EXPECT_EQ(posts(), (Lines{"free 5"}));
  EXPECT_EQ(g.read(v, V::sound_id), -1);
  EXPECT_EQ(g.read(v, V::serial), -1);
  EXPECT_EQ(g.read(v, V::tag), -1);
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[5]), -1);
  walk();
  EXPECT_TRUE(effect.sfx.lines().empty()) << "free slots are not visited";
}

TEST_F(VoiceUpdateTest, PostsPerFrameFollowTheKindsOfVoices) {
  struct Case {
    const char* name;
    int32_t flags;
    int32_t stereo;
    int per_voice_frame9, per_voice_frame8;
  };
  // A positional voice posts volume and pan on frame 9, and pitch as well on frame 8, so four
  // voices give 8 and 12 posts. A plain-volume voice posts its volume alone, and mono adds one pan
  // to either kind that posts none in stereo.
  const Case cases[] = {
      {"non-positional", 0, 1, 0, 0},          {"positional", kPositional, 1, 2, 3}, {"plain volume", kPlain, 1, 1, 1},
      {"plain volume, mono", kPlain, 0, 2, 2}, {"non-positional, mono", 0, 0, 1, 1},
  };
  constexpr uint32_t kN = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g.write(kSp, P::stereo, c.stereo);
    for (uint32_t k = 0; k < kN; k++) voice(k, c.flags);
    g.write(kSp, P::audio_frame, 9);
    walk();
    EXPECT_EQ(posts().size(), kN * c.per_voice_frame9);
    EXPECT_EQ(effect.sfx.count("state"), static_cast<int>(kN));
    g.write(kSp, P::audio_frame, 8);
    walk();
    EXPECT_EQ(posts().size(), kN * c.per_voice_frame8);
  }
}

}  // namespace
