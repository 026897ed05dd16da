// The Controls page's actions and the binding capture it starts.
#include "src/menu/controls_page.h"

#include <cctype>

#include "src/settings/bindings.h"

namespace tf {

namespace {

constexpr char kNothingChanged[] = "Nothing changed";

// Left, right or select on a row other than the tab row and the two buttons.
int change_row(SettingsMenu& menu, int id, int action) {
  SettingsMenuState& st = menu.state();
  Settings& s = menu.settings();
  // Select counts as a step to the right on the rows that have no capture.
  int direction = action == kMenuLeft ? -1 : 1;
  if (st.controls_tab == kKeyboardTab) {
    if (id < kFirstMouseRow) {
      // Only arms the capture; the binding changes later, in capture_key_binding. Left and right
      // do nothing on a key row.
      if (action == kMenuSelect) st.capture = kCaptureKey;
      return kMenuNothing;
    }
    change_mouse_row(s, st.pending, id - kFirstMouseRow, direction);
    st.notice.clear();
    return kMenuSettingChanged;
  }
  const PadPictureButton& row = kPadPictureButtons[static_cast<size_t>(id)];
  // Select arms a capture for buttons only. On a stick row it falls through and steps the role.
  if (action == kMenuSelect && !is_stick_row(row)) {
    st.capture = kCapturePad;
    return kMenuNothing;
  }
  change_pad_row(s, st.pending, row, direction);
  st.notice.clear();
  return kMenuSettingChanged;
}

}  // namespace

int controls_page_input(SettingsMenu& menu, int action) {
  SettingsMenuState& st = menu.state();
  int n = controls_row_count(st.controls_tab);
  switch (action) {
    case kMenuUp:
    case kMenuDown:
      // Going up adds n - 1 so that the value never turns negative: with 27 rows, up from row 0
      // gives 26.
      st.controls_row = (st.controls_row + (action == kMenuUp ? n - 1 : 1)) % n;
      st.notice.clear();
      return kMenuNothing;
    case kMenuBack:
      st.page = kMainPage;  // back to the item it was opened from
      st.notice.clear();
      return kMenuNothing;
    case kMenuLeft:
    case kMenuRight:
    case kMenuSelect: break;
    default: return kMenuNothing;
  }
  int id = controls_row_id(st.controls_tab, st.controls_row);
  switch (id) {
    case kRowBack:
      if (action != kMenuSelect) return kMenuNothing;
      st.page = kMainPage;
      st.notice.clear();
      return kMenuNothing;
    case kRowReset:
      if (action != kMenuSelect) return kMenuNothing;
      st.notice = reset_controls_to_defaults(menu.settings(), st.pending, st.controls_tab);
      return kMenuSettingChanged;
    case kRowTabs:
      // Row 0 on either tab, so the row stays although the counts differ.
      if (action == kMenuLeft)
        st.controls_tab = kGamepadTab;
      else if (action == kMenuRight)
        st.controls_tab = kKeyboardTab;
      else
        st.controls_tab = st.controls_tab == kGamepadTab ? kKeyboardTab : kGamepadTab;
      st.controls_row = 0;
      st.notice.clear();
      return kMenuNothing;
    default: return change_row(menu, id, action);
  }
}

// Reads guest memory at each call, so the names follow a layout changed in the game. Without a
// memory service the result is up-tilt.
GameLayout SettingsMenu::game_layout() const {
  return tf::game_layout(m_services.guest_memory ? m_services.guest_memory() : nullptr);
}

// Binds the key to the selected action as its only key and removes it from all other actions.
// Returns 1 when the key was accepted, 0 otherwise. It locks the mutex itself, so the caller must
// not hold it.
int SettingsMenu::capture_key_binding(const char* key_name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SettingsMenuState& st = m_state;
  if (st.capture != kCaptureKey || st.page != kControlsPage || st.controls_tab != kKeyboardTab) return 0;
  // Disarmed before the key is checked, so a refused key also ends the capture and the row must be
  // selected again.
  st.capture = kCaptureNone;
  int id = controls_row_id(st.controls_tab, st.controls_row);
  if (id < 0 || id >= kConsoleActionCount || !key_name) return 0;

  std::string name = key_name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Escape and F11 belong to the port; "," and "#" cannot stand in a list.
  int code = 0;
  // The order matters: the lookup pointer is tested before it is called, and the loop below relies
  // on it being set. A code of 0 means an unknown name, so unknown names already in a list never
  // match the new key.
  bool usable = !name.empty() && name.find_first_of(",#") == std::string::npos && name != "escape" && name != "f11" &&
                st.key_name_lookup && (code = st.key_name_lookup(name.c_str())) != 0;
  if (!usable) {
    st.notice = "That key cannot be used";
    return 0;
  }
  Settings& s = settings();
  for (int a = 0; a < kConsoleActionCount; a++) {
    std::string key = key_binding_key(a);
    auto it = s.bindings.find(key);
    std::vector<std::string> names = split_name_list(it == s.bindings.end() ? "" : it->second), kept;
    if (a == id) {
      kept = {name};
    } else {
      // The key leaves every other action, whatever name it stands there under.
      for (const std::string& n : names)
        if (st.key_name_lookup(n.c_str()) != code) kept.push_back(n);
    }
    // Unchanged lists are not marked. Pressing the action's only key again can therefore change
    // nothing and still return 1.
    if (kept == names) continue;
    s.bindings[key] = join_name_list(kept);
    mark_setting_changed(st.pending, key);
  }
  st.notice = std::string(action_display_name(id, game_layout(), s.invert_look)) + ": " + format_key_list(name);
  return 1;
}

// Exchanges two controls across all gamepad lists, instead of binding the pressed button to one
// action. Like the key capture, it locks the mutex and disarms before its checks.
int SettingsMenu::swap_pad_buttons(const char* pressed) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SettingsMenuState& st = m_state;
  if (st.capture != kCapturePad || st.page != kControlsPage || st.controls_tab != kGamepadTab) return 0;
  st.capture = kCaptureNone;
  int id = controls_row_id(st.controls_tab, st.controls_row);
  if (id < 0 || id >= kPadPictureRows || !pressed) return 0;
  const PadPictureButton& picked = kPadPictureButtons[static_cast<size_t>(id)];
  std::string_view name = pressed;
  if (name == "guide" || name == "back") {
    st.notice = "Back and Guide open this menu; they cannot be used";
    return 0;
  }
  if (name == picked.name) {
    st.notice = kNothingChanged;
    return 0;
  }
  const PadPictureButton* other = nullptr;
  // Stick rows and unnamed entries are passed over, because only a button can be swapped.
  for (const PadPictureButton& b : kPadPictureButtons)
    if (b.name[0] != '\0' && !is_stick_row(b) && name == b.name) other = &b;
  if (!other) {
    st.notice = "That button is not on the picture; nothing changed";
    return 0;
  }
  // Through a name no control has, so that each list keeps its order.
  const std::string placeholder(1, '\x01');
  // Replacing directly would merge the two names, as the second call would also catch those just
  // written. With a picked and b pressed, the list "a, b" becomes "placeholder, b", then
  // "placeholder, a", then "b, a".
  replace_pad_button(settings(), st.pending, picked.name, placeholder);
  replace_pad_button(settings(), st.pending, other->name, picked.name);
  replace_pad_button(settings(), st.pending, placeholder, other->name);
  st.notice = std::string(picked.label) + " and " + other->label + " swapped";
  return 1;
}

void SettingsMenu::cancel_menu_capture() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Without an armed capture the current notice is kept.
  if (m_state.capture == kCaptureNone) return;
  m_state.capture = kCaptureNone;
  m_state.notice = kNothingChanged;
}

}  // namespace tf
