// The horizontal plane layers of a View (cloud, mist, water): the level's
// table of plane kinds, the per-frame update of a View's sorted-item block
// and the drawing of its active planes, farthest first on each side of the
// eye.
#pragma once

#include <cstdint>

#include "game/records/render/plane_layers.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::render {

using guest::Field;
using guest::Global;

void sortdraw_item_draw(guest::Guest& g, uint32_t item, uint32_t view);
void sortdraw_view_update(guest::Guest& g, uint32_t block, uint32_t view);
void sortdraw_view_items(guest::Guest& g, uint32_t block, uint32_t view);
void sortdraw_item_setup(guest::Guest& g, uint32_t item, uint32_t def, uint32_t bit);
int32_t sortdraw_item_step(guest::Guest& g, uint32_t item, uint32_t mask, float ground, int32_t below, float lowered,
                           uint32_t view);
void sortdraw_swap(guest::Guest& g, uint32_t a, uint32_t b);
int32_t sortdraw_cmp_above(guest::Guest& g, uint32_t a, uint32_t b);
int32_t sortdraw_cmp_below(guest::Guest& g, uint32_t a, uint32_t b);

}  // namespace game::render
