// world_cells_draw over 32 loaded cells of 16 model instances and 8 world
// items, for 4 Views, every other record inside the Views' rectangles; next
// to a plain host loop that reads the same boxes, tests them against the
// same rectangles and appends one command per drawn record. guest_ns is one
// frame's four calls, host_ns the loop, ratio what the routine's layer,
// frustum, flag and list work adds. The frustum test is the real one (the
// Views' planes take everything); the draw services each append one command
// as the host loop does, the batch services and res_touch do nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_guest.h"
#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::world;
using game::actor::WorldItem;
using game::screen::View;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kCells = 32, kInstances = 16, kItems = 8, kViewCount = 4;
constexpr uint32_t kViews = 0x80380000, kList = 0x80300000, kArena = 0x80200000;

void none(guest::Guest&) {}
void none2(guest::Guest&, int32_t, int32_t) {}
void touch(guest::Guest&, uint32_t, uint32_t) {}
void drawn(guest::Guest& g, uint32_t record) { game::kernel::dl_append(g, gbi::dl(record)); }
void drawn2(guest::Guest& g, uint32_t record, uint32_t) { drawn(g, record); }

void box(guest::Guest& g, uint32_t at, float x) {
  const float v[6] = {x, 0.0f, 10.0f, x + 5.0f, 1.0f, 20.0f};
  for (uint32_t i = 0; i < 6; i++) g.write_f32(at + 4 * i, v[i]);
}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  std::vector<uint32_t> instance_boxes, item_boxes;
  float rect[4] = {0.0f, 0.0f, 100.0f, 100.0f};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::frame_render_reset, &guest::abi::entry<&none>);
    lookup.set(sym::scene_render, &guest::abi::entry<&none2>);
    lookup.set(sym::res_touch, &guest::abi::entry<&touch>);
    lookup.set(sym::model_instance_draw, &guest::abi::entry<&drawn2>);
    lookup.set(sym::world_item_draw, &guest::abi::entry<&drawn>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    game::kernel::words::mode_frame_count.set(g, 1);
    for (uint32_t i = 0; i < 4; i++) g.write_f32(game::screen::kWorldActiveArea + 4 * i, i < 2 ? -1000.0f : 1000.0f);
    for (uint32_t v = 0; v < kViewCount; v++) {
      const uint32_t view = kViews + v * View::size;
      g.write(view, View::area_mask, 1u);
      for (uint32_t i = 0; i < 4; i++) g.write_f32(view + View::frustum_bounds_xz + 4 * i, rect[i]);
    }

    worldtest::GuestArena arena(kArena);
    for (uint32_t c = 0; c < kCells; c++) {
      const worldtest::BuiltCell cell = worldtest::build_loaded_cell(g, arena, kInstances, kItems);
      const uint32_t record = arena.take(g, CellRecord::size);
      for (uint32_t i = 0; i < 4; i++) g.write_f32(record + 4 * i, rect[i]);
      for (uint32_t m : cell.instances) {
        instance_boxes.push_back(m + ModelInstance::bounds);
        g.write(m, ModelInstance::placement_word, 1u);
      }
      for (uint32_t it : cell.items) {
        item_boxes.push_back(it + WorldItem::box.off);
        g.write(it, WorldItem::flags, game::actor::kItemInitialised);
        g.write(it, WorldItem::visibility, 1u);
      }
      g.write(World::base + World::loaded_cells[c].off, LoadedCell::data, cell.handle);
      g.write(World::base + World::loaded_cells[c].off, LoadedCell::cell, record);
    }
    for (size_t i = 0; i < instance_boxes.size(); i++) box(g, instance_boxes[i], i % 2 ? 50.0f : 500.0f);
    for (size_t i = 0; i < item_boxes.size(); i++) box(g, item_boxes[i], i % 2 ? 50.0f : 500.0f);
    g.write(World::base, World::loaded_cell_count, static_cast<int32_t>(kCells));
  }

  bool host_inside(uint32_t b) const {
    return g.f32(b) < rect[2] && g.f32(b + 12) > rect[0] && g.f32(b + 8) < rect[3] && g.f32(b + 20) > rect[1];
  }
};

void BM_CellsDraw4Views(benchmark::State& state) {
  Bench b;
  Clock::duration guest_time{}, host_time{};
  uint32_t commands = 0;
  for (auto _ : state) {
    game::kernel::words::display_list_head.set(b.g, kList);
    const Clock::time_point t0 = Clock::now();
    for (uint32_t v = 0; v < kViewCount; v++)
      game::guest::call_guest(b.g, sym::world_cells_draw, World::base, kViews + v * View::size);
    const Clock::time_point t1 = Clock::now();
    commands = (game::kernel::words::display_list_head.get(b.g) - kList) / 8;
    game::kernel::words::display_list_head.set(b.g, kList);
    for (uint32_t v = 0; v < kViewCount; v++) {
      for (uint32_t a : b.instance_boxes)
        if (b.host_inside(a)) game::kernel::dl_append(b.g, gbi::dl(a));
      for (uint32_t a : b.item_boxes)
        if (b.host_inside(a)) game::kernel::dl_append(b.g, gbi::dl(a));
    }
    const Clock::time_point t2 = Clock::now();
    guest_time += t1 - t0;
    host_time += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["guest_ns"] = std::chrono::duration<double, std::nano>(guest_time).count() / n;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(host_time).count() / n;
  state.counters["ratio"] = static_cast<double>(guest_time.count()) / static_cast<double>(host_time.count());
  // Per View: the pass start and clip ratio, then half of the records.
  const uint32_t expected = kViewCount * (2 + 4 + kCells * (kInstances + kItems) / 2);
  if (commands != expected) state.SkipWithError("not every record inside was drawn");
}
BENCHMARK(BM_CellsDraw4Views);

}  // namespace

BENCHMARK_MAIN();
