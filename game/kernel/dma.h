// The cartridge DMA thread: every ROM read of the running game goes through
// its request queue and is performed one at a time by the port's DMA hook.
// Reads are cut into 8 KiB requests; synchronous ones go to the front.
#pragma once

#include <cstdint>

#include "game/kernel/list.h"
#include "game/kernel/os_calls.h"
#include "game/records/kernel/dma.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

void dma_thread_start(Guest& g, uint32_t rec, int32_t id);
void dma_read_sync(Guest& g, uint32_t rec, uint32_t rom, uint32_t size, uint32_t ram);
void dma_read_async(Guest& g, uint32_t rec, uint32_t rom, uint32_t size, uint32_t ram, uint32_t reply_queue,
                    uint32_t reply_msg, int32_t urgent);
void dma_thread(Guest& g, uint32_t rec);
uint32_t dma_take_request(Guest& g, uint32_t rec);
void dma_release_request(Guest& g, uint32_t rec, uint32_t req);

}  // namespace game::kernel
