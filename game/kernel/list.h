// The game's one list type: doubly linked through link words inside the
// listed records, at byte offsets the header records, so a record can be on
// several lists through different link pairs. Every pool of the game uses it.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// Those that change the count return the new count.
void list_init(Guest& g, uint32_t list, uint32_t prev_offset, uint32_t next_offset);
int32_t list_push_head(Guest& g, uint32_t list, uint32_t r);
int32_t list_push_tail(Guest& g, uint32_t list, uint32_t r);
int32_t list_insert_before(Guest& g, uint32_t list, uint32_t ref, uint32_t r);
int32_t list_insert_after(Guest& g, uint32_t list, uint32_t ref, uint32_t r);
int32_t list_remove(Guest& g, uint32_t list, uint32_t r);
int32_t list_pop_head(Guest& g, uint32_t list);
int32_t list_pop_tail(Guest& g, uint32_t list);
int32_t list_move_to_head(Guest& g, uint32_t list, uint32_t r);
int32_t list_move_to_tail(Guest& g, uint32_t list, uint32_t r);
uint32_t list_pick_random(Guest& g, uint32_t list);
int32_t list_contains(Guest& g, uint32_t list, uint32_t r);

}  // namespace game::kernel
