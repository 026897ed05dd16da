// Pixels of colour and depth images: guest memory, or host-side targets kept
// in the same layout (words in host order, a half-word at address ^ 2), so
// one pipeline draws both. Depth is the RDP's: 18-bit z stored as a 3-bit
// exponent and 11-bit mantissa, with two bits of the slope's logarithm.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/rdp_state.h"
#include "lib/renderer/rdram.h"
#include "lib/renderer/texture.h"

namespace RT64 {

inline int expand5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }

// 4-bit images hold two pixels a byte, the left one in the high nibble, as
// 4-bit textures do; a pixel reads as an intensity and is written from red.
inline uint32_t nibble_shift(uint32_t i) { return (i & 1) ? 0 : 4; }
inline void write_nibble(const Surface& s, uint32_t i, uint32_t v) {
  // Two threads may draw the two pixels of one byte (the rows of an odd
  // width meet inside a byte): each changes only its own bits, atomically.
  uint8_t* b = s.base + (((s.addr + i / 2) ^ 3) & mem::kAddressMask);
  const uint32_t shift = nibble_shift(i);
  __atomic_fetch_and(b, static_cast<uint8_t>(~(15u << shift)), __ATOMIC_RELAXED);
  __atomic_fetch_or(b, static_cast<uint8_t>((v & 15) << shift), __ATOMIC_RELAXED);
}

inline Rgba read_color(const Surface& s, int x, int y) {
  const uint32_t i = static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x);
  if (s.siz == gbi::kSiz32) return unpack_rgba32(mem::u32(s.base, s.addr + i * 4));
  if (s.siz == gbi::kSiz16) {
    const uint16_t v = mem::u16(s.base, s.addr + i * 2);
    return {expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31), (v & 1) ? 255 : 0};
  }
  if (s.siz == gbi::kSiz4) {
    const int n = (mem::u8(s.base, s.addr + i / 2) >> nibble_shift(i)) & 15;
    return {n * 17, n * 17, n * 17, 255};
  }
  const int g = mem::u8(s.base, s.addr + i);
  return {g, g, g, 255};
}

// Colours keep their top bits (5 of 8 in 16-bit images, no dithering); the
// alpha is kept whole in 32-bit images and as its top bit in 16-bit ones.
inline void write_color(const Surface& s, int x, int y, const Rgba& c) {
  const uint32_t i = static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x);
  if (s.siz == gbi::kSiz32) {
    mem::write_u32(s.base, s.addr + i * 4, pack_rgba32(c));
  } else if (s.siz == gbi::kSiz16) {
    const uint32_t v = (static_cast<uint32_t>(c.r >> 3) << 11) | (static_cast<uint32_t>(c.g >> 3) << 6) |
                       (static_cast<uint32_t>(c.b >> 3) << 1) | (c.a >= 128 ? 1u : 0u);
    mem::write_u16(s.base, s.addr + i * 2, static_cast<uint16_t>(v));
  } else if (s.siz == gbi::kSiz4) {
    write_nibble(s, i, static_cast<uint32_t>(c.r) >> 4);
  } else {
    mem::write_u8(s.base, s.addr + i, static_cast<uint8_t>(c.r));
  }
}

// The fill word holds two 16-bit, four 8-bit or eight 4-bit pixels, the left one highest;
// column is the console's column of the pixel, which picks the part.
inline void write_fill(const Surface& s, int x, int y, uint32_t fill, int column) {
  const uint32_t i = static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x);
  if (s.siz == gbi::kSiz32) {
    mem::write_u32(s.base, s.addr + i * 4, fill);
  } else if (s.siz == gbi::kSiz16) {
    mem::write_u16(s.base, s.addr + i * 2, static_cast<uint16_t>((column & 1) ? fill : fill >> 16));
  } else if (s.siz == gbi::kSiz4) {
    write_nibble(s, i, fill >> (28 - 4 * (column & 7)));
  } else {
    mem::write_u8(s.base, s.addr + i, static_cast<uint8_t>(fill >> (24 - 8 * (column & 3))));
  }
}

#if defined(__SSE2__)
// The bits write_product sets for alpha 255 where coverage gives it (none otherwise).
template <int Siz>
inline __m128i product_alpha_bits(bool alpha_cvg) {
  return alpha_cvg ? _mm_setr_epi16(0, 0, 0, Siz == 16 ? 1 : 255, 0, 0, 0, 0) : _mm_setzero_si128();
}
// The pixel at guest address at from combine_product's lanes r g b a (the
// colour times 256 plus 128), with product_alpha_bits, as write_color writes
// that colour; Siz: the image's pixel size.
template <int Siz>
[[gnu::always_inline]] inline void write_product(uint8_t* base, uint32_t at, __m128i c, __m128i alpha_bits) {
  static_assert(Siz == 16 || Siz == 32);
  if constexpr (Siz == 16) {
    // The top five bits of r, g, b (c >> 11) and alpha's top bit (c >> 15), then
    // put in place by one multiply-add: r << 11 | g << 6 and b << 1 | a.
    const __m128i q = _mm_or_si128(_mm_mulhi_epu16(c, _mm_setr_epi16(32, 32, 32, 2, 0, 0, 0, 0)), alpha_bits);
    const __m128i fields = _mm_madd_epi16(q, _mm_setr_epi16(2048, 64, 2, 1, 0, 0, 0, 0));
    const auto v = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(fields, _mm_srli_epi64(fields, 32))));
    mem::write_u16(base, at, static_cast<uint16_t>(v));
  } else {
    const __m128i c8 = _mm_or_si128(_mm_srli_epi16(c, 8), alpha_bits);
    const auto abgr = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c8, c8)));
    mem::write_u32(base, at, __builtin_bswap32(abgr));
  }
}
#endif

