// The settings' part of the Port: the user settings record, the binding
// tables made from it with the mutex that guards them, the copies the game's
// thread reads, and where settings.cfg was found.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "src/settings/bindings.h"
#include "src/settings/settings.h"

namespace tf {

struct Port;

// Copies of record fields for the game thread, which never reads the record.
struct InputCopies {
  std::atomic<bool> invert_look{false};
  std::atomic<int32_t> turn_sensitivity{100};
  std::atomic<int32_t> look_sensitivity{100};
  std::atomic<bool> mouse{true};  // read by the per-frame host update
  std::atomic<int32_t> mouse_sensitivity{50};
  std::atomic<bool> mouse_invert_y{false};
};

struct SettingsState {
  // The defaults, then settings.cfg and the overrides at start-up, changed by
  // the settings menu while the game runs. Only the main thread writes it
  // (the menu under menu_mutex).
  Settings record;
  // The settings menu's mutex (plain, never taken twice on one thread); the
  // settings writers take it around their stores. It lives beside the record
  // it guards, below the menu.
  std::mutex menu_mutex;
  // Guards bindings and the gamepad slots (DeviceState's input); taken before
  // keyboard_mutex when both are needed.
  std::mutex pad_mutex;
  BindingTables bindings;
  InputCopies input;
  // Where load_settings found settings.cfg; empty until it ran (nothing is
  // saved before that).
  std::filesystem::path file_path;
};

// The input copies from the record.
void publish_input_settings(SettingsState& state);
// The fullscreen toggle's store into the record, under menu_mutex.
void set_fullscreen_setting(SettingsState& state, bool on);
// Rebuilds the binding tables from the record. Callers hold pad_mutex once
// other threads run.
void resolve_bindings(SettingsState& state);
// Re-applies the whole record after a change (main thread): gain, binding
// tables, input copies, fullscreen flag and graphics configuration.
void apply_settings(Port& port);

}  // namespace tf
