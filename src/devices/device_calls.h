// What the devices call outside themselves: the runtime, the port's other
// parts, the settings menu, the clocks and the window. One table, so that
// tests can put recorders and fakes in; start-up's table
// (startup/port_devices.h) holds the real functions on its Port.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "lib/runtime/graphics_config.h"

namespace tf {

struct DeviceCalls {
  template <class F>
  using Call = std::function<F>;
  // runtime
  Call<void(const std::string& game_id)> start_game;
  Call<void()> quit_game;
  Call<void(const rt::GraphicsConfig& config)> set_graphics_config;
  // the port's other parts
  Call<rt::GraphicsConfig(bool fullscreen)> make_graphics_config;
  Call<void()> apply_settings;
  Call<void(bool on)> set_fullscreen_setting;
  Call<void()> run_menu_script;
  // settings menu
  Call<bool()> menu_is_open;
  Call<int(int action)> menu_input;
  Call<int()> menu_capture_mode;
  Call<int(const char* key_name)> capture_key_binding;
  Call<int(const char* control_name)> swap_pad_buttons;
  Call<void()> cancel_menu_capture;
  Call<uint32_t()> menu_last_drawn_tick;
  // clocks: the hold's (shared with the menu's draw stamps) and SDL's
  Call<uint32_t()> hold_clock_ms;
  Call<uint32_t()> sdl_ticks;
  // keyboard and window
  Call<const uint8_t*(int* count)> keyboard_state;
  Call<bool()> window_has_focus;           // false without a window
  Call<bool(int* w, int* h)> window_size;  // false without a window
  // 0, or -1 with SDL's error text set
  Call<int(bool on)> set_relative_mouse_mode;
  // gamepads: SDL's rumble of both motors for ms; 0, or -1 with SDL's error text set
  Call<int(SDL_GameController* pad, uint16_t low, uint16_t high, uint32_t ms)> rumble_pad;
};

}  // namespace tf
