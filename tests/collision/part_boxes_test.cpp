// The object part-box hook: objects of the World's second list met as the
// boxes of their model parts, or as one box without a pose.
#include <gtest/gtest.h>

#include <array>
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
#include "game/records/player/object_records.h"
#include "tests/collision/support/object_support.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::actor::ActorStateController;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;

constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kBody = colltest::kBodyArea;
// The records sit at fixed offsets inside the body area: a record that outgrew its gap would
// overwrite the next one.
constexpr uint32_t kObjA = kBody + 0x800, kObjB = kBody + 0x1000;
// The first 0x40 bytes hold the float matrix that translation() builds; SkipsAndStarts keeps an
// object type record at +0x100, clear of that matrix.
constexpr uint32_t kScratch = kBody + 0x2000;
// Slots are 0x40 apart. pose() uses the first two; the test without a pose puts its handle at
// +0x80 and the block behind it at +0xC0.
constexpr uint32_t kHandles = kBody + 0x3000;  // one MemHandle per object
constexpr uint32_t kArena = kBody + 0x4000;

struct Box {
  Vec3Value min, max;
};

// Builds a mover state and its candidate objects in guest memory, then runs the hook on them. A
// test calls prepare() first, then box_object(), pose() for objects with parts, and
// set_second_list(), and finally hook(). The model and resource calls are faked, so m_models and
// local_box_handle decide what the hook finds.
class PartBoxTest : public colltest::MoverTest {
 protected:
  colltest::ObjectHooks objects{g, fakes};
  void SetUp() override {
    MoverTest::SetUp();
    objects.set_up();
    // The object address arrives in a0 and the model handle goes back in v0; an object that was
    // never posed gets 0.
    fake(sym::actor_model_fetch, [this](guest::Guest& gg) { gg.set_v0(model_of(gg.a0())); });
    // Answers any request with the same handle, so a test switches the local box on or off through
    // one field.
    fake(sym::res_get, [this](guest::Guest& gg) { gg.set_v0(local_box_handle); });
    // Only counts. Nothing is freed, so the handle and its data stay valid for the next case.
    fake(sym::res_release, [this](guest::Guest&) { releases++; });
  }
  // An object whose world box is world; posed objects get their parts from
  // parts: local boxes placed by translations.
  uint32_t box_object(uint32_t at, Box world) {
    objects.object(at, {});
    write_vec3(g, at + Actor::world_box.off, world.min);
    // A vector is three floats, 12 bytes, so max follows min directly.
    write_vec3(g, at + Actor::world_box.off + 12, world.max);
    return at;
  }
  // The variants bits are matched against the object's part_mask: with variants 0x2 the part is
  // met under masks 0x2 and 0x3, but not under 0x1 or 0x4.
  struct Part {
    Box local;
    Vec3Value place;
    uint32_t variants;
  };
  // Gives the object a model and one node matrix per part. The model is a nest of offset blocks:
  // entry 1 of the outer block is a block with one entry per part, and entry 1 of each of those is
  // the PartBox. The position in parts is therefore the part index that the hook reports. Call it
  // after box_object(), which sets up the object record.
  void pose(uint32_t obj, const std::vector<Part>& parts, uint32_t mask) {
    // One run of fixed-point matrices, 0x40 bytes each, so that part i is placed by the matrix at
    // nodes + 0x40 * i.
    const uint32_t nodes = m_arena.take(g, 0x40 * static_cast<uint32_t>(parts.size()));
    std::vector<worldtest::EntryBuilder> entries;
    for (uint32_t i = 0; i < parts.size(); i++) {
      translation(parts[i].place, nodes + 0x40 * i);
      // A copy, captured by value below: the entry function runs after this loop has ended, when a
      // reference to a loop local would dangle.
      const Part p = parts[i];
      entries.push_back([p](guest::Guest& gg, worldtest::GuestArena& a) {
        worldtest::put_offset_block(gg, a,
                                    {worldtest::bytes_entry(4), [p](guest::Guest& g2, worldtest::GuestArena& a2) {
                                       const uint32_t r = a2.take(g2, PartBox::size);
                                       corners(g2, p.local, r);
                                       g2.write(r, PartBox::variants, p.variants);
                                       // The eight corners take 8 x 12 = 0x60 bytes; the eight
                                       // bytes behind them get a non-zero filler.
                                       for (uint32_t k = 0x60; k < 0x68; k++) g2.write_u8(r + k, 0xA0);
                                     }});
      });
    }
    const uint32_t data = worldtest::put_offset_block(
        g, m_arena, {worldtest::bytes_entry(4), [&](guest::Guest& gg, worldtest::GuestArena& a) {
                       worldtest::put_offset_block(gg, a, entries);
                     }});
    // Slot 0 belongs to kObjA and any other object gets slot 1, so a third posed object would
    // overwrite the handle of kObjB.
    const uint32_t h = kHandles + 0x40 * (obj == kObjA ? 0 : 1);
    g.write(h, game::kernel::MemHandle::data, data);
    m_models[obj] = h;
    g.write(obj, Actor::node_matrices, nodes);
    g.write(obj + Actor::controller, ActorStateController::part_mask, mask);
  }
  // Writes the min-y face as corners 0 to 3 and the max-y face as 4 to 7, each walked round the
  // rectangle, so corner i + 4 lies straight above corner i. Static, so the entry functions in
  // pose() can call it without capturing the fixture.
  static void corners(guest::Guest& gg, Box b, uint32_t out) {
    const float xs[4] = {b.min.x, b.max.x, b.max.x, b.min.x}, zs[4] = {b.min.z, b.min.z, b.max.z, b.max.z};
    for (uint32_t i = 0; i < 4; i++) {
      write_vec3(gg, out + 12 * i, {xs[i], b.min.y, zs[i]});
      write_vec3(gg, out + 12 * (i + 4), {xs[i], b.max.y, zs[i]});
    }
  }
  void translation(Vec3Value t, uint32_t fixed_out) {
    call_guest(g, sym::mtxf_identity, kScratch);
    // The translation is the fourth row of a float matrix with 16 bytes per row, hence 0x30.
    write_vec3(g, kScratch + 0x30, t);
    // With fixed_out 0 the result is just the float matrix in kScratch, which the caller must copy
    // before the next call overwrites it.
    if (fixed_out != 0) call_guest(g, sym::mtxf_to_fixed, kScratch, fixed_out);
  }
  void prepare(Vec3Value from, Vec3Value to, int8_t response = kResponseSlide, uint8_t body_kind = 1) {
    objects.object(kBody, {.kind = body_kind, .x = from.x, .y = from.y, .z = from.z});
    colltest::write_params(g, kParams, {.flags = kMoverPartBoxes, .object_response = response});
    // Clears the whole state before the fields are set, so nothing is left from the previous case
    // of a table.
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    // Fractions of the move: 1 is the full move without a hit, and a contact lowers it. On a move
    // of 10 along x, a face at x = 4 gives 0.4.
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, to);
    write_vec3(g, kState + S::move.off, {to.x - from.x, to.y - from.y, to.z - from.z});
    g.write(kState, S::may_slide, 1);
  }
  void hook() { call_guest(g, sym::collide_hook_actor_boxes, kState); }
  float nearest() { return g.read(kState, S::nearest); }
  uint32_t model_of(uint32_t obj) {
    const auto it = m_models.find(obj);
    return it == m_models.end() ? 0 : it->second;
  }

  uint32_t local_box_handle = 0;
  int releases = 0;

 private:
  worldtest::GuestArena m_arena{kArena};
  std::map<uint32_t, uint32_t> m_models;
};

