// The music player over a fake sequence player with scripted states: one
// table of cases, each from a freshly created player.
#include <gtest/gtest.h>

#include <functional>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/music.h"
#include "game/sound/sym.h"
#include "tests/sound/support/sound_fakes.h"
#include "tests/support/guest_test.h"

namespace {

using game::sound::MusicPlayer;
using game::guest::call_guest;
using guest::Guest;
using M = MusicPlayer;

constexpr uint32_t kSp = 0x800E9E60;
// The music player is embedded in the sound player, so the tests reach it at a fixed offset.
constexpr uint32_t kMp = kSp + 0x1ABC;
constexpr uint32_t kIds = 0x80400000;     // track ids 1, 5, 7
constexpr uint32_t kTracks = 0x80400100;  // OffsetBlock of (header, sequence) pairs
constexpr uint32_t kBankFile = 0x80400800;
constexpr uint32_t kBank = 0x80400900;
constexpr float kDefaultFade = 3.0f;

// Runs the real music routines on hand-built track data. The fake sequence player records what is
// posted to it and reports whatever state a case scripts.
class MusicTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    fakes_.install();
    // The expected numbers below rest on these: a default fade time of 3.0, a shortest one of 0.5,
    // 10 frames per unit of fade time and a duck step of 0.25.
    const std::pair<uint32_t, float> constants[] = {
        {0x800A9C48, kDefaultFade}, {0x800A9C4C, 1.0f},  {0x800A9C50, 1.0f},  {0x800A9C54, 1.0f},  {0x800A9C58, 1.0f},
        {0x800A9C5C, 1.0f},         {0x800A9C60, 1.0f},  {0x800A9C64, 0.5f},  {0x800A9C68, 10.0f}, {0x800A9C6C, 1.0f},
        {0x800A9C70, 1.0f},         {0x800A9C74, 0.25f}, {0x800A9C78, 0.25f}, {0x800A9C8C, 1.0f}};
    for (const auto& [a, v] : constants) g.write_f32(a, v);
    // At 1.0 the posted volumes equal the header volumes, so a header of 100 is seen as "volume
    // 100".
    g.write_f32(kSp + 0x27A4, 1.0f);  // the music option's volume
    // An id's place in this list selects its pair in the track block: id 5 is at index 1 and so
    // uses entries 2 and 3.
    const int32_t ids[] = {1, 5, 7};
    for (uint32_t i = 0; i < 3; i++) g.write_s32(kIds + 4 * i, ids[i]);
    g.write_u32(kSp + 0x2764, kIds);
    g.write_s32(kSp + 0x2768, 3);
    g.write_u32(kSp + 0x2754, kTracks);
    // Entry 2i the header {volume, fade time's high half}, 2i + 1 the sequence.
    g.write_u32(kTracks, 6);
    // Only the upper 16 bits of a float are stored: 0x4000 stands for 0x40000000, which is 2.0.
    const uint16_t fades[] = {0x4000, 0x0000, 0x3E80};  // 2.0, 0 (the default), 0.25 (below the shortest)
    const int32_t volumes[] = {100, 80, 60};
    // Offsets count from the start of the block and advance by 0x20, so headers and sequences
    // alternate: track 1 has its header at 0x80 and its sequence at 0xA0.
    for (uint32_t i = 0; i < 6; i++) g.write_u32(kTracks + 4 + 4 * i, 0x40 + 0x20 * i);
    for (uint32_t i = 0; i < 3; i++) {
      g.write_s32(kTracks + 0x40 + 0x40 * i, volumes[i]);
      g.write_u16(kTracks + 0x44 + 0x40 * i, fades[i]);
    }
    g.write_u32(kBankFile + 4, kBank);
  }
  // The order matters: the player and its two global words are zeroed before the init, the bank
  // file is written after it, and the call log is cleared last so that nothing from the setup
  // counts in a case.
  void reset() {
    g.fill(kMp, 0, M::size);
    game::sound::words::music_current_track.set(g, 0);
    game::sound::words::music_missing_frames.set(g, 0);
    call_guest(g, sym::audio_heap_init, kSp + 0x1B00, 0x80500000u, 0x1000u);
    call_guest(g, sym::music_player_init, kMp, kSp);
    g.write(kMp, M::bank_file, kBankFile);
    fakes_.cseq_state = 1;
    fakes_.calls.clear();
  }
  // The fade step comes before the update, the same order in which the system update runs them.
  void frame() {
    call_guest(g, sym::music_fade_step, kMp);
    call_guest(g, sym::music_update, kMp);
  }
  void frames(int n) {
    for (int i = 0; i < n; i++) frame();
  }
  // The track started and playing, the calls forgotten.
  void play(int32_t id) {
    g.write(kMp, M::requested, id);
    // A start takes two frames: the first accepts the request and goes to state 64, the second
    // posts the sequence and ends in state 16.
    frames(2);
    ASSERT_EQ(current(), id);
    fakes_.calls.clear();
  }
  int32_t state() { return g.read(kMp, M::state); }
  int32_t current() { return game::sound::words::music_current_track.get(g); }
  std::vector<std::string> calls() { return fakes_.calls.lines(); }
  // The address behind offset entry 2i + 1, so sequence(0) is kTracks + 0x60.
  static uint32_t sequence(uint32_t i) { return kTracks + 0x60 + 0x40 * i; }

  soundtest::SoundFakes fakes_{fakes};
};

