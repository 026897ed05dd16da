// A level started and played from the cartridge with scripted input, every
// translated routine running: the front end starts the game and the level
// comes up with its player, with the game's records as the witness.
#include <gtest/gtest.h>

#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/sound/sound_player.h"
#include "game/records/world/world.h"
#include "game/sound/music.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/sound.h"

namespace {

using namespace game::frontend;
using game::actor::Actor;
using game::kernel::GameState;
namespace tm = testcart::menus;
namespace lv = testcart::level;

class PlayTest : public cartest::WholeGameTest {
 protected:
  float x() const { return g.read(player(), Actor::position[0]); }
  float y() const { return g.read(player(), Actor::position[1]); }
  float z() const { return g.read(player(), Actor::position[2]); }
};

TEST_F(PlayTest, TheGameStartsTheLevelWithItsPlayerAtTheStart) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_id), lv::kLevelId);
  EXPECT_NEAR(x(), lv::kPlayerStart[0], 1.0f);
  EXPECT_NEAR(z(), lv::kPlayerStart[1], 1.0f);
  EXPECT_NEAR(y(), 0.0f, 1.0f) << "on the floor";
  EXPECT_EQ(g.read(player(), game::player::Player::hit_points), 100);
  // The level's start fades the menu's music out; its area asks for it again.
  const uint32_t music = game::sound::SoundPlayer::base + game::sound::SoundPlayer::music;
  EXPECT_EQ(g.read(music, game::sound::MusicPlayer::requested), testcart::sound::kMusicTrack) << "the area's music";
  EXPECT_TRUE(
      run_until([&] { return game::sound::words::music_current_track.get(g) == testcart::sound::kMusicTrack; }, 240));
}

}  // namespace
