// The level model hook: model instances of the loaded cells, their
// collision display lists in the move's ray space, and the look-at matrix
// of that space.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "tests/collision/support/object_support.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::ModelInstance;
using game::world::World;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;
using MS = ModelSweep;

constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kBody = colltest::kBodyArea;
constexpr uint32_t kScratch = kBody + 0x800;
// The arena grows upward from here, while kScratch below it has 0x800 bytes for matrices and
// hand-made blocks. A test that puts more than that in the scratch area would run into the arena.
constexpr uint32_t kArena = kBody + 0x1000;

// A wall triangle in the model's plane x = 0 around (0, 1, 0), wound to
// face -x: v0 (0, -1, -2), v1 (0, 3, 0), v2 (0, -1, 2); v3..v5 the same at x = -1.
const std::vector<std::array<int16_t, 3>> kVertices = {{0, -1, -2},  {0, 3, 0},  {0, -1, 2},
                                                       {-1, -1, -2}, {-1, 3, 0}, {-1, -1, 2}};
using List = std::vector<gbi::Cmd>;
// Loads three vertices from the start of the vertex array into cache slots 0 to 2, draws them as
// one triangle and ends the list. The order 0, 1, 2 makes the wall face a body that comes from
// smaller x.
const List kWall = {gbi::vtx(0, 3, 0), gbi::tri1(0, 1, 2), gbi::end_dl()};

struct Group {
  uint32_t flags = 0;
  List list = kWall;
};

struct Instance {
  // With the default move along y = 0.5 from x = 0 to x = 10, this places the wall at x = 5, so
  // the hit is at 0.5. The y of -0.5 turns the path into y = 1 in the model's own space, well
  // inside the triangle.
  Vec3Value at{5, -0.5f, 0};  // placement translation
  std::vector<Group> groups{Group{}};
  uint16_t flags = 0;
  int32_t type_class = 0;
};

