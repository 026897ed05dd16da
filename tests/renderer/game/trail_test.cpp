// The ModelSystem's trail records: pools and vertex budget, attaching and
// joining, aging, detaching and releasing, laying nodes from an owner.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/random.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_records.h"
#include "game/records/render/records.h"
#include "game/records/math/vector.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::actor::Actor;
using game::player::ObjectInstance;
using game::player::ObjectType;
using game::guest::call_guest;
using namespace game::render;

// Everything these tests touch lives in guest memory, so the scene gives each kind of record a
// fixed block there. The spacing has to hold the largest index in use: definitions go up to 3 and
// objects up to 40. The kMtx block is scratch, with a float matrix at its start, a fixed-point
// copy at +64 and a texture descriptor at +0x100.
constexpr uint32_t kMs = ModelSystem::base;
constexpr uint32_t kDefs = 0x80300000;  // 0x100 bytes per definition
constexpr uint32_t kShapes = 0x80302000;
constexpr uint32_t kObjects = 0x80310000;  // ObjectInstance::size apart
constexpr uint32_t kTypes = 0x80330000;    // 0x40 apart
constexpr uint32_t kActor = 0x80338000;
constexpr uint32_t kMtx = 0x80339000;
// Both values are exact in binary, so the tests can compare with EXPECT_EQ. A node whose life is 0
// needs four steps of 0.25 to stand at -1, and goes with the fifth.
constexpr float kExpiredStep = 0.25f, kExpiredFloor = -1.0f;

// The trail tests' scene on the render fixture holding it: the model
// system with trail definitions and builders of objects, trails and nodes.
struct TrailScene {
  explicit TrailScene(rendertest::RenderTest& fixture) : fx(fixture) {}
  rendertest::RenderTest& fx;
  // Writes the constants that the guest routines load from the data image, then the definitions,
  // and lastly starts the model system. Most scales are 1, so that the lengths and positions a
  // test passes in come out unchanged and expected values can be worked out by hand.
  void set_up() {
    tftest::DataImageWriter d(fx.g);
    d.put_f32(game::math::mtx_build_data::kIdentityOne, 1.0f);
    d.put_f32(game::math::mtx_build_data::kClampUpper, 32767.0f);
    d.put_f32(game::math::mtx_build_data::kClampLower, -32768.0f);
    d.put_f32(game::math::matrix_data::kFixedScale, 65536.0f);
    d.put_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
    d.put(trail_data::expired_step, kExpiredStep);
    d.put(trail_data::expired_floor, kExpiredFloor);
    // Half a unit of u for one unit of distance: a step of 6 adds 3. The accumulating mode uses
    // this, while the mode that spreads u along the chain divides by the total length instead.
    d.put(trail_data::u_per_length, 0.5f);
    for (auto k : {trail_data::set_transform_scale, trail_data::release_key_scale[0], trail_data::release_last_scale[0],
                   trail_data::records_place_scale[0], trail_data::record_place_scale[0]})
      d.put(k, 1.0f);
    d.put(time_scale_actors, 1.0f);
    d.put(time_scale_objects, 1.0f);
    // With a step of 1 and both time scales at 1, one update takes 1 off a life, so a definition's
    // life of 10 can be read as ten updates.
    game::kernel::words::frame_step.set(fx.g, 1.0f);
    game::kernel::words::frame_parity.set(fx.g, 0);
    fx.g.write_u32(kModelShapeTable, kShapes);
    // Stands in for the table lookup: definition index 3 gives 0x80300300, for instance. A test
    // can therefore change a definition by writing to its block, before or after a record is
    // attached to it.
    fx.fake(sym::world_table64_entry, [](guest::Guest& gg) { gg.set_v0(kDefs + 0x100 * gg.a1()); });
    for (int i = 0; i < 4; i++) def(i, 10.0f, 4.0f, 5.0f);
    call_guest(fx.g, sym::model_system_init, kMs);
    // The flip chooses the vertex half from the frame parity, 0 here, and fills the budget to 300.
    // Vertices allocated next therefore start at kMs itself, which the drawing tests rely on for
    // their expected addresses.
    call_guest(fx.g, sym::model_vertex_buffer_flip, kMs);
  }
  // Texture -1 makes records of this definition untextured. The ring, colour and animation fields
  // are left as they are, so a test that needs them has to write them itself.
  void def(int i, float life, float linger, float node_life, uint8_t u_mode = 0) {
    const uint32_t d = kDefs + 0x100 * static_cast<uint32_t>(i);
    fx.g.write(d, ModelRecordDef::life, life);
    fx.g.write(d, ModelRecordDef::linger, linger);
    fx.g.write(d, ModelRecordDef::node_life, node_life);
    fx.g.write(d, ModelRecordDef::texture, -1);
    fx.g.write(d, ModelRecordDef::u_mode, u_mode);
  }
  // Object i with a type of these flags, key and id.
  uint32_t object(uint32_t i, uint32_t type_flags = 0, uint32_t key = 0, uint16_t id = 0) {
    // Calling this again for the same i hands back the same address but also sets its model_count
    // to 0, even if records are still attached. The object's matrix is not touched.
    const uint32_t o = kObjects + ObjectInstance::size * i, t = kTypes + 0x40 * i;
    fx.g.write(t, ObjectType::flags, type_flags);
    fx.g.write(t, ObjectType::is_model, 0);
    fx.g.write(o, ObjectInstance::type, t);
    fx.g.write(o, ObjectInstance::source, key);
    fx.g.write(o, ObjectInstance::type_id, id);
    fx.g.write(o, ObjectInstance::model_count, 0);
    return o;
  }
  uint32_t attach(uint32_t o, int32_t def_index = 0) {
    // The result is the tail of the active list, which is the new record only if one was made.
    // After a refusal it is simply the last record already there; after a join it is the joined
    // record only when that one is last, as in the tests that use it so.
    call_guest(fx.g, sym::model_record_attach, kMs, o, def_index);
    return fx.g.read(kMs + ModelSystem::active_records, ModelList::tail);
  }
  // A float translation matrix at kMtx.
  uint32_t at(float x, float y, float z) {
    // The translation sits in elements 12 to 14 of the matrix, at byte offsets 48, 52 and 56. The
    // same address is returned each time, so a matrix must be used or converted before the next
    // call overwrites it.
    call_guest(fx.g, sym::mtx_identity, kMtx);
    fx.g.write_f32(kMtx + 48, x), fx.g.write_f32(kMtx + 52, y), fx.g.write_f32(kMtx + 56, z);
    return kMtx;
  }
  // Lays a node directly from a float matrix, whichever object owns the record. The routines that
  // place nodes from an owner are given a fixed-point matrix instead.
  uint32_t add_node(uint32_t r, float x, float y = 0, float z = 0) {
    return call_guest<uint32_t>(fx.g, sym::model_record_add_node, kMs, r, at(x, y, z));
  }
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    // The limit of 200 ends the walk if a broken list runs in a circle. It lies above the 32
    // records and 96 nodes of the pools, so a sound list is not cut short.
    for (uint32_t m = fx.g.read(list, ModelList::head); m != 0 && out.size() < 200; m = fx.g.read(m, ModelLink::next))
      out.push_back(m);
    return out;
  }
  int32_t active() const { return fx.g.read(kMs + ModelSystem::active_records, ModelList::count); }
  void update() { call_guest(fx.g, sym::model_system_update, kMs); }
};

class TrailTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
  }
  TrailScene scene{*this};
};

TEST_F(TrailTest, InitFreesEveryRecordAndNodeInAddressOrderAndTheBudgetIsExact) {
  std::vector<uint32_t> records, nodes;
  for (uint32_t i = 0; i < 32; i++) records.push_back(ModelSystem::record(kMs, i));
  for (uint32_t i = 0; i < 96; i++) nodes.push_back(ModelSystem::node(kMs, i));
  EXPECT_EQ(scene.walk(kMs + ModelSystem::free_records), records);
  EXPECT_EQ(scene.walk(kMs + ModelSystem::free_nodes), nodes);
  EXPECT_EQ(scene.active(), 0);

  for (uint32_t parity : {0u, 1u}) {
    game::kernel::words::frame_parity.set(g, parity);
    call_guest(g, sym::model_vertex_buffer_flip, kMs);
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 300);
    // Each half holds 300 vertices of 16 bytes, 4800 bytes in all, so the second begins at kMs +
    // 4800. Taking 296 leaves 4, which start 4736 bytes into the half.
    const uint32_t half = kMs + 4800 * parity;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 296), half);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 5), 0u) << "n + 1 of 4 left";
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 4) << "a refused allocation changes nothing";
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 4), half + 296 * 16) << "exactly n left";
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 0);
  }
}

TEST_F(TrailTest, AThirtyThirdAttachChangesNothing) {
  // Thirty-two objects with one record each use up the pool. The extra object has a fresh index,
  // so its model_count of 0 shows that the refused attach did not count a record it could not
  // give.
  for (uint32_t i = 0; i < 32; i++) scene.attach(scene.object(i));
  const uint32_t o = scene.object(40);
  scene.attach(o);
  EXPECT_EQ(scene.active(), 32);
  EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0);
}

TEST_F(TrailTest, AttachFlagsFollowTheType) {
  struct Case {
    uint32_t type_flags, flags;
  };
  // Bit 2 is present in all four cases; type flag 0x80000000 adds 4 and 0x10000 adds 8, so both
  // together give 14.
  const Case cases[] = {{0, 2}, {0x80000000, 6}, {0x10000, 10}, {0x80010000, 14}};
  uint32_t i = 0;
  for (const Case& c : cases) {
    // The key changes with i because two key-mode objects of equal key and id would share a
    // record. Cases 2 and 3 use 0x1236 and 0x1237 and so get one each.
    const uint32_t o = scene.object(i, c.type_flags, 0x1234 + i, 7);
    const uint32_t r = scene.attach(o, 1);
    EXPECT_EQ(g.read(r, ModelRecord::flags), c.flags) << c.type_flags;
    EXPECT_EQ(g.read(r, ModelRecord::def), kDefs + 0x100);
    EXPECT_EQ(g.read(r, ModelRecord::life), 10.0f);
    EXPECT_EQ(g.read(r, ModelRecord::texture), -1);
    EXPECT_EQ(g.read(r, ModelRecord::random_frame), -1);
    const bool key = c.flags & kTrailKeyMode;
    // In key mode the record stores the object's key and id, which other objects can match.
    // Otherwise it stores the object's own address, with -1 for the id.
    EXPECT_EQ(g.read(r, ModelRecord::owner), key ? 0x1234 + i : o);
    EXPECT_EQ(g.read(r, ModelRecord::id), key ? 7 : -1);
    EXPECT_EQ(g.read(o, ObjectInstance::model_count), 1);
    i++;
  }
}

TEST_F(TrailTest, KeyModeObjectsJoinUntilThreeUpdatesAfterTheLastNode) {
  const uint32_t a = scene.object(0, 0x10000, 0x55, 3), b = scene.object(1, 0x10000, 0x55, 3);
  const uint32_t r = scene.attach(a);
  scene.add_node(r, 9.0f);  // a node far from the origin
  // Joining makes no record but lays a node tied to the joining object, and still counts on that
  // object. The earlier node at x = 9 shows that the new node's position is not carried over from
  // the one before it.
  EXPECT_EQ(scene.attach(b), r) << "same key and id: joined";
  EXPECT_EQ(scene.active(), 1);
  EXPECT_EQ(g.read(b, ObjectInstance::model_count), 1);
  const uint32_t joined = g.read(r + ModelRecord::nodes, ModelList::tail);
  EXPECT_EQ(g.read(joined, ModelNode::key_owner), b);
  EXPECT_EQ(g.read(joined, ModelNode::pos[0]), 0.0f) << "at the origin";

  // The key has to outlast two updates and go with the third. An attach with the same key and id
  // after that finds nothing to join and gets a record of its own.
  scene.update(), scene.update();
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0x55u);
  scene.update();
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u) << "the key is dropped by the third update";
  EXPECT_NE(scene.attach(scene.object(2, 0x10000, 0x55, 3)), r);
}

TEST_F(TrailTest, ARecordWithoutLifeOrNodesGoesByItsFirstUpdate) {
  // With life and linger both 0 and no node laid, nothing keeps the record alive, so one update
  // must move it from the active list back to the free list and make that 32 again.
  scene.def(2, 0.0f, 0.0f, 5.0f);
  scene.attach(scene.object(0), 2);
  scene.update();
  EXPECT_EQ(scene.active(), 0);
  EXPECT_EQ(g.read(kMs + ModelSystem::free_records, ModelList::count), 32);
}

