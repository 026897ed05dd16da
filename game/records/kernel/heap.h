// The records and game data of the game heap: the guest words that the routines of game/kernel/heap.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

struct Heap {                                          // the game heap is kGameHeap
  static constexpr Field<uint32_t> free_head{0x00};    // lowest block with a free tail, 0 none
  static constexpr Field<uint32_t> free_tail{0x04};    // highest block with a free tail, 0 none
  static constexpr Field<uint32_t> first_block{0x08};  // header-only base block, never freed
  static constexpr Field<uint32_t> unk_0C{0x0C};       // never touched by the heap
  static constexpr uint32_t size = 0x10;
};

// Header at the start of every block; the caller's data starts at block + 32.
struct HeapBlock {
  static constexpr Field<uint32_t> free_prev{0x00};  // 0 at the head or when not in the free list
  static constexpr Field<uint32_t> free_next{0x04};  // 0 at the tail or when not in the free list
  static constexpr Field<uint32_t> addr_prev{0x08};  // block directly below; 0 only for the base block
  static constexpr Field<uint32_t> addr_next{0x0C};  // block directly above; 0 for the highest
  static constexpr Field<uint32_t> used_size{0x10};  // bytes including this header; multiple of 16
  static constexpr Field<uint32_t> free_size{0x14};  // free bytes from block + used_size to the next block
  static constexpr uint32_t size = 0x20;             // +0x18..+0x1F never written
};
static_assert(HeapBlock::free_size.end() <= HeapBlock::size);

inline constexpr uint32_t kGameHeap = 0x800DEEF8;
// The game heap starts where the game's static data ends.
inline constexpr uint32_t kGameHeapStart = guest::memory_map::kUninitialisedData.end;
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kGameHeap, Heap::size));

// Block size of an n-byte request: header plus n, rounded up to 16.
constexpr uint32_t heap_block_size(uint32_t n) { return (n + 47u) & ~15u; }

}  // namespace game::kernel
