// A whole-array broadcast over a level's worth of actors (128) and four
// players, with a handler that only counts, called by guest address as the
// game calls it. "ratio" is its time over a plain loop that calls the same
// handler through the runtime's lookup for the same receivers, measured in
// the same iterations: what the delivery's walk and filters add. "Time" is
// the broadcast alone; "receiver" its time per receiver.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "lib/guest/abi.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/behaviour/support/players.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;

constexpr uint32_t kActors = 128, kPlayers = 4;
constexpr uint32_t kHandler = 0x002B8000;
constexpr uint32_t kId = 3;
constexpr uint32_t kTarget = 0x80380000;  // in neither the array nor the players
uint64_t g_count = 0;

[[gnu::noinline]] uint32_t count(guest::Guest&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t) {
  return static_cast<uint32_t>(++g_count);
}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  std::vector<uint32_t> receivers;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::function_lookup().set(kHandler, &guest::abi::entry<&count>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    const worldtest::BuiltWorld w = worldtest::build_world(g, std::vector<int32_t>(kActors, 1));
    const behaviourtest::BuiltPlayers p = behaviourtest::build_players(g, kPlayers, w.end);
    g.write(message_entry(kId), MessageEntry::handler, kHandler);
    g.write(message_entry(kId), MessageEntry::flags, kMessageBroadcast | kMessageWholeArray);
    for (uint32_t i = 0; i < kActors; i++) receivers.push_back(w.actor(i));
    receivers.insert(receivers.end(), p.players.begin(), p.players.end());
  }
};

void BM_BroadcastWholeArray(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  Bench b;
  g_count = 0;
  const Message m{kTarget, kTarget, kId, {1, 2, 3, 4, 5}};
  clock::duration broadcast{}, plain{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    call_broadcast(b.g, m);
    const auto t1 = clock::now();
    for (const uint32_t r : b.receivers) {
      Message to = m;
      to.receiver = r;
      call_handler(b.g, b.g.read(message_entry(kId), MessageEntry::handler), to);
    }
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    broadcast += t1 - t0;
    plain += t2 - t1;
  }
  if (g_count != 2 * state.iterations() * b.receivers.size()) state.SkipWithError("a receiver was missed");
  state.counters["ratio"] = static_cast<double>(broadcast.count()) / static_cast<double>(plain.count());
  state.counters["receiver"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(b.receivers.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BroadcastWholeArray)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