TEST_F(TrailTest, DetachRaisesLifeToTheLingerNeverLowersAndCountsStopAtZero) {
  struct Case {
    float life, after;
  };
  // The linger is 4. A life of 1 is raised to 4, while a life of 6 already exceeds it and stays,
  // so detaching takes the larger of the two.
  for (const Case& c : {Case{1.0f, 4.0f}, Case{6.0f, 6.0f}}) {
    const uint32_t o = scene.object(0);
    const uint32_t r = scene.attach(o);
    g.write(r, ModelRecord::life, c.life);
    // The count is forced to 0 before the detach would lower it, so that a plain decrement would
    // show up as -1.
    g.write(o, ObjectInstance::model_count, 0);
    call_guest(g, sym::model_record_detach, r);
    EXPECT_EQ(g.read(r, ModelRecord::life), c.after);
    EXPECT_EQ(g.read(r, ModelRecord::owner), 0u);
    EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0) << "not below 0";
  }
  const uint32_t o = scene.object(1);
  const uint32_t r = scene.attach(o);
  scene.attach(o);
  // Detaching by owner takes all the records of the object: with two attached, the count must fall
  // from 2 to 0 in one call.
  call_guest(g, sym::model_records_detach_owner, kMs, o);
  EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0);
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u);
}

TEST_F(TrailTest, UModeZeroSpreadsAlongTheChainAndOnePointKeepsZero) {
  const uint32_t r = scene.attach(scene.object(0));
  const uint32_t n0 = scene.add_node(r, 0.0f);
  EXPECT_EQ(g.read(n0, ModelNode::u), 0.0f) << "single node";
  const uint32_t n1 = scene.add_node(r, 0.0f);
  EXPECT_EQ(g.read(n1, ModelNode::u), 0.0f) << "all at one point";
  const uint32_t n2 = scene.add_node(r, 3.0f, 4.0f);
  const uint32_t n3 = scene.add_node(r, 3.0f, 4.0f, 5.0f);
  // The points (0,0,0), (0,0,0), (3,4,0) and (3,4,5) give segments of 0, 5 and 5, so the length is
  // 10 and u becomes 0, 0, 5/10 and 10/10. A segment's length is kept in its older node, which is
  // why n1 holds 5 and the newest holds 0.
  EXPECT_EQ(g.read(r, ModelRecord::length), 10.0f);
  EXPECT_EQ(g.read(n1, ModelNode::seg_length), 5.0f);
  EXPECT_EQ(g.read(n2, ModelNode::u), 0.5f);
  EXPECT_EQ(g.read(n3, ModelNode::u), 1.0f);
  EXPECT_EQ(g.read(n3, ModelNode::seg_length), 0.0f);

  // Freeing from the old end subtracts the freed node's own segment from the total: n0 takes away
  // 0, then n1 takes away 5 of the 10.
  call_guest(g, sym::model_node_free, kMs, r, n0);
  EXPECT_EQ(g.read(r, ModelRecord::length), 10.0f) << "its segment was 0";
  call_guest(g, sym::model_node_free, kMs, r, n1);
  EXPECT_EQ(g.read(r, ModelRecord::length), 5.0f) << "the oldest's segment leaves the total";
}

// A node taken again from the free list still holds the u of its last
// record; on a record whose length is 0 u mode 0 renormalises nothing, so
// only the node's own reset leaves its u at 0.
TEST_F(TrailTest, ARecycledNodeOnARecordOfLengthZeroStartsAtUZero) {
  const uint32_t first = scene.attach(scene.object(0));
  std::vector<uint32_t> used;
  // Nodes at 0, 2 and 4 get u of 0, 0.5 and 1, so the last one goes back to the free list with a
  // value other than 0.
  for (int i = 0; i < 3; i++) used.push_back(scene.add_node(first, 2.0f * static_cast<float>(i)));
  ASSERT_EQ(g.read(used[2], ModelNode::u), 1.0f);
  for (uint32_t n : used) call_guest(g, sym::model_node_free, kMs, first, n);
  // Every free node holds an old u, those just given back among them.
  for (uint32_t i = 0; i < ModelSystem::kNodes; i++) g.write(ModelSystem::node(kMs, i), ModelNode::u, 0.75f);
  const uint32_t r = scene.attach(scene.object(1));
  // These four come from the front of the free list. The three nodes given back above went to its
  // end, so the pool must be emptied, 4 + 92 = 96 nodes, before they are handed out again.
  for (int i = 0; i < 4; i++) {
    const uint32_t n = scene.add_node(r, 5.0f, 5.0f);  // all at one point: length 0
    ASSERT_NE(n, 0u);
    EXPECT_EQ(g.read(r, ModelRecord::length), 0.0f) << i;
    EXPECT_EQ(g.read(n, ModelNode::u), 0.0f) << "node " << i;
  }
  // The same once the nodes given back come round, last.
  for (uint32_t k = 0; k < ModelSystem::kNodes - 4; k++) ASSERT_NE(scene.add_node(r, 5.0f, 5.0f), 0u) << k;
  for (uint32_t n : used) EXPECT_EQ(g.read(n, ModelNode::u), 0.0f) << std::hex << n;
}

TEST_F(TrailTest, AccumulatingUGrowsWithTheDistanceLaid) {
  scene.def(3, 10.0f, 4.0f, 5.0f, 1);
  const uint32_t r = scene.attach(scene.object(0), 3);
  scene.add_node(r, 0.0f);
  const uint32_t n = scene.add_node(r, 6.0f);
  // The first node has no distance behind it and adds nothing. The second lies 6 away, and 6 x 0.5
  // gives 3, both in the record's running total and in the node.
  EXPECT_EQ(g.read(r, ModelRecord::u_acc), 3.0f);
  EXPECT_EQ(g.read(n, ModelNode::u), 3.0f);
}

TEST_F(TrailTest, WhilePausedNothingAgesButTheBudgetIsReset) {
  const uint32_t r = scene.attach(scene.object(0));
  const uint32_t n = scene.add_node(r, 1.0f);
  game::kernel::state::paused.set(g, 1);
  // Spends 10 of the 300 so that the reset can be seen. The flip refills the budget even while the
  // game is paused, though the update before it leaves the lives at 10 and 5.
  call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 10);
  scene.update();
  call_guest(g, sym::model_vertex_buffer_flip, kMs);
  EXPECT_EQ(g.read(r, ModelRecord::life), 10.0f);
  EXPECT_EQ(g.read(n, ModelNode::life), 5.0f);
  EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 300);
}

