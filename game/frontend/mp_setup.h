// The multi-player set-up menus' words and texts in the game's data, and
// the shared routines that the system calls only directly.
#pragma once

#include <array>
#include <cstdint>

#include "game/records/frontend/mp_setup.h"
#include "game/records/kernel/controllers.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

ConnectedPorts connected_ports(const guest::Guest& g);

// Multi-player flag on, four Views, the first `count` entries active on the
// connected ports in ascending order.
void mp_entries_reset(guest::Guest& g);
// The single player's entry on the first port holding A or Start.
void single_pick_controller(guest::Guest& g);
// The match limits from a time in choice units and a score limit.
void match_limits_set(guest::Guest& g, float time, int32_t score);

}  // namespace game::frontend
