// The records and game data of the game's one list type: the guest words that the routines of game/kernel/list.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::kernel {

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

}  // namespace game::kernel
