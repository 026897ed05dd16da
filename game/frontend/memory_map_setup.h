// The boot memory map: the MemoryMap record that holds the handles of the
// game's large fixed buffers, and the words that publish where they lie. The
// frame, scheduler, screen and sound code read the published words.
#pragma once

#include <cstdint>

#include "game/records/frontend/memory_map_setup.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;

void memmap_release(guest::Guest& g, uint32_t map);
void memory_map_setup(guest::Guest& g, uint32_t map);
void memmap_clear(guest::Guest& g, uint32_t map);

}  // namespace game::frontend