TEST_F(TrailTest, UpdateScalesTheStepForItsOwnWorkAndPutsItBack) {
  tftest::DataImageWriter d(g);
  d.put(time_scale_objects, 2.0f);
  d.put(time_scale_actors, 3.0f);
  const uint32_t r = scene.attach(scene.object(0));
  // Carrying both owner flags makes both time scales apply, so the step becomes 0.5 x 2 x 3 = 3.
  // That takes the record's life from 10 to 7, its timer from 0 to 3 and the node's life from 5 to
  // 2.
  g.write(r, ModelRecord::flags, kTrailObjectOwner | kTrailActorOwner);
  g.write(r, ModelRecord::owner, kActor);
  g.write(kActor, Actor::flags, 0x10000);
  g.write(kActor, Actor::unk_137, 1);
  const uint32_t n = scene.add_node(r, 1.0f);
  game::kernel::words::frame_step.set(g, 0.5f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_update, kMs, r), 1);
  EXPECT_EQ(g.read(r, ModelRecord::life), 7.0f);
  EXPECT_EQ(g.read(r, ModelRecord::anim_timer), 3.0f);
  EXPECT_EQ(g.read(n, ModelNode::life), 2.0f);
  // The scaled step is written to the shared frame step while the record is updated. If it were
  // left there, whatever ran next in the frame would run six times too fast.
  EXPECT_EQ(game::kernel::words::frame_step.get(g), 0.5f);
  EXPECT_EQ(g.read(r, ModelRecord::owner), kActor) << "flag 0x10000 still held";

  // Clearing the actor's flag makes the next update drop the owner and clear the actor's unk_137.
  // The node has 2 left against a step of 3, and its life stops at 0 instead of reaching -1.
  g.write(kActor, Actor::flags, 0);
  call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u) << "the actor let go";
  EXPECT_EQ(g.read(kActor, Actor::unk_137), 0);
  EXPECT_EQ(g.read(n, ModelNode::life), 0.0f);

  // Expired: falls by the fixed step, unscaled, and goes below the floor.
  for (int i = 0; i < 4; i++) call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  // Four steps of 0.25 bring the node exactly to the floor, and equal is not below. The fifth
  // makes it -1.25, so the node leaves the record and the free list is back at 96.
  EXPECT_EQ(g.read(n, ModelNode::life), -1.0f);
  EXPECT_EQ(g.read(r + ModelRecord::nodes, ModelList::count), 1) << "not below the floor yet";
  call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  EXPECT_EQ(g.read(r + ModelRecord::nodes, ModelList::count), 0);
  EXPECT_EQ(g.read(kMs + ModelSystem::free_nodes, ModelList::count), 96);
}

TEST_F(TrailTest, ReleasingAnOwnerLeavesItsNodesAtItsLastTransform) {
  const uint32_t keyed = scene.object(0, 0x10000, 0x77, 1), plain = scene.object(1);
  const uint32_t rk = scene.attach(keyed);
  const uint32_t rp = scene.attach(plain);
  // Each matrix is converted into its object at once, since both are built in the same scratch
  // block.
  call_guest(g, sym::mtx_to_fixed, scene.at(2.0f, 3.0f, 4.0f), keyed + ObjectInstance::mtx);
  call_guest(g, sym::mtx_to_fixed, scene.at(5.0f, 6.0f, 7.0f), plain + ObjectInstance::mtx);
  // A key-mode attach has already laid a node tied to the object, so releasing the object moves
  // that node to the final transform and refreshes its life from 1 to the definition's 5.
  const uint32_t kn = g.read(rk + ModelRecord::nodes, ModelList::tail);
  g.write(kn, ModelNode::life, 1.0f);
  call_guest(g, sym::model_records_release_owner, kMs, keyed);
  EXPECT_EQ(g.read(kn, ModelNode::key_owner), kNodeReleased);
  EXPECT_EQ(g.read(kn, ModelNode::pos[1]), 3.0f);
  EXPECT_EQ(g.read(kn, ModelNode::life), 5.0f);
  EXPECT_EQ(g.read(rp + ModelRecord::nodes, ModelList::count), 0) << "not its owner";

  // The plain record has no node yet, so this release has to lay one at the object's transform
  // before it drops the owner; afterwards the position could no longer be found through the
  // record.
  call_guest(g, sym::model_records_release_owner, kMs, plain);
  const uint32_t last = g.read(rp + ModelRecord::nodes, ModelList::tail);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(g.read(last, ModelNode::pos[2]), 7.0f);
  EXPECT_EQ(g.read(rp, ModelRecord::owner), 0u);
  EXPECT_EQ(g.read(plain, ObjectInstance::model_count), 0);
}

TEST_F(TrailTest, PlacingLaysANodePerOwnedRecordWithLifeLeft) {
  const uint32_t o = scene.object(0);
  const uint32_t r1 = scene.attach(o), r2 = scene.attach(o);
  // Both records belong to the same object, so the life of 0 is the one thing that can keep the
  // second from getting a node.
  g.write(r2, ModelRecord::life, 0.0f);
  call_guest(g, sym::mtx_to_fixed, scene.at(1.0f, 2.0f, 3.0f), kMtx + 64);
  call_guest(g, sym::model_records_place, kMs, o, kMtx + 64);
  EXPECT_EQ(g.read(r1 + ModelRecord::nodes, ModelList::count), 1);
  EXPECT_EQ(g.read(r2 + ModelRecord::nodes, ModelList::count), 0);
  call_guest(g, sym::model_record_place, kMs, r1, scene.object(1), kMtx + 64);
  EXPECT_EQ(g.read(r1 + ModelRecord::nodes, ModelList::count), 1) << "another owner";
  // Two records match this owner, and the search gives back the one attached first. An id of -1 is
  // what a record outside key mode holds.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::model_record_find, kMs, o, -1), r1);
}

}  // namespace

namespace {

TEST_F(TrailTest, TheTextureFrameByAnimationMode) {
  struct Case {
    const char* name;
    uint8_t mode;
    float timer;
    int32_t count, frame;
  };
  // Mode 1 holds the last frame, 4. Mode 2 wraps, 7 - 5 = 2. Mode 3 runs forth and back over 2 x
  // (5 - 1) = 8 steps, so 6 gives 8 - 6 = 2. With one frame or none those periods would be 0, and
  // the result must still be frame 0. Mode 6 returns the timer even beyond the count.
  const Case cases[] = {{"mode 0 before the end", 0, 2.5f, 5, 2}, {"mode 0 at the last", 0, 4.0f, 5, 4},
                        {"mode 1 past", 1, 9.0f, 5, 4},           {"mode 2 loops", 2, 7.0f, 5, 2},
                        {"mode 3 back", 3, 6.0f, 5, 2},           {"mode 3 one frame", 3, 6.0f, 1, 0},
                        {"mode 6 the timer", 6, 11.0f, 5, 11},    {"mode 2 no frames", 2, 7.0f, 0, 0},
                        {"mode 3 no frames", 3, 7.0f, 0, 0}};
  const uint32_t r = scene.attach(scene.object(0)), desc = kMtx + 0x100;
  for (const Case& c : cases) {
    g.write(kDefs, ModelRecordDef::anim_mode, c.mode);
    g.write(r, ModelRecord::anim_timer, c.timer);
    // The hold is cleared for each case because mode 0 writes it on reaching the last frame, and a
    // value from an earlier case would hide whether this one wrote it.
    g.write(r, ModelRecord::anim_hold, 0.0f);
    g.write(desc, TexDesc::images, c.count);
    EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_tex_frame, r, kDefs, desc), c.frame) << c.name;
    if (c.mode == 0) {
      EXPECT_EQ(g.read(r, ModelRecord::anim_hold), c.frame == 4 ? 5.0f : 0.0f) << c.name;
    }
  }
}

