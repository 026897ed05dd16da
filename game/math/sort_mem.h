// Sorting through callbacks, binary searches, memory and string routines,
// bit arrays and two small numeric routines of the same module.
#pragma once

#include <cstdint>

#include "game/records/math/sort_mem.h"
#include "lib/guest/guest.h"

namespace game::math {

// compare(a, b) -> s32 sign and swap(a, b) are guest code addresses.
void qsort(guest::Guest& g, uint32_t first, uint32_t count, uint32_t size, uint32_t compare, uint32_t swap);
void qsort_short(guest::Guest& g, uint32_t lo, uint32_t hi, uint32_t size, uint32_t compare, uint32_t swap);
void vec2_from_s16(guest::Guest& g, uint32_t out, int32_t a, int32_t b);
void mem_move(guest::Guest& g, uint32_t dst, uint32_t src, uint32_t count);
void mem_set(guest::Guest& g, uint32_t dst, int32_t value, uint32_t count);
int32_t bsearch_int_find(guest::Guest& g, uint32_t array, int32_t count, uint32_t key);
int32_t bsearch_int(guest::Guest& g, uint32_t array, int32_t count, uint32_t key, uint32_t first_out,
                    uint32_t last_out);
int32_t bit_array_bytes(guest::Guest& g, int32_t bits);
int32_t bit_test(guest::Guest& g, uint32_t array, int32_t i);
void bit_assign(guest::Guest& g, uint32_t array, int32_t i, int32_t value);
void bit_toggle(guest::Guest& g, uint32_t array, int32_t i);
float ease_cosine(guest::Guest& g, float t);
uint32_t memcpy(guest::Guest& g, uint32_t dst, uint32_t src, int32_t n);
uint32_t strchr(guest::Guest& g, uint32_t s, int32_t c);
int32_t strlen(guest::Guest& g, uint32_t s);

}  // namespace game::math
