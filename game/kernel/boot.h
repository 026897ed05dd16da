// Boot: game_main and the game's first threads.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Guest;

void unit_quad_init(Guest& g);
void game_state_init(Guest& g, uint32_t gs);
void idle_thread_start(Guest& g, guest::Unread gs);
void idle_thread(Guest& g, uint32_t arg);
void game_main(Guest& g);
int32_t boot_entry(Guest& g);
void func_0022BE0C(Guest& g);

}  // namespace game::kernel
