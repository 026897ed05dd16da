// The product spans eight pixels at a time, in AVX2 lanes, for processors
// that have it. Each lane computes what triangle_spans computes for its
// pixel, in the same integer and floating-point operations (the attributes
// still step pixel by pixel, as their sums round), so the pictures are the
// same bit for bit; only the order of the work changes.
#include "lib/renderer/raster.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TF_WIDE_SPANS 1
#endif

namespace RT64 {

#if defined(TF_WIDE_SPANS)

bool Rasterizer::wide_available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

namespace {

// Lanes hi and lo of a 16-bit r g b a vector (masks or constants) as the high
// and low halves of a 32-bit lane.
uint32_t pair16(__m128i v, int hi, int lo) {
  alignas(16) uint16_t l[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
  return (uint32_t{l[hi]} << 16) | l[lo];
}

}  // namespace

void Rasterizer::prepare_wide() {
  WideConstants& k = m_wide_k;
  const __m128i* const factors[6] = {&m_product.xt, &m_product.xs, &m_product.xc,
                                     &m_product.yt, &m_product.ys, &m_product.yc};
  for (int i = 0; i < 6; i++) k.product[0][i] = pair16(*factors[i], 0, 2), k.product[1][i] = pair16(*factors[i], 1, 3);
  k.alpha_bits = pair16(m_product_alpha, 1, 3);
  const FogBlend& f = m_fog_blend;
  for (int i = 0; i < 2; i++) {  // rb, ga
    k.p_in[i] = pair16(f.p_in, i, 2 + i), k.p_const[i] = pair16(f.p_const, i, 2 + i);
    k.m_in[i] = pair16(f.m_in, i, 2 + i), k.m_const[i] = pair16(f.m_const, i, 2 + i);
  }
  k.a_in = pair16(f.a_in, 3, 3), k.a_shade = pair16(f.a_shade, 3, 3), k.a_const = pair16(f.a_const, 3, 3);
  k.alpha_cvg = pair16(f.alpha_cvg, 1, 3);
}

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

using V = __m256i;

[[gnu::always_inline]] inline V splat(int v) { return _mm256_set1_epi32(v); }
// Colours two channels a 32-bit lane, as 16-bit halves: r over b, g over a.
struct Pairs {
  V rb, ga;
};
[[gnu::always_inline]] inline Pairs pairs(V r, V g, V b, V a) {
  return {_mm256_or_si256(_mm256_slli_epi32(r, 16), b), _mm256_or_si256(_mm256_slli_epi32(g, 16), a)};
}

// Each lane's low half in both halves.
[[gnu::always_inline]] inline V low_halves(V v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
}

// A product X * Y of one pair of channels: each factor the texel's, the shade's or a constant.
struct Factor {
  V t, s, c;
  [[gnu::always_inline]] V operator()(V texel, V shade) const {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(texel, t), _mm256_and_si256(shade, s)), c);
  }
};
struct PairProduct {
  Factor x, y;
  // combine_product's 16-bit lanes: X * (Y + (Y >> 7)) + 128.
  [[gnu::always_inline]] V operator()(V texel, V shade) const {
    V yv = y(texel, shade);
    yv = _mm256_add_epi16(yv, _mm256_srli_epi16(yv, 7));
    return _mm256_add_epi16(_mm256_mullo_epi16(x(texel, shade), yv), _mm256_set1_epi16(128));
  }
};

