// The texture unit: texels of a tile read from TMEM, the tile's coordinate
// wrap, clamp and mirror, and point or bilinear sampling.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/rdp_state.h"

namespace RT64 {

// A texel of the tile at wrapped coordinates, from TMEM in the guest's byte
// order; tlut is the other-mode H look-up field.
Rgba tmem_texel(const uint8_t* tmem, const Tile& tile, uint32_t tlut, int s, int t);

// The tile's shift: 1..10 divide, 11..15 multiply by 2^(16 - shift).
inline int32_t shift_coord(int32_t v, uint32_t shift) {
  if (shift == 0) return v;
  if (shift <= 10) return v >> shift;
  return v * (1 << (16 - shift));
}

// Clamp (explicit, or implied by a zero mask), then mirror and mask. lo and
// hi are the tile's corners in 10.2.
inline int wrap_coord(int c, uint32_t cm, uint32_t mask, uint32_t lo, uint32_t hi) {
  if ((cm & gbi::kTexClamp) || mask == 0) {
    int max = static_cast<int>(hi >> 2) - static_cast<int>(lo >> 2);
    if (max < 0) max = 0;
    c = c < 0 ? 0 : (c > max ? max : c);
  }
  if (mask) {
    if (mask > 10) mask = 10;
    if ((cm & gbi::kTexMirror) && ((c >> mask) & 1)) c = ~c;
    c &= (1 << mask) - 1;
  }
  return c;
}

inline Rgba unpack_rgba32(uint32_t c) {
  return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
          static_cast<int>(c & 255)};
}
inline uint32_t pack_rgba32(const Rgba& c) {
  return (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) | (static_cast<uint32_t>(c.b) << 8) |
         static_cast<uint32_t>(c.a);
}

// A decoded entry's rows of texels lie this far apart: each ends with its
// first texel again, the column a repeating tile shows after its last, so that
// a texel and the next one to its right are neighbours in memory.
inline uint32_t decoded_stride(const TexEntry& e) { return e.w + 1; }

// The texel of a decoded entry at wrapped coordinates.
inline Rgba entry_texel(const TexEntry& e, int s, int t) {
  if (e.direct) return tmem_texel(e.tmem, e.tile, e.tlut, s, t);
  return unpack_rgba32(e.texels[static_cast<uint32_t>(t) * decoded_stride(e) + static_cast<uint32_t>(s)]);
}

// Samples the entry's tile at (s, t) in 1/32 texel, before the tile's shift.
Rgba sample_entry(const TexEntry& e, int32_t s, int32_t t, bool bilinear);

// A coordinate's wrap, clamp and mirror as wrap_coord applies them, resolved once per tile.
struct WrapAxis {
  int max = -1;    // clamp to 0..max; -1: no clamp
  int mask = -1;   // the mask; -1: none
  int mirror = 0;  // the bit that mirrors
  WrapAxis() = default;
  WrapAxis(uint32_t cm, uint32_t m, uint32_t lo, uint32_t hi) {
    if ((cm & gbi::kTexClamp) || m == 0) max = std::max(static_cast<int>(hi >> 2) - static_cast<int>(lo >> 2), 0);
    if (m) {
      m = std::min(m, 10u);
      mask = (1 << m) - 1;
      if (cm & gbi::kTexMirror) mirror = 1 << m;
    }
  }
  [[gnu::always_inline]] int operator()(int c) const {
    if (max >= 0) c = c < 0 ? 0 : (c > max ? max : c);
    if (mask >= 0) {
      if (c & mirror) c = ~c;
      c &= mask;
    }
    return c;
  }
};

