// The records and game data of the key index: the guest words that the routines of game/kernel/key_index.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

// Size words in the game's data image.
struct KeyIndexSize {
  static constexpr uint32_t base = 0x800ACC08;
  static constexpr Field<uint32_t> key_capacity{0x00};    // power of two, at least the number asked for
  static constexpr Field<uint32_t> key_slot_count{0x04};  // 2 x key_capacity
  static constexpr uint32_t size = 0x08;
};

struct KeyIndexTable {
  static constexpr uint32_t base = 0x800E52F0;
  static constexpr Field<uint32_t> home_mask{0x00};  // key_slot_count - 2: home slots are even
  static constexpr Field<uint32_t> key_table{0x04};  // slot array on the game heap
  static constexpr Field<uint32_t> slot_mask{0x08};  // key_slot_count - 1
  static constexpr uint32_t size = 0x0C;
};
// Returned and cleared by func_0021E52C; nothing else in the game touches it.
inline constexpr guest::Global<uint32_t> D_800ACC10{0x800ACC10};
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, KeyIndexSize::base, KeyIndexSize::size));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, KeyIndexTable::base,
                                          KeyIndexTable::size));

struct KeySlot {
  static constexpr Field<uint32_t> key{0x00};    // 0 in an empty slot
  static constexpr Field<uint32_t> value{0x04};  // 0: the slot is empty
  static constexpr Field<uint32_t> index{0x08};  // the slot's own number, written once at init
  static constexpr Field<uint32_t> next{0x0C};   // next slot of the chain, 0 at its end
  static constexpr uint32_t size = 0x10;
};

constexpr uint32_t key_hash(uint32_t k) { return (k >> 1) ^ (k << 5) ^ (k >> 9) ^ (k >> 17); }

}  // namespace game::kernel
