// Lock: the game's mutual exclusion, a one-message console queue and a depth
// counter. Not recursive; only the holder gives it back. Waiters are served
// in the order the queue wakes its receivers (first come, first served).
#pragma once

#include <cstdint>

#include "game/os/lock.h"
#include "game/records/kernel/lock.h"
#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

using game::os::lock_give;
using game::os::lock_take;

void lock_sync(Guest& g, uint32_t lock);
void lock_init(Guest& g, uint32_t lock);

}  // namespace game::kernel
