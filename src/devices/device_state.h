// The devices' part of the Port: the input state the main thread publishes,
// the game window, rumble, the controller reader and the per-frame host
// update, with the calls they make outside themselves.
#pragma once

#include "src/devices/controller_state.h"
#include "src/devices/device_calls.h"
#include "src/devices/host_update.h"
#include "src/devices/port_input.h"
#include "src/devices/rumble.h"
#include "src/devices/window.h"

namespace tf {

struct Port;

struct DeviceState {
  // hooks: the controller read's tools (the diagnostics' part).
  DeviceState(Port& port, DeviceCalls device_calls, ControllerEnv env, bool trace_rumble, ControllerHooks& hooks)
      : calls(std::move(device_calls)),
        rumble(port, input, calls, trace_rumble),
        controllers(port, input, rumble, calls, env, hooks),
        host_update(port, input, rumble, calls) {}

  const DeviceCalls calls;
  PortInput input;
  GameWindow window;
  Rumble rumble;
  ControllerReader controllers;
  HostUpdate host_update;
};

}  // namespace tf
