// The settings menu's model: opening and closing, navigation, the change
// rules of the main list, the pending names and their save on close, and the
// results that the host update acts on.
#include <functional>

#include "tests/support/temp_folder.h"
#include "src/startup/port_devices.h"
#include "src/startup/port_parts.h"
#include "src/devices/host_update.h"
#include "tests/menu/menu_fixture.h"
#include "lib/runtime/runtime.h"
#include "src/settings/setting_keys.h"
#include "tests/shared/test_port.h"

namespace {

using namespace tf;
using menutest::MenuTest;

// While the menu is closed, navigation must neither open it nor report a result. Opening then has
// to discard the old selection, show the main page and ask for the frame-rate counter to be reset.
TEST_F(MenuTest, OpensAtResumeAndOnlyTheToggleActsWhileClosed) {
  for (int a : {kMenuUp, kMenuDown, kMenuLeft, kMenuRight, kMenuSelect, kMenuBack}) {
    EXPECT_EQ(act(a), kMenuNothing);
    EXPECT_FALSE(menu->is_open());
  }
  // A selection left over from before, so that finding Resume selected afterwards is the work of
  // opening.
  select(7);
  open();
  EXPECT_TRUE(menu->is_open());
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(menu->state().selected_item, kItemResume);
  EXPECT_EQ(menu->state().page, kMainPage);
  EXPECT_TRUE(menu->state().counter_reset);
}

// Resume is the first item of the main list and Quit game the last, so one step past either end
// lands on the other.
TEST_F(MenuTest, UpFromResumeSelectsQuitGameAndDownWrapsBack) {
  open();
  act(kMenuUp);
  EXPECT_EQ(menu->state().selected_item, kItemQuitGame);
  act(kMenuDown);
  EXPECT_EQ(menu->state().selected_item, kItemResume);
}

// One row of the table: before prepares a default record, action is sent once with item selected,
// and result, after and marked describe the outcome.
struct ChangeCase {
  const char* name;
  int item;
  std::function<void(Settings&)> before;
  int action;
  int result;
  std::function<bool(const Settings&)> after;
  // The complete pending set expected afterwards, so a key marked without need fails too; empty
  // when nothing changed.
  PendingNames marked;
  const char* value_text;  // nullptr: not checked
};

TEST_F(MenuTest, ChangeRulesOfTheMainList) {
  // Numbers stop at their ends and lists wrap. Volume moves by 5 and is clamped, so 3 goes left to
  // 0 and counts as a change, while 100 to the right changes nothing and marks nothing. The speeds
  // go to the next multiple of ten: 95 gives 100 or 90, not 105 or 85. Anti-aliasing goes from 8
  // round to 0. A stored value outside the list is treated as a known one before the step: 6
  // counts as 0, so right gives 2, and "4x" counts as auto, so left gives "2x".
  const ChangeCase kCases[] = {
      {"volume 100 right stays 100",
       kItemVolume,
       [](Settings& s) { s.volume = 100; },
       kMenuRight,
       kMenuNothing,
       [](const Settings& s) { return s.volume == 100; },
       {},
       "100"},
      {"volume 3 left gives 0",
       kItemVolume,
       [](Settings& s) { s.volume = 3; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.volume == 0; },
       {"volume"},
       "0"},
      {"select raises the volume by 5",
       kItemVolume,
       [](Settings& s) { s.volume = 50; },
       kMenuSelect,
       kMenuSettingChanged,
       [](const Settings& s) { return s.volume == 55; },
       {"volume"},
       "55"},
      {"turn speed 95 right gives 100",
       kItemTurnSpeed,
       [](Settings& s) { s.turn_sensitivity = 95; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.turn_sensitivity == 100; },
       {"turn_sensitivity"},
       "100 %"},
      {"turn speed 95 left gives 90",
       kItemTurnSpeed,
       [](Settings& s) { s.turn_sensitivity = 95; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.turn_sensitivity == 90; },
       {"turn_sensitivity"},
       "90 %"},
      {"turn speed 10 left stays",
       kItemTurnSpeed,
       [](Settings& s) { s.turn_sensitivity = 10; },
       kMenuLeft,
       kMenuNothing,
       [](const Settings& s) { return s.turn_sensitivity == 10; },
       {},
       "10 %"},
      {"look speed 200 right stays",
       kItemLookSpeed,
       [](Settings& s) { s.look_sensitivity = 200; },
       kMenuRight,
       kMenuNothing,
       [](const Settings& s) { return s.look_sensitivity == 200; },
       {},
       "200 %"},
      {"look speed 100 left gives 90",
       kItemLookSpeed,
       [](Settings& s) { s.look_sensitivity = 100; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.look_sensitivity == 90; },
       {"look_sensitivity"},
       nullptr},
      {"anti-aliasing 8 right gives off",
       kItemAntiAliasing,
       [](Settings& s) { s.msaa = 8; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.msaa == 0; },
       {"msaa"},
       "Off"},
      {"anti-aliasing 0 left gives 8",
       kItemAntiAliasing,
       [](Settings& s) { s.msaa = 0; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.msaa == 8; },
       {"msaa"},
       "8x"},
      {"a stored 6 counts as 0",
       kItemAntiAliasing,
       [](Settings& s) { s.msaa = 6; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.msaa == 2; },
       {"msaa"},
       "2x"},
      {"resolution 2x right gives auto",
       kItemRenderResolution,
       [](Settings& s) { s.resolution = "2x"; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.resolution == "auto"; },
       {"resolution"},
       "Match window"},
      {"an unknown resolution counts as auto",
       kItemRenderResolution,
       [](Settings& s) { s.resolution = "4x"; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.resolution == "2x"; },
       {"resolution"},
       "2x"},
      {"select toggles the window mode",
       kItemWindowMode,
       [](Settings& s) { s.fullscreen = false; },
       kMenuSelect,
       kMenuSettingChanged,
       [](const Settings& s) { return s.fullscreen; },
       {"fullscreen"},
       "Fullscreen"},
      {"picture shape",
       kItemPictureShape,
       [](Settings& s) { s.aspect = "original"; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.aspect == "expand"; },
       {"aspect"},
       "Widescreen"},
      {"frame rate",
       kItemFrameRate,
       [](Settings& s) { s.framerate = "display"; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.framerate == "original"; },
       {"framerate"},
       "Original 30"},
      {"gamepad sticks with pad_stick left resets both sticks",
       kItemGamepadSticks,
       [](Settings& s) {
         s.sticks = "twin";
         // One stick chosen by hand is enough for the change to reset both. pad_c_stick is auto
         // already, yet it is marked along with the other two keys; the next case shows that only
         // sticks is marked when both are auto.
         s.pad_stick = "left";
         s.pad_c_stick = "auto";
       },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.sticks == "n64" && s.pad_stick == "auto" && s.pad_c_stick == "auto"; },
       {"sticks", "pad_stick", "pad_c_stick"},
       "N64 layout"},
      {"gamepad sticks on auto sticks marks only sticks",
       kItemGamepadSticks,
       [](Settings& s) { s.sticks = "n64"; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.sticks == "twin"; },
       {"sticks"},
       "Twin stick"},
      {"look up and down",
       kItemLookUpDown,
       [](Settings& s) { s.invert_look = false; },
       kMenuRight,
       kMenuSettingChanged,
       [](const Settings& s) { return s.invert_look; },
       {"invert_look"},
       "Up looks up"},
      {"fps counter",
       kItemFpsCounter,
       [](Settings& s) { s.fps_counter = false; },
       kMenuLeft,
       kMenuSettingChanged,
       [](const Settings& s) { return s.fps_counter; },
       {"fps_counter"},
       "On"},
      {"left on Resume",
       kItemResume,
       [](Settings&) {},
       kMenuLeft,
       kMenuNothing,
       [](const Settings&) { return true; },
       {},
       ""},
      {"right on Controls",
       kItemControls,
       [](Settings&) {},
       kMenuRight,
       kMenuNothing,
       [](const Settings&) { return true; },
       {},
       ""},
      {"left on Test rumble",
       kItemTestRumble,
       [](Settings&) {},
       kMenuLeft,
       kMenuNothing,
       [](const Settings&) { return true; },
       {},
       ""},
      {"right on Quit game",
       kItemQuitGame,
       [](Settings&) {},
       kMenuRight,
       kMenuNothing,
       [](const Settings&) { return true; },
       {},
       ""},
  };
  for (const ChangeCase& c : kCases) {
    // The record is assigned in place because the menu holds a pointer to it. The new menu after
    // it matters as well: pending names live in the menu's state and would carry over from the
    // previous case.
    settings = Settings();
    make_menu();
    c.before(settings);
    // Copied after before() has run, so that a case without a change is compared with its own
    // starting values and not with the defaults.
    Settings untouched = settings;
    open();
    // Must follow open(), which puts the selection back on Resume.
    select(c.item);
    EXPECT_EQ(act(c.action), c.result) << c.name;
    EXPECT_TRUE(c.after(settings)) << c.name;
    // A result of kMenuNothing promises that the whole record is untouched, not just the field
    // that after() looks at.
    if (c.result == kMenuNothing) {
      EXPECT_EQ(settings, untouched) << c.name;
    }
    EXPECT_EQ(pending(), c.marked) << c.name;
    if (c.value_text) {
      EXPECT_EQ(menu_item_value_text(settings, c.item), c.value_text) << c.name;
    }
    // Left, right and select on a value keep the menu open, and so do left and right on the items
    // that carry no value.
    EXPECT_TRUE(menu->is_open()) << c.name;
  }
}

