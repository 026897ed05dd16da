// The pool headers' boot allocation and the spawned-actor pool: set-up,
// spawn, take, copy, release, the per-frame pass with its despawn countdown
// and the level-wide retire. actor_init, the parent notice, the speaker and
// the cut-scene window are faked; the lists and registration are the game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using game::guest::call_guest;
using worldtest::hex;
using C = ActorStateController;
using D = ActorDescriptor;
using PA = PooledActor;

constexpr uint32_t kW = World::base;
constexpr uint32_t kPool = kW + World::actor_pool;
constexpr uint32_t kRecords = 0x80300000;  // above what the World builder takes
constexpr uint32_t kHandle = 0x802F0000;
constexpr uint32_t kDesc = 0x802F0100;
constexpr uint32_t kCounter = 0x802F0200;

// Address of pool slot i. The 0x6F00 bytes the pool allocates would run from kRecords to
// 0x80306F00, so the slots stay below the separate block at alloc_data.
uint32_t slot(uint32_t i) { return kRecords + i * PA::size; }

// Writes the active rectangle as x0, z0, x1, z1. SetUp makes it 0 to 100 on both axes, and the
// tests move actors in or out of play against it.
void set_area(guest::Guest& g, float x0, float z0, float x1, float z1) {
  const float v[4] = {x0, z0, x1, z1};
  for (uint32_t i = 0; i < 4; i++) g.write_f32(game::screen::kWorldActiveArea + 4 * i, v[i]);
}

// Gives the actor a world box from x to x + 10, 0 to 1 in height and 10 to 20 in z. Only x varies,
// so place(10) covers 10 to 20, inside the active area, while place(500) covers 500 to 510, well
// outside it.
void place(guest::Guest& g, uint32_t a, float x) {
  const float v[6] = {x, 0.0f, 10.0f, x + 10.0f, 1.0f, 20.0f};
  for (uint32_t k = 0; k < 6; k++) g.write(a, Actor::world_box[k], v[k]);
}

