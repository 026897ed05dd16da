/*
 * Turns binding texts from the settings record into the rows and value texts of the Controls page,
 * and turns a left or right step back into an edit of those texts. A row position goes through
 * controls_row_id to an id, and that id selects a console action, a mouse row or an entry of the
 * picture table. Gamepad edits split a list into a copy, change the copy and write it back whole
 * through store_binding, which also marks the key as pending. Stick and mouse edits write the
 * record directly and mark their own keys.
 */
#include "src/menu/controls_model.h"

#include <algorithm>
#include <cctype>

#include "game/kernel/controllers.h"
#include "game/records/game_state.h"
#include "src/settings/bindings.h"
#include "src/settings/setting_keys.h"
#include "src/settings/settings_text.h"

namespace tf {

namespace {

// The range test in pad_row_value_text relies on the four D-pad actions having consecutive
// indices, with up first and right last.
constexpr int kFireModeFirst = kActionDUp, kFireModeLast = kActionDRight;
// A button steps through none and the 14 console buttons.
constexpr int kButtonCycle = kConsoleButtonCount + 1;
// The order is the cycle order, and change_pad_row relies on "none" being at index 2.
constexpr std::array<const char*, 3> kStickRoles{"aim", "c", "none"};
// The order matches mouse rows 3 to 5 and keyboard-tab ids 21 to 23, which index this array after
// subtracting 3 or 21.
constexpr std::array<const char*, 3> kMouseClickKeys{"mouse_left", "mouse_middle", "mouse_right"};

// Looks the key up without inserting it, so a const record can be read and a missing key reads as
// an empty text. The fallback is static because the function returns a reference.
const std::string& binding_value(const Settings& s, const std::string& key) {
  static const std::string empty;
  auto it = s.bindings.find(key);
  return it == s.bindings.end() ? empty : it->second;
}

std::vector<std::string> binding_names(const Settings& s, const std::string& key) {
  return split_name_list(binding_value(s, key));
}

// An empty list is stored as an empty text under its key; the key is not erased.
void store_binding(Settings& s, PendingNames& pending, const std::string& key, const std::vector<std::string>& names) {
  s.bindings[key] = join_name_list(names);
  mark_setting_changed(pending, key);
}

const char* look_name(bool down) { return down ? "Look down" : "Look up"; }

// A value that is not in the table counts as position 0, so a step from it still lands on a table
// entry.
int cycle_index(std::string_view value) {
  for (size_t i = 0; i < kMouseButtonNames.size(); i++)
    if (value == kMouseButtonNames[i]) return static_cast<int>(i);
  return 0;
}

}  // namespace

// Null memory, as well as any byte other than the grey-wing value, gives up-tilt.
GameLayout game_layout(const uint8_t* rdram) {
  if (rdram && game::kernel::state::control_layout.get(rdram) == game::kernel::kLayoutGreyWing)
    return GameLayout::grey_wing;
  return GameLayout::up_tilt;
}

const char* game_layout_name(GameLayout layout) { return layout == GameLayout::grey_wing ? "GREY-WING" : "UP-TILT"; }

// The layouts trade two pairs: in grey-wing C up and down look while the stick moves, and in
// up-tilt the stick looks while C up and down move. Sidestep and turn stay where they are.
const char* action_display_name(int action, GameLayout layout, bool invert_look) {
  // The look pair: A is "Look down" unless the look is inverted.
  const char* look_a = look_name(!invert_look);
  const char* look_b = look_name(invert_look);
  bool grey_wing = layout == GameLayout::grey_wing;
  switch (action) {
    case kActionA: return "Next kid/gadget";
    case kActionB: return "Previous kid/gadget";
    case kActionZ: return "Fire";
    case kActionStart: return "Pause";
    case 4:  // l
      return "Not used (L)";
    case 5:  // r
      return "Jump";
    case kActionCUp: return grey_wing ? look_a : "Move forward";
    case kActionCDown: return grey_wing ? look_b : "Move back";
    case kActionCLeft: return "Sidestep left";
    case kActionCRight: return "Sidestep right";
    case kActionDUp: return "Fire mode / zoom (up)";
    case kActionDDown: return "Fire mode / zoom (down)";
    case kActionDLeft: return "Fire mode / zoom (left)";
    case kActionDRight: return "Fire mode / zoom (right)";
    case kActionStickUp: return grey_wing ? "Move forward" : look_a;
    case kActionStickDown: return grey_wing ? "Move back" : look_b;
    case kActionStickLeft: return "Turn left";
    case kActionStickRight: return "Turn right";
    default: return "Nothing";
  }
}

namespace {

// Picture rows with a control name, in table order: the gamepad tab's rows.
std::vector<int> named_picture_rows() {
  std::vector<int> rows;
  for (int i = 0; i < kPadPictureRows; i++)
    if (kPadPictureButtons[static_cast<size_t>(i)].name[0] != '\0') rows.push_back(i);
  return rows;
}

}  // namespace

// The fixed extras are the tab row on top and the reset and back rows at the end. With 18 actions
// and 6 mouse rows the keyboard tab has 1 + 18 + 6 + 2 = 27 rows.
int controls_row_count(int tab) {
  if (tab == kKeyboardTab) return 1 + kConsoleActionCount + kMouseRowCount + 2;
  return static_cast<int>(named_picture_rows().size()) + 3;
}

// The last two rows are tested before the plain offset, which would otherwise give them ids past
// the mouse rows. On the keyboard tab with 27 rows, rows 1 to 24 become ids 0 to 23, row 25 is
// reset and row 26 is back.
int controls_row_id(int tab, int row) {
  int n = controls_row_count(tab);
  if (row == 0) return kRowTabs;
  if (row == n - 2) return kRowReset;
  if (row == n - 1) return kRowBack;
  if (tab == kKeyboardTab) return row - 1;
  std::vector<int> rows = named_picture_rows();
  // The id is an index into the picture table, not the position on the page, because entries
  // without a control name are skipped. A row outside the list falls back to the tab row.
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row - 1)] : kRowTabs;
}

