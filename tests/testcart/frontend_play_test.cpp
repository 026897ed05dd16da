// The menus of a one-player game's play, in process with every translated
// routine: START opens the pause menu over the frozen play and CONTINUE
// closes it; a player who dies loses a life and the level starts again
// around it; the last life lost leads to the game-over menu, whose continue
// plays on with a new set of lives, and without continues back to the
// front end. The game's own records are the witness.
#include <gtest/gtest.h>

#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/screen/hud_slide.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "tests/testcart/support/front_end.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
using game::actor::Actor;
using game::kernel::GameState;
using game::player::Player;
namespace tm = testcart::menus;
namespace lv = testcart::level;

constexpr uint16_t kA = cartest::kPadA, kStart = cartest::kPadStart, kDown = cartest::kPadDown, kCUp = 0x0008;
constexpr size_t kBeyondTheDoor = 12;  // the route's step that stands beyond the door

class FrontendPlayTest : public cartest::FrontEndTest {
 protected:
  float z() const { return g.read(player(), Actor::position[2]); }
  int16_t continues() const { return g.read(player(), Player::unk_a80); }  // continues left
  int32_t paused() const { return g.read(GameState::base, GameState::paused); }
  // The player walks a little way from the start, so that a respawn shows.
  void walk_away() {
    pad(kCUp);
    run(40);
    pad(0);
    run(4);
    ASSERT_GT(std::abs(z() - lv::kPlayerStart[1]), 50.0f) << "the player walked";
  }
};

TEST_F(FrontendPlayTest, StartOpensThePauseMenuOverFrozenPlayAndContinueClosesIt) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kPause); }, 60));
  EXPECT_EQ(paused(), 1);
  EXPECT_EQ(selected(), tm::kPauseContinue);
  EXPECT_EQ(game::screen::hud_slide_state.get(g), game::screen::kHudSlidingOut) << "the HUD slides away";
  // Frozen: the player's own clock stands while the menu is up.
  const float time0 = g.read(player(), Player::state_time), z0 = z();
  run(30);
  EXPECT_EQ(g.read(player(), Player::state_time), time0);
  EXPECT_EQ(mode(), game::kernel::kModePlay);

  press(kA);  // CONTINUE
  ASSERT_TRUE(run_until([&] { return paused() == 0; }, 60));
  EXPECT_EQ(g.read(kRootMenuManager, MenuManager::count), 0);
  EXPECT_EQ(game::screen::hud_slide_state.get(g), game::screen::kHudSlidingIn);
  EXPECT_GT(g.read(player(), Player::state_time), time0);
  pad(kCUp);
  run(30);
  pad(0);
  EXPECT_LT(z(), z0 - 50.0f) << "play goes on";

  // And again: START, then B (the pause menu has no way back) keeps it open;
  // QUIT asks first, and its NO returns to the pause menu.
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kPause); }, 60));
  press(kDown);
  press(kDown);
  EXPECT_EQ(selected(), tm::kPauseQuit) << "level select and cheats are hidden without their cheats";
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kQuitQuestion); }, 60));
  press(kA);  // NO
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kPause); }, 60));
  EXPECT_EQ(paused(), 1);
  press(kA);
  ASSERT_TRUE(run_until([&] { return paused() == 0; }, 60));
}

TEST_F(FrontendPlayTest, QuitInThePauseMenuEndsTheGameAtTheTitle) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kPause); }, 60));
  press(kDown);
  press(kDown);
  press(kA);  // QUIT
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kQuitQuestion); }, 60));
  press(kDown);  // YES
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeMenu && menu_active(tm::kTitle); }, 300))
      << "mode " << mode();
}

TEST_F(FrontendPlayTest, StruckDownByTheCreatureThePlayerLosesALifeAndTheLevelStartsAgain) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_EQ(lives(), 3);
  // The level's route as far as beyond the open door, where the creature
  // that followed the player strikes until it falls.
  for (size_t s = 0; s <= kBeyondTheDoor; s++) {
    pad(lv::kRoute[s].buttons);
    run(2 * lv::kRoute[s].frames);
  }
  pad(0);
  ASSERT_TRUE(run_until([&] { return lives() < 3; }, 2 * 300)) << "hit points " << hit_points();
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(hit_points(), 100) << "refilled at once";
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::transition_state), 1) << "the level is leaving";
  ASSERT_NO_FATAL_FAILURE(expect_respawned_at_the_start());
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(paused(), 0);
  // It plays on.
  ASSERT_NO_FATAL_FAILURE(walk_away());
}

TEST_F(FrontendPlayTest, TheLastLifeLostLeadsToGameOverAndAContinuePlaysOnWithNewLives) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_EQ(continues(), 5);
  ASSERT_NO_FATAL_FAILURE(lose_every_life());
  // The game-over menu acts by itself after its delay, and freezes play.
  ASSERT_TRUE(run_until([&] { return view_menu_active(tm::kContinue); }, 240));
  EXPECT_EQ(paused(), 1);
  EXPECT_EQ(selected(view_menus()), tm::kContinueYes);
  // Beside the panel the level's creature and its pickup are set up as previews.
  const uint32_t states = g.read(newest(view_menus()), MenuInstance::states);
  for (int16_t item : {tm::kContinueCreature, tm::kContinuePickup})
    EXPECT_NE(
        g.read(states + MenuItemState::size * static_cast<uint32_t>(item), MenuItemState::flags) & kItemPreviewReady,
        0u)
        << "item " << item;
  press(kA);  // YES
  ASSERT_TRUE(run_until([&] { return mode() != game::kernel::kModePlay; }, 60)) << "play starts again";
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 240));
  ASSERT_NO_FATAL_FAILURE(expect_respawned_at_the_start());
  EXPECT_EQ(continues(), 4);
  EXPECT_EQ(lives(), 3);
  EXPECT_EQ(paused(), 0);
  ASSERT_NO_FATAL_FAILURE(walk_away());
}

TEST_F(FrontendPlayTest, GameOverWithoutContinuesReturnsToTheFrontEnd) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  g.write(player(), Player::unk_a80, int16_t{0});  // the continues spent
  ASSERT_NO_FATAL_FAILURE(lose_every_life());
  press(kA);  // at once, without the delay
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeMenu && menu_active(tm::kTitle); }, 300))
      << "mode " << mode();
}

TEST_F(FrontendPlayTest, NoToTheContinueReturnsToTheFrontEnd) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(lose_every_life());
  press(kA);
  ASSERT_TRUE(run_until([&] { return view_menu_active(tm::kContinue); }, 60));
  press(kDown);
  press(kA);  // NO
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeMenu && menu_active(tm::kTitle); }, 300))
      << "mode " << mode();
}

}  // namespace