// Fixture with one initialised pool at kPool, one shared descriptor and a log that the fakes write
// to. Tests compare the whole log, so an unexpected extra call fails them as surely as a missing
// one; they clear it just before the step they measure.
class ActorPoolTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Type id 999 is the unknown type and answers -1; other ids map to their last two digits, so
    // 105 gives index 5. Keeping index and id different shows in the log which of the two
    // actor_init received.
    fake(sym::world_type_index, [](guest::Guest& f) { f.set_v0(f.a1() == 999 ? 0xFFFFFFFFu : f.a1() % 100); });
    // Logs the arguments in the order index, id, descriptor, route, floor, heading, position,
    // flags, scale, velocity. Floats are cut to integers, so callers should pass whole numbers,
    // and the addresses print as signed decimals, which is why the expected strings cast them to
    // int32_t.
    fake(sym::actor_init,
         [this](guest::Guest& f, uint32_t a, int32_t type_index, uint16_t type_id, guest::Unread, uint32_t descriptor,
                int32_t route, uint32_t floor, float heading, float x, float y, float z, uint32_t flags, float sx,
                float sy, float sz, float vx, float vy, float vz, guest::Unread) {
           std::string line = "init " + hex(a) + " " + std::to_string(type_index) + " " + std::to_string(type_id);
           for (int32_t w : {static_cast<int32_t>(descriptor), route, static_cast<int32_t>(floor)})
             line += " " + std::to_string(w);
           for (float v : {heading, x, y, z}) line += " " + std::to_string(static_cast<int>(v));
           line += " " + std::to_string(static_cast<int32_t>(flags));
           for (float v : {sx, sy, sz, vx, vy, vz}) line += " " + std::to_string(static_cast<int>(v));
           log.note(line);
           // What actor_init leaves that the pass reads.
           f.write(a, Actor::descriptor, descriptor);
           f.write(a, Actor::flags, flags);
         });
    fake(sym::actor_notify_parent, [this](guest::Unread, uint32_t c) { log.note("notify " + hex(c)); });
    // Clears the speaker word as well as logging, so the actor no longer holds a speaker once the
    // call returns.
    fake(sym::voice_speaker_detach, [this](guest::Guest& f) {
      log.note("detach " + hex(f.a0()));
      f.write(f.a0(), Actor::speaker, 0u);
    });
    // Reads in_window through the captured fixture at call time, so a test can switch the window
    // on after SetUp.
    fake(sym::cutscene_in_window, [this](guest::Guest& f) { f.set_v0(in_window); });
    fake(sym::actor_frame_reset, [](guest::Guest&) {});
    fake(sym::actor_is_collidable, [](guest::Guest& f) { f.set_v0(0); });
    fake(sym::actor_is_live_creature, [](guest::Guest& f) { f.set_v0(0); });
    // Returns a handle, a word that in turn holds the data address. Setting alloc_data to 0 makes
    // the next allocation fail with a null handle.
    fake(sym::mem_alloc, [this](guest::Guest& f, guest::Unread, uint32_t size, uint32_t flags, guest::Unread) {
      log.note("alloc " + std::to_string(size) + " " + std::to_string(flags));
      f.write_u32(kHandle, alloc_data);
      return alloc_data == 0 ? 0u : kHandle;
    });
    g.write(kDesc, D::flags, kDescActiveInPlay);
    // The records address has to be in the header before actor_pool_init runs, because init builds
    // the free list from the slots found there. This stands in for the allocator, which most of
    // these tests never call.
    g.write(kPool, PoolHeader::records, kRecords);
    call_guest(g, sym::actor_pool_init, kPool);
    set_area(g, 0.0f, 0.0f, 100.0f, 100.0f);
    // One unit per frame makes a countdown drop by exactly 1.0 each pass.
    game::kernel::words::frame_step.set(g, 1.0f);
  }
  // The numbered floats are position 1 to 3, heading 4, velocity 5 to 7 and scale 8 to 10. All
  // differ, so a swapped argument shows in the log. A counter of 0 means that no live count is
  // kept for the actor.
  uint32_t spawn(uint32_t type_id = 5, uint32_t counter = 0) {
    return call_guest<uint32_t>(g, sym::actor_spawn_pooled, kPool, -1, type_id, kDesc, 0x80123450u, 1.0f, 2.0f, 3.0f,
                                4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, counter);
  }
  // Collects a list from its head by following the next links, so the result also shows the order,
  // which several tests depend on.
  std::vector<uint32_t> walk(uint32_t list) {
    std::vector<uint32_t> out;
    for (uint32_t r = g.read(list, game::kernel::ListHeader::head); r != 0; r = game::kernel::list_next(g, list, r))
      out.push_back(r);
    return out;
  }
  std::vector<uint32_t> active() { return walk(kPool + PoolHeader::active_list); }
  std::vector<uint32_t> frame_actors() {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < g.read(kW, World::frame_actor_count); i++)
      out.push_back(g.read(kW, World::frame_actors[static_cast<uint32_t>(i)]));
    return out;
  }
  // Runs one frame. The count is zeroed first so that frame_actors() shows what this pass
  // registered and nothing left from an earlier one.
  void pass() {
    g.write(kW, World::frame_actor_count, 0);
    call_guest(g, sym::actor_pool_pass, kPool, kW);
  }

  tftest::CallLog log;
  uint32_t in_window = 0;
  uint32_t alloc_data = 0x80310000;
};