// The stored depth's decompression and the compression of z, by exponent.
struct DepthTables {
  V shift, offset;
  DepthTables() {
    alignas(32) static constexpr auto kShift = [] {
      std::array<int32_t, 8> t{};
      for (int e = 0; e < 8; e++) t[e] = static_cast<int32_t>(kZFormats[e].shift);
      return t;
    }();
    alignas(32) static constexpr auto kOffset = [] {
      std::array<int32_t, 8> t{};
      for (int e = 0; e < 8; e++) t[e] = static_cast<int32_t>(kZFormats[e].offset);
      return t;
    }();
    shift = _mm256_load_si256(reinterpret_cast<const V*>(kShift.data()));
    offset = _mm256_load_si256(reinterpret_cast<const V*>(kOffset.data()));
  }
  // z_decompress of 14 stored bits.
  [[gnu::always_inline]] V decompress(V z14) const {
    const V e = _mm256_srli_epi32(z14, 11);
    const V mant = _mm256_and_si256(z14, splat(0x7FF));
    return _mm256_add_epi32(_mm256_sllv_epi32(mant, _mm256_permutevar8x32_epi32(shift, e)),
                            _mm256_permutevar8x32_epi32(offset, e));
  }
  // z_compress of z in 0..kZMax: the exponent counts z's leading ones of 18
  // bits (at most 7), which is 17 less the top bit of the other bits, read
  // from the exponent of their exact float (0 for none: then 7).
  [[gnu::always_inline]] V compress(V z) const {
    const V rest = _mm256_andnot_si256(z, splat(static_cast<int>(kZMax)));
    const V exponent = _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(rest)), 23);
    const V e = _mm256_min_epi32(_mm256_sub_epi32(splat(127 + 17), exponent), splat(7));
    const V mant = _mm256_srlv_epi32(_mm256_sub_epi32(z, _mm256_permutevar8x32_epi32(offset, e)),
                                     _mm256_permutevar8x32_epi32(shift, e));
    return _mm256_add_epi32(_mm256_slli_epi32(e, 11), mant);
  }
};

// Eight 16-bit pixels from lane 0's word-aligned address (pairs swapped in
// memory, as a half-word lies at address ^ 2); only the words some lane of
// lanes reads are loaded.
[[gnu::always_inline]] inline V load16(const uint8_t* at, V lanes) {
  const V pairs = _mm256_or_si256(lanes, _mm256_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i words =
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
  const __m128i raw = _mm_maskload_epi32(reinterpret_cast<const int*>(at), words);
  const __m128i swap = _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  return _mm256_cvtepu16_epi32(_mm_shuffle_epi8(raw, swap));
}
// The same with every word loaded: a masked load waits for the stores before
// it to reach the cache, where this one takes them as they go.
[[gnu::always_inline]] inline V load16_whole(const uint8_t* at) {
  const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i swap = _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  return _mm256_cvtepu16_epi32(_mm_shuffle_epi8(raw, swap));
}
// The low 16 bits of v's lanes where written is set, the pairs written
// together a word at a time and the rest one by one, nothing else touched.
// Where merge says the eight pixels' bytes are this thread's alone, they are
// read and written back whole instead, those of no lane as they were: the
// processor's masked stores cost many times more than a load and a store.
[[gnu::always_inline]] inline void store16(uint8_t* at, V v, V written, uint32_t bits, bool merge) {
  const __m128i swap = _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  const __m128i packed =
      _mm_shuffle_epi8(_mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)), swap);
  __m128i* const at128 = reinterpret_cast<__m128i*>(at);
  if (bits == 0xFF) return _mm_storeu_si128(at128, packed);
  if (merge) {
    const __m128i lanes =
        _mm_shuffle_epi8(_mm_packs_epi32(_mm256_castsi256_si128(written), _mm256_extracti128_si256(written, 1)), swap);
    return _mm_storeu_si128(at128, _mm_blendv_epi8(_mm_loadu_si128(at128), packed, lanes));
  }
  const V both = _mm256_and_si256(written, _mm256_shuffle_epi32(written, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i words =
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
  _mm_maskstore_epi32(reinterpret_cast<int*>(at), words, packed);
  uint32_t single = bits & ~static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(both)));
  if (single == 0) return;
  alignas(16) uint16_t h[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(h), packed);
  for (; single; single &= single - 1) {
    const unsigned j = static_cast<unsigned>(__builtin_ctz(single)) ^ 1;  // the pixel's half-word
    std::memcpy(at + 2 * j, &h[j], 2);
  }
}

// Groups of eight pixels a row takes at most (wider rows go one pixel at a time).
constexpr int kWideGroups = 512;

