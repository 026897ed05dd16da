// The movement steps and view routines that the movement state updates are
// built from, in their typed form.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::player {

uint32_t player_try_jump(guest::Guest& g, uint32_t p, uint32_t body);
void player_ground_move(guest::Guest& g, uint32_t p, uint32_t body, uint32_t params);
void player_oriented_move(guest::Guest& g, uint32_t p, uint32_t body, uint32_t params);
uint32_t player_try_land(guest::Guest& g, uint32_t p, uint32_t body);
void player_view_settle(guest::Guest& g, uint32_t p, uint32_t body);
void player_view_walk_bob(guest::Guest& g, uint32_t p, uint32_t body);
void player_air_update(guest::Guest& g, uint32_t p, uint32_t body);

}  // namespace game::player
