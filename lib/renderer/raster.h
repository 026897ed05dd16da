// The rasteriser: triangles and rectangles recorded with their RDP state,
// drawn pass by pass (guest memory at the console's resolution, then a
// host-side target at the configured scale and aspect) and band by band of
// rows, so that worker threads can draw disjoint bands of the same queue.
//
// Simpler rules where the console's exact arithmetic does not change what a
// player sees: a pixel is covered when its centre lies inside the triangle
// (top-left rule on quarter-pixel vertices), with full coverage; colours,
// depth and texture coordinates are taken at the pixel's top-left corner, as
// the RDP's edge walker takes them; no dithering.
#pragma once

#include <algorithm>
#include <cstdint>

#include "lib/renderer/combiner.h"
#include "lib/renderer/pixel.h"
#include "lib/renderer/rdp_state.h"
#include "lib/renderer/texture.h"

namespace RT64 {

// A vertex as the RSP hands it to the RDP, in console pixels.
struct TriVertex {
  float x, y;
  float z;     // 18-bit depth units, linear on screen
  float iw;    // 1 / w
  float s, t;  // texture coordinates in 1/32 texel, after the texture scale
  float r, g, b, a;
};

enum class PrimKind : uint8_t { kTriangle, kFillRect, kTexRect, kTexRectFlip };

struct Prim {
  PrimKind kind;
  uint8_t tile = 0;    // triangles: G_TEXTURE's tile; texture rectangles: their tile
  uint8_t levels = 0;  // triangles: mip levels after the first
  bool textured = false, shaded = false, zbuffered = false;
  int32_t y0 = 0, y1 = 0;  // console rows the primitive may touch (y1 exclusive)
  const DrawState* state = nullptr;
  union {
    TriVertex v[3];
    struct {
      gbi::Rect area;
      int32_t s, t, dsdx, dtdy;  // s10.5 and s5.10
    } rect;
  };
  Prim() : kind(PrimKind::kTriangle) {}
};

#if defined(__SSE2__)
// One blender cycle P * A + M * (1 - A) in 16-bit lanes r g b a: P and M as
// the input's lanes, memory's (masks) or constants, A as the input's alpha,
// the shade's or a constant; alpha_cvg sets the input's alpha to 255.
struct FogBlend {
  __m128i p_in, p_const, m_in, m_const, a_in, a_shade, a_const, alpha_cvg;
  __m128i p_mem, m_mem;
  bool reads_memory;
};
#endif

// The wide spans' constants of a state and tile: the product's and the fog
// blend's lanes two channels a 32-bit lane (r over b, g over a), worked out
// when the span loop is chosen.
struct WideConstants {
  uint32_t product[2][6];  // rb, ga: X's texel, shade and constant lanes, then Y's
  uint32_t alpha_bits;
  uint32_t p_in[2], p_const[2], m_in[2], m_const[2];  // rb, ga
  uint32_t a_in, a_shade, a_const, alpha_cvg;
};

// Per-primitive, per-pass set-up, reused by every band a worker draws.
struct PrimSetup {
  const Prim* prim = nullptr;
  // What drawing reads of the primitive, copied here: a drawing thread then
  // touches only the set-up, which another thread wrote.
  const DrawState* state = nullptr;
  PrimKind kind = PrimKind::kTriangle;
  uint8_t spans_key = 0;  // the span loop's key: the tile, or 8 untextured
  bool empty = true;
  int pass = 0;
  int sy = 1;                              // target rows per console row in this pass
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;  // target pixel box after the scissor, end exclusive
  // Triangles: edges E = a x + b y + c on quarter pixels at pixel centres; inside
  // when E >= bias for all three.
  int64_t ea[3], eb[3], ec[3], ebias[3];
  // Attribute planes a(X, Y) = p + dx (X - ox) + dy (Y - oy) at pixel corners.
  enum { kR, kG, kB, kA, kS, kT, kW, kAttrs };
  alignas(16) float p[kAttrs + 1], dx[kAttrs + 1], dy[kAttrs + 1];  // a spare 0 lane: two vectors of four
  int ox = 0, oy = 0;
  int64_t z0 = 0, zdx = 0, zdy = 0;  // z in 16.16 at (ox, oy) and its steps
  uint32_t dz = 1, dz4 = 0;          // the slope as the depth test takes it, and stored
  // Rectangles: the rectangle's own first pixel (texture origin), in target pixels.
  int first_x = 0, first_y = 0;
};

// floor(n / d) for d > 0, from the double quotient corrected by the exact
// remainder: a 64-bit integer division per edge and row costs more.
[[gnu::always_inline]] inline int64_t floor_div_pos(int64_t n, int64_t d) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  int64_t rem = n - q * d;
  while (rem < 0) q--, rem += d;
  while (rem >= d) q++, rem -= d;
  return q;
}