// Four vectors of four attributes, pixels j and j + 4, to one vector per attribute.
struct Attributes {
  __m256 a, b, c, d;
};
[[gnu::always_inline]] inline Attributes transpose(const __m128 (&px)[8]) {
  const __m256 r0 = _mm256_set_m128(px[4], px[0]), r1 = _mm256_set_m128(px[5], px[1]);
  const __m256 r2 = _mm256_set_m128(px[6], px[2]), r3 = _mm256_set_m128(px[7], px[3]);
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  return {_mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)),
          _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2))};
}

// A shade channel as to_channel takes it, by maxps and minps in triangle_spans' operand order.
[[gnu::always_inline]] inline V shade_channel(__m256 v) {
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), _mm256_max_ps(_mm256_setzero_ps(), v)));
}

// A texture coordinate over w where w is not 0 (NaN too), clamped to +-2e9
// and floored, as the fast texture paths take it.
[[gnu::always_inline]] inline V texel_coord(__m256 c, __m256 w, __m256 divided) {
  c = _mm256_blendv_ps(c, _mm256_div_ps(c, w), divided);
  c = _mm256_min_ps(_mm256_max_ps(c, _mm256_set1_ps(-2.0e9f)), _mm256_set1_ps(2.0e9f));
  const V t = _mm256_cvttps_epi32(c);
  return _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), c, _CMP_GT_OS)));
}

// A texel word 0xRRGGBBAA as pairs.
[[gnu::always_inline]] inline Pairs unpack(V c) {
  const V low_bytes = splat(0x00FF00FF);
  return {_mm256_and_si256(_mm256_srli_epi32(c, 8), low_bytes), _mm256_and_si256(c, low_bytes)};
}

// The bilinear mix of the sample's four texels, as FastTile::sample_abgr
// mixes them: each row's pair by s's fraction, then the rows by t's. The
// first step takes two channels a lane (g and a, r and b as 16-bit halves:
// every sum stays below 255 * 32), the second pairs each channel's top and
// bottom sums in a lane for one multiply-add.
[[gnu::always_inline]] inline Pairs bilinear(V c00, V c10, V c01, V c11, V fs, V ft) {
  const V low_bytes = splat(0x00FF00FF);
  const V fs2 = _mm256_or_si256(fs, _mm256_slli_epi32(fs, 16)), is2 = _mm256_sub_epi16(splat(0x00200020), fs2);
  auto row = [&](V a, V b, int shift) {
    const V pa = _mm256_and_si256(_mm256_srli_epi32(a, shift), low_bytes);
    const V pb = _mm256_and_si256(_mm256_srli_epi32(b, shift), low_bytes);
    return _mm256_add_epi16(_mm256_mullo_epi16(pa, is2), _mm256_mullo_epi16(pb, fs2));
  };
  const V top_ga = row(c00, c10, 0), top_rb = row(c00, c10, 8);
  const V bottom_ga = row(c01, c11, 0), bottom_rb = row(c01, c11, 8);
  const V wt = _mm256_or_si256(_mm256_sub_epi32(splat(32), ft), _mm256_slli_epi32(ft, 16));  // (32 - ft, ft)
  auto mix = [&](V pair) { return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pair, wt), splat(512)), 10); };
  // High halves (g, r): the top's moved down beside the bottom's; low halves (a, b): the bottom's moved up.
  auto high = [&](V top, V bottom) { return mix(_mm256_blend_epi16(_mm256_srli_epi32(top, 16), bottom, 0xAA)); };
  auto low = [&](V top, V bottom) { return mix(_mm256_blend_epi16(top, _mm256_slli_epi32(bottom, 16), 0xAA)); };
  return pairs(high(top_rb, bottom_rb), high(top_ga, bottom_ga), low(top_rb, bottom_rb), low(top_ga, bottom_ga));
}

// The texels at each lane's index.
[[gnu::always_inline]] inline V texel_words(const uint32_t* texels, V at) {
  alignas(32) uint32_t i[8];
  _mm256_store_si256(reinterpret_cast<V*>(i), at);
  return _mm256_setr_epi32(static_cast<int>(texels[i[0]]), static_cast<int>(texels[i[1]]),
                           static_cast<int>(texels[i[2]]), static_cast<int>(texels[i[3]]),
                           static_cast<int>(texels[i[4]]), static_cast<int>(texels[i[5]]),
                           static_cast<int>(texels[i[6]]), static_cast<int>(texels[i[7]]));
}

