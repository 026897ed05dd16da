// The binding texts of the settings record turned into the small tables of
// SDL codes that the controller callback scans on every read, the key-name
// lookup with the port's aliases, and the stick roles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "src/settings/settings.h"

namespace tf {

// Console actions in table order: indexes 0-13 are the console buttons
// (console_button_order), 14-17 the analog stick's four directions.
struct ConsoleAction {
  const char* name;  // binding names are "key_" / "pad_" + name
  uint16_t mask;     // console controller button bit; 0 for the stick
};
inline constexpr int kConsoleButtonCount = 14;
inline constexpr int kConsoleActionCount = 18;
inline constexpr std::array<ConsoleAction, kConsoleActionCount> kConsoleActions{{
    {"a", 0x8000},
    {"b", 0x4000},
    {"z", 0x2000},
    {"start", 0x1000},
    {"l", 0x0020},
    {"r", 0x0010},
    {"c_up", 0x0008},
    {"c_down", 0x0004},
    {"c_left", 0x0002},
    {"c_right", 0x0001},
    {"d_up", 0x0800},
    {"d_down", 0x0400},
    {"d_left", 0x0200},
    {"d_right", 0x0100},
    {"stick_up", 0},
    {"stick_down", 0},
    {"stick_left", 0},
    {"stick_right", 0},
}};
enum ConsoleActionIndex : int {
  kActionA = 0,
  kActionB = 1,
  kActionZ = 2,
  kActionStart = 3,
  kActionCUp = 6,
  kActionCDown = 7,
  kActionCLeft = 8,
  kActionCRight = 9,
  kActionDUp = 10,
  kActionDDown = 11,
  kActionDLeft = 12,
  kActionDRight = 13,
  kActionStickUp = 14,
  kActionStickDown = 15,
  kActionStickLeft = 16,
  kActionStickRight = 17,
};
inline constexpr int kMaxKeysPerAction = 4;

struct PadControl {
  enum Kind : uint32_t { button = 0, axis = 1 };
  uint32_t kind;
  int32_t code;  // SDL game-controller button or axis; axes are only the triggers (4, 5)
  bool operator==(const PadControl&) const = default;
};

// Stick roles: 0 none, 1 left, 2 right.
enum StickSide : int32_t { kStickNone = 0, kStickLeft = 1, kStickRight = 2 };

struct BindingTables {
  std::array<std::vector<int32_t>, kConsoleActionCount> key_binding_lists;  // at most 4 scancodes each
  std::array<std::vector<PadControl>, kConsoleButtonCount> pad_binding_lists;
  int32_t pad_stick_side = kStickNone;    // the gamepad stick acting as the analog stick
  int32_t pad_c_stick_side = kStickNone;  // the gamepad stick pressing the C buttons
  // Left, middle, right mouse button: console button index, or -1.
  std::array<int32_t, 3> mouse_button_actions{-1, -1, -1};
};

// The tables of the record's binding texts, with a warning for every name it
// cannot use. The port's tables are SettingsState's, under its pad_mutex.
void resolve_bindings(const Settings& s, BindingTables& t);
// SDL scancode of a key name (case-blind; "alt", "ctrl", "shift" and "enter"
// stand for the left keys and Return); 0 when the name is no key or null.
int scancode_from_key_name(const char* name);
// "left", "right" or "none": the stick acting as the console's analog stick.
std::string effective_pad_stick(const Settings& s);
// "left", "right" or "none": the stick pressing the C buttons; never the
// analog stick as well.
std::string effective_pad_c_stick(const Settings& s);

}  // namespace tf
