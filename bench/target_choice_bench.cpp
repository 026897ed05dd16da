// actor_choose_target in sight mode over 112 target actors listed farthest
// first, so that every one is nearer than the best so far and is probed for
// line of sight, against a walled collision grid; next to 112 bare
// line-of-sight probes (collide_move of the same bodies toward the same eye)
// in the same run. guest_ns is one choice, host_ns the 112 probes, ratio
// what listing, distances, passes and the 52-byte saves add to the probes.
// The neighbours not built yet (cut-scene window, behaviour mode, nearest
// player, alert) are trivial routines in the lookup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/bench_grid.h"
#include "bench/bench_guest.h"
#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mover_data.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using game::world::World;
using Clock = std::chrono::steady_clock;
using C = ActorStateController;

constexpr uint32_t kCandidates = 112;
constexpr int32_t kGrid = 16;
constexpr float kCentre = 8.0f;

uint32_t zero(guest::Guest&) { return 0; }
void no_alert(guest::Guest&, uint32_t, uint32_t, uint32_t, uint32_t) {}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::BuiltWorld w;
  colltest::Mesh mesh;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::cutscene_in_window, &guest::abi::entry<&zero>);
    lookup.set(sym::actor_user_byte3_get, &guest::abi::entry<&zero>);
    lookup.set(sym::player_nearest_other, &guest::abi::entry<&zero>);
    lookup.set(sym::actor_alert_raise, &guest::abi::entry<&no_alert>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    colltest::write_collision_data(g);
    colltest::write_mover_data(g);
    game::collision::kResultPointer.set(g, game::collision::kHomeResult);

    mesh = colltest::build_mesh(g, benchtool::grid_spec(kGrid));
    const uint32_t hooks[] = {sym::collide_hook_mesh, sym::collide_hook_walls, 0};
    for (uint32_t k = 0; k < 3; k++) g.write_u32(game::collision::kCollisionHookList + 4 * k, hooks[k]);
    g.write(kMoverSight, game::collision::MoverParams::flags, static_cast<uint32_t>(game::collision::kMoverWalls));

    // Actor 0, a kind-12 creature in the middle, chooses among 112 healthy targets on a spiral
    // that comes nearer with every one.
    std::vector<int32_t> kinds(kCandidates + 1, kDescCreature);
    kinds[0] = kDescCreature12;
    w = worldtest::build_world(g, kinds);
    g.write(World::base, World::destination_key, 500u);
    goal_data::kTargetHuntShare.set(g, 0.5f);
    for (uint32_t i = 0; i <= kCandidates; i++) {
      const float r = i == 0 ? 0.0f : 7.0f - 0.06f * static_cast<float>(i);
      const float t = 0.7f * static_cast<float>(i);
      place(w.actor(i), kCentre + r * std::cos(t), kCentre + r * std::sin(t));
      g.write(w.controller(i), C::hit_points, uint16_t{100});
      g.write(w.controller(i), C::max_hit_points, uint16_t{100});
      if (i != 0) g.write(w.actor(i), Actor::type_id, kTypeTarget);
    }
  }
  void place(uint32_t a, float x, float z) {
    g.write(a, Actor::position[0], x);
    g.write(a, Actor::position[1], 0.0f);
    g.write(a, Actor::position[2], z);
    g.write(a, Actor::floor, benchtool::grid_floor(mesh, kGrid, x, z));
  }
};

void BM_ChooseTargetSight112(benchmark::State& state) {
  Bench b;
  guest::Guest& g = b.g;
  const uint32_t a = b.w.actor(0), c = b.w.controller(0);
  Clock::duration choosing{}, probing{};
  uint32_t chosen = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    chosen = game::guest::call_guest<uint32_t>(g, sym::actor_choose_target, a, c, 1u, 0u);
    const Clock::time_point t1 = Clock::now();
    for (uint32_t i = 1; i <= kCandidates; i++) {
      benchmark::DoNotOptimize(
          game::guest::call_guest<uint32_t>(g, sym::collide_move, b.w.actor(i), kCentre, 0.0f, kCentre, kMoverSight));
    }
    const Clock::time_point t2 = Clock::now();
    choosing += t1 - t0;
    probing += t2 - t1;
    // The probes move the bodies; put them back for the next round.
    for (uint32_t i = 1; i <= kCandidates; i++) {
      const float r = 7.0f - 0.06f * static_cast<float>(i), t = 0.7f * static_cast<float>(i);
      b.place(b.w.actor(i), kCentre + r * std::cos(t), kCentre + r * std::sin(t));
    }
  }
  if (chosen != b.w.actor(kCandidates)) state.SkipWithError("the nearest target was not chosen");
  const double n = static_cast<double>(state.iterations());
  state.counters["guest_ns"] = std::chrono::duration<double, std::nano>(choosing).count() / n;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(probing).count() / n;
  state.counters["ratio"] = static_cast<double>(choosing.count()) / static_cast<double>(probing.count());
}
BENCHMARK(BM_ChooseTargetSight112);

}  // namespace

BENCHMARK_MAIN();