// A decoded tile as sample_entry reads it.
struct FastTile {
  const uint32_t* texels = nullptr;
  uint32_t stride = 0, shifts = 0, shiftt = 0;  // texels a row: decoded_stride
  int32_t s0 = 0, t0 = 0;
  WrapAxis ws, wt;
  bool masked = false;  // masked_only()
#if defined(__SSE2__)
  // Masked and unshifted: both axes at once from lanes (s0, t0) and (mask s, mask t).
  bool lanes = false;
  __m128i origin{}, masks{};
#endif
  explicit FastTile(const TexEntry& e)
      : texels(e.texels.data()),
        stride(decoded_stride(e)),
        shifts(e.tile.shifts),
        shiftt(e.tile.shiftt),
        s0(static_cast<int32_t>(e.tile.uls << 3)),
        t0(static_cast<int32_t>(e.tile.ult << 3)),
        ws(e.tile.cms, e.tile.masks, e.tile.uls, e.tile.lrs),
        wt(e.tile.cmt, e.tile.maskt, e.tile.ult, e.tile.lrt),
        masked(masked_only()) {
#if defined(__SSE2__)
    lanes = masked && shifts == 0 && shiftt == 0;
    origin = _mm_setr_epi32(s0, t0, 0, 0);
    masks = _mm_setr_epi32(ws.mask, wt.mask, 0, 0);
#endif
  }
  FastTile() = default;
  // Both axes wrap by their mask alone (no clamp, no mirror): the usual repeating texture.
  bool masked_only() const {
    return ws.max < 0 && wt.max < 0 && ws.mask >= 0 && wt.mask >= 0 && !ws.mirror && !wt.mirror;
  }
  [[gnu::always_inline]] const uint32_t& at_ref(int s, int t) const {
    return texels[static_cast<uint32_t>(t) * stride + static_cast<uint32_t>(s)];
  }
  [[gnu::always_inline]] uint32_t at(int s, int t) const { return at_ref(s, t); }

  // The texel at (s, t) in 1/32 texel: its wrapped coordinates (sb, tb: the
  // next column and row) and fractions.
  struct Texel {
    int sa, sb, ta, tb, fs, ft;
#if defined(__SSE2__)
    __m128i weights;  // bilinear: lanes s and t as 16-bit pairs (32 - f, f), from fs and ft
#endif
  };
  template <bool Bilinear>
  [[gnu::always_inline]] Texel locate(int32_t s, int32_t t) const {
    s = shift_coord(s, shifts) - s0;
    t = shift_coord(t, shiftt) - t0;
    const int si = s >> 5, ti = t >> 5;
    Texel x{};
    if (!Bilinear) {
      x.sa = masked ? si & ws.mask : ws(si), x.ta = masked ? ti & wt.mask : wt(ti);
    } else {
      x.sa = masked ? si & ws.mask : ws(si), x.sb = masked ? (si + 1) & ws.mask : ws(si + 1);
      x.ta = masked ? ti & wt.mask : wt(ti), x.tb = masked ? (ti + 1) & wt.mask : wt(ti + 1);
      x.fs = s & 31, x.ft = t & 31;
    }
#if defined(__SSE2__)
    if (Bilinear) x.weights = _mm_setr_epi32((x.fs << 16) | (32 - x.fs), (x.ft << 16) | (32 - x.ft), 0, 0);
#endif
    return x;
  }

#if defined(__SSE2__)
  // locate on lanes s and t of st, both at once where the tile allows.
  // Lanes: the tile's lanes where the caller has chosen by it (1 or 0), else -1.
  template <bool Bilinear, int Lanes = -1>
  [[gnu::always_inline]] Texel locate(__m128i st) const {
    if (Lanes < 0 ? !lanes : Lanes == 0)
      return locate<Bilinear>(_mm_cvtsi128_si32(st), _mm_cvtsi128_si32(_mm_shuffle_epi32(st, 1)));
    const __m128i rel = _mm_sub_epi32(st, origin), whole = _mm_srai_epi32(rel, 5);
    const __m128i a = _mm_and_si128(whole, masks);
    Texel x{};
    x.sa = _mm_cvtsi128_si32(a), x.ta = _mm_cvtsi128_si32(_mm_shuffle_epi32(a, 1));
    if (Bilinear) {
      const __m128i b = _mm_and_si128(_mm_sub_epi32(whole, _mm_set1_epi32(-1)), masks);
      const __m128i frac = _mm_and_si128(rel, _mm_set1_epi32(31));
      x.sb = _mm_cvtsi128_si32(b), x.tb = _mm_cvtsi128_si32(_mm_shuffle_epi32(b, 1));
      x.weights = _mm_or_si128(_mm_slli_epi32(frac, 16), _mm_sub_epi32(_mm_set1_epi32(32), frac));
    }
    return x;
  }

