// The stream player over the effect fixture with a track table: requests in
// one frame and while playing or stopping, unknown ids, the draw over a run,
// the start's pushes, an allocation failure, a stop after a request, and
// sound_start_stream's volume cap and speaker.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"

namespace {

using game::sound::StreamPlayer;
using game::sound::StreamWave;
using game::guest::call_guest;
using P = game::sound::SoundPlayer;
using S = StreamPlayer;
using Lines = std::vector<std::string>;

constexpr uint32_t kSt = P::base + P::stream;
constexpr uint32_t kTracks = 0x80580000;
constexpr uint32_t kEnvelope = 0x80570000;
constexpr uint32_t kWave = game::sound::kStreamWave;
// The equal ids sit side by side because a request picks among a run: id 5 is track 0, id 7 covers
// tracks 1 to 3, and id 300 is track 4.
constexpr int32_t kTrackIds[] = {5, 7, 7, 7, 300};

class StreamTest : public soundtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    g.write_f32(0x800A9BA4, 0.8f);           // volume cap
    g.write_f32(0x800A9CD0, 1.0f / 256.0f);  // gain word scale
    g.write_f32(0x800A9CD4, 1.0f / 16000.0f);
    g.write_f32(0x800A9CD8, 1000.0f);
    g.write_f32(0x800A9CE8, 1.0f / 128.0f);
    // The start writes the wave's duration into the record behind this pointer, at kEnvelope + 4,
    // which the first test reads back.
    g.write_u32(game::sound::kStreamSound, kEnvelope);
    // Ids, then an offset block of gain word and packed wave per track.
    const uint32_t n = std::size(kTrackIds);
    for (uint32_t i = 0; i < n; i++) g.write_s32(kTracks + 4 * i, kTrackIds[i]);
    const uint32_t block = kTracks + 0x100;
    g.write_u32(block, 2 * n);
    // There are 2n entries but 2n + 1 offsets, the last marking the end. Track i owns entries 2i
    // (gain word) and 2i + 1 (wave), each 0x20 bytes apart, so wave(4) is entry 9 at 0x80580320.
    for (uint32_t e = 0; e <= 2 * n; e++) g.write_u32(block + 4 + 4 * e, 0x100 + 0x20 * e);
    // The gain grows with the track, so a wrong pick shows in the volume: track 4 holds 2560,
    // which the 1/256 scale turns into 10.0.
    for (uint32_t i = 0; i < n; i++) g.write_u32(wave(i) - 0x20, 512 * (i + 1));  // gain word
    g.write(kSp, P::track_ids, kTracks);
    g.write(kSp, P::track_count, static_cast<int32_t>(n));
    g.write(kSp, P::tracks, block);
    call_guest(g, sym::stream_player_init, kSt, kSp);
  }
  static uint32_t wave(uint32_t track) { return kTracks + 0x100 + 0x100 + 0x20 * (2 * track + 1); }
  // Returns the handle, counting up from 0, or -1 for an unknown id. It starts no sound itself;
  // the next update() does that.
  int32_t request(int32_t track, float volume = 0.5f) {
    return call_guest<int32_t>(g, sym::stream_request, kSt, track, volume, guest::unread);
  }
  void update() { call_guest(g, sym::stream_update, kSt); }
  void stop() { call_guest(g, sym::stream_stop, kSt); }
  int32_t state() { return g.read(kSt, S::state); }
  // Playing track 0 on library sound 2.
  void playing() {
    request(5);
    effect.next_sound = 2;
    update();
    effect.states[2] = 1;
    effect.sfx.clear();
  }
};

TEST_F(StreamTest, AStartPushesGainDurationPriorityPitchVolumeAndPan) {
  EXPECT_EQ(request(300, 0.5f), 0) << "the first handle";
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(effect.sfx.lines().empty());
  update();
  char open[40];
  std::snprintf(open, sizeof open, "wave_open 0x%08X 22050", wave(4));
  // volume 500 x gain 2560 / 256; pitch 16000 / 16000.
  EXPECT_EQ(effect.sfx.lines(), (Lines{open, "alloc 0x800B1E38", "select 0", "pitch 1", "volume 5000", "pan 64",
                                       "priority 0 127", "play"}));
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(g.read(kSt, S::requested), -1);
  EXPECT_EQ(g.read(kSt, S::gain), 10.0f);
  EXPECT_EQ(g.s32(kEnvelope + 4), 2000000) << "the duration as decay";
  EXPECT_EQ(g.read(kWave, StreamWave::data), wave(4));
  EXPECT_EQ(g.read(kWave, StreamWave::type), 2);
  // Depth 0 shows that each take of the sound lock was matched by a release.
  EXPECT_EQ(lock_depth(), 0);
  update();
  EXPECT_EQ(effect.sfx.lines().size(), 8u) << "a track at its end keeps state 3";
}

TEST_F(StreamTest, OfTwoRequestsInOneFrameTheSecondWins) {
  EXPECT_EQ(request(5), 0);
  EXPECT_EQ(request(300), 1);
  update();
  EXPECT_EQ(g.read(kWave, StreamWave::data), wave(4));
  // The first request still used up handle 0, but its track never reaches the library.
  EXPECT_EQ(effect.sfx.count("play"), 1);
}

