/*
 * Joins the runtime, the devices and the settings menu through one Port. Calls from the runtime
 * carry no Port, so they find the devices through the process's Port and pass straight on to them.
 * Calls the other way go through a table of functions bound to the Port it was built for. A menu
 * script is stepped through that table too, and its actions come back to the host update as menu
 * actions.
 */
#include "src/startup/port_devices.h"

#include <cstdlib>

#include "lib/runtime/port/lockstep.h"
#include "lib/runtime/runtime.h"
#include "src/devices/device_state.h"
#include "src/diag/diag_state.h"
#include "src/menu/settings_menu.h"
#include "src/renderer/rt64_context.h"
#include "src/settings/graphics_settings.h"
#include "src/settings/settings_state.h"
#include "src/shared/port.h"
#include "src/startup/startup.h"

namespace tf {

namespace {

// SDL owns the returned array and keeps it valid while the program runs, so nobody frees it.
const uint8_t* sdl_keyboard_state(int* count) { return SDL_GetKeyboardState(count); }

int relative_mouse_mode(bool on) { return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

// The runtime's callbacks: the Port is the process's.
DeviceState& process_devices() { return *process_port().devices; }

}  // namespace

// The entries are matched to the fields of DeviceCalls by position, so their order must follow
// that struct. The lambdas hold port by reference and look up its parts only when called: the
// table is built before port.devices exists, and port must outlive it.
DeviceCalls port_device_calls(Port& port) {
  return DeviceCalls{
      rt::start_game,
      rt::quit_game,
      rt::set_graphics_config,
      [&port](bool fullscreen) { return make_graphics_config(port, fullscreen); },
      [&port] { apply_settings(port); },
      [&port](bool on) { set_fullscreen_setting(*port.settings, on); },
      [&port] { run_menu_script(port); },
      [&port] { return port.menu->is_open(); },
      [&port](int action) { return port.menu->input(action); },
      [&port] { return port.menu->capture_mode(); },
      [&port](const char* key_name) { return port.menu->capture_key_binding(key_name); },
      [&port](const char* control_name) { return port.menu->swap_pad_buttons(control_name); },
      [&port] { port.menu->cancel_menu_capture(); },
      [&port] { return port.menu->last_drawn_tick(); },
      menu_clock_ms,
      SDL_GetTicks,
      sdl_keyboard_state,
      [&port] {
        // Without a window the answer is false, so SDL is not asked about a null window.
        SDL_Window* window = port.devices->window.window;
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
      },
      [&port](int* w, int* h) {
        // On false, w and h are left unwritten, so the caller must check the result before using
        // them.
        SDL_Window* window = port.devices->window.window;
        if (!window) return false;
        SDL_GetWindowSize(window, w, h);
        return true;
      },
      relative_mouse_mode,
      SDL_GameControllerRumble,
  };
}

void per_frame_host_update(void*) {
  process_devices().host_update.per_frame_host_update();
  // The renderer composes pictures on the graphics thread; the window's own
  // thread presents them, right after the host update.
  renderer::present_on_window_thread();
}

bool read_controller_state(int port, uint16_t* buttons, float* x, float* y) {
  return process_devices().controllers.read_controller_state(port, buttons, x, y);
}

void set_controller_motor(int port, bool on) { process_devices().rumble.set_controller_motor(port, on); }

uint64_t controller_connected_info(int port) { return process_devices().controllers.controller_connected_info(port); }

void handle_menu_action(Port& port, int action) { port.devices->host_update.handle_menu_action(action); }

void run_menu_script(Port& port) {
  // A reference to the Port's own optional, so the script made on the first call keeps its
  // progress for the later ones. TF_MENU_SCRIPT is therefore read once.
  std::optional<MenuScript>& script = port.diag->menu_script;
  if (!script) {
    SettingsMenu& menu = *port.menu;
    // The test program's scripts keep to the game's time, whatever the load.
    std::function<uint32_t()> ticks = kRetracesFollowTheGame ? rt::port::game_clock_ms : SDL_GetTicks;
    script.emplace(
        std::getenv("TF_MENU_SCRIPT"),
        MenuScriptCalls{ticks, [&menu](const char* name) { return menu.swap_pad_buttons(name); },
                        [&menu](const char* name) { return menu.capture_key_binding(name); },
                        [&port] { apply_settings(port); }, [&port](int action) { handle_menu_action(port, action); }});
  }
  script->run();
}

}  // namespace tf
