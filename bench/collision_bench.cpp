// The collision queries run most often per frame, each by guest address as
// their callers in other subsystems make them, timed in the same run as the
// same arithmetic on host floats in host arrays:
//   box_in_frustum over 4096 boxes around a view volume;
//   surface_height on one triangle (every normal from the cache) and on two
//   alternating triangles (every normal recomputed through the math library).
// Counters: guest_ns and host_ns per query, ratio = guest / host.
// And collide_move over a walled grid of floors with the level mesh and
// wall hooks, next to the same moves with an empty hook list: guest_ns is
// the hooked move, host_ns the bare one, ratio what the hooks cost. The
// same for moves past 512 object cylinders and through a 1020-triangle
// level model, against the moves with the mesh hook alone.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bench_grid.h"
#include "bench/bench_guest.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/frustum.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/collision/support/mover_data.h"
#include "tests/math/support/data_image.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guest scratch memory for the frustum benchmark. Six planes of 16 bytes take 0x60 bytes, so they
// end before kCorners. The boxes take 24 bytes each, 4096 of them 0x18000 bytes, up to 0x80128000.
constexpr uint32_t kPlanes = 0x80100000;
constexpr uint32_t kCorners = 0x80100100;
constexpr uint32_t kBoxes = 0x80110000;
constexpr uint32_t kBoxCount = 4096;

// Guest state for one benchmark function. g is built without memory because the memory does not
// exist yet; the constructor sets it up, points the stack register at the top of the guest stack
// and only then binds g to it. The collision data is written last, since it goes through g.
struct Bench {
  recomp_context ctx{};
  guest::Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = guest::Guest(rdram, &ctx);
    colltest::write_collision_data(g);
  }
};

// Guest and host time of one iteration's batch, accumulated over the run.
class Pair {
 public:
  // Runs both batches back to back within one iteration, so a change in the machine's speed during
  // the run falls on both sides and largely cancels in the ratio. The reading b ends the guest
  // interval and starts the host one.
  template <class Guest, class Host>
  void run(Guest guest_batch, Host host_batch) {
    const Clock::time_point a = Clock::now();
    guest_batch();
    const Clock::time_point b = Clock::now();
    host_batch();
    m_guest += b - a;
    m_host += Clock::now() - b;
  }
  // Turns the totals into nanoseconds per query: 10 iterations of 4096 queries divide each total
  // by 40960. The ratio is taken from the totals, so the query count does not enter it.
  void report(benchmark::State& state, double queries_per_iteration) const {
    const double n = static_cast<double>(state.iterations()) * queries_per_iteration;
    const double guest = std::chrono::duration<double, std::nano>(m_guest).count();
    const double host = std::chrono::duration<double, std::nano>(m_host).count();
    state.counters["guest_ns"] = guest / n;
    state.counters["host_ns"] = host / n;
    state.counters["ratio"] = guest / host;
  }

 private:
  Clock::duration m_guest{};
  Clock::duration m_host{};
};

using HostPlane = std::array<float, 4>;
using HostBox = std::array<float, 6>;

// Tests a box, stored as minimum corner then maximum corner, against planes {normal, limit}.
// Taking the smaller product on each axis gives the least dot product any corner has with the
// normal. With normal (1, 0, 0) and limit 5, a box from x 4 to 8 sums to 4 and stays, one from 6
// to 8 sums to 6 and is out. A box that lies outside the volume but not wholly beyond a single
// plane still counts as in.
bool host_box_in(const std::array<HostPlane, 6>& planes, const HostBox& b) {
  for (const HostPlane& p : planes) {
    float sum = 0.0f;
    for (int axis = 0; axis < 3; axis++) {
      const float lo = p[axis] * b[axis], hi = p[axis] * b[3 + axis];
      sum = axis == 0 ? (hi < lo ? hi : lo) : sum + (hi < lo ? hi : lo);
    }
    // Written as a negated <= so that a NaN sum also rejects the box; a plain > would let it
    // through.
    if (!(sum <= p[3])) return false;
  }
  return true;
}

