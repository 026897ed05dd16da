// The cartridge's sound in the whole game: the title's music and the menus'
// effects, heard at the port's audio output.
#include <gtest/gtest.h>

#include "game/records/frontend/menu.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/music.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/sound.h"

namespace {

using game::frontend::kRootMenuManager;
using game::frontend::MenuInstance;
using game::frontend::MenuManager;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
namespace sc = testcart::sound;

constexpr uint16_t kStart = 0x1000, kDown = 0x0400;
constexpr int32_t kAudible = 1000;

class SoundWholeTest : public cartest::WholeGameTest {
 protected:
  bool menu_open(uint32_t descriptor) const {
    const uint32_t m = g.read(kRootMenuManager, MenuManager::head);
    return m && g.read(m, MenuInstance::descriptor) == descriptor;
  }
  // Whether a voice of this id is sounding.
  bool sounding(int32_t id) const {
    for (uint32_t k = 0; k < 16; k++) {
      const uint32_t v = P::base + P::voice(k);
      if (g.read(v, V::sound_id) != -1 && g.read(v, V::start_id) == id) return true;
    }
    return false;
  }
};

TEST_F(SoundWholeTest, TheTitlePlaysTheMusicAndTheMenusCursorItsBlip) {
  boot();
  ASSERT_TRUE(run_until([&] { return menu_open(testcart::menus::kTitle); }, 600));
  // The boot's mode switch faded out the music that had not begun; the
  // title's starts once that fade is over.
  ASSERT_TRUE(run_until([&] { return game::sound::words::music_current_track.get(g) == sc::kMusicTrack; }, 300));
  take_audio_peak();
  run(60);
  EXPECT_GT(take_audio_peak(), kAudible) << "the music at the output";

  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_open(testcart::menus::kMain); }, 120));
  run(30);
  pad(kDown);
  EXPECT_TRUE(run_until([&] { return sounding(sc::kMenuCursor); }, 8)) << "the cursor's blip";
  pad(0);
  run(30);
  EXPECT_FALSE(sounding(sc::kMenuCursor)) << "and its voice released";
  EXPECT_EQ(game::sound::words::music_current_track.get(g), sc::kMusicTrack) << "the music plays on";
}

}  // namespace
