// The per-frame actor update of 128 actors standing on a floor and tilting
// with it, called by guest address: the bank's res_get is a real cache hit,
// the quaternion mixes and the box transform are the real math, and trivial
// routines stand at the addresses of the animation advance, the move, the
// floor quaternion and the model-matrix callback. "ratio" is its time over a
// plain host loop doing the same two mixes and box transform per actor on
// host floats, measured in the same iterations. "actor" is the update's time
// per actor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/bench_guest.h"
#include "game/actor/actor_update.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/kernel/heap.h"
#include "game/kernel/key_index.h"
#include "game/kernel/list.h"
#include "game/kernel/resource.h"
#include "game/math/quat.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "lib/guest/abi.h"
#include "lib/runtime/sections.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using C = ActorStateController;

constexpr uint32_t kActors = 128;
constexpr uint32_t kFloor = 0x80300000;
constexpr uint32_t kBank = 0x80300040;      // OffsetBlock: entry 0 the model box
constexpr uint32_t kHandles = 0x80300100;   // one MemHandle per actor
constexpr uint32_t kRequests = 0x80308000;  // one cache entry per actor
constexpr uint32_t kMatrixCallback = 0x002B0000;
constexpr uint32_t kBankKey = 0x00400000, kBankSize = 0x400;
constexpr float kBox[6] = {-1.0f, 0.0f, -2.0f, 1.0f, 3.0f, 2.0f};
constexpr float kFloorQuat[4] = {0.0f, 0.6f, 0.0f, 0.8f};

[[gnu::noinline]] void anim_advance(guest::Guest& g, uint32_t actor) {
  g.write(actor, Actor::position[0], g.read(actor, Actor::position[0]) + 0.0f);
}
[[gnu::noinline]] void move_to_point(guest::Guest& g, uint32_t actor, uint32_t target) {
  for (uint32_t i = 0; i < 3; i++) g.write(actor, Actor::position[i], g.f32(target + 4 * i));
}
[[gnu::noinline]] void floor_quat(guest::Guest& g, uint32_t out, uint32_t) {
  for (uint32_t i = 0; i < 4; i++) g.write_f32(out + 4 * i, kFloorQuat[i]);
}
[[gnu::noinline]] void model_matrix(guest::Guest& g, uint32_t actor, uint32_t) {
  for (uint32_t k = 0; k < 16; k++) g.write(actor, Actor::world_matrix[k], k % 5 == 0 ? 1.0f : 0.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(actor, Actor::world_matrix[12 + i], g.read(actor, Actor::position[i]));
}

struct HostActor {
  float tilt[4], target_tilt[4], matrix[16], box[6];
};

void host_nlerp(float* q, const float* to, float t) {
  float o[4], len = 0.0f;
  for (int i = 0; i < 4; i++) o[i] = (to[i] - q[i]) * t + q[i];
  for (int i = 0; i < 4; i++) len += o[i] * o[i];
  len = std::sqrt(len);
  for (int i = 0; i < 4; i++) q[i] = o[i] * (1.0f / len);
}
void host_box(const float* m, float* out) {
  float lo[3], hi[3];
  for (int j = 0; j < 3; j++) lo[j] = hi[j] = m[12 + j];
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) {
      const float a = m[4 * i + j] * kBox[i], b = m[4 * i + j] * kBox[3 + i];
      lo[j] += a < b ? a : b;
      hi[j] += a < b ? b : a;
    }
  for (int j = 0; j < 3; j++) out[j] = lo[j], out[3 + j] = hi[j];
}

struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::BuiltWorld w;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::actor_anim_advance, &guest::abi::entry<&anim_advance>);
    lookup.set(sym::actor_move_to_point, &guest::abi::entry<&move_to_point>);
    lookup.set(sym::actor_floor_quat, &guest::abi::entry<&floor_quat>);
    lookup.set(kMatrixCallback, &guest::abi::entry<&model_matrix>);
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);

    update_data::kFloorQuatRate.set(g, 0.25f);
    update_data::kFloorQuatMax.set(g, 0.5f);
    update_data::kGroundTurnRate.set(g, 0.125f);
    update_data::kTurnMax.set(g, 0.3f);
    g.write_f32(game::math::quat_data::kNlerpThreshold, -2.0f);  // the linear mix
    g.write_f32(game::math::quat_data::kNlerpUnit, 1.0f);

    // The resource cache: one resident entry per actor's bank key, all on one box.
    game::kernel::heap_init(g, game::kernel::kGameHeap, game::kernel::kGameHeapStart,
                            worldtest::kArena - game::kernel::kGameHeapStart);
    game::kernel::key_index_init(g, 256);
    game::kernel::list_init(g, game::kernel::res::kRecent, game::kernel::MemHandle::recent_prev.off,
                            game::kernel::MemHandle::recent_next.off);
    g.write_u32(kBank, 1);
    g.write_u32(kBank + 4, 8);
    for (uint32_t i = 0; i < 6; i++) g.write_f32(kBank + 8 + 4 * i, kBox[i]);

    w = worldtest::build_world(g, std::vector<int32_t>(kActors, kDescBox));
    for (uint32_t i = 0; i < kActors; i++) {
      const uint32_t a = w.actor(i), c = w.controller(i);
      const uint32_t h = kHandles + i * game::kernel::MemHandle::size_bytes;
      const uint32_t r = kRequests + i * game::kernel::LoadRequest::size_bytes;
      g.write(h, game::kernel::MemHandle::data, kBank);
      game::kernel::list_push_head(g, game::kernel::res::kRecent, h);
      g.write(r, game::kernel::LoadRequest::handle, h);
      g.write(r, game::kernel::LoadRequest::size, kBankSize);
      game::kernel::key_index_insert(g, kBankKey + 0x1000 * i, r);

      g.write(w.descriptors[i], ActorDescriptor::flags, kDescTiltsWithFloor);
      g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorModelKnown);
      g.write(a, Actor::floor, kFloor);
      g.write(a, Actor::bank_key, kBankKey + 0x1000 * i);
      g.write(a, Actor::bank_size, kBankSize);
      g.write(c, C::flags, kControllerGrounded);
      // Where the state tick left it: the move keeps it there.
      for (uint32_t k = 0; k < 3; k++) g.write(c, C::tick_position[k], g.read(a, Actor::position[k]));
      g.write(c, C::model_matrix_cb, kMatrixCallback);
      game::math::write_quat(g, a + Actor::tilt.off, {0.0f, 0.0f, 0.0f, 1.0f});
      game::math::write_quat(g, a + Actor::target_tilt.off, {0.0f, 0.0f, 0.0f, 1.0f});
    }
  }
};

void BM_ActorUpdate128(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  Bench b;
  std::vector<HostActor> host(kActors);
  for (HostActor& h : host) h = {{0, 0, 0, 1}, {0, 0, 0, 1}, {}, {}};
  clock::duration guest_time{}, host_time{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (uint32_t i = 0; i < kActors; i++) {
      b.g.write_f32(game::kernel::kFrameStep, 1.0f);
      game::guest::call_guest(b.g, sym::actor_update, b.w.actor(i));
    }
    const auto t1 = clock::now();
    for (uint32_t i = 0; i < kActors; i++) {
      HostActor& h = host[i];
      host_nlerp(h.target_tilt, kFloorQuat, 0.25f);
      host_nlerp(h.tilt, kFloorQuat, 0.125f);
      for (int k = 0; k < 16; k++) h.matrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
      h.matrix[12] = static_cast<float>(i);
      host_box(h.matrix, h.box);
    }
    benchmark::DoNotOptimize(host.data());
    benchmark::ClobberMemory();
    const auto t2 = clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    guest_time += t1 - t0;
    host_time += t2 - t1;
  }
  // Actor 1 stands at x 10: its box reaches x 11 once the cache hit was drawn.
  if (b.g.read(b.w.actor(1), Actor::world_box[3]) != 11.0f) state.SkipWithError("the bank was not a cache hit");
  state.counters["ratio"] = static_cast<double>(guest_time.count()) / static_cast<double>(host_time.count());
  state.counters["actor"] = benchmark::Counter(static_cast<double>(state.iterations()) * kActors,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorUpdate128)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