void BM_BoxInFrustum(benchmark::State& state) {
  Bench b;
  guest::Guest& g = b.g;
  // The apex at the origin, then the four corners of a rectangle at z 100 that is 40 wide and 30
  // high. They are passed to the routine in this order.
  const std::array<game::math::Vec3Value, 5> corners{
      {{0, 0, 0}, {-20, 15, 100}, {20, 15, 100}, {-20, -15, 100}, {20, -15, 100}}};
  for (uint32_t i = 0; i < 5; i++) game::math::write_vec3(g, kCorners + 12 * i, corners[i]);
  game::guest::call_guest(g, sym::frustum_planes_build, kPlanes, kCorners, kCorners + 12, kCorners + 24, kCorners + 36,
                          kCorners + 48);
  // The host reads back the planes the guest routine built instead of deriving its own, so both
  // tests start from identical floats and can differ only in the test itself.
  std::array<HostPlane, 6> planes;
  for (uint32_t i = 0; i < 6; i++)
    for (uint32_t k = 0; k < 4; k++) planes[i][k] = g.f32(kPlanes + 16 * i + 4 * k);

  // A fixed seed gives the same boxes in each run. The centres of interest spread well past the
  // volume, x and z from -80 to 160 and y from -40 to 80, so that boxes are rejected at different
  // planes and the loop does not take one path throughout.
  std::mt19937 rng(25);
  std::uniform_real_distribution<float> place(-80.0f, 160.0f), size(0.5f, 12.0f);
  std::vector<HostBox> boxes(kBoxCount);
  for (uint32_t i = 0; i < kBoxCount; i++) {
    const float x = place(rng), y = place(rng) * 0.5f, z = place(rng);
    // The sizes are at least 0.5, so the second corner is above the first on each axis, the order
    // host_box_in expects.
    boxes[i] = {x, y, z, x + size(rng), y + size(rng), z + size(rng)};
    for (uint32_t k = 0; k < 6; k++) g.write_f32(kBoxes + 24 * i + 4 * k, boxes[i][k]);
  }

  Pair pair;
  uint32_t guest_in = 0, host_in = 0;
  for (auto _ : state) {
    pair.run(
        [&] {
          for (uint32_t i = 0; i < kBoxCount; i++)
            guest_in += game::guest::call_guest<uint32_t>(g, sym::box_in_frustum, kPlanes, kBoxes + 24 * i);
        },
        [&] {
          for (const HostBox& box : boxes) host_in += host_box_in(planes, box) ? 1 : 0;
          // Acts as a compiler barrier at the end of the host batch, so that memory is taken as
          // read and changed there and the work is not carried over from one iteration to the
          // next.
          benchmark::ClobberMemory();
        });
  }
  // Both counts run over all iterations. They are unsigned and wrap alike, so a long run cannot
  // make equal results compare unequal.
  if (guest_in != host_in) state.SkipWithError("the guest and host tests disagree");
  benchmark::DoNotOptimize(host_in);
  pair.report(state, kBoxCount);
}
BENCHMARK(BM_BoxInFrustum);

// Two sloped triangles; the host keeps the same one-entry normal cache.
struct HostTriangle {
  std::array<std::array<float, 3>, 3> v;
};
// Holds the normal of the last triangle asked for. The key -1 matches no triangle index, so the
// first query computes a normal.
struct HostCache {
  int key = -1;
  std::array<float, 3> n{};
};

// Height of triangle t's plane at (x, z), with the normal as the cross product of two edges. The
// normal is not scaled to unit length, because dividing by n[1] cancels its length. For corners
// (10, 0, 10), (10, 0, 14), (14, 2, 10) the normal is (-8, 16, 0), and x 12, z 10 gives (-2 * -8)
// / 16 = 1. The point is not checked against the edges; outside them the plane is extended.
float host_height(HostCache& cache, const std::vector<HostTriangle>& tris, int t, float x, float z) {
  const auto& v = tris[static_cast<size_t>(t)].v;
  if (cache.key != t) {
    const float ux = v[1][0] - v[0][0], uy = v[1][1] - v[0][1], uz = v[1][2] - v[0][2];
    const float wx = v[2][0] - v[1][0], wy = v[2][1] - v[1][1], wz = v[2][2] - v[1][2];
    cache.n = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
    cache.key = t;
  }
  const auto& n = cache.n;
  if (n[1] != 0.0f) return (((v[0][0] - x) * n[0] + (v[0][2] - z) * n[2]) + v[0][1] * n[1]) / n[1];
  // A vertical triangle has n[1] equal to 0 and no single height at a point, so the mean of its
  // corner heights stands in and the division by zero is avoided.
  return ((v[0][1] + v[1][1]) + v[2][1]) * (1.0f / 3.0f);
}

