// The Controls page's model: rows and tabs, key capture and button swap with
// their notices, stick roles, button and mouse cycles, reset, and the names
// and value texts the page shows.
#include "src/menu/controls_page.h"

#include <algorithm>
#include <functional>

#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/settings/bindings.h"
#include "src/settings/setting_keys.h"
#include "tests/menu/menu_fixture.h"

namespace {

using namespace tf;

// Puts each test on the Controls page, gamepad tab, row 0. The helpers write the tab and row
// straight into the menu's state instead of walking there by key presses, so a test can start
// anywhere. Call on_tab before on_row, because a row is looked up on the tab set at that moment.
class ControlsPageTest : public menutest::MenuTest {
 protected:
  // The page is opened through the menu's own select action, so the state is what a player would
  // get. If the ASSERT fails, gtest skips the test body and nothing runs against the wrong page.
  // The key-name lookup must be in place before a key capture, which refuses keys without it.
  void SetUp() override {
    MenuTest::SetUp();
    open();
    select(kItemControls);
    ASSERT_EQ(act(kMenuSelect), kMenuNothing);
    menu->state().key_name_lookup = scancode_from_key_name;
  }
  SettingsMenuState& st() { return menu->state(); }
  // Leaves controls_row alone, and the same row number can mean something else on the other tab.
  // Follow it with on_row unless the current row is the one wanted.
  void on_tab(int tab) { st().controls_tab = tab; }
  // Selects the row with this id on the current tab.
  void on_row(int id) {
    // An id can sit on different rows of the two tabs: id 17 is row 17 on the gamepad tab and row
    // 18 on the keyboard tab. The search therefore goes by the current tab's own count and ids.
    for (int r = 0; r < controls_row_count(st().controls_tab); r++)
      if (controls_row_id(st().controls_tab, r) == id) {
        st().controls_row = r;
        return;
      }
    // FAIL returns from this helper alone. The calling test goes on with the row it had before, so
    // its later failures may just follow from this one.
    FAIL() << "no row " << id;
  }
  // operator[] adds an empty entry when the key is missing, so even a read can change the
  // settings. Take care with it between a Settings snapshot and its comparison.
  std::string& bound(const std::string& key) { return settings.bindings[key]; }
  bool marked(const std::string& key) {
    // The local copy keeps begin and end on one list; two separate calls to pending() could return
    // two different objects.
    PendingNames p = pending();
    return std::find(p.begin(), p.end(), key) != p.end();
  }
  // Key capture on the keyboard tab's action row.
  void capture_key_for(int action) {
    // Sets the tab and row itself, so a capture can be started again in a loop after the last one
    // has ended. A failed ASSERT ends this helper and not the test.
    on_tab(kKeyboardTab);
    on_row(action);
    ASSERT_EQ(act(kMenuSelect), kMenuNothing);
    ASSERT_EQ(st().capture, kCaptureKey);
  }
  // Button capture on the gamepad tab's picture row.
  void capture_button_for(int picture_row) {
    on_tab(kGamepadTab);
    on_row(picture_row);
    ASSERT_EQ(act(kMenuSelect), kMenuNothing);
    ASSERT_EQ(st().capture, kCapturePad);
  }
};

// These are row ids and at the same time indexes into kPadPictureButtons, not positions on the
// page. The tab row comes first, so id 0 is on row 1; row 2 is id 1 but row 3 is id 3, and no row
// is found by counting from the id alone.
constexpr int kRowLT = 0, kRowLeftStick = 3, kRowY = 11, kRowA = 15, kRowRightStick = 16;
// Action numbers, which double as row ids on the keyboard tab. The tests below find action 5
// stored under key_r and action 2 under key_z.
constexpr int kJump = 5, kFire = 2;

TEST(ControlsRows, IdsOfBothTabs) {
  struct Case {
    int tab, row, id;
  };
  // The table takes the edges of each stretch of ids. Id -1 is the tab row and 1001, on the last
  // row of both tabs, is kRowBack. The gamepad tab has 1 + 17 + 2 = 20 rows; the keyboard tab has
  // 18 actions and 6 mouse rows, so 1 + 24 + 2 = 27.
  const Case kCases[] = {
      {kGamepadTab, 0, -1},     {kGamepadTab, 1, 0},      {kGamepadTab, 2, 1},     {kGamepadTab, 3, 3},
      {kGamepadTab, 17, 17},    {kGamepadTab, 18, 1000},  {kGamepadTab, 19, 1001}, {kKeyboardTab, 0, -1},
      {kKeyboardTab, 1, 0},     {kKeyboardTab, 18, 17},   {kKeyboardTab, 19, 18},  {kKeyboardTab, 24, 23},
      {kKeyboardTab, 25, 1000}, {kKeyboardTab, 26, 1001},
  };
  EXPECT_EQ(controls_row_count(kGamepadTab), 20);
  EXPECT_EQ(controls_row_count(kKeyboardTab), 27);
  for (const Case& c : kCases) EXPECT_EQ(controls_row_id(c.tab, c.row), c.id) << "tab " << c.tab << " row " << c.row;
}

TEST_F(ControlsPageTest, UpOnTheGamepadTabRowSelectsBackAndDownReturns) {
  act(kMenuUp);
  // Up from row 0 wraps to the last row, 20 - 1 = 19, and Down from there wraps back to 0.
  EXPECT_EQ(st().controls_row, 19);
  EXPECT_EQ(controls_row_id(kGamepadTab, st().controls_row), kRowBack);
  act(kMenuDown);
  EXPECT_EQ(st().controls_row, 0);
}

TEST_F(ControlsPageTest, SwitchingTabsKeepsTheRowAtZero) {
  st().notice = "old";
  EXPECT_EQ(act(kMenuRight), kMenuNothing);
  EXPECT_EQ(st().controls_tab, kKeyboardTab);
  EXPECT_EQ(st().controls_row, 0);
  // Changing the tab drops the old notice, which would otherwise still speak of something done on
  // the other tab.
  EXPECT_EQ(st().notice, "");
  // Select on the tab row switches tabs just as Right does. The second Select goes to the keyboard
  // tab again, so that Left has a tab to leave.
  act(kMenuSelect);
  EXPECT_EQ(st().controls_tab, kGamepadTab);
  act(kMenuSelect);
  act(kMenuLeft);
  EXPECT_EQ(st().controls_tab, kGamepadTab);
  EXPECT_EQ(st().controls_row, 0);
  // on_tab does not move the row, so Up still starts from row 0 and wraps by the keyboard tab's
  // count: 27 - 1 = 26.
  on_tab(kKeyboardTab);
  act(kMenuUp);
  EXPECT_EQ(st().controls_row, 26);
}

TEST_F(ControlsPageTest, BackAndTheBackRowReturnToTheItemItWasOpenedFrom) {
  st().notice = "old";
  act(kMenuBack);
  EXPECT_EQ(st().page, kMainPage);
  EXPECT_EQ(st().selected_item, kItemControls);
  EXPECT_EQ(st().notice, "");
  // This Select reopens the Controls page, because going back left selected_item on kItemControls.
  act(kMenuSelect);
  on_row(kRowBack);
  // Left and Right must do nothing on the back row; leaving the page takes Select or Back.
  EXPECT_EQ(act(kMenuLeft), kMenuNothing);
  EXPECT_EQ(act(kMenuRight), kMenuNothing);
  EXPECT_EQ(st().page, kControlsPage);
  act(kMenuSelect);
  EXPECT_EQ(st().page, kMainPage);
}

TEST_F(ControlsPageTest, BindingSpaceToJumpTakesItFromFire) {
  // The rest of the test depends on this default: Space has to belong to Fire before Jump can take
  // it away.
  ASSERT_EQ(bound("key_z"), "z, space");
  capture_key_for(kJump);
  // Navigation waits while the key is awaited.
  EXPECT_EQ(act(kMenuDown), kMenuNothing);
  // Were Down obeyed here, the captured key would go to whichever row was then selected, not to
  // the one the player chose.
  EXPECT_EQ(controls_row_id(kKeyboardTab, st().controls_row), kJump);

  // The key arrives under its display name and is stored in lower case. One key serves one action,
  // so "space" is cut out of "z, space" and the rest of that list stays.
  EXPECT_EQ(menu->capture_key_binding("Space"), 1);
  EXPECT_EQ(bound("key_r"), "space");
  EXPECT_EQ(bound("key_z"), "z");
  EXPECT_EQ(st().notice, "Jump: Space");
  EXPECT_EQ(st().capture, kCaptureNone);
  EXPECT_TRUE(marked("key_r"));
  // The action that lost the key is marked as well, since its list changed too; an action that was
  // not touched stays unmarked.
  EXPECT_TRUE(marked("key_z"));
  EXPECT_FALSE(marked("key_a"));
  EXPECT_EQ(keyboard_row_value_text(settings, kJump, GameLayout::up_tilt), "Space");
}

TEST_F(ControlsPageTest, AKeyLeavesOtherActionsWhateverNameItIsStoredUnder) {
  // "enter" and "Return" are two names for one key. The key is removed from the other action by
  // what it stands for, not by its spelling, so "enter, p" becomes "p". Comparing the text would
  // leave the key on both actions.
  bound("key_start") = "enter, p";
  capture_key_for(kFire);
  EXPECT_EQ(menu->capture_key_binding("Return"), 1);
  // The captured key replaces the whole list of the action: "z, space" becomes "return" and is not
  // added to.
  EXPECT_EQ(bound("key_z"), "return");
  EXPECT_EQ(bound("key_start"), "p");
}

TEST_F(ControlsPageTest, KeysThatCannotBeUsedAreRefused) {
  // A comma separates names in a stored list, so a key of that name could not be read back. Escape
  // is listed in two spellings because the refusal must not depend on upper or lower case.
  const char* kNames[] = {",", "#", "Keypad #", "Escape", "escape", "F11", "", "No such key"};
  for (const char* name : kNames) {
    Settings before = settings;
    // A refusal ends the capture, so each name needs a new one. The snapshot is taken before it,
    // which shows that neither starting nor refusing a capture alters a setting.
    capture_key_for(kJump);
    EXPECT_EQ(menu->capture_key_binding(name), 0) << name;
    EXPECT_EQ(st().notice, "That key cannot be used") << name;
    EXPECT_EQ(st().capture, kCaptureNone) << name;
    EXPECT_TRUE(settings == before) << name;
  }
  // Without a key-name lookup no key can be checked.
  st().key_name_lookup = nullptr;
  capture_key_for(kJump);
  EXPECT_EQ(menu->capture_key_binding("Space"), 0);
  EXPECT_EQ(st().notice, "That key cannot be used");
  // Pending names are not cleared anywhere in this test, so this one check covers the refusals in
  // the loop too.
  EXPECT_TRUE(pending().empty());
}

TEST_F(ControlsPageTest, CaptureOperationsOutsideTheirCaptureChangeNothing) {
  st().notice = "kept";
  EXPECT_EQ(menu->capture_key_binding("Space"), 0);
  EXPECT_EQ(menu->swap_pad_buttons("a"), 0);
  menu->cancel_menu_capture();
  // With no capture running, none of the three calls may write a notice. A late call from the
  // input side must not wipe a message the player is still reading.
  EXPECT_EQ(st().notice, "kept");
  // A key capture takes no button, a button capture no key.
  capture_key_for(kJump);
  EXPECT_EQ(menu->swap_pad_buttons("a"), 0);
  // The wrong kind of input is ignored and does not end the capture; the page goes on waiting for
  // a key.
  EXPECT_EQ(st().capture, kCaptureKey);
  EXPECT_TRUE(pending().empty());
}

TEST_F(ControlsPageTest, CancelEndsTheCaptureWithNothingChanged) {
  capture_button_for(kRowA);
  menu->cancel_menu_capture();
  EXPECT_EQ(st().capture, kCaptureNone);
  EXPECT_EQ(st().notice, "Nothing changed");
  // A button that arrives after the cancel finds no capture and changes nothing.
  EXPECT_EQ(menu->swap_pad_buttons("b"), 0);
  EXPECT_TRUE(pending().empty());
}

TEST_F(ControlsPageTest, SwappingButtons) {
  struct Case {
    const char* pressed;
    int result;
    const char* notice;
  };
  // The refusals come first and the one accepted swap last. Each refusal is compared with the
  // settings just before it, and the checks after the loop read what the last case left. Pressing
  // the row's own button counts as no change, with its own notice.
  const Case kCases[] = {
      {"back", 0, "Back and Guide open this menu; they cannot be used"},
      {"guide", 0, "Back and Guide open this menu; they cannot be used"},
      {"a", 0, "Nothing changed"},
      {"@left", 0, "That button is not on the picture; nothing changed"},
      {"", 0, "That button is not on the picture; nothing changed"},
      {"misc1", 0, "That button is not on the picture; nothing changed"},
      {"righttrigger", 1, "A and RT swapped"},
  };
  for (const Case& c : kCases) {
    Settings before = settings;
    capture_button_for(kRowA);
    EXPECT_EQ(menu->swap_pad_buttons(c.pressed), c.result) << c.pressed;
    EXPECT_EQ(st().notice, c.notice) << c.pressed;
    EXPECT_EQ(st().capture, kCaptureNone) << c.pressed;
    if (c.result == 0) {
      EXPECT_TRUE(settings == before) << c.pressed;
    }
  }
  // Each list keeps its order, the other button in place of the first.
  EXPECT_EQ(bound("pad_a"), "righttrigger");
  // RT was the second name in this list and LT the first, so "lefttrigger, righttrigger" becomes
  // "lefttrigger, a". The replacement is made in place and does not append.
  EXPECT_EQ(bound("pad_z"), "lefttrigger, a");
  EXPECT_TRUE(marked("pad_a"));
  EXPECT_TRUE(marked("pad_z"));
}

TEST_F(ControlsPageTest, SwappingWithAButtonBoundToNothingMovesTheBinding) {
  // The case needs a button that no action uses. If the defaults ever give Y an action, pick
  // another button here.
  ASSERT_TRUE(pad_actions_using_button(settings, "y").empty());
  capture_button_for(kRowA);
  EXPECT_EQ(menu->swap_pad_buttons("y"), 1);
  EXPECT_EQ(st().notice, "A and Y swapped");
  EXPECT_EQ(bound("pad_a"), "y");
  // Y had nothing to give in return, so A ends up with no action although the notice still says
  // swapped.
  EXPECT_TRUE(pad_actions_using_button(settings, "a").empty());
}

TEST_F(ControlsPageTest, StickRoles) {
  struct Case {
    const char* name;
    const char* sticks;
    const char* pad_stick;
    const char* pad_c_stick;
    int row, action;
    const char* want_stick;
    const char* want_c_stick;
  };
  // Each stick steps through none, aim, c and back to none; Right and Select go forward, Left goes
  // back. When a stick takes a role the other one holds, the two exchange: left aim to c gives the
  // right stick the aim. "auto" is first resolved by the sticks setting (twin: right aims, left is
  // c; n64: the reverse), then both roles are written out as fixed values.
  const Case kCases[] = {
      {"aim/c, right on left: swapped", "twin", "left", "right", kRowLeftStick, kMenuRight, "right", "left"},
      {"aim/c, left on left: left off", "twin", "left", "right", kRowLeftStick, kMenuLeft, "none", "right"},
      {"twin auto, right on left (c): off", "twin", "auto", "auto", kRowLeftStick, kMenuRight, "right", "none"},
      {"n64 auto, select on right (c): off", "n64", "auto", "auto", kRowRightStick, kMenuSelect, "left", "none"},
      {"none/c, right on left: takes aim", "twin", "none", "right", kRowLeftStick, kMenuRight, "left", "right"},
      {"aim/none, left on right: takes c", "twin", "left", "none", kRowRightStick, kMenuLeft, "left", "right"},
  };
  // Each case sets all three stick settings, so it does not depend on what the case before it
  // left.
  for (const Case& c : kCases) {
    settings.sticks = c.sticks;
    settings.pad_stick = c.pad_stick;
    settings.pad_c_stick = c.pad_c_stick;
    on_tab(kGamepadTab);
    on_row(c.row);
    st().notice = "old";
    EXPECT_EQ(act(c.action), kMenuSettingChanged) << c.name;
    EXPECT_EQ(settings.pad_stick, c.want_stick) << c.name;
    EXPECT_EQ(settings.pad_c_stick, c.want_c_stick) << c.name;
    EXPECT_EQ(st().notice, "") << c.name;
    // Select starts a capture on a button row, but on a stick row it only steps the role.
    EXPECT_EQ(st().capture, kCaptureNone) << c.name;
  }
  EXPECT_TRUE(marked("pad_stick"));
  EXPECT_TRUE(marked("pad_c_stick"));
}

TEST_F(ControlsPageTest, ButtonRowsStepThroughTheConsoleButtons) {
  struct Case {
    const char* name;
    int row, action;
    const char* key;  // where the button ends up, nullptr: nowhere
    const char* value;
  };
  // The cycle runs from none to a, b, z and on to d_right, then to none again. An unbound Y
  // therefore goes right to a and left to d_right. The button is appended to the new action's
  // list: pad_b holds "x", so stepping A there gives "x, a".
  const Case kCases[] = {
      {"unbound Y right: a", kRowY, kMenuRight, "pad_a", "a, y"},
      {"unbound Y left: d_right", kRowY, kMenuLeft, "pad_d_right", "dpright, y"},
      {"A right: b", kRowA, kMenuRight, "pad_b", "x, a"},
      {"LT (on z) left: b", kRowLT, kMenuLeft, "pad_b", "x, lefttrigger"},
  };
  for (const Case& c : kCases) {
    // The cases assume the default bindings. Without this reset, Y would still be on a from the
    // first case when the second one starts.
    settings.bindings = Settings().bindings;
    on_tab(kGamepadTab);
    on_row(c.row);
    EXPECT_EQ(act(c.action), kMenuSettingChanged) << c.name;
    EXPECT_EQ(bound(c.key), c.value) << c.name;
    std::string name = kPadPictureButtons[static_cast<size_t>(c.row)].name;
    // Exactly one action may hold the button afterwards. A step that added it to the new list
    // without taking it from the old one would give 2.
    EXPECT_EQ(pad_actions_using_button(settings, name).size(), 1u) << c.name;
  }
  // The last button steps off to none.
  settings.bindings = Settings().bindings;
  Settings s = settings;
  PendingNames p;
  // Works on copies and calls the row's change directly, without the menu. D-pad right is on
  // d_right, the end of the cycle, so one step forward leaves it without an action.
  change_pad_row(s, p, kPadPictureButtons[7], +1);  // D-pad right, on d_right
  EXPECT_EQ(s.bindings["pad_d_right"], "");
  EXPECT_TRUE(pad_actions_using_button(s, "dpright").empty());
}

TEST_F(ControlsPageTest, MouseRows) {
  struct Case {
    const char* name;
    int id, action;
    std::function<void(Settings&)> before;
    std::function<bool(const Settings&)> after;
    const char* key;
  };
  // The speeds fit one rule: round down to a multiple of 5, move by 5, keep within 1 to 100. So 52
  // left is 50, then 45; 98 right is 95, then 100; 5 left would be 0 and is held at 1; 1 right is
  // 0, then 5. Clicks step through the console buttons with none between d_right and a, and a name
  // not in the cycle starts from none.
  const Case kCases[] = {
      {"speed 1 right: 5", 19, kMenuRight, [](Settings& s) { s.mouse_sensitivity = 1; },
       [](const Settings& s) { return s.mouse_sensitivity == 5; }, "mouse_sensitivity"},
      {"speed 5 left: 1", 19, kMenuLeft, [](Settings& s) { s.mouse_sensitivity = 5; },
       [](const Settings& s) { return s.mouse_sensitivity == 1; }, "mouse_sensitivity"},
      {"speed 98 right: 100", 19, kMenuRight, [](Settings& s) { s.mouse_sensitivity = 98; },
       [](const Settings& s) { return s.mouse_sensitivity == 100; }, "mouse_sensitivity"},
      {"speed 100 right: 100, still marked", 19, kMenuRight, [](Settings& s) { s.mouse_sensitivity = 100; },
       [](const Settings& s) { return s.mouse_sensitivity == 100; }, "mouse_sensitivity"},
      {"speed 52 left: 45", 19, kMenuLeft, [](Settings& s) { s.mouse_sensitivity = 52; },
       [](const Settings& s) { return s.mouse_sensitivity == 45; }, "mouse_sensitivity"},
      {"aim toggles on select", 18, kMenuSelect, [](Settings& s) { s.mouse = true; },
       [](const Settings& s) { return !s.mouse; }, "mouse"},
      {"up toggles", 20, kMenuLeft, [](Settings& s) { s.mouse_invert_y = false; },
       [](const Settings& s) { return s.mouse_invert_y; }, "mouse_invert_y"},
      {"left click z right: start", 21, kMenuRight, [](Settings& s) { s.bindings["mouse_left"] = "z"; },
       [](const Settings& s) { return s.bindings.at("mouse_left") == "start"; }, "mouse_left"},
      {"middle click d_right right: none", 22, kMenuRight, [](Settings& s) { s.bindings["mouse_middle"] = "d_right"; },
       [](const Settings& s) { return s.bindings.at("mouse_middle") == "none"; }, "mouse_middle"},
      {"right click none left: d_right", 23, kMenuLeft, [](Settings& s) { s.bindings["mouse_right"] = "none"; },
       [](const Settings& s) { return s.bindings.at("mouse_right") == "d_right"; }, "mouse_right"},
      {"an unknown click counts as none", 23, kMenuRight, [](Settings& s) { s.bindings["mouse_right"] = "jump"; },
       [](const Settings& s) { return s.bindings.at("mouse_right") == "a"; }, "mouse_right"},
  };
  for (const Case& c : kCases) {
    c.before(settings);
    on_tab(kKeyboardTab);
    on_row(c.id);
    // Names left from the previous case must go, because the check below expects this case's key
    // and nothing else. That holds even where the value stayed at 100.
    st().pending.clear();
    EXPECT_EQ(act(c.action), kMenuSettingChanged) << c.name;
    EXPECT_TRUE(c.after(settings)) << c.name;
    EXPECT_EQ(pending(), PendingNames{c.key}) << c.name;
  }
}

TEST_F(ControlsPageTest, KeyRowsChangeOnlyBySelect) {
  on_tab(kKeyboardTab);
  on_row(kJump);
  st().notice = "kept";
  EXPECT_EQ(act(kMenuLeft), kMenuNothing);
  EXPECT_EQ(act(kMenuRight), kMenuNothing);
  // An ignored Left or Right leaves the notice too, unlike a switch of tabs, which clears it.
  EXPECT_EQ(st().notice, "kept");
  EXPECT_EQ(st().capture, kCaptureNone);
}

TEST_F(ControlsPageTest, ResetOnTheGamepadTabLeavesKeyboardAndMouseAlone) {
  // One change in each group of settings, so the checks can tell what the reset touched from what
  // it had to leave.
  bound("pad_a") = "b";
  bound("key_a") = "m";
  bound("mouse_left") = "none";
  settings.pad_stick = "left";
  settings.mouse_sensitivity = 7;
  on_tab(kGamepadTab);
  on_row(kRowReset);
  EXPECT_EQ(act(kMenuSelect), kMenuSettingChanged);
  EXPECT_EQ(bound("pad_a"), "a");
  EXPECT_EQ(settings.pad_stick, "auto");
  EXPECT_EQ(bound("key_a"), "m");
  EXPECT_EQ(bound("mouse_left"), "none");
  EXPECT_EQ(settings.mouse_sensitivity, 7);
  EXPECT_EQ(st().notice, "Gamepad controls set to the defaults");
  // Of the bindings, pad_a is named because it differed from its default, and the others are not.
  // Both stick settings are named, even pad_c_stick, which this test never changed. The extra
  // parentheses keep the commas of the list from splitting the macro's arguments.
  EXPECT_EQ(pending(), (PendingNames{"pad_a", "pad_stick", "pad_c_stick"}));
}

TEST_F(ControlsPageTest, ResetOnTheKeyboardTabLeavesTheGamepadAlone) {
  bound("pad_a") = "b";
  bound("key_a") = "m";
  bound("mouse_left") = "none";
  settings.mouse = false;
  settings.mouse_sensitivity = 7;
  on_tab(kKeyboardTab);
  on_row(kRowReset);
  EXPECT_EQ(act(kMenuSelect), kMenuSettingChanged);
  EXPECT_EQ(bound("key_a"), "x");
  EXPECT_EQ(bound("mouse_left"), "z");
  EXPECT_TRUE(settings.mouse);
  EXPECT_EQ(settings.mouse_sensitivity, 50);
  EXPECT_EQ(bound("pad_a"), "b");
  EXPECT_EQ(st().notice, "Keyboard and mouse set to the defaults");
  // The same pattern as on the gamepad tab: bindings are named where they changed, while the three
  // mouse settings are named together, including the untouched mouse_invert_y.
  EXPECT_EQ(pending(), (PendingNames{"key_a", "mouse_left", "mouse", "mouse_sensitivity", "mouse_invert_y"}));
}

TEST(ControlsNames, ActionNamesFollowTheLayoutAndTheLook) {
  struct Case {
    int action;
    GameLayout layout;
    bool invert;
    const char* name;
  };
  // The two layouts exchange looking and moving between actions 6, 7 and 14, 15. Inverting flips
  // up and down in the look names alone: action 14 in grey_wing stays "Move forward" with invert
  // on. 18 and -1 lie just outside the actions 0 to 17 and give "Nothing".
  const Case kCases[] = {
      {0, GameLayout::up_tilt, false, "Next kid/gadget"}, {6, GameLayout::up_tilt, false, "Move forward"},
      {6, GameLayout::grey_wing, false, "Look down"},     {6, GameLayout::grey_wing, true, "Look up"},
      {7, GameLayout::grey_wing, false, "Look up"},       {14, GameLayout::up_tilt, false, "Look down"},
      {15, GameLayout::up_tilt, true, "Look down"},       {14, GameLayout::grey_wing, true, "Move forward"},
      {15, GameLayout::grey_wing, false, "Move back"},    {17, GameLayout::grey_wing, false, "Turn right"},
      {18, GameLayout::up_tilt, false, "Nothing"},        {-1, GameLayout::up_tilt, false, "Nothing"},
  };
  for (const Case& c : kCases) EXPECT_STREQ(action_display_name(c.action, c.layout, c.invert), c.name) << c.action;
}

TEST_F(ControlsPageTest, TheLayoutComesFromTheGamesByte) {
  EXPECT_EQ(menu->game_layout(), GameLayout::up_tilt);
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, 1);
  EXPECT_EQ(menu->game_layout(), GameLayout::grey_wing);
  EXPECT_STREQ(game_layout_name(menu->game_layout()), "GREY-WING");
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, 2);
  // Byte value 1 selects grey_wing; an unknown value such as 2, or no memory at all, falls back to
  // up_tilt.
  EXPECT_EQ(game_layout(rdram), GameLayout::up_tilt);
  EXPECT_EQ(game_layout(nullptr), GameLayout::up_tilt);
  // The notice of a capture names the action in the game's layout.
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, 1);
  capture_key_for(kActionCUp);
  EXPECT_EQ(menu->capture_key_binding("Up"), 1);
  EXPECT_EQ(st().notice, "Look down: Up");
}