class ModelHookTest : public colltest::MoverTest {
 protected:
  colltest::ObjectHooks objects{g, fakes};
  void SetUp() override {
    MoverTest::SetUp();
    objects.set_up();
    // The handle is looked up by the instance's address, and an instance that was never set up
    // gets 0. The count lets a test tell an instance that was rejected early from one whose data
    // was fetched and then missed.
    fake(sym::model_data_get, [this](guest::Guest& gg) {
      data_gets++;
      gg.set_v0(m_models.count(gg.a0()) ? m_models[gg.a0()] : 0);
    });
    fake(sym::actor_type_class, [this](guest::Guest& gg) { gg.set_v0(static_cast<uint32_t>(m_classes[gg.a0()])); });
    // Nothing is released here, only counted, so a handle stays valid for further runs and a test
    // can check that gets and releases are balanced.
    fake(sym::res_release, [this](guest::Guest&) { releases++; });
    colltest::write_params(g, kParams, {.flags = kMoverNoGround | kMoverLiquids, .mesh_response = kResponseSlide});
  }
  // One cell over (-100, -100) .. (100, 100) with the instances.
  std::vector<uint32_t> level(const std::vector<Instance>& instances) {
    const uint32_t rect = m_arena.take(g, 16);
    g.write_f32(rect, -100), g.write_f32(rect + 4, -100), g.write_f32(rect + 8, 100), g.write_f32(rect + 12, 100);
    std::vector<uint32_t> at;
    // The cell's data is an offset block with one entry: the instance count, then the instances
    // from byte 8 on. The lambda also records their addresses, which instance() and the callers
    // need.
    const uint32_t cell_data = worldtest::put_offset_block(
        g, m_arena, {[&](guest::Guest& gg, worldtest::GuestArena& a) {
          const uint32_t list = a.take(gg, 8 + ModelInstance::size * static_cast<uint32_t>(instances.size()));
          gg.write(list, game::world::CellInstances::count, static_cast<uint32_t>(instances.size()));
          for (uint32_t i = 0; i < instances.size(); i++) at.push_back(list + 8 + ModelInstance::size * i);
        }});
    // The instances are filled in only after the block is laid out, because instance() takes
    // models and display lists from the same arena.
    for (uint32_t i = 0; i < instances.size(); i++) instance(at[i], instances[i]);
    const uint32_t h = m_arena.take(g, game::kernel::MemHandle::size_bytes);
    // The loaded cell points to a handle and the handle to the data, so the hook has to follow two
    // steps to get to the instances.
    g.write(h, game::kernel::MemHandle::data, cell_data);
    g.write(World::base, World::loaded_cell_count, 1);
    const uint32_t cell = World::base + World::loaded_cells[0].off;
    g.write(cell, game::world::LoadedCell::data, h);
    g.write(cell, game::world::LoadedCell::cell, rect);
    return at;
  }
  void instance(uint32_t inst, const Instance& spec) {
    const uint32_t model = m_arena.take(g, 16);
    g.write(model, game::world::instance_model::collision_variant, int8_t{0});
    g.write(inst, ModelInstance::model, model);
    g.write(inst, ModelInstance::flags, spec.flags);
    // A recognisable value that the liquid test expects to find again in word2.
    g.write(inst, ModelInstance::liquid_word, 0x1234u);
    call_guest(g, sym::mtxf_identity, kScratch);
    // Byte 0x30 is the last row of the 4x4 float matrix, which holds the translation. The matrix
    // is built in floats in the scratch area and then converted, because the placement is stored
    // in fixed point.
    write_vec3(g, kScratch + 0x30, spec.at);
    call_guest(g, sym::mtxf_to_fixed, kScratch, inst + ModelInstance::placement);
    // The box covers both wall triangles, from x - 1 to x, and leaves one unit to spare below
    // them. It has to contain the crossing point, or a case could miss because of its bounds and
    // not because of its triangles.
    write_vec3(g, inst + ModelInstance::bounds, {spec.at.x - 1, spec.at.y - 2, spec.at.z - 2});
    write_vec3(g, inst + ModelInstance::bounds + 12, {spec.at.x, spec.at.y + 3, spec.at.z + 2});
    m_classes[inst] = spec.type_class;
    using worldtest::EntryBuilder;
    std::vector<EntryBuilder> groups;
    for (const Group& gr : spec.groups)
      groups.push_back([gr](guest::Guest& gg, worldtest::GuestArena& a) {
        worldtest::put_offset_block(
            gg, a,
            {[gr](guest::Guest& g2, worldtest::GuestArena& a2) { g2.write_u32(a2.take(g2, 4), gr.flags); },
             [gr](guest::Guest& g2, worldtest::GuestArena& a2) {
               const uint32_t l = a2.take(g2, 8 * static_cast<uint32_t>(gr.list.size()));
               for (uint32_t i = 0; i < gr.list.size(); i++) {
                 g2.write_u32(l + 8 * i, gr.list[i].w0);
                 g2.write_u32(l + 8 * i + 4, gr.list[i].w1);
               }
             }});
      });
    // The model data is an offset block of three entries: the vertices, four bytes, and a nested
    // block whose single entry is the block of groups. Vertices are 16 bytes apart and only their
    // three 16-bit coordinates are written.
    const uint32_t data = worldtest::put_offset_block(
        g, m_arena,
        {[](guest::Guest& gg, worldtest::GuestArena& a) {
           const uint32_t v = a.take(gg, 16 * static_cast<uint32_t>(kVertices.size()));
           for (uint32_t i = 0; i < kVertices.size(); i++)
             for (uint32_t k = 0; k < 3; k++) gg.write_s16(v + 16 * i + 2 * k, kVertices[i][k]);
         },
         worldtest::bytes_entry(4),
         [&](guest::Guest& gg, worldtest::GuestArena& a) {
           worldtest::put_offset_block(gg, a, {[&](guest::Guest& g2, worldtest::GuestArena& a2) {
                                         worldtest::put_offset_block(g2, a2, groups);
                                       }});
         }});
    const uint32_t h = m_arena.take(g, game::kernel::MemHandle::size_bytes);
    g.write(h, game::kernel::MemHandle::data, data);
    // Filed under the instance's address, the key by which the model_data_get fake finds it.
    m_models[inst] = h;
  }
  void prepare(Vec3Value from, Vec3Value to, uint32_t flags = kMoverNoGround | kMoverLiquids) {
    objects.object(kBody, {.x = from.x, .y = from.y, .z = from.z});
    // Only the flags word is rewritten. The other params keep what SetUp or the test put there, so
    // a test can set mesh_response once and then call run().
    g.write(kParams, MoverParams::flags, flags);
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, to);
    write_vec3(g, kState + S::move.off, {to.x - from.x, to.y - from.y, to.z - from.z});
    g.write(kState, S::may_slide, 1);
  }
  float run(Vec3Value from = {0, 0.5f, 0}, Vec3Value to = {10, 0.5f, 0}) {
    // The flags are read back and passed in again, so flags a test wrote before run() are not
    // replaced by prepare's default.
    prepare(from, to, g.read(kParams, MoverParams::flags));
    call_guest(g, sym::collide_hook_models, kState);
    return g.read(kState, S::nearest);
  }
  int data_gets = 0, releases = 0;

 private:
  worldtest::GuestArena m_arena{kArena};
  std::map<uint32_t, uint32_t> m_models;
  std::map<uint32_t, int32_t> m_classes;
};