// alternate is a mask on the query index: 0 keeps asking for triangle 0, while 1 gives 0, 1, 0, 1
// and so on. The query count is even, so a batch ends on triangle 1 and the next starts on 0, and
// the alternation holds across iterations too.
void surface_height_bench(benchmark::State& state, int alternate) {
  Bench b;
  guest::Guest& g = b.g;
  colltest::MeshSpec spec = colltest::sloped_triangle(0, 10);
  // These become vertices 3 to 5, after the three of the sloped triangle, which is why the second
  // triangle names 3, 4 and 5.
  spec.vertex(10, 0, 10);
  spec.vertex(10, 0, 14);
  spec.vertex(14, 2, 10);
  spec.triangle(0, 0, 3, 4, 5);
  const colltest::Mesh m = colltest::build_mesh(g, spec);
  std::vector<HostTriangle> tris(2);
  for (int t = 0; t < 2; t++)
    for (int i = 0; i < 3; i++) {
      // A triangle's v[i] holds the guest address of a vertex, whose coordinates are then read as
      // three floats. The host copy therefore matches what the guest routine works on.
      const uint32_t v = g.read(m.triangle(static_cast<uint32_t>(t)), game::collision::CollisionTriangle::v[i]);
      tris[t].v[i] = {g.f32(v), g.f32(v + 4), g.f32(v + 8)};
    }
  constexpr int kQueries = 1024;
  Pair pair;
  // Lives outside the iteration loop, so with a single triangle only the very first host query of
  // the run computes a normal.
  HostCache cache;
  float guest_sum = 0.0f, host_sum = 0.0f;
  for (auto _ : state) {
    pair.run(
        [&] {
          for (int i = 0; i < kQueries; i++) {
            const int t = i & alternate;
            guest_sum += game::guest::call_guest<float>(g, sym::surface_height, m.triangle(static_cast<uint32_t>(t)),
                                                        0.001f * static_cast<float>(i), 1.0f);
          }
        },
        [&] {
          for (int i = 0; i < kQueries; i++)
            host_sum += host_height(cache, tris, i & alternate, 0.001f * static_cast<float>(i), 1.0f);
          benchmark::ClobberMemory();
        });
  }
  // An exact comparison of float sums: it holds only while each side rounds the same way.
  // Reordering the arithmetic in host_height, or the queries in one batch, can make it fail.
  if (guest_sum != host_sum) state.SkipWithError("the guest and host heights disagree");
  benchmark::DoNotOptimize(host_sum);
  pair.report(state, kQueries);
}

void BM_SurfaceHeightCacheHit(benchmark::State& state) { surface_height_bench(state, 0); }
BENCHMARK(BM_SurfaceHeightCacheHit);

void BM_SurfaceHeightCacheMiss(benchmark::State& state) { surface_height_bench(state, 1); }
BENCHMARK(BM_SurfaceHeightCacheMiss);

// A grid of n x n unit squares, two triangles each, walled all round.
constexpr int32_t kGrid = 16;
constexpr uint32_t kBody = 0x80300000;
constexpr uint32_t kParams = 0x800EC7C8;
constexpr uint32_t kMoves = 256;

