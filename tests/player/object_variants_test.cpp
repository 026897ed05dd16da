// The child, trail and contact spawns.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/guest/call.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "tests/player/support/object_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using P = ObjectSpawnParams;
namespace od = game::player::object_data;

// Checks what a spawned object takes over from its parent and what it takes from the collision
// result record, by calling the guest spawn routines directly. The tests spawn a parent through
// the fixture, edit its guest record, run a spawn routine and read the outcome from active list 0,
// where the newest object stands at the front. kResult is the address of the contact record, whose
// fields the contact tests fill at raw offsets before the spawn reads them.
constexpr uint32_t kResult = 0x800ECA08;
// Used purely as addresses to compare: a child that keeps its parent's floor reads kFloor, one
// given a floor by the placement query or a contact reads kTriangle.
constexpr uint32_t kFloor = kObjectMisc + 0x100, kTriangle = kObjectMisc + 0x200;

// Types 50 and 51 are parents that differ in is_model, and 70 is a parent whose type flag changes
// the child's direction. Child type 60 adds the velocity it is handed, so its vel shows which
// vector the spawn chose.
class ObjectVariantsTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  uint32_t sprite = 0, model = 0, child = 0, contact = 0;
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    tftest::DataImageWriter(g).put(od::launch_speed_scale, 1.0f);
    tftest::DataImageWriter(g).put(od::trail_fraction_k, 1.0f);
    sprite = objects.add_type(50);
    model = objects.add_type(51);
    g.write(model, ObjectType::is_model, 1u);
    child = objects.add_type(60);
    g.write(child, ObjectType::flags, kTypeAddVelocity);
    contact = objects.add_type(70);
    g.write(contact, ObjectType::flags, kTypeContactDirection);
    // Runs once all types and their flags are in place; the spawn params can still be edited
    // afterwards, as the trail test does with trail_count.
    objects.build_types();
  }
  uint32_t parent(int32_t id) {
    SpawnArgs a;
    a.quat[3] = 1.0f;
    a.position[0] = 4.0f, a.position[1] = 5.0f, a.position[2] = 6.0f;
    a.floor = kFloor;
    EXPECT_EQ(objects.spawn(id, a), 1);
    return objects.active(0).front();
  }
};

// The parent's angles are left untouched, so there is no pivot to apply and position and floor are
// copied from it directly.
TEST_F(ObjectVariantsTest, ASpriteWithoutPivotSpawnsAtItsPlaceWithoutAQuery) {
  const uint32_t p = parent(50);
  g.write(p, O::vel[0], 2.0f);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_child, p, 60, -4, 0u), 1);
  const uint32_t c = objects.active(0).front();
  EXPECT_TRUE(calls_named("actor_place_at").empty());
  EXPECT_EQ(g.read(c, O::pos[0]), 4.0f);
  EXPECT_EQ(g.read(c, O::floor), kFloor);
  EXPECT_EQ(g.read(c, O::vel[0]), 2.0f);  // the parent's velocity as the child's
  EXPECT_EQ(g.read(c, O::mode), -4);
}

// Both parents get a pivot of 1.0 in angle[0]. The model's child stays at x 4.0, while the
// sprite's child goes through the query and lands at 4.0 - 1.0 = 3.0 on the floor the query
// reports.
TEST_F(ObjectVariantsTest, AModelParentIgnoresItsPivotASpritesPivotIsPlaced) {
  const uint32_t m = parent(51);
  g.write(m, O::angle[0], 1.0f);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_child, m, 60, -7, 0u), 1);
  EXPECT_EQ(g.read(objects.active(0).front(), O::pos[0]), 4.0f);
  EXPECT_TRUE(calls_named("actor_place_at").empty());
  const uint32_t s = parent(50);
  g.write(s, O::angle[0], 1.0f);
  g.write(s, O::mode, kModeFree);
  result["place_floor"] = kTriangle;
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_child, s, 60, -7, 0u), 1);
  const uint32_t c = objects.active(0).front();
  EXPECT_EQ(calls_named("actor_place_at").size(), 1u);
  EXPECT_EQ(g.read(c, O::pos[0]), 3.0f);
  EXPECT_EQ(g.read(c, O::floor), kTriangle);
  // The spawn must leave this word holding kResult, whatever it did for the query.
  EXPECT_EQ(g.u32(0x800EC7A4), kResult);
}

