// The records and game data of the player's own steps that several of its files share: the guest words that the
// routines of game/frontend/cutscene_table.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::frontend {

struct TableEntry {
  uint32_t addr;  // ROM address; 0 when the level has no table
  uint32_t size;
};

}  // namespace game::frontend
