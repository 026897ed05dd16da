// The cost of one debug-ring event, recorded all the time on the frame
// pipeline's threads: alone, and with four threads writing at once.
#include <benchmark/benchmark.h>

#include <memory>

#include "src/diag/ring_log.h"
#include "src/shared/port.h"

namespace {

tf::DebugRing& bench_ring() {
  static auto* port = new tf::Port;
  static auto* ring = new tf::DebugRing(
      *port, [] { return 1000u; }, [] { return tf::RingOptions{}; });
  return *ring;
}

void BM_RingEvent(benchmark::State& state) {
  tf::DebugRing& ring = bench_ring();
  uint32_t i = 0;
  for (auto _ : state) ring.record("dl begin", i++, 0x80100000, 0);
}
BENCHMARK(BM_RingEvent);
BENCHMARK(BM_RingEvent)->Threads(4);

}  // namespace

BENCHMARK_MAIN();
