// The front end's menus in process with every translated routine: every
// option of the options menu steps its setting; the extras' code entry types
// a cheat's code with the character picker and unlocks it, the cheats menu
// toggles it; the level-select cheat shows the pause menu's level select,
// which walks the level order and goes through the level menu into the next
// level. The game's own records are the witness.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/frontend/front_screens.h"
#include "game/frontend/save_screen.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/savegame.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/world/world.h"
#include "lib/guest/gbi.h"
#include "src/tf_os/controller_pak.h"
#include "tests/testcart/support/front_end.h"
#include "tests/testcart/support/pak_notes.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
using game::behaviour::GameOptions;
using game::world::World;
namespace tm = testcart::menus;

constexpr uint16_t kA = cartest::kPadA, kB = cartest::kPadB, kStart = cartest::kPadStart, kUp = cartest::kPadUp,
                   kDown = cartest::kPadDown, kLeft = cartest::kPadLeft, kRight = cartest::kPadRight;
constexpr int32_t kModeLevelMenu = 12;

class FrontendMenusTest : public cartest::FrontEndTest {
 protected:
  uint32_t option_word(guest::Field<uint32_t> f) const { return g.read(GameOptions::base, f); }
  uint32_t active() const { return option_word(GameOptions::option_word0); }
  uint32_t unlocked() const { return option_word(GameOptions::option_word1); }
  // The main menu's OPTIONS, then the options' EXTRAS.
  void to_extras() {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(open_extras());
  }
  // A game started and its first level walked to the end: the results,
  // counted, and on to the save question.
  void to_the_save_question() {
    ASSERT_NO_FATAL_FAILURE(start_game());
    ASSERT_NO_FATAL_FAILURE(walk_into_the_first_levels_exit());
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kResults); }, 300)) << "mode " << mode();
    ASSERT_TRUE(run_until([&] { return tally::all_shown.get(g) == 1; }, 600));
    press(kA);
    ASSERT_NO_FATAL_FAILURE(open(save_menus::kSaveQuestion));
  }
  void open_extras() {
    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    ASSERT_NO_FATAL_FAILURE(select_item(tm::kMainOptions));
    press(kA);
    ASSERT_NO_FATAL_FAILURE(open(tm::kOptions));
    ASSERT_NO_FATAL_FAILURE(select_item(tm::kOptionsExtras, kUp));
    press(kA);
    ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
  }
  // The code entry from the extras, the code typed: its notice, OK, and B
  // back to the extras.
  void unlock(const std::string& code) {
    ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasCode));
    press(kA);
    ASSERT_NO_FATAL_FAILURE(open(tm::kCodeEntry));
    ASSERT_NO_FATAL_FAILURE(type(code));
    EXPECT_EQ(typed(), code);
    ASSERT_NO_FATAL_FAILURE(open(cheat_data::kUnlockNoticeMenu));
    press(kA);  // OK: the code entry again
    ASSERT_NO_FATAL_FAILURE(open(tm::kCodeEntry));
    press(kB);
    ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
  }
};

TEST_F(FrontendMenusTest, EveryOptionStepsItsSetting) {
  ASSERT_NO_FATAL_FAILURE(boot());
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kMainOptions));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kOptions));
  const uint32_t o = GameOptions::base;
  struct Case {
    const char* name;
    int16_t item;
    uint16_t button;
    std::function<int32_t()> read;
    int32_t change;  // of the setting by the press
  };
  const Case kCases[] = {
      {"music louder", 1, kRight, [&] { return int32_t{g.read(o, GameOptions::music_volume)}; }, 8},
      {"effects softer", 2, kLeft, [&] { return int32_t{g.read(o, GameOptions::effects_volume)}; }, -8},
      {"speech softer", 3, kLeft, [&] { return int32_t{g.read(o, GameOptions::speech_volume)}; }, -8},
      {"mono", 4, kA, [&] { return int32_t{g.read(o, GameOptions::stereo)}; }, -1},
      {"subtitles on", 5, kA, [&] { return int32_t{g.read(o, GameOptions::line_text)}; }, 1},
      {"display option on", 6, kA, [&] { return int32_t{g.read(o, GameOptions::unk_14)}; }, 1},
      {"split side by side", 7, kRight, [&] { return int32_t{g.read(o, GameOptions::split_orientation)}; }, 1},
      {"the other controls", 8, kRight,
       [&] { return int32_t{g.read(o + GameOptions::entry0, game::behaviour::OptionsEntry::control_layout)}; }, 1},
      {"the next picture", 9, kA, [&] { return video::video_mode_index.get(g); }, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(select_item(c.item));
    const int32_t before = c.read();
    press(c.button);
    EXPECT_EQ(c.read(), before + c.change);
    EXPECT_TRUE(menu_active(tm::kOptions)) << "the options stay";
  }
  // BACK returns to the main menu.
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kOptionsBack));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kMain));
}

