// The game's one list type: doubly linked through link words inside the
// listed records, at byte offsets the header records, so a record can be on
// several lists through different link pairs. Every pool of the game uses it.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace kernel {

using guest::Field;
using guest::Guest;

struct ListHeader {
  static constexpr Field<uint32_t> head{0x00};         // first record, 0 when empty
  static constexpr Field<uint32_t> tail{0x04};         // last record; stale after popping the last one
  static constexpr Field<uint32_t> prev_offset{0x08};  // offset of a record's link to the previous one
  static constexpr Field<uint32_t> next_offset{0x0C};  // offset of a record's link to the next one
  static constexpr Field<int32_t> count{0x10};
  static constexpr uint32_t size = 0x14;
};
static_assert(ListHeader::count.end() == ListHeader::size);

// The link words of record r on list.
inline uint32_t list_prev(const Guest& g, uint32_t list, uint32_t r) {
  return g.u32(r + g.read(list, ListHeader::prev_offset));
}
inline uint32_t list_next(const Guest& g, uint32_t list, uint32_t r) {
  return g.u32(r + g.read(list, ListHeader::next_offset));
}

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

}  // namespace kernel