TEST_F(ActorPoolTest, AllocatorsLeaveAHandleAZeroArrayAndTheListsAlone) {
  struct Case {
    const char* name;
    // The byte counts are 0x3900 = 14592 and 0x6F00 = 28416, the same figures the fatal messages
    // print in decimal.
    uint32_t routine, pool, bytes;
  } const kCases[] = {
      {"world items", sym::world_item_pool_alloc, kW + World::item_pool, 0x3900},
      {"spawned actors", sym::actor_pool_alloc, kW + World::actor_pool, 0x6F00},
  };
  for (const Case& c : kCases) {
    log.clear();
    // Fills the block and two words beyond it with a non-zero pattern, so the later checks can
    // tell cleared memory from untouched memory and catch a clear that runs too far.
    for (uint32_t k = 0; k < c.bytes + 8; k += 4) g.write_u32(alloc_data + k, 0xA5A5A5A5);
    // Header words from offset 8 on get distinct values, such as 0x1008 at offset 8. The allocator
    // may write only the handle and the records address; the lists are left for actor_pool_init.
    for (uint32_t k = 8; k < PoolHeader::size; k += 4) g.write_u32(c.pool + k, 0x1000 + k);
    call_guest(g, c.routine, c.pool);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"alloc " + std::to_string(c.bytes) + " 3"}) << c.name;
    EXPECT_EQ(g.read(c.pool, PoolHeader::handle), kHandle) << c.name;
    EXPECT_EQ(g.read(c.pool, PoolHeader::records), alloc_data) << c.name;
    bool zero = true;
    for (uint32_t k = 0; k < c.bytes; k += 4) zero = zero && g.u32(alloc_data + k) == 0;
    EXPECT_TRUE(zero) << c.name;
    EXPECT_EQ(g.u32(alloc_data + c.bytes), 0xA5A5A5A5u) << c.name << ": nothing past the array";
    for (uint32_t k = 8; k < PoolHeader::size; k += 4) EXPECT_EQ(g.u32(c.pool + k), 0x1000 + k) << c.name;
  }
}

TEST_F(ActorPoolTest, AFailedAllocationStopsWithTheFatalSentence) {
  alloc_data = 0;
  // EXPECT_EXIT runs the call in a child process, so the first exit does not prevent the second
  // check. The text is a regular expression, hence the escaped full stop.
  EXPECT_EXIT(call_guest(g, sym::actor_pool_alloc, kPool), testing::ExitedWithCode(1),
              "The spawned-actor pool cannot get its 28416 bytes; the game cannot start\\.");
  EXPECT_EXIT(call_guest(g, sym::world_item_pool_alloc, kW + World::item_pool), testing::ExitedWithCode(1),
              "The world item pool cannot get its 14592 bytes; the game cannot start\\.");
}

TEST_F(ActorPoolTest, InitPutsEverySlotOnTheFreeListInOrder) {
  // Two slots are taken first so that init has to rebuild lists already in use, moving both slots
  // back to the free list in address order.
  spawn();
  spawn();
  call_guest(g, sym::actor_pool_init, kPool);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < kPoolSlots; i++) expected.push_back(slot(i));
  const uint32_t free_list = kPool + PoolHeader::free_list;
  EXPECT_EQ(walk(free_list), expected);
  EXPECT_EQ(g.read(free_list, game::kernel::ListHeader::prev_offset), 0x368u);
  EXPECT_EQ(g.read(free_list, game::kernel::ListHeader::next_offset), 0x36Cu);
  EXPECT_EQ(g.read(kPool + PoolHeader::active_list, game::kernel::ListHeader::next_offset), 0x36Cu);
  EXPECT_TRUE(active().empty());
}

TEST_F(ActorPoolTest, SpawnsTakeSlotsInOrderAndReleasedSlotsLast) {
  for (uint32_t i = 0; i < kPoolSlots; i++) EXPECT_EQ(spawn(), slot(i)) << i;
  // With all 32 slots active, a further spawn returns 0 and does not reuse a live actor.
  EXPECT_EQ(spawn(), 0u);
  EXPECT_EQ(active().front(), slot(31)) << "the newest first";

  call_guest(g, sym::actor_pool_init, kPool);
  const uint32_t a = spawn();
  // The released slot 0 joins the tail of the free list, behind slots 1 to 31, so the next spawn
  // gets slot 1. A freed address is therefore reused as late as possible.
  call_guest(g, sym::actor_release_pooled, a);
  EXPECT_EQ(spawn(), slot(1));
}

