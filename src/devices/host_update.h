// The per-frame host update on the process's main thread: the game's start,
// the game hold while the settings menu is open, the widescreen switch, the
// SDL event loop (keys, mouse, gamepads) and the keyboard snapshot.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>

#include "src/devices/device_calls.h"
#include "src/devices/port_input.h"
#include "src/devices/rumble.h"

namespace tf {

struct Port;

// TF_ASPECT_FLIP as a period in ms (strtoul), 0 when unset.
uint32_t aspect_flip_period_from(const char* text);

class HostUpdate {
 public:
  // The Port gives the settings (the aspect choice, the input copies, the
  // pad_mutex) and the shared picture and hold values it writes.
  HostUpdate(Port& port, PortInput& input, Rumble& rumble, const DeviceCalls& calls);

  // update_gfx callback.
  void per_frame_host_update();
  // Lets the mouse go (also clears its buttons and pending motion).
  void release_mouse();
  // A settings-menu action (MenuAction) from the event loop or the menu
  // script: withholds game input while the menu is open, then runs it.
  void handle_menu_action(int action);

 private:
  void hold_step();
  void widescreen_step();
  void window_aspect_step();
  void handle_event(const SDL_Event& e);
  void on_key_down(const SDL_KeyboardEvent& key);
  void on_mouse_button_down(uint8_t button);
  void on_axis(const SDL_ControllerAxisEvent& e);
  void on_button(uint8_t button);
  void on_device_added(int device_index);
  void on_device_removed(SDL_JoystickID id);
  void arm_triggers_for_capture();
  void toggle_fullscreen();
  void take_keyboard_snapshot();
  void quit();

  Port& m_port;
  PortInput& m_input;
  Rumble& m_rumble;
  const DeviceCalls& m_calls;

  std::atomic<bool> m_game_start_requested{false};
  bool m_menu_hold_active = false;
  bool m_menu_hold_failed = false;
  uint32_t m_menu_hold_start = 0;
  std::optional<uint32_t> m_aspect_flip_period;  // read on the first update
  bool m_capture_was_pad = false;
  // Last navigation direction (-1, 0, +1) of left x, left y, right x, right y.
  std::map<SDL_JoystickID, std::array<int32_t, 4>> m_pad_stick_directions;
  // Left and right trigger armed for capture; refilled under pad_mutex.
  std::map<SDL_JoystickID, std::array<uint8_t, 2>> m_pad_trigger_armed;
};

}  // namespace tf