// The wall's three vertices in the opposite order, which turns its winding round and makes it face
// +x, away from the body.
const List kReversed = {gbi::vtx(0, 3, 0), gbi::tri1(2, 1, 0), gbi::end_dl()};

TEST_F(ModelHookTest, CommandsAndWindings) {
  struct Case {
    const char* name;
    Group group;
    Vec3Value at{5, -0.5f, 0};
    float nearest;
  };
  // In the two-triangle case the first triangle is wound the wrong way, so only the second, at x =
  // 4, can give the 0.4. With the instance at z = 1 the path runs at z = -1, y = 1 in the model,
  // exactly on the edge from v0 to v1, and that still counts as a hit. Slots 29 to 31 are the last
  // in the cache, and a triangle that names slot 40 is dropped.
  const Case kCases[] = {
      {"load and one triangle", {}, {5, -0.5f, 0}, 0.5f},
      {"two-triangle command, second",
       {0, {gbi::vtx(0, 6, 0), gbi::tri2(2, 1, 0, 3, 4, 5), gbi::end_dl()}},
       {5, -0.5f, 0},
       0.4f},
      {"an unknown command is skipped",
       {0, {gbi::vtx(0, 3, 0), gbi::noop(), gbi::tri1(0, 1, 2), gbi::end_dl()}},
       {5, -0.5f, 0},
       0.5f},
      {"nothing after the end", {0, {gbi::vtx(0, 3, 0), gbi::end_dl(), gbi::tri1(0, 1, 2)}}, {5, -0.5f, 0}, 1.0f},
      {"loaded into later slots", {0, {gbi::vtx(0, 3, 29), gbi::tri1(29, 30, 31), gbi::end_dl()}}, {5, -0.5f, 0}, 0.5f},
      {"positive winding is no hit", {0, kReversed}, {5, -0.5f, 0}, 1.0f},
      {"unless two-sided", {models_hook_data::kGroupTwoSided, kReversed}, {5, -0.5f, 0}, 0.5f},
      {"an edge through the axis", {}, {5, -0.5f, 1}, 0.5f},
      {"group flag 0x80", {0x80}, {5, -0.5f, 0}, 1.0f},
      {"group flag 0x200", {0x200}, {5, -0.5f, 0}, 1.0f},
      {"a triangle naming slot 40", {0, {gbi::vtx(0, 3, 0), gbi::tri1(40, 1, 2), gbi::end_dl()}}, {5, -0.5f, 0}, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    level({{.at = c.at, .groups = {c.group}}});
    releases = 0;
    EXPECT_FLOAT_EQ(run(), c.nearest);
    if (c.nearest < 1.0f) {
      EXPECT_EQ(g.read(kState, S::word_slot2), kHomeResult + CR::object.off);
      EXPECT_EQ(g.read(kState, S::floor_slot), 0u) << "a model instance has no floor";
      EXPECT_EQ(g.read(kState, S::word1), 0xFFFFFFFFu);
    }
    // The model data must be released once per run, whether the wall was hit or missed.
    EXPECT_EQ(releases, 1);
  }
}

TEST_F(ModelHookTest, InstancesNotTested) {
  level({{.flags = game::world::kInstanceNoCollision}});
  EXPECT_EQ(run(), 1.0f);
  // data_gets is not reset between the three checks. It has to stay 0 throughout, which shows that
  // the hook turns down the instance, the zero-length move and the missing response before it
  // fetches model data.
  EXPECT_EQ(data_gets, 0);
  level({{}});
  EXPECT_EQ(run({3, 0.5f, 0}, {3, 0.5f, 0}), 1.0f) << "a body at its goal";
  EXPECT_EQ(data_gets, 0);
  g.write(kParams, MoverParams::mesh_response, int8_t{0});
  EXPECT_EQ(run(), 1.0f) << "no mesh response";
  EXPECT_EQ(data_gets, 0);
}

TEST_F(ModelHookTest, FirstContactOnlyStopsLaterGroupsAndHooks) {
  // Group 1 holds a nearer wall (x = 4) that only a walk past group 0 finds.
  const Group nearer{0, {gbi::vtx(0, 6, 0), gbi::tri1(3, 4, 5), gbi::end_dl()}};
  for (bool first_only : {false, true}) {
    level({{.groups = {Group{}, nearer}}});
    g.write(kParams, MoverParams::flags,
            first_only ? kMoverNoGround | kMoverFirstContactOnly : uint32_t{kMoverNoGround});
    // Group 0's wall at x = 5 is met at 0.5 and group 1's at x = 4 at 0.4. Stopping at the first
    // contact therefore gives the larger fraction, and hooks_done tells the mover to call no
    // further hooks in this pass.
    EXPECT_FLOAT_EQ(run(), first_only ? 0.5f : 0.4f);
    EXPECT_EQ(g.read(kState, S::hooks_done), first_only ? 1 : 0);
  }
}

TEST_F(ModelHookTest, LiquidModelsGiveTheFirstLiquidContactOnly) {
  struct Case {
    const char* name;
    int32_t type_class;
    uint32_t flags;
    uint32_t recorded;
    int32_t pass_state;
  };
  // A nonzero liquid in the result means that one was met earlier in the move, so the last case
  // reports nothing, although class 8 and the flag would otherwise give a contact.
  const Case kCases[] = {
      {"class 2", 2, kMoverNoGround | kMoverLiquids, 0, kPassGoOn},
      {"class 8", 8, kMoverNoGround | kMoverLiquids, 0, kPassGoOn},
      {"without the liquid flag", 2, kMoverNoGround, 0, kPassFree},
      {"a liquid already met", 8, kMoverNoGround | kMoverLiquids, 0x99, kPassFree},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    level({{.type_class = c.type_class}});
    g.write(kParams, MoverParams::flags, c.flags);
    // Setting this before run() works because prepare zeroes the MoverState and not the result
    // record.
    g.write(kHomeResult, CR::liquid, c.recorded);
    run();
    EXPECT_EQ(g.read(kState, S::pass_state), c.pass_state);
    if (c.pass_state == kPassGoOn) {
      EXPECT_EQ(g.read(kState, S::word_slot1), kHomeResult + CR::liquid_kind.off);
      EXPECT_EQ(g.read(kState, S::word1), static_cast<uint32_t>(c.type_class));
      EXPECT_EQ(g.read(kState, S::word_slot2), kHomeResult + CR::liquid.off);
      EXPECT_EQ(g.read(kState, S::word2), 0x1234u);
      EXPECT_EQ(g.read(kState, S::position_slot), kHomeResult + CR::liquid_position.off);
    }
  }
}

TEST_F(ModelHookTest, LoadsOutsideTheCacheWriteOnlyTheSlotsInside) {
  prepare({0, 0.5f, 0}, {10, 0.5f, 0});
  const uint32_t s = kScratch + 0x100, vertices = kScratch + 0x200, group = kScratch + 0x300;
  g.write(s, MS::state, kState);
  // With the identity matrix a vertex keeps its coordinates in ray space, so the ray x of a cache
  // slot, 100 to 103, tells which source vertex was loaded into it.
  call_guest(g, sym::mtxf_identity, s + MS::model_to_ray);
  g.write(s, MS::vertices, vertices);
  g.write(s, MS::nearest_depth, -10.0f);
  for (int16_t i = 0; i < 4; i++) g.write_s16(vertices + 16 * i, static_cast<int16_t>(100 + i));
  // The first load aims at slots -2 to 1, so its third and fourth vertices land in slots 0 and 1.
  // The second aims at slots 30 to 33, and only its first two fit. The others must be skipped
  // without moving the rest along.
  const List list = {gbi::vtx(0, 4, static_cast<uint32_t>(-2)), gbi::vtx(0, 4, 30), gbi::end_dl()};
  // An OffsetBlock {flags 0, the list}.
  const uint32_t n = static_cast<uint32_t>(list.size());
  // Built by hand: the entry count, the offsets of the two entries and the end offset make 16
  // header bytes. The flags word is at 16 and the list at 20. With three commands the block ends
  // at 20 + 24 = 44.
  g.write_u32(group, 2);
  g.write_u32(group + 4, 16);
  g.write_u32(group + 8, 20);
  g.write_u32(group + 12, 20 + 8 * n);
  g.write_u32(group + 16, 0);
  for (uint32_t i = 0; i < n; i++) {
    g.write_u32(group + 20 + 8 * i, list[i].w0);
    g.write_u32(group + 24 + 8 * i, list[i].w1);
  }
  // The routine's frame lies below call_guest's 16-byte area under our sp.
  const uint32_t base = tftest::kTestStackTop - 16 - model_dlist_frame::kSize;
  const uint32_t cache = base + model_dlist_frame::kCache;
  // The stack region is filled before the call, so the words next to the cache still hold the
  // pattern if the routine left them alone. The address is worked out from the frame size and
  // breaks if call_guest or the routine takes a different amount of stack.
  g.fill(base, 0xAB, model_dlist_frame::kSize + 16);
  call_guest(g, sym::collide_model_dlist, s, group);
  EXPECT_EQ(g.u32(cache - 4), 0xABABABABu) << "below slot 0";
  EXPECT_EQ(g.u32(cache + kVertexCacheSlots * CachedVertex::size), 0xABABABABu) << "past slot 31";
  EXPECT_EQ(g.read(cache, CachedVertex::ray[0]), 102.0f) << "slot 0 from the load's third vertex";
  EXPECT_EQ(g.read(cache + CachedVertex::size, CachedVertex::ray[0]), 103.0f);
  EXPECT_EQ(g.read(cache + 31 * CachedVertex::size, CachedVertex::ray[0]), 101.0f);
  EXPECT_EQ(g.read(cache + 30 * CachedVertex::size, CachedVertex::outcode), kOutXPos | kOutYPos | kOutBehind);
}

// Double-precision look-at of the same construction.
std::array<double, 16> look_at(std::array<double, 3> e, std::array<double, 3> t, std::array<double, 3> u) {
  std::array<double, 3> l{t[0] - e[0], t[1] - e[1], t[2] - e[2]};
  auto norm = [](std::array<double, 3>& v, double k) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& c : v) c *= k / n;
  };
  auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  // Scaling by -1 makes l point from the target back to the eye, so whatever lies ahead of the eye
  // ends up at negative depth.
  norm(l, -1);
  auto r = cross(u, l);
  norm(r, 1);
  auto v = cross(l, r);
  norm(v, 1);
  auto dot = [](std::array<double, 3> a, std::array<double, 3> b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // The axes stand in columns and the translation in the last four values, the layout for a point
  // multiplied from the left as a row. The negated dot products move the eye to the origin.
  return {r[0], v[0], l[0], 0, r[1], v[1], l[1], 0, r[2], v[2], l[2], 0, -dot(e, r), -dot(e, v), -dot(e, l), 1};
}

