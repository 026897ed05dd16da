#include "lib/renderer/rdp.h"

#include <algorithm>

#include "lib/renderer/rdram.h"

namespace RT64 {

using gbi::kCycle1, gbi::kCycle2, gbi::kCycleCopy, gbi::kCycleFill;
using gbi::kFmtCi, gbi::kFmtI, gbi::kFmtIa;
using gbi::kSiz16, gbi::kSiz32, gbi::kSiz4, gbi::kSiz8;
using gbi::Op;

namespace {

uint32_t bits(uint32_t w, unsigned shift, unsigned width) { return (w >> shift) & ((1u << width) - 1u); }
int clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

Rgba unpack32(uint32_t c) {
  return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
          static_cast<int>(c & 255)};
}
int expand5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
Rgba unpack16(uint16_t v) {
  return {expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31), (v & 1) ? 255 : 0};
}
Rgba ia16(uint16_t v) {
  int i = v >> 8;
  return {i, i, i, v & 255};
}
Rgba grey(int i, int a) { return {i, i, i, a}; }

// The tile's shift: 1..10 divide, 11..15 multiply by 2^(16 - shift).
int32_t shift_coord(int32_t v, uint32_t shift) {
  if (shift == 0) return v;
  if (shift <= 10) return v >> shift;
  return v * (1 << (16 - shift));
}

// Clamp (explicit, or implied by a zero mask), then mirror and mask.
int wrap(int c, uint32_t cm, uint32_t mask, uint32_t lo, uint32_t hi) {
  if ((cm & 2) || mask == 0) {
    int max = std::max(0, static_cast<int>(hi >> 2) - static_cast<int>(lo >> 2));
    c = std::clamp(c, 0, max);
  }
  if (mask) {
    mask = std::min(mask, 10u);
    if ((cm & 1) && ((c >> mask) & 1)) c = ~c;
    c &= (1 << mask) - 1;
  }
  return c;
}

Image image(const gbi::ImageDesc& d) { return Image{d.fmt, d.siz, d.width, d.addr}; }

int channel(const Rgba& c, int ch) { return ch == 0 ? c.r : (ch == 1 ? c.g : c.b); }

struct CombineInputs {
  const Rgba& combined;
  const Rgba& t0;
  const Rgba& t1;
  const Rgba& prim;
  const Rgba& shade;
  const Rgba& env;
  int lod_frac;
  int prim_lod_frac;
};

// Shared inputs 0..5 of every selector.
const Rgba* common_input(const CombineInputs& in, uint32_t sel) {
  switch (sel) {
    case 0: return &in.combined;
    case 1: return &in.t0;
    case 2: return &in.t1;
    case 3: return &in.prim;
    case 4: return &in.shade;
    case 5: return &in.env;
    default: return nullptr;
  }
}

// Colour selectors; the key, conversion and noise inputs read as 0.
int color_ab(const CombineInputs& in, uint32_t sel, int ch, bool is_a) {
  if (const Rgba* c = common_input(in, sel)) return channel(*c, ch);
  return (is_a && sel == 6) ? 255 : 0;
}
int color_c(const CombineInputs& in, uint32_t sel, int ch) {
  if (const Rgba* c = common_input(in, sel)) return channel(*c, ch);
  switch (sel) {
    case 7: return in.combined.a;
    case 8: return in.t0.a;
    case 9: return in.t1.a;
    case 10: return in.prim.a;
    case 11: return in.shade.a;
    case 12: return in.env.a;
    case 13: return in.lod_frac;
    case 14: return in.prim_lod_frac;
    default: return 0;
  }
}
int color_d(const CombineInputs& in, uint32_t sel, int ch) {
  if (const Rgba* c = common_input(in, sel)) return channel(*c, ch);
  return sel == 6 ? 255 : 0;
}
int alpha_abd(const CombineInputs& in, uint32_t sel) {
  if (const Rgba* c = common_input(in, sel)) return c->a;
  return sel == 6 ? 255 : 0;
}
int alpha_c(const CombineInputs& in, uint32_t sel) {
  if (sel == 0) return in.lod_frac;
  if (sel == 6) return in.prim_lod_frac;
  if (const Rgba* c = common_input(in, sel)) return c->a;
  return 0;
}
// (A - B) * C + D with C read as a fraction where 255 means 1.
int lerp(int a, int b, int c, int d) { return clamp8(((a - b) * (c + (c >> 7)) + d * 256 + 128) >> 8); }

}  // namespace

