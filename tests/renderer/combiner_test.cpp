// The combiner's product form against the general combine: every first cycle
// it takes gives combine_cycle's colour for texels and shades across 0..255,
// and the cycles that are no such product are refused; its pixels are written
// as write_color writes the colour.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/renderer/combiner.h"
#include "lib/renderer/pixel.h"
#include "tests/renderer/kit_fixture.h"

#if defined(__SSE2__)
namespace {

using namespace RT64;

struct Case {
  const char* name;
  uint32_t a, b, c, d, aa, ab, ac, ad;  // selectors as kittest::combine_words takes them
  bool product;
};
// Colour a/b/d 1 TEXEL0, 2 TEXEL1, 3 PRIM, 4 SHADE, 5 ENV, 6 ONE (a, d), 7 NOISE (a), 15/31/7 zero;
// c 13 LOD fraction; alpha a/b/d 1 TEXEL0, 3 PRIM, 4 SHADE, 5 ENV, 6 ONE, 7 zero.
const Case kCases[] = {
    {"texel0 * shade, alpha texel0 * shade", 1, 15, 4, 15, 1, 7, 4, 7, true},
    {"texel0 * shade, alpha one", 1, 15, 4, 15, 7, 7, 7, 6, true},
    {"texel1 * shade, alpha shade", 2, 15, 4, 15, 7, 7, 7, 4, true},
    {"texel0, alpha texel0", 15, 15, 31, 1, 7, 7, 7, 1, true},
    {"shade, alpha env", 15, 15, 31, 4, 7, 7, 7, 5, true},
    {"prim * texel0, alpha prim", 3, 15, 1, 15, 7, 7, 7, 3, true},
    {"shade * env, alpha texel0 * prim", 4, 15, 5, 15, 1, 7, 3, 7, true},
    {"a = b leaves d: texel0", 4, 4, 1, 1, 3, 3, 4, 1, true},
    {"texel0 - prim", 1, 3, 6, 15, 7, 7, 7, 6, false},
    {"lerp prim to env by texel0", 3, 5, 1, 5, 7, 7, 7, 6, false},
    {"product plus d", 1, 15, 4, 3, 7, 7, 7, 6, false},
    {"noise", 7, 15, 4, 15, 7, 7, 7, 6, false},
    {"alpha lerp", 1, 15, 4, 15, 1, 3, 4, 5, false},
};

TEST(CombinerProduct, MatchesCombineCycle) {
  DrawState s;
  s.prim = {200, 17, 255, 99};
  s.env = {0, 128, 64, 255};
  CombinerInputs in{};
  fill_constant_inputs(s, in);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    uint32_t w0, w1;
    kittest::combine_words(k.a, k.b, k.c, k.d, k.aa, k.ab, k.ac, k.ad, w0, w1);
    const CombinerProgram p = compile_combiner(w0, w1, 0);
    ProductCombine pc;
    ASSERT_EQ(product_combine(p, 0, in.v, pc), k.product);
    if (!k.product) continue;
    int bad = 0;
    for (int i = 0; i < 256 * 256; i++) {
      // Each channel of texel and shade runs through 0..255 against varied partners.
      const int tv = i & 255, sv = i >> 8;
      const int t[4] = {tv, (tv * 7 + sv) & 255, 255 - tv, (sv * 3 + 1) & 255};
      const int sh[4] = {sv, 255 - sv, (tv + sv) & 255, tv};
      for (int ch = 0; ch < 4; ch++) {
        in.v[kInTexel0 * 4 + ch] = in.v[kInTexel1 * 4 + ch] = t[ch];
        in.v[kInShade * 4 + ch] = sh[ch];
        in.v[kInCombined * 4 + ch] = in.v[kInLodFraction * 4 + ch] = 0;
      }
      combine_cycle(p, 0, in);
      alignas(16) int16_t out[8];
      _mm_store_si128(
          reinterpret_cast<__m128i*>(out),
          combine_product(pc,
                          _mm_setr_epi16(static_cast<int16_t>(t[0]), static_cast<int16_t>(t[1]),
                                         static_cast<int16_t>(t[2]), static_cast<int16_t>(t[3]), 0, 0, 0, 0),
                          _mm_setr_epi16(static_cast<int16_t>(sh[0]), static_cast<int16_t>(sh[1]),
                                         static_cast<int16_t>(sh[2]), static_cast<int16_t>(sh[3]), 0, 0, 0, 0)));
      for (int ch = 0; ch < 4; ch++) bad += (static_cast<uint16_t>(out[ch]) >> 8) != in.v[kInCombined * 4 + ch];
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST(CombinerProduct, PixelsAsWriteColorWritesThem) {
  alignas(4) uint8_t got[4], want[4];
  int bad = 0;
  // Each channel's every value (times 256 plus 128, up to 255 * 256 + 128) against the others' varied.
  for (int v = 0; v <= 255 * 256 + 128; v++) {
    const int lanes[4] = {v, (v * 7) % 65409, (v * 13 + 5) % 65409, (v * 31 + 1) % 65409};
    for (int rot = 0; rot < 4; rot++) {
      const int c[4] = {lanes[rot], lanes[(rot + 1) & 3], lanes[(rot + 2) & 3], lanes[(rot + 3) & 3]};
      const __m128i in = _mm_setr_epi16(static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                                        static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]), 0, 0, 0, 0);
      for (bool alpha_cvg : {false, true}) {
        const Rgba colour{c[0] >> 8, c[1] >> 8, c[2] >> 8, alpha_cvg ? 255 : c[3] >> 8};
        for (uint32_t siz : {gbi::kSiz16, gbi::kSiz32}) {
          const Surface sw{want, 0, 1, siz};
          std::memset(got, 0, 4), std::memset(want, 0, 4);
          if (siz == gbi::kSiz16) {
            write_product<16>(got, 0, in, product_alpha_bits<16>(alpha_cvg));
          } else {
            write_product<32>(got, 0, in, product_alpha_bits<32>(alpha_cvg));
          }
          write_color(sw, 0, 0, colour);
          bad += std::memcmp(got, want, 4) != 0;
        }
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
#endif
