// The software device drawing a frame built like the game's: a ground of
// large triangles running into the distance and 107 lit meshes of small and
// tiny ones at every depth, 20,220 triangles, textured (bilinear,
// perspective-correct) and depth-tested over a cleared 320 x 240 picture.
// GameFrame: "cycles" 1 draws texel times shade in one cycle, opaque; 2 adds
// the RSP's fog in a second cycle, the blender mixing in the fog colour by
// shade alpha as the game's fogged surfaces do. ViPicture: the VI step of
// one presented frame, the picture composed from the drawn target.
// Arguments: scale and drawing threads (0: one per core). "frame_share" is
// the share of a 16.7 ms frame; the goals at scale 4 on 8 cores are under
// 0.25 for one cycle and 0.5 for two with fog, and for the VI step 2 ms.
// "picture" hashes what was drawn: a faster device must leave it as it was.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/frame_counters.h"
#include "lib/guest/mem.h"
#include "lib/renderer/presenter.h"
#include "lib/renderer/software_device.h"
#include "lib/runtime/port/guest_memory.h"
#include "tools/dlkit/dl.h"

namespace {

using dlkit::Builder;
using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint32_t kImage = 0x80100000, kDepth = 0x80140000, kViewport = 0x80300000, kProj = 0x80300040;
constexpr uint32_t kLights = 0x80300100, kTexture = 0x80301000, kModels = 0x80310000, kVerts = 0x80400000;
constexpr uint32_t kList1 = 0x80200000, kList2 = 0x80280000;
constexpr int kObjects = 107, kBands = 6;  // each object: 6 bands of 15 quads, 180 triangles
constexpr int kGroundRows = 16;            // two strips of 15 quads a row: 960 triangles

// Other-mode words: the game's opaque surface with anti-aliasing (full
// coverage inside a triangle, so it blends nothing) and its fog cycle.
constexpr uint32_t kSurface = gbi::kAaEnable | gbi::kZCompare | gbi::kZUpdate | gbi::kImageRead | 0x2000;
constexpr uint32_t kBlendMemory = (0u << 12) | (0u << 8) | (1u << 4) | 1u;    // in * a + mem * mem alpha
constexpr uint32_t kBlendFog = (3u << 12) | (2u << 8) | (0u << 4) | 0u;       // fog * shade a + in * (1 - a)

// G_SETCOMBINE words: colour texel 0 times shade and alpha shade in the first
// cycle; the second cycle the same, or (two cycles) the combined colour passed on.
void combine_words(bool two_cycle, uint32_t& w0, uint32_t& w1) {
  struct Cycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
  };
  const Cycle first{1, 15, 4, 7, 7, 7, 7, 4};  // (TEXEL0 - 0) * SHADE + 0; alpha SHADE
  const Cycle second = two_cycle ? Cycle{15, 15, 31, 0, 7, 7, 7, 0} : first;  // COMBINED
  w0 = (first.a << 20) | (first.c << 15) | (first.aa << 12) | (first.ac << 9) | (second.a << 5) | second.c;
  w1 = (first.b << 28) | (second.b << 24) | (second.aa << 21) | (second.ac << 18) | (first.d << 15) |
       (first.ab << 12) | (first.ad << 9) | (second.d << 6) | (second.ab << 3) | second.ad;
}

void write_translation(uint8_t* m, uint32_t at, float x, float y, float z) {
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  dlkit::write_matrix(m, at, t);
}

