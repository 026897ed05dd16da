// The counters of the benchmarks that draw a frame with the software device:
// its time, its share of a 16.7 ms frame, the drawing threads, the triangles
// and "picture", a hash of the 320 x 240 16-bit guest image and its target,
// by which a faster device is checked to draw the same picture.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "lib/guest/mem.h"
#include "lib/renderer/software_device.h"

namespace benchframe {

inline void frame_counters(benchmark::State& state, const RT64::SoftwareDevice& device, uint8_t* rdram,
                           uint32_t image) {
  state.counters["frame_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["threads"] = static_cast<double>(device.queue.threads());
  uint32_t hash = 2166136261u;
  auto add = [&hash](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) hash = (hash ^ p[i]) * 16777619u;
  };
  add(gmem::host_ptr(rdram, image), 320 * 240 * 2);
  if (const RT64::Target* t = device.targets.find(image & 0xFFFFFF)) add(t->pixels.data(), t->pixels.size());
  state.counters["picture"] = static_cast<double>(hash & 0xFFFFFF);
  state.counters["triangles"] = static_cast<double>(device.rdp.triangles) / static_cast<double>(state.iterations());
}

}  // namespace benchframe
