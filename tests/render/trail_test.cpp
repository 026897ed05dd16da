// The ModelSystem's trail records: pools and vertex budget, attaching and
// joining, aging, detaching and releasing, laying nodes from an owner.
#include <gtest/gtest.h>

#include <vector>

#include "game/actor/actor.h"
#include "game/guest/call.h"
#include "game/kernel/game_state.h"
#include "game/kernel/kernel_words.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/player/object_records.h"
#include "game/render/records.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "game/world/sym.h"
#include "tests/render/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::actor::Actor;
using game::player::ObjectInstance;
using game::player::ObjectType;
using guest::call_guest;
using namespace render;

constexpr uint32_t kMs = ModelSystem::base;
constexpr uint32_t kDefs = 0x80300000;   // 0x100 bytes per definition
constexpr uint32_t kShapes = 0x80302000;
// Objects and their types are placed by the same index, so object i owns type i and tests can set
// type flags for one object without touching another.
constexpr uint32_t kObjects = 0x80310000;  // ObjectInstance::size apart
constexpr uint32_t kTypes = 0x80330000;    // 0x40 apart
constexpr uint32_t kActor = 0x80338000;
constexpr uint32_t kMtx = 0x80339000;
// Both values are exact in binary, so the tests can compare an expired node's life with EXPECT_EQ
// after several steps.
constexpr float kExpiredStep = 0.25f, kExpiredFloor = -1.0f;

// Runs the trail functions on guest memory laid out by hand. Definitions, objects and types are
// written at fixed addresses, the records and nodes come from the ModelSystem's own pools, and the
// tests read the results back through the field descriptors.
class TrailTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put_f32(game::math::mtx_build_data::kIdentityOne, 1.0f);
    d.put_f32(game::math::mtx_build_data::kClampUpper, 32767.0f);
    d.put_f32(game::math::mtx_build_data::kClampLower, -32768.0f);
    d.put_f32(game::math::matrix_data::kFixedScale, 65536.0f);
    d.put_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
    d.put(trail_data::expired_step, kExpiredStep);
    d.put(trail_data::expired_floor, kExpiredFloor);
    d.put(trail_data::u_per_length, 0.5f);
    // Scales of 1 leave matrix translations unchanged, so a node's expected position is simply the
    // x, y and z given to at().
    for (auto k : {trail_data::set_transform_scale, trail_data::release_key_scale[0], trail_data::release_last_scale[0],
                   trail_data::records_place_scale[0], trail_data::record_place_scale[0]})
      d.put(k, 1.0f);
    // With both time scales and the frame step at 1, one update ages a record or node by 1.
    d.put(time_scale_actors, 1.0f);
    d.put(time_scale_objects, 1.0f);
    kernel::words::frame_step.set(g, 1.0f);
    kernel::words::frame_parity.set(g, 0);
    g.write_u32(kModelShapeTable, kShapes);
    // The faked lookup ignores which table is asked for and returns the address of definition a1,
    // so index 2 gives kDefs + 0x200. Only indices written with def() hold meaningful values.
    fake(sym::world_table64_entry, [](guest::Guest& gg) { gg.set_v0(kDefs + 0x100 * gg.a1()); });
    for (int i = 0; i < 4; i++) def(i, 10.0f, 4.0f, 5.0f);
    // Init fills the free lists that attach and add_node draw from, and the flip sets the vertex
    // budget, so both must run before a test body.
    call_guest(g, sym::model_system_init, kMs);
    call_guest(g, sym::model_vertex_buffer_flip, kMs);
  }
  // Writes straight into guest memory. A test that needs other values calls this again before
  // attach, because attach copies life into the record.
  void def(int i, float life, float linger, float node_life, uint8_t u_mode = 0) {
    const uint32_t d = kDefs + 0x100 * static_cast<uint32_t>(i);
    g.write(d, ModelRecordDef::life, life);
    g.write(d, ModelRecordDef::linger, linger);
    g.write(d, ModelRecordDef::node_life, node_life);
    g.write(d, ModelRecordDef::texture, -1);
    g.write(d, ModelRecordDef::u_mode, u_mode);
  }
  // Object i with a type of these flags, key and id.
  uint32_t object(uint32_t i, uint32_t type_flags = 0, uint32_t key = 0, uint16_t id = 0) {
    // Calling this again with the same i resets the object, including model_count, but leaves
    // records already attached to it in the active list.
    const uint32_t o = kObjects + ObjectInstance::size * i, t = kTypes + 0x40 * i;
    g.write(t, ObjectType::flags, type_flags);
    g.write(t, ObjectType::is_model, 0);
    g.write(o, ObjectInstance::type, t);
    g.write(o, ObjectInstance::source, key);
    g.write(o, ObjectInstance::type_id, id);
    g.write(o, ObjectInstance::model_count, 0);
    return o;
  }
  uint32_t attach(uint32_t o, int32_t def_index = 0) {
    call_guest(g, sym::model_record_attach, kMs, o, def_index);
    // Returns the tail of the active list, which is the new record only if one was appended. After
    // a refused attach or a join it is whatever record was last, so the join test keeps a single
    // record active.
    return g.read(kMs + ModelSystem::active_records, ModelList::tail);
  }
  // A float translation matrix at kMtx.
  uint32_t at(float x, float y, float z) {
    call_guest(g, sym::mtx_identity, kMtx);
    // Byte offsets 48, 52 and 56 are elements 12, 13 and 14 of the 4x4 float matrix. Each call
    // overwrites the same matrix, so a result must be used or converted before the next call.
    g.write_f32(kMtx + 48, x), g.write_f32(kMtx + 52, y), g.write_f32(kMtx + 56, z);
    return kMtx;
  }
  uint32_t add_node(uint32_t r, float x, float y = 0, float z = 0) {
    return call_guest<uint32_t>(g, sym::model_record_add_node, kMs, r, at(x, y, z));
  }
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    // The limit of 200 ends the walk if the links form a loop; it is above the 32 records and 96
    // nodes a correct list can hold.
    for (uint32_t m = g.read(list, ModelList::head); m != 0 && out.size() < 200; m = g.read(m, ModelLink::next)) out.push_back(m);
    return out;
  }
  int32_t active() const { return g.read(kMs + ModelSystem::active_records, ModelList::count); }
  void update() { call_guest(g, sym::model_system_update, kMs); }
};

