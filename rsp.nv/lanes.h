// Eight 16-bit lanes in one SSE register (lane k is RSP vector element k),
// and eight 32-bit lanes in two registers for the wide halves of the
// accumulator. Everything the vector unit does goes through these helpers, so
// the intrinsics live in this one header. Needs SSE4.1 (blend, unsigned
// min/max, packus_epi32, sign extension) and SSSE3 (byte shuffle).
#pragma once

#include <smmintrin.h>

#include <cstdint>

namespace rsp {

struct Lanes {
  __m128i x;
};

// Lanes 0-3 in lo, lanes 4-7 in hi.
struct Wide {
  __m128i lo, hi;
};

inline Lanes operator&(Lanes a, Lanes b) { return {_mm_and_si128(a.x, b.x)}; }
inline Lanes operator|(Lanes a, Lanes b) { return {_mm_or_si128(a.x, b.x)}; }
inline Lanes operator^(Lanes a, Lanes b) { return {_mm_xor_si128(a.x, b.x)}; }
inline Lanes operator~(Lanes a) { return {_mm_xor_si128(a.x, _mm_set1_epi32(-1))}; }
inline Wide operator+(Wide a, Wide b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
inline Wide operator-(Wide a, Wide b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }

namespace lanes {

inline Lanes zero() { return {_mm_setzero_si128()}; }
inline Lanes splat(uint16_t v) { return {_mm_set1_epi16(static_cast<short>(v))}; }
inline Lanes make(uint16_t e0, uint16_t e1, uint16_t e2, uint16_t e3, uint16_t e4, uint16_t e5, uint16_t e6,
                  uint16_t e7) {
  return {_mm_setr_epi16(static_cast<short>(e0), static_cast<short>(e1), static_cast<short>(e2), static_cast<short>(e3),
                         static_cast<short>(e4), static_cast<short>(e5), static_cast<short>(e6),
                         static_cast<short>(e7))};
}

template <int k>
inline uint16_t get(Lanes a) {
  return static_cast<uint16_t>(_mm_extract_epi16(a.x, k));
}
template <int k>
inline Lanes set(Lanes a, uint16_t v) {
  return {_mm_insert_epi16(a.x, v, k)};
}

// Byte shuffle; each mask byte picks a source byte (0x80: zero).
inline Lanes shuffle_bytes(Lanes a, __m128i mask) { return {_mm_shuffle_epi8(a.x, mask)}; }
inline Lanes shuffle_bytes(Lanes a, const uint8_t* mask16) {
  return shuffle_bytes(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask16)));
}

// Element k moves to element k + n; the lowest n elements become 0.
template <int n>
inline Lanes shift_up(Lanes a) {
  return {_mm_slli_si128(a.x, 2 * n)};
}

// Swaps the two halves of every 32-bit word: DMEM holds big-endian values
// in host-order words, so element 2i sits in the upper half of word i.
inline Lanes swap_pairs(Lanes a) { return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.x, 0xB1), 0xB1)}; }
inline Lanes load_host(const uint8_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void store_host(uint8_t* p, Lanes a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.x); }
inline Lanes load_host_low(const uint8_t* p) { return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))}; }
inline void store_host_low(uint8_t* p, Lanes a) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), a.x); }
inline Lanes low_halves(Lanes a, Lanes b) { return {_mm_unpacklo_epi64(a.x, b.x)}; }
inline Lanes high_to_low(Lanes a) { return {_mm_unpackhi_epi64(a.x, a.x)}; }
// Elements 0-3 of d replace elements 0-3 (or 4-7) of old.
inline Lanes merge_low(Lanes old, Lanes d) { return {_mm_blend_epi16(old.x, d.x, 0x0F)}; }
inline Lanes merge_high(Lanes old, Lanes d) { return {_mm_blend_epi16(old.x, _mm_slli_si128(d.x, 8), 0xF0)}; }
// a0 b0 a1 b1 a2 b2 a3 b3, and the same of elements 4-7.
inline Lanes interleave_low(Lanes a, Lanes b) { return {_mm_unpacklo_epi16(a.x, b.x)}; }
inline Lanes interleave_high(Lanes a, Lanes b) { return {_mm_unpackhi_epi16(a.x, b.x)}; }
// From the host halves of four words that start two bytes before an
// address (e1 e0 e3 e2 e5 e4 ...), the four big-endian values from it.
inline Lanes pick_four_after_half(Lanes a) {
  return shuffle_bytes(a, _mm_setr_epi8(0, 1, 6, 7, 4, 5, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1));
}