TEST_F(StreamTest, ARequestWhilePlayingStopsAndStartsAfterTheLibraryReportsZero) {
  playing();
  EXPECT_EQ(request(300), 1);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 2", "stop"}));
  effect.sfx.clear();
  // Sound 2 still reports 1, so this update only polls: no free, and the new track keeps waiting.
  update();
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 2", "state"}));
  effect.states[2] = 0;
  effect.sfx.clear();
  update();
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 2", "state", "wave_stop", "free 2"}));
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(g.read(kSt, S::sound_id), -1);
  // Freeing the old sound and starting the new one take separate updates: the state goes from 2 to
  // 1 in the first and from 1 to 3 in this one.
  update();
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(g.read(kWave, StreamWave::data), wave(4));
}

TEST_F(StreamTest, ARequestWhileStoppingIssuesNoSecondStop) {
  playing();
  request(300);
  effect.sfx.clear();
  request(5);
  EXPECT_TRUE(effect.sfx.lines().empty());
  EXPECT_EQ(state(), 2);
  effect.states[2] = 0;
  // The first update completes the stop and the second starts track 0, the latest request, not
  // track 4 from the request that caused the stop.
  update();
  update();
  EXPECT_EQ(g.read(kWave, StreamWave::data), wave(0));
}

TEST_F(StreamTest, AnUnknownIdCancelsAWaitingRequestButNotAPlayingOne) {
  request(5);
  EXPECT_EQ(request(6), -1);
  EXPECT_EQ(g.read(kSt, S::handle_counter), 1) << "it still took a handle";
  EXPECT_EQ(g.read(kSt, S::requested), -1);
  update();
  EXPECT_TRUE(effect.sfx.lines().empty()) << "nothing starts";
  EXPECT_EQ(state(), 0);

  // The unknown id wipes a request still waiting in state 1, but in state 3 it neither stops the
  // sound nor changes the state.
  playing();
  EXPECT_EQ(request(6), -1);
  EXPECT_EQ(state(), 3);
  EXPECT_TRUE(effect.sfx.lines().empty());
}

TEST_F(StreamTest, OneTrackDrawsNothingAndNTracksDrawModuloOneHundredN) {
  request(5);
  expect_draws(0, 0);
  struct Case {
    uint32_t r;
    int32_t track;
  };
  // The draw r, taken modulo 300, picks track 1 + (r - 1) / 100 with 0 also going to track 1. So 0
  // to 100 give track 1, 101 to 200 track 2 and 201 to 299 track 3; the cases sit on both sides of
  // these borders.
  const Case cases[] = {{0, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {299, 3}};
  for (const Case& c : cases) {
    // This also resets the seed that expect_draws counts from, so each pass expects one draw and
    // not a running total.
    seed_for(300, c.r);
    request(7);
    EXPECT_EQ(g.read(kSt, S::track), c.track) << c.r;
    expect_draws(1, 0);
  }
}

TEST_F(StreamTest, AnAllocationFailureStaysStartingUntilTheNextRequestOrStop) {
  effect.alloc_fails = true;
  request(5);
  update();
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(g.read(kSt, S::sound_id), -1);
  update();
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(effect.sfx.count("play"), 0);

  effect.alloc_fails = false;
  // With no sound allocated there is nothing to stop, so the request goes from state 4 straight to
  // 1 without passing through 2.
  request(300);
  EXPECT_EQ(state(), 1) << "the next request recovers it";

  effect.alloc_fails = true;
  update();
  stop();
  EXPECT_EQ(state(), 2);
  effect.sfx.clear();
  // With sound_id at -1 the stop completes in one update, without select, state or free, and ends
  // in state 0 because no request is waiting.
  update();
  EXPECT_EQ(effect.sfx.lines(), (Lines{"wave_stop"})) << "no sound to wait for or free";
  EXPECT_EQ(state(), 0);
}

TEST_F(StreamTest, AStopRightAfterARequestDoesNotCancelIt) {
  request(5);
  // A stop in state 1 has no effect, so the waiting track still starts at the next update; only
  // the stop after that start moves the state to 2.
  stop();
  EXPECT_EQ(state(), 1);
  update();
  EXPECT_EQ(state(), 3);
  stop();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(g.read(kSt, S::requested), -1);
}

TEST_F(StreamTest, StartStreamCapsTheVolumeRoutesTheIdAndStartsTheSpeaker) {
  // Definition 1 gets id 30005, so the speaker is expected to start variant 1. Its stream is track
  // id 5, the id less 30000.
  define({{5}, {30005}});
  struct Case {
    const char* name;
    int32_t id;
    float speech;
    uint32_t owner;
    int32_t track, volume;
    Lines calls;
  };
  // The volume is the speech volume, capped at 0.8, times 1000: 0.25 gives 250 and 2.0 gives 800.
  // The speaker starts only when there is an owner and the id has a definition; 30300 has none,
  // yet its stream, track 4, is still requested.
  const Case cases[] = {
      {"speech below the cap", 30005, 0.25f, 0, 0, 250, {}},
      {"capped", 30005, 2.0f, 0, 0, 800, {}},
      {"a music id", 300, 0.25f, 0, 4, 250, {}},
      {"an owner with a speaker", 30005, 0.25f, kOwner, 0, 250, {"channel_start 0x80530000 1 0 0"}},
      {"no definition of the id", 30300, 0.25f, kOwner, 4, 250, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    effect.calls.clear();
    g.write(kSp, P::speech_volume, c.speech);
    EXPECT_GE(call_guest<int32_t>(g, sym::sound_start_stream, kSp, c.id, c.owner), 0);
    EXPECT_EQ(g.read(kSt, S::track), c.track);
    EXPECT_EQ(g.read(kSt, S::volume), c.volume);
    EXPECT_EQ(effect.calls.lines(), c.calls);
  }
}

}  // namespace
