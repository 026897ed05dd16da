/*
 * Supplies the record's defaults, carries the record into the running port and serves the key
 * table. apply_settings is the way from record to effect: it sets the volume gain, rebuilds the
 * binding tables under pad_mutex, publishes the input copies and hands the runtime a new graphics
 * configuration. The remaining functions look up keys, format values and test free text.
 */
#include "src/settings/settings.h"

#include <mutex>

#include "lib/runtime/runtime.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/setting_keys.h"
#include "src/settings/settings_state.h"
#include "src/shared/port.h"

namespace tf {

Settings::Settings() {
  // The generic lambda works for every descriptor kind because each has a field and a def; a new
  // kind needs both.
  for (const SettingKey& key : kSettingKeys) std::visit([this](const auto* k) { this->*(k->field) = k->def; }, key);
  for (const BindingRow& row : default_bindings()) bindings.emplace(row.name, row.value);
}

const std::vector<BindingRow>& default_bindings() {
  // A function-local static is built on first use, so a Settings constructed during static
  // initialisation still finds the rows.
  static const std::vector<BindingRow> rows{
      {"key_a", "x"},
      {"key_b", "c"},
      {"key_z", "z, space"},
      {"key_start", "return"},
      {"key_l", "q"},
      {"key_r", "e"},
      {"key_c_up", "i"},
      {"key_c_down", "k"},
      {"key_c_left", "j"},
      {"key_c_right", "l"},
      {"key_d_up", "t"},
      {"key_d_down", "g"},
      {"key_d_left", "f"},
      {"key_d_right", "h"},
      {"key_stick_up", "up, w"},
      {"key_stick_down", "down, s"},
      {"key_stick_left", "left, a"},
      {"key_stick_right", "right, d"},
      {"pad_a", "a"},
      {"pad_b", "x"},
      {"pad_z", "lefttrigger, righttrigger"},
      {"pad_start", "start"},
      {"pad_l", "leftshoulder"},
      {"pad_r", "rightshoulder"},
      // C buttons come from the C-button stick unless the user binds them.
      {"pad_c_up", ""},
      {"pad_c_down", ""},
      {"pad_c_left", ""},
      {"pad_c_right", ""},
      {"pad_d_up", "dpup"},
      {"pad_d_down", "dpdown"},
      {"pad_d_left", "dpleft"},
      {"pad_d_right", "dpright"},
      {"mouse_left", "z"},
      {"mouse_right", "r"},
      {"mouse_middle", "a"},
  };
  return rows;
}

// Each store stands alone, so a reader on another thread can briefly see new and old values mixed.
void publish_input_settings(SettingsState& state) {
  const Settings& s = state.record;
  InputCopies& in = state.input;
  in.invert_look.store(s.invert_look);
  in.turn_sensitivity.store(s.turn_sensitivity);
  in.look_sensitivity.store(s.look_sensitivity);
  in.mouse.store(s.mouse);
  in.mouse_sensitivity.store(s.mouse_sensitivity);
  in.mouse_invert_y.store(s.mouse_invert_y);
}

// Changes the record only; the port's fullscreen flag follows at the next apply_settings. The
// caller must not already hold the mutex.
void set_fullscreen_setting(SettingsState& state, bool on) {
  std::lock_guard<std::mutex> lock(state.menu_mutex);
  state.record.fullscreen = on;
}

// Takes no lock itself; apply_settings holds pad_mutex around it.
void resolve_bindings(SettingsState& state) { resolve_bindings(state.record, state.bindings); }

void apply_settings(Port& port) {
  SettingsState& state = *port.settings;
  const Settings& s = state.record;
  // Dividing by 100.0 keeps the fraction: volume 50 gives 0.5, where integer division would give
  // 0.
  port.volume_gain.store(static_cast<float>(s.volume / 100.0));
  {
    // The controller callback reads the binding tables on a game thread.
    std::lock_guard<std::mutex> lock(state.pad_mutex);
    resolve_bindings(state);
  }
  publish_input_settings(state);
  port.fullscreen_flag = s.fullscreen ? 1 : 0;
  // Comes after the flag is set, because the configuration is built from it.
  rt::set_graphics_config(make_graphics_config(port, port.fullscreen_flag != 0));
}

const char* key_of(const SettingKey& key) {
  return std::visit([](const auto* k) { return k->key; }, key);
}

// The match is exact and case-sensitive. The result points into the constant table, so it stays
// valid and is not the caller's to free.
const SettingKey* find_setting_key(std::string_view key) {
  for (const SettingKey& k : kSettingKeys)
    if (key == key_of(k)) return &k;
  return nullptr;
}

std::string setting_value_text(const Settings& s, const SettingKey& key) {
  // One overload per descriptor kind; a kind added to SettingKey without one does not compile.
  struct Text {
    const Settings& s;
    std::string operator()(const IntSetting* k) const { return std::to_string(s.*(k->field)); }
    std::string operator()(const SwitchSetting* k) const {
      bool on = s.*(k->field);
      if (k->words == SwitchWords::yes_no) return on ? "yes" : "no";
      return on ? "on" : "off";
    }
    std::string operator()(const ChoiceSetting* k) const { return s.*(k->field); }
    std::string operator()(const TextSetting* k) const { return s.*(k->field); }
  };
  return std::visit(Text{s}, key);
}

bool gpu_value_ok(std::string_view value) {
  if (value.empty() || value.size() > 64) return false;
  for (char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the control-byte test;
    // the cast lets UTF-8 names through.
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == '#' || b == 0x7F) return false;
  }
  return true;
}

bool start_value_ok(std::string_view value) {
  if (value == "off") return true;
  // The length is tested first, which keeps the indexing in range. "3-2" passes, "6-1" fails on
  // its first digit and "1-10" on its length.
  return value.size() == 3 && value[0] >= '1' && value[0] <= '5' && value[1] == '-' && value[2] >= '1' &&
         value[2] <= '4';
}

}  // namespace tf
