#include "src/startup/port_devices.h"

#include <cstdlib>

#include "src/diag/menu_script.h"
#include "lib/runtime/runtime.h"
#include "src/menu/settings_menu.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/settings.h"
#include "src/renderer/rt64_context.h"

namespace tf {

namespace {

const uint8_t* sdl_keyboard_state(int* count) { return SDL_GetKeyboardState(count); }

bool game_window_has_focus() {
  return game_window && (SDL_GetWindowFlags(game_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool game_window_size(int* w, int* h) {
  if (!game_window) return false;
  SDL_GetWindowSize(game_window, w, h);
  return true;
}

int relative_mouse_mode(bool on) { return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

}  // namespace

const DeviceCalls& default_device_calls() {
  static const DeviceCalls calls{
      rt::start_game,
      rt::quit_game,
      rt::set_graphics_config,
      make_graphics_config,
      apply_settings,
      set_fullscreen_setting,
      run_menu_script,
      settings_menu_is_open,
      settings_menu_input,
      settings_menu_capture_mode,
      capture_key_binding,
      swap_pad_buttons,
      cancel_menu_capture,
      menu_last_drawn_tick,
      menu_clock_ms,
      SDL_GetTicks,
      sdl_keyboard_state,
      game_window_has_focus,
      game_window_size,
      relative_mouse_mode,
      SDL_GameControllerRumble,
  };
  return calls;
}

// Never destroyed: the game's threads may still call in while the process ends.
Rumble& port_rumble() {
  static Rumble* rumble = new Rumble(port_input(), default_device_calls(), std::getenv("TF_TRACE_RUMBLE") != nullptr);
  return *rumble;
}

ControllerReader& port_controllers() {
  static ControllerReader* reader =
      new ControllerReader(port_input(), port_rumble(), default_device_calls(), controller_env_from_environment(),
                           port_controller_hooks());
  return *reader;
}

HostUpdate& port_host_update() {
  static HostUpdate* update = new HostUpdate(port_input(), port_rumble(), default_device_calls());
  return *update;
}

void per_frame_host_update(void*) {
  port_host_update().per_frame_host_update();
  // The renderer composes pictures on the graphics thread; the window's own
  // thread presents them, right after the host update.
  renderer::present_on_window_thread();
}

bool read_controller_state(int port, uint16_t* buttons, float* x, float* y) {
  return port_controllers().read_controller_state(port, buttons, x, y);
}

void set_controller_motor(int port, bool on) { port_rumble().set_controller_motor(port, on); }

uint64_t controller_connected_info(int port) { return port_controllers().controller_connected_info(port); }

void handle_menu_action(int action) { port_host_update().handle_menu_action(action); }

void run_menu_script() {
  static MenuScript* script = new MenuScript(
      std::getenv("TF_MENU_SCRIPT"),
      {SDL_GetTicks, swap_pad_buttons, capture_key_binding, apply_settings, handle_menu_action});
  script->run();
}

}  // namespace tf
