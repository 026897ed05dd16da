#include "lib/renderer/raster.h"

#include <algorithm>
#include <cmath>

#include "lib/renderer/texture.h"

namespace RT64 {

using gbi::kCycle2, gbi::kCycleCopy, gbi::kCycleFill;

namespace {

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

int32_t to_i32(float v) {
  if (!(v > -2.0e9f)) return -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return static_cast<int32_t>(std::floor(v));
}
int to_channel(float v) { return v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<int>(v)); }

uint32_t noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h & 255;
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
  if (st == m_state && pass == m_pass) return;
  m_state = st, m_pass = pass;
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
}

void Rasterizer::set_up(const Prim& prim, int pass, PrimSetup& su) {
  su.empty = true;
  const DrawState& s = *prim.state;
  if (!s.color[pass]) return;
  const PassGeometry g = pass == 0 ? PassGeometry{} : s.hires;
  int cx0, cy0, cx1, cy1;
  scissor_box(s, g, pass, cx0, cy0, cx1, cy1);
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
    su.empty = su.bx0 >= su.bx1 || su.by0 >= su.by1 || s.cimg.siz < gbi::kSiz8;
    return;
  }

  // Quarter-pixel vertices on the target.
  int64_t qx[3], qy[3];
  for (int i = 0; i < 3; i++) {
    const double x = static_cast<double>(prim.v[i].x) * sx + margin, y = static_cast<double>(prim.v[i].y) * sy;
    qx[i] = std::clamp<int64_t>(std::llround(x * 4.0), -(int64_t{1} << 26), int64_t{1} << 26);
    qy[i] = std::clamp<int64_t>(std::llround(y * 4.0), -(int64_t{1} << 26), int64_t{1} << 26);
  }
  int order[3] = {0, 1, 2};
  int64_t area = (qx[1] - qx[0]) * (qy[2] - qy[0]) - (qx[2] - qx[0]) * (qy[1] - qy[0]);
  if (area == 0 || s.cimg.siz < gbi::kSiz8) return;
  if (area < 0) std::swap(order[1], order[2]);
  for (int e = 0; e < 3; e++) {
    const int i = order[e], j = order[(e + 1) % 3];
    const int64_t dx = qx[j] - qx[i], dy = qy[j] - qy[i];
    su.ea[e] = -dy;
    su.eb[e] = dx;
    su.ec[e] = dy * qx[i] - dx * qy[i];
    su.ebias[e] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
  }
  const int64_t minx = std::min({qx[0], qx[1], qx[2]}), maxx = std::max({qx[0], qx[1], qx[2]});
  const int64_t miny = std::min({qy[0], qy[1], qy[2]}), maxy = std::max({qy[0], qy[1], qy[2]});
  su.bx0 = static_cast<int>(std::max<int64_t>(ceil_div(minx - 2, 4), cx0));
  su.bx1 = static_cast<int>(std::min<int64_t>(floor_div(maxx - 2, 4) + 1, cx1));
  su.by0 = static_cast<int>(std::max<int64_t>(ceil_div(miny - 2, 4), cy0));
  su.by1 = static_cast<int>(std::min<int64_t>(floor_div(maxy - 2, 4) + 1, cy1));
  if (su.bx0 >= su.bx1 || su.by0 >= su.by1) return;
  su.empty = false;

  // Attribute planes from the snapped vertices.
  const double X0 = qx[0] / 4.0, Y0 = qy[0] / 4.0;
  const double d1x = qx[1] / 4.0 - X0, d1y = qy[1] / 4.0 - Y0, d2x = qx[2] / 4.0 - X0, d2y = qy[2] / 4.0 - Y0;
  const double det = d1x * d2y - d2x * d1y;
  su.ox = static_cast<int>(std::floor(X0)), su.oy = static_cast<int>(std::floor(Y0));
  const double ox = su.ox - X0, oy = su.oy - Y0;
  auto plane = [&](double a0, double a1, double a2, double& p, double& dx, double& dy) {
    dx = ((a1 - a0) * d2y - (a2 - a0) * d1y) / det;
    dy = ((a2 - a0) * d1x - (a1 - a0) * d2x) / det;
    p = a0 + dx * ox + dy * oy;
  };
  auto plane_f = [&](int k, float a0, float a1, float a2) {
    double p, dx, dy;
    plane(a0, a1, a2, p, dx, dy);
    su.p[k] = static_cast<float>(p), su.dx[k] = static_cast<float>(dx), su.dy[k] = static_cast<float>(dy);
  };
  const TriVertex &v0 = prim.v[0], &v1 = prim.v[1], &v2 = prim.v[2];
  if (prim.shaded) {
    plane_f(PrimSetup::kR, v0.r, v1.r, v2.r);
    plane_f(PrimSetup::kG, v0.g, v1.g, v2.g);
    plane_f(PrimSetup::kB, v0.b, v1.b, v2.b);
    plane_f(PrimSetup::kA, v0.a, v1.a, v2.a);
  } else {
    for (int k = PrimSetup::kR; k <= PrimSetup::kA; k++) su.p[k] = su.dx[k] = su.dy[k] = 0;
  }
  const bool persp = gbi::TexturePerspBits::get(s.omh) != 0;
  if (prim.textured && persp) {
    plane_f(PrimSetup::kS, v0.s * v0.iw, v1.s * v1.iw, v2.s * v2.iw);
    plane_f(PrimSetup::kT, v0.t * v0.iw, v1.t * v1.iw, v2.t * v2.iw);
    plane_f(PrimSetup::kW, v0.iw, v1.iw, v2.iw);
  } else if (prim.textured) {
    plane_f(PrimSetup::kS, v0.s, v1.s, v2.s);
    plane_f(PrimSetup::kT, v0.t, v1.t, v2.t);
    su.p[PrimSetup::kW] = 1, su.dx[PrimSetup::kW] = su.dy[PrimSetup::kW] = 0;
  } else {
    for (int k = PrimSetup::kS; k <= PrimSetup::kW; k++) su.p[k] = su.dx[k] = su.dy[k] = 0;
    su.p[PrimSetup::kW] = 1;
  }
  if (prim.zbuffered) {
    double p, dx, dy;
    plane(v0.z, v1.z, v2.z, p, dx, dy);
    su.z0 = std::llround(p * 65536.0), su.zdx = std::llround(dx * 65536.0), su.zdy = std::llround(dy * 65536.0);
    const double slope = std::fabs(dx) + std::fabs(dy);
    const uint32_t dz_int = static_cast<uint32_t>(std::min(std::ceil(slope), 65535.0));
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
  prepare(prim.state, pass);
  if (prim.kind == PrimKind::kTriangle) {
    draw_triangle_rows(prim, su, y0, y1);
  } else {
    draw_rect_rows(prim, su, y0, y1);
  }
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

// One blender cycle, P * A + M * B over A + B; the alpha passes.
Rgba blend_cycle(const DrawState& s, const gbi::BlendCycle& b, const Rgba& in, const Rgba& mem, int shade_a) {
  const int fa = b.a == 0 ? in.a : (b.a == 1 ? s.fog.a : (b.a == 2 ? shade_a : 0));
  const int fb = b.b == 0 ? 255 - fa : (b.b == 1 ? mem.a : (b.b == 2 ? 255 : 0));
  const Rgba& cp = blend_colour(s, b.p, in, mem);
  const Rgba& cm = blend_colour(s, b.m, in, mem);
  const int sum = fa + fb;
  if (sum == 0) return Rgba{cp.r, cp.g, cp.b, in.a};
  if (sum == 255) {
    auto mix = [&](int pv, int mv) { return clamp8((pv * fa + mv * fb + 127) / 255); };
    return Rgba{mix(cp.r, cm.r), mix(cp.g, cm.g), mix(cp.b, cm.b), in.a};
  }
  auto mix = [&](int pv, int mv) { return clamp8((pv * fa + mv * fb + sum / 2) / sum); };
  return Rgba{mix(cp.r, cm.r), mix(cp.g, cm.g), mix(cp.b, cm.b), in.a};
}

void set_slot(int* v, CombinerInput slot, const Rgba& c) {
  v[slot * 4] = c.r, v[slot * 4 + 1] = c.g, v[slot * 4 + 2] = c.b, v[slot * 4 + 3] = c.a;
}
void set_slot(int* v, CombinerInput slot, int n) { v[slot * 4] = v[slot * 4 + 1] = v[slot * 4 + 2] = v[slot * 4 + 3] = n; }

}  // namespace

