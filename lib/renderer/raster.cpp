#include "lib/renderer/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/texture.h"

namespace RT64 {

using gbi::kCycle2, gbi::kCycleCopy, gbi::kCycleFill;

namespace {

[[gnu::always_inline]] inline int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

// std::llround without the library call, for the values set-up rounds.
[[gnu::always_inline]] inline int64_t round_half_away(double v) {
  if (!(std::fabs(v) < 4.0e18)) return std::llround(v);
  int64_t t = static_cast<int64_t>(v);
  const double f = v - static_cast<double>(t);
  if (f >= 0.5) t++;
  if (f <= -0.5) t--;
  return t;
}

[[gnu::always_inline]] inline int32_t to_i32(float v) {
  if (!(v > -2.0e9f)) return -2000000000;
  if (v > 2.0e9f) return 2000000000;
  const auto t = static_cast<int32_t>(v);  // std::floor without the library call
  return static_cast<float>(t) > v ? t - 1 : t;
}
#if !defined(__SSE2__)
int to_channel(float v) { return v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<int>(v)); }
#endif

uint32_t noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h & 255;
}

// Pixels [x0, x1) of a row in fill mode; the console's column of each picks its part of the fill word.
void fill_span(const Surface& c, int y, int x0, int x1, uint32_t fill, int margin, int sxm) {
  if (x0 >= x1) return;
  const uint32_t row = c.addr + static_cast<uint32_t>(y) * c.width * bytes_per_pixel(c.siz);
  if (c.siz == gbi::kSiz32) {
    for (int x = x0; x < x1; x++) mem::write_u32(c.base, row + static_cast<uint32_t>(x) * 4, fill);
    return;
  }
  int column = static_cast<int>(floor_div(x0 - margin, sxm));
  int sub = x0 - margin - column * sxm;
  if (c.siz == gbi::kSiz16) {
    const uint16_t halves[2] = {static_cast<uint16_t>(fill >> 16), static_cast<uint16_t>(fill)};
    // The halves repeat every two columns, 2 * sxm pixels: whole words. Past
    // the first such period from a word boundary the row is that period
    // copied, in doubling blocks, unless the row wraps around memory.
    const uint32_t ux0 = static_cast<uint32_t>(x0), ux1 = static_cast<uint32_t>(x1);
    const uint32_t first = row + ux0 * 2, last = row + ux1 * 2;
    const bool repeat = x0 >= 0 && !(row & 1) && last <= mem::kAddressMask && last >= ux1 * 2 && first <= last;
    const int xa = x0 + static_cast<int>((first >> 1) & 1);  // the first pixel that starts a word
    const int xp = repeat ? static_cast<int>(std::min<int64_t>(x1, int64_t{xa} + 2 * int64_t{sxm})) : x1;
    for (int x = x0; x < xp; x++) {
      mem::write_u16(c.base, row + static_cast<uint32_t>(x) * 2, halves[column & 1]);
      if (++sub == sxm) sub = 0, column++;
    }
    if (xp == x1) return;
    const uint32_t start = row + static_cast<uint32_t>(xa) * 2, end = last & ~3u;
    for (uint32_t done = row + static_cast<uint32_t>(xp) * 2; done < end;) {
      const uint32_t n = std::min(done - start, end - done);
      std::memcpy(c.base + done, c.base + start, n);
      done += n;
    }
    if (end != last) {  // an odd pixel after the last whole word
      mem::write_u16(c.base, end, halves[floor_div(x1 - 1 - margin, sxm) & 1]);
    }
    return;
  }
  for (int x = x0; x < x1; x++) {
    write_fill(c, x, y, fill, column);
    if (++sub == sxm) sub = 0, column++;
  }
}

// Pixels [x0, x1) of row from copied into row to, when the rows lie whole
// words apart: every row of a fill rectangle holds the same pixels.
bool copy_row(const Surface& c, int from, int to, int x0, int x1) {
  const uint32_t bpp = bytes_per_pixel(c.siz), stride = c.width * bpp;
  if (x0 >= x1 || (c.addr & 3) || (stride & 3) || c.siz == gbi::kSiz4) return false;
  const uint32_t src = c.addr + static_cast<uint32_t>(from) * stride, dst = c.addr + static_cast<uint32_t>(to) * stride;
  const uint32_t per_word = 4 / bpp;
  // Whole words in the middle; the pixels of a partial word at either end one by one.
  const uint32_t ux0 = static_cast<uint32_t>(x0), ux1 = static_cast<uint32_t>(x1);
  const uint32_t wx0 = std::min((ux0 + per_word - 1) / per_word * per_word, ux1),
                 wx1 = std::max(ux1 / per_word * per_word, wx0);
  const uint32_t last = std::max(src, dst) + ux1 * bpp;
  if (last > mem::kAddressMask || last < ux1 * bpp) return false;  // a row past the end of memory wraps
  auto one = [&](uint32_t x) {
    if (bpp == 2) {
      mem::write_u16(c.base, dst + x * 2, mem::u16(c.base, src + x * 2));
    } else {
      mem::write_u8(c.base, dst + x, mem::u8(c.base, src + x));
    }
  };
  for (uint32_t x = ux0; x < wx0; x++) one(x);
  if (wx1 > wx0) std::memcpy(c.base + dst + wx0 * bpp, c.base + src + wx0 * bpp, (wx1 - wx0) * bpp);
  for (uint32_t x = wx1; x < ux1; x++) one(x);
  return true;
}

// A console pixel coordinate on the target, the picture's edges reaching the
// target's edges when it is wider (margin > 0).
int map_x(int x, const PassGeometry& g, int image_width, bool extend) {
  if (extend && g.margin > 0) {
    if (x <= 0) return 0;
    if (x >= image_width - 1) return g.target_width;
  }
  return x * g.sx + g.margin;
}

// The target box of the state's scissor, also limited to the colour image.
void scissor_box(const DrawState& s, const PassGeometry& g, int pass, int& x0, int& y0, int& x1, int& y1) {
  const int w = static_cast<int>(s.cimg.width);
  const Surface& c = s.color[pass];
  const int sx0 = static_cast<int>(s.scissor.ulx >> 2), sy0 = static_cast<int>(s.scissor.uly >> 2);
  const int sx1 = std::min(static_cast<int>(s.scissor.lrx >> 2), w), sy1 = static_cast<int>(s.scissor.lry >> 2);
  if (pass == 0) {
    x0 = sx0, y0 = sy0, x1 = sx1, y1 = sy1;
  } else {
    x0 = map_x(sx0, g, w, true), x1 = map_x(sx1, g, w, true);
    y0 = sy0 * g.sy, y1 = sy1 * g.sy;
  }
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, static_cast<int>(c.width));
  if (c.rows) y1 = std::min(y1, static_cast<int>(c.rows));
}

Rgba sample_tile(const DrawState& s, int tile, int32_t ss, int32_t tt, bool bilinear) {
  TexEntry* e = s.tex[tile & 7];
  if (!e) return Rgba{};
  e->ensure_decoded();
  return sample_entry(*e, ss, tt, bilinear);
}

}  // namespace

