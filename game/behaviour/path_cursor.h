// PathCursor: one follower's place on one of the level's paths (the World's
// point sets), with its direction.
#pragma once

#include <cstdint>

#include "game/records/behaviour/path_cursor.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

void path_cursor_step(guest::Guest& g, uint32_t cursor, uint32_t follower);
void path_cursor_start(guest::Guest& g, uint32_t cursor, uint32_t path, uint32_t position);
uint32_t path_cursor_point(guest::Guest& g, uint32_t cursor);

}  // namespace game::behaviour
