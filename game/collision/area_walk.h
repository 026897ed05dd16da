// Walks over the collision mesh's neighbour links: switching an area on and
// off, moving an area's floor, clearing visited marks.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

void tri_area_mark(guest::Guest& g, uint32_t t);
void tri_area_unmark(guest::Guest& g, uint32_t t);
void tri_area_set_height(guest::Guest& g, uint32_t t, float h);
void tri_area_mark_walk(guest::Guest& g, uint32_t t, uint32_t area);
void tri_area_unmark_walk(guest::Guest& g, uint32_t t, uint32_t area);
void tri_area_set_height_walk(guest::Guest& g, uint32_t t, float h, uint32_t area);
void tri_clear_flag8000(guest::Guest& g, uint32_t t);
void tri_clear_flag1000(guest::Guest& g, uint32_t t);

}  // namespace game::collision
