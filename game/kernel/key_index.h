// The key index: the resource cache's hash table from a 32-bit key (a
// resource's ROM address) to a non-zero 32-bit value (its cache entry).
// Even slots are home slots; keys whose home is taken go to the odd half and
// are chained from their home slot, so a chain always starts at its home.
#pragma once

#include <cstdint>

#include "game/records/kernel/key_index.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// Address of the home slot of key.
uint32_t key_index_home(const Guest& g, uint32_t key);
// The value stored for key, or 0. The resource cache makes this lookup inline.
uint32_t key_index_find(const Guest& g, uint32_t key);

void key_index_init(Guest& g, uint32_t n);
void key_index_insert(Guest& g, uint32_t key, uint32_t value);
void key_index_remove(Guest& g, uint32_t key);
uint32_t key_index_pow2(Guest& g, uint32_t x);

}  // namespace game::kernel