// The stack grows downwards, so a record inside the spawn's frame starts at or above the query's
// sp and ends at or below the caller's sp. Both values are captured inside the fake because the
// frame is gone once the spawn returns.
TEST_F(ObjectVariantsTest, ThePlacementQuerysRecordLiesInsideTheChildSpawnsFrame) {
  const uint32_t s = parent(50);
  g.write(s, O::angle[0], 1.0f);
  const uint32_t caller_sp = g.sp();
  uint32_t record = 0, sp_in_query = 0;
  fake(sym::actor_place_at.addr, [&](guest::Guest& tg) {
    record = game::collision::kResultPointer.get(tg);
    sp_in_query = tg.sp();
    tg.write_u32(tg.stack_arg(5), 0);
  });
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_child, s, 60, -7, 0u), 1);
  // The query may fill its whole record; none of it may reach the caller's frame.
  EXPECT_GE(record, sp_in_query);
  EXPECT_LE(record + game::collision::CollisionResult::size, caller_sp);
}

TEST_F(ObjectVariantsTest, ATrailOfThreeSpawnsAlongTheLastStep) {
  const uint32_t o = parent(50);
  g.write(objects.params(sprite), P::trail_count, 3);
  for (uint32_t i = 0; i < 3; i++) g.write(o, O::prev_pos[i], 0.0f);
  g.write(o, O::pos[0], 8.0f);
  call_guest(g, sym::object_spawn_trail, o);
  const std::vector<uint32_t> list = objects.active(0);
  ASSERT_EQ(list.size(), 4u);
  // Spawn i sits at i / (count + 1) of the step from 0 to 8, giving x 2, 4 and 6, so neither end
  // point is used. Newer objects come first, hence list[3 - i], with the parent last at list[3].
  for (uint32_t i = 1; i <= 3; i++) {
    const uint32_t t = list[3 - i];
    EXPECT_EQ(g.read(t, O::pos[0]), 8.0f * (static_cast<float>(i) / 4.0f)) << i;
    EXPECT_EQ(g.read(t, O::flags), 0x10E001u | kObjectLive) << i;
    EXPECT_EQ(g.read(t, O::mode), -1) << i;
  }
}

// The flag sits on the parent's type. The contact vector replaces the parent's velocity instead of
// adding to it: x is 0.0, not 2.0.
TEST_F(ObjectVariantsTest, TypeFlag10TakesTheContactVectorAsDirection) {
  const uint32_t o = parent(70);
  g.write(o, O::vel[0], 2.0f);
  g.write_f32(kResult + 0xD4 + 4, 3.0f);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_child, o, 60, 0, 0u), 1);
  const uint32_t c = objects.active(0).front();
  EXPECT_EQ(g.read(c, O::vel[0]), 0.0f);
  EXPECT_EQ(g.read(c, O::vel[1]), 3.0f);
}

TEST_F(ObjectVariantsTest, ContactSpawnsTakeTheirPointTriangleAndMode) {
  const uint32_t o = parent(50);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectSilent | kObjectPinned);
  g.write_u32(kResult + 0x98, kTriangle);
  g.write_f32(kResult + 0x9C, 11.0f);
  g.write_s32(kResult + 0xA8, 2);
  g.write_u32(kResult + 0xC0, kTriangle + 0x40);
  g.write_f32(kResult + 0xC4, 12.0f);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_at_contact_wall, o, 60), 1);
  uint32_t c = objects.active(0).front();
  EXPECT_EQ(g.read(c, O::mode), 2);
  EXPECT_EQ(g.read(c, O::floor), kTriangle);
  EXPECT_EQ(g.read(c, O::pos[0]), 11.0f);
  // An exact comparison: the silent bit carries over from the parent, and no bit beyond these
  // three may be set.
  EXPECT_EQ(g.read(c, O::flags), kObjectLive | kObjectSilent | kObjectFlag1);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_at_contact_water, o, 60), 1);
  c = objects.active(0).front();
  EXPECT_EQ(g.read(c, O::floor), kTriangle + 0x40);
  EXPECT_EQ(g.read(c, O::mode), kModeFlat);
  // With this mover flag the water spawn gives the child no floor, yet still takes its point from
  // the contact record.
  g.write(o, O::mover_flags, g.read(o, O::mover_flags) | 0x200000u);
  ASSERT_EQ(call_guest<int32_t>(g, sym::object_spawn_at_contact_water, o, 60), 1);
  EXPECT_EQ(g.read(objects.active(0).front(), O::floor), 0u);
  EXPECT_EQ(g.read(objects.active(0).front(), O::pos[0]), 12.0f);
}

}  // namespace
