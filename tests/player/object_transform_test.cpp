// object_transform and object_surface_matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "tests/player/support/object_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::actor::Actor;
using game::guest::call_guest;
using O = ObjectInstance;
namespace od = game::player::object_data;

// The address where build puts the float copy of the matrix. It is overwritten on every build, so
// results are copied out before the next one.
constexpr uint32_t kOut = kObjectMisc + 0x4000;  // the float form of a built matrix
constexpr uint32_t kFloor = kObjectMisc + 0x4100;

// A test allocates a record with make, sets the fields under test and calls build, which runs
// object_transform and returns sixteen floats with the translation at 12 to 14. The transform also
// writes back to the record, so several tests read position, floor or flags after a build. Calls
// such as surface_height and tri_align_quat are answered by the base fixture, which also logs them
// by name.
class ObjectTransformTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  uint32_t sprite = 0, model = 0, snap = 0, sticky = 0, carried = 0;
  // The factors are set to 1 so that, with each record's size also 1, the expected values are
  // plain positions. The snap threshold (0.5) and the align height (1.0) differ, so the two floor
  // tests can tell them apart.
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    tftest::DataImageWriter d(g);
    d.put(od::no_view_size_factor, 1.0f);
    d.put(od::model_size_factor, 1.0f);
    d.put(od::model_depth_factor, 1.0f);
    d.put(od::sprite_depth_factor, 1.0f);
    d.put(od::floor_snap_threshold, 0.5f);
    d.put(od::surface_align_height, 1.0f);
    d.put(od::free_up, 1.0f);
    d.put(od::sway_up_1, 1.0f);
    d.put(od::sway_full_ramp, 1.0f);
    sprite = objects.add_type(1);
    model = objects.add_type(2);
    g.write(model, ObjectType::is_model, 1u);
    snap = objects.add_type(3);
    // This flag is the one setting that separates snap from sprite. sticky and carried differ from
    // sprite just by their type numbers.
    g.write(snap, ObjectType::flags, kTypeFloorSnap);
    sticky = objects.add_type(4);
    carried = objects.add_type(104);
    objects.build_types();
    // make allocates from this pool, so it must be initialised before the first record is made.
    call_guest(g, sym::objects_pool_init, objects.pool, kTypeBlock);
  }
  // A live record of type t at p, size 1, in mode.
  uint32_t make(uint32_t t, int8_t mode, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    const uint32_t o = call_guest<uint32_t>(g, sym::object_alloc, objects.pool, 0u);
    g.write(o, O::type, t);
    g.write(o, O::mode, mode);
    g.write(o, O::pos[0], x), g.write(o, O::pos[1], y), g.write(o, O::pos[2], z);
    for (uint32_t i = 0; i < 3; i++) g.write(o, O::size_xyz[i], 1.0f);
    // A known starting floor lets a test see when the transform replaces it, and lets the logged
    // triangle calls be matched by address.
    g.write(o, O::floor, kFloor);
    return o;
  }
  // The matrix built for o, as floats.
  std::vector<float> build(uint32_t o) {
    // The transform writes a fixed-point matrix into the object's own slot, and mtxf_from_fixed
    // then converts that slot to floats at kOut. The vector is a copy, so it stays valid for
    // comparison after later builds.
    call_guest(g, sym::object_transform, o, object_matrix_slot(g, o), 0u, 0.0f);
    call_guest(g, sym::mtxf_from_fixed, kOut, object_matrix_slot(g, o));
    std::vector<float> m(16);
    for (uint32_t i = 0; i < 16; i++) m[i] = g.f32(kOut + 4 * i);
    return m;
  }
};

// With the surface at 5.0, a height of 5.25 is 0.25 above it, inside the 0.5 threshold, so y
// becomes 5.0. At 9.0 the gap is 4.0, so y is kept.
TEST_F(ObjectTransformTest, FloorSnapJustBelowTheThresholdPutsYOnTheFloorAndFlagsIt) {
  fresult["surface_height"] = 5.0f;
  const uint32_t o = make(snap, kModeFloor, 0.0f, 5.25f);
  EXPECT_EQ(build(o)[13], 5.0f);
  EXPECT_NE(g.read(o, O::flags) & kObjectOnFloor, 0u);
  // Reusing the record that was just flagged shows that the flag is cleared again when the object
  // is off the floor.
  g.write(o, O::pos[1], 9.0f);
  EXPECT_EQ(build(o)[13], 9.0f);
  EXPECT_EQ(g.read(o, O::flags) & kObjectOnFloor, 0u);
}

// The align height is 1.0: at 10.0 above the surface the constant flat rotation is returned, and
// at 0.5 the slope matrix is computed into the shared scratch matrix. The order of calls matters,
// because the log must still be empty after the high one.
TEST_F(ObjectTransformTest, FarAboveTheFloorItLiesFlatWithoutSlopeAlignment) {
  fresult["surface_height"] = 0.0f;
  const uint32_t high = make(sprite, kModeFloor, 0.0f, 10.0f), low = make(sprite, kModeFloor, 0.0f, 0.5f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::object_surface_matrix, high, 0u), kObjectFlatRotation);
  EXPECT_TRUE(calls_named("tri_align_quat").empty());
  EXPECT_EQ(call_guest<uint32_t>(g, sym::object_surface_matrix, low, 0u), kObjectScratchMatrix);
  EXPECT_EQ(calls_named("tri_align_quat").size(), 1u);
}

