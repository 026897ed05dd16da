// The span loops that take eight pixels at a time against the one that takes
// them one by one: random triangles of every form the wide loops draw (a
// product in one cycle, or one blended with the fog in two; point and
// bilinear; 16- and 32-bit images; the plain depth test or none), over
// random memory in layouts that pair pixels in words or not, as guest memory
// or as host targets (whose groups are written back whole), must leave every
// byte the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/renderer/combiner.h"
#include "lib/renderer/raster.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using RT64::DrawState;
using RT64::Prim;
using RT64::PrimSetup;

constexpr uint32_t kMemoryBytes = 0x48000, kRows = 40;  // both images fit

struct Mode {
  std::string name;
  uint32_t siz = gbi::kSiz16;
  bool bilinear = true, fog = false, alpha_cvg = false, prim_depth = false;
  bool target = false;  // the images as host targets of kRows rows, not guest memory
  uint32_t z = gbi::kZCompare | gbi::kZUpdate;
  uint32_t width = 64, color = 0x1000, depth = 0x40000;  // image width and addresses
  int combine = 0;                                       // kCombines
};

// First cycles that are products: TEXEL0 * SHADE with alpha SHADE (the
// game's lit surfaces), TEXEL0 * PRIM with alpha TEXEL0, TEXEL0 * ENV with alpha TEXEL0 * SHADE.
struct Combine {
  uint32_t a, b, c, d, aa, ab, ac, ad;
};
constexpr Combine kCombines[] = {{1, 15, 4, 7, 7, 7, 7, 4}, {1, 15, 3, 7, 7, 7, 7, 1}, {1, 15, 5, 7, 1, 7, 4, 7}};

std::vector<Mode> modes() {
  std::vector<Mode> out;
  for (const uint32_t siz : {gbi::kSiz16, gbi::kSiz32}) {
    for (const bool bilinear : {false, true}) {
      for (const bool fog : {false, true}) {
        for (const uint32_t z : {gbi::kZCompare | gbi::kZUpdate, gbi::kZCompare, gbi::kZUpdate, 0u}) {
          for (const bool target : {false, true}) {
            Mode m;
            m.siz = siz, m.bilinear = bilinear, m.fog = fog, m.z = z, m.target = target;
            m.alpha_cvg = (z & gbi::kZCompare) != 0;
            m.combine = static_cast<int>(out.size() % 3);
            m.name = std::string(siz == gbi::kSiz16 ? "16-bit" : "32-bit") + (bilinear ? " bilinear" : " point") +
                     (fog ? " fogged" : " product") + " z " + std::to_string(z) + " combine " +
                     std::to_string(m.combine) + (target ? " target" : "");
            out.push_back(m);
          }
        }
      }
    }
  }
  // Layouts: an odd width (rows meet inside words), images starting half a
  // word in, the two images pairing pixels differently, the primitive's depth.
  auto add = [&](std::string name, auto edit) {
    for (const uint32_t siz : {gbi::kSiz16, gbi::kSiz32}) {
      Mode m;
      m.siz = siz;
      edit(m);
      m.name = name + (siz == gbi::kSiz16 ? " 16-bit" : " 32-bit");
      out.push_back(m);
    }
  };
  add("odd width", [](Mode& m) { m.width = 45; });
  add("odd width, half a word in", [](Mode& m) { m.width = 45, m.color += 2, m.depth += 2; });
  add("colour half a word in", [](Mode& m) { m.color += 2; });
  add("primitive depth written", [](Mode& m) { m.prim_depth = true, m.z = gbi::kZUpdate, m.fog = true; });
  add("odd width, targets", [](Mode& m) { m.width = 45, m.target = true; });
  add("colour half a word in, targets", [](Mode& m) { m.color += 2, m.target = true; });
  return out;
}

struct Scene {
  std::vector<Prim> prims;
  std::vector<uint8_t> memory, tmem;
};

Scene random_scene(uint32_t seed) {
  std::mt19937 rng(seed);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  Scene s;
  s.memory.resize(kMemoryBytes);
  for (auto& b : s.memory) b = static_cast<uint8_t>(rng());
  s.tmem.resize(RT64::kTmemBytes);
  for (auto& b : s.tmem) b = static_cast<uint8_t>(rng());
  for (int i = 0; i < 120; i++) {
    Prim p;
    p.kind = RT64::PrimKind::kTriangle;
    p.textured = p.shaded = p.zbuffered = true;
    // Mostly small, some across the image; z now and then beyond its range.
    const float cx = uniform(-4, 68), cy = uniform(-4, kRows + 4), size = i % 10 == 0 ? 60.0f : uniform(0.5f, 14.0f);
    const bool wild_z = i % 7 == 0;
    for (auto& v : p.v) {
      v.x = cx + uniform(-size, size), v.y = cy + uniform(-size, size);
      v.z = wild_z ? uniform(-30000.0f, 300000.0f) : uniform(0.0f, 262143.0f);
      v.iw = uniform(0.05f, 1.5f);
      v.s = uniform(-3000, 3000), v.t = uniform(-3000, 3000);
      v.r = uniform(-20, 280), v.g = uniform(-20, 280), v.b = uniform(-20, 280), v.a = uniform(-20, 280);
    }
    s.prims.push_back(p);
  }
  return s;
}

