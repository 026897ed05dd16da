// The kernel's subsystem start-up, called once by the main thread: the game
// heap, the worker and DMA threads, paging and the resource manager.
#pragma once

#include <cstdint>

#include "game/records/kernel/sys_init.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

void sys_init(Guest& g);

}  // namespace game::kernel