TEST_F(TrailTest, InitFreesEveryRecordAndNodeInAddressOrderAndTheBudgetIsExact) {
  std::vector<uint32_t> records, nodes;
  for (uint32_t i = 0; i < 32; i++) records.push_back(ModelSystem::record(kMs, i));
  for (uint32_t i = 0; i < 96; i++) nodes.push_back(ModelSystem::node(kMs, i));
  EXPECT_EQ(walk(kMs + ModelSystem::free_records), records);
  EXPECT_EQ(walk(kMs + ModelSystem::free_nodes), nodes);
  EXPECT_EQ(active(), 0);

  // Each parity selects its own half of the vertex buffer: 300 vertices of 16 bytes, or 4800
  // bytes. Taking 296 leaves 4, so a request for 5 is refused and one for 4 starts at half + 4736
  // and uses up the budget.
  for (uint32_t parity : {0u, 1u}) {
    kernel::words::frame_parity.set(g, parity);
    call_guest(g, sym::model_vertex_buffer_flip, kMs);
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 300);
    const uint32_t half = kMs + 4800 * parity;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 296), half);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 5), 0u) << "n + 1 of 4 left";
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 4) << "a refused allocation changes nothing";
    EXPECT_EQ(call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 4), half + 296 * 16) << "exactly n left";
    EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 0);
  }
}

TEST_F(TrailTest, AThirtyThirdAttachChangesNothing) {
  for (uint32_t i = 0; i < 32; i++) attach(object(i));
  // Index 40 lies beyond the 32 objects in use, so this object starts with a model_count of 0 and
  // any change to it must come from the refused attach.
  const uint32_t o = object(40);
  attach(o);
  EXPECT_EQ(active(), 32);
  EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0);
}