// The scene's triangles in one mode, by the wide loops or not; guest-like memory.
std::vector<uint8_t> draw(const Mode& m, const Scene& scene, bool wide) {
  std::vector<uint8_t> memory = scene.memory;
  DrawState s;
  s.cycle = m.fog ? gbi::kCycle2 : gbi::kCycle1;
  s.omh = (s.cycle << 20) | (1u << 19) | (m.bilinear ? gbi::kFilterBilinear << 12 : 0);
  const uint32_t memory_blend = (1u << 4) | 1u;       // in * a + mem * mem alpha: opaque at full coverage
  const uint32_t fog_blend = (3u << 12) | (2u << 8);  // fog * shade alpha + in * (1 - a)
  const uint32_t blend = m.fog ? (fog_blend << 2) | memory_blend : (memory_blend << 2) | memory_blend;
  s.oml = (blend << 16) | gbi::kAaEnable | gbi::kImageRead | m.z | (m.alpha_cvg ? gbi::kAlphaFromCoverage : 0) |
          (m.prim_depth ? 4u : 0);
  const Combine& k = kCombines[m.combine];
  uint32_t w0, w1;
  kittest::combine_words(k.a, k.b, k.c, k.d, k.aa, k.ab, k.ac, k.ad, w0, w1);
  if (m.fog) {  // the second cycle passes the combined colour and alpha on
    w0 = (w0 & ~((15u << 5) | 31u)) | (15u << 5) | 31u;
    w1 = (w1 & ~((15u << 24) | (7u << 21) | (7u << 18) | (7u << 6) | (7u << 3) | 7u)) | (15u << 24) | (7u << 21) |
         (7u << 18) | (0u << 6) | (7u << 3) | 0u;
  }
  s.combine_hi = w0, s.combine_lo = w1;
  s.combiner = RT64::compile_combiner(w0, w1, s.cycle);
  s.prim = {200, 150, 90, 255}, s.env = {40, 220, 130, 180}, s.fog = {128, 144, 160, 200};
  s.prim_z = 0x2345, s.prim_dz = 7;
  s.cimg = {gbi::kFmtRgba, m.siz, m.width, m.color};
  s.zimg = m.depth;
  s.scissor = {0, 0, m.width * 4, kRows * 4};
  const uint32_t rows = m.target ? kRows : 0;
  s.color[0] = RT64::Surface{memory.data(), m.color, m.width, m.siz, rows};
  if (m.z) s.depth[0] = RT64::Surface{memory.data(), m.depth, m.width, gbi::kSiz16, rows};
  RT64::TexEntry entry;
  entry.tile.fmt = gbi::kFmtRgba, entry.tile.siz = gbi::kSiz16, entry.tile.line = 8;
  entry.tile.masks = 5, entry.tile.maskt = 6;
  entry.tile.uls = 12, entry.tile.ult = 4;  // an origin off the first texel
  entry.tmem = scene.tmem.data();
  for (auto& t : s.tex) t = &entry;
  RT64::Rasterizer r;
  r.set_wide(wide);
  for (Prim p : scene.prims) {
    p.state = &s;
    PrimSetup su;
    r.set_up(p, 0, su);
    r.draw(p, su, 0, 0, 1 << 30);
  }
  return memory;
}

TEST(WideSpans, LeaveEveryByteAsThePixelLoopDoes) {
  if (!RT64::Rasterizer::wide_available()) GTEST_SKIP() << "the processor has no AVX2";
  for (const Mode& m : modes()) {
    for (uint32_t seed = 1; seed <= 3; seed++) {
      const Scene scene = random_scene(seed * 7919 + static_cast<uint32_t>(m.name.size()));
      const std::vector<uint8_t> one = draw(m, scene, false), wide = draw(m, scene, true);
      size_t differ = 0, first = 0;
      for (size_t i = 0; i < one.size(); i++) {
        if (one[i] != wide[i] && differ++ == 0) first = i;
      }
      EXPECT_EQ(differ, 0u) << m.name << ", seed " << seed << ": first at 0x" << std::hex << first;
      EXPECT_NE(one, scene.memory) << m.name << ": something was drawn";
    }
  }
}

}  // namespace
