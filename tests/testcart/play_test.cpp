// A level started and played from the cartridge with scripted input, every
// translated routine running: the front end starts the game and the level
// comes up with its player, with the game's records as the witness.
#include <gtest/gtest.h>

#include "game/actor/actor.h"
#include "game/frontend/menu.h"
#include "game/kernel/game_state.h"
#include "game/player/player.h"
#include "game/player/player_manager.h"
#include "game/sound/music.h"
#include "game/sound/sound_player.h"
#include "game/world/world.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/sound.h"

namespace {

using namespace game::frontend;
using game::actor::Actor;
using kernel::GameState;
namespace tm = testcart::menus;
namespace lv = testcart::level;

constexpr uint16_t kStart = 0x1000, kA = 0x8000, kCUp = 0x0008;

class PlayTest : public cartest::WholeGameTest {
 protected:
  bool menu_active(uint32_t descriptor) const {
    const uint32_t m = g.read(kRootMenuManager, MenuManager::head);
    return m && g.read(m, MenuInstance::descriptor) == descriptor && g.read(m, MenuInstance::state) == kActive &&
           g.read(GameState::base, GameState::fade_state) == 0;
  }
  uint32_t player() const { return g.read(game::player::PlayerManager::base, game::player::PlayerManager::play_head); }
  float x() const { return g.read(player(), Actor::position[0]); }
  float y() const { return g.read(player(), Actor::position[1]); }
  float z() const { return g.read(player(), Actor::position[2]); }
  // Title, main menu, one player, start: the level comes up in play.
  void start_game() {
    boot();
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600));
    press(kStart);
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kSingle); }, 120));
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == kernel::kModePlay && player() != 0; }, 240)) << "mode " << mode();
    run(60);  // the fade-in
  }
};

TEST_F(PlayTest, TheGameStartsTheLevelWithItsPlayerAtTheStart) {
  start_game();
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_id), lv::kLevelId);
  EXPECT_NEAR(x(), lv::kPlayerStart[0], 1.0f);
  EXPECT_NEAR(z(), lv::kPlayerStart[1], 1.0f);
  EXPECT_NEAR(y(), 0.0f, 1.0f) << "on the floor";
  EXPECT_EQ(g.read(player(), game::player::Player::hit_points), 100);
  // The level's start fades the menu's music out; its area asks for it again.
  const uint32_t music = game::sound::SoundPlayer::base + game::sound::SoundPlayer::music;
  EXPECT_EQ(g.read(music, game::sound::MusicPlayer::requested), testcart::sound::kMusicTrack) << "the area's music";
  EXPECT_TRUE(run_until([&] { return game::sound::words::music_current_track.get(g) == testcart::sound::kMusicTrack; }, 240));
}

}  // namespace
