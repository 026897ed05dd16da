// The talking level in process with the real game: arriving on the floor
// plays the characters' cut-scene, whose events say the group's lines with
// their text in the leader's box, play the crowd and change the music.
#include <gtest/gtest.h>

#include <string>

#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/cutscene.h"
#include "game/records/sound/voice.h"
#include "game/sound/music.h"
#include "game/sound/sound_entry.h"
#include "tests/testcart/support/level_play.h"
#include "game/records/world/start_point.h"
#include "tools/testcart/combat_level.h"
#include "tools/testcart/coverage_voices.h"
#include "tools/testcart/engine_level.h"
#include "tools/testcart/multiplayer.h"

namespace {

using namespace leveltest;
namespace vo = testcart::voices;
namespace gs = game::sound;
using game::frontend::CutsceneSequence;
using S = gs::VoiceSpeaker;

class VoicesLevelTest : public LevelCartTest {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    // The fonts' character maps, as the boot's main thread builds them: the
    // boxes lay their lines out and draw their glyphs by them.
    on_main([](Guest& tg) {
      call_guest(tg, sym::fonts_init, game::kernel::GameState::base + game::kernel::GameState::text_state);
    });
    play_faded_in(vo::kLevelId);
    connect_pad();
    // On-screen text of spoken lines on, as the options set it.
    g.write(game::kernel::GameState::base + game::kernel::GameState::game_options,
            game::behaviour::GameOptions::line_text, 1);
  }
  uint32_t sequence() const { return game::frontend::words::current.get(g); }
  bool playing() const { return g.read(sequence(), CutsceneSequence::playing) != 0; }
  float time() const { return g.read(sequence(), CutsceneSequence::time); }
  uint32_t speaker(vo::Slot slot) const { return g.read(actor(slot), Actor::speaker); }
  // The text of a box, its lines run together.
  std::string box_text(uint32_t channel) const {
    std::string text;
    for (int32_t l = 0; l < g.read(channel, gs::VoiceChannel::line_count); l++)
      for (uint32_t a = gs::VoiceChannel::line(channel, static_cast<uint32_t>(l)); g.u8(a) != 0 && text.size() < 200;
           a++)
        text += static_cast<char>(g.u8(a));
    return text;
  }
  // White pixels of text in the box's rows, right of the portrait.
  static uint32_t text_pixels(const std::vector<uint8_t>& rgb) {
    uint32_t n = 0;
    for (uint32_t y = 180; y < 225 && !rgb.empty(); y++)
      for (uint32_t x = 45; x < 320; x++) {
        const uint8_t* p = &rgb[3 * (y * 320 + x)];
        n += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
      }
    return n;
  }
  bool run_until_time(float t, int limit) {
    for (int f = 0; f < limit && faults().empty(); f++) {
      if (playing() && time() > t) return true;
      run_frames(1);
    }
    return false;
  }
};

TEST_F(VoicesLevelTest, TheCutSceneSaysTheGroupsLinesWithTheLeadersTextBox) {
  const uint32_t leader = speaker(vo::kSlotLeader), member = speaker(vo::kSlotMember);
  ASSERT_NE(leader, 0u) << "a speaking character gets a speaker";
  ASSERT_NE(member, 0u);
  ASSERT_TRUE(run_until_time(vo::kFirstLineAt + 1.0f, 200)) << faults();
  EXPECT_EQ(g.read(sequence(), CutsceneSequence::ref_object), actor(vo::kSlotLeader)) << "the leader's cut-scene";
  // Both move their mouths; the leader's box holds the text.
  EXPECT_EQ(g.read(leader, S::state), gs::kSpeakerTalking);
  EXPECT_EQ(g.read(member, S::state), gs::kSpeakerTalking);
  const uint32_t box = g.read(leader, S::channel);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(g.read(box, gs::VoiceChannel::in_use), 1);
  EXPECT_EQ(box_text(box), testcart::sound::kLines[0].text);
  EXPECT_EQ(g.read(member, S::channel), 0u) << "one text for the group";
  // The box's band with the leader's portrait across the screen's foot, its
  // text revealed as the line is spoken once the box has opened.
  run_frames(12);
  ASSERT_EQ(faults(), "");
  const uint32_t begun = text_pixels(draw_sent("TF_VOICES_PICTURE"));
  EXPECT_GT(begun, 0u) << "the first letters";
  run_frames(15);
  ASSERT_EQ(faults(), "");
  EXPECT_GT(text_pixels(draw_sent("TF_VOICES_PICTURE")), begun + 20) << "more of the line";

  ASSERT_TRUE(run_until_time(vo::kMusicAt + 2.0f, 200)) << faults();
  // The music player's request (the audio thread, not run here, takes it up).
  EXPECT_EQ(g.read(gs::entry::kMusic, gs::MusicPlayer::requested), vo::kMusicChange)
      << "the cut-scene changes the music";

  ASSERT_TRUE(run_until_time(vo::kSecondLineAt + 1.0f, 300)) << faults();
  const uint32_t second = g.read(leader, S::channel);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(box_text(second), testcart::sound::kLines[2].text);

  // After the cut-scene the boxes close and the speakers fall quiet.
  for (int f = 0; f < 600 && faults().empty() && playing(); f++) run_frames(1);
  ASSERT_EQ(faults(), "");
  EXPECT_FALSE(playing());
  run_frames(60);
  EXPECT_EQ(g.read(leader, S::state), gs::kSpeakerIdle);
  EXPECT_EQ(g.read(leader, S::channel), 0u);
  EXPECT_EQ(g.read(gs::entry::kMusic, gs::MusicPlayer::requested), testcart::sound::kMusicTrack)
      << "the floor's music again";
}

// A start-point key names points of one level only: a match's random pick
// among the arena's points must never send a player to another level.
TEST_F(LevelCartTest, EveryStartPointOfALevelsKeyLiesInThatLevel) {
  namespace mp = testcart::multiplayer;
  const std::pair<int32_t, int32_t> keys[] = {{mp::kArenaCode, mp::kArenaLevelId},
                                              {testcart::combat::yard::kLevelCode, testcart::combat::yard::kLevelId},
                                              {testcart::engine::kLevelCode, testcart::engine::kLevelId},
                                              {vo::kLevelCode, vo::kLevelId}};
  for (const auto& [key, level] : keys) {
    int32_t first = 0, last = -1;
    uint32_t points = 0;
    on_main([&, key = key](Guest& tg) {
      guest::GuestFrame range(tg, 8);
      points = call_guest<uint32_t>(tg, sym::world_start_points_find, kW, key, range.addr(0), range.addr(4));
      first = tg.s32(range.addr(0)), last = tg.s32(range.addr(4));
    });
    ASSERT_NE(points, 0u) << "key " << key;
    for (int32_t i = first; i <= last; i++)
      EXPECT_EQ(
          g.read(points + game::world::StartPoint::size * static_cast<uint32_t>(i), game::world::StartPoint::level),
          level)
          << "key " << key << ", point " << i;
  }
}

}  // namespace
