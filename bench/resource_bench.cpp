// RNC unpacking of 4 MiB of mixed data (words, runs, random stretches,
// patterns), both methods, next to a host memcpy of the same 4 MiB. Read the
// "bytes_per_second" column: unpacked bytes written per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/guest/guest.h"
#include "game/kernel/rnc.h"
#include "tools/rnckit/rnc_pack.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

// Each unpacking benchmark packs the same fixed sample and places it in guest memory before its
// loop, so only decoding is timed. The guest, its context and the sample live in one Bench, built
// on first use; each benchmark overwrites the packed file left by the previous one.
constexpr size_t kSize = 4u << 20;
constexpr uint32_t kPacked = 0x80400000;
// Lies 5 MiB above kPacked, so a packed file must stay within that to keep clear of the output.
constexpr uint32_t kDest = 0x80900000;

struct Bench {
  recomp_context ctx{};
  // Bound to null until the constructor has guest memory to give it. It keeps the address of ctx.
  guest::Guest g{nullptr, &ctx};
  std::vector<uint8_t> data = rnckit::sample_data(kSize, 2024);

  Bench() {
    uint8_t* rdram = rt::setup_guest_memory();
    if (!rdram) std::abort();
    rt::reset_guest_memory();
    g = guest::Guest(rdram, &ctx);
  }
  void place(const std::vector<uint8_t>& file) { g.copy_from_host(kPacked, file.data(), file.size()); }
};

Bench& bench() {
  static Bench b;
  return b;
}

void finish(benchmark::State& state, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  // Packed size over unpacked size: 0.5 means the file is half as long as its data.
  state.counters["ratio"] = static_cast<double>(packed) / kSize;
}

void BM_RncUnpackMethod1(benchmark::State& state) {
  Bench& b = bench();
  std::vector<uint8_t> file = rnckit::pack_m1(b.data);
  b.place(file);
  uint32_t packed = static_cast<uint32_t>(file.size() - rnckit::kHeaderSize);
  for (auto _ : state) {
    // This decoder starts past the header and is told both lengths; the method 2 call below passes
    // the file's start and no lengths.
    game::kernel::RncResult r = game::kernel::rnc_decode_m1(b.g, kPacked + rnckit::kHeaderSize, kDest, packed, kSize);
    if (r.malformed || r.written != kSize) state.SkipWithError("unpacking failed");
  }
  finish(state, file.size());
}
BENCHMARK(BM_RncUnpackMethod1)->Unit(benchmark::kMillisecond);

void BM_RncUnpackMethod2(benchmark::State& state) {
  Bench& b = bench();
  std::vector<uint8_t> file = rnckit::pack_m2(b.data);
  b.place(file);
  for (auto _ : state) {
    game::kernel::RncResult r = game::kernel::rnc_decode_m2(b.g, kPacked, kDest);
    if (r.malformed || r.written != kSize) state.SkipWithError("unpacking failed");
  }
  finish(state, file.size());
}
BENCHMARK(BM_RncUnpackMethod2)->Unit(benchmark::kMillisecond);

void BM_HostMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from = bench().data, to(kSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kSize);
    // With the clobber below, keeps the compiler from dropping a copy whose result is never read.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_HostMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