TEST_F(MenuTest, GamepadSticksShowCustomWhileAStickIsChosen) {
  // One stick away from auto is enough, and "none" counts as a choice too. The text comes from the
  // record alone, so no menu needs to be open.
  settings.pad_c_stick = "none";
  EXPECT_EQ(menu_item_value_text(settings, kItemGamepadSticks), "Custom");
}

TEST_F(MenuTest, ChangingAnItemTwiceMarksItsKeyOnce) {
  open();
  select(kItemVolume);
  // Left comes first because the default volume is 100, where right would change nothing and so
  // mark nothing.
  act(kMenuLeft);
  act(kMenuLeft);
  select(kItemFpsCounter);
  act(kMenuRight);
  select(kItemVolume);
  act(kMenuRight);
  // Names keep the order of their first change: the second visit to volume neither adds it again
  // nor moves it behind fps_counter.
  EXPECT_EQ(pending(), (PendingNames{"volume", "fps_counter"}));
}

TEST_F(MenuTest, ClosingWithNothingPendingLeavesSettingsCfgAlone) {
  std::string before = tftest::read_file(cfg);
  // The time stamp would show a rewrite with identical contents, which comparing the text alone
  // would miss.
  auto stamp = std::filesystem::last_write_time(cfg);
  // Each of the three ways to close must skip the save when nothing is pending. Every round starts
  // with open(), which selects Resume again, as kMenuSelect needs in order to close.
  for (int close : {kMenuOpenClose, kMenuBack, kMenuSelect}) {
    open();
    EXPECT_EQ(act(close), kMenuNothing);  // Resume is selected, so select closes too
    EXPECT_FALSE(menu->is_open());
  }
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(tftest::read_file(cfg), before);
  EXPECT_EQ(std::filesystem::last_write_time(cfg), stamp);
}