void Rdp::set_other_mode_bits(bool high, uint32_t shift, uint32_t len, uint32_t data) {
  if (shift >= 32) return;
  uint32_t mask = (len >= 32 ? ~0u : ((1u << len) - 1u)) << shift;
  uint32_t& word = high ? m_omh : m_oml;
  word = (word & ~mask) | (data & mask);
}

void Rdp::execute(uint8_t* rdram, gbi::Cmd c) {
  switch (c.op()) {
    case Op::set_scissor: {
      const gbi::Rect a = gbi::decode_scissor(c).area;
      m_scissor = {a.ulx, a.uly, a.lrx, a.lry};
      break;
    }
    case Op::rdp_set_other_mode:
      m_omh = gbi::Low24::get(c.w0);
      m_oml = c.w1;
      break;
    case Op::load_tlut: load_tlut(rdram, c); break;
    case Op::set_tile_size: {
      const gbi::TileRect r = gbi::decode_tile_rect(c);
      Tile& t = m_tiles[r.tile];
      t.uls = r.uls, t.ult = r.ult, t.lrs = r.lrs, t.lrt = r.lrt;
      break;
    }
    case Op::load_block: load_block(rdram, c); break;
    case Op::load_tile: load_tile(rdram, c); break;
    case Op::set_tile: {
      const gbi::TileDesc d = gbi::decode_set_tile(c);
      Tile& t = m_tiles[d.tile];
      t.fmt = d.fmt, t.siz = d.siz, t.line = d.line, t.tmem = d.tmem;
      t.palette = d.palette, t.cmt = d.cmt, t.maskt = d.maskt, t.shiftt = d.shiftt;
      t.cms = d.cms, t.masks = d.masks, t.shifts = d.shifts;
      break;
    }
    case Op::fill_rect: fill_rectangle(rdram, c); break;
    case Op::set_fill_color: m_fill = c.w1; break;
    case Op::set_fog_color: m_fog = unpack32(c.w1); break;
    case Op::set_blend_color: m_blend = unpack32(c.w1); break;
    case Op::set_prim_color:
      m_prim = unpack32(c.w1);
      m_prim_lod = gbi::prim_lod_fraction(c);
      break;
    case Op::set_env_color: m_env = unpack32(c.w1); break;
    case Op::set_combine:
      m_combine_hi = gbi::Low24::get(c.w0);
      m_combine_lo = c.w1;
      break;
    case Op::set_texture_image: m_timg = image(gbi::decode_image(c)); break;
    case Op::set_depth_image: m_zimg = c.w1; break;
    case Op::set_color_image: m_cimg = image(gbi::decode_image(c)); break;
    default: break;  // syncs, keys, conversion, primitive depth
  }
}

bool Rdp::clip(const gbi::Rect& area, Rect& out) const {
  const uint32_t ulx = area.ulx, uly = area.uly, lrx = area.lrx, lry = area.lry;
  // Fill and copy modes include the lower-right pixel; the cycle modes cover
  // the pixels whose centres lie inside.
  if (cycle_type() >= kCycleCopy) {
    out.x0 = static_cast<int>(ulx >> 2), out.x1 = static_cast<int>(lrx >> 2) + 1;
    out.y0 = static_cast<int>(uly >> 2), out.y1 = static_cast<int>(lry >> 2) + 1;
  } else {
    out.x0 = static_cast<int>((ulx + 1) >> 2), out.x1 = static_cast<int>((lrx + 1) >> 2);
    out.y0 = static_cast<int>((uly + 1) >> 2), out.y1 = static_cast<int>((lry + 1) >> 2);
  }
  out.first_x = out.x0, out.first_y = out.y0;
  out.x0 = std::max(out.x0, static_cast<int>(m_scissor.ulx >> 2));
  out.y0 = std::max(out.y0, static_cast<int>(m_scissor.uly >> 2));
  out.x1 = std::min({out.x1, static_cast<int>(m_scissor.lrx >> 2), static_cast<int>(m_cimg.width)});
  out.y1 = std::min(out.y1, static_cast<int>(m_scissor.lry >> 2));
  return out.x0 < out.x1 && out.y0 < out.y1 && m_cimg.siz >= kSiz8;
}

