/*
 * Turns the texels of a tile in a TMEM snapshot into RGBA and samples them. sample_entry shifts,
 * offsets and wraps the coordinates, then fetches through entry_texel, which reads the texels that
 * ensure_decoded stored or, for a direct entry, goes back to TMEM through tmem_texel. An entry has
 * to pass ensure_decoded before it is sampled, since that sets the width, height and direct flag
 * the fetch relies on. Threads may share an entry: its atomic state lets one decode while the
 * others wait.
 */
#include "lib/renderer/texture.h"

#include <algorithm>
#include <thread>

namespace RT64 {

using gbi::kFmtCi, gbi::kFmtI, gbi::kFmtIa;
using gbi::kSiz16, gbi::kSiz4, gbi::kSiz8;

namespace {

// Decoded tiles are kept to this many texels; larger ones (which wrap TMEM)
// are sampled from the snapshot directly.
constexpr uint32_t kMaxDecodedTexels = 65536;

// The top bits are repeated below, so the ends of the range are exact: 31 gives 248 | 7 = 255.
int expand5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
Rgba unpack16(uint16_t v) {
  return {expand5(v >> 11), expand5((v >> 6) & 31), expand5((v >> 1) & 31), (v & 1) ? 255 : 0};
}
Rgba ia16(uint16_t v) {
  int i = v >> 8;
  return {i, i, i, v & 255};
}
Rgba grey(int i, int a) { return {i, i, i, a}; }

uint8_t tmem_u8(const uint8_t* tmem, uint32_t addr) { return tmem[addr & (kTmemBytes - 1)]; }
uint16_t tmem_u16(const uint8_t* tmem, uint32_t addr) {
  return static_cast<uint16_t>((tmem[addr & (kTmemBytes - 1)] << 8) | tmem[(addr + 1) & (kTmemBytes - 1)]);
}

Rgba tlut_entry(const uint8_t* tmem, uint32_t tlut, uint32_t index) {
  // Entries lie 8 bytes apart in the upper half of TMEM, and the first two bytes of each are read:
  // index 3 is at 0x818.
  uint16_t v = tmem_u16(tmem, 0x800 + (index & 255) * 8);
  return tlut == gbi::kTlutIa16 ? ia16(v) : unpack16(v);
}

// The tile's wrapped coordinates lie below this (mask, or the clamp extent).
uint32_t domain(uint32_t mask, uint32_t lo, uint32_t hi) {
  // A mask of 5 gives 32 texels; with no mask, corners 0 and 124 give 31 - 0 + 1 = 32.
  if (mask) return 1u << std::min(mask, 10u);
  int max = static_cast<int>(hi >> 2) - static_cast<int>(lo >> 2);
  return static_cast<uint32_t>(std::max(max, 0)) + 1;
}

}  // namespace

Rgba tmem_texel(const uint8_t* tmem, const Tile& tl, uint32_t tlut, int s, int t) {
  // Odd rows have their 32-bit halves swapped, as the loads left them.
  uint32_t row = tl.tmem * 8 + static_cast<uint32_t>(t) * tl.line * 8;
  uint32_t swap = (t & 1) ? 4 : 0;
  uint32_t us = static_cast<uint32_t>(s);
  bool palette = (tlut & 2) != 0;
  switch (tl.siz) {
    case kSiz4: {
      uint8_t byte = tmem_u8(tmem, (row + (us >> 1)) ^ swap);
      int n = (us & 1) ? (byte & 15) : (byte >> 4);
      if (tl.fmt == kFmtCi && palette) return tlut_entry(tmem, tlut, (tl.palette << 4) | static_cast<uint32_t>(n));
      if (tl.fmt == kFmtIa) {
        int i = n >> 1;
        return grey((i << 5) | (i << 2) | (i >> 1), (n & 1) ? 255 : 0);
      }
      return grey(n * 17, n * 17);
    }
    case kSiz8: {
      uint8_t byte = tmem_u8(tmem, (row + us) ^ swap);
      if (tl.fmt == kFmtCi && palette) return tlut_entry(tmem, tlut, byte);
      if (tl.fmt == kFmtIa) return grey((byte >> 4) * 17, (byte & 15) * 17);
      return grey(byte, byte);
    }
    case kSiz16: {
      uint16_t v = tmem_u16(tmem, (row + us * 2) ^ swap);
      return tl.fmt == kFmtIa || tl.fmt == kFmtI ? ia16(v) : unpack16(v);
    }
    default: {
      // Red and green in the low half of TMEM, blue and alpha in the high half.
      uint32_t lo = ((row + us * 2) ^ swap) & 0x7FF;
      uint16_t rg = tmem_u16(tmem, lo), ba = tmem_u16(tmem, lo | 0x800);
      return Rgba{rg >> 8, rg & 255, ba >> 8, ba & 255};
    }
  }
}

void TexEntry::ensure_decoded() {
  if (state.load(std::memory_order_acquire) == 2) return;
  int expected = 0;
  // Only the caller that moves state from 0 to 1 decodes; the others wait for 2, so none reads
  // texels while the vector is still being filled.
  if (!state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    while (state.load(std::memory_order_acquire) != 2) std::this_thread::yield();
    return;
  }
  w = domain(tile.masks, tile.uls, tile.lrs);
  h = domain(tile.maskt, tile.ult, tile.lrt);
  direct = w * h > kMaxDecodedTexels;
  if (!direct) {
    const uint32_t stride = decoded_stride(*this);
    texels.resize(stride * h);
    for (uint32_t t = 0; t < h; t++) {
      for (uint32_t s = 0; s < w; s++) {
        texels[t * stride + s] = pack_rgba32(tmem_texel(tmem, tile, tlut, static_cast<int>(s), static_cast<int>(t)));
      }
      texels[t * stride + w] = texels[t * stride];
    }
  }
  state.store(2, std::memory_order_release);
}

Rgba sample_entry(const TexEntry& e, int32_t s, int32_t t, bool bilinear) {
  const Tile& tl = e.tile;
  // The corners are in quarter texels and s is in 1/32, hence the shift by 3: a corner of 4
  // becomes 32, one texel.
  s = shift_coord(s, tl.shifts) - static_cast<int32_t>(tl.uls << 3);
  t = shift_coord(t, tl.shiftt) - static_cast<int32_t>(tl.ult << 3);
  // The shift rounds down, so s = -1 is texel -1 with fraction 31 and blends correctly across the
  // zero edge.
  int si = s >> 5, ti = t >> 5;
  auto ws = [&](int c) { return wrap_coord(c, tl.cms, tl.masks, tl.uls, tl.lrs); };
  auto wt = [&](int c) { return wrap_coord(c, tl.cmt, tl.maskt, tl.ult, tl.lrt); };
  if (!bilinear) return entry_texel(e, ws(si), wt(ti));
  int fs = s & 31, ft = t & 31;
  int sa = ws(si), sb = ws(si + 1), ta = wt(ti), tb = wt(ti + 1);
  Rgba c00 = entry_texel(e, sa, ta), c10 = entry_texel(e, sb, ta), c01 = entry_texel(e, sa, tb),
       c11 = entry_texel(e, sb, tb);
  auto mix = [&](int v00, int v10, int v01, int v11) {
    int top = v00 * (32 - fs) + v10 * fs;
    int bottom = v01 * (32 - fs) + v11 * fs;
    // The weights of the four texels add up to 32 * 32 = 1024, so adding 512 before the shift by
    // 10 rounds to nearest.
    return (top * (32 - ft) + bottom * ft + 512) >> 10;
  };
  return Rgba{mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
              mix(c00.a, c10.a, c01.a, c11.a)};
}

}  // namespace RT64
