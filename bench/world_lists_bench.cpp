// The two per-frame list passes: world_actor_lists_build over 512 actors
// (every other one inside the active area) and world_cell_contents_update
// over 128 loaded cells of 8 model instances and 4 world items each; next to
// a plain host loop doing the same area overlap tests on the same guest
// records in the same run. guest_ns is one pass, host_ns the bare tests,
// ratio what the pass's lists, flags and service calls add to them. The
// neighbours not built yet (the two pool passes, the item update) and the
// cut-scene window (no cut-scene loaded) are trivial routines in the lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_guest.h"
#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/screen/view.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using Clock = std::chrono::steady_clock;

// Each benchmark builds a fresh Bench, which fills guest memory with actors and loaded cells, then
// hands measure a guest pass and a host loop to time in turn on every iteration. Both sides read
// the same guest boxes and the same area, so their times can be compared directly. Set-up stays
// outside the timed loop, and after it each benchmark checks a count the guest pass left in World,
// so a pass that listed nothing is reported as an error and not as a fast time.
constexpr uint32_t kActors = 512, kCells = 128, kInstances = 8, kItems = 4;

int32_t zero(guest::Guest&) { return 0; }
void none(guest::Guest&, uint32_t) {}
void none2(guest::Guest&, uint32_t, uint32_t) {}

// Writes the minimum corner, then the maximum corner, as six consecutive floats. Only x varies:
// with the area 0..100, x = 50 gives 50..55, which overlaps, and x = 500 gives 500..505, which
// does not.
void box(guest::Guest& g, uint32_t at, float x) {
  const float v[6] = {x, 0.0f, 10.0f, x + 5.0f, 1.0f, 20.0f};
  for (uint32_t i = 0; i < 6; i++) g.write_f32(at + 4 * i, v[i]);
}

// Tests x and z only, with b + 12 and b + 20 holding the maximum x and z; height is ignored. The
// comparisons are strict, so a box that merely touches an edge of the area is outside.
bool host_overlap(const guest::Guest& g, uint32_t b, const float area[4]) {
  return g.f32(b) < area[2] && g.f32(b + 12) > area[0] && g.f32(b + 8) < area[3] && g.f32(b + 20) > area[1];
}

// g keeps a pointer to ctx, so ctx is declared before it and a Bench has to stay where it was
// constructed.
struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::BuiltWorld w;
  std::vector<uint32_t> instance_boxes, item_boxes;
  // Minimum x, minimum z, maximum x, maximum z; the constructor copies it into the guest's active
  // area so both sides test the same rectangle.
  float area[4] = {0.0f, 0.0f, 100.0f, 100.0f};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::cutscene_in_window, &guest::abi::entry<&zero>);
    lookup.set(sym::actor_pool_pass, &guest::abi::entry<&none2>);
    lookup.set(sym::world_item_pool_collect, &guest::abi::entry<&none2>);
    lookup.set(sym::world_item_update, &guest::abi::entry<&none>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    for (uint32_t i = 0; i < 4; i++) g.write_f32(game::screen::kWorldActiveArea + 4 * i, area[i]);

    w = worldtest::build_world(g, std::vector<int32_t>(kActors, kDescCreature));
    for (uint32_t i = 0; i < kActors; i++) {
      box(g, w.actor(i) + Actor::world_box.off, i % 2 ? 50.0f : 500.0f);
      g.write(w.descriptors[i], ActorDescriptor::flags, kDescActiveInPlay);
      g.write(w.controller(i), ActorStateController::hit_points, uint16_t{100});
    }

    // Cells are allocated from the end of the built world, so they do not overwrite the actors.
    worldtest::GuestArena arena(w.end);
    for (uint32_t c = 0; c < kCells; c++) {
      const worldtest::BuiltCell cell = worldtest::build_loaded_cell(g, arena, kInstances, kItems);
      for (uint32_t m : cell.instances) instance_boxes.push_back(m + ModelInstance::bounds);
      for (uint32_t it : cell.items) item_boxes.push_back(it + WorldItem::box.off);
      g.write(World::base, World::loaded_cells[c], cell.handle);
    }
    // The parity runs over the whole list, but each cell adds an even number of boxes, so half of
    // every cell's instances and items fall inside the area.
    for (size_t i = 0; i < instance_boxes.size(); i++) box(g, instance_boxes[i], i % 2 ? 50.0f : 500.0f);
    for (size_t i = 0; i < item_boxes.size(); i++) box(g, item_boxes[i], i % 2 ? 50.0f : 500.0f);
    g.write(World::base, World::loaded_cell_count, static_cast<int32_t>(kCells));
  }
};

template <class Pass, class Host>
void measure(benchmark::State& state, Bench& b, Pass pass, Host host) {
  Clock::duration guest_time{}, host_time{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    pass();
    const Clock::time_point t1 = Clock::now();
    // Consuming the sum keeps the compiler from dropping the host loop.
    benchmark::DoNotOptimize(host());
    const Clock::time_point t2 = Clock::now();
    guest_time += t1 - t0;
    host_time += t2 - t1;
  }
  (void)b;
  const double n = static_cast<double>(state.iterations());
  state.counters["guest_ns"] = std::chrono::duration<double, std::nano>(guest_time).count() / n;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(host_time).count() / n;
  // Both totals cover the same iterations in the same clock unit, so the raw tick counts divide
  // directly.
  state.counters["ratio"] = static_cast<double>(guest_time.count()) / static_cast<double>(host_time.count());
}

void BM_ActorPass512(benchmark::State& state) {
  Bench b;
  measure(
      state, b, [&] { game::guest::call_guest(b.g, sym::world_actor_lists_build, World::base); },
      [&] {
        uint32_t n = 0;
        for (uint32_t i = 0; i < kActors; i++) n += host_overlap(b.g, b.w.actor(i) + Actor::world_box.off, b.area);
        return n;
      });
  // 256 of the 512 actors overlap the area, twice the 128 expected here, so this also checks that
  // the list stops at its limit.
  if (b.g.read(World::base, World::frame_actor_count) != 128) state.SkipWithError("the actor list is not full");
}
BENCHMARK(BM_ActorPass512);

void BM_CellContents128(benchmark::State& state) {
  Bench b;
  measure(
      state, b,
      [&] {
        // Both counts restart from zero on each iteration, so the check after the loop sees one
        // pass and not a running total. These two writes are part of guest_ns.
        b.g.write(World::base, World::collidable_count, 0);
        b.g.write(World::base, World::ticked_instance_count, 0);
        game::guest::call_guest(b.g, sym::world_cell_contents_update, World::base);
      },
      [&] {
        uint32_t n = 0;
        for (uint32_t a : b.instance_boxes) n += host_overlap(b.g, a, b.area);
        for (uint32_t a : b.item_boxes) n += host_overlap(b.g, a, b.area);
        return n;
      });
  // Half the items overlap: 128 * 4 / 2 = 256. Only items are checked here, not model instances.
  if (b.g.read(World::base, World::collidable_count) != static_cast<int32_t>(kCells * kItems / 2))
    state.SkipWithError("the items were not listed");
}
BENCHMARK(BM_CellContents128);

}  // namespace

BENCHMARK_MAIN();