// The walled grid and a walking actor posed this frame, with a wall radius,
// on it; the mover record walks on floors and meets walls.
colltest::Mesh walker_on_grid(guest::Guest& g) {
  using namespace game::collision;
  using game::actor::Actor;
  // The mover data goes in before the fields set below, so that these have the last word.
  colltest::write_mover_data(g);
  // Sends the results to kHomeResult, the record from which the cylinder and model benchmarks read
  // the object met.
  kResultPointer.set(g, kHomeResult);
  const colltest::Mesh m = colltest::build_mesh(g, benchtool::grid_spec(kGrid));
  // Clears the whole record first, so that fields not set below are zero and not left to chance.
  g.fill(kBody, 0, Actor::size);
  g.write(kBody, Actor::kind, game::actor::kRecordActor);
  g.write(kBody, Actor::flags, game::actor::kActorPosed);
  const uint32_t desc = kBody + 0x400;
  g.fill(desc, 0, 0x80);
  g.write(desc, game::actor::ActorDescriptor::kind, game::actor::kDescCreature);
  g.write(desc, game::actor::ActorDescriptor::size_24, 0.25f);  // cylinder radius
  g.write(desc, game::actor::ActorDescriptor::size_2c, 1.0f);   // and height
  g.write(desc, game::actor::ActorDescriptor::size_28, 0.3f);
  g.write(kBody, Actor::descriptor, desc);
  g.write(kBody + Actor::controller, game::actor::ActorStateController::hit_points, uint16_t{100});
  g.write(kParams, MoverParams::flags, static_cast<uint32_t>(kMoverWalls | kMoverKeepsToFloor));
  g.write(kParams, MoverParams::mesh_response, int8_t{kResponseSlide});
  g.write(kParams, MoverParams::floor_response, int8_t{kResponseSlide});
  return m;
}

void BM_CollideMoveHooks(benchmark::State& state) {
  using namespace game::collision;
  using game::actor::Actor;
  Bench b;
  guest::Guest& g = b.g;
  const colltest::Mesh m = walker_on_grid(g);

  struct Move {
    float x, z, gx, gz;
  };
  std::mt19937 rng(34);
  // Starts keep 0.5 from the grid's edge, more than the body's radius of 0.25, while a step
  // reaches up to 3 on each axis. A start at x 15 with a step of 2 aims at 17, beyond the wall at
  // 16.
  std::uniform_real_distribution<float> place(0.5f, kGrid - 0.5f), step(-3.0f, 3.0f);
  std::vector<Move> moves(kMoves);
  for (Move& mv : moves) {
    mv.x = place(rng);
    mv.z = place(rng);
    mv.gx = mv.x + step(rng);
    mv.gz = mv.z + step(rng);
  }
  const uint32_t hooks[] = {sym::collide_hook_mesh, sym::collide_hook_walls, 0};
  // Writes the hook list, then makes all the moves. A zero ends the list, so the bare batch with
  // three zeros has no hooks. The writes that place the body are part of both timings.
  auto batch = [&](bool hooked) {
    for (uint32_t k = 0; k < 3; k++) g.write_u32(kCollisionHookList + 4 * k, hooked ? hooks[k] : 0);
    uint32_t contacts = 0;
    for (const Move& mv : moves) {
      g.write(kBody, Actor::position[0], mv.x);
      g.write(kBody, Actor::position[1], 0.0f);
      g.write(kBody, Actor::position[2], mv.z);
      // Position and floor are set again before each move, so that it starts from the same state
      // whatever the previous call left. The floor must be the triangle under the start: x 2.75, z
      // 3.5 lies in square (2, 3), in its second half as 0.75 + 0.5 exceeds 1, which gives
      // triangle 2 * (3 * 16 + 2) + 1 = 101.
      g.write(kBody, Actor::floor, benchtool::grid_floor(m, kGrid, mv.x, mv.z));
      contacts += game::guest::call_guest<uint32_t>(g, sym::collide_move, kBody, mv.gx, 0.0f, mv.gz, kParams);
    }
    return contacts;
  };
  Pair pair;
  uint32_t hooked_contacts = 0;
  for (auto _ : state) {
    // The same moves run in each iteration, so the contacts are overwritten, not summed.
    // DoNotOptimize keeps the result of the bare batch in use.
    pair.run([&] { hooked_contacts = batch(true); }, [&] { benchmark::DoNotOptimize(batch(false)); });
  }
  // Without a contact the hooks would be timed only on their quickest path, and the ratio would
  // say little about meeting walls.
  if (hooked_contacts == 0) state.SkipWithError("no move met a wall");
  pair.report(state, kMoves);
}
BENCHMARK(BM_CollideMoveHooks);

