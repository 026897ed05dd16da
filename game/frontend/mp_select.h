// The player character selection screen: its words, the game data it reads
// and its callbacks, which only the game's menu data reaches (through the
// descriptors that name them), so they have no guest address of their own.
#pragma once

#include <cstdint>

#include "game/records/frontend/mp_select.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

void mpsel_init(guest::Guest& g);
void mpsel_fade_in(guest::Guest& g);
int32_t mpsel_update(guest::Guest& g, uint32_t inst, uint32_t manager);
int32_t mpsel_check_ready(guest::Guest& g);
void mpsel_draw(guest::Guest& g, uint32_t inst, uint32_t manager);
int32_t mpsel_next_free(guest::Guest& g, int32_t c, int32_t step);

}  // namespace game::frontend