TEST_F(ActorPoolTest, AnUnknownTypeSpawnsNothing) {
  log.clear();
  // The type is looked up before anything is committed: on failure there is no actor_init call,
  // the counter stays at 0 and the free list keeps all its slots.
  EXPECT_EQ(spawn(999, kCounter), 0u);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.u32(kCounter), 0u);
  EXPECT_EQ(walk(kPool + PoolHeader::free_list).size(), kPoolSlots);
}

TEST_F(ActorPoolTest, SpawnAndCopyHandActorInitTheirValues) {
  log.clear();
  const uint32_t a = spawn(105);
  // index, id; descriptor, route, floor, heading, position, flags, scale, velocity.
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "init " + hex(a) + " 5 105 " + std::to_string(static_cast<int32_t>(kDesc)) + " -1 " +
                             std::to_string(static_cast<int32_t>(0x80123450u)) + " 4 1 2 3 67108864 8 9 10 5 6 7"});
  EXPECT_EQ(g.read(a, PA::counter), 0u);

  const uint32_t src = 0x802F1000;
  // The copy passes the source's kind straight on as the type index. Looking up id 321 through the
  // fake would give 21, so the 7 in the log proves that no lookup was used.
  g.write(src, Actor::kind, uint8_t{7});
  g.write(src, Actor::type_id, uint16_t{321});
  g.write(src, Actor::descriptor, kDesc);
  g.write(src, Actor::floor, 0x80123460u);
  g.write(src, Actor::heading, 11.0f);
  for (uint32_t k = 0; k < 3; k++) {
    g.write(src, Actor::position[k], 20.0f + k);
    g.write(src, Actor::velocity[k], 30.0f + k);
    g.write(src, Actor::scale[k], 40.0f + k);
  }
  g.write_u32(kCounter, 0);
  log.clear();
  // The copy takes its own slot from the same pool and has no counter, whatever its source.
  const uint32_t b = call_guest<uint32_t>(g, sym::actor_spawn_pooled_copy, kPool, src);
  EXPECT_EQ(b, slot(1));
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"init " + hex(b) + " 7 321 " + std::to_string(static_cast<int32_t>(kDesc)) +
                                     " -1 " + std::to_string(static_cast<int32_t>(0x80123460u)) +
                                     " 11 20 21 22 67108864 40 41 42 30 31 32"});
  EXPECT_EQ(g.read(b, PA::counter), 0u);
}

TEST_F(ActorPoolTest, TakeCountsWithoutInit) {
  log.clear();
  // Take does the slot and counter part of a spawn alone: it links the slot, stores the counter
  // address in it and adds one to the count. The caller has to fill in the actor.
  const uint32_t a = call_guest<uint32_t>(g, sym::actor_pool_take, kPool, kCounter);
  EXPECT_EQ(a, slot(0));
  EXPECT_EQ(g.u32(kCounter), 1u);
  EXPECT_EQ(g.read(a, PA::counter), kCounter);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ActorPoolTest, CountersFollowReleasesAndDeathsInPlay) {
  const uint32_t a = spawn(5, kCounter), b = spawn(5, kCounter);
  EXPECT_EQ(g.u32(kCounter), 2u);
  // A non-zero speaker makes the release detach it. The second release, of b, has none set.
  g.write(a, Actor::speaker, 0x80400000u);
  log.clear();
  call_guest(g, sym::actor_release_pooled, a);
  EXPECT_EQ(g.u32(kCounter), 1u);
  EXPECT_EQ(g.read(a, PA::counter), kCounter) << "the slot word keeps its value";
  EXPECT_EQ(log.lines(), std::vector<std::string>{"detach " + hex(a)});
  // This form is given the pool by its caller, while actor_release_pooled takes the actor alone;
  // both lower the count.
  call_guest(g, sym::actor_release_pooled_to, kPool, b);
  EXPECT_EQ(g.u32(kCounter), 0u);

  // Dead while registered: counts down once, then its release does not.
  const uint32_t c = spawn(5, kCounter);
  place(g, c, 10.0f);
  // Zero hit points mark the actor as dead while it is still inside the active area. The pass
  // registers it, lowers the count from 1 to 0 and clears the slot's counter word; that cleared
  // word stops the next pass and the release from taking the count below zero.
  g.write(c + Actor::controller, C::hit_points, uint16_t{0});
  pass();
  EXPECT_EQ(frame_actors(), std::vector<uint32_t>{c});
  EXPECT_EQ(g.u32(kCounter), 0u);
  EXPECT_EQ(g.read(c, PA::counter), 0u);
  pass();
  EXPECT_EQ(g.u32(kCounter), 0u);
  call_guest(g, sym::actor_release_pooled, c);
  EXPECT_EQ(g.u32(kCounter), 0u);
}

