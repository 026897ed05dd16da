// The game heap and the key index under the resource manager's load: about
// 1500 live handles of mixed sizes in the 6.5 MiB game heap, and a key index
// for 1600 handles holding 1500 keys. Read the "op" column: time per heap or
// index operation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "lib/guest/guest.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

constexpr uint32_t kHeapEnd = 0x80780000;  // 8 MiB of RAM less the paging area
constexpr size_t kLive = 1500;
constexpr size_t kDraws = 1 << 16;

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  std::mt19937 rng{1234};

  Bench() {
    uint8_t* rdram = rt::setup_guest_memory();
    if (!rdram) std::abort();
    rt::reset_guest_memory();
    g = guest::Guest(rdram, &ctx);
    game::kernel::heap_init(g, game::kernel::kGameHeap, game::kernel::kGameHeapStart,
                            kHeapEnd - game::kernel::kGameHeapStart);
  }
  // Resource sizes: log-uniform from 64 bytes to 16 KiB.
  uint32_t draw_size() {
    std::uniform_real_distribution<double> e(std::log(64.0), std::log(16384.0));
    return static_cast<uint32_t>(std::exp(e(rng)));
  }
};

void add_op_counter(benchmark::State& state, double ops_per_iteration) {
  state.counters["op"] = benchmark::Counter(static_cast<double>(state.iterations()) * ops_per_iteration,
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One free of a random live block and one allocation per iteration; one in
// four allocations from the top, as staging buffers are.
void BM_HeapAllocFree(benchmark::State& state) {
  Bench b;
  std::vector<uint32_t> live;
  while (live.size() < kLive) live.push_back(game::kernel::heap_alloc(b.g, game::kernel::kGameHeap, b.draw_size()));
  std::vector<uint32_t> sizes(kDraws), picks(kDraws);
  for (size_t i = 0; i < kDraws; i++) sizes[i] = b.draw_size(), picks[i] = b.rng();
  size_t i = 0;
  int64_t failed = 0;
  for (auto _ : state) {
    size_t k = picks[i] % live.size();
    game::kernel::heap_free(b.g, game::kernel::kGameHeap, live[k]);
    uint32_t p = (picks[i] & 0x300) == 0 ? game::kernel::heap_alloc_top(b.g, game::kernel::kGameHeap, sizes[i])
                                         : game::kernel::heap_alloc(b.g, game::kernel::kGameHeap, sizes[i]);
    if (p == 0) {
      failed++;
      p = game::kernel::heap_alloc(b.g, game::kernel::kGameHeap, 64);
    }
    live[k] = p;
    i = (i + 1) & (kDraws - 1);
  }
  add_op_counter(state, 2);
  state.counters["failed"] = static_cast<double>(failed);
  // The first-fit walks cross this many free tails at the end of the run.
  double tails = 0;
  for (uint32_t blk = b.g.read(game::kernel::kGameHeap, game::kernel::Heap::free_head); blk != 0;
       blk = b.g.read(blk, game::kernel::HeapBlock::free_next))
    tails++;
  state.counters["free_tails"] = tails;
}
BENCHMARK(BM_HeapAllocFree);

struct KeyBench : Bench {
  std::vector<uint32_t> live, spare;
  KeyBench() {
    game::kernel::key_index_init(g, 1600);
    std::uniform_int_distribution<uint32_t> rom(0x1000 / 4, 0xFFFFFF / 4);
    while (live.size() < kLive) {
      uint32_t key = rom(rng) * 4;
      if (game::kernel::key_index_find(g, key) != 0) continue;
      game::kernel::key_index_insert(g, key, 0x80200000 + 0x40 * static_cast<uint32_t>(live.size()));
      live.push_back(key);
    }
    std::set<uint32_t> taken(live.begin(), live.end());
    while (spare.size() < kLive) {
      uint32_t key = rom(rng) * 4;
      if (taken.insert(key).second) spare.push_back(key);
    }
  }
};

// Nine hits to one miss, as the cache sees repeat requests and first loads.
void BM_KeyIndexFind(benchmark::State& state) {
  KeyBench b;
  std::vector<uint32_t> keys(kDraws);
  for (size_t i = 0; i < kDraws; i++) keys[i] = b.rng() % 10 == 0 ? b.spare[b.rng() % kLive] : b.live[b.rng() % kLive];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::kernel::key_index_find(b.g, keys[i]));
    i = (i + 1) & (kDraws - 1);
  }
  add_op_counter(state, 1);
}
BENCHMARK(BM_KeyIndexFind);

// One removal of a live key and one insertion of a new one per iteration.
void BM_KeyIndexInsertRemove(benchmark::State& state) {
  KeyBench b;
  std::vector<uint32_t> picks(kDraws);
  for (auto& p : picks) p = b.rng();
  size_t i = 0;
  for (auto _ : state) {
    size_t k = picks[i] % kLive, s = (picks[i] >> 16) % kLive;
    game::kernel::key_index_remove(b.g, b.live[k]);
    game::kernel::key_index_insert(b.g, b.spare[s], 0x80200000);
    std::swap(b.live[k], b.spare[s]);
    i = (i + 1) & (kDraws - 1);
  }
  add_op_counter(state, 2);
}
BENCHMARK(BM_KeyIndexInsertRemove);

}  // namespace

BENCHMARK_MAIN();