// bilinear of the texels at indices at_a and at_b and their right neighbours
// (next in memory): each lane's pair from one 64-bit load, the loads' lanes
// then split into the columns.
[[gnu::always_inline]] inline Pairs bilinear_pairs(const uint32_t* texels, V at_a, V at_b, V fs, V ft) {
  alignas(32) uint32_t ia[8], ib[8];  // unsigned: no sign extension for the address
  _mm256_store_si256(reinterpret_cast<V*>(ia), at_a);
  _mm256_store_si256(reinterpret_cast<V*>(ib), at_b);
  auto pair = [&](uint32_t i) {
    int64_t v;
    std::memcpy(&v, texels + i, 8);
    return v;
  };
  auto columns = [&](const uint32_t* at, V& left, V& right) {
    const V lo = _mm256_setr_epi64x(pair(at[0]), pair(at[1]), pair(at[2]), pair(at[3]));
    const V hi = _mm256_setr_epi64x(pair(at[4]), pair(at[5]), pair(at[6]), pair(at[7]));
    const __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
    left = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _MM_SHUFFLE(3, 1, 2, 0));
    right = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1))),
                                     _MM_SHUFFLE(3, 1, 2, 0));
  };
  V c00, c10, c01, c11;
  columns(ia, c00, c10);
  columns(ib, c01, c11);
  return bilinear(c00, c10, c01, c11, fs, ft);
}

}  // namespace

