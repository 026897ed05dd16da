// The key index: creation, insertion and removal (0x0021E280..0x0021E5C8).
#include "game/kernel/key_index.h"

#include <bit>

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/kernel/heap.h"
#include "lib/runtime/error.h"

namespace game::kernel {

namespace {

using S = KeySlot;
using T = KeyIndexTable;

// Exponent of the smallest power of two not below n, except that 0 gives 1.
uint32_t pow2_exponent(uint32_t n) {
  uint32_t p = n == 0 ? 0 : 31u - static_cast<uint32_t>(std::countl_zero(n));
  return std::popcount(n) == 1 ? p : p + 1;
}

uint32_t slot_addr(const Guest& g, uint32_t i) { return g.read(T::base, T::key_table) + i * S::size; }

void clear_slot(Guest& g, uint32_t s) {
  g.write(s, S::key, 0);
  g.write(s, S::value, 0);
  g.write(s, S::next, 0);
}

}  // namespace

uint32_t key_index_home(const Guest& g, uint32_t key) {
  return slot_addr(g, key_hash(key) & g.read(T::base, T::home_mask));
}

uint32_t key_index_find(const Guest& g, uint32_t key) {
  for (uint32_t s = key_index_home(g, key); s != 0; s = g.read(s, S::next))
    if (g.read(s, S::key) == key) return g.read(s, S::value);
  return 0;
}

/// 0x0021E280 key_index_init: a table for at least n keys on the game heap,
/// every slot empty and numbered.
void key_index_init(Guest& g, uint32_t n) {
  uint32_t p = pow2_exponent(n);
  uint32_t slots = guest::shl32(2, p);
  g.write(KeyIndexSize::base, KeyIndexSize::key_capacity, guest::shl32(1, p));
  g.write(KeyIndexSize::base, KeyIndexSize::key_slot_count, slots);
  g.write(T::base, T::home_mask, slots - 2);
  g.write(T::base, T::slot_mask, slots - 1);
  // Runs once at start-up on an empty heap of megabytes, so the allocation
  // is not checked.
  uint32_t table = heap_alloc(g, kGameHeap, slots * S::size);
  g.write(T::base, T::key_table, table);
  for (uint32_t i = 0; i < slots; i++) {
    uint32_t s = table + i * S::size;
    clear_slot(g, s);
    g.write(s, S::index, i);
  }
}
GUEST_ROUTINE(key_index_init);

/// 0x0021E354 key_index_insert: stores value (non-zero) for key; an existing
/// key gets the new value. A key whose home is taken goes to the first free
/// odd slot from the chain's end on, and the chain is extended to it.
void key_index_insert(Guest& g, uint32_t key, uint32_t value) {
  uint32_t home = key_index_home(g, key);
  if (g.read(home, S::value) == 0) {
    g.write(home, S::key, key);
    g.write(home, S::value, value);
    return;
  }
  uint32_t last = home;
  for (uint32_t s = home; s != 0; s = g.read(s, S::next)) {
    if (g.read(s, S::key) == key) {
      g.write(s, S::value, value);
      return;
    }
    last = s;
  }
  uint32_t mask = g.read(T::base, T::slot_mask);
  uint32_t odd_slots = g.read(KeyIndexSize::base, KeyIndexSize::key_capacity);
  uint32_t i = g.read(last, S::index) | 1u;
  // deviation: the game probes for ever when every odd slot is taken; we
  // stop after one round and end the run with a report.
  for (uint32_t tries = 0; g.read(slot_addr(g, i), S::value) != 0; i = (i + 2) & mask) {
    if (++tries >= odd_slots) {
      rt::error_report("The key index is full: no overflow slot is left for key 0x%08X.", key);
      RT_FATAL(1);
    }
  }
  uint32_t s = slot_addr(g, i);
  g.write(s, S::key, key);
  g.write(s, S::value, value);
  g.write(last, S::next, s);
}
GUEST_ROUTINE(key_index_insert);

/// 0x0021E428 key_index_remove: drops key; a key that is not stored changes
/// nothing. The chain stays compact: a removed slot with a successor takes
/// the successor's contents and the successor's slot is freed.
void key_index_remove(Guest& g, uint32_t key) {
  uint32_t prev = 0;
  uint32_t e = key_index_home(g, key);
  while (g.read(e, S::key) != key) {
    prev = e;
    e = g.read(e, S::next);
    if (e == 0) return;
  }
  uint32_t succ = g.read(e, S::next);
  if (succ != 0) {
    g.write(e, S::key, g.read(succ, S::key));
    g.write(e, S::value, g.read(succ, S::value));
    g.write(e, S::next, g.read(succ, S::next));
    clear_slot(g, succ);
  } else {
    if (prev != 0) g.write(prev, S::next, 0);
    clear_slot(g, e);
  }
}
GUEST_ROUTINE(key_index_remove);

/// 0x0021E4E0 key_index_pow2: the smallest power of two not below x (2 for
/// x = 0), rounded as key_index_init rounds. No callers.
uint32_t key_index_pow2(Guest&, uint32_t x) { return guest::shl32(1, pow2_exponent(x)); }
GUEST_ROUTINE(key_index_pow2);

/// 0x0021E52C: returns the word D_800ACC10 and clears it; nothing else in
/// the game touches that word. No callers.
uint32_t func_0021E52C(Guest& g) {
  uint32_t v = D_800ACC10.get(g);
  D_800ACC10.set(g, 0);
  return v;
}
GUEST_ROUTINE(func_0021E52C);

}  // namespace game::kernel