TEST_F(FrontendMenusTest, ACodeTypedInTheExtrasUnlocksItsCheatAndTheCheatsMenuTogglesIt) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  EXPECT_EQ(unlocked(), 0u);
  EXPECT_NE(selected(), tm::kExtrasCheats) << "the cheats are hidden until one is unlocked";
  // A wrong code unlocks nothing and leaves the entry for the extras.
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasCode));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kCodeEntry));
  ASSERT_NO_FATAL_FAILURE(type("AB"));
  ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
  EXPECT_EQ(unlocked(), 0u);

  ASSERT_NO_FATAL_FAILURE(unlock("CAB"));
  EXPECT_EQ(unlocked(), tm::kCheatNoDamage);
  EXPECT_EQ(active(), tm::kCheatNoDamage) << "a cheat unlocked starts active";
  EXPECT_EQ(text_at(cheat_data::kNotice), "NO DAMAGE ON");

  // The cheats menu opens on the one unlocked cheat; A turns it off and on.
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasCheats));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kCheatsMenu));
  EXPECT_EQ(selected(), 1) << "the first toggle, no damage's";
  press(kA);
  EXPECT_EQ(active(), 0u);
  press(kA);
  EXPECT_EQ(active(), tm::kCheatNoDamage);
  press(kDown);
  EXPECT_EQ(selected(), tm::kCheatsBack) << "the locked toggles are passed over";
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
}

TEST_F(FrontendMenusTest, TheStoryCheatShowsTheStoryWhoseTextPagesEndAtTheTitle) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  ASSERT_NO_FATAL_FAILURE(unlock("ACE"));
  EXPECT_EQ(active(), tm::kCheatStory);
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasStory));
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == tm::kModeStory; }, 120)) << "mode " << mode();
  // Page after page, the veil lifting, to the script's end and back to the menus.
  ASSERT_TRUE(run_until([&] { return text_pages::done.get(g) == 1; }, 6000));
  EXPECT_EQ(text_pages::veil_alpha.get(g), 0) << "the veil has lifted";
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModeMenu && menu_active(tm::kTitle); }, 300))
      << "mode " << mode();
}

TEST_F(FrontendMenusTest, ThePauseMenusLevelSelectPlaysTheNextLevelOfTheOrder) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  ASSERT_NO_FATAL_FAILURE(unlock("BAD"));
  EXPECT_EQ(active(), tm::kCheatLevelSelect);
  press(kB);
  ASSERT_NO_FATAL_FAILURE(open(tm::kOptions));
  press(kB);
  ASSERT_NO_FATAL_FAILURE(open(tm::kMain));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kMainStart));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kSingle));
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 240));
  run(60);
  EXPECT_EQ(g.read(World::base, World::level_order_index), 0);

  press(kStart);
  ASSERT_NO_FATAL_FAILURE(open(tm::kPause));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kPauseLevelSelect));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kLevelSelect));
  EXPECT_EQ(selected(), tm::kLevelSelectNext);
  press(kA);  // NEXT LEVEL
  EXPECT_EQ(g.read(World::base, World::level_order_index), testcart::actors::kOrderIndex);
  EXPECT_EQ(g.read(World::base, World::stage), 2);
  // Its label shows the stage.
  const uint32_t stage_item = g.read(top(), MenuInstance::states) + MenuItemState::size * tm::kLevelSelectStage;
  EXPECT_EQ(text_at(g.read(stage_item, MenuItemState::value)), "STAGE   2");
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kLevelSelectPlay));
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == kModeLevelMenu && menu_active(tm::kLevel); }, 300)) << "mode " << mode();
  // Its opening wrote the next level's briefing.
  EXPECT_EQ(text_at(briefing::kTitle), "EPISODE 1 STAGE 2");
  EXPECT_EQ(text_at(briefing::kName), "THE MEADOW");
  EXPECT_EQ(text_at(briefing::kLines), "THE SECOND STAGE OF");
  press(kA);  // PLAY
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 300));
  run(60);
  EXPECT_EQ(g.read(World::base, World::level_id), testcart::actors::kLevelId) << "the next level";
}