std::vector<std::string> split_name_list(std::string_view value) { return split_trimmed_list(value); }

std::string join_name_list(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// Raises the first letter of each word within a name, so "left shift" is shown as "Left Shift".
// The result is for display only; the stored text keeps its case.
std::string format_key_list(std::string_view value) {
  std::vector<std::string> names = split_name_list(value);
  if (names.empty()) return "Nothing";
  for (std::string& n : names) {
    for (size_t i = 0; i < n.size(); i++)
      if (i == 0 || n[i - 1] == ' ') n[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[i])));
  }
  return join_name_list(names);
}

// The index is not checked, so the action must be a valid position in kConsoleActions.
std::string pad_binding_key(int action) {
  return std::string("pad_") + kConsoleActions[static_cast<size_t>(action)].name;
}
std::string key_binding_key(int action) {
  return std::string("key_") + kConsoleActions[static_cast<size_t>(action)].name;
}

// Compares whole names, case included. An action is listed once even if its list holds the name
// twice.
std::vector<int> pad_actions_using_button(const Settings& s, std::string_view name) {
  std::vector<int> actions;
  for (int a = 0; a < kConsoleButtonCount; a++) {
    std::vector<std::string> names = binding_names(s, pad_binding_key(a));
    if (std::find(names.begin(), names.end(), name) != names.end()) actions.push_back(a);
  }
  return actions;
}

// Puts the new name in the old one's place, so the order within a list survives. Lists without the
// name are neither rewritten nor marked.
void replace_pad_button(Settings& s, PendingNames& pending, std::string_view from, std::string_view to) {
  for (int a = 0; a < kConsoleButtonCount; a++) {
    std::string key = pad_binding_key(a);
    std::vector<std::string> names = binding_names(s, key), out;
    bool found = false;
    for (const std::string& n : names) {
      if (n != from) {
        out.push_back(n);
        continue;
      }
      found = true;
      if (!to.empty()) out.emplace_back(to);
    }
    if (found) store_binding(s, pending, key, out);
  }
}

