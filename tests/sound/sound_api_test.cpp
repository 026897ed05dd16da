// The public sound interface with the SoundPlayer's starts faked: the mute,
// the id ranges, music requests, the non-positional flag around the starts
// and the stop of no handle.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using P = game::sound::SoundPlayer;
using Lines = std::vector<std::string>;

constexpr uint32_t kSp = P::base;
constexpr uint32_t kMute = 0x800CF848;
constexpr uint32_t kOwner = 0x80531000;

// Puts fakes under the interface that write one line per call, so a test sees which start was
// chosen, with which id, x and flag, and what became of the handle that the fake returned.
class SoundApiTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    auto note_start = [this](const char* name) {
      return [this, name](Guest& fg) {
        // The fakes read the raw argument registers: a1 holds the id and a2 the bits of the float
        // x, which is why it goes through bit_cast. The flag is read during the call, because the
        // interface puts it back afterwards.
        log.note(std::string(name) + " " + std::to_string(static_cast<int32_t>(fg.a1())) + " x " +
                 std::to_string(static_cast<int>(std::bit_cast<float>(fg.a2()))) + " flag " +
                 std::to_string(fg.read(kSp, P::nonpositional)));
        fg.set_v0(9);
      };
    };
    fake(sym::sound_start, note_start("start"));
    fake(sym::sound_start_variant, note_start("variant"));
    fake(sym::sound_start_stream, [this](Guest& fg) {
      log.note("stream " + std::to_string(static_cast<int32_t>(fg.a1())) + " owner " +
               std::to_string(fg.a2() == kOwner));
      // The rows that start a stream through sound_play or sound_play_at expect -1, so a 3 there
      // would show that the stream's own result was passed on as a handle.
      fg.set_v0(3);
    });
    fake(sym::cseq_player_stop, [this](Guest&) { log.note("music stopped"); });
    g.write(kSp + P::music, game::sound::MusicPlayer::requested, 7);
  }
  int32_t requested() { return g.read(kSp + P::music, game::sound::MusicPlayer::requested); }
  tftest::CallLog log;
};

TEST_F(SoundApiTest, IdRulesMuteAndMusic) {
  struct Case {
    const char* name;
    bool muted;
    std::function<int32_t(Guest&)> call;
    int32_t result;
    Lines log;
    // 7 is what the loop writes before each call, so a row that leaves this out demands that the
    // request stays untouched.
    int32_t requested = 7;
  };
  auto play_at = [](uint32_t id) {
    return [id](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play_at, id, 2.0f, 0.0f, 0.0f, 0u, kOwner); };
  };
  auto music = [](int32_t id) {
    return [id](Guest& tg) {
      call_guest(tg, sym::music_play, id, kOwner);
      return 0;
    };
  };
  // Only the low 16 bits of an id passed to sound_play_at count: 0x00010028 is 40, and 0x1234FFFF
  // has the low half 0xFFFF, which starts nothing. For music, 255 and 300 are streams while 254
  // and -1 are requests, so the comparison must be signed. Muted sound starts return -1 and muted
  // music leaves the request alone, but music_stop still works and sets the request to -1.
  const Case cases[] = {
      {"play at", false, play_at(40), 9, {"start 40 x 2 flag 0"}},
      {"tagged",
       false,
       [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play_at_tagged, 41, 2.0f, 0.0f, 0.0f, 0u, 0u, 5); },
       9,
       {"start 41 x 2 flag 0"}},
      {"a low half of 0xFFFF", false, play_at(0x1234FFFF), -1, {}},
      {"the low half is the id", false, play_at(0x00010028), 9, {"start 40 x 2 flag 0"}},
      {"30000 starts stream 30000 and gives no handle", false, play_at(30000), -1, {"stream 30000 owner 1"}},
      {"sound_play of a stream",
       false,
       [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play, 30001, kOwner); },
       -1,
       {"stream 30001 owner 1"}},
      {"voice at",
       false,
       [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play_voice_at, 3, 2.0f, 0.0f, 0.0f, 0u, 0u); },
       9,
       {"variant 3 x 2 flag 0"}},
      {"music 254 is a request", false, music(254), 0, {}, 254},
      {"music 255 is a stream", false, music(255), 0, {"stream 255 owner 1"}},
      {"music -1 is a request", false, music(-1), 0, {}, -1},
      {"play stream",
       false,
       [](Guest& tg) {
         call_guest(tg, sym::sound_play_stream, 30002, kOwner);
         return 0;
       },
       0,
       {"stream 30002 owner 1"}},
      {"muted: play at", true, play_at(40), -1, {}},
      {"muted: play", true, [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play, 40, 0u); }, -1, {}},
      {"muted: voice", true, [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play_voice, 3, 0u); }, -1, {}},
      {"muted: voice at",
       true,
       [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_play_voice_at, 3, 0.0f, 0.0f, 0.0f, 0u, 0u); },
       -1,
       {}},
      {"muted: music", true, music(254), 0, {}},
      {"muted: music stream", true, music(300), 0, {}},
      {"muted: play stream",
       true,
       [](Guest& tg) {
         call_guest(tg, sym::sound_play_stream, 30002, 0u);
         return 0;
       },
       0,
       {}},
      {"muted: music_stop still stops",
       true,
       [](Guest& tg) {
         call_guest(tg, sym::music_stop);
         return 0;
       },
       0,
       {"music stopped"},
       -1},
      {"stop of no handle", false, [](Guest& tg) { return call_guest<int32_t>(tg, sym::sound_stop, -1); }, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    g.write(kSp + P::music, game::sound::MusicPlayer::requested, 7);
    // Written for unmuted rows as well, so that a muted row does not carry over into the next one.
    g.write_s32(kMute, c.muted ? 1 : 0);
    EXPECT_EQ(c.call(g), c.result);
    EXPECT_EQ(log.lines(), c.log);
    EXPECT_EQ(requested(), c.requested);
  }
}

TEST_F(SoundApiTest, NonPositionalStartsSetTheFlagAroundTheStartAndRestoreIt) {
  // Starting from 5 tells a restore apart from a plain reset to 0. The fakes see 1 in both rounds,
  // so the interface writes its own value for the length of the start and then puts the old one
  // back.
  for (int32_t kept : {0, 5}) {
    SCOPED_TRACE(kept);
    log.clear();
    g.write(kSp, P::nonpositional, kept);
    EXPECT_EQ(call_guest<int32_t>(g, sym::sound_play, 40, 0u), 9);
    EXPECT_EQ(call_guest<int32_t>(g, sym::sound_play_voice, 3, 0u), 9);
    EXPECT_EQ(log.lines(), (Lines{"start 40 x 0 flag 1", "variant 3 x 0 flag 1"}));
    EXPECT_EQ(g.read(kSp, P::nonpositional), kept);
  }
}

}  // namespace
