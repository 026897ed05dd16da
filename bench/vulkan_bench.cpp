// The Vulkan device beside the software device on one frame: 20,000 lit,
// textured (bilinear, perspective-correct), depth-tested triangles over a
// 320 x 240 picture, three layers deep (the scene kit of the devices'
// agreement tests builds it). "VulkanCpuSide" is the graphics
// thread's own work for the list (interpreting, recording and submitting;
// its waits for the GPU left out), the goal under 2 ms; "VulkanFrame" and
// "SoftwareFrame" are whole frames, the picture in guest memory at the end.
// Arguments: scale, and the software device's drawing threads (0: one per
// core). The Vulkan device is whatever Vulkan offers (Mesa's CPU driver
// here; LP_NUM_THREADS sets its threads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lib/guest/mem.h"
#include "lib/renderer/software_device.h"
#include "lib/renderer/vulkan/vulkan_device.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/renderer/vulkan/scenes.h"
#include "tools/dlkit/dl.h"

namespace {

using dlkit::Builder;

constexpr int kLayers = 3, kStrips = 223, kQuads = 15;  // 3 x 223 strips of 15 quads: 20,070 triangles

// The layer's strip of quads across the screen, its height rippled.
std::vector<dlkit::Vertex> strip(int layer, int row) {
  std::vector<dlkit::Vertex> v;
  for (int r = 0; r < 2; r++) {
    const float y = 300.0f - 600.0f * static_cast<float>(row + r) / kStrips;
    for (int c = 0; c <= kQuads; c++) {
      const float x = -400.0f + 800.0f * static_cast<float>(c) / kQuads;
      const float z = 40.0f * static_cast<float>(layer) + 15.0f * std::sin(x * 0.02f + y * 0.03f);
      v.push_back(dlkit::lit_vertex(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(-z),
                                    std::sin(x * 0.01f), std::cos(y * 0.01f), 0.7f, static_cast<int16_t>(c * 128),
                                    static_cast<int16_t>((row + r) * 128)));
    }
  }
  return v;
}

uint8_t* frame() {
  static uint8_t* rdram = [] {
    uint8_t* m = rt::setup_guest_memory();
    if (!m) std::abort();
    const vktest::TexFormat& rgba16 = vktest::kTexFormats[0];
    vktest::write_texture(m, vktest::kTextures, rgba16);
    Builder b;
    vktest::clear(b, 0x00010001);
    vktest::perspective_camera(m, b);
    b.rdp_othermode((1u << 19) | (gbi::kFilterBilinear << 12), gbi::kZCompare | gbi::kZUpdate);
    vktest::combine(b, 1, 15, 4, 7, 1, 7, 4, 7);  // TEXEL0 * SHADE
    vktest::load_texture(b, vktest::kTextures, rgba16, 0);
    b.texture(0xFFFF, 0xFFFF, 0, 0, true);
    b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting);
    uint32_t vertices = vktest::kVerts;
    for (int layer = 0; layer < kLayers; layer++) {
      for (int row = 0; row < kStrips; row++) {
        dlkit::write_vertices(m, vertices, strip(layer, row));
        b.vtx(vertices, 32, 0);
        vertices += 32 * gbi::kVertexBytes;
        for (uint32_t c = 0; c < kQuads; c++) b.tri2(c, c + 16, c + 17, c, c + 17, c + 1);
      }
    }
    b.full_sync().end_dl().write(m, vktest::kList);
    return m;
  }();
  return rdram;
}

constexpr uint32_t kList = vktest::kList;

RT64::OutputConfig output(benchmark::State& state) {
  RT64::OutputConfig out;
  out.scale = static_cast<int>(state.range(0));
  return out;
}

void frame_counters(benchmark::State& state, double seconds) {
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = seconds / n * 1e3;
  state.counters["frame_share"] = seconds / n / 0.0167;
}

std::unique_ptr<RT64::VulkanDevice>& vulkan(benchmark::State& state) {
  static std::unique_ptr<RT64::VulkanDevice> device;
  static std::string why;
  if (!device && why.empty()) device = RT64::VulkanDevice::create(nullptr, true, why);
  if (!device) state.SkipWithError(("no Vulkan device: " + why).c_str());
  return device;
}

void VulkanCpuSide(benchmark::State& state) {
  auto& device = vulkan(state);
  if (!device) return;
  uint8_t* rdram = frame();
  RT64::RspState rsp;
  const RT64::OutputConfig out = output(state);
  device->process(rdram, kList & 0xFFFFFF, 0, rsp, out);  // targets and tiles made
  const uint64_t triangles = device->stats().triangles;
  double own = 0;
  for (auto _ : state) {
    rsp = RT64::RspState{};
    const uint64_t waited = device->wait_ns;
    const auto start = std::chrono::steady_clock::now();
    device->process(rdram, kList & 0xFFFFFF, 0, rsp, out);
    const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mine = all - static_cast<double>(device->wait_ns - waited) * 1e-9;
    own += mine;
    state.SetIterationTime(mine);
  }
  state.counters["cpu_ms"] = own / static_cast<double>(state.iterations()) * 1e3;
  state.counters["triangles"] =
      static_cast<double>(device->stats().triangles - triangles) / static_cast<double>(state.iterations());
}
BENCHMARK(VulkanCpuSide)->ArgNames({"scale"})->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// The interpreter and RDP recording alone, their primitives dropped: the
// part of the CPU side both devices share.
void InterpretOnly(benchmark::State& state) {
  struct Drop final : RT64::PrimSink {
    void record(const RT64::Prim&) override {}
    void flush() override {}
    void before_load(uint32_t, uint32_t) override {}
  } drop;
  uint8_t* rdram = frame();
  RT64::SoftwareDevice device(1);
  device.queue.set_sink(&drop);
  RT64::RspState rsp;
  const RT64::OutputConfig out = output(state);
  for (auto _ : state) {
    rsp = RT64::RspState{};
    device.process(rdram, kList & 0xFFFFFF, 0, rsp, out);
  }
}
BENCHMARK(InterpretOnly)->ArgNames({"scale"})->Arg(1)->Unit(benchmark::kMillisecond);

void VulkanFrame(benchmark::State& state) {
  auto& device = vulkan(state);
  if (!device) return;
  uint8_t* rdram = frame();
  RT64::RspState rsp;
  const RT64::OutputConfig out = output(state);
  device->process(rdram, kList & 0xFFFFFF, 0, rsp, out);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rsp = RT64::RspState{};
    device->process(rdram, kList & 0xFFFFFF, 0, rsp, out);
  }
  frame_counters(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(VulkanFrame)->ArgNames({"scale"})->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void SoftwareFrame(benchmark::State& state) {
  uint8_t* rdram = frame();
  RT64::SoftwareDevice device(static_cast<unsigned>(state.range(1)));
  RT64::RspState rsp;
  const RT64::OutputConfig out = output(state);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rsp = RT64::RspState{};
    device.process(rdram, kList & 0xFFFFFF, 0, rsp, out);
  }
  frame_counters(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.counters["threads"] = static_cast<double>(device.queue.threads());
}
BENCHMARK(SoftwareFrame)
    ->ArgNames({"scale", "threads"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
