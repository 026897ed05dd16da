// The renderer context's cost per frame on a synthetic 2000-command frame
// holding one full-screen backdrop row of 40 pieces. Read side by side:
// SubmitDisplayList/widen against SubmitDisplayList/plain is what the
// patching adds to a whole submit (interpretation included); WidenBackdrops
// against WalkList is the patching against one bare walk of the same list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/renderer/backdrop_widen.h"
#include "src/renderer/rt64_context.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

// Three benchmarks share one guest memory image and one command list, both built on the first call
// to frame(). Every iteration first rewrites the list from the host copy kept in Frame, then hands
// it to one consumer: a full submit, the widener alone or a read-only scan. The rewrite is inside
// the timed loop of all three, so it adds the same cost to each and drops out when their times are
// subtracted, though not when they are divided.
constexpr uint32_t kList = 0x80200000, kPiece = 0x80280000, kProjection = 0x80300000, kModels = 0x80310000;
constexpr uint32_t kImage = 0x80100000;
constexpr size_t kCommands = 2000;

// Stores 16.16 fixed point with the integer halves in the first eight words and the fractions in
// the last eight, two elements to a word, the even one in the upper half. -0.5 becomes -32768,
// stored as integer 0xFFFF and fraction 0x8000; 100 becomes integer 100 and fraction 0.
void write_fixed_matrix(uint8_t* rdram, uint32_t addr, const float m[16]) {
  uint32_t w[16] = {};
  for (uint32_t i = 0; i < 16; i++) {
    auto v = static_cast<int64_t>(std::lround(static_cast<double>(m[i]) * 65536.0));
    unsigned shift = (i & 1) ? 0 : 16;
    w[i / 2] |= (static_cast<uint32_t>(v >> 16) & 0xFFFF) << shift;
    w[8 + i / 2] |= (static_cast<uint32_t>(v) & 0xFFFF) << shift;
  }
  for (uint32_t i = 0; i < 16; i++) gmem::write_u32(rdram, addr + i * 4, w[i]);
}

struct Frame {
  uint8_t* rdram;
  std::vector<dlkit::Cmd> cmds;  // the game's list before patching
};

const Frame& frame() {
  // The static initialiser runs once per process, so later benchmarks reuse the same memory and
  // list.
  static Frame f = [] {
    uint8_t* rdram = rt::setup_guest_memory();
    if (!rdram) std::abort();
    // The last element makes w 100 for every vertex, so a piece moved to x = -80 lands at -0.8
    // after the divide.
    const float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100};
    write_fixed_matrix(rdram, kProjection, proj);
    dlkit::Builder().fill_color(0x00010001).end_dl().write(rdram, kPiece);
    dlkit::Builder b;
    b.color_image(gbi::kFmtRgba, gbi::kSiz16, 320, kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
    b.rdp_othermode(3u << 20, 0).fill_color(0x00010001).fill_rect(0, 0, 319 * 4, 239 * 4);
    b.mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection);
    for (uint32_t n = 0; n < 40; n++) {
      // Five columns by eight rows: n = 7 gives column 2, row 1, so x = 0 and y = 10.
      float x = -80.0f + 40.0f * static_cast<float>(n % 5);
      const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 10.0f * static_cast<float>(n / 5), -500, 1};
      write_fixed_matrix(rdram, kModels + n * 64, model);
      b.mtx(kModels + n * 64, gbi::kMtxLoad).dl(kPiece);
    }
    // The rest of the frame: small 2D rectangles with their colours.
    for (uint32_t i = 0; b.cmds().size() < kCommands - 2; i++) {
      // The ranges keep every 7-unit rectangle inside 320 x 240: the largest corners are 306 and
      // 226. Multiplying by 4 gives the two fraction bits of the coordinates.
      uint32_t x = (i * 13) % 300, y = (i * 7) % 220;
      b.fill_color(0x10001000u * (i & 7) | 1).fill_rect(x * 4, y * 4, (x + 7) * 4, (y + 7) * 4);
    }
    // The filling loop stops at kCommands - 2 to leave room for these two.
    b.full_sync().end_dl();
    b.write(rdram, kList);
    return Frame{rdram, b.cmds()};
  }();
  return f;
}

// Puts the game's list back as it was before the last patch.
void restore(const Frame& f) {
  // Commands are 8 bytes, w0 then w1, so command 3 starts at kList + 24. Only the main list is
  // rewritten, not the piece or the matrices.
  for (size_t i = 0; i < f.cmds.size(); i++) {
    gmem::write_u32(f.rdram, kList + static_cast<uint32_t>(i) * 8, f.cmds[i].w0);
    gmem::write_u32(f.rdram, kList + static_cast<uint32_t>(i) * 8 + 4, f.cmds[i].w1);
  }
}

class BenchServices : public tf::renderer::ContextServices {
 public:
  float aspect = 0;
  uint32_t vi[14] = {};
  float expand_aspect_ratio() override { return aspect; }
  uint32_t* vi_registers() override { return vi; }
  rt::GraphicsConfig graphics_config() override { return {}; }
};

void SubmitDisplayList(benchmark::State& state) {
  const Frame& f = frame();
  // Declared before the context that uses it, so that it is destroyed after it.
  BenchServices services;
  services.aspect = state.range(0) ? 16.0f / 9.0f : 0.0f;
  tf::renderer::RT64Context ctx(f.rdram, rt::WindowHandle{nullptr, 0}, false, services,
                                tf::renderer::ContextSwitches{});
  uint32_t words[16] = {1};
  // Word 12, byte 48 of the task, carries the list's address.
  words[12] = kList;
  uint8_t task[64];
  std::memcpy(task, words, 64);
  for (auto _ : state) {
    restore(f);
    ctx.submit_display_list(task);
  }
  state.counters["commands"] = static_cast<double>(f.cmds.size());
  state.SetLabel(state.range(0) ? "widen" : "plain");
  ctx.shutdown();
}
BENCHMARK(SubmitDisplayList)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void WidenBackdrops(benchmark::State& state) {
  const Frame& f = frame();
  tf::renderer::BackdropWidener widener;
  for (auto _ : state) {
    restore(f);
    widener.widen(f.rdram, kList, 1.3333f);
  }
  state.counters["commands"] = static_cast<double>(f.cmds.size());
}
BENCHMARK(WidenBackdrops)->Unit(benchmark::kMicrosecond);

void WalkList(benchmark::State& state) {
  const Frame& f = frame();
  for (auto _ : state) {
    restore(f);
    benchmark::DoNotOptimize(tf::renderer::scan_color_image(f.rdram, kList));
  }
  state.counters["commands"] = static_cast<double>(f.cmds.size());
}
BENCHMARK(WalkList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