TEST_F(ActorPoolTest, AwayActorsCountDownAndGo) {
  // -1 marks a countdown that is not running, and 2.5 is where it starts once the actor is away.
  game::world::pool_data::kDespawnIdle.set(g, -1.0f);
  game::world::pool_data::kDespawnStart.set(g, 2.5f);
  // New actors go to the head, so the active list runs plain, b, a, stay. The two that expire are
  // neighbours in the middle, which tests that the walk survives removing the record it stands on
  // twice in a row.
  const uint32_t stay = spawn(), a = spawn(), b = spawn(), plain = spawn();
  for (uint32_t x : {a, b}) {
    place(g, x, 500.0f);
    g.write(x + Actor::controller, kDespawnWord, 1u);
    g.write(x + Actor::controller, kDespawnCountdown, -1.0f);
    g.write(x + Actor::controller, C::hit_points, uint16_t{9});
    g.write(x, Actor::flags, kActorPooled | kActorActive | kActorInUse | kActorPosed);
  }
  place(g, stay, 10.0f);
  place(g, plain, 500.0f);
  g.write(plain, Actor::flags, kActorPooled | kActorPosed | kActorInUse);
  g.write(stay + Actor::controller, C::hit_points, uint16_t{9});

  pass();
  // The first frame away only loads the start value and subtracts nothing. With a step of 1.0 the
  // passes then give 2.5, 1.5, 0.5 and, on the fourth, the end.
  EXPECT_EQ(g.read(a + Actor::controller, kDespawnCountdown), 2.5f) << "first frame away";
  EXPECT_EQ(g.read(plain, Actor::flags), kActorPooled | kActorInUse) << "no despawn word: loses 0x10000 only";
  pass();
  EXPECT_EQ(g.read(a + Actor::controller, kDespawnCountdown), 1.5f);
  EXPECT_EQ(active().size(), 4u);
  // Cleared before the last two passes; the notifications expected below come from the fourth,
  // when the countdown runs out.
  log.clear();
  pass();
  EXPECT_EQ(g.read(a + Actor::controller, kDespawnCountdown), 0.5f);
  pass();
  // Both end in one frame; the actor after them on the list is still registered.
  EXPECT_EQ(active(), (std::vector<uint32_t>{plain, stay}));
  EXPECT_EQ(frame_actors(), std::vector<uint32_t>{stay});
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"notify " + hex(b + Actor::controller), "notify " + hex(a + Actor::controller)}));
  for (uint32_t x : {a, b}) {
    // 0.5 less 1.0 would be -0.5, but the stored value is exactly 0. Ending also zeroes the hit
    // points, replaces the controller flags and drops the active and in-use bits, leaving the
    // pooled and posed ones.
    EXPECT_EQ(g.read(x + Actor::controller, kDespawnCountdown), 0.0f);
    EXPECT_EQ(g.read(x + Actor::controller, C::hit_points), 0);
    EXPECT_EQ(g.read(x + Actor::controller, C::flags), kControllerOutOfPlay);
    EXPECT_EQ(g.read(x, Actor::flags), kActorPooled | kActorPosed);
  }
}