void Rdp::fill_rectangle(uint8_t* rdram, gbi::Cmd c) {
  fill_rects++;
  Rect r;
  if (!clip(gbi::decode_fill_rect(c), r)) return;
  uint32_t cycle = cycle_type();
  if (cycle == kCycleCopy) return;
  const Rgba none;
  for (int y = r.y0; y < r.y1; y++) {
    for (int x = r.x0; x < r.x1; x++) {
      if (cycle != kCycleFill) {
        shade_pixel(rdram, x, y, none, none);
        continue;
      }
      uint32_t i = static_cast<uint32_t>(y) * m_cimg.width + static_cast<uint32_t>(x);
      // The fill word holds two 16-bit or four 8-bit pixels, left one highest.
      if (m_cimg.siz == kSiz32) {
        mem::write_u32(rdram, m_cimg.addr + i * 4, m_fill);
      } else if (m_cimg.siz == kSiz16) {
        mem::write_u16(rdram, m_cimg.addr + i * 2, static_cast<uint16_t>((x & 1) ? m_fill : m_fill >> 16));
      } else {
        mem::write_u8(rdram, m_cimg.addr + i, static_cast<uint8_t>(m_fill >> (24 - 8 * (x & 3))));
      }
    }
  }
}

void Rdp::texture_rectangle(uint8_t* rdram, gbi::Cmd c, uint32_t half1, uint32_t half2) {
  tex_rects++;
  const gbi::TexRect rect = gbi::decode_tex_rect(c);
  const bool flip = c.op() == Op::tex_rect_flip;
  Rect r;
  if (!clip(rect.area, r)) return;
  int tile = static_cast<int>(rect.tile);
  // s, t in s10.5; the steps in s5.10 per pixel (copy mode: per four pixels).
  const gbi::TexRectCoords tc = gbi::decode_tex_rect_coords(half1, half2);
  int32_t s0 = tc.s * 32, t0 = tc.t * 32;
  int32_t dsdx = tc.dsdx, dtdy = tc.dtdy;
  bool copy = cycle_type() == kCycleCopy;
  if (copy) dsdx >>= 2;
  bool two_cycle = cycle_type() == kCycle2;
  for (int y = r.y0; y < r.y1; y++) {
    for (int x = r.x0; x < r.x1; x++) {
      int32_t dx = x - r.first_x, dy = y - r.first_y;
      int32_t s = (s0 + (flip ? dy : dx) * dsdx) >> 5;
      int32_t t = (t0 + (flip ? dx : dy) * dtdy) >> 5;
      Rgba c0 = sample(tile, s, t);
      if (copy) {
        if ((m_oml & 3) && c0.a == 0) continue;
        write_pixel(rdram, x, y, c0);
        continue;
      }
      Rgba c1 = two_cycle ? sample(tile + 1, s, t) : c0;
      shade_pixel(rdram, x, y, c0, c1);
    }
  }
}

Rgba Rdp::combine(int cycle, const Rgba& combined, const Rgba& t0, const Rgba& t1) const {
  const gbi::CombineCycle m = gbi::decode_combine(m_combine_hi, m_combine_lo, cycle);
  const Rgba shade;  // rectangles have no shade
  CombineInputs in{combined, t0, t1, m_prim, shade, m_env, 0, static_cast<int>(m_prim_lod)};
  Rgba out;
  int* ch[3] = {&out.r, &out.g, &out.b};
  for (int i = 0; i < 3; i++) {
    *ch[i] = lerp(color_ab(in, m.a, i, true), color_ab(in, m.b, i, false), color_c(in, m.c, i), color_d(in, m.d, i));
  }
  out.a = lerp(alpha_abd(in, m.alpha_a), alpha_abd(in, m.alpha_b), alpha_c(in, m.alpha_c), alpha_abd(in, m.alpha_d));
  return out;
}