// --- drawing ---

constexpr uint32_t kHandle = 0x8033A000;
constexpr uint32_t kTexHeader = 0x8033A100;
constexpr uint32_t kView = 0x8033B000;
constexpr uint32_t kRing = 4;  // V of the drawing definition

// The render-state services leave markers: G_NOOP with a tag and their argument.
enum Marker : uint32_t { kMarkRender = 1, kMarkCombine, kMarkInvalidate, kMarkTexLoad };
// A no-op keeps its place in the display list, so comparing the emitted list checks both which
// service was called with which argument and where that call fell among the real commands.
gbi::Cmd marker(Marker m, uint32_t arg) { return gbi::command(gbi::Op::noop, m, arg); }

class TrailDrawTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
    tftest::DataImageWriter d(g);
    d.put(trail_data::blend_one, 1.0f);
    d.put(trail_data::shape_unit, 1.0f);
    d.put(trail_data::shape_to_vertex, 1.0f);
    d.put(trail_data::unsigned_threshold, 2147483648.0f);
    d.put(trail_data::u_period, 1.0f);
    d.put(trail_data::view_dir_z, 1.0f);
    d.put(trail_data::follow_scale[0], 1.0f);
    g.write(kDefs, ModelRecordDef::ring_size, static_cast<uint8_t>(kRing));
    fake(sym::set_render_mode, [](guest::Guest& t) { game::kernel::dl_append(t, marker(kMarkRender, t.a0())); });
    fake(sym::set_combine_mode, [](guest::Guest& t) { game::kernel::dl_append(t, marker(kMarkCombine, t.a0())); });
    fake(sym::tex_cache_invalidate, [](guest::Guest& t) { game::kernel::dl_append(t, marker(kMarkInvalidate, 0)); });
    fake(sym::tex_load, [](guest::Guest& t) { game::kernel::dl_append(t, marker(kMarkTexLoad, t.a2())); });
    // The answer is read when the guest asks, so a test can switch resident between draws. A
    // handle of 0 tells the drawing code that the texture is not there yet.
    fake(sym::tex_request_load, [this](guest::Guest& t) { t.set_v0(resident ? kHandle : 0); });
    fake(sym::tex_resolve, [](guest::Guest& t) {
      t.write(t.a1(), TexDesc::images, 1);
      t.write(t.a1(), TexDesc::header, kTexHeader);
    });
    // Empties the list so that a test compares commands from its own draws.
    clear_list();
  }
  // A record of definition 0 with nodes at these x.
  uint32_t trail(std::initializer_list<float> xs) {
    // Object 0 owns every record made here, so two calls give two records with one owner. It is
    // not in key mode, so the second call does not join the first.
    const uint32_t r = scene.attach(scene.object(0));
    for (float x : xs) scene.add_node(r, x);
    return r;
  }
  void textured(uint32_t r, uint8_t kind) {
    // Overrides the texture on this one record and leaves the definition untextured. The format
    // kind goes into the header that the faked resolve hands out, which all textured records here
    // share.
    g.write(r, ModelRecord::texture, 0);
    g.write(kTexHeader, TexHeader::format, kind);
  }
  void draw(uint32_t r, uint32_t view = kView) { call_guest(g, sym::model_draw, kMs, r, view); }
  static gbi::Cmd mtx_of(uint32_t node) { return gbi::mtx(ModelNode::mtx_of(node, 0), gbi::kMtxLoad); }
  // The commands of one segment between rings at a and b.
  static std::vector<gbi::Cmd> segment(uint32_t a, uint32_t older, uint32_t b, bool closed) {
    // A vertex is transformed by the matrix current when it is loaded, so the older node's matrix
    // must come between the two rings. It then stays current for the next segment, whose first
    // ring belongs to that node; an inner ring is thus loaded twice and a segment costs 8
    // vertices.
    std::vector<gbi::Cmd> s = {gbi::vtx(a, kRing, 0), mtx_of(older), gbi::vtx(b, kRing, kRing)};
    // The newer ring sits in slots 0 to 3 and the older in 4 to 7. For k = 0 the quad is the
    // triangles 0, 4, 5 and 0, 5, 1. An open ring has three such quads, and a closed one adds 3,
    // 7, 4 and 3, 4, 0 to join the last vertex to the first.
    for (uint32_t k = 0; k + 1 < kRing; k++)
      s.push_back(gbi::tri2(k, kRing + k, kRing + k + 1, k, kRing + k + 1, k + 1));
    if (closed) s.push_back(gbi::tri2(kRing - 1, 2 * kRing - 1, kRing, kRing - 1, kRing, 0));
    return s;
  }
  static std::vector<gbi::Cmd> cat(std::vector<gbi::Cmd> a, const std::vector<gbi::Cmd>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  bool resident = true;
  TrailScene scene{*this};
};

TEST_F(TrailDrawTest, TheWordsOfOneSegment) {
  const uint32_t r = trail({0.0f, 1.0f});
  const auto nodes = scene.walk(r + ModelRecord::nodes);
  draw(r);
  const auto cmds = emitted();
  ASSERT_GE(cmds.size(), 3u);
  // Literal words pin the encoding without relying on the command builders. A vertex load holds
  // its count and twice its end slot, so 4 vertices ending at slot 8 give 0x01004010. Triangle
  // indices are doubled as well: 0, 4, 5 becomes 00, 08, 0A.
  EXPECT_EQ(cmds[0].w0, 0xDA380003u);
  EXPECT_EQ(cmds[0].w1, ModelNode::mtx_of(nodes[1], 0));
  EXPECT_EQ(cmds[1].w0, 0x01004008u);
  EXPECT_EQ(cmds[2].w0, 0xDA380003u);
  EXPECT_EQ(cmds[2].w1, ModelNode::mtx_of(nodes[0], 0));
  EXPECT_EQ(cmds[3].w0, 0x01004010u);
  EXPECT_EQ(cmds[4].w0, 0x0600080Au);
  EXPECT_EQ(cmds[4].w1, 0x000A02u);
}

