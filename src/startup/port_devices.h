// The devices' callbacks of the runtime's start configuration and the
// settings menu's action handler, on the devices of the process's Port. The
// devices' call table is start-up's: it reaches the renderer, the menu and
// the settings, which the devices below them do not link.
#pragma once

#include <cstdint>

#include "src/devices/device_calls.h"

namespace tf {

struct Port;

// The real functions the Port's devices call, on that Port.
DeviceCalls port_device_calls(Port& port);

// Start-configuration callbacks (init_sdl_video and open_game_window are in
// window.h).
void per_frame_host_update(void* gfx_data);
bool read_controller_state(int port, uint16_t* buttons, float* x, float* y);
void set_controller_motor(int port, bool on);
uint64_t controller_connected_info(int port);

// A settings-menu action (MenuAction), main thread.
void handle_menu_action(Port& port, int action);
// The menu script's step of the host update (TF_MENU_SCRIPT), main thread.
void run_menu_script(Port& port);

}  // namespace tf