// The boot's wait and the title mode draw their screens without the world:
// text rectangles (the ten lines; the information screen's lines and its
// two pictures), and no triangle.
TEST_F(FrontendMenusTest, TheBootsWaitAndTheTitleModeDrawTheirScreensWithoutTheWorld) {
  ASSERT_NO_FATAL_FAILURE(boot());
  // A frame's display list of the mode, and how many commands of a kind it has.
  auto list_of = [&](int32_t want) {
    EXPECT_TRUE(run_until([&] { return mode() == want; }, 600)) << "mode " << mode();
    run(6);
    const std::vector<kerneltest::PacedTask> all = tasks();
    return all.empty() ? std::vector<dlkit::Cmd>{} : all.back().list;
  };
  auto count = [](const std::vector<dlkit::Cmd>& list, gbi::Op op) {
    return std::count_if(list.begin(), list.end(), [&](const dlkit::Cmd& c) { return gbi::op_of(c.w0) == op; });
  };
  constexpr int32_t kWait = 2, kTitle = 3;
  const std::vector<dlkit::Cmd> wait = list_of(kWait);
  EXPECT_GT(count(wait, gbi::Op::tex_rect), 60) << "the ten lines' characters";
  EXPECT_EQ(count(wait, gbi::Op::tri1) + count(wait, gbi::Op::tri2), 0);
  const std::vector<dlkit::Cmd> title = list_of(kTitle);
  EXPECT_GT(count(title, gbi::Op::tex_rect), 100) << "nine lines and two pictures";
  EXPECT_EQ(count(title, gbi::Op::tri1) + count(title, gbi::Op::tri2), 0);
}

// The note manager: the extras' CONTROLLER PAK opens the save screens'
// manager kind in game mode 0; its leave goes through the boot's pak check
// back to the title.
class PakManagerTest : public FrontendMenusTest {
 protected:
  static constexpr int32_t kModePakManager = 0, kModeBootCheck = 1;
  void leave_the_manager() {
    ASSERT_TRUE(run_until([&] { return mode() == kModePakManager && save_screen_active.get(g) == 1; }, 300))
        << "mode " << mode();
    EXPECT_EQ(save_menu_kind.get(g), kSaveKindManage);
    ASSERT_TRUE(run_until([&] { return save_pak_result.get(g) == 0; }, 300)) << "the pak is read";
    press(kDown);  // the manager's second option leaves
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == kModeBootCheck; }, 300)) << "mode " << mode();
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600)) << "mode " << mode();
  }
};

TEST_F(PakManagerTest, TheExtrasControllerPakOpensTheNoteManager) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasPak));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(leave_the_manager());
}

TEST_F(FrontendMenusTest, TheExtrasMusicLineStepsTheVolumeItself) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasMusic));
  const uint16_t before = g.read(GameOptions::base, GameOptions::music_volume);
  press(kLeft);
  EXPECT_EQ(g.read(GameOptions::base, GameOptions::music_volume), before - 8);
  press(kRight);
  press(kRight);
  EXPECT_EQ(g.read(GameOptions::base, GameOptions::music_volume), before + 8);
  EXPECT_TRUE(menu_active(tm::kExtras)) << "the value's own select keeps the menu";
}

