// The level lights at a point and the vertex colour wave, each measured
// against a plain baseline in the same run:
// - world_light_sample at a point inside 10 light volumes of one loaded cell
//   (spheres, the real attenuation and flicker), against 10 mtx_transform_point
//   calls (the least any per-light transform costs through the lookup);
// - vertex_colours_animate over 1000 flagged vertices in 4 sets, against a
//   host loop adding a constant to the same colour bytes from the same base
//   table.
// guest_ns is one call, host_ns the baseline, ratio guest over baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/lights.h"
#include "game/world/light_sample.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using Clock = std::chrono::steady_clock;
using game::math::ArrayBlock;
using game::render::LightVolume;
namespace ld = game::render::light_data;

// kLights sizes the volume array, bounds the baseline loop and is the count checked after the run,
// so one change keeps them in step. The vertex figures multiply to 4 * 250 = 1000, the vertices
// per call.
constexpr uint32_t kLights = 10, kSets = 4, kVerticesPerSet = 250;

// Times the two passes back to back inside the same iteration, so a change in processor speed
// during the run falls on both. t1 both ends the guest span and starts the host span. The host
// callable must return a value, because that value is what keeps its work from being optimised
// away.
template <class Guest, class Host>
void measure(benchmark::State& state, Guest guest_pass, Host host) {
  // The braces matter: a default-initialised duration holds an indeterminate count, and these two
  // are only added to.
  Clock::duration guest_time{}, host_time{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    guest_pass();
    const Clock::time_point t1 = Clock::now();
    benchmark::DoNotOptimize(host());
    const Clock::time_point t2 = Clock::now();
    guest_time += t1 - t0;
    host_time += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["guest_ns"] = std::chrono::duration<double, std::nano>(guest_time).count() / n;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(host_time).count() / n;
  // Both totals are in the same clock ticks, so no conversion is needed. It is a ratio of sums,
  // not a mean of per-iteration ratios: 3000 ticks over 1000 gives 3.0.
  state.counters["ratio"] = static_cast<double>(guest_time.count()) / static_cast<double>(host_time.count());
}

// Guest context common to both benchmarks. g is built over the address of this object's own ctx,
// so a Bench should be used where it was constructed, not copied.
struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};
  worldtest::GuestArena arena{worldtest::kArena};

  // As the base constructor it finishes before LightBench or VertexBench writes anything, which
  // they rely on: until the last line here g has a null memory pointer.
  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    // Registers are 64 bits wide and the address has its top bit set, so it is held as
    // 0xFFFFFFFF803FFFA8.
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
  }
  // Writes 16 floats, 64 bytes, at m. Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix,
  // and those are the multiples of 5.
  void identity(uint32_t m) {
    for (uint32_t i = 0; i < 16; i++) g.write_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
};

// One loaded cell over (-100, -100)..(100, 100) with kLights spheres around the origin.
struct LightBench : Bench {
  uint32_t point = 0, out = 0, transformed = 0;
  // Guest addresses of the volumes, filled while the block is built; the baseline indexes it up to
  // kLights.
  std::vector<uint32_t> volumes;

