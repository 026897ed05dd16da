// The record of user settings (the Port keeps the program's in its
// SettingsState, settings_state.h) and the default bindings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tf {

struct Settings {
  // Defaults come from the key table (setting_keys.h) and default_bindings.
  Settings();

  int32_t volume;
  bool fullscreen;
  int32_t msaa;
  std::string resolution;
  std::string aspect;
  std::string framerate;
  std::string sticks;
  bool invert_look;
  std::string api;
  std::string gpu;
  std::string start;  // hidden: "off" or "<episode 1-5>-<stage 1-4>"
  bool fps_counter;
  std::string pad_stick;
  std::string pad_c_stick;
  bool mouse;
  int32_t mouse_sensitivity;
  bool mouse_invert_y;
  int32_t turn_sensitivity;
  int32_t look_sensitivity;
  // key_*, pad_* and mouse_* texts. Exactly the names of default_bindings:
  // setting a binding only replaces the value of a name already here.
  std::map<std::string, std::string> bindings;

  bool operator==(const Settings&) const = default;
};

struct BindingRow {
  const char* name;
  const char* value;  // comma list of key, pad-control or button names
};
// The 35 default bindings, in the order of the binding lines of the default
// settings.cfg.
const std::vector<BindingRow>& default_bindings();

}  // namespace tf