// After a level's results the save question's NO goes on without saving to
// the level menu, as the save would have.
TEST_F(FrontendMenusTest, NoToTheSaveQuestionGoesOnToTheLevelMenu) {
  ASSERT_NO_FATAL_FAILURE(to_the_save_question());
  press(kDown);  // NO
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == kModeLevelMenu && menu_active(tm::kLevel); }, 300)) << "mode " << mode();
  EXPECT_EQ(save_screen_active.get(g), 0) << "no save screen ran";
}

// Each of the nine toggles flips its own cheat and no other, and its line
// follows; the extras' BACK goes back to the options.
TEST_F(FrontendMenusTest, EachToggleOfTheCheatsMenuFlipsItsOwnCheat) {
  ASSERT_NO_FATAL_FAILURE(to_extras());
  // Every cheat unlocked and none active, as after the nine codes and each
  // turned off; the extras open again to show the cheats.
  constexpr uint32_t kAll = (1u << cheat_data::kToggles) - 1;
  g.write(GameOptions::base, GameOptions::option_word1, kAll);
  g.write(GameOptions::base, GameOptions::option_word0, 0u);
  press(kB);
  ASSERT_NO_FATAL_FAILURE(open(tm::kOptions));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kOptionsExtras, cartest::kPadUp));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasCheats));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kCheatsMenu));
  EXPECT_EQ(selected(), 1) << "the lowest unlocked cheat's row";
  const auto line = [&](int16_t row) {
    const uint32_t state = g.read(top(), MenuInstance::states) + MenuItemState::size * static_cast<uint32_t>(row);
    return text_at(g.u32(g.read(state, MenuItemState::value)));
  };
  for (bool on : {true, false}) {
    for (int16_t row = 1; row <= static_cast<int16_t>(cheat_data::kToggles); row++) {
      SCOPED_TRACE(testing::Message() << "row " << row << (on ? " on" : " off"));
      const uint32_t bit = 1u << (row - 1);
      ASSERT_NO_FATAL_FAILURE(select_item(row));
      const uint32_t before = active();
      press(kA);
      EXPECT_EQ(active(), before ^ bit) << "its own cheat, and only that one";
      EXPECT_EQ((active() & bit) != 0, on);
      const std::string shown = line(row);
      EXPECT_EQ(shown.substr(shown.size() - (on ? 2 : 3)), on ? "ON" : "OFF") << shown;
    }
    EXPECT_EQ(active(), on ? kAll : 0u);
  }
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kCheatsBack));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kExtras));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasBack));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kOptions));
}

// PREVIOUS LEVEL wraps from the first level to the order's last; NEXT comes
// back, and PLAY on the level play began with goes on playing it. The
// pause's CHEATS shows the cheats menu.
TEST_F(FrontendMenusTest, TheLevelSelectsPreviousWrapsAndBackToTheSameLevelPlayGoesOn) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  run(60);
  g.write(GameOptions::base, GameOptions::option_word1, tm::kCheatLevelSelect);
  g.write(GameOptions::base, GameOptions::option_word0, tm::kCheatLevelSelect);
  const int32_t level_id = g.read(World::base, World::level_id);
  const int32_t episode = g.read(World::base, World::episode), stage = g.read(World::base, World::stage);
  press(kStart);
  ASSERT_NO_FATAL_FAILURE(open(tm::kPause));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kPauseLevelSelect));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kLevelSelect));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kLevelSelectPrevious));
  press(kA);
  const int32_t last = g.read(World::base, World::level_order_index);
  EXPECT_GT(last, testcart::actors::kOrderIndex) << "the order's last level";
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kLevelSelectNext, cartest::kPadUp));
  press(kA);
  EXPECT_EQ(g.read(World::base, World::level_order_index), 0) << "wrapped back to the first";
  EXPECT_EQ(g.read(World::base, World::episode), episode);
  EXPECT_EQ(g.read(World::base, World::stage), stage);
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kLevelSelectPlay));
  press(kA);
  run(90);
  EXPECT_EQ(mode(), game::kernel::kModePlay) << "no level menu: the level did not change";
  EXPECT_EQ(g.read(World::base, World::level_id), level_id);
  EXPECT_FALSE(menu_active(tm::kLevelSelect));
  EXPECT_FALSE(menu_active(tm::kPause));

  // The pause's CHEATS opens on the one unlocked cheat's toggle.
  press(kStart);
  ASSERT_NO_FATAL_FAILURE(open(tm::kPause));
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kPauseCheats));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(tm::kCheatsMenu));
  EXPECT_EQ(selected(), 8) << "the level select's row";
  press(kA);
  EXPECT_EQ(g.read(GameOptions::base, GameOptions::option_word0), 0u) << "turned off";
}

