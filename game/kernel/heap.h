// The game heap: a first-fit allocator whose bookkeeping lives in the blocks.
// Every block starts with a 32-byte header and owns the free space above it
// (its free tail); blocks with a free tail are chained in ascending address
// order. Freeing hands a block's whole span to the block below, so free space
// is always coalesced.
#pragma once

#include <cstdint>

#include "game/records/kernel/heap.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

uint32_t heap_alloc_at(Guest& g, uint32_t heap, uint32_t addr, uint32_t n);
void heap_reset(Guest& g, uint32_t heap);
void heap_init(Guest& g, uint32_t heap, uint32_t start, uint32_t size);
uint32_t heap_alloc(Guest& g, uint32_t heap, uint32_t n);
uint32_t heap_alloc_top(Guest& g, uint32_t heap, uint32_t n);
uint32_t heap_free(Guest& g, uint32_t heap, uint32_t ptr);
void heap_stats(Guest& g, uint32_t heap, uint32_t total, uint32_t largest);

}  // namespace game::kernel