TEST_F(TrailDrawTest, DrawingCases) {
  const uint32_t a = kMs, b = kMs + kRing * 16;
  struct Case {
    const char* name;
    bool closed, newest_dead, resident;
    int kind;                     // -1 untextured
    std::vector<gbi::Cmd> state;  // before the first G_MTX
    bool texload, empty;
  };
  const Case cases[] = {
      {"open ring", false, false, true, -1, {}, false, false},
      {"closed ring", true, false, true, -1, {}, false, false},
      {"newest node without life", false, true, true, -1, {}, false, false},
      {"texture not resident", false, false, false, 0, {}, false, true},
      {"format kind 1", false, false, true, 1, {marker(kMarkCombine, 38), marker(kMarkRender, 13)}, true, false},
      {"format kind 2 keeps the combine mode", false, false, true, 2, {marker(kMarkRender, 13)}, true, false},
      {"format kind 3 tints, environment first",
       false,
       false,
       true,
       3,
       {marker(kMarkCombine, 39), marker(kMarkRender, 13), gbi::set_env_color(0x445566FF),
        gbi::set_prim_color(0, 0, 0x112233FF)},
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Refills the budget and returns to the start of the half, so that the two rings of each case
    // land at the same addresses a and b.
    call_guest(g, sym::model_vertex_buffer_flip, kMs);
    g.write(kDefs, ModelRecordDef::closed, static_cast<uint8_t>(c.closed));
    for (uint32_t i = 0; i < 3; i++) g.write(kDefs, ModelRecordDef::prim[i], static_cast<uint8_t>(0x11 * (i + 1)));
    for (uint32_t i = 0; i < 3; i++) g.write(kDefs, ModelRecordDef::env[i], static_cast<uint8_t>(0x11 * (i + 4)));
    const uint32_t r = trail({0.0f, 1.0f});
    const auto nodes = scene.walk(r + ModelRecord::nodes);
    if (c.newest_dead) g.write(nodes[1], ModelNode::life, 0.0f);
    if (c.kind >= 0) textured(r, static_cast<uint8_t>(c.kind));
    resident = c.resident;
    releases.clear();
    clear_list();
    draw(r);
    std::vector<gbi::Cmd> want;
    if (!c.empty) {
      want = c.state;
      if (c.texload) want.push_back(marker(kMarkTexLoad, 0));
      // Drawing runs from the newest node to the oldest, so the tail's matrix comes first. It is
      // sent even if that node has no life left, and then no segment follows.
      want.push_back(mtx_of(nodes[1]));
      if (!c.newest_dead) want = cat(want, segment(a, nodes[0], b, c.closed));
    }
    EXPECT_EQ(emitted(), want);
    // A texture that was obtained must be given back once per draw. An untextured record, or one
    // whose texture was not resident, has nothing to give back.
    EXPECT_EQ(releases.size(), c.kind >= 0 && c.resident ? 1u : 0u);
    // Clears the pool for the next case. The life is set to 0 after the detach because detaching
    // would raise it to the linger again; the updates then run until the nodes have expired and
    // the record is gone.
    call_guest(g, sym::model_records_detach_owner, kMs, scene.object(0));
    g.write(r, ModelRecord::life, 0.0f);
    while (scene.active() > 0) scene.update();
  }
}

TEST_F(TrailDrawTest, ModelsDrawSetsTheStateThenDrawsEveryRecord) {
  const uint32_t r0 = trail({0.0f, 1.0f}), r1 = trail({2.0f});
  (void)r1;
  call_guest(g, sym::models_draw, kMs, kView);
  // The raw words are a pipe sync, one-cycle mode, texturing off, and two geometry mode changes:
  // the first clears fog, lighting, texture generation and back-face culling, the second sets
  // smooth shading. Markers between them fix where the services are called.
  const std::vector<gbi::Cmd> state = {
      gbi::Cmd{0xE7000000, 0}, marker(kMarkRender, 14),    gbi::Cmd{0xE3000A01, 0}, marker(kMarkCombine, 28),
      gbi::Cmd{0xD7000000, 0}, marker(kMarkInvalidate, 0), gbi::Cmd{0xD9F8FBFF, 0}, gbi::Cmd{0xD9FFFFFF, 0x00200004}};
  const auto nodes = scene.walk(r0 + ModelRecord::nodes);
  EXPECT_EQ(emitted(), cat(cat(state, {mtx_of(nodes[1])}), segment(kMs, nodes[0], kMs + 64, false)))
      << "the one-node record draws nothing";
}

TEST_F(TrailDrawTest, ASpentBudgetLeavesTheUnfinishedSegmentAndLaterRecordsTheirFirstMatrix) {
  const uint32_t r0 = trail({0.0f, 1.0f}), r1 = trail({0.0f, 1.0f});
  // Leaves exactly one ring of 4 vertices and works out its address from the start of the block
  // just taken.
  const uint32_t left = call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 300 - 4) + 296 * 16;
  clear_list();
  call_guest(g, sym::models_draw_records, kMs, kView);
  const auto n0 = scene.walk(r0 + ModelRecord::nodes), n1 = scene.walk(r1 + ModelRecord::nodes);
  // The first record gets its newest ring and loads the older matrix before the second ring is
  // refused, so no triangles follow. The next record sends its first matrix and is refused at
  // once.
  EXPECT_EQ(emitted(), (std::vector<gbi::Cmd>{mtx_of(n0[1]), gbi::vtx(left, kRing, 0), mtx_of(n0[0]), mtx_of(n1[1])}));
}

