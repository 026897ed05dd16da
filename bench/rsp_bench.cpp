// aspMain over a heavy synthetic audio frame: 16 voices decoded from ADPCM,
// resampled and mixed through envelopes into dry and wet buffers, two
// effects filtered and mixed back, the result interleaved and saved; 368
// frames at 22050 Hz in two passes of 184, as the game's library splits a
// frame to fit DMEM.
//   pct_of_frame: per cent of the frame's real-time duration (16.69 ms) on one core.
//   simd_vs_scalar: the scalar reference's time over the machine's, same lists.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "tools/audiokit/audio_task.h"
#include "lib/guest/mem.h"

namespace {

using audiokit::AudioList;
using audiokit::TaskMemory;

constexpr double kFrameSeconds = 368.0 / 22050.0;
constexpr uint32_t kSound = 0x040000, kStates = 0x050000, kOut = 0x058000;
constexpr uint16_t kPass = 368;  // bytes per buffer and pass: 184 samples

// Buffer offsets from DMEM 0x5C0.
constexpr uint16_t kDryLeft = 0x000, kDryRight = 0x170, kWetLeft = 0x2E0, kWetRight = 0x450;
constexpr uint16_t kAdpcmIn = 0x5C0, kDecoded = 0x630, kResampled = 0x7D0, kMixOut = 0x5C0;

AudioList heavy_frame() {
  AudioList l;
  l.set_segment(1, kSound);
  l.set_segment(2, kStates);
  l.set_segment(3, kOut);
  uint32_t state = 0;
  auto next_state = [&] { return 2u << 24 | (state += 0x60); };
  for (uint32_t pass = 0; pass < 2; pass++) {
    l.load_codebook(256, 1u << 24);
    l.clear_buffer(kDryLeft, 4 * kPass);
    state = 0;
    for (uint32_t v = 0; v < 16; v++) {
      l.set_buffers(kAdpcmIn, 0, 9 * 12);
      l.load_buffer(1u << 24 | (0x1000 + 0x200 * v + 108 * pass));
      l.set_buffers(kAdpcmIn, kDecoded, 384);
      l.adpcm_decode(pass == 0 ? 0x01 : 0x00, next_state());
      l.set_buffers(kDecoded + 32, kResampled, kPass);
      l.resample(pass == 0 ? 0x01 : 0x00, static_cast<uint16_t>(0x8000 + 64 * v), next_state());
      l.set_volume(0x06, 0x2000, 0);
      l.set_volume(0x04, 0x3000, 0);
      l.set_volume(0x02, static_cast<uint16_t>(0x4000 + 0x100 * v), 0x00010400);
      l.set_volume(0x00, 0x1000, 0x0000F000);
      l.set_volume(0x08, 0x6000, 0x2000);
      l.set_buffers(kResampled, kDryLeft, kPass);
      l.set_wet_buffers(kDryRight, kWetLeft, kWetRight);
      l.envelope_mix(0x08 | (pass == 0 ? 0x01 : 0x00), next_state());
    }
    for (uint32_t fx = 0; fx < 2; fx++) {
      l.load_codebook(32, 1u << 24 | (0x100 + 32 * fx));
      l.set_buffers(fx ? kWetRight : kWetLeft, kResampled, kPass);
      l.pole_filter(pass == 0 ? 0x01 : 0x00, 0x3000, next_state());
      l.mix_buffers(0x5000, kResampled, fx ? kDryRight : kDryLeft);
    }
    l.set_buffers(0, kMixOut, kPass);
    l.interleave(kDryLeft, kDryRight);
    l.set_buffers(0, kMixOut, 2 * kPass);
    l.save_buffer(3u << 24 | (2 * kPass * pass));
  }
  return l;
}

struct Frame {
  Frame() {
    std::mt19937 rng(7);
    for (uint32_t a = kSound; a < kStates; a += 4) gmem::write_u32(mem.guest(), guest::kseg0(a), rng());
    // Mild predictors: coefficients below 0.5 in 4.11; headers with predictors 0..7, scales 8..11.
    for (uint32_t i = 0; i < 256 + 64; i += 2) mem.set_g16(kSound + i, static_cast<int16_t>(rng() % 2048) - 1024);
    for (uint32_t v = 0; v < 16; v++) {
      for (uint32_t f = 0; f < 24; f++)
        mem.set_g8(kSound + 0x1000 + 0x200 * v + 9 * f, static_cast<uint8_t>((8 + rng() % 4) << 4 | rng() % 8));
    }
    list = heavy_frame();
    mem.prepare(list, audiokit::ucode_data_image());
    prepared = mem.dmem;
  }
  int run_machine() {
    mem.dmem = prepared;
    return mem.run();
  }
  int run_reference() {
    mem.dmem = prepared;
    return mem.run_reference();
  }
  TaskMemory mem;
  AudioList list;
  std::array<uint8_t, 4096> prepared{};
};

using Clock = std::chrono::steady_clock;

// Time per run as a percentage of the frame's duration.
double percent_of_frame(Clock::duration total, benchmark::IterationCount runs) {
  return 100.0 * std::chrono::duration<double>(total).count() / static_cast<double>(runs) / kFrameSeconds;
}

void BM_aspMain_heavy_frame(benchmark::State& state) {
  Frame frame;
  Clock::duration total{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(frame.run_machine());
    total += Clock::now() - t0;
  }
  state.counters["pct_of_frame"] = percent_of_frame(total, state.iterations());
  state.counters["commands"] = static_cast<double>(frame.list.bytes() / 8);
}
BENCHMARK(BM_aspMain_heavy_frame)->Unit(benchmark::kMicrosecond);

void BM_reference_heavy_frame(benchmark::State& state) {
  Frame frame;
  Clock::duration total{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(frame.run_reference());
    total += Clock::now() - t0;
  }
  state.counters["pct_of_frame"] = percent_of_frame(total, state.iterations());
}
BENCHMARK(BM_reference_heavy_frame)->Unit(benchmark::kMicrosecond);

// Both on the same frame, alternately, so the ratio shares the machine's state.
void BM_simd_vs_scalar(benchmark::State& state) {
  Frame frame;
  Clock::duration simd{}, scalar{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(frame.run_machine());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(frame.run_reference());
    auto t2 = Clock::now();
    simd += t1 - t0;
    scalar += t2 - t1;
  }
  state.counters["simd_vs_scalar"] = std::chrono::duration<double>(scalar) / std::chrono::duration<double>(simd);
}
BENCHMARK(BM_simd_vs_scalar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
