// Numeric operations where the host would trap or leave the result
// undefined, each with one defined result.
//
// Float to integer: truncation toward zero as the game's conversions do; NaN
// gives 0 and values beyond the target range saturate to its minimum or
// maximum. The console raises an unimplemented-operation exception there,
// which the game never handles; this is our one fixed choice, used everywhere.
//
// Integer division follows the console's divider: a zero divisor gives the
// quotient -1 for a non-negative dividend and 1 for a negative one (all ones
// for unsigned division) and the dividend as remainder; INT_MIN / -1 gives
// INT_MIN with remainder 0. Shifts take their amount modulo 32 (64 for
// doubleword shifts), as the shift instructions do.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace guest {

namespace detail {
template <class I, class F>
I float_to_int(F v) {
  if (std::isnan(v)) return 0;
  // The bounds are exact powers of two in F.
  constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
  constexpr F hi = -lo;  // 2^(bits-1)
  if (v <= lo) return std::numeric_limits<I>::min();
  if (v >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}
}  // namespace detail

inline int32_t f32_to_s32(float v) { return detail::float_to_int<int32_t>(v); }
inline int32_t f64_to_s32(double v) { return detail::float_to_int<int32_t>(v); }
inline int64_t f32_to_s64(float v) { return detail::float_to_int<int64_t>(v); }
inline int64_t f64_to_s64(double v) { return detail::float_to_int<int64_t>(v); }
// The game's float to unsigned 32-bit: from 2^31 on, truncated less 2^31
// with the top bit set again; below, as f32_to_s32 (negative values keep
// their two's-complement bits).
inline uint32_t f32_to_u32(float v) {
  constexpr float top = 2147483648.0f;
  if (v >= top) return static_cast<uint32_t>(f32_to_s32(v - top)) | 0x80000000u;
  return static_cast<uint32_t>(f32_to_s32(v));
}
// Round to nearest even first (the default rounding mode), then as above.
inline int32_t f32_round_s32(float v) { return f32_to_s32(std::nearbyint(v)); }
inline int32_t f64_round_s32(double v) { return f64_to_s32(std::nearbyint(v)); }

inline int32_t div_s32(int32_t a, int32_t b) {
  if (b == 0) return a < 0 ? 1 : -1;
  if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
  return a / b;
}
inline int32_t mod_s32(int32_t a, int32_t b) {
  if (b == 0) return a;
  if (b == -1) return 0;
  return a % b;
}
inline uint32_t div_u32(uint32_t a, uint32_t b) { return b == 0 ? 0xFFFFFFFFu : a / b; }
inline uint32_t mod_u32(uint32_t a, uint32_t b) { return b == 0 ? a : a % b; }

inline int64_t div_s64(int64_t a, int64_t b) {
  if (b == 0) return a < 0 ? 1 : -1;
  if (b == -1) return static_cast<int64_t>(0ull - static_cast<uint64_t>(a));
  return a / b;
}
inline int64_t mod_s64(int64_t a, int64_t b) {
  if (b == 0) return a;
  if (b == -1) return 0;
  return a % b;
}
inline uint64_t div_u64(uint64_t a, uint64_t b) { return b == 0 ? ~0ull : a / b; }
inline uint64_t mod_u64(uint64_t a, uint64_t b) { return b == 0 ? a : a % b; }

inline uint32_t shl32(uint32_t v, uint32_t s) { return v << (s & 31); }
inline uint32_t shr32(uint32_t v, uint32_t s) { return v >> (s & 31); }
inline int32_t sar32(int32_t v, uint32_t s) { return v >> (s & 31); }
inline uint64_t shl64(uint64_t v, uint32_t s) { return v << (s & 63); }
inline uint64_t shr64(uint64_t v, uint32_t s) { return v >> (s & 63); }
inline int64_t sar64(int64_t v, uint32_t s) { return v >> (s & 63); }

}  // namespace guest