TEST_F(TrailDrawTest, RingsBlendShapeAndColourByAge) {
  fake(sym::cosf, [](guest::Guest& t) { t.set_fpr_f32(0, 0.5f); });
  tftest::DataImageWriter d(g);
  d.put(trail_data::fade_amplitude, 0.5f);  // f = 0.25, k = 0.75
  d.put(trail_data::shape_to_vertex, 4.0f);
  g.write(kDefs, ModelRecordDef::ring_size, static_cast<uint8_t>(2));
  g.write(kDefs, ModelRecordDef::scale_a, static_cast<uint8_t>(2));
  g.write(kDefs, ModelRecordDef::scale_b, static_cast<uint8_t>(1));
  g.write(kDefs, ModelRecordDef::repeats, static_cast<uint8_t>(2));
  // Point A is (1, 2, 3) and is doubled by its scale; point B is (5, 6, 7) and is kept. The blend
  // therefore runs from (2, 4, 6) to (5, 6, 7).
  for (uint32_t c = 0; c < 3; c++) {
    g.write_f32(kShapes + 4 * c, static_cast<float>(c + 1));
    g.write_f32(kShapes + ShapePoint::size + 4 * c, static_cast<float>(c + 5));
  }
  const uint32_t e = kDefs + ModelRecordDef::ring;
  g.write(e, RingVertex::point_a, static_cast<uint16_t>(0));
  g.write(e, RingVertex::point_b, static_cast<uint16_t>(1));
  const uint8_t colour_a[4] = {10, 20, 30, 40}, colour_b[4] = {110, 120, 130, 0};  // a, b, g, r
  for (uint32_t i = 0; i < 4; i++) g.write_u8(e + i, colour_a[i]), g.write_u8(e + 4 + i, colour_b[i]);
  const uint32_t r = trail({0.0f});
  const uint32_t n = scene.walk(r + ModelRecord::nodes)[0];
  g.write(kTexHeader, TexHeader::log2_w, static_cast<uint8_t>(3));
  g.write(kTexHeader, TexHeader::log2_h, static_cast<uint8_t>(2));
  g.write(kHandle, TexDesc::header, kTexHeader);
  const uint32_t verts = 0x8033C000;
  // A fill pattern unlike any expected result shows which bytes the builder leaves alone.
  for (uint32_t i = 0; i < 32; i++) g.write_u8(verts + i, 0xAB);
  call_guest(g, sym::model_node_build_ring, r, n, verts, 0.5f, 0u);
  EXPECT_EQ(static_cast<int16_t>(g.u16(verts)), 17);  // (2 + (5 - 2) x 0.75) x 4
  // y is (4 + (6 - 4) x 0.75) x 4 = 22 and z is (6 + (7 - 6) x 0.75) x 4 = 27.
  EXPECT_EQ(static_cast<int16_t>(g.u16(verts + 2)), 22);
  EXPECT_EQ(static_cast<int16_t>(g.u16(verts + 4)), 27);
  EXPECT_EQ(g.u32(verts + 8), 0xABABABABu) << "no descriptor: s, t untouched";
  EXPECT_EQ(g.u32(verts + 12), 0x0A695F55u) << "r 40 toward 0, g, b, a";
  EXPECT_EQ(g.u16(verts + 6), 0xABABu) << "the flag word is never written";

  call_guest(g, sym::model_node_build_ring, r, n, verts, 0.5f, kHandle);
  EXPECT_EQ(g.u16(verts + 8), 256u) << "32 x 8 texels x 2 repeats x u";
  EXPECT_EQ(g.u16(verts + 10), 0u);
  // The height is 4 texels, so with two vertices in the ring t goes from 0 to 32 x 4 = 128 in a
  // single step.
  EXPECT_EQ(g.u16(verts + 16 + 10), 128u) << "t steps by 1 / (V - 1)";

  d.put(trail_data::fade_amplitude, -0.5f);  // f = -0.25, k = 1.25: past colour B
  call_guest(g, sym::model_node_build_ring, r, n, verts, 0.5f, 0u);
  // The other channels overshoot B but still fit a byte: g is 30 + 125 = 155, b is 20 + 125 = 145
  // and a is 10 + 125 = 135, or 9B, 91 and 87.
  EXPECT_EQ(g.u32(verts + 12), 0xF69B9187u) << "r 40 - 50 = -10 keeps the low byte of its unsigned conversion";
}

TEST_F(TrailDrawTest, RandomFramesFromTheSeededState) {
  const uint32_t r = scene.attach(scene.object(0)), desc = kMtx + 0x100;
  g.write(desc, TexDesc::images, 7);
  constexpr uint32_t kSeed = 0x12345678;
  const uint32_t s1 = game::math::rand_step(kSeed), s2 = game::math::rand_step(s1);
  g.write_u32(game::math::kRandState, kSeed);
  g.write(kDefs, ModelRecordDef::anim_mode, static_cast<uint8_t>(4));
  EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_tex_frame, r, kDefs, desc), game::math::rand_output(s1) % 7);
  EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_tex_frame, r, kDefs, desc), game::math::rand_output(s2) % 7)
      << "mode 4: a new one every call";

  // The same seed is put back so that mode 5 must arrive at s1 too. It stores its choice in the
  // record, whose -1 from the attach means none was made; the mode 4 calls before it left that
  // value alone.
  g.write_u32(game::math::kRandState, kSeed);
  g.write(kDefs, ModelRecordDef::anim_mode, static_cast<uint8_t>(5));
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_tex_frame, r, kDefs, desc), game::math::rand_output(s1) % 7)
        << i;
  EXPECT_EQ(g.read(r, ModelRecord::random_frame), game::math::rand_output(s1) % 7);
  EXPECT_EQ(g.u32(game::math::kRandState), s1) << "mode 5 chooses once";
}

TEST_F(TrailDrawTest, UModeTwoRenormalisesKeyModeChainsAfterFollowing) {
  for (uint8_t u_mode : {0, 2}) {
    SCOPED_TRACE(u_mode);
    g.write(kDefs, ModelRecordDef::u_mode, u_mode);
    uint32_t r = 0;
    const float xs[3] = {0.0f, 2.0f, 6.0f};
    for (uint32_t i = 0; i < 3; i++) {
      // Equal key and id put the three objects on one record with a node each. The key depends on
      // the mode, 0x99 and then 0x9B, so the second pass does not join the record of the first.
      const uint32_t o = scene.object(i, 0x10000, 0x99 + u_mode, 4);
      r = scene.attach(o);
      // The transform is set after the attach, so it is following the owners that brings the nodes
      // to 0, 2 and 6. Mode 2 then recomputes u as 0, 2/6 and 1, while mode 0 leaves the zeros
      // from when the nodes were laid.
      call_guest(g, sym::mtx_to_fixed, scene.at(xs[i], 0.0f, 0.0f), o + ObjectInstance::mtx);
    }
    const auto n = scene.walk(r + ModelRecord::nodes);
    ASSERT_EQ(n.size(), 3u);
    call_guest(g, sym::model_record_follow_owners, r);
    EXPECT_EQ(g.read(r, ModelRecord::length), 6.0f);
    const float want[3] = {0.0f, u_mode == 2 ? 2.0f / 6.0f : 0.0f, u_mode == 2 ? 1.0f : 0.0f};
    for (uint32_t i = 0; i < 3; i++) EXPECT_FLOAT_EQ(g.read(n[i], ModelNode::u), want[i]) << i;
  }
}