bool Rdp::shade_pixel(uint8_t* rdram, int x, int y, const Rgba& t0, const Rgba& t1) {
  bool two_cycle = cycle_type() == kCycle2;
  Rgba c = combine(0, Rgba{}, t0, t1);
  if (two_cycle) c = combine(1, c, t0, t1);
  switch (m_oml & 3) {
    case 1:
      if (c.a < m_blend.a) return false;
      break;
    case 3:
      if (c.a < 128) return false;  // dithered threshold, without the noise
      break;
    default: break;
  }
  if ((m_oml & 0x1000) && c.a == 0) return false;  // coverage times alpha leaves nothing
  Rgba mem = read_pixel(rdram, x, y);
  Rgba out = blend(0, c, mem);
  if (two_cycle) out = blend(1, out, mem);
  write_pixel(rdram, x, y, out);
  return true;
}

Rgba Rdp::blend(int cycle, const Rgba& in, const Rgba& mem) const {
  // Without FORCE_BL a fully covered pixel takes the combiner's colour.
  if (!(m_oml & 0x4000)) return in;
  unsigned base = cycle == 0 ? 18 : 16;
  uint32_t p = bits(m_oml, base + 12, 2), a = bits(m_oml, base + 8, 2), m = bits(m_oml, base + 4, 2),
           b = bits(m_oml, base, 2);
  auto color = [&](uint32_t sel) -> const Rgba& {
    switch (sel) {
      case 0: return in;
      case 1: return mem;
      case 2: return m_blend;
      default: return m_fog;
    }
  };
  int fa = a == 0 ? in.a : (a == 1 ? m_fog.a : 0);  // shade alpha is 0 for rectangles
  int fb = b == 0 ? 255 - fa : (b == 1 ? mem.a : (b == 2 ? 255 : 0));
  const Rgba& cp = color(p);
  const Rgba& cm = color(m);
  int sum = fa + fb;
  if (sum == 0) return Rgba{cp.r, cp.g, cp.b, in.a};
  auto mix = [&](int pv, int mv) { return clamp8((pv * fa + mv * fb + sum / 2) / sum); };
  return Rgba{mix(cp.r, cm.r), mix(cp.g, cm.g), mix(cp.b, cm.b), in.a};
}

Rgba Rdp::read_pixel(const uint8_t* rdram, int x, int y) const {
  uint32_t i = static_cast<uint32_t>(y) * m_cimg.width + static_cast<uint32_t>(x);
  if (m_cimg.siz == kSiz32) return unpack32(mem::u32(rdram, m_cimg.addr + i * 4));
  if (m_cimg.siz == kSiz16) return unpack16(mem::u16(rdram, m_cimg.addr + i * 2));
  return grey(mem::u8(rdram, m_cimg.addr + i), 255);
}

// The pixel's alpha is kept as it is: whole in 32-bit images, as the low bit
// (set from one half up) in 16-bit ones.
void Rdp::write_pixel(uint8_t* rdram, int x, int y, const Rgba& c) {
  uint32_t i = static_cast<uint32_t>(y) * m_cimg.width + static_cast<uint32_t>(x);
  if (m_cimg.siz == kSiz32) {
    uint32_t v = (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) |
                 (static_cast<uint32_t>(c.b) << 8) | static_cast<uint32_t>(c.a);
    mem::write_u32(rdram, m_cimg.addr + i * 4, v);
  } else if (m_cimg.siz == kSiz16) {
    uint32_t v = (static_cast<uint32_t>(c.r >> 3) << 11) | (static_cast<uint32_t>(c.g >> 3) << 6) |
                 (static_cast<uint32_t>(c.b >> 3) << 1) | (c.a >= 128 ? 1u : 0u);
    mem::write_u16(rdram, m_cimg.addr + i * 2, static_cast<uint16_t>(v));
  } else {
    mem::write_u8(rdram, m_cimg.addr + i, static_cast<uint8_t>(c.r));
  }
}

// --- texturing ---