// The blender's division by A + B (1..510) of dividends below 2^23, without
// a divide: n * ceil(2^32 / d) >> 32. With d * r = 2^32 + e, 0 <= e < d, the
// product overshoots n / d by n * e / (d * 2^32) < 1 / d for n < 2^32 / 510,
// which never carries past the next multiple of 1 / d: the floor is n / d's.
inline constexpr uint32_t kBlendDividendLimit = 1u << 23;
inline constexpr auto kBlendReciprocals = [] {
  std::array<uint64_t, 511> t{};
  for (uint64_t d = 1; d < t.size(); d++) t[d] = ((uint64_t{1} << 32) + d - 1) / d;
  return t;
}();
inline uint64_t blend_reciprocal(uint32_t divisor) { return kBlendReciprocals[divisor]; }
[[gnu::always_inline]] inline uint32_t blend_quotient(uint32_t n, uint64_t reciprocal) {
  return static_cast<uint32_t>((n * reciprocal) >> 32);
}

inline constexpr uint32_t kZMax = 0x3FFFF;

struct ZFormat {
  uint32_t shift, offset;
};
inline constexpr ZFormat kZFormats[8] = {{6, 0},       {5, 0x20000}, {4, 0x30000}, {3, 0x38000},
                                         {2, 0x3C000}, {1, 0x3E000}, {0, 0x3F000}, {0, 0x3F800}};

// The exponent of an 18-bit z counts its leading ones (at most 7), so z's top
// seven bits fix it. Offsets are multiples of 2^shift: the stored 14 bits,
// (e << 11) | ((z - offset) >> shift), are (z >> shift) + (e << 11) - (offset >> shift).
// Per top seven bits: that constant times 256, plus the shift.
inline constexpr auto kZCompress = [] {
  std::array<int32_t, 128> t{};
  for (uint32_t top = 0; top < 128; top++) {
    uint32_t e = 0;
    while (e < 7 && (top & (64u >> e))) e++;
    const ZFormat f = kZFormats[e];
    t[top] = (static_cast<int32_t>(e << 11) - static_cast<int32_t>(f.offset >> f.shift)) * 256 +
             static_cast<int32_t>(f.shift);
  }
  return t;
}();

// 18-bit z (at most kZMax) to the stored 14 bits.
[[gnu::always_inline]] inline uint32_t z_compress(uint32_t z) {
  const int32_t k = kZCompress[z >> 11];
  return static_cast<uint32_t>(static_cast<int32_t>(z >> (k & 31)) + (k >> 8));
}
[[gnu::always_inline]] constexpr uint32_t z_decompress(uint32_t z14) {
  const ZFormat& f = kZFormats[(z14 >> 11) & 7];
  return ((z14 & 0x7FF) << f.shift) + f.offset;
}
// The plain depth test's bound per stored 14 bits, on z in 16.16 before the
// clamp to 0..kZMax: the clamped z passes when z < bound, the decompressed z,
// or beyond every z where memory holds the far plane. With bound b in
// 1..kZMax that is z16 < b << 16 (a z below 0 or above kZMax clamps to the
// same side of b); b = 0 passes nothing.
inline constexpr auto kZLessBounds = [] {
  std::array<int64_t, 1u << 14> t{};
  for (uint32_t m = 0; m < (1u << 14); m++) {
    const uint32_t z = z_decompress(m);
    t[m] = z == kZMax ? INT64_MAX : (z == 0 ? INT64_MIN : int64_t{z} << 16);
  }
  return t;
}();
inline const int64_t* z_less_bounds() { return kZLessBounds.data(); }
// A slope (z units per pixel) as the power of two at or above it, 0..15.
inline uint32_t dz_compress(uint32_t dz) {
  if (dz <= 1) return 0;
  return std::min(32u - static_cast<uint32_t>(__builtin_clz(dz - 1)), 15u);
}

[[gnu::always_inline]] inline uint16_t read_depth(const Surface& s, int x, int y) {
  return mem::u16(s.base, s.addr + (static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x)) * 2);
}
// The stored half-word of z and the slope's dz_compress.
[[gnu::always_inline]] inline uint16_t depth_word(uint32_t z, uint32_t dz4) {
  return static_cast<uint16_t>((z_compress(z) << 2) | (dz4 >> 2));
}
// Pixel i (y * width + x).
[[gnu::always_inline]] inline void write_depth_at(const Surface& s, uint32_t i, uint32_t z, uint32_t dz4) {
  mem::write_u16(s.base, s.addr + i * 2, depth_word(z, dz4));
}
[[gnu::always_inline]] inline void write_depth(const Surface& s, int x, int y, uint32_t z, uint32_t dz4) {
  write_depth_at(s, static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x), z, dz4);
}

// The depth test of the other-mode depth mode; dz is the pixel's slope.
// The stored slope keeps its top two bits, the two the console hides in its
// ninth bits read as 0.
[[gnu::always_inline]] inline bool depth_test(uint32_t mode, uint32_t z, uint32_t dz, uint16_t stored) {
  const uint32_t zmem = z_decompress(stored >> 2);
  const uint32_t dzmem = 1u << ((stored & 3u) << 2);
  const uint32_t dzmax = std::max(dz, dzmem);
  switch (mode) {
    case gbi::kZModeDecal: return (z > zmem ? z - zmem : zmem - z) <= dzmax;
    case gbi::kZModeInter: return z < zmem || zmem == kZMax || z <= zmem + dzmax;
    default: return z < zmem || zmem == kZMax;
  }
}

}  // namespace RT64