TEST_F(TrailTest, AttachFlagsFollowTheType) {
  struct Case { uint32_t type_flags, flags; };
  // Flag 2 is present in every case, type flag 0x80000000 adds 4 and 0x10000 adds 8, so both
  // together give 2 + 4 + 8 = 14.
  const Case cases[] = {{0, 2}, {0x80000000, 6}, {0x10000, 10}, {0x80010000, 14}};
  uint32_t i = 0;
  for (const Case& c : cases) {
    const uint32_t o = object(i, c.type_flags, 0x1234 + i, 7);
    const uint32_t r = attach(o, 1);
    EXPECT_EQ(g.read(r, ModelRecord::flags), c.flags) << c.type_flags;
    EXPECT_EQ(g.read(r, ModelRecord::def), kDefs + 0x100);
    EXPECT_EQ(g.read(r, ModelRecord::life), 10.0f);
    EXPECT_EQ(g.read(r, ModelRecord::texture), -1);
    EXPECT_EQ(g.read(r, ModelRecord::random_frame), -1);
    // In key mode the record is tied to the object's source key and type id, not to its address,
    // which is what lets another object with the same pair join it. Otherwise the owner is the
    // object itself and the id is -1.
    const bool key = c.flags & kTrailKeyMode;
    EXPECT_EQ(g.read(r, ModelRecord::owner), key ? 0x1234 + i : o);
    EXPECT_EQ(g.read(r, ModelRecord::id), key ? 7 : -1);
    EXPECT_EQ(g.read(o, ObjectInstance::model_count), 1);
    i++;
  }
}

TEST_F(TrailTest, KeyModeObjectsJoinUntilThreeUpdatesAfterTheLastNode) {
  const uint32_t a = object(0, 0x10000, 0x55, 3), b = object(1, 0x10000, 0x55, 3);
  const uint32_t r = attach(a);
  add_node(r, 9.0f);  // a node far from the origin
  EXPECT_EQ(attach(b), r) << "same key and id: joined";
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(g.read(b, ObjectInstance::model_count), 1);
  // Joining lays a node for the new object. The earlier node at x = 9 makes sure the 0 read below
  // belongs to this node and is not the position of the one before it.
  const uint32_t joined = g.read(r + ModelRecord::nodes, ModelList::tail);
  EXPECT_EQ(g.read(joined, ModelNode::key_owner), b);
  EXPECT_EQ(g.read(joined, ModelNode::pos[0]), 0.0f) << "at the origin";

  update(), update();
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0x55u);
  update();
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u) << "the key is dropped by the third update";
  // A join would leave r as the only record and so as the tail. A different tail shows that the
  // same key and id now start a new record.
  EXPECT_NE(attach(object(2, 0x10000, 0x55, 3)), r);
}

TEST_F(TrailTest, ARecordWithoutLifeOrNodesGoesByItsFirstUpdate) {
  // With life and linger both 0 and no node laid, nothing keeps the record alive, so one update
  // returns it to the free list and all 32 are free again.
  def(2, 0.0f, 0.0f, 5.0f);
  attach(object(0), 2);
  update();
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(g.read(kMs + ModelSystem::free_records, ModelList::count), 32);
}

TEST_F(TrailTest, DetachRaisesLifeToTheLingerNeverLowersAndCountsStopAtZero) {
  struct Case { float life, after; };
  // The definition's linger is 4, so a remaining life of 1 is raised to 4 while 6 stays as it is.
  for (const Case& c : {Case{1.0f, 4.0f}, Case{6.0f, 6.0f}}) {
    const uint32_t o = object(0);
    const uint32_t r = attach(o);
    g.write(r, ModelRecord::life, c.life);
    // The count is forced to 0 before the detach, so a plain decrement would show up as a negative
    // number.
    g.write(o, ObjectInstance::model_count, 0);
    call_guest(g, sym::model_record_detach, r);
    EXPECT_EQ(g.read(r, ModelRecord::life), c.after);
    EXPECT_EQ(g.read(r, ModelRecord::owner), 0u);
    EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0) << "not below 0";
  }
  const uint32_t o = object(1);
  const uint32_t r = attach(o);
  // The second attach gives the same object two records, so the owner-wide detach has to bring the
  // count from 2 down to 0.
  attach(o);
  call_guest(g, sym::model_records_detach_owner, kMs, o);
  EXPECT_EQ(g.read(o, ObjectInstance::model_count), 0);
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u);
}

