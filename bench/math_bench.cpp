// The matrix work done most often per frame, per call through the runtime's
// lookup as callers in other subsystems make it: a rotation from three
// angles (six SDK sines and cosines), a full 4x4 product, and the transform
// of 1000 points. Read "Time" per iteration; the points benchmark also
// reports time per point.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "lib/guest/guest.h"
#include "game/guest/sections.h"
#include "tests/math/support/data_image.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/vector.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

constexpr uint32_t kA = 0x80100000;
constexpr uint32_t kB = 0x80100040;
constexpr uint32_t kOut = 0x80100080;
constexpr uint32_t kPoints = 0x80110000;
constexpr uint32_t kPointsOut = 0x80120000;
constexpr uint32_t kPointCount = 1000;

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    mathtest::write_trig_data(g);
    g.write_f32(0x800A7A5C, 1.0f);  // mtx_rotation_rph's unit
    game::guest::call_guest(g, sym::mtx_rotation_rph, kA, 0.3f, -1.2f, 2.5f);
    game::guest::call_guest(g, sym::mtx_rotation_rph, kB, -0.7f, 0.4f, 1.1f);
    g.write_f32(kB + 48, 12.0f);
    for (uint32_t i = 0; i < kPointCount; i++)
      game::math::write_vec3(g, kPoints + 12 * i, {0.5f * i, 100.0f - i, 0.25f * i - 60.0f});
  }
};

void BM_RotationFromAngles(benchmark::State& state) {
  Bench b;
  float heading = 0.0f;
  for (auto _ : state) {
    game::guest::call_guest(b.g, sym::mtx_rotation_rph, kOut, 0.3f, -1.2f, heading);
    heading += 0.001f;
  }
  uint32_t word = b.g.u32(kOut);
  benchmark::DoNotOptimize(word);
}
BENCHMARK(BM_RotationFromAngles);

void BM_MatrixMultiply(benchmark::State& state) {
  Bench b;
  for (auto _ : state) game::guest::call_guest(b.g, sym::mtx_mul, kOut, kA, kB);
  uint32_t word = b.g.u32(kOut);
  benchmark::DoNotOptimize(word);
}
BENCHMARK(BM_MatrixMultiply);

void BM_TransformThousandPoints(benchmark::State& state) {
  Bench b;
  for (auto _ : state) game::guest::call_guest(b.g, sym::mtx_transform_points, kB, kPoints, kPointsOut, kPointCount);
  uint32_t word = b.g.u32(kPointsOut);
  benchmark::DoNotOptimize(word);
  state.counters["point"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPointCount,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformThousandPoints);

}  // namespace

BENCHMARK_MAIN();