// Row y's span [xl, xr]: pixel centres on or inside all three edges.
[[gnu::always_inline]] inline bool row_span(const PrimSetup& su, int y, int64_t& xl, int64_t& xr) {
  const int64_t pyq = 4 * int64_t{y} + 2;
  xl = su.bx0, xr = su.bx1 - 1;
#pragma GCC unroll 3
  for (int e = 0; e < 3; e++) {
    const int64_t a = su.ea[e], k = su.eb[e] * pyq + su.ec[e];
    const int64_t r = su.ebias[e] - k - 2 * a;
    if (a > 0) {
      // ceil(r / 4a) as floor((r + 4a - 1) / 4a): for the usual r > 0 the
      // truncated quotient is then the floor, with nothing to correct.
      xl = std::max(xl, floor_div_pos(r + 4 * a - 1, 4 * a));
    } else if (a < 0) {
      xr = std::min(xr, floor_div_pos(-r, -4 * a));
    } else if (k < su.ebias[e]) {
      return false;
    }
  }
  return xl <= xr;
}

// row_span of rows y, y + 1, ... in turn. Each sloped edge's bound is a
// floor quotient whose dividend steps by the same amount every row, so it is
// kept as quotient and remainder and stepped by the step's own: exact, with
// two divisions per edge for the walk instead of one per edge and row.
class RowSpanWalk {
 public:
  RowSpanWalk(const PrimSetup& su, int y) : m_x0(su.bx0), m_x1(su.bx1 - 1) {
    const int64_t pyq = 4 * int64_t{y} + 2;
    for (int e = 0; e < 3; e++) {
      const int64_t a = su.ea[e], k = su.eb[e] * pyq + su.ec[e];
      const int64_t r = su.ebias[e] - k - 2 * a;
      // The dividend n and its step by row, over d.
      int64_t n = 0, step = 0;
      m_side[e] = a > 0 ? 1 : a < 0 ? -1 : 0;
      m_d[e] = 1, m_k[e] = k, m_dk[e] = 4 * su.eb[e], m_bias[e] = su.ebias[e];
      if (a > 0) {
        n = r + 4 * a - 1, step = -4 * su.eb[e], m_d[e] = 4 * a;
      } else if (a < 0) {
        n = -r, step = 4 * su.eb[e], m_d[e] = -4 * a;
      }
      m_q[e] = floor_div_pos(n, m_d[e]), m_rem[e] = n - m_q[e] * m_d[e];
      m_sq[e] = floor_div_pos(step, m_d[e]), m_sr[e] = step - m_sq[e] * m_d[e];
    }
  }
  // The current row's span as row_span gives it (xl, xr unspecified when
  // false), then on to the next row.
  [[gnu::always_inline]] bool next(int64_t& xl, int64_t& xr) {
    bool inside = true;
    xl = m_x0, xr = m_x1;
#pragma GCC unroll 3
    for (int e = 0; e < 3; e++) {
      if (m_side[e] > 0) {
        xl = std::max(xl, m_q[e]);
      } else if (m_side[e] < 0) {
        xr = std::min(xr, m_q[e]);
      } else {
        inside = inside && m_k[e] >= m_bias[e];
        m_k[e] += m_dk[e];
      }
      m_rem[e] += m_sr[e];
      const bool carry = m_rem[e] >= m_d[e];
      m_q[e] += m_sq[e] + carry;
      m_rem[e] -= carry ? m_d[e] : 0;
    }
    return inside && xl <= xr;
  }

 private:
  int64_t m_x0, m_x1;
  int64_t m_q[3], m_rem[3], m_d[3], m_sq[3], m_sr[3];  // sloped edges: bound, remainder, divisor, their steps
  int64_t m_k[3], m_dk[3], m_bias[3];                  // level edges: inside while k >= bias
  int m_side[3];                                       // 1: bounds xl, -1: bounds xr, 0: level
};

// Texture paths of a triangle's spans.
enum { kTexNone, kTexAny, kTexPoint, kTexBilinear };
// How the spans finish a pixel: finish, or inline by combine_plain or combine_product
// (the depth written too, or not).
// kOutFog, kOutFogZ: two cycles, the first a product, the second passing it
// on, blended once with the fog (or blend) colour by fog_blend.
enum { kOutFinish, kOutPlain, kOutProduct, kOutProductZ, kOutFog, kOutFogZ };
constexpr bool product_out(int out) { return out >= kOutProduct; }
constexpr bool fog_out(int out) { return out >= kOutFog; }
constexpr bool depth_out(int out) { return out == kOutProductZ || out == kOutFogZ; }
static_assert(kOutProductZ == kOutProduct + 1 && kOutFogZ == kOutFog + 1);

