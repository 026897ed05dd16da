// The state tick of a level's worth of actors (128), called by guest address
// as the world's actor pass calls it, with trivial routines in the lookup at
// the addresses of the tick's neighbours (surface flags, platform riding,
// state animation step) and as every actor's update callback. "ratio" is
// its time over calling those same host routines directly, per actor and in
// the same order, measured in the same iterations: what the state machine
// and the calls by address add to the work its callbacks do. "Time" is the
// tick pass alone; "actor" its time per actor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "lib/guest/abi.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using C = ActorStateController;

constexpr uint32_t kActors = 128;
constexpr uint32_t kTable = 0x80300000;
constexpr uint32_t kUpdate = 0x002B0000;  // the actors' update callback
constexpr uint32_t kSurfaceBit = 0x40000;

// Each touches one guest word, as the smallest real step would.
[[gnu::noinline]] void surface_flags_update(guest::Guest& g, uint32_t, uint32_t c) {
  g.write(c, C::flags, g.read(c, C::flags) | kSurfaceBit);
}
[[gnu::noinline]] void ride_platform(guest::Guest& g, uint32_t actor, uint32_t) {
  g.write(actor, Actor::velocity[0], g.read(actor, Actor::velocity[0]) + 0.0f);
}
[[gnu::noinline]] void update(guest::Guest& g, uint32_t actor, uint32_t) {
  g.write(actor, Actor::position[1], g.read(actor, Actor::position[1]) + 0.0f);
}
[[gnu::noinline]] void anim_step(guest::Guest& g, uint32_t, uint32_t c) {
  g.write_f32(game::kernel::kFrameStep, g.f32(game::kernel::kFrameStep) * g.read(c, C::anim_speed));
}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::BuiltWorld w;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::actor_surface_flags_update, &guest::abi::entry<&surface_flags_update>);
    lookup.set(sym::actor_ride_platform, &guest::abi::entry<&ride_platform>);
    lookup.set(sym::actor_state_anim_step, &guest::abi::entry<&anim_step>);
    lookup.set(kUpdate, &guest::abi::entry<&update>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);

    // One table of one state; every actor in it, with its update callback.
    g.fill(kTable, 0, ActorStateTable::entries + 2 * ActorStateEntry::size);
    const uint32_t entry = kTable + ActorStateTable::entries;
    g.write(entry, ActorStateEntry::id, 1);
    g.write(entry + ActorStateEntry::size, ActorStateEntry::id, kStateEnd);
    state_data::kUnit.set(g, 1.0f);
    std::vector<int32_t> kinds(kActors, kDescCreature);
    w = worldtest::build_world(g, kinds);
    for (uint32_t i = 0; i < kActors; i++) {
      const uint32_t a = w.actor(i), c = w.controller(i);
      game::guest::call_guest(g, sym::actor_controller_init, a, c, 0u);
      g.write(c, C::anim_speed, 1.0f);
      g.write(c, C::tables, kTable);
      g.write(c, C::entry, entry);
      g.write(c, C::state, 1);
      g.write(c, C::update_cb, kUpdate);
      g.write(c, C::countdown, 1e9f);
      g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorCollides);
    }
  }
};

void BM_StateTick128(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  Bench b;
  clock::duration by_address{}, direct{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (uint32_t i = 0; i < kActors; i++) {
      b.g.write_f32(game::kernel::kFrameStep, 1.0f);
      game::guest::call_guest(b.g, sym::actor_state_tick, b.w.actor(i), b.w.controller(i));
    }
    const auto t1 = clock::now();
    for (uint32_t i = 0; i < kActors; i++) {
      const uint32_t a = b.w.actor(i), c = b.w.controller(i);
      b.g.write_f32(game::kernel::kFrameStep, 1.0f);
      surface_flags_update(b.g, a, c);
      ride_platform(b.g, a, c);
      update(b.g, a, c);
      anim_step(b.g, a, c);
    }
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    by_address += t1 - t0;
    direct += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(by_address.count()) / static_cast<double>(direct.count());
  state.counters["actor"] = benchmark::Counter(static_cast<double>(state.iterations()) * kActors,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StateTick128)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
