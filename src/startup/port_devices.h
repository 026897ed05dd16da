// The devices' callbacks of the runtime's start configuration and the
// settings menu's action handler, each on the process's own device state.
// Start-up owns that state: its call table reaches the renderer, the menu and
// the settings, which the devices below them do not link.
#pragma once

#include <cstdint>

#include "src/devices/controller_state.h"
#include "src/devices/device_calls.h"
#include "src/devices/host_update.h"
#include "src/devices/port_input.h"
#include "src/devices/rumble.h"
#include "src/devices/window.h"

namespace tf {

// The real functions the process's devices call.
const DeviceCalls& default_device_calls();

// The process's device state; environment switches are read on first use.
Rumble& port_rumble();
ControllerReader& port_controllers();
HostUpdate& port_host_update();

// Start-configuration callbacks (init_sdl_video and open_game_window are in
// window.h).
void per_frame_host_update(void* gfx_data);
bool read_controller_state(int port, uint16_t* buttons, float* x, float* y);
void set_controller_motor(int port, bool on);
uint64_t controller_connected_info(int port);

// A settings-menu action (MenuAction), main thread.
void handle_menu_action(int action);
// The menu script's step of the host update (TF_MENU_SCRIPT), main thread.
void run_menu_script();

}  // namespace tf
