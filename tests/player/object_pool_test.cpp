// The object pool: reset, taking and recycling records, freeing, the draw
// list order, the owner lookup.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/player/object_records.h"
#include "tests/player/support/object_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using P = ObjectSpawnParams;

// Exercises the pool's bookkeeping: which list a record is on, in what order, and what is undone
// when it is freed. Types 10, 11 and 12 belong to active lists 0, 1 and 2, so a test fills a list
// by spawning 10 plus its number. A record moves from the free list to the front of an active list
// and, when its type is drawn, onto the draw list as well; freeing returns it to the front of the
// free list. The tests call the guest routines and then walk the lists through ObjectBench.
class ObjectPoolTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  uint32_t t0 = 0, t1 = 0, t2 = 0;
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    t0 = objects.add_type(10);
    t1 = objects.add_type(11);
    t2 = objects.add_type(12);
    g.write(objects.params(t1), P::list, 1);
    g.write(objects.params(t2), P::list, 2);
    objects.build_types();
  }
  uint32_t alloc(uint32_t list) { return call_guest<uint32_t>(g, sym::object_alloc, objects.pool, list); }
  // A failed ASSERT here leaves just this helper, not the test that called it. The pool holds 128
  // records, so going past that recycles instead of failing at once.
  void fill_pool(uint32_t list, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) ASSERT_NE(objects.spawn(10 + static_cast<int32_t>(list)), 0);
  }
  uint32_t list_header(uint32_t i) const { return objects.pool + ObjectPool::active_list(i); }
};

TEST_F(ObjectPoolTest, InitPutsEveryRecordOnTheFreeListInOrderAndKeepsOldFields) {
  const uint32_t r5 = objects.object_record(5);
  g.write(r5, O::pos[0], 42.0f);
  g.write(r5, O::life, 7);
  // Sets the low flag bits on purpose, so that the check for 0 below proves init cleared them,
  // while the position and life show that the other fields are not wiped.
  g.write(r5, O::flags, 0xFFFFu);
  call_guest(g, sym::objects_pool_init, objects.pool, kTypeBlock);
  const std::vector<uint32_t> free = objects.free_list();
  // Must be an ASSERT, since the loop below indexes 128 entries.
  ASSERT_EQ(free.size(), 128u);
  for (uint32_t i = 0; i < 128; i++) EXPECT_EQ(free[i], objects.object_record(i)) << i;
  for (uint32_t i = 0; i < 3; i++) EXPECT_TRUE(objects.active(i).empty());
  EXPECT_TRUE(objects.draw_list().empty());
  EXPECT_EQ(g.read(r5, O::pos[0]), 42.0f);
  EXPECT_EQ(g.read(r5, O::life), 7);
  EXPECT_EQ(g.read(r5, O::flags), 0u);
  EXPECT_EQ(g.read(r5, O::kind), kRecordObject);
  EXPECT_EQ(g.read(r5, O::desc), kObjectNullDesc);
  EXPECT_EQ(g.read(objects.pool, ObjectPool::type_block), kTypeBlock);
  // The unit quad, s / t 0x8000 stored as that half-word.
  EXPECT_EQ(g.s16(kObjectQuadVertices), -1);
  // A vertex takes 0x10 bytes, with s at 8 and t at 10. These checks sample s of the first vertex,
  // t of the second, y of the third and the last byte of the fourth.
  EXPECT_EQ(g.u16(kObjectQuadVertices + 8), 0x8000);
  EXPECT_EQ(g.u16(kObjectQuadVertices + 0x10 + 10), 0x8000);
  EXPECT_EQ(g.s16(kObjectQuadVertices + 0x20 + 2), -1);
  EXPECT_EQ(g.u8(kObjectQuadVertices + 0x30 + 15), 0xFF);
}