void Rasterizer::prepare(const DrawState* st, int pass) {
  m_state = st, m_pass = pass;
  m_spans_key = -1;
  m_g = pass == 0 ? PassGeometry{} : st->hires;
  const DrawState& s = *st;
  m_color = s.color[pass];
  m_depth = s.depth[pass];
  fill_constant_inputs(s, m_in);
  m_two_cycle = s.cycle == kCycle2;
  const uint32_t filter = gbi::TextureFilterBits::get(s.omh);
  m_bilinear = filter != gbi::kFilterPoint && s.cycle != kCycleCopy;
  m_persp = gbi::TexturePerspBits::get(s.omh) != 0;
  m_lod = gbi::TextureLodBits::get(s.omh) != 0;
  m_detail = gbi::TextureDetailBits::get(s.omh);
  m_key = gbi::ChromaKeyBits::get(s.omh) != 0;
  m_z_compare = (s.oml & gbi::kZCompare) && m_depth;
  m_z_update = (s.oml & gbi::kZUpdate) && m_depth;
  m_z_prim = gbi::DepthSourceBits::get(s.oml) != 0;
  m_zmode = gbi::DepthModeBits::get(s.oml);
  m_alpha_compare = gbi::AlphaCompareBits::get(s.oml);
  m_cvg_x_alpha = (s.oml & gbi::kCoverageTimesAlpha) != 0;
  m_alpha_cvg = (s.oml & gbi::kAlphaFromCoverage) != 0;
  m_force_blend = (s.oml & gbi::kForceBlend) != 0;
  m_aa = (s.oml & gbi::kAaEnable) != 0;
  m_coverage_save = gbi::CoverageDestBits::get(s.oml) == gbi::kCoverageSave;
  m_blend[0] = gbi::decode_blend(s.oml, 0);
  m_blend[1] = gbi::decode_blend(s.oml, 1);
  // Full coverage without coverage times alpha never blends unforced.
  m_opaque = !m_two_cycle && !m_key && m_alpha_compare == 0 && !m_cvg_x_alpha && !m_force_blend && !m_coverage_save &&
             m_blend[0].p == 0;
}

// Also built for AVX2 (taken at run time where the processor has it): the
// three-operand forms save the copies the double-precision planes need. The
// build contracts no multiply-add, so both give the same results. Not under
// ThreadSanitizer: the clones' resolver runs during relocation, before the
// sanitizer's run time is set up, and crashes every program holding it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void Rasterizer::set_up(const Prim& prim, int pass, PrimSetup& su) {
  su.prim = &prim, su.pass = pass;
  su.state = prim.state, su.kind = prim.kind;
  su.spans_key = prim.textured ? prim.tile : 8;
  su.empty = true;
  const DrawState& s = *prim.state;
  if (!s.color[pass]) return;
  const PassGeometry g = pass == 0 ? PassGeometry{} : s.hires;
  su.sy = std::max(g.sy, 1);
  if (&s != m_box_state[pass]) {
    // The scissor's box, once per state and pass.
    int* b = m_box[pass];
    scissor_box(s, g, pass, b[0], b[1], b[2], b[3]);
    m_box_state[pass] = &s;
  }
  const int cx0 = m_box[pass][0], cy0 = m_box[pass][1], cx1 = m_box[pass][2], cy1 = m_box[pass][3];
  const int sx = g.sx, sy = g.sy, margin = g.margin;

  if (prim.kind != PrimKind::kTriangle) {
    const gbi::Rect& a = prim.rect.area;
    const int w = static_cast<int>(s.cimg.width);
    int x0, y0, x1, y1;
    if (s.cycle >= kCycleCopy) {
      // Fill and copy modes include the lower-right pixel.
      x0 = static_cast<int>(a.ulx >> 2), x1 = static_cast<int>(a.lrx >> 2) + 1;
      y0 = static_cast<int>(a.uly >> 2), y1 = static_cast<int>(a.lry >> 2) + 1;
      su.first_x = x0 * sx + margin, su.first_y = y0 * sy;
      if (pass == 1) {
        const bool extend = prim.kind == PrimKind::kFillRect;
        x0 = map_x(x0, g, w, extend), x1 = map_x(x1, g, w, extend);
        y0 *= sy, y1 *= sy;
      }
    } else {
      // The cycle modes cover the pixels whose centres lie inside.
      const int64_t qx0 = int64_t{a.ulx} * sx + 4 * margin, qx1 = int64_t{a.lrx} * sx + 4 * margin;
      const int64_t qy0 = int64_t{a.uly} * sy, qy1 = int64_t{a.lry} * sy;
      x0 = static_cast<int>((qx0 + 1) >> 2), x1 = static_cast<int>((qx1 + 1) >> 2);
      y0 = static_cast<int>((qy0 + 1) >> 2), y1 = static_cast<int>((qy1 + 1) >> 2);
      su.first_x = x0, su.first_y = y0;
      if (pass == 1 && prim.kind == PrimKind::kFillRect) {
        const int px0 = static_cast<int>((a.ulx + 1) >> 2), px1 = static_cast<int>((a.lrx + 1) >> 2);
        if (g.margin > 0 && px0 <= 0) x0 = 0;
        if (g.margin > 0 && px1 >= w - 1) x1 = g.target_width;
      }
    }
    su.bx0 = std::max(x0, cx0), su.bx1 = std::min(x1, cx1);
    su.by0 = std::max(y0, cy0), su.by1 = std::min(y1, cy1);
    su.empty = su.bx0 >= su.bx1 || su.by0 >= su.by1;
    return;
  }

  // Quarter-pixel vertices on the target. A float times a small integer, plus
  // the margin, leaves the half added below exact, so the truncation rounds
  // half away from zero as std::llround does; the clamp takes what lies
  // beyond (and NaN to the low end).
  int64_t qx[3], qy[3];
  auto snap = [](double q) -> int64_t {
    constexpr double kLimit = 67108864.0;  // 2^26
    if (!(std::fabs(q) < kLimit)) return q > 0 ? int64_t{1} << 26 : -(int64_t{1} << 26);
    return static_cast<int64_t>(q + std::copysign(0.5, q));
  };
  bool snapped = false;
#if defined(__SSE2__)
  auto power_of_two = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  if (margin == 0 && power_of_two(sx) && power_of_two(sy)) {
    // Scaled by powers of two and not shifted, the quarter pixels are exact in
    // single precision; below 2^22 their truncation and its remainder are
    // exact too, which rounds half away from zero as the double-precision
    // form below (checked over every float); beyond it, or NaN, that form
    // takes over.
    auto pair = [](const TriVertex& v) { return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&v.x))); };
    const float fx = static_cast<float>(4 * sx), fy = static_cast<float>(4 * sy);
    const __m128 scale = _mm_setr_ps(fx, fy, fx, fy), sign = _mm_set1_ps(-0.0f), limit = _mm_set1_ps(4194304.0f);
    const __m128 q01 = _mm_mul_ps(_mm_movelh_ps(pair(prim.v[0]), pair(prim.v[1])), scale);
    const __m128 q2 = _mm_mul_ps(pair(prim.v[2]), scale);  // upper lanes 0
    const __m128 in =
        _mm_and_ps(_mm_cmplt_ps(_mm_andnot_ps(sign, q01), limit), _mm_cmplt_ps(_mm_andnot_ps(sign, q2), limit));
    if (_mm_movemask_ps(in) == 15) {
      auto round = [](__m128 q) {
        const __m128i t = _mm_cvttps_epi32(q);
        const __m128 rem = _mm_sub_ps(q, _mm_cvtepi32_ps(t));
        const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rem, _mm_set1_ps(0.5f)));
        const __m128i down = _mm_castps_si128(_mm_cmple_ps(rem, _mm_set1_ps(-0.5f)));
        return _mm_add_epi32(_mm_sub_epi32(t, up), down);
      };
      alignas(16) int32_t a[4], b[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(a), round(q01));
      _mm_store_si128(reinterpret_cast<__m128i*>(b), round(q2));
      qx[0] = a[0], qy[0] = a[1], qx[1] = a[2], qy[1] = a[3], qx[2] = b[0], qy[2] = b[1];
      snapped = true;
    }
  }