// Asks for the effective side because the stored setting may be "auto" instead of a side. Aim is
// tested first, so it wins if both settings resolve to the same stick.
std::string stick_role(const Settings& s, std::string_view side) {
  if (effective_pad_stick(s) == side) return "aim";
  if (effective_pad_c_stick(s) == side) return "c";
  return "none";
}

// For a stick, works out a role for each side and then writes both settings. For a button, finds
// its first action, takes it out of every list and adds it to the neighbouring action's list.
void change_pad_row(Settings& s, PendingNames& pending, const PadPictureButton& row, int direction) {
  if (is_stick_row(row)) {
    std::string side = std::string_view(row.name) == "@left" ? "left" : "right";
    std::string other = side == "left" ? "right" : "left";
    std::string cur = stick_role(s, side), oth = stick_role(s, other);
    auto at = std::find(kStickRoles.begin(), kStickRoles.end(), cur);
    int i = at == kStickRoles.end() ? 2 : static_cast<int>(at - kStickRoles.begin());
    // Adding 3 keeps the index from going negative: left from "aim" gives (0 - 1 + 3) % 3 = 2,
    // "none".
    std::string next = kStickRoles[static_cast<size_t>((i + direction + 3) % 3)];
    // Two sticks never share a role: the other one takes this one's.
    if (next != "none" && oth == next) oth = cur;
    // Turns the roles per side back into a side per role. With left on aim and right on c, a right
    // step on the left stick makes next "c" and oth "aim", so pad_stick becomes "right" and
    // pad_c_stick "left".
    auto side_with = [&](const char* role) {
      if (next == role) return side;
      if (oth == role) return other;
      return std::string("none");
    };
    s.pad_stick = side_with("aim");
    s.pad_c_stick = side_with("c");
    mark_setting_changed(pending, kPadStick.key);
    mark_setting_changed(pending, kPadCStick.key);
    return;
  }
  std::vector<int> used = pad_actions_using_button(s, row.name);
  // Position 0 means none and position a + 1 means action a. It has to be read before the removal
  // below, which empties the answer.
  int u = used.empty() ? 0 : used.front() + 1;
  // The button leaves every list, so one that served several actions serves at most one after the
  // step.
  replace_pad_button(s, pending, row.name, "");
  // From none, a left step gives (0 - 1 + 15) % 15 = 14, which is action 13. A right step from
  // there gives 0, none.
  int k = (u + direction + kButtonCycle) % kButtonCycle;
  if (k == 0) return;
  std::string key = pad_binding_key(k - 1);
  std::vector<std::string> names = binding_names(s, key);
  // Added at the end, so other buttons already on that action stay bound.
  names.emplace_back(row.name);
  store_binding(s, pending, key, names);
}

// The two switches ignore the direction, since either step flips them.
void change_mouse_row(Settings& s, PendingNames& pending, int row, int direction) {
  switch (row) {
    case 0:
      s.mouse = !s.mouse;
      mark_setting_changed(pending, kMouse.key);
      return;
    case 1: {
      // Drops to a multiple of 5 before stepping, while the lowest value is 1 and not 0. So 5
      // steps left to 1, and 1 steps right to 5.
      int v = s.mouse_sensitivity - s.mouse_sensitivity % 5 + 5 * direction;
      s.mouse_sensitivity = v < 2 ? 1 : std::min(v, kMouseSensitivity.max);
      mark_setting_changed(pending, kMouseSensitivity.key);
      return;
    }
    case 2:
      s.mouse_invert_y = !s.mouse_invert_y;
      mark_setting_changed(pending, kMouseInvertY.key);
      return;
    case 3:
    case 4:
    case 5: {
      const char* key = kMouseClickKeys[static_cast<size_t>(row - 3)];
      int p = cycle_index(binding_value(s, key));
      // A click holds a single name, so the whole text is replaced instead of being edited as a
      // list.
      s.bindings[key] = kMouseButtonNames[static_cast<size_t>((p + direction + kButtonCycle) % kButtonCycle)];
      mark_setting_changed(pending, key);
      return;
    }
    default: return;
  }
}