  // The texel as four 32-bit lanes a, b, g, r (the order its bytes unpack in),
  // at (s, t) or at lanes s and t of a vector.
  template <bool Bilinear>
  [[gnu::always_inline]] __m128i sample_abgr(int32_t s, int32_t t) const {
    return sample_abgr<Bilinear>(locate<Bilinear>(s, t));
  }
  template <bool Bilinear, int Lanes = -1>
  [[gnu::always_inline]] __m128i sample_abgr(__m128i st) const {
    return sample_abgr<Bilinear>(locate<Bilinear, Lanes>(st));
  }
  template <bool Bilinear>
  [[gnu::always_inline]] __m128i sample_abgr(const Texel& x) const {
    const __m128i zero = _mm_setzero_si128();
    if (!Bilinear)
      return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(at(x.sa, x.ta))), zero), zero);
    // The four channels at once, in the same integers as the scalar mix. Away
    // from the tile's right edge each row's two texels are neighbours: one load a row.
    __m128i quad;  // c00 c10 c01 c11
    if (x.sb == x.sa + 1) {
      quad = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&at_ref(x.sa, x.ta))),
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&at_ref(x.sa, x.tb))));
    } else {
      quad = _mm_set_epi32(static_cast<int>(at(x.sb, x.tb)), static_cast<int>(at(x.sa, x.tb)),
                           static_cast<int>(at(x.sb, x.ta)), static_cast<int>(at(x.sa, x.ta)));
    }
    // Each row's two texels channel by channel (a b g r), as 16-bit pairs for the multiply-add.
    const __m128i columns = _mm_shuffle_epi32(quad, _MM_SHUFFLE(3, 1, 2, 0));  // c00 c01 c10 c11
    const __m128i pairs = _mm_unpacklo_epi8(columns, _mm_srli_si128(columns, 8));
    const __m128i ws = _mm_shuffle_epi32(x.weights, 0), wt = _mm_shuffle_epi32(x.weights, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128i top = _mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), ws);
    const __m128i bottom = _mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), ws);
    const __m128i rows = _mm_packs_epi32(top, bottom);
    const __m128i mixed = _mm_madd_epi16(_mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8)), wt);
    return _mm_srai_epi32(_mm_add_epi32(mixed, _mm_set1_epi32(512)), 10);
  }
#endif

  // Writes r, g, b, a into v[0..3].
  template <bool Bilinear>
  [[gnu::always_inline]] void sample(int32_t s, int32_t t, int* v) const {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v),
                     _mm_shuffle_epi32(sample_abgr<Bilinear>(s, t), _MM_SHUFFLE(0, 1, 2, 3)));
#else
    const Texel x = locate<Bilinear>(s, t);
    if (!Bilinear) {
      const uint32_t c = at(x.sa, x.ta);
      v[0] = static_cast<int>(c >> 24), v[1] = static_cast<int>((c >> 16) & 255);
      v[2] = static_cast<int>((c >> 8) & 255), v[3] = static_cast<int>(c & 255);
      return;
    }
    const uint32_t c00 = at(x.sa, x.ta), c10 = at(x.sb, x.ta), c01 = at(x.sa, x.tb), c11 = at(x.sb, x.tb);
    for (int ch = 0; ch < 4; ch++) {
      const int shift = 24 - 8 * ch;
      auto get = [shift](uint32_t c) { return static_cast<int>((c >> shift) & 255); };
      const int top = get(c00) * (32 - x.fs) + get(c10) * x.fs;
      const int bottom = get(c01) * (32 - x.fs) + get(c11) * x.fs;
      v[ch] = (top * (32 - x.ft) + bottom * x.ft + 512) >> 10;
    }
#endif
  }
};

}  // namespace RT64