#endif
  if (!snapped) {
    for (int i = 0; i < 3; i++) {
      qx[i] = snap((static_cast<double>(prim.v[i].x) * sx + margin) * 4.0);
      qy[i] = snap(static_cast<double>(prim.v[i].y) * sy * 4.0);
    }
  }
  int o1 = 1, o2 = 2;
  const int64_t area = (qx[1] - qx[0]) * (qy[2] - qy[0]) - (qx[2] - qx[0]) * (qy[1] - qy[0]);
  if (area == 0) return;
  if (area < 0) std::swap(o1, o2);
  const int order[4] = {0, o1, o2, 0};
  for (int e = 0; e < 3; e++) {
    const int i = order[e], j = order[e + 1];
    const int64_t dx = qx[j] - qx[i], dy = qy[j] - qy[i];
    su.ea[e] = -dy;
    su.eb[e] = dx;
    su.ec[e] = dy * qx[i] - dx * qy[i];
    su.ebias[e] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
  }
  const int64_t minx = std::min(qx[0], std::min(qx[1], qx[2])), maxx = std::max(qx[0], std::max(qx[1], qx[2]));
  const int64_t miny = std::min(qy[0], std::min(qy[1], qy[2])), maxy = std::max(qy[0], std::max(qy[1], qy[2]));
  // Pixel centres inside the box: ceil((min - 2) / 4) .. floor((max - 2) / 4), by arithmetic shifts.
  su.bx0 = static_cast<int>(std::max<int64_t>((minx + 1) >> 2, cx0));
  su.bx1 = static_cast<int>(std::min<int64_t>(((maxx - 2) >> 2) + 1, cx1));
  su.by0 = static_cast<int>(std::max<int64_t>((miny + 1) >> 2, cy0));
  su.by1 = static_cast<int>(std::min<int64_t>(((maxy - 2) >> 2) + 1, cy1));
  if (su.bx0 >= su.bx1 || su.by0 >= su.by1) return;
  su.empty = false;

  // Attribute planes from the snapped vertices, four to a vector: (r, g, b,
  // a) and (s, t, w, z), each lane computed alone; only those the primitive uses.
  const double X0 = qx[0] / 4.0, Y0 = qy[0] / 4.0;
  const double d1x = qx[1] / 4.0 - X0, d1y = qy[1] / 4.0 - Y0, d2x = qx[2] / 4.0 - X0, d2y = qy[2] / 4.0 - Y0;
  const double det = d1x * d2y - d2x * d1y;
  su.ox = static_cast<int>(qx[0] >> 2), su.oy = static_cast<int>(qy[0] >> 2);  // floor(X0), floor(Y0)
  const double ox = su.ox - X0, oy = su.oy - Y0;
  const bool persp = prim.textured && gbi::TexturePerspBits::get(s.omh) != 0;
  using V4 = double __attribute__((vector_size(32)));
  using F4 = float __attribute__((vector_size(16)));
  struct Plane {
    V4 p, dx, dy;
  };
  auto plane = [&](F4 f0, F4 f1, F4 f2) {
    const V4 a0 = __builtin_convertvector(f0, V4), a1 = __builtin_convertvector(f1, V4);
    const V4 a2 = __builtin_convertvector(f2, V4);
    const V4 dx = ((a1 - a0) * d2y - (a2 - a0) * d1y) / det;
    const V4 dy = ((a2 - a0) * d1x - (a1 - a0) * d2x) / det;
    return Plane{a0 + dx * ox + dy * oy, dx, dy};
  };
  auto store = [&su](int k, const Plane& pl) {
    const F4 p = __builtin_convertvector(pl.p, F4), dx = __builtin_convertvector(pl.dx, F4);
    const F4 dy = __builtin_convertvector(pl.dy, F4);
    std::memcpy(su.p + k, &p, sizeof p), std::memcpy(su.dx + k, &dx, sizeof dx), std::memcpy(su.dy + k, &dy, sizeof dy);
  };
  const TriVertex &v0 = prim.v[0], &v1 = prim.v[1], &v2 = prim.v[2];
  if (prim.shaded) {
    auto colour = [](const TriVertex& v) { return F4{v.r, v.g, v.b, v.a}; };
    store(PrimSetup::kR, plane(colour(v0), colour(v1), colour(v2)));
  } else {
    for (int k = PrimSetup::kR; k <= PrimSetup::kA; k++) su.p[k] = su.dx[k] = su.dy[k] = 0;
  }
  Plane stwz{};
  if (prim.textured || prim.zbuffered) {
    // Perspective: s and t over w, and 1 / w; otherwise w's lane is unused.
    static_assert(offsetof(TriVertex, iw) == offsetof(TriVertex, z) + 4 &&
                  offsetof(TriVertex, s) == offsetof(TriVertex, z) + 8 &&
                  offsetof(TriVertex, t) == offsetof(TriVertex, z) + 12);
    auto texture = [persp](const TriVertex& v) {
      F4 m;  // z, 1 / w, s, t
      std::memcpy(&m, &v.z, sizeof m);
      if (persp) return __builtin_shufflevector(m, m * v.iw, 6, 7, 1, 0);
      return __builtin_shufflevector(m, F4{}, 2, 3, 4, 0);
    };
    stwz = plane(texture(v0), texture(v1), texture(v2));
    store(PrimSetup::kS, stwz);
  }
  if (!prim.textured) {
    su.p[PrimSetup::kS] = su.dx[PrimSetup::kS] = su.dy[PrimSetup::kS] = 0;
    su.p[PrimSetup::kT] = su.dx[PrimSetup::kT] = su.dy[PrimSetup::kT] = 0;
  }
  if (!persp) su.p[PrimSetup::kW] = 1, su.dx[PrimSetup::kW] = su.dy[PrimSetup::kW] = 0;
  su.p[PrimSetup::kAttrs] = su.dx[PrimSetup::kAttrs] = su.dy[PrimSetup::kAttrs] = 0;
  if (prim.zbuffered) {
    const double pz = stwz.p[3], pdx = stwz.dx[3], pdy = stwz.dy[3];
    su.z0 = round_half_away(pz * 65536.0), su.zdx = round_half_away(pdx * 65536.0);
    su.zdy = round_half_away(pdy * 65536.0);
    const double slope = std::fabs(pdx) + std::fabs(pdy);
    uint32_t dz_int = 65535;
    if (slope < 65535.0) {
      dz_int = static_cast<uint32_t>(slope);  // std::ceil without the library call
      if (static_cast<double>(dz_int) < slope) dz_int++;
    }
    su.dz4 = dz_compress(dz_int);
  } else {
    su.z0 = su.zdx = su.zdy = 0;
    su.dz4 = 0;
  }
  su.dz = 1u << su.dz4;
}

void Rasterizer::draw(const Prim& prim, const PrimSetup& su, int pass, int y0, int y1) {
  if (su.empty) return;
  y0 = std::max(y0, su.by0), y1 = std::min(y1, su.by1);
  if (y0 >= y1) return;
  if (su.state != m_state || pass != m_pass) return draw_new_state(prim, su, pass, y0, y1);
  draw_rows(prim, su, y0, y1);
}

// draw's rows after the state was resolved.
[[gnu::always_inline]] inline void Rasterizer::draw_rows(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  if (su.kind == PrimKind::kTriangle) {
    draw_triangle_rows(prim, su, y0, y1);
  } else {
    draw_rect_rows(prim, su, y0, y1);
  }
}

// Out of line, and the span loop's choice too, so that the common path (the same state
// and tile again) only tests and jumps on.
void Rasterizer::draw_new_state(const Prim& prim, const PrimSetup& su, int pass, int y0, int y1) {
  prepare(prim.state, pass);
  draw_rows(prim, su, y0, y1);
}

