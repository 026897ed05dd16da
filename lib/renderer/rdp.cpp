/*
 * Keeps the RDP's registers and its 4 KB texture memory up to date from commands, and records
 * rectangles into a draw queue that draws them later. A recorded primitive points to a copy of the
 * registers, which take_snapshot builds and later primitives share until changed() drops it. Such
 * copies, the texture memory copies and the tile entries are valid only until flush(), which draws
 * what is queued and forgets them all. Loads read guest memory at once, so they first pass through
 * before_load, which flushes when the source is still waiting to be drawn into. Commands must
 * therefore arrive in list order, between begin() and end().
 */
#include "lib/renderer/rdp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/renderer/combiner.h"
#include "lib/renderer/rdram.h"
#include "lib/renderer/texture.h"

namespace RT64 {

using gbi::kCycleCopy, gbi::kCycleFill;
using gbi::kSiz16, gbi::kSiz32, gbi::kSiz8;
using gbi::Op;

namespace {

// The mask leaves a 26-bit physical address, which the byte ranges computed later start from.
Image image(const gbi::ImageDesc& d) { return Image{d.fmt, d.siz, d.width, d.addr & mem::kAddressMask}; }

}  // namespace

// Queued primitives hold geometry worked out for the old output, so they are flushed before m_out
// is replaced. The snapshot is dropped even when the output stays the same, because its surfaces
// hold the rdram pointer it was built with.
void Rdp::begin(uint8_t* rdram, const OutputConfig& out) {
  m_rdram = rdram;
  if (!(out == m_out)) {
    flush();
    m_out = out;
  }
  changed();
}

// The queue is drawn before the targets are told. Everything cleared afterwards points into the
// queue's storage or describes queued work. Version 0 differs from the starting version 1, so the
// next textured primitive copies TMEM again.
void Rdp::flush() {
  m_queue.flush();
  m_targets.drawn_seen(m_rdram);
  m_snapshot = nullptr;
  m_tmem_snapshot = nullptr;
  m_tmem_snapshot_version = 0;
  m_entries = {};
  m_written.clear();
}

// Replaces len bits from shift upwards in one of the two mode words. The data must already stand
// in its final position: shift 4 and len 2 give the mask 0x30, and other bits of data are ignored.
// The checks keep both shift counts below 32, where a larger count would be undefined.
void Rdp::set_other_mode_bits(bool high, uint32_t shift, uint32_t len, uint32_t data) {
  if (shift >= 32) return;
  uint32_t mask = (len >= 32 ? ~0u : ((1u << len) - 1u)) << shift;
  uint32_t& word = high ? m_state.omh : m_state.oml;
  word = (word & ~mask) | (data & mask);
  changed();
}

// Cases that break reach changed() at the end, so the next primitive takes a new snapshot. Cases
// that return leave the snapshot valid, because they change nothing that DrawState holds.
void Rdp::execute(uint8_t* rdram, gbi::Cmd c) {
  switch (c.op()) {
    case Op::set_scissor: {
      const gbi::Rect a = gbi::decode_scissor(c).area;
      m_state.scissor = {a.ulx, a.uly, a.lrx, a.lry};
      break;
    }
    case Op::rdp_set_other_mode:
      m_state.omh = gbi::Low24::get(c.w0);
      m_state.oml = c.w1;
      break;
    case Op::load_tlut: load_tlut(rdram, c); break;
    case Op::set_tile_size: {
      const gbi::TileRect r = gbi::decode_tile_rect(c);
      Tile& t = m_state.tiles[r.tile];
      t.uls = r.uls, t.ult = r.ult, t.lrs = r.lrs, t.lrt = r.lrt;
      break;
    }
    case Op::load_block: load_block(rdram, c); break;
    case Op::load_tile: load_tile(rdram, c); break;
    case Op::set_tile: {
      const gbi::TileDesc d = gbi::decode_set_tile(c);
      Tile& t = m_state.tiles[d.tile];
      t.fmt = d.fmt, t.siz = d.siz, t.line = d.line, t.tmem = d.tmem;
      t.palette = d.palette, t.cmt = d.cmt, t.maskt = d.maskt, t.shiftt = d.shiftt;
      t.cms = d.cms, t.masks = d.masks, t.shifts = d.shifts;
      break;
    }
    case Op::fill_rect: fill_rectangle(c); return;
    case Op::set_fill_color: m_state.fill = c.w1; break;
    case Op::set_fog_color: m_state.fog = unpack_rgba32(c.w1); break;
    case Op::set_blend_color: m_state.blend = unpack_rgba32(c.w1); break;
    case Op::set_prim_color:
      m_state.prim = unpack_rgba32(c.w1);
      m_state.prim_lod = gbi::prim_lod_fraction(c);
      m_state.prim_min_level = gbi::prim_min_level(c);
      break;
    case Op::set_env_color: m_state.env = unpack_rgba32(c.w1); break;
    case Op::set_combine:
      m_state.combine_hi = gbi::Low24::get(c.w0);
      m_state.combine_lo = c.w1;
      break;
    // Only the loads read m_timg. It is not part of DrawState, so the current snapshot stays good.
    case Op::set_texture_image: m_timg = image(gbi::decode_image(c)); return;
    case Op::set_depth_image:
      m_state.zimg = c.w1 & mem::kAddressMask;
      // Until a depth image has been set, take_snapshot leaves depth out, whatever the mode bits
      // ask for.
      m_zimg_set = true;
      break;
    case Op::set_color_image: m_state.cimg = image(gbi::decode_image(c)); break;
    case Op::set_prim_depth: {
      const gbi::PrimDepth d = gbi::decode_prim_depth(c);
      m_state.prim_z = d.z, m_state.prim_dz = d.dz;
      break;
    }
    case Op::set_key_r: {
      const gbi::KeyChannel k = gbi::decode_key_r(c);
      m_state.key_width.r = static_cast<int>(k.width), m_state.key_center.r = static_cast<int>(k.center);
      m_state.key_scale.r = static_cast<int>(k.scale);
      break;
    }
    case Op::set_key_gb: {
      const auto k = gbi::decode_key_gb(c);
      m_state.key_width.g = static_cast<int>(k[0].width), m_state.key_center.g = static_cast<int>(k[0].center);
      m_state.key_scale.g = static_cast<int>(k[0].scale);
      m_state.key_width.b = static_cast<int>(k[1].width), m_state.key_center.b = static_cast<int>(k[1].center);
      m_state.key_scale.b = static_cast<int>(k[1].scale);
      break;
    }
    case Op::set_convert: {
      const auto k = gbi::decode_convert(c);
      // Only k4 and k5 have a place in DrawState, where they serve as combiner inputs; the other
      // decoded values are dropped.
      m_state.k4 = k[4], m_state.k5 = k[5];
      break;
    }
    default: return;  // syncs
  }
  changed();
}

// --- recording ---

void Rdp::note_written(const Range& image) {
  // An image drawn again with a taller scissor only extends its entry, so the list grows with
  // distinct layouts and not with snapshots.
  for (Range& r : m_written) {
    if (r.begin == image.begin && r.row_bits == image.row_bits) {
      r.end = std::max(r.end, image.end);
      return;
    }
  }
  m_written.push_back(image);
}

bool Rdp::rows_disagree(const Range& image) const {
  for (const Range& r : m_written) {
    // Ranges are half-open, so images that merely touch do not count. An overlapping image with
    // the same start and row length is fine, because its rows coincide with the queued ones.
    if (image.begin < r.end && image.end > r.begin && (image.begin != r.begin || image.row_bits != r.row_bits))
      return true;
  }
  return false;
}

void Rdp::before_load(uint32_t src, uint32_t bytes) {
  src &= mem::kAddressMask;
  for (const Range& r : m_written) {
    if (src < r.end && src + bytes > r.begin) {
      flush();  // the texture is being drawn: let the drawing land first
      // flush() has emptied m_written, so the loop must not go on iterating over it.
      break;
    }
  }
  m_queue.before_load(src, bytes);
}

// Builds the state that the next primitives share. Each flush in here comes before new_state(),
// since a flush would invalidate a state already taken from the queue.
const DrawState* Rdp::take_snapshot() {
  if (m_queue.full()) flush();  // also between primitives of one state: a long list fills the chunks
  if (m_snapshot) return m_snapshot;
  const Image& ci = m_state.cimg;
  // The scissor is in 10.2: lry 960 is row 240, which gives rows 241 and drawn_rows 240.
  const uint32_t rows = (m_state.scissor.lry >> 2) + 1;
  // Depth memory counts as touched when the primitive either compares or updates it.
  const bool depth = m_zimg_set && (m_state.oml & (gbi::kZCompare | gbi::kZUpdate));
  // The memory of the rows primitives may draw into, from row 0 to the
  // scissor's lower edge (which rows counts, but nothing draws). The queue's
  // threads draw bands of rows apart: where this image shares memory with one
  // the queued primitives draw into but lays its rows out otherwise (another
  // start, row length or pixel size), one band's pixels lie in another band
  // of that image, and what is queued must land first.
  const uint32_t drawn_rows = m_state.scissor.lry >> 2;
  auto image_range = [&](uint32_t addr, uint32_t siz) {
    // The size codes double the pixel size: code 2 gives width << 4, so 320 pixels take 5120 bits.
    // A 160 pixel row of 32-bit pixels has the same length and so counts as the same layout.
    const uint64_t row_bits = uint64_t{ci.width} << (siz + 2);
    // Computed in 64 bits and cut at the end of the 26-bit address space. With 5120-bit rows and
    // 240 of them the range is 153600 bytes; the + 7 rounds a partial byte up.
    const uint64_t end = std::min<uint64_t>(addr + (row_bits * drawn_rows + 7) / 8, uint64_t{mem::kAddressMask} + 1);
    return Range{addr, static_cast<uint32_t>(end), static_cast<uint32_t>(row_bits)};
  };
  const Range color_range = image_range(ci.addr, ci.siz), depth_range = image_range(m_state.zimg, kSiz16);
  if (ci.width > 0 && (rows_disagree(color_range) || (depth && rows_disagree(depth_range)))) flush();
  PassGeometry g;
  if (m_out.hires()) {
    g = hires_geometry(m_out, ci.width);
    if (m_targets.needs_change(ci.addr, ci.width, ci.siz, g, rows) ||
        (depth && m_targets.needs_change(m_state.zimg, ci.width, kSiz16, g, rows))) {
      flush();  // queued primitives still draw into the target that changes
    }
  }
  DrawState* s = m_queue.new_state();
  *s = m_state;
  // From here on the derived fields are filled in; the copy of m_state brought only the registers.
  s->cycle = gbi::CycleTypeBits::get(s->omh);
  s->combiner = compile_combiner(s->combine_hi, s->combine_lo, s->cycle);
  s->needs_texels =
      s->cycle == kCycleCopy || (s->cycle != kCycleFill && (s->combiner.uses_texel0 || s->combiner.uses_texel1));
  s->tex = {};
  // Without a colour image width both passes stay null, and record() and triangle() then drop the
  // primitive.
  s->color[0] = s->color[1] = s->depth[0] = s->depth[1] = Surface{};
  if (ci.width > 0) {
    s->color[0] = Surface{m_rdram, ci.addr, ci.width, ci.siz, 0};
    if (depth) s->depth[0] = Surface{m_rdram, m_state.zimg, ci.width, kSiz16, 0};
    // Noted only after the flushes above, because a flush clears the list.
    note_written(color_range);
    if (depth) note_written(depth_range);
    // The VI shows no 4-bit image: such an image (drawn to serve as a texture) has no target.
    if (m_out.hires() && ci.siz >= kSiz8) {
      bool unused;
      s->hires = g;
      // What the CPU wrote into an image since it was last drawn is read into its target first.
      auto target = [&](uint32_t addr, uint32_t siz) {
        Target* t = m_targets.get(m_rdram, addr, ci.width, siz, g, rows, unused);
        if (!t->drawn) Targets::read_written(m_rdram, *t);
        t->drawn = true;
        return t->surface();
      };
      s->color[1] = target(ci.addr, ci.siz);
      if (depth) s->depth[1] = target(m_state.zimg, kSiz16);
    }
  }
  if (s->needs_texels) {
    // TMEM is copied once per version and flush, so states that differ only in colours or modes
    // share one copy.
    if (m_tmem_snapshot_version != m_tmem_version) {
      uint8_t* snap = m_queue.new_tmem_snapshot();
      std::memcpy(snap, m_tmem.data(), kTmemBytes);
      m_tmem_snapshot = snap;
      m_tmem_snapshot_version = m_tmem_version;
    }
    const uint32_t tlut = gbi::TextureLutBits::get(s->omh);
    // All eight tiles get an entry because the tile is chosen per primitive, not per state. An
    // entry is reused while its tile, look-up mode and TMEM version match, which also keeps texels
    // that were already decoded.
    for (int i = 0; i < 8; i++) {
      TexEntry* e = m_entries[i];
      if (!e || !(e->tile == s->tiles[i]) || e->tlut != tlut || e->tmem_version != m_tmem_version) {
        e = m_queue.new_tex_entry();
        e->tile = s->tiles[i], e->tlut = tlut, e->tmem_version = m_tmem_version, e->tmem = m_tmem_snapshot;
        m_entries[i] = e;
        if (e->tile.fmt == gbi::kFmtYuv && m_warnings.first(Warning::kYuvTexture)) {
          fprintf(stderr, "RT64: YUV textures are drawn as RGBA.\n");
        }
      }
      s->tex[i] = e;
    }
  }
  m_snapshot = s;
  // Kept for triangle(), which clamps its rows against these two values.
  m_rows[0] = std::max(0, static_cast<int>(s->scissor.uly >> 2));
  m_rows[1] = static_cast<int>(s->scissor.lry >> 2) + 1;
  return s;
}

// Clips the half-open row range to the scissor and drops what is left empty. With uly 40 and lry
// 960, rows 5 to 300 become 10 to 241.
void Rdp::record(Prim& p, int y0, int y1) {
  const ScissorBox& sc = p.state->scissor;
  p.y0 = std::max({y0, 0, static_cast<int>(sc.uly >> 2)});
  p.y1 = std::min(y1, static_cast<int>(sc.lry >> 2) + 1);
  if (p.y0 >= p.y1 || !p.state->color[0]) return;
  m_queue.record(p);
}

void Rdp::fill_rectangle(gbi::Cmd c) {
  fill_rects++;
  Prim p;
  p.kind = PrimKind::kFillRect;
  p.rect.area = gbi::decode_fill_rect(c);
  p.rect.s = p.rect.t = p.rect.dsdx = p.rect.dtdy = 0;
  p.state = snapshot();
  // The lower edge's row is included: uly 40 and lry 80 give rows 10 up to, but not including, 21.
  record(p, static_cast<int>(p.rect.area.uly >> 2), static_cast<int>(p.rect.area.lry >> 2) + 1);
}

void Rdp::texture_rectangle(uint8_t*, gbi::Cmd c, uint32_t half1, uint32_t half2) {
  tex_rects++;
  const gbi::TexRect rect = gbi::decode_tex_rect(c);
  const gbi::TexRectCoords tc = gbi::decode_tex_rect_coords(half1, half2);
  Prim p;
  // Only the kind tells a flipped rectangle apart; its coordinates are stored in the same order as
  // a plain one's.
  p.kind = c.op() == Op::tex_rect_flip ? PrimKind::kTexRectFlip : PrimKind::kTexRect;
  p.tile = static_cast<uint8_t>(rect.tile);
  p.rect.area = rect.area;
  p.rect.s = tc.s, p.rect.t = tc.t, p.rect.dsdx = tc.dsdx, p.rect.dtdy = tc.dtdy;
  p.state = snapshot();
  record(p, static_cast<int>(rect.area.uly >> 2), static_cast<int>(rect.area.lry >> 2) + 1);
}

void Rdp::copy_mode_triangle() {
  if (m_warnings.first(Warning::kCopyModeTriangle)) fprintf(stderr, "RT64: triangles in copy mode are not drawn.\n");
}

// --- texture memory ---

void Rdp::tmem_changed() {
  m_tmem_version++;
  changed();
}

// Copies one run of texels as whole 64-bit words, without regard to the tile's line. A run that
// ends before it starts loads nothing.
void Rdp::load_block(uint8_t* rdram, gbi::Cmd c) {
  const gbi::LoadBlock lb = gbi::decode_load_block(c);
  const Tile& tl = m_state.tiles[lb.tile];
  uint32_t uls = lb.uls, ult = lb.ult, lrs = lb.lrs, dxt = lb.dxt;
  if (lrs < uls) return;
  uint32_t siz = m_timg.siz;
  uint32_t count = std::min(lrs - uls + 1, 2048u);
  uint32_t src = m_timg.addr + (((ult * m_timg.width + uls) << siz) >> 1);
  // Texels are rounded up to bytes, then to words: 2048 texels of 16 bits are 4096 bytes, or 512
  // words, exactly the size of TMEM.
  uint32_t words = (((count << siz) + 1) / 2 + 7) / 8;
  before_load(src, words * 8);
  uint32_t dest = tl.tmem * 8;
  // With dxt 512 the counter reaches 1 at word 4, so words 0 to 3 form an even line and words 4 to
  // 7 an odd one. The swap exchanges the two 32-bit halves of a word.
  for (uint32_t k = 0; k < words; k++) {
    // dxt (1.11) advances a line counter per 64-bit word; odd lines are swapped.
    uint32_t swap = (((k * dxt) >> 11) & 1) ? 4 : 0;
    uint32_t from = src + k * 8;
    if (siz != kSiz32) {
      for (uint32_t j = 0; j < 8; j++) m_tmem[((dest + k * 8 + j) ^ swap) & 0xFFF] = mem::u8(rdram, from + j);
      continue;
    }
    // A 32-bit texel is split: its first two bytes go to the lower half of TMEM, the other two to
    // the same offset in the upper half. Bytes 4 to 7 of the first word land at 2, 3, 0x802 and
    // 0x803 when dest is 0.
    for (uint32_t i = 0; i < 2; i++) {
      uint32_t lo = ((dest + k * 4 + i * 2) ^ swap) & 0x7FF;
      m_tmem[lo] = mem::u8(rdram, from + i * 4);
      m_tmem[lo + 1] = mem::u8(rdram, from + i * 4 + 1);
      m_tmem[lo | 0x800] = mem::u8(rdram, from + i * 4 + 2);
      m_tmem[(lo | 0x800) + 1] = mem::u8(rdram, from + i * 4 + 3);
    }
  }
  tmem_changed();
}

// Copies a rectangle row by row, with the tile's line as the stride in TMEM. It also sets the
// tile's size, even if the rectangle turns out empty.
void Rdp::load_tile(uint8_t* rdram, gbi::Cmd c) {
  const gbi::TileRect tr = gbi::decode_tile_rect(c);
  Tile& tl = m_state.tiles[tr.tile];
  tl.uls = tr.uls, tl.ult = tr.ult, tl.lrs = tr.lrs, tl.lrt = tr.lrt;
  changed();
  uint32_t x0 = tl.uls >> 2, y0 = tl.ult >> 2, x1 = tl.lrs >> 2, y1 = tl.lrt >> 2;
  if (x1 < x0 || y1 < y0) return;
  uint32_t w = x1 - x0 + 1, h = y1 - y0 + 1, siz = m_timg.siz;
  uint32_t dest = tl.tmem * 8, stride = tl.line * 8;
  // Rows lie a full image width apart, so the range spans h whole rows from the first texel, plus
  // 8 bytes of slack.
  before_load(m_timg.addr + ((((y0)*m_timg.width + x0) << siz) >> 1), ((h * m_timg.width) << siz) / 2 + 8);
  for (uint32_t r = 0; r < h; r++) {
    // Odd rows are counted from the top of the rectangle, not from the top of the image.
    uint32_t swap = (r & 1) ? 4 : 0;
    uint32_t src = m_timg.addr + ((((y0 + r) * m_timg.width + x0) << siz) >> 1);
    uint32_t to = dest + r * stride;
    if (siz != kSiz32) {
      uint32_t bytes = ((w << siz) + 1) / 2;
      // No row writes more than TMEM holds; addresses past the end wrap to the start.
      for (uint32_t j = 0; j < bytes && j < 4096; j++) m_tmem[((to + j) ^ swap) & 0xFFF] = mem::u8(rdram, src + j);
      continue;
    }
    for (uint32_t k = 0; k < w && k < 1024; k++) {
      uint32_t lo = ((to + k * 2) ^ swap) & 0x7FF;
      m_tmem[lo] = mem::u8(rdram, src + k * 4);
      m_tmem[lo + 1] = mem::u8(rdram, src + k * 4 + 1);
      m_tmem[lo | 0x800] = mem::u8(rdram, src + k * 4 + 2);
      m_tmem[(lo | 0x800) + 1] = mem::u8(rdram, src + k * 4 + 3);
    }
  }
  tmem_changed();
}

// Copies a palette of at most 256 entries, read as 16 bits each whatever the texture image's size
// code says. The tile gives only the destination: with tmem 256 it starts at byte 2048, and entry
// 255 ends at byte 4095.
void Rdp::load_tlut(uint8_t* rdram, gbi::Cmd c) {
  const gbi::TileRect tr = gbi::decode_tile_rect(c);
  const Tile& tl = m_state.tiles[tr.tile];
  uint32_t uls = tr.uls >> 2, ult = tr.ult >> 2, lrs = tr.lrs >> 2;
  if (lrs < uls) return;
  uint32_t count = std::min(lrs - uls + 1, 256u);
  uint32_t src = m_timg.addr + (ult * m_timg.width + uls) * 2;
  before_load(src, count * 2);
  uint32_t dest = tl.tmem * 8;
  // Each entry fills a 64-bit word (one copy per bank).
  for (uint32_t i = 0; i < count; i++) {
    uint16_t v = mem::u16(rdram, src + i * 2);
    for (uint32_t k = 0; k < 4; k++) {
      // The high byte goes first, because TMEM is kept in the guest's byte order.
      m_tmem[(dest + i * 8 + k * 2) & 0xFFF] = static_cast<uint8_t>(v >> 8);
      m_tmem[(dest + i * 8 + k * 2 + 1) & 0xFFF] = static_cast<uint8_t>(v);
    }
  }
  tmem_changed();
}

}  // namespace RT64