TEST_F(TrailTest, UModeZeroSpreadsAlongTheChainAndOnePointKeepsZero) {
  const uint32_t r = attach(object(0));
  const uint32_t n0 = add_node(r, 0.0f);
  EXPECT_EQ(g.read(n0, ModelNode::u), 0.0f) << "single node";
  const uint32_t n1 = add_node(r, 0.0f);
  EXPECT_EQ(g.read(n1, ModelNode::u), 0.0f) << "all at one point";
  // The chain is now (0,0,0) twice, (3,4,0) and (3,4,5), with segments of 0, 5 and 5 and a length
  // of 10. Each segment is stored on the older of its two nodes, so n1 holds 5 and the newest node
  // 0. u is the distance from the oldest node over the length: 5 / 10 = 0.5 for n2 and 1 for n3.
  const uint32_t n2 = add_node(r, 3.0f, 4.0f);
  const uint32_t n3 = add_node(r, 3.0f, 4.0f, 5.0f);
  EXPECT_EQ(g.read(r, ModelRecord::length), 10.0f);
  EXPECT_EQ(g.read(n1, ModelNode::seg_length), 5.0f);
  EXPECT_EQ(g.read(n2, ModelNode::u), 0.5f);
  EXPECT_EQ(g.read(n3, ModelNode::u), 1.0f);
  EXPECT_EQ(g.read(n3, ModelNode::seg_length), 0.0f);

  // Nodes are freed from the oldest end. n0 carries the empty segment between the two equal
  // points, so the total stays 10; freeing n1 then takes off its 5.
  call_guest(g, sym::model_node_free, kMs, r, n0);
  EXPECT_EQ(g.read(r, ModelRecord::length), 10.0f) << "its segment was 0";
  call_guest(g, sym::model_node_free, kMs, r, n1);
  EXPECT_EQ(g.read(r, ModelRecord::length), 5.0f) << "the oldest's segment leaves the total";
}

TEST_F(TrailTest, AccumulatingUGrowsWithTheDistanceLaid) {
  def(3, 10.0f, 4.0f, 5.0f, 1);
  const uint32_t r = attach(object(0), 3);
  add_node(r, 0.0f);
  // The distance of 6 times u_per_length 0.5 adds 3 to the running u. Unlike mode 0, the value is
  // not divided by the chain's length, so it can exceed 1.
  const uint32_t n = add_node(r, 6.0f);
  EXPECT_EQ(g.read(r, ModelRecord::u_acc), 3.0f);
  EXPECT_EQ(g.read(n, ModelNode::u), 3.0f);
}

TEST_F(TrailTest, WhilePausedNothingAgesButTheBudgetIsReset) {
  const uint32_t r = attach(object(0));
  const uint32_t n = add_node(r, 1.0f);
  kernel::state::paused.set(g, 1);
  // Spends 10 of the 300 vertices first, so that the full budget read at the end can only come
  // from the flip.
  call_guest<uint32_t>(g, sym::model_vertex_alloc, kMs, 10);
  update();
  call_guest(g, sym::model_vertex_buffer_flip, kMs);
  EXPECT_EQ(g.read(r, ModelRecord::life), 10.0f);
  EXPECT_EQ(g.read(n, ModelNode::life), 5.0f);
  EXPECT_EQ(g.read(kMs, ModelSystem::vertices_left), 300);
}

