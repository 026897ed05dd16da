// The main thread: start-up of the game's services and the main message loop.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Guest;

void main_thread(Guest& g, guest::Unread arg);
void main_services_restart(Guest& g, uint32_t gs);
void retrace_tick(Guest& g, uint32_t gs);
void controllers_frame_step(Guest& g, guest::Unread gs);

}  // namespace game::kernel