namespace {

bool keyed(const DrawState& s, const Rgba& c) {
  // Keyed out when every channel lies within its width (4.8) of the key's centre.
  auto inside = [](int v, int center, int width) { return std::abs(v - center) * 256 <= width; };
  return inside(c.r, s.key_center.r, s.key_width.r) && inside(c.g, s.key_center.g, s.key_width.g) &&
         inside(c.b, s.key_center.b, s.key_width.b);
}

const Rgba& blend_colour(const DrawState& s, uint32_t sel, const Rgba& in, const Rgba& mem) {
  switch (sel) {
    case 0: return in;
    case 1: return mem;
    case 2: return s.blend;
    default: return s.fog;
  }
}

bool blend_reads_memory(const gbi::BlendCycle& b) { return b.p == 1 || b.m == 1 || b.b == 1; }

// One blender cycle, P * A + M * B over A + B, rounded to nearest; the alpha passes.
// Colours and factors lie in 0..255 (A + B in 0..510), so the dividend n stays
// below 255 * 511 and its quotient by the sum is the product with the sum's
// blend_reciprocal, shifted: exact there (blend_quotient).
Rgba blend_cycle(const DrawState& s, const gbi::BlendCycle& b, const Rgba& in, const Rgba& mem, int shade_a) {
  const int fa = b.a == 0 ? in.a : (b.a == 1 ? s.fog.a : (b.a == 2 ? shade_a : 0));
  const int fb = b.b == 0 ? 255 - fa : (b.b == 1 ? mem.a : (b.b == 2 ? 255 : 0));
  const Rgba& cp = blend_colour(s, b.p, in, mem);
  const Rgba& cm = blend_colour(s, b.m, in, mem);
  const int sum = fa + fb;
  if (sum == 0) return Rgba{cp.r, cp.g, cp.b, in.a};
  const uint64_t r = blend_reciprocal(static_cast<uint32_t>(sum));
  auto mix = [&](int pv, int mv) {
    return clamp8(static_cast<int>(blend_quotient(static_cast<uint32_t>(pv * fa + mv * fb + sum / 2), r)));
  };
  return Rgba{mix(cp.r, cm.r), mix(cp.g, cm.g), mix(cp.b, cm.b), in.a};
}

void set_slot(int* v, CombinerInput slot, const Rgba& c) {
  v[slot * 4] = c.r, v[slot * 4 + 1] = c.g, v[slot * 4 + 2] = c.b, v[slot * 4 + 3] = c.a;
}
void set_slot(int* v, CombinerInput slot, int n) {
  v[slot * 4] = v[slot * 4 + 1] = v[slot * 4 + 2] = v[slot * 4 + 3] = n;
}

}  // namespace

namespace {

#if defined(__SSE2__)
// A second combiner cycle that passes the first's colour and alpha on: D = COMBINED, with C zero or A = B.
bool passes_combined(const CombinerProgram& p) {
  auto passes = [](const int16_t(&at)[4]) {
    return (at[2] == kInZero * 4 || at[0] == at[1]) && at[3] == kInCombined * 4;
  };
  return plain_slots(p, 1) && passes(p.rgb_at[1]) && passes(p.alpha_at[1]);
}

// The forms of finish_blended where it comes to one blender cycle: no key,
// alpha compare, coverage times alpha or coverage save, and B one minus A
// (so A + B = 255). Two cycles (fog): no forced blend (full coverage never
// blends the last cycle), the first cycle's P and M no memory, the last
// cycle passing the first's colour. One cycle (a translucent surface): a
// forced blend, P and M any colour, memory's too. false where the state is
// of neither.
bool one_blend_form(const DrawState& s, const gbi::BlendCycle (&b)[2], bool alpha_cvg, FogBlend& out) {
  const uint32_t oml = s.oml;
  if (gbi::ChromaKeyBits::get(s.omh) || gbi::AlphaCompareBits::get(oml) || (oml & gbi::kCoverageTimesAlpha) ||
      gbi::CoverageDestBits::get(oml) == gbi::kCoverageSave || b[0].b != 0) {
    return false;
  }
  const bool forced = (oml & gbi::kForceBlend) != 0;
  if (s.cycle == gbi::kCycle2 ? forced || b[0].p == 1 || b[0].m == 1 || b[1].p != 0 : !forced) return false;
  auto colour = [&](uint32_t sel, __m128i& keep, __m128i& memory, __m128i& constant) {
    const Rgba& c = sel == 2 ? s.blend : s.fog;
    const __m128i rgb = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
    keep = sel == 0 ? rgb : _mm_setzero_si128();
    memory = sel == 1 ? rgb : _mm_setzero_si128();
    constant = sel <= 1 ? _mm_setzero_si128()
                        : _mm_setr_epi16(static_cast<int16_t>(c.r), static_cast<int16_t>(c.g),
                                         static_cast<int16_t>(c.b), 0, 0, 0, 0, 0);
  };
  colour(b[0].p, out.p_in, out.p_mem, out.p_const);
  colour(b[0].m, out.m_in, out.m_mem, out.m_const);
  out.reads_memory = b[0].p == 1 || b[0].m == 1;
  const __m128i all = _mm_set1_epi16(-1), none = _mm_setzero_si128();
  out.a_in = b[0].a == 0 ? all : none;
  out.a_shade = b[0].a == 2 ? all : none;
  out.a_const = _mm_set1_epi16(static_cast<int16_t>(b[0].a == 1 ? s.fog.a : 0));
  out.alpha_cvg = alpha_cvg ? _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 0) : none;
  return true;
}

// blend_cycle of that form on combine_product's lanes (the colour times 256
// plus 128), the shade's and memory's: P * A + M * (255 - A), rounded, over 255 is
// (n * 0x8081) >> 23 for every n below 2^16, where n = P * A + M * (255 - A) + 127
// stays (at most 255 * 255 + 127). The alpha passes; returned as the colour times 256.
[[gnu::always_inline]] inline __m128i fog_blend(const FogBlend& f, __m128i product, __m128i shade,
                                                __m128i memory = _mm_setzero_si128()) {
  const __m128i in = _mm_or_si128(_mm_srli_epi16(product, 8), f.alpha_cvg);  // r g b a, alpha 255 from coverage
  const __m128i ia = _mm_shufflelo_epi16(in, _MM_SHUFFLE(3, 3, 3, 3)),
                sa = _mm_shufflelo_epi16(shade, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i fa = _mm_or_si128(_mm_or_si128(_mm_and_si128(ia, f.a_in), _mm_and_si128(sa, f.a_shade)), f.a_const);
  const __m128i fb = _mm_sub_epi16(_mm_set1_epi16(255), fa);
  const __m128i p = _mm_or_si128(_mm_or_si128(_mm_and_si128(in, f.p_in), _mm_and_si128(memory, f.p_mem)), f.p_const),
                m = _mm_or_si128(_mm_or_si128(_mm_and_si128(in, f.m_in), _mm_and_si128(memory, f.m_mem)), f.m_const);
  const __m128i n = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, fa), _mm_mullo_epi16(m, fb)), _mm_set1_epi16(127));
  const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
  const __m128i alpha = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, 0);
  return _mm_slli_epi16(_mm_or_si128(_mm_andnot_si128(alpha, q), _mm_and_si128(alpha, in)), 8);
}
#endif

#if defined(__SSE2__)
// The colour at guest address at of a 16- or 32-bit image in 16-bit lanes r g b (alpha 0), as read_pixel reads it.
template <int Siz>
[[gnu::always_inline]] inline __m128i memory_lanes(const uint8_t* base, uint32_t at) {
  static_assert(Siz == 16 || Siz == 32);
  Rgba c;
  if constexpr (Siz == 16) {
    const uint16_t v = mem::u16(base, at);
    c = {expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31), 0};
  } else {
    c = unpack_rgba32(mem::u32(base, at));
  }
  return _mm_setr_epi16(static_cast<int16_t>(c.r), static_cast<int16_t>(c.g), static_cast<int16_t>(c.b), 0, 0, 0, 0, 0);
}
#endif