TEST_F(ObjectTransformTest, PositionsStayWithin20000Units) {
  const std::vector<float> m = build(make(sprite, kModeFree, 30000.0f));
  EXPECT_EQ(m[12], 20000.0f);
  EXPECT_EQ(m[13], 0.0f);
  EXPECT_EQ(m[14], 0.0f);
}

// Both sprites make a quarter turn at x = 3. With angle[0] at 0 the translation stays at (3, 0),
// and with angle[0] at 1 it ends up one unit away.
TEST_F(ObjectTransformTest, ASpriteTurnsAboutItsOriginOrItsPivot) {
  const float quarter = 1.5707964f;
  const uint32_t plain = make(sprite, kModeFree, 3.0f), pivoted = make(sprite, kModeFree, 3.0f);
  g.write(plain, O::angle[2], quarter);
  g.write(pivoted, O::angle[0], 1.0f);
  g.write(pivoted, O::angle[2], quarter);
  const std::vector<float> a = build(plain), b = build(pivoted);
  EXPECT_EQ(a[12], 3.0f);
  EXPECT_EQ(a[13], 0.0f);
  // Measuring the distance leaves the direction of the offset open, and the tolerance absorbs
  // fixed-point and trigonometric rounding.
  EXPECT_NEAR(std::hypot(b[12] - 3.0f, b[13]), 1.0f, 1e-4);
}

TEST_F(ObjectTransformTest, AFreeModelFacesItsDirectionWhenStillOrDropped) {
  const uint32_t still = make(model, kModeFree), moving = make(model, kModeFree), dropped = make(model, kModeFree);
  for (uint32_t o : {still, moving, dropped}) g.write(o, O::dir[0], 1.0f);
  g.write(moving, O::vel[0], 4.0f);
  // This velocity points along z while the direction points along x, so the matrix equals the
  // still one only if the motion is ignored.
  g.write(dropped, O::vel[2], 4.0f);
  g.write(dropped, O::flags, g.read(dropped, O::flags) | kObjectDropped);
  const std::vector<float> s = build(still);
  EXPECT_EQ(build(moving), s);
  EXPECT_EQ(build(dropped), s);
  // Clearing the flag on the same record makes the z velocity count again, which shows that the
  // flag alone suppressed it.
  g.write(dropped, O::flags, g.read(dropped, O::flags) & ~kObjectDropped);
  EXPECT_NE(build(dropped), s);
}

// Any velocity component makes the object face its motion; only all three
// at 0 leave it facing its direction.
TEST_F(ObjectTransformTest, AFreeModelMovingAlongOneAxisAloneFacesItsMotion) {
  struct Case {
    const char* name;
    uint32_t axis;
    float speed;
  };
  const Case cases[] = {{"x alone", 0, -4.0f}, {"y alone", 1, 0.5f}, {"z alone", 2, 3.0f}, {"z alone, back", 2, -3.0f}};
  for (const Case& k : cases) {
    const uint32_t moving = make(model, kModeFree), facing = make(model, kModeFree);
    // The direction (1, 1, 0) matches none of the single-axis cases, so an equal matrix can't come
    // from the direction.
    g.write(moving, O::dir[0], 1.0f);
    g.write(moving, O::dir[1], 1.0f);
    g.write(moving, O::vel[k.axis], k.speed);
    // Only the sign of the speed matters for facing: 0.5 along y compares with direction 1, and
    // -3.0 along z with direction -1.
    g.write(facing, O::dir[k.axis], k.speed > 0.0f ? 1.0f : -1.0f);  // still, facing that way
    EXPECT_EQ(build(moving), build(facing)) << k.name;
  }
}

TEST_F(ObjectTransformTest, OnlyNegativeSwayAmplitudesMoveTheDrawing) {
  const uint32_t o = make(sprite, kModeFree);
  // Age, direction and phase are set before the baseline is built, so the amplitude is the one
  // input that differs between the builds.
  g.write(o, O::age, 5.0f);
  g.write(o, O::dir[2], 1.0f);
  g.write(o, O::sway_phase[0], 1.0f);
  const std::vector<float> none = build(o);
  for (float amp : {0.0f, 3.0f}) {
    g.write(o, O::sway_amp[0], amp);
    EXPECT_EQ(build(o), none) << amp;
  }
  g.write(o, O::sway_amp[0], -3.0f);
  EXPECT_NE(build(o), none);
}