TEST_F(ActorPoolTest, InACutSceneWindowOnlyWindowActorsAreInPlay) {
  game::world::pool_data::kDespawnIdle.set(g, -1.0f);
  game::world::pool_data::kDespawnStart.set(g, 2.5f);
  const uint32_t a = spawn();
  place(g, a, 10.0f);
  g.write(a + Actor::controller, kDespawnWord, 1u);
  g.write(a + Actor::controller, kDespawnCountdown, -1.0f);
  in_window = 1;
  pass();
  // The actor is inside the area, but its descriptor has only the in-play flag, so during the
  // window it counts as away and its countdown starts.
  EXPECT_TRUE(frame_actors().empty());
  EXPECT_EQ(g.read(a + Actor::controller, kDespawnCountdown), 2.5f);
  g.write(kDesc, D::flags, kDescActiveInWindow);
  pass();
  EXPECT_EQ(frame_actors(), std::vector<uint32_t>{a});
  // Back in play the countdown neither runs on nor returns to -1; it holds the 2.5 it had reached.
  EXPECT_EQ(g.read(a + Actor::controller, kDespawnCountdown), 2.5f) << "not reset in play";
}

TEST_F(ActorPoolTest, RetireClearsCreaturesButTheKeptTypes) {
  worldtest::BuiltWorld w = worldtest::build_world(g, {kDescPlayer, kDescCreature, kDescCreature12, kDescCreature,
                                                       kDescBox, kDescCreature, kDescCreature, kDescCreature});
  // Actors 0 and 4 are spared by their descriptors, player and box. Actors 3, 5, 6 and 7 have a
  // creature descriptor but are spared by type id: 2004, 1023, 2005 and 1205. That leaves 1 and 2
  // to retire.
  const uint16_t types[] = {0, 1, 2, 2004, 3, 1023, 2005, 1205};
  for (uint32_t i = 0; i < 8; i++) {
    g.write(w.actor(i), Actor::type_id, types[i]);
    g.write(w.actor(i), Actor::flags, kActorCollides | kActorActive | kActorInUse | kActorPosed);
  }
  // Only actor 1 gets a route handle, so exactly one free is expected; actor 2 retires without
  // one.
  g.write(w.controller(1), C::route_handle, 0x80500000u);
  fake(sym::mem_free, [this](guest::Guest& f) { log.note("free " + hex(f.a1())); });
  const uint32_t p1 = spawn(), p2 = spawn();
  // The despawn word separates the two pooled actors: p1 is released at once although its
  // countdown still has 7.0 to go, and p2, without the word, stays active.
  g.write(p1 + Actor::controller, kDespawnWord, 1u);
  g.write(p1 + Actor::controller, kDespawnCountdown, 7.0f);
  g.write(p1 + Actor::controller, C::hit_points, uint16_t{3});
  log.clear();
  call_guest(g, sym::level_actors_retire);
  // The single line also shows that retiring sends no parent notice, unlike a countdown that ends
  // in the per-frame pass.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"free 80500000"});
  EXPECT_EQ(g.read(w.controller(1), C::route_handle), 0u);
  for (uint32_t i : {1u, 2u}) {
    EXPECT_EQ(g.read(w.controller(i), C::flags), kControllerOutOfPlay) << i;
    EXPECT_EQ(g.read(w.actor(i), Actor::flags), kActorPosed) << i;
  }
  for (uint32_t i : {0u, 3u, 4u, 5u, 6u, 7u}) {
    EXPECT_EQ(g.read(w.controller(i), C::flags), 0u) << i;
    EXPECT_EQ(g.read(w.actor(i), Actor::flags), kActorCollides | kActorActive | kActorInUse | kActorPosed) << i;
  }
  EXPECT_EQ(active(), std::vector<uint32_t>{p2});
  EXPECT_EQ(g.read(p1 + Actor::controller, kDespawnCountdown), 0.0f);
  EXPECT_EQ(g.read(p1 + Actor::controller, C::hit_points), 0);
}

}  // namespace