TEST_F(MenuTest, ClosingSavesThePendingValuesIntoSettingsCfg) {
  open();
  select(kItemVolume);
  act(kMenuLeft);
  select(kItemFpsCounter);
  act(kMenuRight);
  act(kMenuOpenClose);
  // Both changes go into a single save at the close; changing a value does not write the file by
  // itself.
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(pending().empty());
  std::string text = tftest::read_file(cfg);
  // The default of 100 less one step of 5.
  EXPECT_NE(text.find("volume = 95"), std::string::npos);
  EXPECT_NE(text.find("fps_counter = on"), std::string::npos);
}

// The failure must not lose the change: the new value stays in the record and its name stays
// pending, so a later close can write it although nothing else was changed in between.
TEST_F(MenuTest, AFailedSaveKeepsThePendingNamesAndTheNextCloseRetries) {
  std::string before = tftest::read_file(cfg);
  open();
  select(kItemVolume);
  act(kMenuLeft);
  // Makes the creation of the file fail as on a full disk, through the faulty file operations that
  // the fixture passes to save_settings.
  save_error = ENOSPC;
  // Only the close is captured, so the text checked below is what the failed save reported: it
  // begins with the program's prefix and ends its line.
  testing::internal::CaptureStderr();
  act(kMenuOpenClose);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(menu->is_open()) << "the menu closes all the same";
  EXPECT_EQ(err.rfind("[tf] ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(pending(), PendingNames{"volume"});
  // The failed attempt leaves the old settings.cfg whole, with neither a truncated nor a partly
  // changed text.
  EXPECT_EQ(tftest::read_file(cfg), before);

  save_error = 0;
  // Reopening resets the selection but not the pending names, and those alone cause the second
  // save.
  open();
  act(kMenuOpenClose);
  // Attempts are counted, the failed one included.
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(pending().empty());
  EXPECT_NE(tftest::read_file(cfg).find("volume = 95"), std::string::npos);
}

// Select reports what the host has to do, and the menu itself decides whether to stay open: the
// rumble test leaves it open, Controls only changes the page, and Quit game closes it.
TEST_F(MenuTest, SelectResults) {
  open();
  select(kItemTestRumble);
  EXPECT_EQ(act(kMenuSelect), kMenuRumbleTest);
  EXPECT_TRUE(menu->is_open());
  select(kItemControls);
  EXPECT_EQ(act(kMenuSelect), kMenuNothing);
  EXPECT_EQ(menu->state().page, kControlsPage);
  // Changes the main list's selection while the Controls page is showing. The page has to leave it
  // alone, so that going back finds Quit game selected and the next select quits.
  select(kItemQuitGame);
  act(kMenuBack);  // the Controls page's back returns to the main list where it was left
  EXPECT_EQ(menu->state().page, kMainPage);
  EXPECT_EQ(menu->state().selected_item, kItemQuitGame);
  EXPECT_EQ(act(kMenuSelect), kMenuQuit);
  EXPECT_FALSE(menu->is_open());
}

// While a capture waits for input, even back is ignored, so the toggle is the one menu action that
// gets out of it. The capture must end with the close, or the mode would still be set with no menu
// showing.
TEST_F(MenuTest, WhileCapturingNavigationIsIgnoredAndTheToggleClosesAndEndsTheCapture) {
  open();
  {
    // The block ends the lock before the menu is called again: the menu was built on this same
    // mutex, and a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(mutex);
    menu->state().capture = kCaptureKey;
  }
  EXPECT_EQ(menu->capture_mode(), kCaptureKey);
  for (int a : {kMenuUp, kMenuDown, kMenuLeft, kMenuRight, kMenuSelect, kMenuBack}) EXPECT_EQ(act(a), kMenuNothing);
  // Opening selected Resume, so an unchanged selection shows that neither up nor down got through.
  EXPECT_EQ(menu->state().selected_item, kItemResume);
  EXPECT_TRUE(menu->is_open());
  act(kMenuOpenClose);
  EXPECT_FALSE(menu->is_open());
  EXPECT_EQ(menu->state().capture, kCaptureNone);
  EXPECT_EQ(menu->capture_mode(), kCaptureNone);
}

// Through the Port's menu and the host update, as the keyboard drives it.
TEST(PortMenu, QuitGameAsksTheRuntimeToQuit) {
  // Static, so that the lambda below can count without a capture.
  static int quits = 0;
  tftest::TestPort tp;
  Port& port = tp.port;
  make_port_parts(port);
  DeviceCalls calls = port_device_calls(port);
  // Takes the place of the real call, so that quitting is only counted and the test runs on. It
  // has to be replaced before the rumble and the host update are built from calls.
  calls.quit_game = [] { quits++; };
  calls.apply_settings = [] {};
  PortInput input;
  Rumble rumble(port, input, calls, false);
  HostUpdate update(port, input, rumble, calls);
  // Raised beforehand, so that finding it false at the end shows that quitting let the held game
  // go; a game still held could not run on to its end.
  rt::game_hold_flag.store(true);
  update.handle_menu_action(kMenuOpenClose);
  ASSERT_TRUE(port.menu->is_open());
  // Up from Resume wraps to Quit game, the shortest way there from a menu just opened.
  update.handle_menu_action(kMenuUp);
  update.handle_menu_action(kMenuSelect);
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(rt::game_hold_flag.load());
  EXPECT_FALSE(port.menu->is_open());
}

}  // namespace