  LightBench() {
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    g.write_f32(game::math::mtx_build_data::kProjectOne, 1.0f);
    ld::cube_upper.set(g, 1.0f);
    ld::cube_lower.set(g, -1.0f);
    ld::full_intensity.set(g, 1.0f);
    ld::volume_lighting.set(g, 1);
    for (uint32_t i = 0; i < ld::kFlickerTableSize; i++) g.write_s8(ld::kFlickerTable + i, static_cast<int8_t>(i));
    light_combine_data::directional_share.set(g, 1.0f);
    light_combine_data::facing_full.set(g, 1.0f);
    light_combine_data::direction_scale.set(g, 127.0f);
    // A bound is two consecutive floats, the upper value first and the lower one 4 bytes on.
    for (uint32_t b : light_combine_data::kBounds) {
      g.write_f32(b, 255.0f);
      g.write_f32(b + 4, 0.0f);
    }

    // The block has three entries: two of 8 bytes as placeholders, then the light array. The
    // builder captures this because it calls identity(), which writes through the member g, and
    // records the volume addresses; its other writes go through the fg it is handed.
    const uint32_t data = worldtest::put_offset_block(
        g, arena,
        {worldtest::bytes_entry(8), worldtest::bytes_entry(8), [this](guest::Guest& fg, worldtest::GuestArena& a) {
           const uint32_t arr = a.take(fg, ArrayBlock::header_size + kLights * LightVolume::size);
           fg.write(arr, ArrayBlock::record_size, LightVolume::size);
           fg.write(arr, ArrayBlock::record_count, kLights);
           for (uint32_t i = 0; i < kLights; i++) {
             const uint32_t v = arr + ArrayBlock::records + i * LightVolume::size;
             // With identity matrices a volume's own space is the world's. The sample point (0.1,
             // 0.2, 0.3) is then sqrt(0.14), about 0.37, from the centre, well within a box
             // reaching 1 on each side.
             identity(v + LightVolume::inverse);
             identity(v + LightVolume::forward);
             const float box[6] = {-1, -1, -1, 1, 1, 1};
             for (uint32_t k = 0; k < 6; k++) fg.write_f32(v + LightVolume::bounds + 4 * k, box[k]);
             fg.write(v, LightVolume::falloff, 0.5f);
             fg.write(v, LightVolume::ambient, 0.25f);
             fg.write(v, LightVolume::type, uint8_t{game::render::kLightSphere});
             // Lights 0, 3, 6 and 9 flicker and light 7 alone is negative, so one call meets these
             // variants together.
             fg.write(v, LightVolume::flicker, uint8_t{i % 3 == 0 ? uint8_t{1} : uint8_t{0}});
             fg.write(v, LightVolume::negative, i == 7 ? 1u : 0u);
             fg.write(v, LightVolume::index, static_cast<uint8_t>(i));
             // Colours step by 5 per light and per channel: light 0 gets 20, 25, 30 and light 9
             // gets 65, 70, 75.
             for (uint32_t k = 0; k < 3; k++)
               fg.write(v, LightVolume::colour[k], 20.0f + 5.0f * static_cast<float>(i + k));
             volumes.push_back(v);
           }
         }});
    // The loaded cell refers to the block through a handle, so the block's address goes into the
    // handle and the handle's address into the world.
    const uint32_t h = arena.take(g, game::kernel::MemHandle::size_bytes);
    g.write(h, game::kernel::MemHandle::data, data);
    const uint32_t rect = arena.take(g, 20);
    // Low corner first, then high corner, as in the range given above; the sample point lies
    // inside it.
    const float r[4] = {-100, -100, 100, 100};
    for (uint32_t k = 0; k < 4; k++) g.write_f32(rect + 4 * k, r[k]);
    g.write(World::base, World::loaded_cells[0], h);
    g.write_u32(World::base + World::loaded_cells[0].off + LoadedCell::cell.off, rect);
    g.write(World::base, World::loaded_cell_count, 1);
    point = arena.take(g, 12);
    game::math::write_vec3(g, point, {0.1f, 0.2f, 0.3f});
    out = arena.take(g, kLightRecordSize);
    transformed = arena.take(g, 12);
  }
};