// Rows [y0, y1) of the primitive's target in a pass: set-up, then drawing.
class Rasterizer {
 public:
  // Whether the span loops take eight pixels at a time where they can (by
  // default where the processor has AVX2); tests compare both.
  static bool wide_available();
  void set_wide(bool wide) { m_wide = wide && wide_available(), m_spans_key = -1; }
  // Whether the span loops may finish a pixel by the state's product and
  // blend forms rather than the whole pixel pipeline (by default); tests
  // compare both.
  void set_forms(bool forms) { m_forms = forms, m_spans_key = -1; }
  void set_up(const Prim& prim, int pass, PrimSetup& out);
  void draw(const Prim& prim, const PrimSetup& setup, int pass, int y0, int y1);
  // Drops the resolved state (its storage is about to be reused).
  void forget() { m_state = nullptr, m_pass = -1, m_spans_key = -1, m_box_state[0] = m_box_state[1] = nullptr; }

 private:
  void prepare(const DrawState* state, int pass);
  void draw_rows(const Prim& prim, const PrimSetup& su, int y0, int y1);
  [[gnu::noinline]] void draw_new_state(const Prim& prim, const PrimSetup& su, int pass, int y0, int y1);
  void draw_triangle_rows(const Prim& prim, const PrimSetup& su, int y0, int y1);
  [[gnu::noinline]] void draw_new_spans(const Prim& prim, const PrimSetup& su, int y0, int y1);
  [[gnu::noinline]] void fill_triangle_rows(const PrimSetup& su, int y0, int y1);
  // The span loop for the primitive's texture path, depth test and colour image size.
  using Spans = void (Rasterizer::*)(const Prim&, const PrimSetup&, int, int);
  Spans select_spans(const Prim& prim);
  // Spans for one colour-image size (0: any) and texture path (kTex*);
  // ZLess: the interpolated z against the plain depth test; Out: how the pixel is
  // finished (kOut*: by finish, or with m_opaque written inline from a plain_slots
  // first cycle or from m_product; sizes 16 and 32, the point and bilinear paths);
  // Lanes: m_fast.lanes for the product paths (1 or 0), else -1 (looked up per texel).
  template <int Siz, int Tex, bool ZLess, int Out, int Lanes = -1>
  void triangle_spans(const Prim& prim, const PrimSetup& su, int y0, int y1);
  // The product spans of a masked, unshifted tile (Lanes 1) eight pixels at a
  // time in AVX2 lanes, with the plain depth test or none (ZLess false: no
  // depth compare); rows they cannot take go to triangle_spans. Only where the
  // processor has AVX2.
  template <int Siz, int Tex, bool ZLess, int Out>
  void wide_spans(const Prim& prim, const PrimSetup& su, int y0, int y1);
  // m_wide_k from m_product, m_product_alpha and m_fog_blend.
  void prepare_wide();
  void draw_rect_rows(const Prim& prim, const PrimSetup& su, int y0, int y1);
  // The pixel pipeline after the depth test passed.
  // index: the pixel's y * width + x in the colour and depth images (one width per pass).
  template <int Siz>
  void finish(int x, int y, uint32_t z, uint32_t dz4, int shade_a, uint32_t index);
  // The rest of it where the colour is tested or blended (m_opaque false), after the first cycle.
  template <int Siz>
  void finish_blended(int x, int y, uint32_t z, uint32_t dz4, int shade_a);
  void pixel(int x, int y, uint32_t z, uint32_t dz, uint32_t dz4, int shade_a);
  void select_lod(float lod, int base_tile, int levels, int& tile0, int& tile1, int& frac) const;

  // set_up's scissor box (x0, y0, x1, y1) per pass, for the state it was taken from.
  const DrawState* m_box_state[kPasses] = {};
  int m_box[kPasses][4] = {};
  // The state of the last primitive, resolved for the pixel loop.
  const DrawState* m_state = nullptr;
  int m_pass = -1;
  PassGeometry m_g;  // the pass's mapping (identity for pass 0)
  Surface m_color, m_depth;
  CombinerInputs m_in{};
  bool m_two_cycle = false, m_bilinear = false, m_persp = false, m_lod = false;
  bool m_z_compare = false, m_z_update = false, m_z_prim = false, m_cvg_x_alpha = false, m_alpha_cvg = false;
  bool m_force_blend = false, m_aa = false, m_coverage_save = false, m_key = false;
  bool m_opaque = false;  // one cycle, the combined colour written as it is
  bool m_wide = wide_available();
  bool m_forms = true;
  // The span loop of the state's triangles of one tile (8: untextured); -1: none yet.
  Spans m_spans = nullptr;
  int m_spans_key = -1;
  FastTile m_fast;  // that tile's, for the point and bilinear paths
#if defined(__SSE2__)
  ProductCombine m_product{};  // the first cycle as a product, where it is one
  __m128i m_product_alpha{};   // and its product_alpha_bits
  FogBlend m_fog_blend{};      // the blender of two such cycles, where it is one
  WideConstants m_wide_k{};
#endif
  uint32_t m_zmode = 0, m_alpha_compare = 0, m_detail = 0;
  gbi::BlendCycle m_blend[2]{};
};

}  // namespace RT64
