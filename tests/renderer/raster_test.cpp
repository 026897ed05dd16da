// The rasteriser's triangle set-up and row spans, where their fast forms must
// agree with the plain rules: vertices snap to the nearest quarter pixel,
// halves away from zero; rows walked in turn span what each row's own
// divisions give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "lib/renderer/pixel.h"
#include "lib/renderer/raster.h"

namespace {

using RT64::Prim;
using RT64::PrimSetup;

struct SnapCase {
  float x;  // vertex 0's x in console pixels
  int sx;   // target pixels per console pixel (pass 1 where above 1)
};

// Vertex 0's snapped quarter-pixel x, read back from the edge that leaves it
// straight down: E = -dy x + dx y + (dy qx - dx qy) with dx = 0.
int64_t snapped_x(const PrimSetup& su) {
  for (int e = 0; e < 3; e++) {
    if (su.eb[e] == 0 && su.ea[e] != 0) return su.ec[e] / -su.ea[e];
  }
  return INT64_MIN;
}

TEST(Raster, TriangleVerticesSnapToTheNearestQuarterPixelHalvesAwayFromZero) {
  const SnapCase cases[] = {
      {0x1.fffffep-4f, 1},  // just below an eighth: 0.49999997 quarters
      {0.125f, 1},          // half a quarter: away from zero
      {-0.125f, 1},
      {-0x1.fffffep-4f, 1},
      {10.37f, 1},
      {-3.0625f, 1},
      {0x1.fffffep-5f, 2},
      {0.0625f, 2},
      {-7.8125f, 4},
      {100.1f, 4},
      {-0.0f, 1},
      {1048575.0f, 1},  // 2^22 quarters: beyond the
                        // single-precision form
      {2.0e6f, 2},
  };
  std::vector<uint8_t> pixels(16);
  for (const SnapCase& c : cases) {
    RT64::DrawState s;
    s.cimg = {0, gbi::kSiz16, 1u << 20, 0};
    s.scissor = {0, 0, 4095 * 4, 4095 * 4};
    const int pass = c.sx > 1 ? 1 : 0;
    s.color[pass] = RT64::Surface{pixels.data(), 0, 1u << 24, gbi::kSiz16, 0};
    s.hires.sx = s.hires.sy = c.sx;
    Prim p;
    p.state = &s;
    p.v[0] = {c.x, 0.0f, 0, 1, 0, 0, 0, 0, 0, 0};
    p.v[1] = {c.x, 100.0f, 0, 1, 0, 0, 0, 0, 0, 0};
    p.v[2] = {c.x + 50.0f, 0.0f, 0, 1, 0, 0, 0, 0, 0, 0};
    RT64::Rasterizer r;
    PrimSetup su;
    r.set_up(p, pass, su);
    const double q = static_cast<double>(c.x) * c.sx * 4.0;
    EXPECT_EQ(snapped_x(su), static_cast<int64_t>(std::trunc(q + std::copysign(0.5, q)))) << std::hexfloat << c.x;
  }
}

// The blender divides by the sum of its factors (1..510) with a reciprocal:
// the quotient is the divide's for every dividend the blender can make,
// (P * A + M * B) + sum / 2 with colours in 0..255, and beyond, to the limit.
TEST(Raster, TheBlendersReciprocalQuotientIsTheDividesForEverySum) {
  for (uint32_t d = 1; d <= 510; d++) {
    const uint64_t r = RT64::blend_reciprocal(d);
    uint32_t wrong = 0;
    for (uint32_t n = 0; n <= 255 * d + d / 2; n++) wrong += RT64::blend_quotient(n, r) != n / d;
    for (uint32_t n = RT64::kBlendDividendLimit - 4096; n < RT64::kBlendDividendLimit; n++) {
      wrong += RT64::blend_quotient(n, r) != n / d;
    }
    EXPECT_EQ(wrong, 0u) << "sum " << d;
  }
}

// Triangles small and huge, thin, level-edged, at any place and scale: the
// walk's spans of every row of the box (and rows beyond it) are row_span's.
TEST(Raster, RowsWalkedInTurnSpanWhatEachRowsDivisionsGive) {
  std::mt19937 rng(1234);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<uint8_t> pixels(16);
  int rows = 0, spans = 0;
  for (int i = 0; i < 3000; i++) {
    RT64::DrawState s;
    s.cimg = {0, gbi::kSiz16, 1u << 20, 0};
    s.scissor = {0, 0, 4095 * 4, 4095 * 4};
    const int sx = 1 << (i % 3), pass = sx > 1 ? 1 : 0;
    s.color[pass] = RT64::Surface{pixels.data(), 0, 1u << 24, gbi::kSiz16, 0};
    s.hires.sx = s.hires.sy = sx;
    Prim p;
    p.state = &s;
    const float size = i % 5 == 0 ? 3000.0f : i % 5 == 1 ? 0.7f : uniform(1, 60);
    const float cx = uniform(-50, 1100), cy = uniform(-50, 1100);
    for (auto& v : p.v) v = {cx + uniform(-size, size), cy + uniform(-size, size), 0, 1, 0, 0, 0, 0, 0, 0};
    if (i % 7 == 0) p.v[1].y = p.v[0].y;   // a level edge
    if (i % 11 == 0) p.v[2].x = p.v[0].x;  // an upright one
    RT64::Rasterizer r;
    PrimSetup su;
    r.set_up(p, pass, su);
    if (su.empty) continue;
    const int from = su.by0 - 2 + i % 3;  // walks may start above the box, or inside it
    RT64::RowSpanWalk walk(su, from);
    for (int y = from; y < su.by1 + 2; y++, rows++) {
      int64_t xl = 0, xr = 0, wl = 0, wr = 0;
      const bool drawn = RT64::row_span(su, y, xl, xr);
      ASSERT_EQ(walk.next(wl, wr), drawn) << "triangle " << i << " row " << y;
      if (!drawn) continue;
      spans++;
      ASSERT_EQ(wl, xl) << "triangle " << i << " row " << y;
      ASSERT_EQ(wr, xr) << "triangle " << i << " row " << y;
    }
  }
  EXPECT_GT(spans, rows / 2) << "most rows span pixels";
}

}  // namespace