void BM_LightSampleTenLights(benchmark::State& state) {
  LightBench b;
  measure(
      state, [&] { game::guest::call_guest(b.g, sym::world_light_sample, World::base, b.point, b.out); },
      [&] {
        // Uses the inverse matrices of the same volumes, so both sides read the same matrix
        // memory. The results overwrite one another in one 12-byte scratch vector.
        for (uint32_t i = 0; i < kLights; i++)
          game::guest::call_guest(b.g, sym::mtx_transform_point, b.volumes[i] + LightVolume::inverse, b.point,
                                  b.transformed);
        return b.g.u32(b.transformed);
      });
  // The point must have been lit by the volumes, not given the global light.
  guest::GuestFrame f(b.g, 4 * kMaxLightsAt + 4);
  // The frame holds kMaxLightsAt addresses of 4 bytes, then the count word, hence its size of 4 *
  // kMaxLightsAt + 4. This runs after measure() has returned, so it adds nothing to the times; a
  // count other than 10 marks the benchmark as failed.
  world_lights_at(b.g, World::base, b.point, f.addr(), f.addr(4 * kMaxLightsAt));
  if (b.g.s32(f.addr(4 * kMaxLightsAt)) != static_cast<int32_t>(kLights))
    state.SkipWithError("not all lights contain the point");
}
BENCHMARK(BM_LightSampleTenLights);

// kSets sets of kVerticesPerSet vertices, every vertex flagged with a phase.
struct VertexBench : Bench {
  uint32_t sets = 0, base = 0;
  std::vector<uint32_t> vertices;

  VertexBench() {
    std::vector<worldtest::EntryBuilder> entries;
    for (uint32_t s = 0; s < kSets; s++)
      entries.push_back([this](guest::Guest& fg, worldtest::GuestArena& a) {
        // A set is an 8-byte header with the vertex count at +4, followed directly by the
        // vertices.
        const uint32_t set = a.take(fg, 8 + kVerticesPerSet * game::render::Vertex::size);
        fg.write_u32(set + 4, kVerticesPerSet);
        for (uint32_t i = 0; i < kVerticesPerSet; i++) {
          const uint32_t v = set + 8 + i * game::render::Vertex::size;
          // The first factor is at least 1, so no flag is zero. Vertex 9 gets 0x10 * 3 | 0x4 * 1 =
          // 0x34; the values range from 0x10 to 0x7C and repeat after 28 vertices.
          fg.write(v, game::render::Vertex::flag, static_cast<uint16_t>(0x10 * (1 + i % 7) | 0x4 * (i % 4)));
          vertices.push_back(v);
        }
      });
    sets = worldtest::put_offset_block(g, arena, entries);
    base = arena.take(g, 4 * kSets * kVerticesPerSet);
    // Four bytes per vertex, 4000 in all. The cast keeps the low byte, so k = 37 gives 259 - 256 =
    // 3.
    for (uint32_t k = 0; k < 4 * kSets * kVerticesPerSet; k++) g.write_u8(base + k, static_cast<uint8_t>(k * 7));
    // A rising ramp from -128 at entry 0 to 124 at entry 63, which just fits a signed byte.
    for (uint32_t i = 0; i < 64; i++) g.write_s8(ld::kFlickerTable + i, static_cast<int8_t>(4 * i - 128));
    game::kernel::words::frame_counter.set(g, 10);
  }
};

void BM_VertexColoursThousand(benchmark::State& state) {
  VertexBench b;
  measure(
      state, [&] { game::guest::call_guest(b.g, sym::vertex_colours_animate, b.sets, b.base); },
      [&] {
        // Vertex k pairs with the four base bytes at 4 * k, so the order in which the builders
        // pushed the addresses matters. Three bytes are rewritten and the fourth is left alone.
        // Reading from the base table, not from the vertex, keeps the result the same in each
        // iteration; a sum past 255 wraps, as 250 + 9 gives 3.
        for (size_t k = 0; k < b.vertices.size(); k++) {
          const uint32_t v = b.vertices[k], c = b.base + 4 * static_cast<uint32_t>(k);
          for (uint32_t i = 0; i < 3; i++)
            b.g.write_u8(v + game::render::Vertex::r.off + i, static_cast<uint8_t>(b.g.u8(c + i) + 9));
        }
        return b.g.u32(b.vertices.back() + game::render::Vertex::r.off);
      });
}
BENCHMARK(BM_VertexColoursThousand);

}  // namespace

BENCHMARK_MAIN();
