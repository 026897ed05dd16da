// The decoded tile's fast sampler against sample_entry: the same texel, point
// and bilinear, at coordinates across and beyond each tile of a table
// (masked and unshifted tiles take both axes at once).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/renderer/texture.h"

namespace {

using namespace RT64;

// A tile in the RDP's own terms: the corners are in quarter texels, so 31 * 4 is texel 31, and a
// mask of 5 repeats the tile every 2^5 = 32 texels.
struct TileCase {
  const char* name;
  uint32_t masks, maskt, shifts, shiftt, cms, cmt, uls, ult, lrs, lrt;
};
const TileCase kTiles[] = {
    {"32 x 32 wrapped", 5, 5, 0, 0, 0, 0, 0, 0, 31 * 4, 31 * 4},
    {"16 x 8 wrapped from an offset corner", 4, 3, 0, 0, 0, 0, 8 * 4, 3 * 4, 23 * 4, 10 * 4},
    {"wrapped, s shifted down and t up", 4, 4, 1, 15, 0, 0, 0, 0, 15 * 4, 15 * 4},
    {"mirrored s", 4, 4, 0, 0, 1, 0, 0, 0, 15 * 4, 15 * 4},
    {"clamped t", 4, 4, 0, 0, 0, 2, 0, 0, 15 * 4, 11 * 4},
};

TEST(TextureSampling, FastTileMatchesSampleEntry) {
  std::vector<uint8_t> tmem(kTmemBytes);
  // The factor 37 alone would repeat every 256 bytes, which is four rows of this tile; the second
  // term adds 11 per 128-byte block, so byte 256 holds 22 where byte 0 holds 0, and a texel
  // fetched four rows off shows.
  for (uint32_t i = 0; i < kTmemBytes; i++) tmem[i] = static_cast<uint8_t>(i * 37 + (i >> 7) * 11);
  for (const TileCase& k : kTiles) {
    SCOPED_TRACE(k.name);
    TexEntry e;
    e.tile.fmt = gbi::kFmtRgba, e.tile.siz = gbi::kSiz16, e.tile.line = 8;
    e.tile.masks = k.masks, e.tile.maskt = k.maskt, e.tile.shifts = k.shifts, e.tile.shiftt = k.shiftt;
    e.tile.cms = k.cms, e.tile.cmt = k.cmt, e.tile.uls = k.uls, e.tile.ult = k.ult, e.tile.lrs = k.lrs,
    e.tile.lrt = k.lrt;
    e.tmem = tmem.data();
    e.ensure_decoded();
    ASSERT_FALSE(e.direct);
    const FastTile fast(e);
    int bad = 0;
    // Both steps are odd, so the low five bits of s and of t run through all 32 values.
    for (int32_t s = -2100; s < 2100; s += 7) {
      for (int32_t t = -2100; t < 2100; t += 13) {
        for (bool bilinear : {false, true}) {
          const Rgba want = sample_entry(e, s, t, bilinear);
          int got[4];
          if (bilinear) {
            fast.sample<true>(s, t, got);
          } else {
            fast.sample<false>(s, t, got);
          }
          // One count per wrong texel, however many channels differ; a single expectation per tile
          // then covers all the coordinates.
          bad += got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != want.a;
#if defined(__SSE2__)
          // Coordinates go into the two low lanes; the channels come back reversed, alpha in lane
          // 0 and red in lane 3.
          const __m128i st = _mm_setr_epi32(s, t, 0, 0);
          alignas(16) int abgr[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(abgr),
                          bilinear ? fast.sample_abgr<true>(st) : fast.sample_abgr<false>(st));
          bad += abgr[3] != want.r || abgr[2] != want.g || abgr[1] != want.b || abgr[0] != want.a;
#endif
        }
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

}  // namespace