TEST_F(TrailDrawTest, ABudgetSpentOverTwoViewsLeavesLaterRecordsTheirFirstMatrix) {
  const uint32_t r0 = scene.attach(scene.object(0));
  for (int i = 0; i < 20; i++) scene.add_node(r0, static_cast<float>(i));  // 19 segments, 152 vertices a View
  const uint32_t r1 = trail({0.0f, 1.0f});
  const auto n1 = scene.walk(r1 + ModelRecord::nodes);
  call_guest(g, sym::models_draw_records, kMs, kView);
  // One view takes 19 x 8 vertices for the long trail and 8 for the short one, 160 together. No
  // flip comes between the views, so the second starts with 140: 17 segments use 136 and the last
  // 4 go to one more ring.
  EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 300 - 160);
  clear_list();
  call_guest(g, sym::models_draw_records, kMs, kView + 0x1000);
  EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 0);
  const auto cmds = emitted();
  size_t vtx = 0;
  for (const gbi::Cmd& c : cmds) vtx += c.op() == gbi::Op::vtx;
  EXPECT_EQ(vtx, 17u * 2 + 1) << "17 whole segments and the first ring of the 18th";
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds[cmds.size() - 3].op(), gbi::Op::vtx);
  EXPECT_EQ(cmds[cmds.size() - 2].op(), gbi::Op::mtx) << "the unfinished segment's matrix stays";
  EXPECT_EQ(cmds.back(), mtx_of(n1[1])) << "the later record: its first matrix alone";
}

TEST_F(TrailDrawTest, CameraFacingNodesAtOneXShareOneFrame) {
  call_guest(g, sym::mtx_identity, kView + game::screen::View::world_to_cam);
  const uint32_t r = scene.attach(scene.object(0, game::player::kTypeTrailCameraFacing));
  ASSERT_TRUE(g.read(r, ModelRecord::flags) & kTrailCameraFacing);
  // The first two nodes share x = 0 and differ in y and z, so equal matrices for them show that
  // the grouping goes by x alone.
  scene.add_node(r, 0.0f), scene.add_node(r, 0.0f, 5.0f, 1.0f), scene.add_node(r, 3.0f);
  const auto n = scene.walk(r + ModelRecord::nodes);
  call_guest(g, sym::model_record_face_camera, r, kView);
  for (uint32_t i = 0; i < 64; i += 4)
    EXPECT_EQ(g.u32(ModelNode::mtx_of(n[0], 0) + i), g.u32(ModelNode::mtx_of(n[1], 0) + i)) << i;
  // The shared frame stands at the last of them, (0, 5, 1); the newest keeps its rotation at its own place.
  const uint32_t m = 0x8033D000;
  call_guest(g, sym::mtxf_from_fixed, m, ModelNode::mtx_of(n[1], 0));
  EXPECT_EQ(g.f32(m + 52), 5.0f);
  EXPECT_EQ(g.f32(m + 56), 1.0f);
  call_guest(g, sym::mtxf_from_fixed, m + 64, ModelNode::mtx_of(n[2], 0));
  EXPECT_EQ(g.f32(m + 64 + 48), 3.0f);
  EXPECT_EQ(g.f32(m + 64 + 52), 0.0f);
  // The first twelve floats are the three rotation rows. The translation is left out because the
  // newest node stands at its own position.
  for (uint32_t i = 0; i < 12; i++) EXPECT_EQ(g.f32(m + 4 * i), g.f32(m + 64 + 4 * i)) << i;
}

// The frame is built from the nodes and the View alone: whatever the guest
// stack below sp held before gives the same matrix.
TEST_F(TrailDrawTest, TheFacingFrameOfANodeIsTheSameOnADirtyStack) {
  call_guest(g, sym::mtx_identity, kView + game::screen::View::world_to_cam);
  g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
  const uint32_t node = 0x8033E000, next = node + ModelNode::size, m = 0x8033D000;
  // Clears two neighbouring nodes outside the pool, which puts the following one at the origin.
  // The direction from it to the node at y = 4 is then exactly +y.
  g.fill(node, 0, 2 * ModelNode::size);
  g.write(node, ModelNode::pos[1], 4.0f);  // the following node at the origin: up along +y
  g.write(node, ModelNode::scale[0], 2.0f);
  g.write(node, ModelNode::scale[1], 3.0f);
  g.write(node, ModelNode::scale[2], 4.0f);
  // Rows side, up and the view direction (0, 0, 1) with y and z negated,
  // each scaled; the node's position as translation.
  const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -4, 0, 0, 4, 0, 1};
  for (uint32_t fill : {0u, 0x3F800000u, 0xC2C80000u}) {
    // Fills the kilobyte below sp with 0, 1.0 and -100.0 in turn. A routine that read a stack slot
    // before writing it would give different matrices; the 7.0 put into the output likewise
    // exposes an element that is not written.
    for (uint32_t a = g.sp() - 1024; a < g.sp(); a += 4) g.write_u32(a, fill);
    for (uint32_t i = 0; i < 16; i++) g.write_f32(m + 4 * i, 7.0f);
    call_guest(g, sym::model_node_facing_matrix, node, next, kView, m);
    for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(g.f32(m + 4 * i), expected[i]) << std::hex << fill << " " << i;
  }
}

TEST_F(TrailDrawTest, FollowingOwnersCopiesAReleasedNodeAndRefreshesTheRecord) {
  const uint32_t r = trail({0.0f, 3.0f});
  // The record was made by a plain object, so the key-mode bit is added by hand to make the nodes
  // follow owners of their own.
  g.write(r, ModelRecord::flags, g.read(r, ModelRecord::flags) | kTrailKeyMode);
  g.write(r, ModelRecord::life, 1.0f);
  const auto n = scene.walk(r + ModelRecord::nodes);
  g.write(n[1], ModelNode::key_owner, kNodeReleased);
  g.write(n[1], ModelNode::life, 0.5f);
  g.write(n[0], ModelNode::life, 0.5f);
  // The second matrix of the node gets a distinct value in each word, so the checks below prove a
  // whole, unconverted copy into the first matrix, the one that is drawn.
  for (uint32_t i = 0; i < 64; i += 4) g.write_u32(ModelNode::mtx_of(n[1], 1) + i, 0x1000 + i);
  call_guest(g, sym::model_record_follow_owners, r);
  for (uint32_t i = 0; i < 64; i += 4) EXPECT_EQ(g.u32(ModelNode::mtx_of(n[1], 0) + i), 0x1000 + i);
  // The release mark is dropped once the copy is made, so the node has no owner to follow from
  // then on. That last follow still refreshes the node's life to 5 and the record's to 10.
  EXPECT_EQ(g.read(n[1], ModelNode::key_owner), 0u);
  EXPECT_EQ(g.read(n[1], ModelNode::life), 5.0f) << "refreshed";
  EXPECT_EQ(g.read(n[0], ModelNode::life), 0.5f) << "no owner: kept";
  EXPECT_EQ(g.read(r, ModelRecord::life), 10.0f);
  EXPECT_EQ(g.read(r, ModelRecord::length), 3.0f);
}

}  // namespace