// One frame's list at addr, drawn in one or two cycles.
void build_list(uint8_t* m, uint32_t addr, bool two_cycle, uint32_t& verts) {
  Builder b;
  b.scissor(0, 0, 0, 320 * 4, 240 * 4).rdp_othermode(3u << 20, 0);
  b.color_image(kFmtRgba, kSiz16, 320, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.color_image(kFmtRgba, kSiz16, 320, kImage).fill_color(0x6B5B6B5B).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.depth_image(kDepth).pipe_sync();
  const uint32_t cycle = two_cycle ? 1u << 20 : 0;
  const uint32_t blend = two_cycle ? (kBlendFog << 2) | kBlendMemory : (kBlendMemory << 2) | kBlendMemory;
  b.rdp_othermode(cycle | (1u << 19) | (2u << 12), (blend << 16) | kSurface);
  uint32_t w0, w1;
  combine_words(two_cycle, w0, w1);
  b.combine(w0, w1).fog_color(0x8090A0FF);
  b.texture_image(kFmtRgba, kSiz16, 32, kTexture).set_tile(kFmtRgba, kSiz16, 8, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 31 * 4, 31 * 4).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true);
  b.viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection);
  b.num_lights(1).light(1, kLights).light(2, kLights + 16);
  uint32_t geom = gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting;
  if (two_cycle) {
    geom |= gbi::kGeomFog;
    b.fog(128000 / 20, (500 - 980) * 256 / 20);  // fog from 980 to 1000 of the depth range's thousand
  }
  b.geometry_mode(0, geom);
  // Ground: rows of two strips of 15 quads, from near the eye to the far distance.
  write_translation(m, kModels, 0, 0, 0);
  b.mtx(kModels, gbi::kMtxLoad);
  auto ground_z = [](int row) { return -60.0f - 2400.0f * std::pow(static_cast<float>(row) / kGroundRows, 1.6f); };
  for (int row = 0; row < kGroundRows; row++) {
    for (int half = 0; half < 2; half++) {
      std::vector<dlkit::Vertex> v;
      for (int r = 0; r < 2; r++) {
        const float z = ground_z(row + r);
        for (int c = 0; c <= 15; c++) {
          const float x = -1500.0f + 100.0f * static_cast<float>(half * 15 + c);
          v.push_back(dlkit::lit_vertex(static_cast<int16_t>(x), -120, static_cast<int16_t>(z), 0.0f, 1.0f, 0.1f,
                                        static_cast<int16_t>(c * 256), static_cast<int16_t>((row + r) * 256)));
        }
      }
      dlkit::write_vertices(m, verts, v);
      b.vtx(verts, 32, 0);
      verts += 32 * gbi::kVertexBytes;
      for (uint32_t c = 0; c < 15; c++) b.tri2(c, c + 17, c + 16, c, c + 1, c + 17);
    }
  }
  // Meshes: spheres of 6 bands by 15 sides, near and large to far and tiny, in no order of depth.
  uint32_t mesh = verts;
  for (int band = 0; band < kBands; band++) {
    std::vector<dlkit::Vertex> v;
    for (int r = 0; r < 2; r++) {
      const float lat = 3.14159265f * (static_cast<float>(band + r) / kBands - 0.5f);
      for (int c = 0; c <= 15; c++) {
        const float lon = 2.0f * 3.14159265f * static_cast<float>(c) / 15.0f;
        const float nx = std::cos(lat) * std::cos(lon), ny = std::sin(lat), nz = std::cos(lat) * std::sin(lon);
        v.push_back(dlkit::lit_vertex(static_cast<int16_t>(nx * 40), static_cast<int16_t>(ny * 40),
                                      static_cast<int16_t>(nz * 40), nx, ny, nz, static_cast<int16_t>(c * 128),
                                      static_cast<int16_t>((band + r) * 170)));
      }
    }
    dlkit::write_vertices(m, verts, v);
    verts += 32 * gbi::kVertexBytes;
  }
  for (int i = 0; i < kObjects; i++) {
    // A spread over the ground: depth from 150 to 2400, a scale from 0.4 to 2.
    const float depth = 150.0f + 2250.0f * static_cast<float>((i * 37) % kObjects) / kObjects;
    const float x = (static_cast<float>((i * 53) % 41) - 20.0f) * depth * 0.035f;
    const float y = -80.0f + 60.0f * std::sin(static_cast<float>(i));
    const float scale = 0.4f + 1.6f * static_cast<float>((i * 17) % 11) / 10.0f;
    const float t[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, -depth, 1};
    const uint32_t at = kModels + 64 * static_cast<uint32_t>(i + 1);
    dlkit::write_matrix(m, at, t);
    b.mtx(at, gbi::kMtxLoad);
    for (int band = 0; band < kBands; band++) {
      b.vtx(mesh + static_cast<uint32_t>(band) * 32 * gbi::kVertexBytes, 32, 0);
      for (uint32_t c = 0; c < 15; c++) b.tri2(c, c + 16, c + 17, c, c + 17, c + 1);
    }
  }
  b.full_sync().end_dl();
  b.write(m, addr);
}

