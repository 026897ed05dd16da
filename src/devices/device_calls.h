// What the devices call outside themselves: the runtime, the port's other
// parts, the settings menu, the clocks and the window. One table, so that
// tests can put recorders and fakes in; start-up's default table
// (startup/port_devices.h) holds the real functions.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "lib/runtime/graphics_config.h"

namespace tf {

struct DeviceCalls {
  // runtime
  void (*start_game)(const std::string& game_id);
  void (*quit_game)();
  void (*set_graphics_config)(const rt::GraphicsConfig& config);
  // the port's other parts
  rt::GraphicsConfig (*make_graphics_config)(bool fullscreen);
  void (*apply_settings)();
  void (*set_fullscreen_setting)(bool on);
  void (*run_menu_script)();
  // settings menu
  bool (*menu_is_open)();
  int (*menu_input)(int action);
  int (*menu_capture_mode)();
  int (*capture_key_binding)(const char* key_name);
  int (*swap_pad_buttons)(const char* control_name);
  void (*cancel_menu_capture)();
  uint32_t (*menu_last_drawn_tick)();
  // clocks: the hold's (shared with the menu's draw stamps) and SDL's
  uint32_t (*hold_clock_ms)();
  uint32_t (*sdl_ticks)();
  // keyboard and window
  const uint8_t* (*keyboard_state)(int* count);
  bool (*window_has_focus)();          // false without a window
  bool (*window_size)(int* w, int* h);  // false without a window
  // 0, or -1 with SDL's error text set
  int (*set_relative_mouse_mode)(bool on);
  // gamepads: SDL's rumble of both motors for ms; 0, or -1 with SDL's error text set
  int (*rumble_pad)(SDL_GameController* pad, uint16_t low, uint16_t high, uint32_t ms);
};

}  // namespace tf