// Walkers among 512 cylinders: the same moves with the object cylinder hook
// after the mesh hook (guest_ns) and with the mesh hook alone (host_ns).
constexpr uint32_t kObjects = 0x80500000;
constexpr uint32_t kCylinders = 512;

void BM_CollideMoveCylinders(benchmark::State& state) {
  using namespace game::collision;
  using game::actor::Actor;
  Bench b;
  guest::Guest& g = b.g;
  const colltest::Mesh m = walker_on_grid(g);
  g.write(kParams, MoverParams::object_response, int8_t{kResponseSlide});
  std::mt19937 rng(48);
  std::uniform_real_distribution<float> place(0.5f, kGrid - 0.5f), step(-3.0f, 3.0f);
  // One descriptor serves all the cylinders. The objects lie 0x400 apart, so it sits right behind
  // the last one, at 0x80580000.
  const uint32_t desc = kObjects + kCylinders * 0x400;
  g.fill(desc, 0, 0x80);
  g.write(desc, game::actor::ActorDescriptor::kind, game::actor::kDescCreature);
  g.write(desc, game::actor::ActorDescriptor::size_24, 0.2f);
  g.write(desc, game::actor::ActorDescriptor::size_2c, 1.0f);
  // The height stays 0 from the fill, level with the walkers. Each object is also entered in the
  // world's collidable list, whose count is set after the loop and has to match the entries
  // written.
  for (uint32_t i = 0; i < kCylinders; i++) {
    const uint32_t o = kObjects + 0x400 * i;
    g.fill(o, 0, Actor::size);
    g.write(o, Actor::kind, game::actor::kRecordActor);
    g.write(o, Actor::position[0], place(rng));
    g.write(o, Actor::position[2], place(rng));
    g.write(o, Actor::descriptor, desc);
    g.write(o + Actor::controller, game::actor::ActorStateController::hit_points, uint16_t{100});
    g.write(game::world::World::base, game::world::World::collidable[i], o);
  }
  g.write(game::world::World::base, game::world::World::collidable_count, static_cast<int32_t>(kCylinders));
  struct Move {
    float x, z, gx, gz;
  };
  std::vector<Move> moves(kMoves);
  for (Move& mv : moves) {
    mv.x = place(rng);
    mv.z = place(rng);
    mv.gx = mv.x + step(rng);
    mv.gz = mv.z + step(rng);
  }
  // The mesh hook is in the list for both batches, so the difference between them is the object
  // hook. The third word is cleared to end the list when both slots are in use.
  auto batch = [&](bool objects) {
    g.write_u32(kCollisionHookList, sym::collide_hook_mesh);
    g.write_u32(kCollisionHookList + 4, objects ? sym::collide_hook_actors : 0);
    g.write_u32(kCollisionHookList + 8, 0);
    uint32_t met = 0;
    for (const Move& mv : moves) {
      g.write(kBody, Actor::position[0], mv.x);
      g.write(kBody, Actor::position[1], 0.0f);
      g.write(kBody, Actor::position[2], mv.z);
      g.write(kBody, Actor::floor, benchtool::grid_floor(m, kGrid, mv.x, mv.z));
      game::guest::call_guest<uint32_t>(g, sym::collide_move, kBody, mv.gx, 0.0f, mv.gz, kParams);
      // Counts the moves whose result names an object. The call's own return value is not used
      // here, as it would not tell a cylinder from a contact with the mesh.
      met += g.read(kHomeResult, CollisionResult::object) != 0 ? 1 : 0;
    }
    return met;
  };
  Pair pair;
  uint32_t met = 0;
  for (auto _ : state) pair.run([&] { met = batch(true); }, [&] { benchmark::DoNotOptimize(batch(false)); });
  if (met == 0) state.SkipWithError("no move met a cylinder");
  pair.report(state, kMoves);
}
BENCHMARK(BM_CollideMoveCylinders);

// Flying bodies over a level model of 1020 triangles (a terrain grid of
// 34 blocks, each one 32-vertex load and 15 two-triangle commands): the
// same moves with the model hook after the mesh hook (guest_ns) and with
// the mesh hook alone (host_ns). The model's data and its type class are
// answered by stand-ins until the world's routines land.
constexpr uint32_t kModel = 0x80600000;
uint32_t g_model_handle = 0;