// Colour images of one size without a per-pixel format switch (0: any size).
template <int Siz>
[[gnu::always_inline]] inline Rgba read_pixel(const Surface& s, int x, int y) {
  const uint32_t i = static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x);
  if constexpr (Siz == 16) {
    const uint16_t v = mem::u16(s.base, s.addr + i * 2);
    return {expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31), (v & 1) ? 255 : 0};
  } else if constexpr (Siz == 32) {
    return unpack_rgba32(mem::u32(s.base, s.addr + i * 4));
  } else {
    return read_color(s, x, y);
  }
}
template <int Siz>
[[gnu::always_inline]] inline void write_pixel_at(const Surface& s, uint32_t i, const Rgba& c);
template <int Siz>
[[gnu::always_inline]] inline void write_pixel(const Surface& s, int x, int y, const Rgba& c) {
  if constexpr (Siz == 16 || Siz == 32) {
    write_pixel_at<Siz>(s, static_cast<uint32_t>(y) * s.width + static_cast<uint32_t>(x), c);
  } else {
    write_color(s, x, y, c);
  }
}
// Pixel i of the image (y * width + x), for one size.
template <int Siz>
[[gnu::always_inline]] inline void write_pixel_at(const Surface& s, uint32_t i, const Rgba& c) {
  static_assert(Siz == 16 || Siz == 32);
  if constexpr (Siz == 16) {
    const uint32_t v = (static_cast<uint32_t>(c.r >> 3) << 11) | (static_cast<uint32_t>(c.g >> 3) << 6) |
                       (static_cast<uint32_t>(c.b >> 3) << 1) | (c.a >= 128 ? 1u : 0u);
    mem::write_u16(s.base, s.addr + i * 2, static_cast<uint16_t>(v));
  } else {
    mem::write_u32(s.base, s.addr + i * 4, pack_rgba32(c));
  }
}

}  // namespace

// The pixel pipeline after the texture unit and the depth test: combiner,
// key, alpha compare, coverage, blender, memory. m_in holds the pixel's
// texels and shade. Every test discards without a trace, so the depth test
// may come first.
template <int Siz>
[[gnu::always_inline]] inline void Rasterizer::finish(int x, int y, uint32_t z, uint32_t dz4, int shade_a,
                                                      uint32_t index) {
  const DrawState& s = *m_state;
  int* v = m_in.v;
  set_slot(v, kInCombined, 0);
  combine_cycle(s.combiner, 0, m_in);
  if (m_opaque) {
    // What the general path below comes to without a test, a blend or a memory read.
    const int a = m_alpha_cvg ? 255 : v[kInCombined * 4 + 3];
    const Rgba c{v[kInCombined * 4], v[kInCombined * 4 + 1], v[kInCombined * 4 + 2], a};
    if constexpr (Siz == 16 || Siz == 32) {
      write_pixel_at<Siz>(m_color, index, c);
    } else {
      write_pixel<Siz>(m_color, x, y, c);
    }
    if (m_z_update) write_depth_at(m_depth, index, z, dz4);
    return;
  }
  finish_blended<Siz>(x, y, z, dz4, shade_a);
}

template <int Siz>
[[gnu::noinline]] void Rasterizer::finish_blended(int x, int y, uint32_t z, uint32_t dz4, int shade_a) {
  const DrawState& s = *m_state;
  int* v = m_in.v;
  if (m_two_cycle) combine_cycle(s.combiner, 1, m_in);
  const Rgba c{v[kInCombined * 4], v[kInCombined * 4 + 1], v[kInCombined * 4 + 2], v[kInCombined * 4 + 3]};
  if (m_key && keyed(s, c)) return;
  if (m_alpha_compare == gbi::kAlphaCompareThreshold && c.a < s.blend.a) return;
  if (m_alpha_compare == gbi::kAlphaCompareDither && c.a < 128) return;  // the dither's mean, without the noise
  // Full coverage inside a primitive; times alpha, it falls to 0 below alpha 31.
  const int cvg = m_cvg_x_alpha ? (8 * (c.a + 1)) >> 8 : 8;
  if (cvg == 0) return;

  const int last = m_two_cycle ? 1 : 0;
  // The last cycle blends when forced, or on an edge while anti-aliasing;
  // otherwise its first colour passes. A first cycle of two always blends.
  const bool blend_last = m_force_blend || (m_aa && cvg < 8);
  const bool need_mem = m_coverage_save || (blend_last && blend_reads_memory(m_blend[last])) ||
                        (m_two_cycle && blend_reads_memory(m_blend[0]));
  Rgba mem;
  if (need_mem) mem = read_pixel<Siz>(m_color, x, y);
  Rgba in{c.r, c.g, c.b, m_alpha_cvg ? std::min(cvg * 32, 255) : c.a};
  if (m_two_cycle) in = blend_cycle(s, m_blend[0], in, mem, shade_a);
  Rgba out;
  if (blend_last) {
    out = blend_cycle(s, m_blend[last], in, mem, shade_a);
  } else {
    const Rgba& p = blend_colour(s, m_blend[last].p, in, mem);
    out = Rgba{p.r, p.g, p.b, in.a};
  }
  // The written alpha is the blender's input alpha, or memory's own where the coverage is saved.
  if (m_coverage_save) out.a = mem.a;
  write_pixel<Siz>(m_color, x, y, out);
  if (m_z_update) write_depth(m_depth, x, y, z, dz4);
}

inline void Rasterizer::pixel(int x, int y, uint32_t z, uint32_t dz, uint32_t dz4, int shade_a) {
  if (m_z_compare && !depth_test(m_zmode, z, dz, read_depth(m_depth, x, y))) return;
  finish<0>(x, y, z, dz4, shade_a, static_cast<uint32_t>(y) * m_color.width + static_cast<uint32_t>(x));
}

// Tiles and LOD fraction of a pixel from its texels per console pixel.
void Rasterizer::select_lod(float lod, int base_tile, int levels, int& tile0, int& tile1, int& frac) const {
  tile0 = base_tile, tile1 = base_tile + 1, frac = 0;
  if (!m_lod) {
    frac = std::min(static_cast<int>(lod * 255.0f), 255);
    return;
  }
  int level = 0;
  if (lod < 1.0f) {
    // Magnified: sharpen extrapolates away from the next level, detail blends
    // in the detail tile (at least by the primitive's minimum level).
    if (m_detail == gbi::kDetailSharpen) frac = static_cast<int>((lod - 1.0f) * 255.0f);
    if (m_detail == gbi::kDetailDetail) {
      frac = std::max(static_cast<int>((1.0f - lod) * 255.0f), static_cast<int>(m_state->prim_min_level));
    }
  } else {
    level = std::min(static_cast<int>(std::log2(lod)), 7);
    if (level >= levels) {
      level = levels;
      frac = 255;
    } else {
      frac = std::min(static_cast<int>((lod / static_cast<float>(1 << level) - 1.0f) * 256.0f), 255);
    }
    if (m_detail == gbi::kDetailDetail) level++;  // tile 0 holds the detail texture
  }
  tile0 = base_tile + level;
  tile1 = tile0 + 1;
}

void Rasterizer::fill_triangle_rows(const PrimSetup& su, int y0, int y1) {
  const int sxm = m_g.sx, margin = m_g.margin;
  for (int y = y0; y < y1; y++) {
    int64_t xl, xr;
    if (!row_span(su, y, xl, xr)) continue;
    fill_span(m_color, y, static_cast<int>(xl), static_cast<int>(xr) + 1, m_state->fill, margin, sxm);
  }
}

void Rasterizer::draw_triangle_rows(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  const uint32_t cycle = m_state->cycle;
  if (cycle == kCycleCopy) return;  // the RDP draws no triangles in copy mode
  if (cycle == kCycleFill) return fill_triangle_rows(su, y0, y1);
  // The span loop for this state and the primitive's tile, chosen once.
  if (su.spans_key != m_spans_key) return draw_new_spans(prim, su, y0, y1);
  (this->*m_spans)(prim, su, y0, y1);
}

void Rasterizer::draw_new_spans(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  m_spans = select_spans(prim);
  m_spans_key = su.spans_key;
  (this->*m_spans)(prim, su, y0, y1);
}