TEST_F(ObjectTransformTest, AStickingTypeOutsideTheListKeepsItsPlaceButTakesTheCarriersFloor) {
  const uint32_t carrier = kObjectMisc + 0x5000;
  g.write_u8(carrier, kRecordActor);
  g.write(carrier, Actor::floor, kObjectMisc + 0x5800);
  // Had the object followed the carrier, this translation would have shifted its x by 50. It stays
  // at 1.0 while its floor changes from kFloor to the carrier's.
  g.write(carrier, Actor::world_matrix[12], 50.0f);
  const uint32_t o = make(sticky, kModeFree, 1.0f, 2.0f, 3.0f);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
  g.write(o, O::target, carrier);
  build(o);
  EXPECT_EQ(g.read(o, O::pos[0]), 1.0f);
  EXPECT_EQ(g.read(o, O::floor), kObjectMisc + 0x5800);
}

// The carrier's frame is an identity matrix moved 50 along x, so an attach point of 2 lands at 50
// + 2 = 52, both in the matrix and in the stored position.
TEST_F(ObjectTransformTest, ACarriedObjectWithoutANodeFollowsTheCarriersOwnFrame) {
  const uint32_t carrier = kObjectMisc + 0x5000;
  g.write_u8(carrier, kRecordActor);
  // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored in a row.
  for (uint32_t k = 0; k < 16; k++) g.write(carrier, Actor::world_matrix[k], (k % 5 == 0) ? 1.0f : 0.0f);
  g.write(carrier, Actor::world_matrix[12], 50.0f);
  g.write(carrier, Actor::last_node_matrices, kObjectMisc + 0x6000);  // node matrices, but no node
  const uint32_t o = make(carried, kModeFree);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
  g.write(o, O::target, carrier);
  g.write(o, O::type_id, 104);
  g.write(o, O::node, -1);
  g.write(o, O::attach_point[0], 2.0f);
  EXPECT_EQ(build(o)[12], 52.0f);
  EXPECT_EQ(g.read(o, O::pos[0]), 52.0f);
  // Following a source of 0 moves nothing.
  const uint32_t bound = make(sprite, kModeFree, 7.0f);
  g.write(bound, O::flags, g.read(bound, O::flags) | kObjectBoundToActor);
  EXPECT_EQ(build(bound)[12], 7.0f);
}

// Each node has its own x, so a wrong index or stride shows up: node 2 gives 300 + 2 = 302.
// Falling back to the carrier's frame would show its 50 instead.
TEST_F(ObjectTransformTest, ACarriedObjectFollowsTheMatrixOfItsOwnNode) {
  const uint32_t carrier = kObjectMisc + 0x5000, nodes = kObjectMisc + 0x6000, scratch = kObjectMisc + 0x6400;
  g.write_u8(carrier, kRecordActor);
  g.write(carrier, Actor::world_matrix[12], 50.0f);  // the no-node frame
  g.write(carrier, Actor::last_node_matrices, nodes);
  // Node k moves by 100 (k + 1) along x.
  for (uint32_t k = 0; k < 4; k++) {
    for (uint32_t i = 0; i < 16; i++) g.write_f32(scratch + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    // Byte 48 is float 12, the x translation.
    g.write_f32(scratch + 48, 100.0f * static_cast<float>(k + 1));
    call_guest(g, sym::mtx_to_fixed, scratch, nodes + 64 * k);
  }
  for (int8_t node : {0, 1, 2, 3}) {
    // A fresh record for each node keeps the position written back by the previous build out of
    // this one.
    const uint32_t o = make(carried, kModeFree);
    g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
    g.write(o, O::target, carrier);
    g.write(o, O::type_id, 104);
    g.write(o, O::node, node);
    g.write(o, O::attach_point[0], 2.0f);
    build(o);
    EXPECT_EQ(g.read(o, O::pos[0]), 100.0f * static_cast<float>(node + 1) + 2.0f) << "node " << int{node};
  }
}

// Modes that face the view return an address inside the view record, and 0 when no view is given.
// The other rows answer the same either way, with 0 meaning that there is no surface matrix.
TEST_F(ObjectTransformTest, TheSurfaceMatrixAnswersPerMode) {
  const uint32_t v = view(0);
  struct Case {
    int8_t mode;
    uint32_t with_view, without_view;
  } const kCases[] = {
      {kModeAlongDir, kObjectScratchMatrix, kObjectScratchMatrix},
      {kModeFree, 0, 0},
      {kModeViewB, v + 0xF30, 0},
      {kModeFlat, kObjectFlatRotation, kObjectFlatRotation},
      {kModeViewA, v + 0xEF0, 0},
      {kModeViewA2, v + 0xEF0, 0},
      {kModeCeiling, kObjectScratchMatrix, kObjectScratchMatrix},
      {0, kObjectScratchMatrix, kObjectScratchMatrix},
      {2, kObjectScratchMatrix, kObjectScratchMatrix},
      {5, 0, 0},
  };
  for (const Case& c : kCases) {
    const uint32_t o = make(sprite, c.mode);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::object_surface_matrix, o, v), c.with_view) << int(c.mode);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::object_surface_matrix, o, 0u), c.without_view) << int(c.mode);
  }
  EXPECT_EQ(calls_named("tri_edge_yaw").back(), "tri_edge_yaw " + hex(kFloor) + " 00000002");
  // The single ceiling row is asked twice, with and without a view, which accounts for the two
  // calls.
  EXPECT_EQ(calls_named("ceiling_align_quat").size(), 2u);
}

}  // namespace