// Answers with the same handle whatever is asked, which is enough because the level holds a single
// model. The address is sign-extended as guest registers hold 32-bit values in 64 bits.
void model_data_stand_in(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = guest::sign_extend(g_model_handle); }
void zero_stand_in(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = 0; }
void nothing_stand_in(uint8_t*, recomp_context*) {}

void BM_CollideMoveModel(benchmark::State& state) {
  using namespace game::collision;
  using game::actor::Actor;
  namespace w = game::world;
  Bench b;
  guest::Guest& g = b.g;
  walker_on_grid(g);
  colltest::write_mover_data(g);
  mathtest::write_matrix_units(g);
  // These must come after Bench is built, because its constructor loads the registered routines
  // into the same lookup.
  rt::function_lookup().set(sym::model_data_get, &model_data_stand_in);
  rt::function_lookup().set(sym::actor_type_class, &zero_stand_in);
  rt::function_lookup().set(sym::res_release, &nothing_stand_in);
  // Replaces the walking flags from walker_on_grid, and the body gets no floor triangle. The batch
  // below therefore sets only the position before each move.
  g.write(kParams, MoverParams::flags, static_cast<uint32_t>(kMoverNoGround));
  g.write(kBody, Actor::floor, 0);

  // An OffsetBlock at at whose entries lie at the given addresses.
  auto table = [&](uint32_t at, std::vector<uint32_t> entries) {
    // Writes the count, then each entry as an offset from the table's start, then one closing
    // offset that the count leaves out. For the model data at kModel that is 3, 0x10000, 0x10000,
    // 0x300 and 0x304. An entry below its table gives a wrapped offset, such as 0xFFFFFF00, which
    // still leads to it when added in 32 bits. The entries must not be empty, as back() is read.
    g.write_u32(at, static_cast<uint32_t>(entries.size()));
    entries.push_back(entries.back() + 4);
    for (uint32_t i = 0; i < entries.size(); i++) g.write_u32(at + 4 + 4 * i, entries[i] - at);
    return at;
  };
  // Model data {vertices, unused, {variant 0: {group 0}}}, the group {flags, list}.
  constexpr uint32_t kBlocks = 34, kPerRow = 16;
  const uint32_t vertices = kModel + 0x10000, list = kModel + 0x20000, flags = kModel + 0x30000;
  for (uint32_t blk = 0; blk < kBlocks; blk++)
    for (uint32_t r = 0; r < 2; r++)
      for (uint32_t c = 0; c < kPerRow; c++) {
        // A vertex takes 16 bytes and begins with three 16-bit coordinates. Each block is two rows
        // of 16 at z 2 * blk and 2 * blk + 1, so neighbouring blocks share no vertices and leave a
        // gap one unit wide.
        const uint32_t v = vertices + 16 * (blk * 32 + r * kPerRow + c);
        g.write_s16(v, static_cast<int16_t>(c));
        g.write_s16(v + 2, 0);
        g.write_s16(v + 4, static_cast<int16_t>(blk * 2 + r));
      }
  uint32_t cmd = list;
  auto put = [&](gbi::Cmd c) {
    g.write_u32(cmd, c.w0);
    g.write_u32(cmd + 4, c.w1);
    cmd += 8;
  };
  for (uint32_t blk = 0; blk < kBlocks; blk++) {
    // The vertex address is an offset into the model's vertices, 512 bytes per block. Each load
    // fills slots 0 to 31 again, so the triangle indices below are the same for all blocks: c is
    // in the first row, c + kPerRow in the second.
    put(gbi::vtx(16 * 32 * blk, 32, 0));
    for (uint32_t c = 0; c + 1 < kPerRow; c++)
      put(gbi::tri2(c, c + 1, c + kPerRow, c + kPerRow, c + 1, c + kPerRow + 1));  // facing up
  }
  put(gbi::end_dl());
  g.write_u32(flags, 0);
  // Built from the inside out, since each table needs the address of the one it points to.
  const uint32_t group = table(kModel + 0x100, {flags, list});
  const uint32_t groups = table(kModel + 0x200, {group});
  const uint32_t variants = table(kModel + 0x300, {groups});
  const uint32_t data = table(kModel, {vertices, vertices, variants});
  const uint32_t handle = kModel + 0x400;
  g.write(handle, game::kernel::MemHandle::data, data);
  g_model_handle = handle;

  // One cell over everything with the one instance, placed at the origin.
  const uint32_t instances = kModel + 0x600, rect = kModel + 0x700, model_record = kModel + 0x800;
  const uint32_t cell_data = table(kModel + 0x500, {instances});
  g.write(instances, w::CellInstances::count, 1u);
  const uint32_t instance = instances + w::CellInstances::records;
  g.write(model_record, w::instance_model::collision_variant, int8_t{0});
  g.write(instance, w::ModelInstance::model, model_record);
  const uint32_t scratch = kModel + 0xA00;
  // The identity is made as a float matrix in scratch memory and then converted into the
  // fixed-point placement that the instance holds.
  game::guest::call_guest(g, sym::mtxf_identity, scratch);
  game::guest::call_guest(g, sym::mtxf_to_fixed, scratch, instance + w::ModelInstance::placement);
  game::math::write_vec3(g, instance + w::ModelInstance::bounds, {-1, -1, -1});
  // The terrain spans x 0 to 15 and z 0 to 67 at height 0, so the bounds leave a margin of one
  // unit on each side and give the flat model some height.
  game::math::write_vec3(g, instance + w::ModelInstance::bounds + 12, {16, 1, 2 * kBlocks});
  g.write_f32(rect, -1000), g.write_f32(rect + 4, -1000), g.write_f32(rect + 8, 1000), g.write_f32(rect + 12, 1000);
  const uint32_t cell_handle = kModel + 0x900;
  g.write(cell_handle, game::kernel::MemHandle::data, cell_data);
  g.write(w::World::base, w::World::loaded_cell_count, 1);
  g.write(w::World::base + w::World::loaded_cells[0].off, w::LoadedCell::data, cell_handle);
  g.write(w::World::base + w::World::loaded_cells[0].off, w::LoadedCell::cell, rect);

  struct Move {
    float x, y, z, gx, gy, gz;
  };
  std::mt19937 rng(115);
  std::uniform_real_distribution<float> px(0.5f, 15.5f), pz(0.5f, 2.0f * kBlocks - 0.5f), step(-3.0f, 3.0f),
      height(0.25f, 2.0f);
  std::vector<Move> moves(kMoves);
  for (Move& mv : moves) {
    // The braces and the commas fix the order of the random draws, so the seed gives the same
    // moves each time. The goal lies below the start by a second draw of height: from 0.5 a drop
    // of 1.5 passes through the terrain at 0, while from 2 a drop of 0.25 stays above it.
    mv = {px(rng), height(rng), pz(rng), 0, 0, 0};
    mv.gx = mv.x + step(rng), mv.gy = mv.y - height(rng), mv.gz = mv.z + step(rng);
  }
  auto batch = [&](bool model) {
    g.write_u32(kCollisionHookList, sym::collide_hook_mesh);
    g.write_u32(kCollisionHookList + 4, model ? sym::collide_hook_models : 0);
    g.write_u32(kCollisionHookList + 8, 0);
    uint32_t met = 0;
    for (const Move& mv : moves) {
      game::math::write_vec3(g, kBody + Actor::position.off, {mv.x, mv.y, mv.z});
      game::guest::call_guest<uint32_t>(g, sym::collide_move, kBody, mv.gx, mv.gy, mv.gz, kParams);
      met += g.read(kHomeResult, CollisionResult::object) != 0 ? 1 : 0;
    }
    return met;
  };
  Pair pair;
  uint32_t met = 0;
  for (auto _ : state) pair.run([&] { met = batch(true); }, [&] { benchmark::DoNotOptimize(batch(false)); });
  // Guards the model setup as a whole: if a table, handle or cell were wrong and the hook found no
  // triangles, the benchmark reports an error instead of a flattering time.
  if (met == 0) state.SkipWithError("no move met the model");
  pair.report(state, kMoves);
}
BENCHMARK(BM_CollideMoveModel);

}  // namespace

BENCHMARK_MAIN();
