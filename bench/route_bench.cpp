// route_follow toward a goal no chain reaches, over a 16 x 16 collision
// grid (512 triangles), so that the search fills its 200-node pool; next to
// a plain host breadth-first walk over the same triangles that stops at 200
// in the same run. guest_ns is one route_follow, host_ns one walk, ratio what
// the depth-first, nearest-first search with its centres, distances and
// guest frames costs over the bare walk. The edge rule is a trivial routine
// in the lookup that lets every edge be crossed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <vector>

#include "bench/bench_grid.h"
#include "bench/bench_guest.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/world/route.h"
#include "game/world/sym.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/collision/support/collision_data.h"

namespace {

using game::actor::Actor;
using game::collision::CollisionTriangle;
using Clock = std::chrono::steady_clock;

constexpr int32_t kGrid = 16;
constexpr uint32_t kActor = 0x80280000;
constexpr uint32_t kOut = 0x80281000;
constexpr uint32_t kLoneTriangle = 0x80282000;  // the actor's floor, linked to nothing

uint32_t crossable(guest::Guest&, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  colltest::Mesh mesh;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::function_lookup().set(sym::tri_edge_crossable, &guest::abi::entry<&crossable>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    colltest::write_collision_data(g);
    game::world::route_globals::kSearchMargin.set(g, 100.0f);
    mesh = colltest::build_mesh(g, benchtool::grid_spec(kGrid));
    for (uint32_t off = 0; off < 872; off += 4) g.write_u32(kActor + off, 0);
    g.write(kActor, Actor::position[0], 0.3f);
    g.write(kActor, Actor::position[2], 0.3f);
    g.write(kActor, Actor::floor, kLoneTriangle);
  }

  uint32_t bfs(uint32_t start, std::vector<uint8_t>& seen, std::deque<uint32_t>& queue) const {
    std::fill(seen.begin(), seen.end(), 0);
    queue.clear();
    queue.push_back(start);
    seen[(start - mesh.triangles) / CollisionTriangle::size] = 1;
    uint32_t visited = 0;
    while (!queue.empty() && visited < game::world::RouteSearch::kNodes) {
      const uint32_t t = queue.front();
      queue.pop_front();
      visited++;
      for (uint32_t k = 0; k < 3; k++) {
        const uint32_t n = g.read(t, CollisionTriangle::nb[k]);
        if (n == 0) continue;
        uint8_t& s = seen[(n - mesh.triangles) / CollisionTriangle::size];
        if (s == 0) {
          s = 1;
          queue.push_back(n);
        }
      }
    }
    return visited;
  }
};

void BM_RouteFollowFullPool(benchmark::State& state) {
  Bench b;
  guest::Guest& g = b.g;
  const uint32_t target = benchtool::grid_floor(b.mesh, kGrid, 15.7f, 15.7f);
  std::vector<uint8_t> seen(2 * kGrid * kGrid);
  std::deque<uint32_t> queue;
  Clock::duration searching{}, walking{};
  uint32_t found = 1, walked = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    found = game::guest::call_guest<uint32_t>(g, sym::route_follow, kActor, 15.7f, 0.0f, 15.7f, target, 0u, kOut, 0u);
    const Clock::time_point t1 = Clock::now();
    walked = b.bfs(target, seen, queue);
    benchmark::DoNotOptimize(walked);
    const Clock::time_point t2 = Clock::now();
    searching += t1 - t0;
    walking += t2 - t1;
  }
  const uint32_t record = game::world::route_globals::kSearch.get(g);
  if (found != 0 || g.read(record, game::world::RouteSearch::used) != 200 || walked != 200)
    state.SkipWithError("the search did not fill its pool");
  const double n = static_cast<double>(state.iterations());
  state.counters["guest_ns"] = std::chrono::duration<double, std::nano>(searching).count() / n;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(walking).count() / n;
  state.counters["ratio"] = static_cast<double>(searching.count()) / static_cast<double>(walking.count());
}
BENCHMARK(BM_RouteFollowFullPool);

}  // namespace

BENCHMARK_MAIN();
