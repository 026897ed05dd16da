// The player's own steps that several of its files share: the level's
// cut-scene table, the record's reset and the step's event firing.
#pragma once

#include <cstdint>

#include "game/records/frontend/cutscene_table.h"
#include "lib/guest/guest.h"

namespace game::frontend {

// Entry i of the level's table: 0 the rows, i + 1 row i's stored sequence.
TableEntry table_entry(guest::Guest& g, int32_t i);
// The entry through the resource manager, synchronously, with the load
// callback (a guest address, or 0); its MemHandle with a reference, or 0.
uint32_t table_fetch(guest::Guest& g, int32_t i, uint32_t callback);
// Row row of the fetched row table (its MemHandle).
uint32_t table_row(const guest::Guest& g, uint32_t table, int32_t row);
// The rows of the table: its entry count less the row table itself.
int32_t table_rows(guest::Guest& g);

// The record as at game start, with that bar aspect.
void cutscene_reset(guest::Guest& g, float bar_aspect);
// While playing, the events between prev_time and time, across a wrap of
// the time (prev_time > time) from prev_time to the end and from the start.
void cutscene_fire_due(guest::Guest& g);

}  // namespace game::frontend