// A level's tally counts each result up to its value before CONTINUE goes
// on to the save question.
TEST_F(FrontendMenusTest, TheLevelsTallyCountsItsResultsUpBeforeItGoesOn) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  g.write(player(), game::player::Player::counters[0], uint8_t{3});
  g.write(player(), game::player::Player::counters[2], uint8_t{1});
  ASSERT_NO_FATAL_FAILURE(walk_into_the_first_levels_exit());
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kResults); }, 300)) << "mode " << mode();
  EXPECT_EQ(tally::kPairs[0].target.get(g), 3);
  EXPECT_EQ(tally::kPairs[2].target.get(g), 1);
  EXPECT_EQ(tally::all_shown.get(g), 0);
  press(kA);  // while counting: nothing yet
  EXPECT_FALSE(menu_active(save_menus::kSaveQuestion));
  ASSERT_TRUE(run_until([&] { return tally::all_shown.get(g) == 1; }, 600))
      << "shown " << tally::kPairs[0].shown.get(g) << ", step timer " << tally::step_timer.get(g);
  EXPECT_EQ(tally::kPairs[0].shown.get(g), 3);
  EXPECT_EQ(tally::kPairs[2].shown.get(g), 1);
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(save_menus::kSaveQuestion));
}

// The note saved after the first level is deleted, from power on, in the
// extras' note manager: YES to its question, and the pak holds no note.
TEST_F(PakManagerTest, TheNoteManagerDeletesTheNoteSavedAfterALevel) {
  ASSERT_NO_FATAL_FAILURE(to_the_save_question());
  press(kA);  // YES
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kSaveMenu) && save_pak_result.get(g) == 0; }, 300));
  press(kA);  // into the list; its first entry
  ASSERT_TRUE(run_until([&] { return save_in_list.get(g) == 1; }, 60));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(save_menus::kConfirmNew));
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kSaved); }, 300));
  std::string error;
  ASSERT_EQ(cartest::read_pak_notes(folder() / tf::kPakFileName, error).size(), 1u) << error;

  ASSERT_NO_FATAL_FAILURE(reboot());
  ASSERT_NO_FATAL_FAILURE(open_extras());
  ASSERT_NO_FATAL_FAILURE(select_item(tm::kExtrasPak));
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == kModePakManager && save_screen_active.get(g) == 1; }, 300));
  ASSERT_TRUE(run_until([&] { return save_pak_result.get(g) == 0; }, 300)) << "the pak is read";
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 1) << "the game's note is listed";
  press(kA);  // the manager's first option: into the list, on the note
  ASSERT_TRUE(run_until([&] { return save_in_list.get(g) == 1; }, 60));
  press(kA);
  ASSERT_NO_FATAL_FAILURE(open(save_menus::kConfirmDelete));
  EXPECT_EQ(selected(), 1) << "YES";
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kDeleted); }, 300)) << "notice " << save_notice.get(g);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 0) << "no note of the game any more";
  EXPECT_EQ(cartest::read_pak_notes(folder() / tf::kPakFileName, error).size(), 0u) << error;
  EXPECT_EQ(error, "");
  press(kA);
  ASSERT_TRUE(run_until([&] { return !menu_active(save_menus::kDeleted); }, 60));
  ASSERT_TRUE(run_until([&] { return save_pak_result.get(g) == 0 && save_in_list.get(g) == 0; }, 300));
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::free_pages), 123) << "every page free again";
}

}  // namespace
