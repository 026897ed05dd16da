// The process-wide record of user settings, filled with its defaults before
// main, then from settings.cfg and the overrides at start-up, and changed by
// the settings menu while the game runs. It has no lock of its own: only the
// main thread writes it (the menu under menu_mutex).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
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

Settings& get_settings();

// The settings menu's mutex (plain, never taken twice on one thread); the
// settings writers take it around their stores. It lives beside the record
// it guards, below the menu.
extern std::mutex menu_mutex;

struct BindingRow {
  const char* name;
  const char* value;  // comma list of key, pad-control or button names
};
// The 35 default bindings, in the order of the binding lines of the default
// settings.cfg.
const std::vector<BindingRow>& default_bindings();

// Copies of record fields for the game thread, which never reads the record.
extern std::atomic<bool> input_invert_look;
extern std::atomic<int32_t> input_turn_sensitivity;
extern std::atomic<int32_t> input_look_sensitivity;
extern std::atomic<bool> input_mouse;  // read by the per-frame host update
extern std::atomic<int32_t> input_mouse_sensitivity;
extern std::atomic<bool> input_mouse_invert_y;
void publish_input_settings();

// The fullscreen toggle's store into the record, under menu_mutex.
void set_fullscreen_setting(bool on);

// Re-applies the whole record after a change (main thread): gain, binding
// tables, published options, fullscreen flag and graphics configuration.
void apply_settings();

}  // namespace tf
