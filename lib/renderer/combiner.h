// The colour combiner: (A - B) * C + D per channel, one or two cycles, with
// its selectors resolved once per state into indices of the pixel's inputs.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/rdp_state.h"

namespace RT64 {

// Resolves the two combine words for the given cycle type (only the cycles
// that run count towards the inputs used).
CombinerProgram compile_combiner(uint32_t high, uint32_t low, uint32_t cycle_type);

inline int clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// (A - B) * C + D with C read as a fraction where 255 means 1.
inline int combine_lerp(int a, int b, int c, int d) { return clamp8(((a - b) * (c + (c >> 7)) + d * 256 + 128) >> 8); }

// The pixel's combiner inputs, kInputSlots x (r, g, b, a).
struct CombinerInputs {
  int v[kInputSlots * 4];
};

#if defined(__SSE2__)
// Lanes 0..2 of rgb and lane 3 of the slot at alpha, by two shuffles of the bits.
[[gnu::always_inline]] inline __m128i operand_lanes(__m128i rgb, const int* alpha_slot) {
  const __m128 alpha = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha_slot)));
  const __m128 c = _mm_castsi128_ps(rgb);
  const __m128 high = _mm_shuffle_ps(c, alpha, _MM_SHUFFLE(3, 3, 2, 2));  // c2 c2 a3 a3
  return _mm_castps_si128(_mm_shuffle_ps(c, high, _MM_SHUFFLE(2, 0, 1, 0)));
}

// One slot's colour (or its alpha three times) and a slot's alpha, whole vectors at a time.
[[gnu::always_inline]] inline __m128i combine_operand(const CombinerProgram& p, int cycle, int k, const int* v) {
  __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + p.rgb_at[cycle][k]));
  if (p.rgb_alpha[cycle][k]) rgb = _mm_shuffle_epi32(rgb, _MM_SHUFFLE(3, 3, 3, 3));
  return operand_lanes(rgb, v + p.alpha_at[cycle][k]);
}

// combine_lerp on the four channels at once, into v's combined slot. Every input lies in -256..255
// (the convert factors are 9-bit signed), so A - B and C + (C >> 7) fit 16
// bits and one multiply-add of 16-bit halves gives their product.
[[gnu::always_inline]] inline void combine_lerp4(__m128i a, __m128i b, __m128i c, __m128i d, int* v) {
  const __m128i c1 = _mm_and_si128(_mm_add_epi32(c, _mm_srai_epi32(c, 7)), _mm_set1_epi32(0xFFFF));
  __m128i r = _mm_madd_epi16(_mm_sub_epi32(a, b), c1);
  r = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(r, _mm_slli_epi32(d, 8)), _mm_set1_epi32(128)), 8);
  const __m128i zero = _mm_setzero_si128();
  const __m128i clamped = _mm_packus_epi16(_mm_packs_epi32(r, zero), zero);  // clamp8
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v + kInCombined * 4),
                   _mm_unpacklo_epi16(_mm_unpacklo_epi8(clamped, zero), zero));
}

// A cycle of a by-slot program whose colour operands read no slot's alpha.
inline bool plain_slots(const CombinerProgram& p, int cycle) {
  return p.by_slot && !p.rgb_alpha[cycle][0] && !p.rgb_alpha[cycle][1] && !p.rgb_alpha[cycle][2] &&
         !p.rgb_alpha[cycle][3];
}
// Such a cycle without the per-operand tests, from its rgb_at and alpha_at.
[[gnu::always_inline]] inline void combine_plain(const int16_t (&rgb_at)[4], const int16_t (&alpha_at)[4], int* v) {
  __m128i op[4];
  for (int k = 0; k < 4; k++) {
    op[k] = operand_lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + rgb_at[k])), v + alpha_at[k]);
  }
  combine_lerp4(op[0], op[1], op[2], op[3], v);
}

// A first cycle whose every channel is a product X * Y of inputs in 0..255:
// (A - 0) * C + 0, or D alone (C = 0 or A = B) taken as D * 1. Each factor is
// the texel's lanes, the shade's or a constant, by masks of 16-bit lanes r g b a.
struct ProductCombine {
  __m128i xt, xs, xc, yt, ys, yc;
};
// The cycle's form, from the state's constant inputs v; false where it is no such product.
bool product_combine(const CombinerProgram& p, int cycle, const int* v, ProductCombine& out);
// combine_lerp's result times 256, plus its rounding 128, from the texel and
// shade in 16-bit lanes r g b a: X * (Y + (Y >> 7)) + 128 needs no clamp and fits 16 unsigned bits.
[[gnu::always_inline]] inline __m128i combine_product(const ProductCombine& p, __m128i texel, __m128i shade) {
  const __m128i x = _mm_or_si128(_mm_or_si128(_mm_and_si128(texel, p.xt), _mm_and_si128(shade, p.xs)), p.xc);
  __m128i y = _mm_or_si128(_mm_or_si128(_mm_and_si128(texel, p.yt), _mm_and_si128(shade, p.ys)), p.yc);
  y = _mm_add_epi16(y, _mm_srli_epi16(y, 7));
  return _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
}
#endif

// Runs one cycle: reads in->v, writes the result into the combined slot.
[[gnu::always_inline]] inline void combine_cycle(const CombinerProgram& p, int cycle, CombinerInputs& in) {
  const uint8_t(*o)[4] = p.op[cycle];
#if defined(__SSE2__)
  const int* v = in.v;
  __m128i a, b, c, d;
  if (p.by_slot) {
    a = combine_operand(p, cycle, 0, v), b = combine_operand(p, cycle, 1, v);
    c = combine_operand(p, cycle, 2, v), d = combine_operand(p, cycle, 3, v);
  } else {
    auto operand = [&](int k) { return _mm_set_epi32(v[o[3][k]], v[o[2][k]], v[o[1][k]], v[o[0][k]]); };
    a = operand(0), b = operand(1), c = operand(2), d = operand(3);
  }
  combine_lerp4(a, b, c, d, in.v);
#else
  int out[4];
  for (int ch = 0; ch < 4; ch++) out[ch] = combine_lerp(in.v[o[ch][0]], in.v[o[ch][1]], in.v[o[ch][2]], in.v[o[ch][3]]);
  for (int ch = 0; ch < 4; ch++) in.v[kInCombined * 4 + ch] = out[ch];
#endif
}

// The constant inputs of a state: primitive, environment, key and convert
// values, one and zero; the per-pixel slots are left at 0.
void fill_constant_inputs(const DrawState& s, CombinerInputs& in);

}  // namespace RT64