Rgba Rdp::sample(int tile_index, int32_t s, int32_t t) const {
  const Tile& tl = m_tiles[tile_index & 7];
  s = shift_coord(s, tl.shifts) - static_cast<int32_t>(tl.uls << 3);
  t = shift_coord(t, tl.shiftt) - static_cast<int32_t>(tl.ult << 3);
  int si = s >> 5, ti = t >> 5;
  bool bilinear = ((m_omh >> 12) & 3) != 0 && cycle_type() != kCycleCopy;
  auto ws = [&](int c) { return wrap(c, tl.cms, tl.masks, tl.uls, tl.lrs); };
  auto wt = [&](int c) { return wrap(c, tl.cmt, tl.maskt, tl.ult, tl.lrt); };
  if (!bilinear) return texel(tl, ws(si), wt(ti));
  int fs = s & 31, ft = t & 31;
  int sa = ws(si), sb = ws(si + 1), ta = wt(ti), tb = wt(ti + 1);
  Rgba c00 = texel(tl, sa, ta), c10 = texel(tl, sb, ta), c01 = texel(tl, sa, tb), c11 = texel(tl, sb, tb);
  auto mix = [&](int v00, int v10, int v01, int v11) {
    int top = v00 * (32 - fs) + v10 * fs;
    int bottom = v01 * (32 - fs) + v11 * fs;
    return (top * (32 - ft) + bottom * ft + 512) >> 10;
  };
  return Rgba{mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
              mix(c00.a, c10.a, c01.a, c11.a)};
}

Rgba Rdp::tlut_entry(uint32_t index) const {
  uint16_t v = tmem_u16(0x800 + (index & 255) * 8);
  return ((m_omh >> 14) & 3) == 3 ? ia16(v) : unpack16(v);
}

Rgba Rdp::texel(const Tile& tl, int s, int t) const {
  // Odd rows have their 32-bit halves swapped, as the loads left them.
  uint32_t row = tl.tmem * 8 + static_cast<uint32_t>(t) * tl.line * 8;
  uint32_t swap = (t & 1) ? 4 : 0;
  uint32_t us = static_cast<uint32_t>(s);
  bool tlut = (m_omh >> 15) & 1;
  switch (tl.siz) {
    case kSiz4: {
      uint8_t byte = tmem_u8((row + (us >> 1)) ^ swap);
      int n = (us & 1) ? (byte & 15) : (byte >> 4);
      if (tl.fmt == kFmtCi && tlut) return tlut_entry((tl.palette << 4) | static_cast<uint32_t>(n));
      if (tl.fmt == kFmtIa) {
        int i = n >> 1;
        return grey((i << 5) | (i << 2) | (i >> 1), (n & 1) ? 255 : 0);
      }
      return grey(n * 17, n * 17);
    }
    case kSiz8: {
      uint8_t byte = tmem_u8((row + us) ^ swap);
      if (tl.fmt == kFmtCi && tlut) return tlut_entry(byte);
      if (tl.fmt == kFmtIa) return grey((byte >> 4) * 17, (byte & 15) * 17);
      return grey(byte, byte);
    }
    case kSiz16: {
      uint16_t v = tmem_u16((row + us * 2) ^ swap);
      return tl.fmt == kFmtIa || tl.fmt == kFmtI ? ia16(v) : unpack16(v);
    }
    default: {
      // Red and green in the low half of TMEM, blue and alpha in the high half.
      uint32_t lo = ((row + us * 2) ^ swap) & 0x7FF;
      uint16_t rg = tmem_u16(lo), ba = tmem_u16(lo | 0x800);
      return Rgba{rg >> 8, rg & 255, ba >> 8, ba & 255};
    }
  }
}

