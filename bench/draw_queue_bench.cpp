// One draw pass as the level drawing makes them: 32 draws of an 8-part model
// whose parts fall on 4 material keys, queued by guest address and emitted by
// scene_render with the real material state. "ratio" is the pass's time per
// emitted command over that of bare appends of the same number of commands,
// measured in the same iterations: what the queue, the batching and the
// material state cost on top of writing the list. "command" is the pass's
// time per emitted command; the resource manager's calls are trivial
// routines in the lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "lib/guest/abi.h"
#include "lib/guest/gbi.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/renderer/game/support/builders.h"

namespace {

using rendertest::Blob;
using rendertest::put_be16;
using rendertest::put_be32;

constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kModelData = 0x80300000;
constexpr uint32_t kHandle = 0x802F0000;
constexpr uint32_t kMatrices = 0x80310000;
constexpr uint32_t kLights = 0x80318000;
constexpr uint32_t kParts = 8, kKeys = 4, kDraws = 32;

void resource_call(guest::Guest&, uint32_t, uint32_t) {}

Blob material(uint32_t part) {
  Blob b;
  put_be32(b, 0x4);           // two-sided, shaded
  put_be32(b, part % kKeys);  // batch word
  put_be32(b, 0);             // untextured
  put_be32(b, 0);
  b.insert(b.end(), {10, 20, 30, 255, 0, 0, 0, 0});
  put_be16(b, static_cast<uint16_t>(0x100 * (part + 1)));
  put_be16(b, 0x100);
  b.resize(game::render::Material::size, 0);
  return b;
}

// The prepared model's blocks: entry 0 the vertices, entry 2 one group of
// parts {Material, list}; the other entries empty, entry 6 the morph state.
Blob prepared_model() {
  Blob list;
  put_be32(list, gbi::end_dl().w0);
  put_be32(list, gbi::end_dl().w1);
  std::vector<Blob> parts;
  for (uint32_t p = 0; p < kParts; p++) parts.push_back(rendertest::offset_block({material(p), list}));
  Blob vertices = rendertest::vertex_array(rendertest::numbered_vertices(8, 0), false);
  return rendertest::offset_block({rendertest::offset_block({vertices}),
                                   {},
                                   rendertest::offset_block({rendertest::offset_block(parts)}),
                                   {},
                                   {},
                                   {},
                                   Blob(8, 0)});
}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    for (uint32_t addr : {sym::res_addref, sym::res_touch, sym::res_release})
      lookup.set(addr, &guest::abi::entry<&resource_call>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    const Blob model = prepared_model();
    for (size_t i = 0; i < model.size(); i++) g.write_u8(kModelData + static_cast<uint32_t>(i), model[i]);
    g.fill(kHandle, 0, 40);
    g.write_u32(kHandle, kModelData);
  }

  // One pass; the number of commands it emitted.
  uint32_t pass() {
    game::kernel::words::display_list_head.set(g, kList);
    game::render::combine_mode_cache.set(g, game::render::kNoMode);
    game::render::render_mode_cache.set(g, game::render::kNoMode);
    game::guest::call_guest(g, sym::frame_render_reset);
    for (uint32_t i = 0; i < kDraws; i++)
      game::guest::call_guest(g, sym::draw_queue_push, kHandle, kMatrices + 64 * i, 0u, kLights, i & 1, 0u, int8_t{0},
                              int8_t{0});
    game::guest::call_guest(g, sym::scene_render, 0, 1);
    return (game::kernel::words::display_list_head.get(g) - kList) / 8;
  }

  void bare(uint32_t count) {
    game::kernel::words::display_list_head.set(g, kList);
    for (uint32_t i = 0; i < count; i++) game::kernel::dl_append(g, gbi::dl(kMatrices + 8 * i));
  }
};

void BM_DrawPass32x8(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  Bench b;
  clock::duration queued{}, bare{};
  uint64_t commands = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    const uint32_t n = b.pass();
    const auto t1 = clock::now();
    b.bare(n);
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    queued += t1 - t0;
    bare += t2 - t1;
    commands += n;
  }
  state.counters["ratio"] = static_cast<double>(queued.count()) / static_cast<double>(bare.count());
  state.counters["command"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["commands"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawPass32x8)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