Rasterizer::Spans Rasterizer::select_spans(const Prim& prim) {
  const DrawState& s = *m_state;
  const CombinerProgram& cp = s.combiner;
  const bool want_tex = cp.uses_texel0 || cp.uses_texel1;
  int tex = kTexNone;
  if (want_tex && prim.textured) {
    tex = m_bilinear ? kTexBilinear : kTexPoint;
    // Two cycles that read texel 1 sample a second tile; without it, both cycles see texel 0 alone.
    if ((m_lod || cp.uses_lod) || (s.cycle == kCycle2 && cp.uses_texel1)) tex = kTexAny;
    // The fast paths read decoded tiles only.
    if (tex != kTexAny) {
      TexEntry* e = s.tex[prim.tile & 7];
      if (e) e->ensure_decoded();
      if (!e || e->direct) tex = kTexAny;
    }
    if (tex == kTexPoint || tex == kTexBilinear) m_fast = FastTile(*s.tex[prim.tile & 7]);
  }
  const uint32_t siz = m_color.siz;
  // The plain depth test (nearer, or memory at the far plane) of the interpolated z, without the per-pixel mode switch.
  const bool z_less = m_z_compare && !m_z_prim && (m_zmode == gbi::kZModeOpaque || m_zmode == gbi::kZModeTranslucent);
  auto go = [&](auto siz_tag) -> Spans {
    constexpr int kSiz = decltype(siz_tag)::value;
    auto with_z = [&](auto z_tag) -> Spans {
      constexpr bool kZLess = decltype(z_tag)::value;
      // The opaque pixel of a plain by-slot combine inline in the fast texture paths of one image size, the common
      // case.
      if constexpr (kSiz != 0) {
        // The forms need the texels of a decoded tile, or none at all.
        const bool sampled = tex == kTexPoint || tex == kTexBilinear;
        const bool forms = m_forms && (sampled || (tex == kTexNone && !want_tex));
#if defined(__SSE2__)
        const bool inline_opaque = forms && m_opaque && plain_slots(cp, 0);
        const bool product = inline_opaque && product_combine(cp, 0, m_in.v, m_product);
        if (product) m_product_alpha = product_alpha_bits<kSiz>(m_alpha_cvg);
        // The product paths, of one pair of outs (kOutProduct or kOutFog, and the
        // one after it that writes depth too), with the tile's lanes chosen here,
        // not per texel; eight pixels at a time where the processor and the tile
        // allow, with the plain depth test or none.
        const bool lanes = sampled && m_fast.lanes;
        const bool wide = m_wide && lanes && (kZLess || !m_z_compare);
        auto product_spans = [&](auto out_tag) -> Spans {
          auto pick = [&](auto out, auto lanes) -> Spans {
            constexpr int kOut = decltype(out)::value, kLanes = decltype(lanes)::value;
            if (wide && !(fog_out(kOut) && m_fog_blend.reads_memory)) {
              prepare_wide();
              if (tex == kTexPoint) return &Rasterizer::wide_spans<kSiz, kTexPoint, kZLess, kOut>;
              return &Rasterizer::wide_spans<kSiz, kTexBilinear, kZLess, kOut>;
            }
            if (tex == kTexNone) return &Rasterizer::triangle_spans<kSiz, kTexNone, kZLess, kOut, 0>;
            if (tex == kTexPoint) return &Rasterizer::triangle_spans<kSiz, kTexPoint, kZLess, kOut, kLanes>;
            return &Rasterizer::triangle_spans<kSiz, kTexBilinear, kZLess, kOut, kLanes>;
          };
          using Plain = std::integral_constant<int, decltype(out_tag)::value>;
          using WithZ = std::integral_constant<int, decltype(out_tag)::value + 1>;
          using Lanes = std::integral_constant<int, 1>;
          using NoLanes = std::integral_constant<int, 0>;
          if (m_z_update) return lanes ? pick(WithZ{}, Lanes{}) : pick(WithZ{}, NoLanes{});
          return lanes ? pick(Plain{}, Lanes{}) : pick(Plain{}, NoLanes{});
        };
        if (product) return product_spans(std::integral_constant<int, kOutProduct>{});
        // A product blended once: two cycles of it passed on and blended with the fog, the game's fogged
        // surfaces, or one cycle of it blended with memory, its translucent ones.
        if (forms && plain_slots(cp, 0) && (!m_two_cycle || passes_combined(cp)) &&
            product_combine(cp, 0, m_in.v, m_product) && one_blend_form(s, m_blend, m_alpha_cvg, m_fog_blend)) {
          m_product_alpha = _mm_setzero_si128();  // fog_blend's lanes carry the alpha
          return product_spans(std::integral_constant<int, kOutFog>{});
        }
#else
        const bool inline_opaque = false;
        (void)forms;
#endif
        if (sampled) {
          if (inline_opaque && tex == kTexPoint) return &Rasterizer::triangle_spans<kSiz, kTexPoint, kZLess, kOutPlain>;
          if (inline_opaque) return &Rasterizer::triangle_spans<kSiz, kTexBilinear, kZLess, kOutPlain>;
        }
      }
      switch (tex) {
        case kTexNone: return &Rasterizer::triangle_spans<kSiz, kTexNone, kZLess, kOutFinish>;
        case kTexPoint: return &Rasterizer::triangle_spans<kSiz, kTexPoint, kZLess, kOutFinish>;
        case kTexBilinear: return &Rasterizer::triangle_spans<kSiz, kTexBilinear, kZLess, kOutFinish>;
        default: return &Rasterizer::triangle_spans<kSiz, kTexAny, kZLess, kOutFinish>;
      }
    };
    return z_less ? with_z(std::true_type{}) : with_z(std::false_type{});
  };
  if (siz == gbi::kSiz16) return go(std::integral_constant<int, 16>{});
  if (siz == gbi::kSiz32) return go(std::integral_constant<int, 32>{});
  return go(std::integral_constant<int, 0>{});
}

template <int Siz, int Tex, bool ZLess, int Out, int Lanes>
void Rasterizer::triangle_spans(const Prim& prim, const PrimSetup& su, int y0, int y1) {
#if defined(__SSE2__)
  if constexpr (product_out(Out)) {
    // The product's factors need shade in 0..255: the shade planes finite with
    // room to step (NaN or infinity converts otherwise), else the plain path.
    const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 big = _mm_set1_ps(1.0e27f);
    auto small = [&](const float* plane) { return _mm_cmplt_ps(_mm_and_ps(_mm_load_ps(plane), abs_mask), big); };
    if (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(small(su.p), small(su.dx)), small(su.dy))) != 15) {
      return triangle_spans < Siz, Tex, ZLess, fog_out(Out) ? kOutFinish : kOutPlain > (prim, su, y0, y1);
    }
  }