TEST_F(TrailTest, UpdateScalesTheStepForItsOwnWorkAndPutsItBack) {
  tftest::DataImageWriter d(g);
  d.put(time_scale_objects, 2.0f);
  d.put(time_scale_actors, 3.0f);
  const uint32_t r = attach(object(0));
  // Setting both owner flags by hand makes both time scales apply to one record, and makes the
  // update check the actor for whether it still holds on.
  g.write(r, ModelRecord::flags, kTrailObjectOwner | kTrailActorOwner);
  g.write(r, ModelRecord::owner, kActor);
  g.write(kActor, Actor::flags, 0x10000);
  g.write(kActor, Actor::unk_137, 1);
  const uint32_t n = add_node(r, 1.0f);
  // The step becomes 0.5 * 2 * 3 = 3, so the record's life goes from 10 to 7, the timer from 0 to
  // 3 and the node's life from 5 to 2. The global step must read 0.5 again afterwards, as other
  // code shares it.
  kernel::words::frame_step.set(g, 0.5f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_update, kMs, r), 1);
  EXPECT_EQ(g.read(r, ModelRecord::life), 7.0f);
  EXPECT_EQ(g.read(r, ModelRecord::anim_timer), 3.0f);
  EXPECT_EQ(g.read(n, ModelNode::life), 2.0f);
  EXPECT_EQ(kernel::words::frame_step.get(g), 0.5f);
  EXPECT_EQ(g.read(r, ModelRecord::owner), kActor) << "flag 0x10000 still held";

  // Clearing the actor's flag makes the next update drop the owner and clear unk_137. The node had
  // 2 left, less than the scaled step, and its life stops at 0 instead of going negative at once.
  g.write(kActor, Actor::flags, 0);
  call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  EXPECT_EQ(g.read(r, ModelRecord::owner), 0u) << "the actor let go";
  EXPECT_EQ(g.read(kActor, Actor::unk_137), 0);
  EXPECT_EQ(g.read(n, ModelNode::life), 0.0f);

  // Expired: falls by the fixed step, unscaled, and goes below the floor.
  for (int i = 0; i < 4; i++) call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  // Four steps of 0.25 bring the life from 0 to exactly -1, which is not yet below the floor. The
  // fifth gives -1.25, and the node goes back to the free list, making 96 again.
  EXPECT_EQ(g.read(n, ModelNode::life), -1.0f);
  EXPECT_EQ(g.read(r + ModelRecord::nodes, ModelList::count), 1) << "not below the floor yet";
  call_guest<int32_t>(g, sym::model_record_update, kMs, r);
  EXPECT_EQ(g.read(r + ModelRecord::nodes, ModelList::count), 0);
  EXPECT_EQ(g.read(kMs + ModelSystem::free_nodes, ModelList::count), 96);
}

TEST_F(TrailTest, ReleasingAnOwnerLeavesItsNodesAtItsLastTransform) {
  const uint32_t keyed = object(0, 0x10000, 0x77, 1), plain = object(1);
  const uint32_t rk = attach(keyed);
  const uint32_t rp = attach(plain);
  // The objects hold their transforms in fixed point, so the float matrix is converted into each
  // one. Both calls can use at() because the conversion finishes before the matrix is overwritten.
  call_guest(g, sym::mtx_to_fixed, at(2.0f, 3.0f, 4.0f), keyed + ObjectInstance::mtx);
  call_guest(g, sym::mtx_to_fixed, at(5.0f, 6.0f, 7.0f), plain + ObjectInstance::mtx);
  // A keyed attach lays its node at once, whereas the plain record has none until its owner is
  // released.
  const uint32_t kn = g.read(rk + ModelRecord::nodes, ModelList::tail);
  // The life is lowered to 1 so that reading 5 afterwards proves the release restarted it from the
  // definition's node_life.
  g.write(kn, ModelNode::life, 1.0f);
  call_guest(g, sym::model_records_release_owner, kMs, keyed);
  EXPECT_EQ(g.read(kn, ModelNode::key_owner), kNodeReleased);
  EXPECT_EQ(g.read(kn, ModelNode::pos[1]), 3.0f);
  EXPECT_EQ(g.read(kn, ModelNode::life), 5.0f);
  EXPECT_EQ(g.read(rp + ModelRecord::nodes, ModelList::count), 0) << "not its owner";

  // For a plain owner the release lays a final node at the object's transform and then detaches
  // the record, clearing its owner and lowering the object's count to 0.
  call_guest(g, sym::model_records_release_owner, kMs, plain);
  const uint32_t last = g.read(rp + ModelRecord::nodes, ModelList::tail);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(g.read(last, ModelNode::pos[2]), 7.0f);
  EXPECT_EQ(g.read(rp, ModelRecord::owner), 0u);
  EXPECT_EQ(g.read(plain, ObjectInstance::model_count), 0);
}

