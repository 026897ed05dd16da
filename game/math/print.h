// The game's formatted printing: sprintf over a print engine that sends its
// output through a guest callback, and the reader of the FPU control word.
#pragma once

#include <cstdint>

#include "game/records/math/print.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

uint32_t fpu_get_csr(guest::Guest& g);
// The values after fmt are the guest's variadic arguments: a2, a3, then the
// caller's stack words from sp + 16.
int32_t sprintf(guest::Guest& g, uint32_t buf, uint32_t fmt, uint32_t arg2, uint32_t arg3);
uint32_t sprintf_copy(guest::Guest& g, uint32_t dst, uint32_t src, int32_t n);
int32_t print_engine(guest::Guest& g, uint32_t out, uint32_t state, uint32_t fmt, uint32_t va);
void print_field(guest::Guest& g, uint32_t field, uint32_t va_ptr, uint8_t conversion, uint32_t prefix);
void print_integer(guest::Guest& g, uint32_t field, uint8_t conversion);
void s64_divmod(guest::Guest& g, uint32_t result, int64_t num, int64_t den);
void print_float(guest::Guest& g, guest::Unread field, guest::Unread conversion);

}  // namespace game::math
