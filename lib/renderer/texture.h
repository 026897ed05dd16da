// The texture unit: texels of a tile read from TMEM, the tile's coordinate
// wrap, clamp and mirror, and point or bilinear sampling.
#pragma once

#include <cstdint>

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

// The texel of a decoded entry at wrapped coordinates.
inline Rgba entry_texel(const TexEntry& e, int s, int t) {
  if (e.direct) return tmem_texel(e.tmem, e.tile, e.tlut, s, t);
  return unpack_rgba32(e.texels[static_cast<uint32_t>(t) * e.w + static_cast<uint32_t>(s)]);
}

// Samples the entry's tile at (s, t) in 1/32 texel, before the tile's shift.
Rgba sample_entry(const TexEntry& e, int32_t s, int32_t t, bool bilinear);

}  // namespace RT64