// New objects go to the front, so the oldest is at the back. 1 + 127 objects leave no free record,
// and from then on a spawn has to take one that is in use.
TEST_F(ObjectPoolTest, AFullPoolRecyclesTheOldestOfTheFirstNonEmptyAllowedList) {
  fill_pool(0, 1);
  fill_pool(1, 127);
  const uint32_t oldest0 = objects.active(0).back(), oldest1 = objects.active(1).back();
  EXPECT_EQ(objects.spawn(11), 1);  // list 0 goes first
  EXPECT_TRUE(objects.active(0).empty());
  EXPECT_EQ(objects.active(1).front(), oldest0);
  EXPECT_EQ(objects.spawn(11), 1);  // then list 1's oldest
  EXPECT_EQ(objects.active(1).front(), oldest1);
  // A type on list 0 may not take from list 1, even though 128 objects are there.
  EXPECT_EQ(objects.spawn(10), 0);  // class 0 with list 0 empty creates nothing
  EXPECT_EQ(objects.active(1).size(), 128u);
}

// The search stops at the pinned tail of list 0 and does not move on to list 1, where 127 unpinned
// objects are waiting. Both lists must come out unchanged.
TEST_F(ObjectPoolTest, APinnedOldestTailMakesAllocReturnZero) {
  fill_pool(0, 1);
  fill_pool(1, 127);
  const uint32_t oldest0 = objects.active(0).back();
  g.write(oldest0, O::flags, g.read(oldest0, O::flags) | kObjectPinned);
  EXPECT_EQ(alloc(1), 0u);
  EXPECT_EQ(objects.active(0).size(), 1u);
  EXPECT_EQ(objects.active(1).size(), 127u);
}

TEST_F(ObjectPoolTest, FreeReleasesTheLightLowersTheCounterAndLetsGoOfModels) {
  const uint32_t counter = kObjectMisc;
  g.write_u32(counter, 5);
  g.write(t0, ObjectType::light, 2);
  g.write(t0, ObjectType::model, 3);
  SpawnArgs a;
  // The counter's address travels with the object: the spawn raises 5 to 6, and the free below
  // brings it back to 5.
  a.counter = counter;
  ASSERT_EQ(objects.spawn(10, a), 1);
  EXPECT_EQ(g.u32(counter), 6u);
  const uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::light), kLightSlot);
  // Gives the light slot a non-zero half-word, so that the zero read after the free shows it was
  // cleared.
  g.write_u16(kLightSlot + 0x16, 1);
  g.write(o, O::model_count, 1);
  // Drops the calls made by the spawn, leaving those of the free to compare.
  log.clear();
  call_guest(g, sym::object_free, objects.pool, o, list_header(0));
  EXPECT_EQ(g.u32(counter), 5u);
  EXPECT_EQ(g.read(o, O::light), 0u);
  EXPECT_EQ(g.u16(kLightSlot + 0x16), 0);
  EXPECT_EQ(calls_named("dyn_light_release"),
            (std::vector<std::string>{"dyn_light_release 800C620C " + hex(kLightSlot)}));
  EXPECT_EQ(calls_named("model_node_position"), (std::vector<std::string>{"model_node_position 800C6E08 " + hex(o)}));
  EXPECT_EQ(g.read(o, O::flags) & kObjectLive, 0u);
  EXPECT_EQ(objects.free_list().front(), o);
  EXPECT_TRUE(objects.draw_list().empty());
  // Freeing twice does nothing.
  log.clear();
  // The record is already on the free list. Adding it again would corrupt the list, and lowering
  // the counter again would give 4.
  call_guest(g, sym::object_free, objects.pool, o, list_header(0));
  EXPECT_EQ(g.u32(counter), 5u);
  EXPECT_EQ(objects.free_list().size(), 128u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ObjectPoolTest, PinnedObjectsSurviveFreeAndTheFreeAllRoutines) {
  fill_pool(0, 3);
  const uint32_t pinned = objects.active(0)[1];
  g.write(pinned, O::flags, g.read(pinned, O::flags) | kObjectPinned);
  call_guest(g, sym::object_free, objects.pool, pinned, list_header(0));
  EXPECT_EQ(objects.active(0).size(), 3u);
  // Runs both routines on the same pool. The first round removes the two unpinned objects of list
  // 0, and list 1 is filled again for each round because the one before emptied it.
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::objects_free_all, sym::objects_clear}) {
    fill_pool(1, 2);
    call_guest(g, routine, objects.pool);
    EXPECT_EQ(objects.active(0), (std::vector<uint32_t>{pinned}));
    EXPECT_TRUE(objects.active(1).empty());
    EXPECT_EQ(objects.draw_list(), (std::vector<uint32_t>{pinned}));
  }
}

