// Guest memory accessors against plain host arrays, and calls through the
// runtime's lookup against direct calls. Read the pairs side by side:
// *Scattered compares one scalar word load each (the accessor's own cost;
// the two should be within a few per cent). *Sum also shows that the host
// compiler vectorises a plain array walk, which the mod-2^32 guest address
// arithmetic prevents; guest code does not walk memory that way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "game/guest/call.h"
#include "lib/guest/guest.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "lib/runtime/port/guest_memory.h"

namespace {

constexpr uint32_t kWords = 1 << 18;  // 1 MiB: stays in cache levels comparable for both
constexpr uint32_t kBase = 0x80100000;

uint8_t* rdram() {
  static uint8_t* base = [] {
    uint8_t* b = rt::setup_guest_memory();
    if (!b) std::abort();
    for (uint32_t i = 0; i < kWords; i++) gmem::write_u32(b, kBase + 4 * i, i * 2654435761u);
    return b;
  }();
  return base;
}

void BM_GuestWordSum(benchmark::State& state) {
  uint8_t* m = rdram();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kWords; i++) sum += gmem::u32(m, kBase + 4 * i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_GuestWordSum);

void BM_HostArraySum(benchmark::State& state) {
  std::vector<uint32_t> a(kWords);
  for (uint32_t i = 0; i < kWords; i++) a[i] = i * 2654435761u;
  const uint32_t* p = a.data();
  benchmark::DoNotOptimize(p);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kWords; i++) sum += p[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_HostArraySum);

// Random-order reads defeat vectorisation, so the two compare scalar loads.
void BM_GuestWordScattered(benchmark::State& state) {
  uint8_t* m = rdram();
  for (auto _ : state) {
    uint32_t i = 0, sum = 0;
    for (uint32_t k = 0; k < kWords; k++) {
      uint32_t v = gmem::u32(m, kBase + 4 * i);
      sum += v;
      i = (v ^ k) & (kWords - 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_GuestWordScattered);

void BM_HostArrayScattered(benchmark::State& state) {
  std::vector<uint32_t> a(kWords);
  for (uint32_t i = 0; i < kWords; i++) a[i] = i * 2654435761u;
  const uint32_t* p = a.data();
  benchmark::DoNotOptimize(p);
  for (auto _ : state) {
    uint32_t i = 0, sum = 0;
    for (uint32_t k = 0; k < kWords; k++) {
      uint32_t v = p[i];
      sum += v;
      i = (v ^ k) & (kWords - 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_HostArrayScattered);

uint32_t add_one(guest::Guest&, uint32_t v) { return v + 1; }
constexpr uint32_t kAddOne = 0x00200400;
GUEST_ROUTINE_AT(kAddOne, add_one);

__attribute__((noinline)) void direct_add_one(uint8_t*, recomp_context* ctx) {
  ctx->r[reg::v0] = static_cast<uint32_t>(ctx->r[reg::a0]) + 1;
}

void BM_CallDirect(benchmark::State& state) {
  recomp_context ctx{};
  uint8_t* m = rdram();
  for (auto _ : state) {
    direct_add_one(m, &ctx);
    ctx.r[reg::a0] = ctx.r[reg::v0];
  }
  benchmark::DoNotOptimize(ctx.r[reg::v0]);
}
BENCHMARK(BM_CallDirect);

void BM_CallThroughLookup(benchmark::State& state) {
  game::guest::load_registered_routines();
  recomp_context ctx{};
  uint8_t* m = rdram();
  uint32_t addr = kAddOne;
  benchmark::DoNotOptimize(addr);
  for (auto _ : state) {
    rt::get_function(addr)(m, &ctx);
    ctx.r[reg::a0] = ctx.r[reg::v0];
  }
  benchmark::DoNotOptimize(ctx.r[reg::v0]);
}
BENCHMARK(BM_CallThroughLookup);

void BM_CallGuestTyped(benchmark::State& state) {
  game::guest::load_registered_routines();
  recomp_context ctx{};
  ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
  guest::Guest g(rdram(), &ctx);
  uint32_t v = 0;
  for (auto _ : state) v = game::guest::call_guest<uint32_t>(g, kAddOne, v);
  benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_CallGuestTyped);

}  // namespace

BENCHMARK_MAIN();
