// objects_update over 128 mixed live objects (flying and sweeping, dropped,
// swaying, growing by either law, lit), with a scripted collide_move that
// reports no contact, next to a host walk that only ages the same objects,
// in the same run; reported as the counter "ratio" (the frame step's time
// over the ageing walk's).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_guest.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/vector.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/screen/view.h"
#include "lib/guest/guest.h"
#include "lib/runtime/sections.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::player;
using O = ObjectInstance;
namespace ud = game::player::object_update_data;

constexpr uint32_t kArray = 0x80200000;  // the pool's records
constexpr uint32_t kTypes = 0x80220000;  // type t at + 0x200 t: record, params, sway, motion, events
// One light takes 24 bytes, placed by object index, so the slots of unlit objects stay unused.
constexpr uint32_t kLights = 0x80230000;
// The benchmark fills the pool completely, which reset_ages() depends on when it walks the whole
// array.
constexpr uint32_t kCount = ObjectPool::kRecords;
constexpr uint32_t kTypeCount = 4;
constexpr uint32_t pool = ObjectPool::base;

// collide_move: moves the body to the goal and reports nothing.
void quick_sweep(uint8_t* rdram, recomp_context* ctx) {
  // The result record is found through kResultPointer, so the set-up must set that pointer before
  // the first update.
  Guest g(rdram, ctx);
  using game::collision::CollisionResult;
  const uint32_t r = game::collision::kResultPointer.get(g);
  // The fill has to come first: it clears the record, and part_index then gets the -1 that a later
  // fill would wipe out.
  g.fill(r, 0, CollisionResult::size);
  g.write(r, CollisionResult::part_index, -1);
  // The goal's floats arrive as raw bits in integer registers, so they are stored as words; a
  // numeric conversion would spoil them.
  g.write_u32(g.a0() + O::pos.off, g.a1());
  g.write_u32(g.a0() + O::pos.off + 4, g.a2());
  g.write_u32(g.a0() + O::pos.off + 8, g.a3());
  g.set_v0(0);
}

struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
    d.put(game::kernel::mode_words::mode_scales[1], 1.0f);
    d.put(ud::sweep_speed2, 0.5f);
    d.put(ud::light_radius_per_alpha, 0.5f);
    d.put(ud::frame_pos_factor, 1.0f);
    d.put(ud::additive_size_factor, 0.01f);
    for (auto l : {ud::additive_limit_xy, ud::additive_limit_z, ud::proportional_limit_xy, ud::proportional_limit_z})
      d.put(l, 4.0f);
    d.put(ud::sway_full_strength, 1.0f);
    d.put(ud::sway_up_1, 1.0f);
    d.put(ud::sway_up_2, 1.0f);
    // One whole frame per update, so ages and rates advance by their plain per-frame values.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    const uint32_t r = game::screen::kWorldActiveArea;
    // Low corner, then high corner, so wide that the starting positions, at most 128 from the
    // origin on an axis, are far inside.
    g.write_f32(r, -1e6f), g.write_f32(r + 4, -1e6f), g.write_f32(r + 8, 1e6f), g.write_f32(r + 12, 1e6f);
    game::collision::kResultPointer.set(g, game::collision::kHomeResult);
    rt::function_lookup().set(sym::collide_move, quick_sweep);

    // The pool record has to know its array before objects_pool_init runs, as the call is given
    // only the pool and a 0.
    g.write(pool, ObjectPool::array, kArray);
    call_guest(g, sym::objects_pool_init, pool, 0u);
    for (uint32_t t = 0; t < kTypeCount; t++) {
      // Within the 0x200 bytes of a type, params are at +0x40, sway at +0x60, motion at +0x80 and
      // events at +0x100.
      const uint32_t type = kTypes + 0x200 * t;
      g.write(type, ObjectType::flags, t == 3 ? kTypeAdditiveSize : 0u);
      g.write(type, ObjectType::params, type + 0x40);
      g.write(type, ObjectType::sway, type + 0x60);
      g.write(type, ObjectType::motion, type + 0x80);
      g.write(type, ObjectType::events, type + 0x100);
      g.write(type + 0x60, SwayRanges::ramp_frames, static_cast<int8_t>(t == 1 ? 8 : 0));
      // These 16-bit values match the upper half of a 32-bit float: 0x3C00 stands for 0x3C000000,
      // which is 0.0078125, and 0x4000 for 2.0. Only type 0 accelerates.
      g.write(type + 0x80, MotionRanges::acceleration, static_cast<uint16_t>(t == 0 ? 0x3C00 : 0));  // 1/128
      g.write(type + 0x80, MotionRanges::speed_limit, static_cast<uint16_t>(0x4000));                // 2
      // Bytes +0x70 to +0xC3 of the events become 0xFF, so a signed field there reads as -1. The
      // end, +0x1C3 from the type, stays inside its 0x200 bytes.
      g.fill(type + 0x100 + 0x70, 0xFF, 0x54);
    }
    for (uint32_t i = 0; i < kCount; i++) {
      const uint32_t t = i % kTypeCount;
      // Objects come from the pool's own allocator, so they are on its lists as the update
      // expects; their type, flags and motion are filled in afterwards.
      const uint32_t o = call_guest<uint32_t>(g, sym::object_alloc, pool, 0u);
      g.write(o, O::type, kTypes + 0x200 * t);
      g.write(o, O::type_id, static_cast<uint16_t>(500 + t));
      // Objects 5, 13, 21 and so on are dropped, 16 in all. As i % 8 == 5 implies i % 4 == 1, they
      // are all of type 1 and have the -0.5 gravity set below.
      g.write(o, O::flags, kObjectLive | kObjectNoTrail | (i % 8 == 5 ? kObjectDropped : 0u));
      const float f = static_cast<float>(i);
      g.write(o, O::pos[0], f), g.write(o, O::pos[1], 1.0f + f), g.write(o, O::pos[2], -f);
      g.write(o, O::vel[0], (i % 3) ? 1.0f : 0.0f), g.write(o, O::vel[2], 0.5f);
      g.write(o, O::dir[2], 1.0f);
      g.write(o, O::mover_gravity, (i % 4 == 1) ? -0.5f : 0.0f);
      // Close to the 32767 limit of the field, and with ages reset before each update no object
      // comes near the end of its life.
      g.write(o, O::life, static_cast<int16_t>(30000));
      g.write(o, O::frame_rate, 1.0f);
      for (uint32_t k = 0; k < 3; k++) g.write(o, O::size_xyz[k], 1.0f), g.write(o, O::size_rate[k], 1.01f);
      // Odd objects sway on the first axis and all but multiples of 5 on the second, so only
      // multiples of 10 have no sway at all.
      g.write(o, O::sway_amp[0], (i % 2) ? 0.5f : 0.0f), g.write(o, O::sway_rate[0], 0.1f);
      g.write(o, O::sway_amp[1], (i % 5) ? 0.25f : 0.0f), g.write(o, O::sway_rate[1], 0.2f);
      g.write(o, O::light, (i % 6 == 0) ? kLights + 24 * i : 0u);
      g.write(o, O::draw_alpha, 200.0f);
      g.write(o, O::node, static_cast<int8_t>(-1));
      call_guest(g, sym::object_draw_list_insert, pool, o);
    }
  }
  // Goes by array position, not by list, and so reaches every record. It undoes the ageing of both
  // timed passes.
  void reset_ages() {
    for (uint32_t i = 0; i < kCount; i++) g.write(kArray + O::size * i, O::age, 0.0f);
  }
};

using Clock = std::chrono::steady_clock;

void BM_ObjectsUpdateOf128MixedObjects(benchmark::State& state) {
  Bench b;
  double update_ns = 0, ageing_ns = 0;
  const uint32_t list0 = pool + ObjectPool::active_list(0);
  for (auto _ : state) {
    // Done before t0, so the reset costs neither side anything.
    b.reset_ages();
    const auto t0 = Clock::now();
    call_guest(b.g, sym::objects_update, pool);
    const auto t1 = Clock::now();
    const float step = b.g.f32(game::kernel::kFrameStep);
    // Follows the same links through the pool's first active list that the objects hang on, so the
    // baseline pays for the pointer chasing too. It adds the step to the age a second time after
    // the update, which the next reset removes.
    for (uint32_t o = b.g.read(list0, game::kernel::ListHeader::head); o != 0; o = b.g.read(o, O::link_next))
      b.g.write(o, O::age, b.g.read(o, O::age) + step);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    update_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    ageing_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = update_ns / ageing_ns;
  // Divides by the full pool of 128, while the ratio compares whole passes.
  state.counters["update_ns_per_object"] = update_ns / static_cast<double>(state.iterations() * kCount);
}
BENCHMARK(BM_ObjectsUpdateOf128MixedObjects);

}  // namespace

BENCHMARK_MAIN();