TEST_F(TrailTest, PlacingLaysANodePerOwnedRecordWithLifeLeft) {
  const uint32_t o = object(0);
  const uint32_t r1 = attach(o), r2 = attach(o);
  g.write(r2, ModelRecord::life, 0.0f);
  // The fixed-point copy goes 64 bytes after kMtx, just past the float matrix, so that the
  // conversion does not overwrite its own source.
  call_guest(g, sym::mtx_to_fixed, at(1.0f, 2.0f, 3.0f), kMtx + 64);
  call_guest(g, sym::model_records_place, kMs, o, kMtx + 64);
  EXPECT_EQ(g.read(r1 + ModelRecord::nodes, ModelList::count), 1);
  EXPECT_EQ(g.read(r2 + ModelRecord::nodes, ModelList::count), 0);
  call_guest(g, sym::model_record_place, kMs, r1, object(1), kMtx + 64);
  EXPECT_EQ(g.read(r1 + ModelRecord::nodes, ModelList::count), 1) << "another owner";
  // Both records match this owner and id -1; the search returns the one attached first.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::model_record_find, kMs, o, -1), r1);
}

}  // namespace

namespace {

TEST_F(TrailTest, TheTextureFrameByAnimationMode) {
  struct Case { const char* name; uint8_t mode; float timer; int32_t count, frame; };
  // With 5 frames, mode 0 cuts 2.5 down to 2, mode 1 stops 9 at the last frame 4, and mode 2 wraps
  // 7 to 2. Mode 3 runs forward and back, so 6 gives 8 - 6 = 2. Mode 6 returns the timer itself
  // even beyond the count, and a count of 0 or 1 gives frame 0 in the modes tried with it.
  const Case cases[] = {
      {"mode 0 before the end", 0, 2.5f, 5, 2}, {"mode 0 at the last", 0, 4.0f, 5, 4}, {"mode 1 past", 1, 9.0f, 5, 4},
      {"mode 2 loops", 2, 7.0f, 5, 2},           {"mode 3 back", 3, 6.0f, 5, 2},        {"mode 3 one frame", 3, 6.0f, 1, 0},
      {"mode 6 the timer", 6, 11.0f, 5, 11},     {"mode 2 no frames", 2, 7.0f, 0, 0},   {"mode 3 no frames", 3, 7.0f, 0, 0}};
  const uint32_t r = attach(object(0)), desc = kMtx + 0x100;
  for (const Case& c : cases) {
    g.write(kDefs, ModelRecordDef::anim_mode, c.mode);
    g.write(r, ModelRecord::anim_timer, c.timer);
    // The hold is cleared for each case, because mode 0 sets it on reaching the last frame and the
    // value would otherwise carry over into the next check.
    g.write(r, ModelRecord::anim_hold, 0.0f);
    g.write(desc, TexDesc::images, c.count);
    EXPECT_EQ(call_guest<int32_t>(g, sym::model_record_tex_frame, r, kDefs, desc), c.frame) << c.name;
    if (c.mode == 0) {
      EXPECT_EQ(g.read(r, ModelRecord::anim_hold), c.frame == 4 ? 5.0f : 0.0f) << c.name;
    }
  }
}

}  // namespace