#endif
  const PassGeometry& g = m_g;
  const DrawState& s = *m_state;
  const CombinerProgram& cp = s.combiner;
  const bool want_tex = cp.uses_texel0 || cp.uses_texel1;
  const bool want_lod = (m_lod || cp.uses_lod) && want_tex && prim.textured;
  const bool scale_lod = g.scale_lod;
  const float lod_sx = scale_lod ? static_cast<float>(g.sx) : 1.0f,
              lod_sy = scale_lod ? static_cast<float>(g.sy) : 1.0f;
  int* v = m_in.v;
  // Without texture coordinates the texture unit samples (0, 0); the fast
  // texture paths are only chosen with them.
  if (Tex != kTexPoint && Tex != kTexBilinear && want_tex && !prim.textured) {
    const Rgba t0 = sample_tile(s, prim.tile, 0, 0, false);
    set_slot(v, kInTexel0, t0);
    set_slot(v, kInTexel1, m_two_cycle ? sample_tile(s, prim.tile + 1, 0, 0, false) : t0);
  }
  if constexpr (!product_out(Out)) set_slot(v, kInLodFraction, 0);
  const FastTile& fast = m_fast;
  uint32_t prim_z = 0, prim_dz = 1, prim_dz4 = 0;
  if (!ZLess && m_z_prim) {  // the plain test takes the interpolated z
    prim_z = std::min(s.prim_z << 3, kZMax);
    prim_dz4 = dz_compress(s.prim_dz);
    prim_dz = 1u << prim_dz4;
  }
  const bool z_prim = !ZLess && m_z_prim;
  const uint32_t dz = z_prim ? prim_dz : su.dz, dz4 = z_prim ? prim_dz4 : su.dz4;
  const bool z_compare = m_z_compare;
  const uint32_t zmode = m_zmode;
  const Surface depth = m_depth;
  const int64_t* const z_bounds = ZLess ? z_less_bounds() : nullptr;
  // The state's flags in locals: every store to guest memory may alias the members.
  const bool uses_texel1 = cp.uses_texel1, uses_noise = cp.uses_noise;
  const bool alpha_cvg = m_alpha_cvg, z_update = m_z_update;
  const Surface color = m_color;
#if defined(__SSE2__)
  const ProductCombine product = m_product;
  const FogBlend fog = m_fog_blend;
  const __m128i alpha_bits = m_product_alpha;
  // The product path's colour pixel lies as far into its image as the depth pixel into its own.
  const uint32_t color_from_depth = color.addr - depth.addr * (Siz / 16);
  // A product's pixel written (blended once first, for the blend outs), and its depth.
  auto finish_product = [&](__m128i c, __m128i shade16, uint32_t depth_at, uint32_t z, uint32_t dz4) {
    if constexpr (product_out(Out)) {
      const uint32_t at = depth_at * (Siz / 16) + color_from_depth;
      if constexpr (fog_out(Out)) {
        c = fog_blend(fog, c, shade16, fog.reads_memory ? memory_lanes<Siz>(color.base, at) : _mm_setzero_si128());
      }
      write_product<Siz>(color.base, at, c, alpha_bits);
      if constexpr (depth_out(Out)) mem::write_u16(depth.base, depth_at, depth_word(z, dz4));
    }
  };
#endif

  for (int y = y0; y < y1; y++) {
    int64_t xl, xr;
    if (!row_span(su, y, xl, xr)) continue;
    const float fx = static_cast<float>(xl - su.ox), fy = static_cast<float>(y - su.oy);
    alignas(16) float attr[PrimSetup::kAttrs + 1];
#if defined(__SSE2__)
    // Four attributes to a vector, each lane as the scalar code below computes it;
    // stored for the pixel only where it is drawn.
    const __m128 dx_lo = _mm_load_ps(su.dx), dx_hi = _mm_load_ps(su.dx + 4);
    const __m128 vfx = _mm_set1_ps(fx), vfy = _mm_set1_ps(fy);
    __m128 attr_lo =
        _mm_add_ps(_mm_add_ps(_mm_load_ps(su.p), _mm_mul_ps(dx_lo, vfx)), _mm_mul_ps(_mm_load_ps(su.dy), vfy));
    __m128 attr_hi =
        _mm_add_ps(_mm_add_ps(_mm_load_ps(su.p + 4), _mm_mul_ps(dx_hi, vfx)), _mm_mul_ps(_mm_load_ps(su.dy + 4), vfy));
#else
    for (int k = 0; k < PrimSetup::kAttrs; k++) attr[k] = su.p[k] + su.dx[k] * fx + su.dy[k] * fy;
#endif
    int64_t zi = su.z0 + su.zdx * (xl - su.ox) + su.zdy * (y - su.oy);
    const int64_t zdx = su.zdx;
    uint8_t* const depth_base = depth.base;
    const uint32_t row_index = static_cast<uint32_t>(y) * m_color.width;  // the depth image's too: one width per pass
    uint32_t depth_at = depth.addr + (row_index + static_cast<uint32_t>(xl)) * 2;
    const uint32_t depth_end = depth_at + static_cast<uint32_t>(xr - xl + 1) * 2;
    // z is linear along the row: within range at both ends, it needs no clamp between.
    auto pixels = [&](auto clamp_tag) {
      constexpr bool kClamp = decltype(clamp_tag)::value;
      for (int x = static_cast<int>(xl); depth_at != depth_end; x++, depth_at += 2) {
        uint32_t z;
        bool visible;
        if constexpr (ZLess) {
          visible = zi < z_bounds[uint32_t{mem::u16(depth_base, depth_at)} >> 2];
          z = static_cast<uint32_t>(kClamp ? std::clamp<int64_t>(zi >> 16, 0, kZMax) : zi >> 16);
        } else {
          z = z_prim ? prim_z : static_cast<uint32_t>(std::clamp<int64_t>(zi >> 16, 0, kZMax));
          visible = !z_compare || depth_test(zmode, z, dz, read_depth(m_depth, x, y));
        }
        if (visible) {
#if defined(__SSE2__)
          if constexpr (Tex == kTexAny) {
            _mm_store_ps(attr, attr_lo);
            _mm_store_ps(attr + 4, attr_hi);
          }
          // to_channel on r, g, b, a: 0 at or below 0, 255 at or above 255, else
          // truncated. maxps and minps return their second operand for NaN, which
          // converts as to_channel's own cast does.
          const __m128i shade =
              _mm_cvttps_epi32(_mm_min_ps(_mm_set1_ps(255.0f), _mm_max_ps(_mm_setzero_ps(), attr_lo)));
          int shade_a = 0;
          if constexpr (!product_out(Out)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + kInShade * 4), shade);
            shade_a = v[kInShade * 4 + 3];
          }
#else
          const int shade_a = to_channel(attr[PrimSetup::kA]);
          v[kInShade * 4] = to_channel(attr[PrimSetup::kR]);
          v[kInShade * 4 + 1] = to_channel(attr[PrimSetup::kG]);
          v[kInShade * 4 + 2] = to_channel(attr[PrimSetup::kB]);
          v[kInShade * 4 + 3] = shade_a;
#endif
          if (!product_out(Out) && uses_noise) set_slot(v, kInNoise, static_cast<int>(noise(x, y)));
#if defined(__SSE2__)
          if constexpr (Tex == kTexPoint || Tex == kTexBilinear) {
            // (s, t) over w and to_i32 on both lanes at once, as the scalar code below.
            __m128 st = attr_hi;  // s t w 0
            const __m128 w4 = _mm_shuffle_ps(attr_hi, attr_hi, _MM_SHUFFLE(2, 2, 2, 2));
            // Without a branch: the quotient kept where w != 0 (NaN too, as the scalar test
            // goes). Without perspective the plane of w is 1 exactly, and so is every
            // lane's quotient by it.
            const __m128 divided = _mm_cmpneq_ps(w4, _mm_setzero_ps());
            st = _mm_or_ps(_mm_and_ps(divided, _mm_div_ps(st, w4)), _mm_andnot_ps(divided, st));
            // Clamped to +-2e9 first, which floor keeps as they are (both are floats); maxps
            // returns its second operand, the low bound, for NaN, as to_i32 does. Lanes w
            // and 0 go unused: bounds that differ there keep the bounds constants in memory
            // rather than built again for every pixel.
            st = _mm_min_ps(_mm_max_ps(st, _mm_setr_ps(-2.0e9f, -2.0e9f, 0.0f, 0.0f)),
                            _mm_setr_ps(2.0e9f, 2.0e9f, 0.0f, 0.0f));
            __m128i ti = _mm_cvttps_epi32(st);
            ti = _mm_add_epi32(ti, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(ti), st)));  // floor
            const int32_t is = _mm_cvtsi128_si32(ti), it = _mm_cvtsi128_si32(_mm_shuffle_epi32(ti, 1));
            if constexpr (product_out(Out)) {
              const __m128i texel = fast.sample_abgr<Tex == kTexBilinear, Lanes>(ti);
              const __m128i shade16 = _mm_packs_epi32(shade, shade);
              const __m128i c = combine_product(
                  product, _mm_shufflelo_epi16(_mm_packs_epi32(texel, texel), _MM_SHUFFLE(0, 1, 2, 3)), shade16);
              finish_product(c, shade16, depth_at, z, dz4);
            } else {
              fast.sample<Tex == kTexBilinear>(is, it, v + kInTexel0 * 4);
              if (uses_texel1) {
                for (int ch = 0; ch < 4; ch++) v[kInTexel1 * 4 + ch] = v[kInTexel0 * 4 + ch];
              }
            }
          } else if constexpr (product_out(Out)) {
            // Untextured: the product's factors are the shade's and constants.
            const __m128i shade16 = _mm_packs_epi32(shade, shade);
            finish_product(combine_product(product, _mm_setzero_si128(), shade16), shade16, depth_at, z, dz4);
          } else if constexpr (Tex != kTexNone) {
#else
          if constexpr (Tex != kTexNone) {
#endif
            float ss = attr[PrimSetup::kS], tt = attr[PrimSetup::kT];
            const float w = attr[PrimSetup::kW];
            if (m_persp && w != 0) ss /= w, tt /= w;
            const int32_t is = to_i32(ss), it = to_i32(tt);
            if constexpr (Tex == kTexAny) {
              int tile0 = prim.tile, tile1 = prim.tile + 1, lod_frac = 0;
              if (want_lod) {
                // Texels per console pixel along x and y, from the planes' derivatives.
                float dsx = su.dx[PrimSetup::kS], dtx = su.dx[PrimSetup::kT], dsy = su.dy[PrimSetup::kS],
                      dty = su.dy[PrimSetup::kT];
                if (m_persp && w != 0) {
                  const float dwx = su.dx[PrimSetup::kW], dwy = su.dy[PrimSetup::kW];
                  dsx = (dsx - ss * dwx) / w, dtx = (dtx - tt * dwx) / w;
                  dsy = (dsy - ss * dwy) / w, dty = (dty - tt * dwy) / w;
                }
                const float lx = std::max(std::fabs(dsx), std::fabs(dtx)) * lod_sx;
                const float ly = std::max(std::fabs(dsy), std::fabs(dty)) * lod_sy;
                select_lod(std::max(lx, ly) / 32.0f, prim.tile, prim.levels, tile0, tile1, lod_frac);
                set_slot(v, kInLodFraction, lod_frac);
              }
              const Rgba t0 = sample_tile(s, tile0, is, it, m_bilinear);
              set_slot(v, kInTexel0, t0);
              set_slot(v, kInTexel1, m_two_cycle && cp.uses_texel1 ? sample_tile(s, tile1, is, it, m_bilinear) : t0);
            } else {
              // One cycle: texel 1 is texel 0.
              fast.sample<Tex == kTexBilinear>(is, it, v + kInTexel0 * 4);
              if (cp.uses_texel1) {
                for (int ch = 0; ch < 4; ch++) v[kInTexel1 * 4 + ch] = v[kInTexel0 * 4 + ch];
              }
            }
          }
#if defined(__SSE2__)
          if constexpr (product_out(Out)) {
            // Written with the texel above.
          } else if constexpr (Out == kOutPlain) {
            // finish's opaque path with the flags above.
            const uint32_t index = row_index + static_cast<uint32_t>(x);
            set_slot(v, kInCombined, 0);
            combine_plain(cp.rgb_at[0], cp.alpha_at[0], v);
            const Rgba c{v[kInCombined * 4], v[kInCombined * 4 + 1], v[kInCombined * 4 + 2],
                         alpha_cvg ? 255 : v[kInCombined * 4 + 3]};
            write_pixel_at<Siz>(color, index, c);
            if (z_update) write_depth_at(depth, index, z, dz4);
          } else
#endif
          {
            finish<Siz>(x, y, z, dz4, shade_a, row_index + static_cast<uint32_t>(x));
          }
        }
