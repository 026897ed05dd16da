// The worker thread: runs queued jobs (a guest function and its argument)
// one at a time and sends each job back to its poster. The resource manager
// runs its load callbacks there.
#pragma once

#include <cstdint>

#include "game/kernel/os_calls.h"
#include "game/records/kernel/worker.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

void worker_start(Guest& g, uint32_t rec, int32_t id);
int32_t worker_run_sync(Guest& g, uint32_t rec, uint32_t job);
int32_t worker_post(Guest& g, uint32_t rec, uint32_t job, uint32_t reply_queue);
void worker_flush(Guest& g, uint32_t rec);
void worker_thread(Guest& g, uint32_t rec);

}  // namespace game::kernel
