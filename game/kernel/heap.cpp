// The game heap: fixed-place, lowest-fit and highest-fit allocation, free,
// reset and statistics (0x0021DC20..0x0021E280).
#include "game/kernel/heap.h"

#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "lib/runtime/error.h"

namespace game::kernel {

namespace {

using B = HeapBlock;

// Puts blk into the free list right after f (blk becomes the tail when f was).
void free_list_insert_after(Guest& g, uint32_t heap, uint32_t f, uint32_t blk) {
  uint32_t next = g.read(f, B::free_next);
  g.write(blk, B::free_prev, f);
  g.write(blk, B::free_next, next);
  if (next != 0) g.write(next, B::free_prev, blk);
  g.write(f, B::free_next, blk);
  if (g.read(heap, Heap::free_tail) == f) g.write(heap, Heap::free_tail, blk);
}

// Links blk's free-list neighbours to each other and moves the ends past it.
// blk's own links stay as they were.
void free_list_unlink(Guest& g, uint32_t heap, uint32_t blk) {
  uint32_t prev = g.read(blk, B::free_prev);
  uint32_t next = g.read(blk, B::free_next);
  if (prev != 0) g.write(prev, B::free_next, next);
  if (next != 0) g.write(next, B::free_prev, prev);
  if (g.read(heap, Heap::free_head) == blk) g.write(heap, Heap::free_head, next);
  if (g.read(heap, Heap::free_tail) == blk) g.write(heap, Heap::free_tail, next != 0 ? next : prev);
}

// A block whose free tail was used up leaves the free list with its links cleared.
void free_list_take(Guest& g, uint32_t heap, uint32_t blk) {
  free_list_unlink(g, heap, blk);
  g.write(blk, B::free_prev, 0);
  g.write(blk, B::free_next, 0);
}

// blk enters the address chain right above c.
void chain_after(Guest& g, uint32_t c, uint32_t blk) {
  uint32_t next = g.read(c, B::addr_next);
  g.write(blk, B::addr_prev, c);
  g.write(blk, B::addr_next, next);
  if (next != 0) g.write(next, B::addr_prev, blk);
  g.write(c, B::addr_next, blk);
}

uint32_t tail_start(const Guest& g, uint32_t blk) { return blk + g.read(blk, B::used_size); }
uint32_t tail_end(const Guest& g, uint32_t blk) { return tail_start(g, blk) + g.read(blk, B::free_size); }

// Gives blk the free space from its end up to limit, entering the free list
// after f when there is any.
void place_block(Guest& g, uint32_t heap, uint32_t f, uint32_t blk, uint32_t size, uint32_t limit) {
  uint32_t free = limit - (blk + size);
  g.write(blk, B::used_size, size);
  g.write(blk, B::free_size, free);
  if (free != 0) {
    free_list_insert_after(g, heap, f, blk);
  } else {
    g.write(blk, B::free_prev, 0);
    g.write(blk, B::free_next, 0);
  }
}

}  // namespace

/// 0x0021DC20 heap_alloc_at: places an n-byte block so that its data starts
/// at addr (a multiple of 16). Only the free tail of the last free-list block
/// below addr is tried. Returns addr, or 0 when the place is not free.
uint32_t heap_alloc_at(Guest& g, uint32_t heap, uint32_t addr, uint32_t n) {
  uint32_t size = heap_block_size(n);
  uint32_t blk = addr - B::size;
  uint32_t f = g.read(heap, Heap::free_head);
  if (f == 0) return 0;
  for (uint32_t next = g.read(f, B::free_next); next != 0 && next < addr; next = g.read(f, B::free_next)) f = next;
  uint32_t start = tail_start(g, f);
  uint32_t end = tail_end(g, f);
  if (blk < start || blk + size > end) return 0;
  place_block(g, heap, f, blk, size, end);
  uint32_t below = blk - start;
  g.write(f, B::free_size, below);
  if (below == 0) free_list_take(g, heap, f);
  chain_after(g, f, blk);
  return addr;
}
GUEST_ROUTINE(heap_alloc_at);

/// 0x0021DD70 heap_reset: frees every block above the base block. No callers.
void heap_reset(Guest& g, uint32_t heap) {
  uint32_t base = g.read(heap, Heap::first_block);
  for (uint32_t blk = g.read(base, B::addr_next); blk != 0; blk = g.read(base, B::addr_next))
    heap_free(g, heap, blk + B::size);
}
GUEST_ROUTINE(heap_reset);

/// 0x0021DEA4 heap_init: a heap over [start, start + size) holding only the
/// header-only base block, whose free tail is all the rest.
void heap_init(Guest& g, uint32_t heap, uint32_t start, uint32_t size) {
  uint32_t base = (start + 15u) & ~15u;
  uint32_t length = (size - (base - start)) & ~15u;
  // A range without room for the base header would wrap the free size and let
  // allocations run over other memory; the game's heap is megabytes.
  if (size < base - start || length < B::size) {
    rt::error_report("The heap at 0x%08X is too small: %u bytes from 0x%08X leave no room for its base block.", heap,
                     size, start);
    RT_FATAL(1);
  }
  uint32_t space = length - B::size;
  g.write(base, B::free_prev, 0);
  g.write(base, B::free_next, 0);
  g.write(base, B::addr_prev, 0);
  g.write(base, B::addr_next, 0);
  g.write(base, B::used_size, B::size);
  g.write(base, B::free_size, space);
  g.write(heap, Heap::first_block, base);
  g.write(heap, Heap::free_head, space != 0 ? base : 0);
  g.write(heap, Heap::free_tail, space != 0 ? base : 0);
}
GUEST_ROUTINE(heap_init);

/// 0x0021DF00 heap_alloc: lowest fit. The block takes the start of the first
/// free tail that is large enough and keeps the rest of it. Returns the data
/// pointer (block + 32), or 0 when no free tail is large enough.
uint32_t heap_alloc(Guest& g, uint32_t heap, uint32_t n) {
  uint32_t size = heap_block_size(n);
  uint32_t c = g.read(heap, Heap::free_head);
  while (c != 0 && g.read(c, B::free_size) < size) c = g.read(c, B::free_next);
  if (c == 0) return 0;
  uint32_t blk = tail_start(g, c);
  place_block(g, heap, c, blk, size, tail_end(g, c));
  g.write(c, B::free_size, 0);
  free_list_take(g, heap, c);
  chain_after(g, c, blk);
  return blk + B::size;
}
GUEST_ROUTINE(heap_alloc);

/// 0x0021E014 heap_alloc_top: highest fit. The block takes the end of the
/// highest free tail that is large enough. Returns the data pointer, or 0.
uint32_t heap_alloc_top(Guest& g, uint32_t heap, uint32_t n) {
  uint32_t size = heap_block_size(n);
  uint32_t c = g.read(heap, Heap::free_tail);
  while (c != 0 && g.read(c, B::free_size) < size) c = g.read(c, B::free_prev);
  if (c == 0) return 0;
  uint32_t end = tail_end(g, c);
  uint32_t blk = end - size;
  place_block(g, heap, c, blk, size, end);
  uint32_t left = g.read(c, B::free_size) - size;
  g.write(c, B::free_size, left);
  if (left == 0) free_list_take(g, heap, c);
  chain_after(g, c, blk);
  return blk + B::size;
}
GUEST_ROUTINE(heap_alloc_top);

/// 0x0021E10C heap_free: the block's whole span joins the free tail of the
/// block below. ptr must be a live data pointer of this heap (unchecked).
/// Returns that free tail's size minus one header (its usable size).
uint32_t heap_free(Guest& g, uint32_t heap, uint32_t ptr) {
  uint32_t blk = ptr - B::size;
  uint32_t p = g.read(blk, B::addr_prev);
  uint32_t blk_free = g.read(blk, B::free_size);
  if (g.read(p, B::free_size) == 0) {
    // p enters the free list at its address position: after the nearest
    // block below it that has a free tail.
    uint32_t f = g.read(blk, B::free_prev);
    if (f == 0) {
      f = g.read(p, B::addr_prev);
      while (f != 0 && g.read(f, B::free_size) == 0) f = g.read(f, B::addr_prev);
    }
    if (f != 0) {
      free_list_insert_after(g, heap, f, p);
    } else {
      uint32_t head = g.read(heap, Heap::free_head);
      g.write(p, B::free_prev, 0);
      g.write(p, B::free_next, head);
      if (head != 0) g.write(head, B::free_prev, p);
      g.write(heap, Heap::free_head, p);
      if (g.read(heap, Heap::free_tail) == 0) g.write(heap, Heap::free_tail, p);
    }
  }
  g.write(p, B::free_size, g.read(p, B::free_size) + g.read(blk, B::used_size) + blk_free);
  uint32_t next = g.read(blk, B::addr_next);
  if (next != 0) g.write(next, B::addr_prev, p);
  g.write(p, B::addr_next, next);
  //! faithful: the freed header keeps its words; only its neighbours forget it.
  if (blk_free != 0) free_list_unlink(g, heap, blk);
  return g.read(p, B::free_size) - B::size;
}
GUEST_ROUTINE(heap_free);

/// 0x0021E22C heap_stats: writes the sum and the largest of all free tails
/// (header bytes included) to the words at total and largest. No callers.
void heap_stats(Guest& g, uint32_t heap, uint32_t total, uint32_t largest) {
  g.write_u32(total, 0);
  g.write_u32(largest, 0);
  for (uint32_t blk = g.read(heap, Heap::free_head); blk != 0; blk = g.read(blk, B::free_next)) {
    uint32_t free = g.read(blk, B::free_size);
    g.write_u32(total, g.u32(total) + free);
    if (free > g.u32(largest)) g.write_u32(largest, free);
  }
}
GUEST_ROUTINE(heap_stats);

}  // namespace game::kernel
