// What the rest of the port shares with the settings menu: its mutex, its
// key-name lookup slot, its open state, its action handler and its binding
// capture. Until the menu itself lands this is the least of it: action 0
// opens and closes it, nothing else changes a setting, and it never captures.
#pragma once

#include <cstdint>
#include <mutex>

namespace tf {

// The settings menu's mutex; the settings writers take it around their stores.
extern std::mutex menu_mutex;

// Key name -> keyboard scancode, 0 for a name that is no key.
using KeyNameLookup = int (*)(const char* name);
// Stores the lookup for the menu's key capture (under menu_mutex).
void set_key_name_lookup(KeyNameLookup lookup);
// The stored lookup, or nullptr; the caller holds menu_mutex.
KeyNameLookup key_name_lookup();

// Menu actions.
enum MenuAction : int {
  kMenuOpenClose = 0, kMenuUp = 1, kMenuDown = 2, kMenuLeft = 3, kMenuRight = 4, kMenuSelect = 5, kMenuBack = 6,
};
// Results of settings_menu_input.
enum MenuResult : int { kMenuNothing = 0, kMenuSettingChanged = 1, kMenuQuit = 2, kMenuRumbleTest = 3 };
// Binding capture modes.
enum MenuCapture : int { kCaptureNone = 0, kCapturePad = 1, kCaptureKey = 2 };

// True while the menu is open; any thread.
bool settings_menu_is_open();
// One action (under menu_mutex); a MenuResult.
int settings_menu_input(int action);
// A MenuCapture (under menu_mutex).
int settings_menu_capture_mode();
// 1 when the key bindings changed (the caller then applies the settings).
int capture_key_binding(const char* key_name);
// 1 when the pad bindings changed.
int swap_pad_buttons(const char* control_name);
void cancel_menu_capture();

// The millisecond clock that stamps the menu's draws and times the game hold.
uint32_t menu_clock_ms();
// menu_clock_ms() of the last frame the menu was patched into; 0 before the
// first.
uint32_t menu_last_drawn_tick();

}  // namespace tf