// The free must leave the draw list alone for an object that was not put on it.
TEST_F(ObjectPoolTest, AnUndrawnTypeLeavesTheDrawListAlone) {
  fill_pool(0, 1);
  g.write(objects.params(t1), P::draw_class, kNotDrawn);
  fill_pool(1, 1);
  ASSERT_EQ(objects.draw_list().size(), 1u);
  const uint32_t undrawn = objects.active(1).front();
  EXPECT_EQ(g.read(undrawn, O::draw_next), 0u);
  call_guest(g, sym::object_free, objects.pool, undrawn, list_header(1));
  EXPECT_EQ(objects.draw_list().size(), 1u);
  // The stored count is checked apart from the walk, because it could be lowered wrongly while the
  // links stay right.
  EXPECT_EQ(g.read(objects.pool + ObjectPool::draw_list, game::kernel::ListHeader::count), 1);
}

// In turn the list becomes t0; t0 t1; t0 t0 t1; t2 t0 t0 t1; t2 t0 t0 t1 t1. A new object joins
// others of its type, and the flagged type goes in front.
TEST_F(ObjectPoolTest, ATypesObjectsStayTogetherOnTheDrawListAndFlag2000GoesToTheHead) {
  g.write(t2, ObjectType::flags, kTypeDrawHead);
  objects.spawn(10);
  objects.spawn(11);
  objects.spawn(10);
  objects.spawn(12);
  objects.spawn(11);
  std::vector<uint32_t> types;
  for (uint32_t o : objects.draw_list()) types.push_back(g.read(o, O::type));
  EXPECT_EQ(types, (std::vector<uint32_t>{t2, t0, t0, t1, t1}));
}

TEST_F(ObjectPoolTest, FreeIfActiveFindsTheListAndIgnoresStrangers) {
  fill_pool(2, 2);
  const uint32_t o = objects.active(2).back();
  // A record on the free list and a null address are both ignored. The caller passes no list, so
  // the routine has to find it itself.
  call_guest(g, sym::object_free_if_active, objects.free_list().front());
  call_guest(g, sym::object_free_if_active, 0u);
  EXPECT_EQ(objects.active(2).size(), 2u);
  call_guest(g, sym::object_free_if_active, o);
  EXPECT_EQ(objects.active(2).size(), 1u);
  EXPECT_EQ(objects.free_list().front(), o);
}

TEST_F(ObjectPoolTest, OwnerLookupWithoutATypeSearchesAllThreeLists) {
  const uint32_t owner = kObjectMisc + 0x100;
  g.write_u8(owner, kRecordActor);
  SpawnArgs a;
  a.source = owner;
  // An object without this owner on list 0 makes the lookup pass over a wrong match before it gets
  // to list 2.
  objects.spawn(10);
  objects.spawn(12, a);
  const uint32_t o = objects.active(2).front();
  // A type of 0 matches objects of whatever type; with a type given, both must agree, so t0 finds
  // nothing.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::object_find_by_owner, objects.pool, owner, 0u), o);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::object_find_by_owner, objects.pool, owner, t2), o);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::object_find_by_owner, objects.pool, owner, t0), 0u);
}

TEST_F(ObjectPoolTest, FreeOldestTakesListZeroFirstAndAtMostOne) {
  fill_pool(1, 2);
  fill_pool(2, 1);
  call_guest(g, sym::objects_free_oldest, objects.pool, 0x102u);  // low byte 2
  // List 0 is empty, so the one object comes from list 1, and list 2 keeps its own.
  EXPECT_EQ(objects.active(1).size(), 1u);
  EXPECT_EQ(objects.active(2).size(), 1u);
}

using ObjectPoolDeathTest = ObjectPoolTest;

TEST_F(ObjectPoolDeathTest, AFailedAllocationEndsWithStatusOne) {
  result["mem_alloc_fails"] = 1;
  // The call ends the process, so EXPECT_EXIT runs it in a child and matches its error output
  // against a regular expression, which is why the full stop is escaped.
  EXPECT_EXIT(call_guest(g, sym::objects_pool_alloc, objects.pool), testing::ExitedWithCode(1),
              "The model object pool could not be allocated: 64512 bytes were asked for\\.");
}

}  // namespace