// The pixel pipeline after the texture unit: combiner, key, alpha compare,
// coverage, depth, blender, memory. m_in holds the pixel's texels and shade.
inline void Rasterizer::pixel(int x, int y, uint32_t z, uint32_t dz, uint32_t dz4, int shade_a) {
  const DrawState& s = *m_state;
  int* v = m_in.v;
  set_slot(v, kInCombined, 0);
  combine_cycle(s.combiner, 0, m_in);
  if (m_two_cycle) combine_cycle(s.combiner, 1, m_in);
  const Rgba c{v[kInCombined * 4], v[kInCombined * 4 + 1], v[kInCombined * 4 + 2], v[kInCombined * 4 + 3]};
  if (m_key && keyed(s, c)) return;
  if (m_alpha_compare == gbi::kAlphaCompareThreshold && c.a < s.blend.a) return;
  if (m_alpha_compare == gbi::kAlphaCompareDither && c.a < 128) return;  // the dither's mean, without the noise
  // Full coverage inside a primitive; times alpha, it falls to 0 below alpha 31.
  const int cvg = m_cvg_x_alpha ? (8 * (c.a + 1)) >> 8 : 8;
  if (cvg == 0) return;
  if (m_z_compare && !depth_test(m_zmode, z, dz, read_depth(m_depth, x, y))) return;

  const int last = m_two_cycle ? 1 : 0;
  // The last cycle blends when forced, or on an edge while anti-aliasing;
  // otherwise its first colour passes. A first cycle of two always blends.
  const bool blend_last = m_force_blend || (m_aa && cvg < 8);
  const bool need_mem = m_coverage_save || (blend_last && blend_reads_memory(m_blend[last])) ||
                        (m_two_cycle && blend_reads_memory(m_blend[0]));
  Rgba mem;
  if (need_mem) mem = read_color(m_color, x, y);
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
  write_color(m_color, x, y, out);
  if (m_z_update) write_depth(m_depth, x, y, z, dz4);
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

void Rasterizer::draw_triangle_rows(const Prim& prim, const PrimSetup& su, int y0, int y1) {
  const PassGeometry& g = m_g;
  const DrawState& s = *m_state;
  const CombinerProgram& cp = s.combiner;
  if (s.cycle == kCycleCopy) return;  // the RDP draws no triangles in copy mode
  const bool fill = s.cycle == kCycleFill;
  const bool want_tex = (cp.uses_texel0 || cp.uses_texel1) && !fill;
  const bool want_lod = (m_lod || cp.uses_lod) && want_tex && prim.textured;
  const bool scale_lod = g.scale_lod;
  const float lod_sx = scale_lod ? static_cast<float>(g.sx) : 1.0f, lod_sy = scale_lod ? static_cast<float>(g.sy) : 1.0f;
  const int sxm = g.sx, margin = g.margin;
  int* v = m_in.v;
  // Without texture coordinates the texture unit samples (0, 0).
  if (want_tex && !prim.textured) {
    const Rgba t0 = sample_tile(s, prim.tile, 0, 0, false);
    set_slot(v, kInTexel0, t0);
    set_slot(v, kInTexel1, m_two_cycle ? sample_tile(s, prim.tile + 1, 0, 0, false) : t0);
  }
  set_slot(v, kInLodFraction, 0);
  uint32_t prim_z = 0, prim_dz = 1, prim_dz4 = 0;
  if (m_z_prim) {
    prim_z = std::min(s.prim_z << 3, kZMax);
    prim_dz4 = dz_compress(s.prim_dz);
    prim_dz = 1u << prim_dz4;
  }

  for (int y = y0; y < y1; y++) {
    // The row's span: pixel centres on or inside all three edges.
    const int64_t pyq = 4 * int64_t{y} + 2;
    int64_t xl = su.bx0, xr = su.bx1 - 1;
    for (int e = 0; e < 3; e++) {
      const int64_t a = su.ea[e], k = su.eb[e] * pyq + su.ec[e];
      const int64_t r = su.ebias[e] - k - 2 * a;
      if (a > 0) {
        xl = std::max(xl, ceil_div(r, 4 * a));
      } else if (a < 0) {
        xr = std::min(xr, floor_div(r, 4 * a));
      } else if (k < su.ebias[e]) {
        xr = xl - 1;
      }
    }
    if (xl > xr) continue;
    const float fx = static_cast<float>(xl - su.ox), fy = static_cast<float>(y - su.oy);
    float attr[PrimSetup::kAttrs];
    for (int k = 0; k < PrimSetup::kAttrs; k++) attr[k] = su.p[k] + su.dx[k] * fx + su.dy[k] * fy;
    int64_t z = su.z0 + su.zdx * (xl - su.ox) + su.zdy * (y - su.oy);
    for (int x = static_cast<int>(xl); x <= static_cast<int>(xr); x++) {
      if (fill) {
        write_fill(m_color, x, y, s.fill, static_cast<int>(floor_div(x - margin, sxm)));
      } else {
        const int shade_a = to_channel(attr[PrimSetup::kA]);
        v[kInShade * 4] = to_channel(attr[PrimSetup::kR]);
        v[kInShade * 4 + 1] = to_channel(attr[PrimSetup::kG]);
        v[kInShade * 4 + 2] = to_channel(attr[PrimSetup::kB]);
        v[kInShade * 4 + 3] = shade_a;
        if (cp.uses_noise) set_slot(v, kInNoise, static_cast<int>(noise(x, y)));
        if (want_tex && prim.textured) {
          float ss = attr[PrimSetup::kS], tt = attr[PrimSetup::kT];
          const float w = attr[PrimSetup::kW];
          if (m_persp && w != 0) ss /= w, tt /= w;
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
          const int32_t is = to_i32(ss), it = to_i32(tt);
          const Rgba t0 = sample_tile(s, tile0, is, it, m_bilinear);
          set_slot(v, kInTexel0, t0);
          set_slot(v, kInTexel1, m_two_cycle && cp.uses_texel1 ? sample_tile(s, tile1, is, it, m_bilinear) : t0);
        }
        if (m_z_prim) {
          pixel(x, y, prim_z, prim_dz, prim_dz4, shade_a);
        } else {
          pixel(x, y, static_cast<uint32_t>(std::clamp<int64_t>(z >> 16, 0, kZMax)), su.dz, su.dz4, shade_a);
        }
      }
      for (int k = 0; k < PrimSetup::kAttrs; k++) attr[k] += su.dx[k];
      z += su.zdx;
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
    for (int y = y0; y < y1; y++) {
      for (int x = su.bx0; x < su.bx1; x++) write_fill(m_color, x, y, s.fill, static_cast<int>(floor_div(x - margin, sxm)));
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
