// Sorting, searching, memory and string routines and bit arrays: guest
// 0x00259320 .. 0x002A0650. Callbacks are guest code addresses reached
// through the runtime's lookup; addresses compare as unsigned words.
#include "game/math/sort_mem.h"

#include <array>

#include "game/guest/call.h"
#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace sort_mem_data;

// Ranges of this many elements or fewer are selection-sorted, never
// partitioned.
constexpr uint32_t kShortRange = 8;
// Pending ranges: the larger part of each partition is pushed and only
// ranges of 9 or more are partitioned, so fewer than 30 are ever pending.
constexpr int kPendingMax = 30;

int32_t compare(Guest& g, uint32_t fn, uint32_t a, uint32_t b) { return guest::call_guest<int32_t>(g, fn, a, b); }
void swap(Guest& g, uint32_t fn, uint32_t a, uint32_t b) { guest::call_guest<void>(g, fn, a, b); }

// Lower bound of key in an ascending array of u32 (count > 0).
int32_t lower_bound(const Guest& g, uint32_t array, int32_t count, uint32_t key) {
  int32_t lo = 0, hi = count - 1;
  while (lo < hi) {
    int32_t mid = static_cast<int32_t>(static_cast<uint32_t>(lo + hi) >> 1);
    if (g.u32(array + 4u * static_cast<uint32_t>(mid)) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

uint32_t element(uint32_t array, int32_t i) { return array + 4u * static_cast<uint32_t>(i); }

// Byte and mask of bit i: bit i % 8 of byte i / 8 (signed division; a
// negative remainder shifts by its low five bits, as the console's shift).
uint32_t bit_byte(uint32_t array, int32_t i) { return array + static_cast<uint32_t>(i / 8); }
uint32_t bit_mask(int32_t i) { return guest::shl32(1, static_cast<uint32_t>(i % 8)); }

}  // namespace

/// 0x00259320: sorts count elements of size bytes at first, ascending by the
/// compare callback; all element movement goes through the swap callback.
/// Iterative: the larger part of each partition is pushed, the smaller one
/// continued.
void qsort(Guest& g, uint32_t first, uint32_t count, uint32_t size, uint32_t cmp, uint32_t swp) {
  if (count < 2 || size == 0) return;
  std::array<uint32_t, kPendingMax> pending_lo{}, pending_hi{};
  int depth = 0;
  uint32_t lo = first;
  uint32_t hi = first + size * (count - 1);
  for (;;) {
    uint32_t n = (hi - lo) / size + 1;
    if (n <= kShortRange) {
      qsort_short(g, lo, hi, size, cmp, swp);
    } else {
      // The middle element is the pivot; it waits at lo until the end.
      swap(g, swp, lo + (n / 2) * size, lo);
      uint32_t i = lo, j = hi + size;
      for (;;) {
        do i += size;
        while (i <= hi && compare(g, cmp, i, lo) <= 0);
        do j -= size;
        while (j > lo && compare(g, cmp, j, lo) >= 0);
        if (j < i) break;
        swap(g, swp, i, j);
      }
      swap(g, swp, lo, j);
      // Left part lo .. j - size, right part i .. hi.
      if (static_cast<int32_t>(j - lo) <= static_cast<int32_t>(hi - i)) {
        if (i < hi) {
          pending_lo[depth] = i, pending_hi[depth] = hi;
          depth++;
        }
        if (lo + size < j) {
          hi = j - size;
          continue;
        }
      } else {
        if (lo + size < j) {
          pending_lo[depth] = lo, pending_hi[depth] = j - size;
          depth++;
        }
        if (i < hi) {
          lo = i;
          continue;
        }
      }
    }
    if (depth == 0) return;
    depth--;
    lo = pending_lo[depth];
    hi = pending_hi[depth];
  }
}
GUEST_ROUTINE(qsort);

/// 0x00259514: selection sort of [lo, hi]: the first of equal maxima is
/// swapped to the end (also when it is already there).
void qsort_short(Guest& g, uint32_t lo, uint32_t hi, uint32_t size, uint32_t cmp, uint32_t swp) {
  while (lo < hi) {
    uint32_t max = lo;
    for (uint32_t e = lo + size; e <= hi; e += size)
      if (compare(g, cmp, e, max) > 0) max = e;
    swap(g, swp, max, hi);
    hi -= size;
  }
}
GUEST_ROUTINE(qsort_short);

/// 0x0026A920: out[0], out[1] = the low 16 bits of a and b as signed values.
void vec2_from_s16(Guest& g, uint32_t out, int32_t a, int32_t b) {
  g.write_f32(out, static_cast<float>(static_cast<int16_t>(a)));
  g.write_f32(out + 4, static_cast<float>(static_cast<int16_t>(b)));
}
GUEST_ROUTINE(vec2_from_s16);

/// 0x0026A970: copies count bytes, upward when dst lies below src and
/// downward otherwise, so overlapping ranges in either direction come out as
/// through a temporary buffer.
void mem_move(Guest& g, uint32_t dst, uint32_t src, uint32_t count) { g.copy(dst, src, count); }
GUEST_ROUTINE(mem_move);

/// 0x0026AA3C: count bytes of value's low 8 bits at dst.
void mem_set(Guest& g, uint32_t dst, int32_t value, uint32_t count) { g.fill(dst, static_cast<uint8_t>(value), count); }
GUEST_ROUTINE(mem_set);

/// 0x0026AA60: index of the first element equal to key in an ascending
/// array of u32, else -1.
int32_t bsearch_int_find(Guest& g, uint32_t array, int32_t count, uint32_t key) {
  if (count == 0) return -1;
  int32_t i = lower_bound(g, array, count, key);
  return g.u32(element(array, i)) == key ? i : -1;
}
GUEST_ROUTINE(bsearch_int_find);

/// 0x0026AAC8: 1 with the first and last index of the run equal to key
/// stored, else 0 with nothing stored.
int32_t bsearch_int(Guest& g, uint32_t array, int32_t count, uint32_t key, uint32_t first_out, uint32_t last_out) {
  if (count == 0) return 0;
  int32_t n = lower_bound(g, array, count, key);
  if (g.u32(element(array, n)) != key) return 0;
  int32_t first = n, last = n;
  while (first > 0 && g.u32(element(array, first - 1)) == key) first--;
  while (last + 1 < count && g.u32(element(array, last + 1)) == key) last++;
  g.write_s32(first_out, first);
  g.write_s32(last_out, last);
  return 1;
}
GUEST_ROUTINE(bsearch_int);

/// 0x0026ABB4: bytes of a bit array of n bits.
int32_t bit_array_bytes(Guest&, int32_t bits) { return (bits + 7) / 8; }
GUEST_ROUTINE(bit_array_bytes);

/// 0x0026ABC8: 1 when bit i is set (bit i % 8 of byte i / 8), else 0.
int32_t bit_test(Guest& g, uint32_t array, int32_t i) { return (g.u8(bit_byte(array, i)) & bit_mask(i)) != 0; }
GUEST_ROUTINE(bit_test);

/// 0x0026AC00: sets bit i when value is non-zero, clears it otherwise.
void bit_assign(Guest& g, uint32_t array, int32_t i, int32_t value) {
  uint32_t byte = g.u8(bit_byte(array, i));
  byte = value != 0 ? byte | bit_mask(i) : byte & ~bit_mask(i);
  g.write_u8(bit_byte(array, i), static_cast<uint8_t>(byte));
}
GUEST_ROUTINE(bit_assign);

/// 0x0026AC54: inverts bit i.
void bit_toggle(Guest& g, uint32_t array, int32_t i) {
  g.write_u8(bit_byte(array, i), static_cast<uint8_t>(g.u8(bit_byte(array, i)) ^ bit_mask(i)));
}
GUEST_ROUTINE(bit_toggle);

/// 0x0026AC8C: a cosine ease over t clamped to [0, max]:
/// (one - cosf(t * scale)) * half with the constants of the game's data.
float ease_cosine(Guest& g, float t) {
  const float max = g.f32(kEaseMaxT);
  if (t < 0.0f) t = 0.0f;
  if (t > max) t = max;
  return (g.f32(kEaseOne) - cosf(g, t * g.f32(kEaseScale))) * g.f32(kEaseHalf);
}
GUEST_ROUTINE(ease_cosine);

/// 0x002A05F0: copies n bytes one at a time from the lowest address up;
/// returns dst. A dst inside (src, src + n) therefore repeats the bytes
/// before it.
uint32_t memcpy(Guest& g, uint32_t dst, uint32_t src, int32_t n) {
  if (n <= 0) return dst;
  const uint32_t count = static_cast<uint32_t>(n);
  const uint32_t ahead = dst - src;
  if (ahead == 0 || ahead >= count) {
    g.copy(dst, src, count);  // no byte is read after it was written: same as the byte loop
  } else {
    for (uint32_t i = 0; i < count; i++) g.write_u8(dst + i, g.u8(src + i));
  }
  return dst;
}
GUEST_ROUTINE(memcpy);

/// 0x002A0618: the address of the first byte equal to c's low byte, 0 when
/// the terminator comes first; c = 0 finds the terminator.
uint32_t strchr(Guest& g, uint32_t s, int32_t c) {
  const uint8_t want = static_cast<uint8_t>(c);
  for (;; s++) {
    uint8_t b = g.u8(s);
    if (b == want) return s;
    if (b == 0) return 0;
  }
}
GUEST_ROUTINE(strchr);

/// 0x002A0650: bytes before the terminating 0.
int32_t strlen(Guest& g, uint32_t s) {
  int32_t n = 0;
  while (g.u8(s + static_cast<uint32_t>(n)) != 0) n++;
  return n;
}
GUEST_ROUTINE(strlen);

}  // namespace game::math
