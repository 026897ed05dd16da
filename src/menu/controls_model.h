// The Controls page's model: the binding actions and their names in the
// game's two control layouts, the page's rows on its two tabs, the edits of
// the binding lists (button cycles, stick roles, mouse rows, reset) and the
// value texts the page shows. Everything here works on a settings record and
// the pending names; the menu holds its mutex around every call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/menu/main_list.h"
#include "src/menu/pad_picture_layout.h"
#include "src/settings/settings.h"

namespace tf {

// The game's control layout (guest byte 0x800CF730).
enum class GameLayout { up_tilt, grey_wing };
// Grey-wing when guest memory is set up and the byte is 1.
GameLayout game_layout(const uint8_t* rdram);
const char* game_layout_name(GameLayout layout);

enum ControlsTab : int { kGamepadTab = 0, kKeyboardTab = 1 };
// Row ids beside the action and picture rows.
inline constexpr int kRowTabs = -1, kRowReset = 1000, kRowBack = 1001;
// Keyboard-tab ids 18..23: the mouse rows.
inline constexpr int kFirstMouseRow = 18, kMouseRowCount = 6;
inline constexpr std::array<const char*, kMouseRowCount> kMouseRowLabels{"Mouse aim",  "Mouse speed",  "Mouse up",
                                                                         "Left click", "Middle click", "Right click"};

// The action's name as shown (0..17), "Nothing" for any other index.
const char* action_display_name(int action, GameLayout layout, bool invert_look);

int controls_row_count(int tab);
// -1 the tab row, 1000 the reset row, 1001 the back row; otherwise the
// binding or mouse row (keyboard tab) or the picture row (gamepad tab).
int controls_row_id(int tab, int row);

// Binding lists: names split at commas and trimmed, joined with ", ".
std::vector<std::string> split_name_list(std::string_view value);
std::string join_name_list(const std::vector<std::string>& names);
// As shown: each name title-cased, joined with ", "; "Nothing" when empty.
std::string format_key_list(std::string_view value);

// "pad_" / "key_" + the action's input name.
std::string pad_binding_key(int action);
std::string key_binding_key(int action);
// The gamepad actions 0..13 whose list holds the name, ascending.
std::vector<int> pad_actions_using_button(const Settings& s, std::string_view name);
// Every gamepad list: `from` becomes `to`, or leaves when `to` is empty.
void replace_pad_button(Settings& s, PendingNames& pending, std::string_view from, std::string_view to);
// "aim", "c" or "none" for the "left" or "right" stick.
std::string stick_role(const Settings& s, std::string_view side);

// Left (-1) or right (+1) on a picture row: a stick steps through aim, c and
// none (taking the other stick's role in a swap); a button through none and
// the 14 console buttons.
void change_pad_row(Settings& s, PendingNames& pending, const PadPictureButton& row, int direction);
// Left or right on mouse row 0..5 (aim, speed, up, the three clicks).
void change_mouse_row(Settings& s, PendingNames& pending, int row, int direction);
// The tab's bindings back to their defaults; returns the notice.
std::string reset_controls_to_defaults(Settings& s, PendingNames& pending, int tab);

// Value texts: keyboard-tab id 0..23, a picture row.
std::string keyboard_row_value_text(const Settings& s, int id, GameLayout layout);
std::string pad_row_value_text(const Settings& s, const PadPictureButton& row, GameLayout layout);
// The display name of a console button's input name, "Nothing" for others.
const char* n64_button_action_name(std::string_view value, GameLayout layout, bool invert_look);

}  // namespace tf
