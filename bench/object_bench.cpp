// object_transform of 128 mixed model objects (sprites and models, free,
// flat, View-facing and direction modes, some with display sway and a lift),
// next to 128 bare mtx_to_fixed calls in the same run, reported as the
// counter "ratio" (the transforms' time over the bare conversions').
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::player;
using O = ObjectInstance;
namespace od = game::player::object_data;

// The types start 0x20000 bytes higher, which gives 128 objects up to 1024 bytes apiece.
constexpr uint32_t kObjects = 0x80200000;
constexpr uint32_t kTypes = 0x80220000;  // four ObjectTypes and their sway and size records
constexpr uint32_t kView = 0x80230000;
constexpr uint32_t kMatrix = 0x80240000;  // the bare conversions' source
constexpr uint32_t kFixed = 0x80240100;
constexpr uint32_t kCount = 128;
// Picked by i % 6 while the type is picked by i % 4, so parity ties the two together: even objects
// are sprites and take entries 0, 2 and 4, odd ones are models and take entries 1, 3 and 5.
// Reordering this list therefore changes which kind is timed in which mode.
constexpr int8_t kModes[] = {kModeFree, kModeFlat, kModeViewA, kModeViewB, kModeAlongDir, kModeViewA2};

struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    tftest::DataImageWriter d(g);
    d.put(od::view_size_factor, 1.0f);
    d.put(od::model_size_factor, 0.5f);
    d.put(od::model_depth_factor, 1.0f);
    d.put(od::sprite_depth_factor, 1.0f);
    d.put(od::sway_full_ramp, 1.0f);
    d.put(od::sway_up_1, 1.0f);
    d.put(od::sway_up_2, 1.0f);
    d.put(od::free_up, 1.0f);
    // A quarter turn, pi / 2, stored where the flat mode's rotation is kept. The call needs g over
    // real memory, so it follows the rebinding above.
    call_guest(g, sym::mtx_rotation_x, kObjectFlatRotation, 1.5707964f);
    // The View's two matrices are 0x40 bytes apart, the size of 16 floats. The baseline's source
    // gets the same rotation, so its conversions work on ordinary values.
    for (uint32_t m : {kView + 0xEF0, kView + 0xF30, kMatrix}) call_guest(g, sym::mtx_rotation_y, m, 0.5f);
    for (uint32_t t = 0; t < 4; t++) {
      // A type takes 0x100 bytes: the record itself, its sway record at +0x40 and its sizes at
      // +0x80.
      const uint32_t type = kTypes + 0x100 * t;
      // Bit 0 of t chooses sprite or model and t >= 2 adds the lift, so the four types cover the
      // four combinations.
      g.write(type, ObjectType::is_model, t & 1);
      g.write(type, ObjectType::flags, t >= 2 ? kTypeLift : 0u);
      g.write(type, ObjectType::sway, type + 0x40);
      g.write(type, ObjectType::sizes, type + 0x80);
    }
    for (uint32_t i = 0; i < kCount; i++) {
      const uint32_t o = kObjects + O::size * i;
      g.write(o, O::type, kTypes + 0x100 * (i % 4));
      g.write(o, O::mode, kModes[i % 6]);
      const float f = static_cast<float>(i);
      g.write(o, O::pos[0], f), g.write(o, O::pos[1], 2.0f * f), g.write(o, O::pos[2], -f);
      // Every third object has no x velocity, but z stays at 0.5, so no object has a zero velocity
      // vector.
      g.write(o, O::vel[0], (i % 3) ? 1.0f : 0.0f), g.write(o, O::vel[2], 0.5f);
      g.write(o, O::dir[1], 1.0f);
      // Sizes grow from 1.0 for object 0 to 2.27 for object 127, equal on the three axes.
      for (uint32_t k = 0; k < 3; k++) g.write(o, O::size_xyz[k], 1.0f + 0.01f * f);
      g.write(o, O::angle[2], 0.1f * f);
      g.write(o, O::age, 3.0f);
      // Gives sway to objects 0, 5, 10 and so on up to 125, 26 of the 128.
      if (i % 5 == 0) g.write(o, O::sway_amp[0], -2.0f), g.write(o, O::sway_amp[1], -1.0f);
    }
  }
};

using Clock = std::chrono::steady_clock;

void BM_ObjectTransformOf128MixedObjects(benchmark::State& state) {
  Bench b;
  double guest_ns = 0, host_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (uint32_t i = 0; i < kCount; i++) {
      const uint32_t o = kObjects + O::size * i;
      // The result goes into the object's own matrix, so the transforms write to 128 places while
      // the baseline keeps rewriting kFixed.
      call_guest(b.g, sym::object_transform, o, o + O::mtx, kView, 100.0f);
    }
    const auto t1 = Clock::now();
    for (uint32_t i = 0; i < kCount; i++) call_guest(b.g, sym::mtx_to_fixed, kMatrix, kFixed);
    // Keeps the baseline's last stores ahead of t2.
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = guest_ns / host_ns;
  // Per object, whereas the ratio needs no such division because both loops make kCount calls.
  state.counters["transform_ns"] = guest_ns / static_cast<double>(state.iterations() * kCount);
}
BENCHMARK(BM_ObjectTransformOf128MixedObjects);

}  // namespace

BENCHMARK_MAIN();
