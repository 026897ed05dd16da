// The sorted-item block every View embeds (View +0x540): four records for
// the horizontal textured planes (cloud, mist, water), a free list, an
// active list and a mask of the plane kinds active. The per-frame update and
// drawing of the planes move records between the lists the same way.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/render/records.h"
#include "game/records/render/sorted_items.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::render {

void sortdraw_block_init(guest::Guest& g, uint32_t block);
uint32_t sortdraw_item_take(guest::Guest& g, uint32_t block);
void sortdraw_item_release(guest::Guest& g, uint32_t block, uint32_t item);

}  // namespace game::render