uint8_t* scene() {
  static uint8_t* rdram = [] {
    uint8_t* m = rt::setup_guest_memory();
    if (!m) std::abort();
    for (uint32_t i = 0; i < 32 * 32; i++) {
      const uint32_t x = i % 32, y = i / 32;
      gmem::write_u16(m, kTexture + i * 2, static_cast<uint16_t>(((x * 2) << 11) | ((y * 2) << 6) | (((x ^ y) & 31) << 1) | 1));
    }
    dlkit::write_viewport(m, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
    const float n = 20, f = 3000;
    const float proj[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    dlkit::write_matrix(m, kProj, proj);
    dlkit::write_light(m, kLights, 0xD0C0B0, 0.4f, 0.6f, 0.7f);
    dlkit::write_light(m, kLights + 16, 0x403840);
    uint32_t verts = kVerts;
    build_list(m, kList1, false, verts);
    build_list(m, kList2, true, verts);
    return m;
  }();
  return rdram;
}

void GameFrame(benchmark::State& state) {
  uint8_t* rdram = scene();
  const uint32_t list = state.range(0) == 2 ? kList2 : kList1;
  RT64::SoftwareDevice device(static_cast<unsigned>(state.range(2)));
  RT64::RspState rsp;
  RT64::OutputConfig out;
  out.scale = static_cast<int>(state.range(1));
  for (auto _ : state) {
    device.process(rdram, list & 0xFFFFFF, 0, rsp, out);
    rsp = RT64::RspState{};
  }
  benchframe::frame_counters(state, device, rdram, kImage);
}
BENCHMARK(GameFrame)
    ->ArgNames({"cycles", "scale", "threads"})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({1, 4, 1})
    ->Args({2, 4, 1})
    ->Args({1, 4, 8})
    ->Args({2, 4, 8})
    ->Args({1, 4, 0})
    ->Args({2, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ViPicture(benchmark::State& state) {
  uint8_t* rdram = scene();
  uint32_t vi[14] = {};
  vi[0] = 2;                                   // 16-bit pixels
  vi[1] = (kImage & 0xFFFFFF) + 320 * 2;       // one line into the frame
  vi[2] = 320;
  vi[10] = (0x25u << 16) | (0x25u + 480);      // 240 lines
  vi[13] = 0x400;
  RT64::RendererCoreInfo core;
  core.rdram = rdram;
  uint32_t* regs[14] = {};
  for (int i = 0; i < 14; i++) regs[i] = &vi[i];
  core.vi_status = regs[0], core.vi_origin = regs[1], core.vi_width = regs[2], core.vi_v_start = regs[10];
  core.vi_y_scale = regs[13];
  RT64::Application app(core, RT64::RendererAppConfig{});
  app.device = std::make_unique<RT64::SoftwareDevice>(static_cast<unsigned>(state.range(1)));
  RT64::RspState rsp;
  RT64::OutputConfig out;
  out.scale = static_cast<int>(state.range(0));
  app.device->process(rdram, kList1 & 0xFFFFFF, 0, rsp, out);
  // As the graphics thread does it: composed, then handed to the presenter
  // (which no window thread empties here: each picture replaces the last).
  RT64::Presenter& presenter = RT64::Presenter::instance();
  presenter.attach(&app, nullptr, app.presentState);
  uint64_t sum = 0;
  for (auto _ : state) {
    RT64::Picture pic = RT64::compose_vi_picture(app);
    sum += pic.pixels.empty() ? 0 : pic.pixels[pic.pixels.size() / 2];
    presenter.submit(&app, std::move(pic));
  }
  presenter.detach(&app);
  state.counters["picture_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["threads"] = static_cast<double>(app.device->queue.threads());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(ViPicture)->ArgNames({"scale", "threads"})->Args({4, 1})->Args({4, 8})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
