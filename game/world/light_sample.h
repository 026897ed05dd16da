// The level's static lights at a point: the cell's light volumes gathered
// and combined into the console's ambient-plus-one-light record (24 bytes:
// ambient colour twice, directional colour twice, s8 direction).
#pragma once

#include <cstdint>

#include "game/records/world/light_sample.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

void light_volumes_build(guest::Guest& g, guest::Unread unused, uint32_t request);
void world_lights_at(guest::Guest& g, uint32_t world, uint32_t p, uint32_t out, uint32_t count_out);
void lights_combine(guest::Guest& g, uint32_t lights, int32_t n, uint32_t p, uint32_t out);
void world_light_sample(guest::Guest& g, uint32_t world, uint32_t p, uint32_t out);
uint32_t world_has_cell_lights(guest::Guest& g, uint32_t world);

}  // namespace game::world