// Two wide in x and z but one high, standing on y = 0; the moves run at y = 0.5, through the
// middle of its height.
constexpr Box kUnitBox{{-1, 0, -1}, {1, 1, 1}};
// kUnitBox moved by 5 along x, so its near face is at x = 4.
constexpr Box kAt5{{4, 0, -1}, {6, 1, 1}};

TEST_F(PartBoxTest, PartsOfTheCurrentVariantAreTestedThroughTheirNodeMatrices) {
  struct Case {
    const char* name;
    uint32_t mask;
    float nearest;
    int32_t part;
  };
  // The near faces are one unit before the part centres: the part at 5 is met at x = 4 (0.4) and
  // the part at 3 at x = 2 (0.2). The world box spans both parts, so the mask alone decides
  // between them.
  const Case kCases[] = {
      {"variant 1: the part at 5", 0x1, 0.4f, 0},
      {"variant 2: the part at 3", 0x2, 0.2f, 1},
      {"both: the nearer", 0x3, 0.2f, 1},
      {"neither", 0x4, 1.0f, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prepare({0, 0.5f, 0}, {10, 0.5f, 0});
    box_object(kObjA, {{2, 0, -1}, {6, 1, 1}});
    pose(kObjA, {{kUnitBox, {5, 0, 0}, 0x1}, {kUnitBox, {3, 0, 0}, 0x2}}, c.mask);
    colltest::set_second_list(g, {kObjA});
    // Counted per case: one release is expected from each hook call, even when no part matches the
    // mask.
    releases = 0;
    hook();
    EXPECT_FLOAT_EQ(nearest(), c.nearest);
    EXPECT_EQ(releases, 1) << "the model handle goes back";
    if (c.nearest < 1.0f) {
      EXPECT_EQ(g.read(kState, S::word1), static_cast<uint32_t>(c.part));
      EXPECT_EQ(g.read(kState, S::word2), kObjA);
      EXPECT_EQ(g.u32(kHomeResult + CR::part_record + PartBox::variants.off), c.part == 0 ? 0x1u : 0x2u)
          << "the part's record, copied at once";
    }
  }
}

TEST_F(PartBoxTest, WithoutAPoseTheWholeObjectIsOneBox) {
  struct Case {
    const char* name;
    bool resource;
    float nearest;
  };
  // The local box at the origin through a world matrix to x = 5; the world box at 7.
  for (const Case c : {Case{"the local box through the world matrix", true, 0.4f},
                       Case{"the world box without the resource", false, 0.7f}}) {
    SCOPED_TRACE(c.name);
    prepare({0, 0.5f, 0}, {10, 0.5f, 0});
    box_object(kObjA, {{7, 0, -1}, {9, 1, 1}});
    colltest::set_second_list(g, {kObjA});
    translation({5, 0, 0}, 0);
    g.copy(kObjA + Actor::world_matrix.off, kScratch, 0x40);
    const uint32_t h = kHandles + 0x80, data = kHandles + 0xC0;
    // Three header words: the count, the start of entry 0 right behind the header at 12, and its
    // end at 36, after two vectors of 12 bytes.
    g.write_u32(data, 1);  // an OffsetBlock of the one box
    g.write_u32(data + 4, 12);
    g.write_u32(data + 8, 12 + 24);
    write_vec3(g, data + 12, kUnitBox.min);
    write_vec3(g, data + 24, kUnitBox.max);
    g.write(h, game::kernel::MemHandle::data, data);
    local_box_handle = c.resource ? h : 0;
    // A marker that must survive, since a hit on a whole object has no part record to copy.
    g.write_u32(kHomeResult + CR::part_record + PartBox::variants.off, 0x55u);
    hook();
    EXPECT_FLOAT_EQ(nearest(), c.nearest);
    // No part was met, so the index is -1; 0 would name the first part.
    EXPECT_EQ(g.read(kState, S::word1), 0xFFFFFFFFu);
    EXPECT_EQ(g.u32(kHomeResult + CR::part_record + PartBox::variants.off), 0x55u) << "no part record";
  }
}

TEST_F(PartBoxTest, SkipsAndStarts) {
  struct Case {
    const char* name;
    Vec3Value from;
    int8_t response;
    uint32_t recorded;  // CollisionResult::object
    uint8_t body_kind;
    uint32_t type_flags;
    float nearest;
  };
  const uint32_t kSpares = game::player::kTypeSparesOwner;
  // The third and fourth rows differ only in the recorded object, the last two only in the type
  // flags. The first row shows that a recorded object is still tested under the slide response.
  const Case kCases[] = {
      {"tested", {0, 0.5f, 0}, kResponseSlide, kObjA, 1, 0, 0.4f},
      {"starting inside: fraction 0, no face", {5, 0.5f, 0}, kResponseSlide, 0, 1, 0, 1.0f},
      {"response 7 skips the recorded object", {0, 0.5f, 0}, kResponsePass, kObjA, 1, 0, 1.0f},
      {"response 7, another object recorded", {0, 0.5f, 0}, kResponsePass, kObjB, 1, 0, 0.4f},
      {"an object sparing its source", {0, 0.5f, 0}, kResponseSlide, 0, 2, kSpares, 1.0f},
      {"an object hurting its source", {0, 0.5f, 0}, kResponseSlide, 0, 2, 0, 0.4f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prepare(c.from, {10, 0.5f, 0}, c.response, c.body_kind);
    // Written after prepare(), which sets up the body record anew.
    g.write(kBody, game::player::ObjectInstance::source, kObjA);
    g.write(kBody, game::player::ObjectInstance::type, kScratch + 0x100);
    g.write(kScratch + 0x100, game::player::ObjectType::flags, c.type_flags);
    g.write(kHomeResult, CR::object, c.recorded);
    box_object(kObjA, kAt5);
    // The body is in the list too, yet the expected fractions come from kObjA alone.
    colltest::set_second_list(g, {kObjA, kBody});
    hook();
    EXPECT_FLOAT_EQ(nearest(), c.nearest);
  }
}

TEST_F(PartBoxTest, TheNearerObjectWinsThroughCollideMove) {
  colltest::write_hook_list(g, {sym::collide_hook_actor_boxes});
  prepare({0, 0.5f, 0}, {10, 0.5f, 0});
  box_object(kObjA, {{7, 0, -1}, {9, 1, 1}});
  box_object(kObjB, kAt5);
  pose(kObjB, {{kUnitBox, {5, 0, 0}, 0x1}}, 0x1);
  // kObjA comes first but its world box starts at x = 7; kObjB, met at x = 4, has to replace it.
  colltest::set_second_list(g, {kObjA, kObjB});
  call_guest<uint32_t>(g, sym::collide_move, kBody, 10.0f, 0.5f, 0.0f, kParams);
  EXPECT_EQ(g.read(kHomeResult, CR::object), kObjB);
  EXPECT_EQ(g.read(kHomeResult, CR::part_index), 0);
  EXPECT_EQ(read_vec3(g, kHomeResult + CR::object_position.off).x, 4.0f);
  EXPECT_EQ(g.u32(kHomeResult + CR::part_record + PartBox::variants.off), 0x1u);
  // A loose bound: it shows that the body was held near the face at x = 4 instead of reaching the
  // goal at 10.
  EXPECT_LT(g.read(kBody, Actor::position[0]), 4.0f + 0.5f);
}

}  // namespace