void Rdp::load_block(uint8_t* rdram, gbi::Cmd c) {
  const gbi::LoadBlock lb = gbi::decode_load_block(c);
  const Tile& tl = m_tiles[lb.tile];
  uint32_t uls = lb.uls, ult = lb.ult, lrs = lb.lrs, dxt = lb.dxt;
  if (lrs < uls) return;
  uint32_t siz = m_timg.siz;
  uint32_t count = std::min(lrs - uls + 1, 2048u);
  uint32_t src = m_timg.addr + (((ult * m_timg.width + uls) << siz) >> 1);
  uint32_t words = (((count << siz) + 1) / 2 + 7) / 8;
  uint32_t dest = tl.tmem * 8;
  for (uint32_t k = 0; k < words; k++) {
    // dxt (1.11) advances a line counter per 64-bit word; odd lines are swapped.
    uint32_t swap = (((k * dxt) >> 11) & 1) ? 4 : 0;
    uint32_t from = src + k * 8;
    if (siz != kSiz32) {
      for (uint32_t j = 0; j < 8; j++) m_tmem[((dest + k * 8 + j) ^ swap) & 0xFFF] = mem::u8(rdram, from + j);
      continue;
    }
    for (uint32_t i = 0; i < 2; i++) {
      uint32_t lo = ((dest + k * 4 + i * 2) ^ swap) & 0x7FF;
      m_tmem[lo] = mem::u8(rdram, from + i * 4);
      m_tmem[lo + 1] = mem::u8(rdram, from + i * 4 + 1);
      m_tmem[lo | 0x800] = mem::u8(rdram, from + i * 4 + 2);
      m_tmem[(lo | 0x800) + 1] = mem::u8(rdram, from + i * 4 + 3);
    }
  }
}

void Rdp::load_tile(uint8_t* rdram, gbi::Cmd c) {
  const gbi::TileRect tr = gbi::decode_tile_rect(c);
  Tile& tl = m_tiles[tr.tile];
  tl.uls = tr.uls, tl.ult = tr.ult, tl.lrs = tr.lrs, tl.lrt = tr.lrt;
  uint32_t x0 = tl.uls >> 2, y0 = tl.ult >> 2, x1 = tl.lrs >> 2, y1 = tl.lrt >> 2;
  if (x1 < x0 || y1 < y0) return;
  uint32_t w = x1 - x0 + 1, h = y1 - y0 + 1, siz = m_timg.siz;
  uint32_t dest = tl.tmem * 8, stride = tl.line * 8;
  for (uint32_t r = 0; r < h; r++) {
    uint32_t swap = (r & 1) ? 4 : 0;
    uint32_t src = m_timg.addr + ((((y0 + r) * m_timg.width + x0) << siz) >> 1);
    uint32_t to = dest + r * stride;
    if (siz != kSiz32) {
      uint32_t bytes = ((w << siz) + 1) / 2;
      for (uint32_t j = 0; j < bytes && j < 4096; j++) m_tmem[((to + j) ^ swap) & 0xFFF] = mem::u8(rdram, src + j);
      continue;
    }
    for (uint32_t c = 0; c < w && c < 1024; c++) {
      uint32_t lo = ((to + c * 2) ^ swap) & 0x7FF;
      m_tmem[lo] = mem::u8(rdram, src + c * 4);
      m_tmem[lo + 1] = mem::u8(rdram, src + c * 4 + 1);
      m_tmem[lo | 0x800] = mem::u8(rdram, src + c * 4 + 2);
      m_tmem[(lo | 0x800) + 1] = mem::u8(rdram, src + c * 4 + 3);
    }
  }
}

void Rdp::load_tlut(uint8_t* rdram, gbi::Cmd c) {
  const gbi::TileRect tr = gbi::decode_tile_rect(c);
  const Tile& tl = m_tiles[tr.tile];
  uint32_t uls = tr.uls >> 2, ult = tr.ult >> 2, lrs = tr.lrs >> 2;
  if (lrs < uls) return;
  uint32_t count = std::min(lrs - uls + 1, 256u);
  uint32_t src = m_timg.addr + (ult * m_timg.width + uls) * 2;
  uint32_t dest = tl.tmem * 8;
  // Each entry fills a 64-bit word (one copy per bank).
  for (uint32_t i = 0; i < count; i++) {
    uint16_t v = mem::u16(rdram, src + i * 2);
    for (uint32_t k = 0; k < 4; k++) {
      m_tmem[(dest + i * 8 + k * 2) & 0xFFF] = static_cast<uint8_t>(v >> 8);
      m_tmem[(dest + i * 8 + k * 2 + 1) & 0xFFF] = static_cast<uint8_t>(v);
    }
  }
}

}  // namespace RT64
