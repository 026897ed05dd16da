// 64-bit arithmetic for the game's 32-bit code and the 16-bit float words:
// guest 0x0027E020 .. 0x002A7270.
#include "game/math/int64.h"

#include <bit>

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "lib/runtime/error.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace int64_data;

// The break instruction each division routine reaches on a zero divisor.
constexpr uint32_t kS64DivBreak = 0x002A5DFC;
constexpr uint32_t kS64ModBreak = 0x002A6334;
constexpr uint32_t kU64DivBreak = 0x002A691C;
constexpr uint32_t kU64ModBreak = 0x002A6DE4;

// The double of a word taken as unsigned, the way the game builds it from a
// signed conversion and a correction.
double unsigned_word(const Guest& g, uint32_t w, uint32_t correction) {
  double d = static_cast<double>(static_cast<int32_t>(w));
  if (static_cast<int32_t>(w) < 0) d = d + g.f64(correction);
  return d;
}

}  // namespace

/// 0x0027E020: the upper 16 bits of f's pattern (truncated, not rounded).
uint32_t float_to_hi16(Guest&, float f) { return std::bit_cast<uint32_t>(f) >> 16; }
GUEST_ROUTINE(float_to_hi16);

/// 0x0027E030: the float whose pattern is w << 16.
float hi16_to_float(Guest&, uint32_t w) { return std::bit_cast<float>(w << 16); }
GUEST_ROUTINE(hi16_to_float);

// The four divisions give exactly the quotients and remainders of 64-bit
// integer division; the game's long division over bit-length tables in its
// data is one way of computing them.

/// 0x002A5C40: quotient truncated toward zero; -2^63 / -1 gives -2^63.
int64_t s64_div(Guest&, int64_t a, int64_t b) {
  if (b == 0) rt::break_report(kS64DivBreak);
  return guest::div_s64(a, b);
}
GUEST_ROUTINE(s64_div);

/// 0x002A6230: remainder with the dividend's sign.
int64_t s64_mod(Guest&, int64_t a, int64_t b) {
  if (b == 0) rt::break_report(kS64ModBreak);
  return guest::mod_s64(a, b);
}
GUEST_ROUTINE(s64_mod);

/// 0x002A67A8: unsigned quotient.
uint64_t u64_div(Guest&, uint64_t a, uint64_t b) {
  if (b == 0) rt::break_report(kU64DivBreak);
  return a / b;
}
GUEST_ROUTINE(u64_div);

/// 0x002A6D30: unsigned remainder.
uint64_t u64_mod(Guest&, uint64_t a, uint64_t b) {
  if (b == 0) rt::break_report(kU64ModBreak);
  return a % b;
}
GUEST_ROUTINE(u64_mod);

/// 0x002A7228: 0 when a < b, 1 when equal, 2 when a > b.
int32_t s64_compare(Guest&, int64_t a, int64_t b) { return a < b ? 0 : (a == b ? 1 : 2); }
GUEST_ROUTINE(s64_compare);

/// 0x002A7270: the float nearest v in the current rounding mode. The
/// magnitude goes through a double first; a sticky bit keeps the two
/// roundings from rounding twice.
float s64_to_float(Guest& g, int64_t v) {
  const bool negative = v < 0;
  const uint64_t mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const uint32_t hi = static_cast<uint32_t>(mag >> 32);
  uint32_t lo = static_cast<uint32_t>(mag);
  if (hi >= 0x200000u && (lo & 0x7FFu) != 0) lo |= 0x800u;
  const double scale = g.f64(kHalfWordScale);
  double d = ((unsigned_word(g, hi, kHighWordCorrection) * scale) * scale) + unsigned_word(g, lo, kLowWordCorrection);
  if (negative) d = -d;
  return static_cast<float>(d);
}
GUEST_ROUTINE(s64_to_float);

}  // namespace game::math