#if defined(__SSE2__)
        attr_lo = _mm_add_ps(attr_lo, dx_lo);
        attr_hi = _mm_add_ps(attr_hi, dx_hi);
#else
        for (int k = 0; k < PrimSetup::kAttrs; k++) attr[k] += su.dx[k];
#endif
        zi += zdx;
      }
    };
    if constexpr (ZLess) {
      constexpr int64_t kZLimit = (int64_t{kZMax} + 1) << 16;
      const int64_t zend = zi + zdx * (xr - xl);
      if (zi >= 0 && zi < kZLimit && zend >= 0 && zend < kZLimit) {
        pixels(std::false_type{});
      } else {
        pixels(std::true_type{});
      }
    } else {
      pixels(std::true_type{});
    }
  }
}

void Rasterizer::draw_rect_rows(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  const PassGeometry& g = m_g;
  const DrawState& s = *m_state;
  const CombinerProgram& cp = s.combiner;
  const int sxm = g.sx, sym = g.sy, margin = g.margin;
  const bool tex = prim.kind != PrimKind::kFillRect;
  if (s.cycle == kCycleFill) {
    if (tex) return;  // texture rectangles in fill mode draw nothing
    fill_span(m_color, y0, su.bx0, su.bx1, s.fill, margin, sxm);
    for (int y = y0 + 1; y < y1; y++) {
      if (!copy_row(m_color, y0, y, su.bx0, su.bx1)) fill_span(m_color, y, su.bx0, su.bx1, s.fill, margin, sxm);
    }
    return;
  }
  const bool copy = s.cycle == kCycleCopy;
  if (copy && !tex) return;
  const bool flip = prim.kind == PrimKind::kTexRectFlip;
  // s, t in s10.10; the steps in s5.10 per console pixel (copy mode: per four).
  const int64_t s0 = int64_t{prim.rect.s} * 32, t0 = int64_t{prim.rect.t} * 32;
  const int64_t dsdx = copy ? prim.rect.dsdx >> 2 : prim.rect.dsdx, dtdy = prim.rect.dtdy;
  // Target pixels per console pixel along the rectangle's s and t.
  const int64_t per_s = flip ? sym : sxm, per_t = flip ? sxm : sym;
  uint32_t z = 0, dz4 = 0;
  if (m_z_prim) {
    z = std::min(s.prim_z << 3, kZMax);
    dz4 = dz_compress(s.prim_dz);
  }
  const uint32_t dz = 1u << dz4;
  int* v = m_in.v;
  set_slot(v, kInShade, 0);  // rectangles have no shade
  set_slot(v, kInLodFraction, 0);
  set_slot(v, kInTexel0, 0);
  set_slot(v, kInTexel1, 0);
  for (int y = y0; y < y1; y++) {
    for (int x = su.bx0; x < su.bx1; x++) {
      if (tex) {
        const int64_t dx = x - su.first_x, dy = y - su.first_y;
        const int64_t ds = flip ? dy : dx, dt = flip ? dx : dy;
        const auto ss = static_cast<int32_t>(floor_div(s0 * per_s + ds * dsdx, per_s) >> 5);
        const auto tt = static_cast<int32_t>(floor_div(t0 * per_t + dt * dtdy, per_t) >> 5);
        const Rgba c0 = sample_tile(s, prim.tile, ss, tt, m_bilinear);
        if (copy) {
          if (m_alpha_compare && c0.a == 0) continue;
          write_color(m_color, x, y, c0);
          continue;
        }
        set_slot(v, kInTexel0, c0);
        set_slot(v, kInTexel1, m_two_cycle ? sample_tile(s, prim.tile + 1, ss, tt, m_bilinear) : c0);
      }
      if (cp.uses_noise) set_slot(v, kInNoise, static_cast<int>(noise(x, y)));
      pixel(x, y, z, dz, dz4, 0);
    }
  }
}

}  // namespace RT64
