// models_draw of a full ModelSystem: 32 records of three nodes each, four
// vertices per ring, so the 300 vertices of the frame run out part way and
// the later records emit only their first matrix. Next to the same number
// of bare dl_append calls in the same run, reported as the counter "ratio"
// (the draw's time over the appends').
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/matrix.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_records.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/guest.h"
#include "tests/math/support/data_image.h"
#include "tests/support/data_image.h"

namespace {

using game::player::ObjectInstance;
using game::player::ObjectType;
using game::guest::call_guest;
using guest::Guest;
using namespace game::render;

// Measures how much the drawing of trails costs beyond writing its display list commands. The
// Bench constructor writes one shared definition, attaches every record to an object, gives each
// its nodes and draws once to learn how many commands a frame takes. Each iteration then times a
// draw and the same number of plain appends, both writing from kList. The records are built only
// once, so all draws work on the same system.
constexpr uint32_t kMs = ModelSystem::base;
constexpr uint32_t kDef = 0x80300000;
constexpr uint32_t kShapes = 0x80301000;
constexpr uint32_t kObjects = 0x80310000;
constexpr uint32_t kType = 0x80330000;
constexpr uint32_t kMtx = 0x80331000;
constexpr uint32_t kView = 0x80332000;
constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kRing = 4;

// Every index yields the same definition, so all records share the ring and lifetimes written at
// kDef.
uint32_t bench_def(Guest&, uint32_t /*world*/, int32_t /*index*/) { return kDef; }
GUEST_ROUTINE_AT(sym::world_table64_entry, bench_def);

// The constructor's order matters: constants and definition first, then the system's init, then
// the records, and the counting draw at the end.
struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};
  int32_t commands = 0;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    mathtest::write_matrix_units(d);
    for (auto k : {trail_data::blend_one, trail_data::shape_unit, trail_data::shape_to_vertex, trail_data::u_period,
                   trail_data::fade_angle, trail_data::fade_amplitude})
      d.put(k, 1.0f);
    d.put(trail_data::unsigned_threshold, 2147483648.0f);
    game::kernel::words::frame_step.set(g, 1.0f);
    game::kernel::words::frame_parity.set(g, 0);
    // The table word holds a pointer, so the shape's points are reached through it at kShapes.
    g.write_u32(kModelShapeTable, kShapes);
    for (uint32_t p = 0; p < kRing; p++) {
      // The low bit of p gives the first coordinate and the next bit the second: points 0 to 3 are
      // (0,0), (1,0), (0,1) and (1,1), the corners of a unit square.
      g.write_f32(kShapes + ShapePoint::size * p, static_cast<float>(p & 1));
      g.write_f32(kShapes + ShapePoint::size * p + 4, static_cast<float>(p >> 1));
    }
    g.write(kDef, ModelRecordDef::life, 100.0f);
    g.write(kDef, ModelRecordDef::linger, 4.0f);
    g.write(kDef, ModelRecordDef::node_life, 50.0f);
    g.write(kDef, ModelRecordDef::texture, -1);
    g.write(kDef, ModelRecordDef::closed, 1);
    g.write(kDef, ModelRecordDef::ring_size, static_cast<uint8_t>(kRing));
    g.write(kDef, ModelRecordDef::scale_a, 8);
    g.write(kDef, ModelRecordDef::scale_b, 2);
    for (uint32_t p = 0; p < kRing; p++) {
      const uint32_t e = kDef + ModelRecordDef::ring + RingVertex::size * p;
      g.write(e, RingVertex::point_a, static_cast<uint16_t>(p));
      g.write(e, RingVertex::point_b, static_cast<uint16_t>(p));
      // The cast wraps modulo 256: c = 7 and p = 3 give 283, stored as 27.
      for (uint32_t c = 0; c < 8; c++) g.write_u8(e + c, static_cast<uint8_t>(40 * c + p));
    }
    g.write(kType, ObjectType::flags, 0);
    call_guest(g, sym::model_system_init, kMs);
    for (uint32_t i = 0; i < ModelSystem::kRecords; i++) {
      const uint32_t o = kObjects + ObjectInstance::size * i;
      g.write(o, ObjectInstance::type, kType);
      call_guest(g, sym::model_record_attach, kMs, o, 0);
      // The record just attached is taken from the tail of the active list, so this relies on
      // attach appending there and on nothing else being attached in between.
      const uint32_t r = g.read(kMs + ModelSystem::active_records, ModelList::tail);
      for (uint32_t n = 0; n < 3; n++) {
        // One matrix buffer serves all nodes, so it is reset before each use. Offsets 48 and 56
        // are elements 12 and 14, the x and z of the translation: nodes lie at x = 0, 10 and 20,
        // and each record has its own z. Three rings of four vertices in 32 records ask for 384
        // vertices, more than the frame's 300.
        call_guest(g, sym::mtx_identity, kMtx);
        g.write_f32(kMtx + 48, static_cast<float>(10 * n));
        g.write_f32(kMtx + 56, static_cast<float>(i));
        call_guest<uint32_t>(g, sym::model_record_add_node, kMs, r, kMtx);
      }
    }
    draw();
    // Each command takes 8 bytes, so the distance the head moved, divided by 8, is the number of
    // commands.
    commands = static_cast<int32_t>((game::kernel::words::display_list_head.get(g) - kList) / 8);
  }
  // Rewinding the list head makes each draw overwrite the previous list instead of running on
  // through guest memory. The flip comes first, so every call stands for a new frame.
  void draw() {
    game::kernel::words::display_list_head.set(g, kList);
    call_guest(g, sym::model_vertex_buffer_flip, kMs);
    call_guest(g, sym::models_draw, kMs, kView);
  }
};

using Clock = std::chrono::steady_clock;

void BM_ModelsDrawOfAFullSystem(benchmark::State& state) {
  Bench b;
  // The command is built once outside the loop, so the timed appends pay only for storing it.
  const gbi::Cmd cmd = gbi::command(gbi::Op::noop, 0, 0);
  double draw_ns = 0, append_ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.draw();
    const auto t1 = Clock::now();
    // The draw has moved the head on; without this reset the appends would continue behind its
    // list instead of covering the same memory.
    game::kernel::words::display_list_head.set(b.g, kList);
    for (int32_t i = 0; i < b.commands; i++) game::kernel::dl_append(b.g, cmd);
    // Reading the list back gives the appended words a use, so the compiler must keep them.
    benchmark::DoNotOptimize(b.g.u32(kList));
    const auto t2 = Clock::now();
    draw_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    append_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ratio"] = draw_ns / append_ns;
  // This count comes from the constructor's draw and sets the number of appends in every
  // iteration.
  state.counters["commands"] = b.commands;
  state.counters["vertices_left"] = b.g.read(kMs, ModelSystem::vertices_left);
}
// The framework's own time covers both the draw and the appends, so the counters are what to read.
BENCHMARK(BM_ModelsDrawOfAFullSystem);

}  // namespace

BENCHMARK_MAIN();