TEST_F(ModelHookTest, LookAtMapsTheMoveOntoTheNegativeDepthAxis) {
  const uint32_t m = kScratch, p = kScratch + 0x40, out = p + 12;
  call_guest(g, sym::mtxf_look_at_guarded, m, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 3.0f, 0.0f, 1.0f, 0.0f);
  // From (1, 2, 3) to (4, 6, 3) is (3, 4, 0), which is 5 long. The eye must map to the origin and
  // the target to 5 units down the negative z axis.
  for (auto [point, expected] : {std::pair{Vec3Value{1, 2, 3}, Vec3Value{0, 0, 0}}, {{4, 6, 3}, {0, 0, -5}}}) {
    write_vec3(g, p, point);
    call_guest(g, sym::mtx_transform_point, m, p, out);
    const Vec3Value r = read_vec3(g, out);
    EXPECT_NEAR(r.x, expected.x, 1e-5f);
    EXPECT_NEAR(r.y, expected.y, 1e-5f);
    EXPECT_NEAR(r.z, expected.z, 1e-5f);
  }
  const std::array<double, 16> d = look_at({1, 2, 3}, {4, 6, 3}, {0, 1, 0});
  for (uint32_t i = 0; i < 16; i++) EXPECT_NEAR(g.f32(m + 4 * i), d[i], 1e-5) << i;
  // Here the up vector is neither of unit length nor at right angles to the look, so the
  // comparison also covers the normalising and the rebuilding of the up axis.
  const std::array<double, 16> d2 = look_at({-3, 0.5, 7}, {2, -1, 1}, {0.2, 1, -0.1});
  call_guest(g, sym::mtxf_look_at_guarded, m, -3.0f, 0.5f, 7.0f, 2.0f, -1.0f, 1.0f, 0.2f, 1.0f, -0.1f);
  for (uint32_t i = 0; i < 16; i++) EXPECT_NEAR(g.f32(m + 4 * i), d2[i], 1e-5) << i;
  // Looking straight down with up along y makes the cross product for the right axis zero, and
  // normalising it would divide by zero. The routine has to fall back to (1, 0, 0), read here from
  // the first column. look_at has no such fallback, so it is not used for comparison.
  call_guest(g, sym::mtxf_look_at_guarded, m, 0.0f, 5.0f, 0.0f, 0.0f, -5.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(g.f32(m + 0x00), 1.0f) << "up along the look: the fallback right axis";
  EXPECT_EQ(g.f32(m + 0x10), 0.0f);
  EXPECT_EQ(g.f32(m + 0x20), 0.0f);
  EXPECT_EQ(g.f32(m + 0x3C), 1.0f);
}

}  // namespace