TEST(ControlsNames, KeyListsAsShown) {
  // The list is split at commas, each name trimmed and its words capitalised, then joined again
  // with ", ". Empty entries drop out, so a list of commas and blanks counts as no key.
  EXPECT_EQ(format_key_list("left shift,space"), "Left Shift, Space");
  EXPECT_EQ(format_key_list(" ,\t, "), "Nothing");
  EXPECT_EQ(format_key_list("keypad 1"), "Keypad 1");
  EXPECT_EQ(join_name_list(split_name_list(" a ,\tb,,c ")), "a, b, c");
}

TEST(ControlsNames, ValueTexts) {
  Settings s;
  // Puts A on a second action besides pad_a, to show that several actions are joined with " + " in
  // the order of the actions.
  s.bindings["pad_d_up"] = "dpup, a";
  s.bindings["mouse_middle"] = "c_up";
  const PadPictureButton& a = kPadPictureButtons[kRowA];
  EXPECT_EQ(pad_row_value_text(s, a, GameLayout::up_tilt), "Next kid/gadget + Fire mode");
  EXPECT_EQ(pad_row_value_text(s, kPadPictureButtons[kRowLT], GameLayout::up_tilt), "Fire");
  EXPECT_EQ(pad_row_value_text(s, kPadPictureButtons[kRowY], GameLayout::up_tilt), "Nothing");
  EXPECT_EQ(pad_row_value_text(s, kPadPictureButtons[kPadBackRow], GameLayout::up_tilt), "Settings menu");
  // Twin sticks: the right stick aims, the left one moves.
  const PadPictureButton& left = kPadPictureButtons[kRowLeftStick];
  const PadPictureButton& right = kPadPictureButtons[kRowRightStick];
  EXPECT_EQ(pad_row_value_text(s, right, GameLayout::up_tilt), "Look, turn");
  // The layout changes what up and down do on a stick; the sideways part, turn or sidestep, stays
  // with the stick's role.
  EXPECT_EQ(pad_row_value_text(s, right, GameLayout::grey_wing), "Move, turn");
  EXPECT_EQ(pad_row_value_text(s, left, GameLayout::up_tilt), "Move, sidestep");
  EXPECT_EQ(pad_row_value_text(s, left, GameLayout::grey_wing), "Look, sidestep");
  // Under "auto" the left stick had the c role. Taking that role away leaves this stick with none.
  s.pad_c_stick = "none";
  EXPECT_EQ(pad_row_value_text(s, left, GameLayout::up_tilt), "Nothing");

  EXPECT_EQ(keyboard_row_value_text(s, 2, GameLayout::up_tilt), "Z, Space");
  // A missing entry has to read like an empty list and not throw.
  s.bindings.erase("key_a");
  EXPECT_EQ(keyboard_row_value_text(s, 0, GameLayout::up_tilt), "Nothing");
  EXPECT_EQ(keyboard_row_value_text(s, 18, GameLayout::up_tilt), "On (click to capture)");
  EXPECT_EQ(keyboard_row_value_text(s, 19, GameLayout::up_tilt), "50");
  EXPECT_EQ(keyboard_row_value_text(s, 20, GameLayout::up_tilt), "Looks up");
  EXPECT_EQ(keyboard_row_value_text(s, 21, GameLayout::up_tilt), "Fire");
  // The middle click is on c_up, so its text follows the layout just as that action's name does.
  EXPECT_EQ(keyboard_row_value_text(s, 22, GameLayout::grey_wing), "Look down");
  s.bindings["mouse_right"] = "none";
  EXPECT_EQ(keyboard_row_value_text(s, 23, GameLayout::up_tilt), "Nothing");
}

}  // namespace
