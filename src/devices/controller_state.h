// The console controller state of each port, built on the game's thread from
// what the main thread published: the keyboard snapshot, the mouse and the
// gamepads, through the resolved bindings.
#pragma once

#include <cstdint>

#include "src/devices/device_calls.h"
#include "src/diag/controller_hooks.h"
#include "src/devices/port_input.h"
#include "src/devices/rumble.h"

namespace tf {

struct Port;

// The turn and look response for a percentage p: values past the 0.0625
// dead band are scaled by p / 100, capped at 1.
float stick_response(float v, int32_t p);

struct ControllerEnv {
  int connected_ports = 1;  // TF_PORTS (atoi), 1 when unset
  bool no_pad = false;      // TF_NOPAD set: no port uses a gamepad
};
ControllerEnv controller_env_from_environment();

class ControllerReader {
 public:
  // hooks: the debug and automation tools run inside each read. The Port's
  // settings give the bindings (under pad_mutex) and the input copies.
  ControllerReader(Port& port, PortInput& input, Rumble& rumble, const DeviceCalls& calls, ControllerEnv env,
                   ControllerHooks& hooks = no_controller_hooks());

  // get_input callback (game thread): false when the port holds no controller.
  bool read_controller_state(int port, uint16_t* buttons, float* x, float* y);
  // get_connected_device_info callback: device kind (1 standard controller)
  // in the low half, accessory (1 rumble pak) in the high half.
  uint64_t controller_connected_info(int port);

  // Port-1 reads so far; the pad script times its steps by them.
  uint32_t port1_read_count() const { return m_port1_reads; }

 private:
  void read_keyboard(const KeyboardSnapshot& kb, uint16_t& b, float& sx, float& sy);
  void read_pad(SDL_GameController* pad, bool bindings_mode, uint16_t& b, float& sx, float& sy);
  uint16_t read_mouse(bool bindings_mode, bool grey_wing, float& sx, float& sy);

  Port& m_port;
  PortInput& m_input;
  Rumble& m_rumble;
  const DeviceCalls& m_calls;
  ControllerEnv m_env;
  ControllerHooks& m_hooks;
  uint32_t m_port1_reads = 0;
  float m_mouse_prev_x = 0, m_mouse_prev_y = 0, m_mouse_c_accumulator = 0;
  uint32_t m_mouse_seen_capture_count = 0;
};

}  // namespace tf
