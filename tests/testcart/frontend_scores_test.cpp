// The high scores in process with every translated routine: a game over
// with a score above the table's lowest asks for a name with the character
// picker, puts it into the options' table at its place and shows the table,
// which goes on to the continue.
#include <gtest/gtest.h>

#include "game/frontend/front_screens.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/frontend/sym.h"
#include "tests/testcart/support/front_end.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
using game::behaviour::GameOptions;
using game::player::Player;
namespace tm = testcart::menus;

constexpr int32_t kAttractMode = 4;

uint32_t table_entry(int32_t i) {
  return GameOptions::base + GameOptions::front_end_records + HighScoreEntry::size * static_cast<uint32_t>(i);
}

class FrontendScoresTest : public cartest::FrontEndTest {
 protected:
  std::string name(int32_t i) const { return text_at(table_entry(i) + HighScoreEntry::name); }
  uint32_t score(int32_t i) const { return g.read(table_entry(i), HighScoreEntry::score); }
};

TEST_F(FrontendScoresTest, ANewHighScoreAtGameOverTakesANameAndGoesIntoTheTable) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  EXPECT_EQ(name(0), "ADA");
  EXPECT_EQ(score(9), tm::kTopScore - 900) << "the defaults";
  // A score between the second and the third entry.
  const uint32_t points = tm::kTopScore - 150;
  g.write(player(), Player::score, points);
  ASSERT_NO_FATAL_FAILURE(lose_every_life());
  press(cartest::kPadA);  // the game over acts at once
  ASSERT_TRUE(run_until([&] { return view_menu_active(gameover::kNameEntryMenu); }, 120));
  EXPECT_EQ(gameover::pending_index.get(g), 2);
  ASSERT_NO_FATAL_FAILURE(type("ZED"));
  ASSERT_TRUE(run_until([&] { return view_menu_active(gameover::kTableMenu); }, 120));
  EXPECT_EQ(name(1), "BEN");
  EXPECT_EQ(name(2), "ZED");
  EXPECT_EQ(score(2), points);
  EXPECT_EQ(name(3), "CAL") << "the lower ones moved down";
  EXPECT_EQ(name(9), "IVY") << "and the last fell off";
  // OK goes on to the continue.
  EXPECT_EQ(selected(view_menus()), tm::kTableOk);
  press(cartest::kPadA);
  ASSERT_TRUE(run_until([&] { return view_menu_active(tm::kContinue); }, 120));
}

TEST_F(FrontendScoresTest, AScoreBelowTheTableGoesStraightToTheContinue) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  g.write(player(), Player::score, tm::kTopScore - 900);  // equal to the last entry: not above it
  ASSERT_NO_FATAL_FAILURE(lose_every_life());
  press(cartest::kPadA);
  ASSERT_TRUE(run_until([&] { return view_menu_active(tm::kContinue); }, 120));
  EXPECT_EQ(name(9), "JO");
}

// Left alone in the front end, the title shows the high-score table once
// (its OK leads back to the title there), and the next time starts the
// attract mode.
TEST_F(FrontendScoresTest, TheIdleTitleShowsTheTableThenStartsTheAttractMode) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  press(cartest::kPadStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kPause); }, 60));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kPauseQuit));
  press(cartest::kPadA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kQuitQuestion); }, 60));
  press(cartest::kPadDown);  // YES
  press(cartest::kPadA);
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeMenu && menu_active(tm::kTitle); }, 300));
  EXPECT_LE(attract::idle_timer.get(g), tm::kTitleIdle) << "the title's opening set its timer";
  EXPECT_GT(attract::idle_timer.get(g), tm::kTitleIdle - 60.0f);
  EXPECT_EQ(attract::expiries.get(g), 0);

  // The minute's wait cut short.
  attract::idle_timer.set(g, 2.0f);
  ASSERT_TRUE(run_until([&] { return menu_active(gameover::kTableMenu); }, 60));
  EXPECT_EQ(attract::expiries.get(g), 1);
  EXPECT_EQ(attract::shown.get(g), 1);
  // The front end's table times itself.
  EXPECT_LE(gameover::table_timer.get(g), gameover::timer_start.get(g));
  EXPECT_GT(gameover::table_timer.get(g), gameover::timer_start.get(g) - 60.0f);
  const uint32_t ok = g.read(top(), MenuInstance::states) + MenuItemState::size * tm::kTableOk;
  EXPECT_EQ(g.read(g.read(ok, MenuItemState::item), MenuItem::select), static_cast<uint32_t>(sym::hiscore_back_select));
  const uint32_t last = g.read(top(), MenuInstance::states) + MenuItemState::size * (tm::kTableOk + 1);
  EXPECT_EQ(g.read(last, MenuItemState::value), gameover::kTableItemSlot) << "the front end's own last line";
  EXPECT_EQ(selected(), tm::kTableOk);
  press(cartest::kPadA);  // OK: back to the title
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 60));
  EXPECT_EQ(mode(), game::kernel::kModeMenu);
  EXPECT_EQ(attract::shown.get(g), 0);
  EXPECT_LE(gameover::table_timer.get(g), gameover::timer_back.get(g)) << "set again by the back select";
  EXPECT_GT(gameover::table_timer.get(g), gameover::timer_back.get(g) - 60.0f);

  // The second expiry starts the attract mode.
  attract::idle_timer.set(g, 2.0f);
  ASSERT_TRUE(run_until([&] { return mode() == kAttractMode; }, 120)) << "mode " << mode();
  EXPECT_EQ(attract::expiries.get(g), 0) << "the cycle starts again";
}

}  // namespace
