// The end of the level and the save, in process with every translated
// routine: the player walks into the level's exit, its cut-scene ends the
// level, the results count up, the game offers its save screen and saves to
// the Controller Pak; a boot from power on loads the note through the load
// screen and the level order the save holds is back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/frontend/cutscene.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/world/world.h"
#include "src/tf_os/controller_pak.h"
#include "tests/testcart/support/pak_notes.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace {

using namespace game::frontend;
using game::actor::Actor;
using game::world::World;
namespace tm = testcart::menus;
namespace lv = testcart::level;

constexpr uint16_t kA = 0x8000, kDown = 0x0400;
constexpr int32_t kModeLevelMenu = 12;

class LevelEndTest : public cartest::WholeGameTest {
 protected:
  float x() const { return g.read(player(), Actor::position[0]); }
  float z() const { return g.read(player(), Actor::position[2]); }
  int32_t level_order() const { return g.read(World::base, World::level_order_index); }
  std::vector<cartest::PakNote> pak_notes() const {
    std::string error;
    std::vector<cartest::PakNote> notes = cartest::read_pak_notes(folder() / tf::kPakFileName, error);
    EXPECT_EQ(error, "");
    return notes;
  }
  // The save screen's note list has been read from a usable pak.
  void wait_for_the_pak() {
    ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kSaveMenu) && save_pak_result.get(g) == 0; }, 300));
  }
  // A into the note list, A on its first entry.
  void choose_the_first_entry() {
    press(kA);
    ASSERT_TRUE(run_until([&] { return save_in_list.get(g) == 1; }, 60));
    press(kA);
  }
  // A closes the notice; the screen hands over to the level menu.
  void close_the_notice() {
    press(kA);
    ASSERT_TRUE(run_until([&] { return mode() == kModeLevelMenu && menu_active(tm::kLevel); }, 300))
        << "mode " << mode();
  }
};

TEST_F(LevelEndTest, TheExitEndsTheLevelTheSaveGoesToThePakAndAFreshBootLoadsIt) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  const int32_t order_before = level_order();
  ASSERT_NO_FATAL_FAILURE(walk_into_the_first_levels_exit());
  ASSERT_NE(mode(), game::kernel::kModePlay);
  EXPECT_GE(x(), static_cast<float>(lv::kExitMinX)) << "in the exit";
  EXPECT_LE(z(), static_cast<float>(lv::kExitMaxZ));

  // The results: the level's own tally, counted up; A moves on.
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kResults); }, 300)) << "mode " << mode();
  EXPECT_EQ(mode(), game::kernel::kModePlayerNotice);
  EXPECT_EQ(tally::finish_level.get(g), lv::kLevelCode);
  ASSERT_TRUE(run_until([&] { return tally::all_shown.get(g) == 1; }, 600));
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kSaveQuestion); }, 120));
  EXPECT_EQ(level_order(), order_before + 1) << "the level order moved on to the next level";

  // A setting the player changed goes into the save with the level order.
  const uint16_t volume = static_cast<uint16_t>(game::behaviour::options::music_volume.get(g) == 64 ? 72 : 64);
  game::behaviour::options::music_volume.set(g, volume);

  // Yes, into the save screen; the first (empty) entry; yes to saving there.
  press(kA);
  ASSERT_NO_FATAL_FAILURE(wait_for_the_pak());
  EXPECT_EQ(save_menu_kind.get(g), kSaveKindSave);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 0) << "no note of the game yet";
  ASSERT_NO_FATAL_FAILURE(choose_the_first_entry());
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kConfirmNew); }, 60));
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kSaved); }, 300)) << "notice " << save_notice.get(g);
  EXPECT_EQ(save_done.get(g), 1);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 1);
  ASSERT_NO_FATAL_FAILURE(close_the_notice());

  // The pak's file holds exactly one note, the save record.
  const std::vector<cartest::PakNote> notes = pak_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].status & kPakFileWritten, 0) << "its data written";
  ASSERT_GE(notes[0].bytes.size(), SaveRecord::size);
  EXPECT_EQ(static_cast<int32_t>(notes[0].word(SaveRecord::tag.off)), kSaveTag);
  EXPECT_EQ(static_cast<int32_t>(notes[0].word(SaveRecord::level_order.off)), order_before + 1);

  // From power on, the main menu's load item: the note, yes, loaded.
  ASSERT_NO_FATAL_FAILURE(reboot());
  EXPECT_EQ(level_order(), order_before) << "a fresh game";
  EXPECT_NE(game::behaviour::options::music_volume.get(g), volume);
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  press(kDown);
  press(kA);
  ASSERT_NO_FATAL_FAILURE(wait_for_the_pak());
  EXPECT_EQ(save_menu_kind.get(g), kSaveKindLoad);
  EXPECT_EQ(g.read(PakNoteList::base, PakNoteList::has_own), 1) << "the game's note is listed";
  ASSERT_NO_FATAL_FAILURE(choose_the_first_entry());
  ASSERT_TRUE(run_until([&] { return menu_active(save_menus::kLoaded); }, 300)) << "notice " << save_notice.get(g);
  EXPECT_EQ(level_order(), order_before + 1) << "the saved level order is back";
  EXPECT_EQ(game::behaviour::options::music_volume.get(g), volume) << "and the saved setting";
  ASSERT_NO_FATAL_FAILURE(close_the_notice());
  EXPECT_EQ(level_order(), order_before + 1);
  EXPECT_EQ(pak_notes().size(), 1u) << "loading left the pak as it was";
}

}  // namespace