TEST_F(MusicTest, Cases) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  // The cases share one fixture object through their captures; the reset before each run keeps
  // them independent.
  const Case cases[] = {
      {"a start posts its events in order",
       [&] {
         g.write(kMp, M::requested, 1);
         frame();
         EXPECT_EQ(state(), 64);
         // Drops whatever the first frame logged, so the list below holds the second frame's posts
         // alone.
         fakes_.calls.clear();
         frame();
         std::vector<std::string> want{"cseq_new " + std::to_string(sequence(0)), "set_sequence",
                                       "set_bank " + std::to_string(kBank)};
         // All 16 channels get an effect mix of 0 before the volume and the play are posted.
         for (int ch = 0; ch < 16; ch++) want.push_back("fx_mix " + std::to_string(ch) + " 0");
         want.push_back("volume 100");
         want.push_back("play");
         EXPECT_EQ(calls(), want);
         EXPECT_EQ(state(), 16);
         EXPECT_EQ(current(), 1);
         EXPECT_EQ(g.read(kMp, M::volume), 100.0f);
         EXPECT_EQ(g.read(kMp, M::fade_time), 2.0f);
       }},
      {"requesting the playing track posts nothing",
       [&] {
         play(1);
         g.write(kMp, M::requested, 1);
         frames(5);
         EXPECT_EQ(calls(), std::vector<std::string>{});
         EXPECT_EQ(state(), 16);
       }},
      {"-1 fades out to state 16",
       [&] {
         play(1);
         g.write(kMp, M::requested, -1);
         frame();
         EXPECT_EQ(state(), 32);
         EXPECT_EQ(g.read(kMp, M::fade_volume), 100);
         EXPECT_EQ(g.read(kMp, M::fade_step), 5.0f) << "100 over 10 frames per unit x 2.0";
         // Twenty steps of 5 take 100 down to 0. The posts run 100, 95 and so on to 5, and then
         // comes the stop; no "volume 0" is posted.
         frames(20);
         EXPECT_EQ(state(), 16);
         EXPECT_EQ(current(), -1);
         EXPECT_EQ(fakes_.calls.count("stop"), 1);
         std::vector<std::string> want;
         for (int v = 100; v > 0; v -= 5) want.push_back("volume " + std::to_string(v));
         want.push_back("stop");
         EXPECT_EQ(calls(), want);
         // Once silent, the player must stay in state 16 and not post the stop again.
         frames(3);
         EXPECT_EQ(state(), 16);
         EXPECT_EQ(calls().size(), want.size());
       }},
      {"an unknown id stays missing and is looked up again after 10 frames",
       [&] {
         // 3 is not among the ids 1, 5 and 7, so the lookup in the second frame fails and leads to
         // state 256.
         g.write(kMp, M::requested, 3);
         frames(2);
         EXPECT_EQ(state(), 256);
         frames(9);
         EXPECT_EQ(state(), 256);
         EXPECT_EQ(game::sound::words::music_missing_frames.get(g), 9);
         // The tenth missing frame returns to state 64 for another lookup. That fails as well, so
         // the next frame is back in 256 with the count at 0.
         frame();
         EXPECT_EQ(state(), 64);
         EXPECT_EQ(current(), -1);
         frame();
         EXPECT_EQ(state(), 256);
         EXPECT_EQ(game::sound::words::music_missing_frames.get(g), 0);
         EXPECT_EQ(fakes_.calls.count("play"), 0);
       }},
      {"a header fade time of 0 takes the default",
       [&] {
         play(5);
         EXPECT_EQ(g.read(kMp, M::fade_time), kDefaultFade);
       }},
      {"a fade time below the shortest is raised to it",
       [&] {
         play(7);
         // The header's 0.25 is stored as it is. The minimum is applied when the fade-out begins,
         // which is why the value changes to 0.5 only after another track is requested.
         EXPECT_EQ(g.read(kMp, M::fade_time), 0.25f);
         g.write(kMp, M::requested, 1);
         frame();
         EXPECT_EQ(g.read(kMp, M::fade_time), 0.5f);
         EXPECT_EQ(g.read(kMp, M::fade_step), 12.0f) << "60 over 10 x 0.5";
       }},
      {"a track that ends by itself leaves both ids at 0",
       [&] {
         play(1);
         // The fake now reports the sequence as stopped without the player having asked for it.
         // Clearing the request too keeps the track from starting over, and no stop is posted.
         fakes_.cseq_state = 0;
         frames(3);
         EXPECT_EQ(current(), 0);
         EXPECT_EQ(g.read(kMp, M::requested), 0);
         EXPECT_EQ(state(), 16);
         EXPECT_EQ(calls(), std::vector<std::string>{});
       }},
      {"the duck ramps one step a frame; un-ducking is immediate and keeps the multiplier",
       [&] {
         play(1);
         call_guest(g, sym::music_duck_on, kMp);
         frames(2);
         // The multiplier falls by 0.25 a frame, from 1.0 to 0.75 to 0.5, and scales the track's
         // volume of 100.
         EXPECT_EQ(calls(), (std::vector<std::string>{"volume 75", "volume 50"}));
         call_guest(g, sym::music_duck_off, kMp);
         fakes_.calls.clear();
         frames(2);
         // Two frames but one post: full volume returns at once and is not repeated.
         EXPECT_EQ(calls(), (std::vector<std::string>{"volume 100"}));
         EXPECT_EQ(g.read(kMp, M::duck_multiplier), 0.5f);
         call_guest(g, sym::music_duck_on, kMp);
         fakes_.calls.clear();
         frames(3);
         // The ramp goes on from the kept 0.5, so the first frame gives 25 rather than 75. It
         // stops at 0, and the volume is still posted each frame while ducked.
         EXPECT_EQ(calls(), (std::vector<std::string>{"volume 25", "volume 0", "volume 0"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.run();
  }
}

}  // namespace
