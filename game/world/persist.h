// Persistence bits: per level, four rows of single-bit flags that outlive
// the level's actors (what is gone, taken or has fired), and one countdown
// byte per placement-event group. The store is the loaded copy of a main
// container entry (World +0x74); world_reload_data restores it from the ROM,
// nothing here allocates, clears or resizes it.
//
// Layout, every step an OffsetBlock entry: store -> entry 0 (levels) ->
// entry L (categories of level L) -> entry C -> entry 1 = the bit array;
// store -> entry 1 -> entry 1 = the countdown bytes. Bit i of an array is
// bit i % 8 of its byte i / 8. Indices are not checked: the data comes from
// a ROM that passed the digest gate and sizes each array for its level.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/world/persist.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

// Address of the bit array of one category of one level.
uint32_t persist_bits_get(guest::Guest& g, uint32_t world, int32_t category, int32_t level);

uint32_t persist_bit_test(guest::Guest& g, uint32_t world, uint32_t actor);
void persist_flag_write_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value);
void func_00203D3C(guest::Guest& g);
void persist_flag_write(guest::Guest& g, uint32_t world, int32_t index, int32_t value);
uint32_t persist_flag_test(guest::Guest& g, uint32_t world, int32_t index);
void persist_bit_write(guest::Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value);
void persist_bit_set(guest::Guest& g, uint32_t world, uint32_t actor, int32_t value);
void persist_placement_write_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value);
void persist_placement_bit_write(guest::Guest& g, uint32_t world, uint32_t record, int32_t value);
uint32_t persist_placement_bit_test(guest::Guest& g, uint32_t world, uint32_t record);
void persist_event_write_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index, int32_t value);
void persist_event_bit_write(guest::Guest& g, uint32_t world, uint32_t event, int32_t value);
uint32_t persist_event_bit_test(guest::Guest& g, uint32_t world, uint32_t event);
void persist_group_count_decrement(guest::Guest& g, uint32_t world, uint32_t group);
uint32_t persist_group_count_zero(guest::Guest& g, uint32_t world, uint32_t group);
void persist_bit_write_any(guest::Guest& g, uint32_t world, int32_t category, int32_t level, int32_t index,
                           int32_t value);
uint32_t persist_bit_test_any(guest::Guest& g, uint32_t world, int32_t category, int32_t level, int32_t index);
uint32_t persist_flag_test_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index);
uint32_t persist_actor_test_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index);
uint32_t persist_placement_test_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index);
uint32_t persist_event_test_level(guest::Guest& g, uint32_t world, int32_t level, int32_t index);
uint32_t persist_group_count_ptr(guest::Guest& g, uint32_t world, uint32_t group);

}  // namespace game::world