template <int Siz, int Tex, bool ZLess, int Out>
void Rasterizer::wide_spans(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  static_assert(product_out(Out) && (Siz == 16 || Siz == 32) && (Tex == kTexPoint || Tex == kTexBilinear));
  constexpr bool kBilinear = Tex == kTexBilinear;
  auto scalar_rows = [&](int from, int to) { triangle_spans<Siz, Tex, ZLess, Out, 1>(prim, su, from, to); };
  {
    // The shade planes finite with room to step, as triangle_spans requires of the product.
    const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 big = _mm_set1_ps(1.0e27f);
    auto small = [&](const float* plane) { return _mm_cmplt_ps(_mm_and_ps(_mm_load_ps(plane), abs_mask), big); };
    if (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(small(su.p), small(su.dx)), small(su.dy))) != 15)
      return scalar_rows(y0, y1);
  }
  const Surface depth = m_depth, color = m_color;
  const bool z_prim = !ZLess && m_z_prim;
  const bool z_used = ZLess || depth_out(Out);  // the depth image is read or written
  // Pixels in pairs a word apart: where the 16-bit images disagree on which
  // pixels share a word, or a 32-bit image is not word-aligned, the pixels go one by one.
  if ((Siz == 16 && z_used && ((color.addr ^ depth.addr) & 2)) || (Siz == 32 && (color.addr & 3)) ||
      ((color.addr | (z_used ? depth.addr : 0)) & 1)) {
    return scalar_rows(y0, y1);
  }
  const uint32_t pair_addr = z_used ? depth.addr : color.addr;  // a 16-bit image's, for the pairs
  const bool needs_z = ZLess || (depth_out(Out) && !z_prim);    // z from the planes, not clamped

  uint32_t prim_z = 0, prim_dz4 = 0;
  if (z_prim) {
    prim_z = std::min(m_state->prim_z << 3, kZMax);
    prim_dz4 = dz_compress(m_state->prim_dz);
  }
  const V dz_bits = splat(static_cast<int>((z_prim ? prim_dz4 : su.dz4) >> 2));
  const DepthTables tables;
  const FastTile& fast = m_fast;
  const V stride = splat(static_cast<int>(fast.stride));
  const V origin_s = splat(fast.s0), origin_t = splat(fast.t0), mask_s = splat(fast.ws.mask),
          mask_t = splat(fast.wt.mask);
  const WideConstants& k = m_wide_k;
  auto factors = [&](int pair) {
    const uint32_t* f = k.product[pair];
    auto v = [&](int i) { return splat(static_cast<int>(f[i])); };
    return PairProduct{{v(0), v(1), v(2)}, {v(3), v(4), v(5)}};
  };
  const PairProduct product_rb = factors(0), product_ga = factors(1);
  const V alpha_bits = splat(static_cast<int>(k.alpha_bits));
  struct {
    V p_in[2], p_const[2], m_in[2], m_const[2], a_in, a_shade, a_const, alpha_cvg;
  } fog;
  if constexpr (fog_out(Out)) {
    for (int i = 0; i < 2; i++) {  // rb, ga
      fog.p_in[i] = splat(static_cast<int>(k.p_in[i])), fog.p_const[i] = splat(static_cast<int>(k.p_const[i]));
      fog.m_in[i] = splat(static_cast<int>(k.m_in[i])), fog.m_const[i] = splat(static_cast<int>(k.m_const[i]));
    }
    fog.a_in = splat(static_cast<int>(k.a_in)), fog.a_shade = splat(static_cast<int>(k.a_shade));
    fog.a_const = splat(static_cast<int>(k.a_const)), fog.alpha_cvg = splat(static_cast<int>(k.alpha_cvg));
  }
  const int64_t zdx = su.zdx;
  const V z_steps_lo = _mm256_setr_epi64x(0, zdx, 2 * zdx, 3 * zdx);
  const V z_steps_hi = _mm256_setr_epi64x(4 * zdx, 5 * zdx, 6 * zdx, 7 * zdx);
  const V lane_ids = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128 dx_lo = _mm_load_ps(su.dx), dx_hi = _mm_load_ps(su.dx + 4);
  constexpr int64_t kMemoryEnd = int64_t{mem::kAddressMask} + 1;
  constexpr int64_t kZLimit = (int64_t{kZMax} + 1) << 16;

  // The images' ends: a host target's with its last pixel, whose word must hold no pixel past it.
  auto limit = [](const Surface& sf) {
    return sf.rows ? int64_t{sf.width} * sf.rows * bytes_per_pixel(sf.siz) : kMemoryEnd;
  };
  const int64_t color_limit = limit(color), depth_limit = z_used ? limit(depth) : 0;
  const bool merge = color.rows != 0 && (!z_used || depth.rows != 0);  // host targets only
  const V lane_bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  // z of lane 0 at zg: the eight lanes' z >> 16, in range.
  auto lanes_z = [&](int64_t zg) {
    const V zl = _mm256_srli_epi64(_mm256_add_epi64(_mm256_set1_epi64x(zg), z_steps_lo), 16);
    const V zh = _mm256_srli_epi64(_mm256_add_epi64(_mm256_set1_epi64x(zg), z_steps_hi), 16);
    const __m256 even = _mm256_shuffle_ps(_mm256_castsi256_ps(zl), _mm256_castsi256_ps(zh), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_permute4x64_epi64(_mm256_castps_si256(even), _MM_SHUFFLE(3, 1, 2, 0));
  };
  uint8_t drawn[kWideGroups];  // per group of the row: the lanes drawn

  // The rows' groups start at the word of their first pixel; a row goes to
  // the pixel loop where its images' bytes would pass their ends (no wrap), z
  // would leave its range (no clamp) or the row is too wide. Where none of
  // that can happen within the box of the rows drawn (z is linear: its
  // extremes lie at the box's corners), no row is asked.
  auto beyond = [](int64_t at_end, int64_t image_end) { return ((at_end + 3) & ~int64_t{3}) > image_end; };
  auto row_fits = [&](int64_t first, int64_t end, int64_t z_first, int64_t z_last, int groups) {
    return !(needs_z && !(z_first >= 0 && z_first < kZLimit && z_last >= 0 && z_last < kZLimit)) && first >= 0 &&
           groups <= kWideGroups && !beyond(color.addr + end * (Siz / 8), color_limit) &&
           !(z_used && beyond(depth.addr + end * 2, depth_limit));
  };
  bool all_fit;
  {
    const int by0 = std::max(y0, su.by0), by1 = std::min(y1, su.by1);
    const int64_t x0 = su.bx0 - 1, x1 = su.bx1 - 1;  // a group may start a pixel early
    auto z_at = [&](int64_t x, int64_t y) { return su.z0 + zdx * (x - su.ox) + su.zdy * (y - su.oy); };
    const int64_t za = z_at(x0, by0), zb = z_at(x1, by0), zc = z_at(x0, by1 - 1), zd = z_at(x1, by1 - 1);
    all_fit = by0 >= by1 ||
              row_fits(int64_t{by0} * color.width + x0, int64_t{by1 - 1} * color.width + x1 + 1,
                       std::min({za, zb, zc, zd}), std::max({za, zb, zc, zd}), static_cast<int>((x1 - x0) / 8 + 1));
  }

  RowSpanWalk walk(su, y0);
  for (int y = y0; y < y1; y++) {
    int64_t xl64, xr64;
    if (!walk.next(xl64, xr64)) continue;
    const int xl = static_cast<int>(xl64), xr = static_cast<int>(xr64);
    const int64_t zi = su.z0 + su.zdx * (xl64 - su.ox) + su.zdy * (y - su.oy);
    const uint32_t row_index = static_cast<uint32_t>(y) * color.width;
    const int gx0 = xl - static_cast<int>(((pair_addr >> 1) + row_index + static_cast<uint32_t>(xl)) & 1);
    const int groups = (xr - gx0) / 8 + 1;
    const int64_t first = int64_t{row_index} + gx0;
    if (!all_fit) {
      const int64_t zend = zi + zdx * (xr64 - xl64);
      if (!row_fits(first, int64_t{row_index} + xr + 1, std::min(zi, zend), std::max(zi, zend), groups)) {
        scalar_rows(y, y + 1);
        continue;
      }
    }
    const int64_t color_first = color.addr + first * (Siz / 8), depth_first = depth.addr + first * 2;
    uint8_t* const color_row = color.base + color_first;
    uint8_t* const depth_row = z_used ? depth.base + depth_first : nullptr;
    const int64_t z_row = zi - zdx * (xl - gx0);  // lane 0's
    // Which lanes each group draws, before any is drawn (a pixel's depth test
    // reads only its own depth); the row stops after the last group that draws.
    int last = -1;
    // Groups [whole_from, whole_to) lie in this row of the images, before
    // their ends: their depth is loaded whole. The row is this thread's alone
    // (bands hold whole rows), so the pixels no lane draws are only read, and
    // in host targets, which nothing else writes while they are drawn, written
    // back as they were.
    int whole_from = 0, whole_to = 0;
    if (ZLess || merge) {
      int64_t row_end = int64_t{row_index} + color.width;
      if (z_used) row_end = std::min(row_end, (depth_limit - depth.addr) / 2);
      if (merge) row_end = std::min(row_end, (color_limit - color.addr) / (Siz / 8));
      whole_from = gx0 < 0 ? 1 : 0;
      whole_to = row_end - first >= 8 ? static_cast<int>((row_end - first - 8) / 8 + 1) : 0;
    }
    for (int g = 0; g < groups; g++) {
      const V xs = _mm256_add_epi32(splat(gx0 + 8 * g), lane_ids);
      V visible = _mm256_and_si256(_mm256_cmpgt_epi32(xs, splat(xl - 1)), _mm256_cmpgt_epi32(splat(xr + 1), xs));
      if constexpr (ZLess) {
        // Nearer than memory, or memory at the far plane; z >= 0, so a stored 0 passes nothing.
        const V z = lanes_z(z_row + 8 * g * zdx);
        const uint8_t* const at = depth_row + 16 * g;
        const V stored = g >= whole_from && g < whole_to ? load16_whole(at) : load16(at, visible);
        const V zmem = tables.decompress(_mm256_srli_epi32(stored, 2));
        const V pass =
            _mm256_or_si256(_mm256_cmpgt_epi32(zmem, z), _mm256_cmpeq_epi32(zmem, splat(static_cast<int>(kZMax))));
        visible = _mm256_and_si256(visible, pass);
      }
      drawn[g] = static_cast<uint8_t>(_mm256_movemask_ps(_mm256_castsi256_ps(visible)));
      if (drawn[g]) last = g;
    }
    if (last < 0) continue;
    // The attributes at the row's first pixel, as triangle_spans takes them.
    const float fx = static_cast<float>(xl64 - su.ox), fy = static_cast<float>(y - su.oy);
    const __m128 vfx = _mm_set1_ps(fx), vfy = _mm_set1_ps(fy);
    __m128 attr_lo =
        _mm_add_ps(_mm_add_ps(_mm_load_ps(su.p), _mm_mul_ps(dx_lo, vfx)), _mm_mul_ps(_mm_load_ps(su.dy), vfy));
    __m128 attr_hi =
        _mm_add_ps(_mm_add_ps(_mm_load_ps(su.p + 4), _mm_mul_ps(dx_hi, vfx)), _mm_mul_ps(_mm_load_ps(su.dy + 4), vfy));
    for (int g = 0; g <= last; g++) {
      // Each pixel's attributes, stepped from the row's first pixel.
      __m128 lo[8], hi[8];
      const int skip = g == 0 ? xl - gx0 : 0;  // lanes before the row's first pixel
      for (int j = 0; j < 8; j++) {
        lo[j] = attr_lo, hi[j] = attr_hi;
        if (j >= skip) attr_lo = _mm_add_ps(attr_lo, dx_lo), attr_hi = _mm_add_ps(attr_hi, dx_hi);
      }
      const uint32_t bits = drawn[g];
      if (bits == 0) continue;
      const V visible = _mm256_cmpeq_epi32(_mm256_and_si256(splat(static_cast<int>(bits)), lane_bits), lane_bits);
      const V z = needs_z ? lanes_z(z_row + 8 * g * zdx) : splat(static_cast<int>(prim_z));
      uint8_t* const color_at = color_row + 8 * g * (Siz / 8);
      uint8_t* const depth_at = z_used ? depth_row + 16 * g : nullptr;
      const bool whole = merge && g >= whole_from && g < whole_to;

      const Attributes rgba = transpose(lo), stw = transpose(hi);
      const V shade_a = shade_channel(rgba.d);
      const Pairs shade = pairs(shade_channel(rgba.a), shade_channel(rgba.b), shade_channel(rgba.c), shade_a);
      const __m256 divided = _mm256_cmp_ps(stw.c, _mm256_setzero_ps(), _CMP_NEQ_UQ);
      const V si = texel_coord(stw.a, stw.c, divided), ti = texel_coord(stw.b, stw.c, divided);
      // The tile's lanes: masked and unshifted.
      const V rel_s = _mm256_sub_epi32(si, origin_s), rel_t = _mm256_sub_epi32(ti, origin_t);
      const V whole_s = _mm256_srai_epi32(rel_s, 5), whole_t = _mm256_srai_epi32(rel_t, 5);
      const V sa = _mm256_and_si256(whole_s, mask_s), ta = _mm256_and_si256(whole_t, mask_t);
      const V at_a = _mm256_add_epi32(_mm256_mullo_epi32(ta, stride), sa);
      Pairs tex;
      if constexpr (kBilinear) {
        // The texel to the right is the next in memory, also past the last column (decoded_stride).
        const V tb = _mm256_and_si256(_mm256_add_epi32(whole_t, splat(1)), mask_t);
        const V at_b = _mm256_add_epi32(_mm256_mullo_epi32(tb, stride), sa);
        tex = bilinear_pairs(fast.texels, at_a, at_b, _mm256_and_si256(rel_s, splat(31)),
                             _mm256_and_si256(rel_t, splat(31)));
      } else {
        tex = unpack(texel_words(fast.texels, at_a));
      }
      Pairs c{product_rb(tex.rb, shade.rb), product_ga(tex.ga, shade.ga)};
      if constexpr (fog_out(Out)) {
        // fog_blend, in its 16-bit lanes: the input colour (alpha 255 from coverage), P * A + M *
        // (255 - A) over 255 by the multiply; the alpha passes.
        const Pairs in{_mm256_srli_epi16(c.rb, 8), _mm256_or_si256(_mm256_srli_epi16(c.ga, 8), fog.alpha_cvg)};
        const V fa = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(low_halves(in.ga), fog.a_in),
                                                     _mm256_and_si256(low_halves(shade.ga), fog.a_shade)),
                                     fog.a_const);
        const V fb = _mm256_sub_epi16(_mm256_set1_epi16(255), fa);
        auto blend = [&](V v, int k) {
          const V p = _mm256_or_si256(_mm256_and_si256(v, fog.p_in[k]), fog.p_const[k]);
          const V m = _mm256_or_si256(_mm256_and_si256(v, fog.m_in[k]), fog.m_const[k]);
          const V n = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, fa), _mm256_mullo_epi16(m, fb)),
                                       _mm256_set1_epi16(127));
          return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(static_cast<int16_t>(0x8081))), 7);
        };
        c = Pairs{_mm256_slli_epi16(blend(in.rb, 0), 8),
                  _mm256_slli_epi16(_mm256_blend_epi16(blend(in.ga, 1), in.ga, 0x55), 8)};
      }
      if constexpr (Siz == 16) {
        // write_product: the top five bits of r, g, b, alpha's top bit.
        const V top5 = splat(0xF800);
        const V r = _mm256_and_si256(_mm256_srli_epi32(c.rb, 16), top5),
                b = _mm256_srli_epi32(_mm256_and_si256(c.rb, top5), 10);
        const V g = _mm256_slli_epi32(_mm256_srli_epi32(c.ga, 27), 6),
                a = _mm256_and_si256(_mm256_srli_epi32(c.ga, 15), splat(1));
        store16(color_at, _mm256_or_si256(_mm256_or_si256(r, g), _mm256_or_si256(b, _mm256_or_si256(a, alpha_bits))),
                visible, bits, whole);
      } else {
        // Each channel's top byte: r and b stay where they are, g and a move down a byte.
        const V v = _mm256_or_si256(_mm256_and_si256(c.rb, splat(static_cast<int>(0xFF00FF00u))),
                                    _mm256_or_si256(_mm256_srli_epi16(c.ga, 8), alpha_bits));
        V* const at = reinterpret_cast<V*>(color_at);
        if (bits == 0xFF) {
          _mm256_storeu_si256(at, v);
        } else if (whole) {
          _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), v, visible));
        } else {
          _mm256_maskstore_epi32(reinterpret_cast<int*>(color_at), visible, v);
        }
      }
      if constexpr (depth_out(Out)) {
        store16(depth_at, _mm256_or_si256(_mm256_slli_epi32(tables.compress(z), 2), dz_bits), visible, bits, whole);
      }
    }
  }
}

#define TF_WIDE(Siz, Tex, ZLess, Out) \
  template void Rasterizer::wide_spans<Siz, Tex, ZLess, Out>(const Prim&, const PrimSetup&, int, int);
#define TF_WIDE_OUTS(Siz, Tex, ZLess)   \
  TF_WIDE(Siz, Tex, ZLess, kOutProduct) \
  TF_WIDE(Siz, Tex, ZLess, kOutProductZ) TF_WIDE(Siz, Tex, ZLess, kOutFog) TF_WIDE(Siz, Tex, ZLess, kOutFogZ)
#define TF_WIDE_Z(Siz, Tex) TF_WIDE_OUTS(Siz, Tex, true) TF_WIDE_OUTS(Siz, Tex, false)
TF_WIDE_Z(16, kTexPoint)
TF_WIDE_Z(16, kTexBilinear)
TF_WIDE_Z(32, kTexPoint)
TF_WIDE_Z(32, kTexBilinear)
#undef TF_WIDE_Z
#undef TF_WIDE_OUTS
#undef TF_WIDE

#pragma GCC pop_options

#else

bool Rasterizer::wide_available() { return false; }

#endif

}  // namespace RT64
