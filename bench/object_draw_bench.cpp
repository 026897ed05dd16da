// objects_draw of 128 visible quads of four types (with the real object
// transform and math), in one View and in four, next to as many bare
// dl_append calls as the walk appends, reported as the counter "ratio" (the
// drawing's time over the bare appends'). The texture, mode, frustum and
// matrix-pool neighbours are light stand-ins at their guest addresses, so
// the time is the drawing's own.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_guest.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_draw_data.h"
#include "game/records/player/object_records.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/guest/gbi.h"
#include "lib/guest/guest.h"
#include "lib/runtime/sections.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::player;
using game::screen::Screen;
using game::screen::View;
using O = ObjectInstance;
namespace od = game::player::object_data;
namespace dd = game::player::object_draw_data;

constexpr uint32_t kObjects = 0x80200000;
constexpr uint32_t kTypes = 0x80220000;  // four ObjectTypes and their sub-records
// The last of the four ends at 0x80234000, below the texture addresses.
constexpr uint32_t kViews = 0x80230000;  // four Views, 0x1000 apart
constexpr uint32_t kTexMem = 0x80238000;
constexpr uint32_t kTexHeader = 0x80238100;
constexpr uint32_t kPoolMatrices = 0x80240000;
constexpr uint32_t kList = 0x80300000;
constexpr uint32_t kCount = 128;

// Next matrix that matrix_pool_take hands out; frame() sets it back so the pool does not grow from
// frame to frame.
uint32_t g_next_matrix = kPoolMatrices;

// The neighbours here are written as raw guest entries: arguments come from the a registers and a
// result goes into v0, sign-extended when it is an address. Every request gets the same texture.
void tex_request_load(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = guest::sign_extend(kTexMem); }
// Fills the caller's record at a1 with two words, at +0 and +8; the word between them is left as
// it was.
void tex_resolve(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  g.write_s32(g.a1(), 8);
  g.write_u32(g.a1() + 8, kTexHeader);
}
// Serves three neighbours at once. Appending one command for each keeps their share of the display
// list in the count that the baseline repeats.
void append_one(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  game::kernel::dl_append(g, gbi::set_combine(g.a0(), 0));
}
void nothing(uint8_t*, recomp_context*) {}
// Answers 1 for any box, so no object is dropped by this test.
void box_in_frustum(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = 1; }
// Moves on by 64 bytes, the size of a fixed-point 4x4 matrix. There is room for 12288 of them
// before kList.
void matrix_pool_take(uint8_t*, recomp_context* ctx) {
  ctx->r[reg::v0] = guest::sign_extend(g_next_matrix);
  g_next_matrix += 64;
}

struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};
  uint32_t appended = 0;  // commands of one walk over every View

  explicit Bench(int views) {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::tex_request_load, tex_request_load);
    lookup.set(sym::tex_resolve, tex_resolve);
    lookup.set(sym::tex_load, append_one);
    lookup.set(sym::set_combine_mode, append_one);
    lookup.set(sym::set_render_mode, append_one);
    lookup.set(sym::res_release, nothing);
    lookup.set(sym::box_in_frustum, box_in_frustum);
    lookup.set(sym::matrix_pool_take, matrix_pool_take);
    tftest::DataImageWriter d(g);
    d.put(od::view_size_factor, 1.0f);
    d.put(od::sprite_depth_factor, 1.0f);
    d.put(dd::cull_up, 1.0f), d.put(dd::cull_side, 1.0f);
    d.put(dd::draw_alpha_start, 255.0f), d.put(dd::life_fraction_max, 1.0f);
    for (const auto& l : dd::env_limit) d.put(l, 255.0f);
    for (const auto& l : dd::prim_limit) d.put(l, 255.0f);
    for (uint32_t t = 0; t < 4; t++) {
      const uint32_t type = kTypes + 0x100 * t;
      g.write(type, ObjectType::flags, t == 3 ? kTypeRenderPair : 0u);
      g.write_u8(type + 8, static_cast<uint8_t>(t));  // frame modes 0..3
      // The sub-records share the type's 0x100 bytes, the last of them starting at +0xE0.
      g.write(type, ObjectType::sizes, type + 0x40);
      g.write(type, ObjectType::colours, type + 0x80);
      g.write(type, ObjectType::params, type + 0xC0);
      g.write(type, ObjectType::sway, type + 0xE0);
      g.write_u8(type + 0xC0 + 5, 3);  // no distance fade
    }
    // The draw list is linked by hand: the head points at the first object, each object at the one
    // after it in memory, and the last holds 0 to end the walk.
    const uint32_t list = ObjectPool::base + ObjectPool::draw_list;
    g.write(list, game::kernel::ListHeader::head, kObjects);
    for (uint32_t i = 0; i < kCount; i++) {
      const uint32_t o = kObjects + O::size * i;
      g.write(o, O::kind, kRecordObject);
      // Gives blocks of 32 neighbours the same type, so a walk changes type only three times, at
      // objects 32, 64 and 96.
      g.write(o, O::type, kTypes + 0x100 * (i / 32));
      g.write(o, O::mode, kModeFree);
      const float f = static_cast<float>(i);
      g.write(o, O::pos[0], f), g.write(o, O::pos[1], 2.0f * f), g.write(o, O::pos[2], 50.0f + f);
      for (uint32_t k = 0; k < 3; k++) g.write(o, O::size_xyz[k], 1.0f);
      g.write(o, O::life, int16_t{200});
      // Ages run from 0 to 127 against a life of 200, so no object has used more than about 0.64
      // of its life.
      g.write(o, O::age, f);
      g.write(o, O::frame_pos, 0.5f * f);
      g.write(o, O::opacity, uint8_t{255});
      g.write(o, O::draw_next, i + 1 < kCount ? o + O::size : 0u);
    }
    // All four Views are filled in even when fewer are drawn; the active count below is what
    // differs.
    for (int v = 0; v < 4; v++) {
      const uint32_t w = kViews + 0x1000u * static_cast<uint32_t>(v);
      g.write(w, View::area_mask, 0xFFFFFFFFu);
      // Low x and z, then high x and z, far beyond the largest object position, which is 254.
      const float bounds[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
      for (uint32_t k = 0; k < 4; k++) g.write_f32(w + View::frustum_bounds_xz + 4 * k, bounds[k]);
      for (uint32_t k = 0; k < 16; k++) g.write_f32(w + View::view_mtx + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
      g.write(w, View::far_dist, 1000.0f);
    }
    g.write(Screen::base, Screen::active_count, views);
    g.write(Screen::base, Screen::first_active, kViews);
    frame(views);
    // Valid because frame() starts the list at kList: the distance covers one frame, summed over
    // all the Views drawn, at 8 bytes per command.
    appended = (game::kernel::words::display_list_head.get(g) - kList) / 8;
  }
  // One frame's drawing: the transforms anew, then every View.
  void frame(int views) {
    // The list and the matrix pool go back to their starts first, so each frame writes the same
    // memory. Clearing the flag makes the transforms part of the work again. The resets are inside
    // the timed span, as the caller takes its times around this whole function.
    game::kernel::words::display_list_head.set(g, kList);
    g_next_matrix = kPoolMatrices;
    for (uint32_t i = 0; i < kCount; i++) {
      const uint32_t o = kObjects + O::size * i;
      g.write(o, O::flags, g.read(o, O::flags) & ~kObjectTransformed);
    }
    for (int v = 0; v < views; v++)
      call_guest(g, sym::objects_draw, ObjectPool::base, kViews + 0x1000u * static_cast<uint32_t>(v));
  }
};

using Clock = std::chrono::steady_clock;

void BM_ObjectsDraw128Quads(benchmark::State& state) {
  const int views = static_cast<int>(state.range(0));
  Bench b(views);
  double draw_ns = 0, append_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.frame(views);
    const auto t1 = Clock::now();
    // The baseline overwrites the frame's own list, which is no longer needed, since the next
    // frame() starts it afresh.
    game::kernel::words::display_list_head.set(b.g, kList);
    // Uses the count from the constructor, so the comparison holds as long as a frame appends the
    // same number of commands each time.
    for (uint32_t i = 0; i < b.appended; i++) game::kernel::dl_append(b.g, gbi::pipe_sync());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    draw_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    append_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = draw_ns / append_ns;
  state.counters["commands"] = b.appended;
  // A quad counts once for each View it is drawn in: with four Views an iteration covers 512.
  state.counters["quad_ns"] = draw_ns / static_cast<double>(state.iterations() * kCount * views);
}
// The argument is the number of Views. Four is the most the set-up provides records for.
BENCHMARK(BM_ObjectsDraw128Quads)->Arg(1)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
