// The software device drawing a synthetic frame: 20,000 lit, textured
// (bilinear, perspective-correct), depth-tested triangles over a 320 x 240
// picture, three layers deep. Arguments: scale (1, 2, 4) and drawing
// threads (1, or 0 for one per core). "frame_share" is the share of a
// 16.7 ms frame one list takes; the goal is under 0.25 at scale 4 on every
// core (and on 8) and at scale 1 on one. "picture" is a hash of the guest image and the
// host target: a faster rasteriser must leave it as it was.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/frame_counters.h"
#include "lib/guest/mem.h"
#include "lib/renderer/software_device.h"
#include "lib/runtime/port/guest_memory.h"
#include "tools/dlkit/dl.h"

namespace {

using dlkit::Builder;
using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint32_t kImage = 0x80100000, kDepth = 0x80140000, kList = 0x80200000, kViewport = 0x80300000;
constexpr uint32_t kProj = 0x80300040, kModel = 0x80300080, kLights = 0x80300100, kTexture = 0x80301000;
constexpr uint32_t kVerts = 0x80400000;
constexpr int kLayers = 3, kCols = 15, kRowsPerLayer = 223;  // 3 x 223 strips of 15 quads: 20,070 triangles

uint8_t* frame() {
  static uint8_t* rdram = [] {
    uint8_t* m = rt::setup_guest_memory();
    if (!m) std::abort();
    for (uint32_t i = 0; i < 32 * 32; i++)
      gmem::write_u16(m, kTexture + i * 2, ((i % 32) / 4 + i / 128) & 1 ? 0xF83F : 0xFFC1);
    dlkit::write_viewport(m, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
    const float n = 10, f = 2000;
    const float proj[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    dlkit::write_matrix(m, kProj, proj);
    const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -400, 1};
    dlkit::write_matrix(m, kModel, model);
    dlkit::write_light(m, kLights, 0xC0C0C0, 0.3f, 0.5f, 0.8f);
    dlkit::write_light(m, kLights + 16, 0x404040);

    Builder b;
    b.scissor(0, 0, 0, 320 * 4, 240 * 4).rdp_othermode(3u << 20, 0);
    b.color_image(kFmtRgba, kSiz16, 320, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 319 * 4, 239 * 4);
    b.color_image(kFmtRgba, kSiz16, 320, kImage).fill_color(0x00010001).fill_rect(0, 0, 319 * 4, 239 * 4);
    b.depth_image(kDepth).pipe_sync();
    b.rdp_othermode((1u << 19) | (2u << 12), gbi::kZCompare | gbi::kZUpdate);
    uint32_t w0 = (1u << 20) | (4u << 15) | (7u << 12) | (7u << 9) | (1u << 5) | 4u;  // TEXEL0 * SHADE
    uint32_t w1 = (15u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (7u << 15) | (7u << 12) | (6u << 9) |
                  (7u << 6) | (7u << 3) | 6u;
    b.combine(w0, w1);
    b.texture_image(kFmtRgba, kSiz16, 32, kTexture).set_tile(kFmtRgba, kSiz16, 8, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_tile(7, 0, 0, 31 * 4, 31 * 4).pipe_sync();
    b.set_tile(kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
    b.texture(0xFFFF, 0xFFFF, 0, 0, true);
    b.viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
    b.num_lights(1).light(1, kLights).light(2, kLights + 16);
    b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting);
    // Each strip: 16 columns by 2 rows of vertices, 15 quads; a layer's
    // strips tile the picture, the layers lie one behind another.
    uint32_t at = kVerts;
    for (int layer = 0; layer < kLayers; layer++) {
      for (int row = 0; row < kRowsPerLayer; row++) {
        std::vector<dlkit::Vertex> v;
        for (int r = 0; r < 2; r++) {
          const float y = 300.0f - 600.0f * static_cast<float>(row + r) / kRowsPerLayer;
          for (int c = 0; c <= kCols; c++) {
            const float x = -400.0f + 800.0f * static_cast<float>(c) / kCols;
            const float z = 40.0f * static_cast<float>(layer) + 15.0f * std::sin(x * 0.02f + y * 0.03f);
            v.push_back(dlkit::lit_vertex(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(-z),
                                          std::sin(x * 0.01f), std::cos(y * 0.01f), 0.7f, static_cast<int16_t>(c * 128),
                                          static_cast<int16_t>((row + r) * 128)));
          }
        }
        dlkit::write_vertices(m, at, v);
        b.vtx(at, 32, 0);
        at += 32 * gbi::kVertexBytes;
        for (uint32_t c = 0; c < kCols; c++) b.tri2(c, c + 16, c + 17, c, c + 17, c + 1);
      }
    }
    b.full_sync().end_dl();
    b.write(m, kList);
    return m;
  }();
  return rdram;
}

void DrawFrame(benchmark::State& state) {
  uint8_t* rdram = frame();
  const unsigned threads = static_cast<unsigned>(state.range(1));
  RT64::SoftwareDevice device(threads);
  RT64::RspState rsp;
  RT64::OutputConfig out;
  out.scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    device.process(rdram, kList & 0xFFFFFF, 0, rsp, out);
    rsp = RT64::RspState{};
  }
  benchframe::frame_counters(state, device, rdram, kImage);
}
BENCHMARK(DrawFrame)
    ->ArgNames({"scale", "threads"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