// a & ~m
inline Lanes and_not(Lanes a, Lanes m) { return {_mm_andnot_si128(m.x, a.x)}; }
// mask ? a : b (mask lanes all ones or all zeros)
inline Lanes select(Lanes mask, Lanes a, Lanes b) { return {_mm_blendv_epi8(b.x, a.x, mask.x)}; }

inline Lanes add(Lanes a, Lanes b) { return {_mm_add_epi16(a.x, b.x)}; }
inline Lanes sub(Lanes a, Lanes b) { return {_mm_sub_epi16(a.x, b.x)}; }
inline Lanes add_sat(Lanes a, Lanes b) { return {_mm_adds_epi16(a.x, b.x)}; }
inline Lanes sub_sat(Lanes a, Lanes b) { return {_mm_subs_epi16(a.x, b.x)}; }
// Saturating adds of neighbouring lanes: a0+a1, a2+a3, a4+a5, a6+a7, then b's.
inline Lanes pair_add_sat(Lanes a, Lanes b) { return {_mm_hadds_epi16(a.x, b.x)}; }

inline Lanes eq(Lanes a, Lanes b) { return {_mm_cmpeq_epi16(a.x, b.x)}; }
inline Lanes gt(Lanes a, Lanes b) { return {_mm_cmpgt_epi16(a.x, b.x)}; }
inline Lanes min_s(Lanes a, Lanes b) { return {_mm_min_epi16(a.x, b.x)}; }
inline Lanes max_s(Lanes a, Lanes b) { return {_mm_max_epi16(a.x, b.x)}; }
inline Lanes min_u(Lanes a, Lanes b) { return {_mm_min_epu16(a.x, b.x)}; }
inline Lanes max_u(Lanes a, Lanes b) { return {_mm_max_epu16(a.x, b.x)}; }
// Unsigned a >= b.
inline Lanes ge_u(Lanes a, Lanes b) { return eq(max_u(a, b), a); }

template <int n>
inline Lanes shl(Lanes a) {
  return {_mm_slli_epi16(a.x, n)};
}
template <int n>
inline Lanes shr(Lanes a) {
  return {_mm_srli_epi16(a.x, n)};
}
template <int n>
inline Lanes sar(Lanes a) {
  return {_mm_srai_epi16(a.x, n)};
}

// Products: the low 16 bits, and the high 16 bits for signed x signed,
// unsigned x unsigned and signed a x unsigned b.
inline Lanes mul_lo(Lanes a, Lanes b) { return {_mm_mullo_epi16(a.x, b.x)}; }
inline Lanes mul_hi(Lanes a, Lanes b) { return {_mm_mulhi_epi16(a.x, b.x)}; }
inline Lanes mul_hi_uu(Lanes a, Lanes b) { return {_mm_mulhi_epu16(a.x, b.x)}; }
inline Lanes mul_hi_su(Lanes a, Lanes b) {
  // b read as signed is b - 65536 when its top bit is set: add a back.
  return add(mul_hi(a, b), sar<15>(b) & a);
}

// --- 32-bit lanes ---
inline Wide widen(Lanes a) { return {_mm_cvtepi16_epi32(a.x), _mm_cvtepi16_epi32(_mm_unpackhi_epi64(a.x, a.x))}; }
// The 32-bit values whose low halves are lo and high halves hi.
inline Wide join(Lanes lo, Lanes hi) { return {_mm_unpacklo_epi16(lo.x, hi.x), _mm_unpackhi_epi16(lo.x, hi.x)}; }
inline Wide wzero() { return {_mm_setzero_si128(), _mm_setzero_si128()}; }
inline Wide weq(Wide a, Wide b) { return {_mm_cmpeq_epi32(a.lo, b.lo), _mm_cmpeq_epi32(a.hi, b.hi)}; }
template <int n>
inline Wide wsar(Wide a) {
  return {_mm_srai_epi32(a.lo, n), _mm_srai_epi32(a.hi, n)};
}
inline Wide wadd_imm(Wide a, int32_t v) {
  __m128i c = _mm_set1_epi32(v);
  return {_mm_add_epi32(a.lo, c), _mm_add_epi32(a.hi, c)};
}
// Clamped to -32768..32767.
inline Lanes narrow_sat(Wide a) { return {_mm_packs_epi32(a.lo, a.hi)}; }
// The low 16 bits of each lane.
inline Lanes narrow_low(Wide a) {
  __m128i m = _mm_set1_epi32(0xFFFF);
  return {_mm_packus_epi32(_mm_and_si128(a.lo, m), _mm_and_si128(a.hi, m))};
}
// The high 16 bits of each lane.
inline Lanes narrow_high(Wide a) { return narrow_sat(wsar<16>(a)); }

}  // namespace lanes
}  // namespace rsp
