/*
 * Builds a synthetic 3D scene in guest memory, a textured and lit ground with many spheres over
 * it, and the display list that draws it. The fixed data (texture, viewport, projection and
 * lights) is written separately from the list, which refers to it only by address, so it has to be
 * in place before the list runs. Building the list also writes the vertices and model matrices,
 * and moves the caller's vertex address past what it used. Nothing is random: the same settings
 * and addresses give the same scene.
 */
#include "tests/renderer/support/game_frame.h"

#include <cmath>
#include <vector>

#include "lib/guest/mem.h"
#include "tools/dlkit/dl.h"

namespace kittest {

using dlkit::Builder, dlkit::Vertex, dlkit::lit_vertex, dlkit::write_light, dlkit::write_matrix, dlkit::write_vertices,
    dlkit::write_viewport;

namespace {

using gbi::kFmtRgba, gbi::kSiz16;
// A band is two rings of 16 vertices, which makes one load of 32. The loops that write the bands
// and draw them must agree on this count.
constexpr int kBands = 6;

// Other-mode words of the surfaces.
constexpr uint32_t kSurface =
    gbi::kAaEnable | gbi::kZCompare | gbi::kZUpdate | gbi::kImageRead | gbi::kAlphaFromCoverage;
// The four 2-bit choices stand 4 bits apart, which leaves room for the other cycle's choices
// between them: the first cycle's set is shifted up by 2 and combined with the second's.
constexpr uint32_t kBlendMemory = (0u << 12) | (0u << 8) | (1u << 4) | 1u;  // in * a + mem * mem alpha
constexpr uint32_t kBlendFog = (3u << 12) | (2u << 8) | (0u << 4) | 0u;     // fog * shade a + in * (1 - a)

// G_SETCOMBINE words: colour texel 0 times shade and alpha shade in the first
// cycle; the second cycle the same, or (two cycles) the combined colour passed on.
void combine_words(bool two_cycle, uint32_t& w0, uint32_t& w1) {
  // Each cycle computes (a - b) * c + d, first with the colour inputs and then with the alpha
  // ones.
  struct Cycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
  };
  const Cycle first{1, 15, 4, 7, 7, 7, 7, 4};                                 // (TEXEL0 - 0) * SHADE + 0; alpha SHADE
  const Cycle second = two_cycle ? Cycle{15, 15, 31, 0, 7, 7, 7, 0} : first;  // COMBINED
  // The fields of both cycles are interleaved over the two words. With one cycle, w0 comes to
  // 0x127E24.
  w0 = (first.a << 20) | (first.c << 15) | (first.aa << 12) | (first.ac << 9) | (second.a << 5) | second.c;
  w1 = (first.b << 28) | (second.b << 24) | (second.aa << 21) | (second.ac << 18) | (first.d << 15) | (first.ab << 12) |
       (first.ad << 9) | (second.d << 6) | (second.ab << 3) | second.ad;
}

void write_transform(uint8_t* m, uint32_t at, float x, float y, float z, float scale) {
  // Points are row vectors, so the translation stands in the last row.
  const float t[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
  write_matrix(m, at, t);
}

}  // namespace

void write_game_frame_data(uint8_t* m) {
  using F = GameFrame;
  for (uint32_t i = 0; i < 32 * 32; i++) {
    const uint32_t x = i % 32, y = i / 32;
    gmem::write_u16(m, F::kTexture + i * 2,
                    static_cast<uint16_t>(((x * 2) << 11) | ((y * 2) << 6) | (((x ^ y) & 31) << 1) | 1));
  }
  // Scale and centre are in quarter pixels: 160 either side of 160 gives x from 0 to 320, and y
  // runs from 0 to 240.
  write_viewport(m, F::kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  const float n = 20, f = 3000;
  // The -1 makes w the distance in front of the eye. At z = -20 the depth comes to -20 and w to
  // 20, so the near plane lands on -1.
  const float proj[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  write_matrix(m, F::kProj, proj);
  write_light(m, F::kLights, 0xD0C0B0, 0.4f, 0.6f, 0.7f);
  write_light(m, F::kLights + 16, 0x403840);
}

void build_game_frame(uint8_t* m, uint32_t addr, const GameFrame& f, uint32_t& verts) {
  using F = GameFrame;
  constexpr uint32_t kW = F::kWidth, kH = F::kHeight;
  Builder b;
  b.scissor(0, 0, 0, kW * 4, kH * 4).rdp_othermode(3u << 20, 0);
  // The depth buffer is cleared by drawing into it as a 16-bit colour image. 0xFFFC is the
  // farthest depth, so the first surface at each pixel passes the depth test.
  b.color_image(kFmtRgba, kSiz16, kW, F::kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
  // With a 16-bit image this word is two equal pixels, with a 32-bit one a single pixel, so the
  // background differs slightly between the two.
  b.color_image(kFmtRgba, static_cast<gbi::TexelSize>(f.siz), kW, F::kImage).fill_color(0x6B5B6B5B);
  b.fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
  b.depth_image(F::kDepth).pipe_sync();
  const uint32_t cycle = f.fog ? 1u << 20 : 0;
  // Fog needs two cycles: the first mixes in the fog by shade alpha, and the second blends that
  // result with memory. Without fog both cycles hold the memory blend.
  const uint32_t blend = f.fog ? (kBlendFog << 2) | kBlendMemory : (kBlendMemory << 2) | kBlendMemory;
  b.rdp_othermode(cycle | (1u << 19) | (f.bilinear ? 2u << 12 : 0), (blend << 16) | kSurface);
  uint32_t w0, w1;
  combine_words(f.fog, w0, w1);
  b.combine(w0, w1).fog_color(0x8090A0FF);
  b.texture_image(kFmtRgba, kSiz16, 32, F::kTexture).set_tile(kFmtRgba, kSiz16, 8, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 31 * 4, 31 * 4).pipe_sync();
  // The masks of 5 repeat the texture every 32 texels. The ground needs this, as its coordinates
  // reach 15 * 256 / 32 = 120 texels across a strip.
  b.set_tile(kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true);
  b.viewport(F::kViewport).mtx(F::kProj, gbi::kMtxLoad | gbi::kMtxProjection);
  // One directional light is counted. The ambient light is not, and takes the slot after it.
  b.num_lights(1).light(1, F::kLights).light(2, F::kLights + 16);
  uint32_t geom = gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting;
  if (f.fog) {
    geom |= gbi::kGeomFog;
    // fog_from must stay below 1000, since span is a divisor. A value of 900 gives a span of 100,
    // a multiplier of 1280 and an offset of -1024.
    const int span = 1000 - f.fog_from;
    b.fog(128000 / span, (500 - f.fog_from) * 256 / span);
  }
  b.geometry_mode(0, geom);
  // Ground: rows of two strips of 15 quads, from near the eye to the far distance.
  write_transform(m, F::kModels, 0, 0, 0, 1);
  b.mtx(F::kModels, gbi::kMtxLoad);
  const float rows = static_cast<float>(f.ground_rows);
  // The power packs rows closely near the eye and spreads them far away, from z = -60 at row 0 to
  // -2460 at the last edge.
  auto ground_z = [rows](int row) { return -60.0f - 2400.0f * std::pow(static_cast<float>(row) / rows, 1.6f); };
  for (int row = 0; row < f.ground_rows; row++) {
    for (int half = 0; half < 2; half++) {
      std::vector<Vertex> v;
      for (int r = 0; r < 2; r++) {
        const float z = ground_z(row + r);
        for (int c = 0; c <= 15; c++) {
          // Column 15 of the first strip and column 0 of the second both fall on x = 0, so the
          // strips meet without a gap.
          const float x = -1500.0f + 100.0f * static_cast<float>(half * 15 + c);
          v.push_back(lit_vertex(static_cast<int16_t>(x), -120, static_cast<int16_t>(z), 0.0f, 1.0f, 0.1f,
                                 static_cast<int16_t>(c * 256), static_cast<int16_t>((row + r) * 256)));
        }
      }
      write_vertices(m, verts, v);
      b.vtx(verts, 32, 0);
      verts += 32 * gbi::kVertexBytes;
      // Vertices 0 to 15 are the near edge and 16 to 31 the far one, so quad c has the corners c,
      // c + 1, c + 16 and c + 17.
      for (uint32_t c = 0; c < 15; c++) b.tri2(c, c + 17, c + 16, c, c + 1, c + 17);
    }
  }
  // Meshes: spheres of 6 bands by 15 sides, near and large to far and tiny, in no order of depth.
  const uint32_t mesh = verts;
  // The sphere's vertices are written once and shared by all the objects, which differ only in
  // their matrices.
  for (int band = 0; band < kBands; band++) {
    std::vector<Vertex> v;
    for (int r = 0; r < 2; r++) {
      const float lat = 3.14159265f * (static_cast<float>(band + r) / kBands - 0.5f);
      for (int c = 0; c <= 15; c++) {
        // Column 15 returns to the place of column 0 but has its own texture coordinate, so the
        // texture does not run backwards across the last side.
        const float lon = 2.0f * 3.14159265f * static_cast<float>(c) / 15.0f;
        const float nx = std::cos(lat) * std::cos(lon), ny = std::sin(lat), nz = std::cos(lat) * std::sin(lon);
        v.push_back(lit_vertex(static_cast<int16_t>(nx * 40), static_cast<int16_t>(ny * 40),
                               static_cast<int16_t>(nz * 40), nx, ny, nz, static_cast<int16_t>(c * 128),
                               static_cast<int16_t>((band + r) * 170)));
      }
    }
    write_vertices(m, verts, v);
    verts += 32 * gbi::kVertexBytes;
  }
  const int n = f.objects;
  for (int i = 0; i < n; i++) {
    // A spread over the ground: depth from 150 to 2400, a scale from 0.4 to 2.
    const float depth = 150.0f + 2250.0f * static_cast<float>((i * 37) % n) / static_cast<float>(n);
    // The sideways offset grows with depth, up to 0.7 of it, so far objects spread as widely on
    // the screen as near ones.
    const float x = (static_cast<float>((i * 53) % 41) - 20.0f) * depth * 0.035f;
    const float y = -80.0f + 60.0f * std::sin(static_cast<float>(i));
    const float scale = 0.4f + 1.6f * static_cast<float>((i * 17) % 11) / 10.0f;
    // Slot 0 holds the ground's matrix, so kModels needs room for one 64-byte matrix more than
    // there are objects.
    const uint32_t at = F::kModels + 64 * static_cast<uint32_t>(i + 1);
    write_transform(m, at, x, y, -depth, scale);
    b.mtx(at, gbi::kMtxLoad);
    for (int band = 0; band < kBands; band++) {
      b.vtx(mesh + static_cast<uint32_t>(band) * 32 * gbi::kVertexBytes, 32, 0);
      for (uint32_t c = 0; c < 15; c++) b.tri2(c, c + 16, c + 17, c, c + 17, c + 1);
    }
  }
  b.full_sync().end_dl();
  b.write(m, addr);
}

}  // namespace kittest
