// The records and game data of cutscene table: the guest words the routines of
// game/frontend/cutscene_table.h read and write, described once.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::frontend {

struct TableEntry {
  uint32_t addr;  // ROM address; 0 when the level has no table
  uint32_t size;
};

}  // namespace game::frontend
