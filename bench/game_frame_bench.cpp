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

#include <cstdlib>

#include "bench/frame_counters.h"
#include "lib/guest/mem.h"
#include "lib/renderer/presenter.h"
#include "lib/renderer/software_device.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/renderer/support/game_frame.h"

namespace {

constexpr uint32_t kImage = kittest::GameFrame::kImage, kList1 = 0x80200000, kList2 = 0x80280000;

uint8_t* scene() {
  static uint8_t* rdram = [] {
    uint8_t* m = rt::setup_guest_memory();
    if (!m) std::abort();
    kittest::write_game_frame_data(m);
    uint32_t verts = kittest::GameFrame::kVerts;
    kittest::GameFrame frame;
    kittest::build_game_frame(m, kList1, frame, verts);
    frame.fog = true;
    kittest::build_game_frame(m, kList2, frame, verts);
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
    ->Args({1, 4, 2})
    ->Args({1, 4, 4})
    ->Args({1, 4, 8})
    ->Args({2, 4, 8})
    ->Args({1, 4, 0})
    ->Args({2, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void ViPicture(benchmark::State& state) {
  uint8_t* rdram = scene();
  uint32_t vi[14] = {};
  vi[0] = 2;                              // 16-bit pixels
  vi[1] = (kImage & 0xFFFFFF) + 320 * 2;  // one line into the frame
  vi[2] = 320;
  vi[10] = (0x25u << 16) | (0x25u + 480);  // 240 lines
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
BENCHMARK(ViPicture)
    ->ArgNames({"scale", "threads"})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