// Touches only the bindings of the given tab, chosen by key prefix; keys absent from the default
// table are left alone.
std::string reset_controls_to_defaults(Settings& s, PendingNames& pending, int tab) {
  bool keyboard = tab == kKeyboardTab;
  for (const BindingRow& row : default_bindings()) {
    std::string_view name = row.name;
    bool ours = keyboard ? name.starts_with("key_") || name.starts_with("mouse_") : name.starts_with("pad_");
    if (!ours) continue;
    std::string& value = s.bindings[row.name];
    // Bindings already at their default are not marked, unlike the plain settings below, which are
    // marked every time.
    if (value == row.value) continue;
    value = row.value;
    mark_setting_changed(pending, name);
  }
  if (keyboard) {
    s.mouse = true;
    s.mouse_sensitivity = 50;
    s.mouse_invert_y = false;
    mark_setting_changed(pending, kMouse.key);
    mark_setting_changed(pending, kMouseSensitivity.key);
    mark_setting_changed(pending, kMouseInvertY.key);
    return "Keyboard and mouse set to the defaults";
  }
  s.pad_stick = "auto";
  s.pad_c_stick = "auto";
  mark_setting_changed(pending, kPadStick.key);
  mark_setting_changed(pending, kPadCStick.key);
  return "Gamepad controls set to the defaults";
}

// Expects one name, not a list. Only the 14 buttons are compared, so the name of a stick direction
// gives "Nothing".
const char* n64_button_action_name(std::string_view value, GameLayout layout, bool invert_look) {
  for (int a = 0; a < kConsoleButtonCount; a++)
    if (value == kConsoleActions[static_cast<size_t>(a)].name) return action_display_name(a, layout, invert_look);
  return "Nothing";
}

// Ids below the action count show a key list; 18 to 23 follow the order of kMouseRowLabels.
std::string keyboard_row_value_text(const Settings& s, int id, GameLayout layout) {
  if (id >= 0 && id < kConsoleActionCount) return format_key_list(binding_value(s, key_binding_key(id)));
  switch (id) {
    case 18: return s.mouse ? "On (click to capture)" : "Off";
    case 19: return std::to_string(s.mouse_sensitivity);
    case 20: return s.mouse_invert_y ? "Looks down" : "Looks up";
    case 21:
    case 22:
    case 23:
      return n64_button_action_name(binding_value(s, kMouseClickKeys[static_cast<size_t>(id - 21)]), layout,
                                    s.invert_look);
    default: return {};
  }
}

std::string pad_row_value_text(const Settings& s, const PadPictureButton& row, GameLayout layout) {
  bool grey_wing = layout == GameLayout::grey_wing;
  if (is_stick_row(row)) {
    std::string role = stick_role(s, std::string_view(row.name) == "@left" ? "left" : "right");
    if (role == "aim") return grey_wing ? "Move, turn" : "Look, turn";
    if (role == "c") return grey_wing ? "Look, sidestep" : "Move, sidestep";
    return "Nothing";
  }
  // Tested before the lookup because an entry without a name has no binding to search for.
  if (row.name[0] == '\0') return "Settings menu";
  std::string out;
  // Actions come in ascending order, and the four D-pad actions share one short label.
  for (int a : pad_actions_using_button(s, row.name)) {
    if (!out.empty()) out += " + ";
    out += a >= kFireModeFirst && a <= kFireModeLast ? "Fire mode" : action_display_name(a, layout, s.invert_look);
  }
  return out.empty() ? "Nothing" : out;
}

}  // namespace tf
