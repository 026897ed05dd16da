// Placement events over a linked level entry 7 of five actor-linked and five
// id-linked events: the links, groups and timers with event_trigger,
// event_activate and event_run as recording fakes, then firing, triggering,
// running and activation with recording handlers.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/packed_block.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::math::ArrayBlock;
using game::world::EventTimer;
using game::world::PlacementEvent;
using game::world::World;
using game::guest::call_guest;
using game::kernel::ListHeader;
using E = PlacementEvent;

// Builds a level entry with two sorted key arrays and their event records, links it into the World
// and drives the event system through guest calls. EventLinksTest fakes trigger, activate and run,
// which isolates lookup, groups and the timer lists. EventsTest keeps those routines real and
// fakes the handlers and services at the end of the path, from firing through arming, group
// counting and triggering to the handler. The level_events_link call has to come first, since it
// sets the World's event words and threads the free timer list.
constexpr uint32_t W = World::base;
// The two list headers that a timer node moves between; their counts add up to 32.
constexpr uint32_t kRunning = W + World::running_timers, kFree = W + World::free_timers;
// Scratch guest words: two receive results, and the third holds the id, which the routines take by
// address.
constexpr uint32_t kOut = 0x80300000, kCount = 0x80300004, kIdWord = 0x80300008;
// Preset where a routine should write, so that a written zero differs from an untouched word.
constexpr uint32_t kSentinel = 0xDEADBEEF;
constexpr uint8_t kGroup = 4, kEmptyGroup = 9;
// A delay is stored as the upper half of a float: 0x3F80 stands for 0x3F800000, which is 1.0.
constexpr uint16_t kOneSecond = 0x3F80;  // 1.0f
constexpr float kScale = 2.5f;

// One key for each event record at the same index, in ascending order with equal keys side by
// side. Slot 2 owns events 1 to 3 and slot 1 has none.
const std::vector<int32_t> kActorKeys = {0, 2, 2, 2, 3};
const std::vector<int32_t> kIdKeys = {5, 9, 9, 9, 12};

// Returns a builder for a block with a header of record size and count, followed by the records.
// The address of the first record is stored through the pointer when the builder runs, so the
// pointed-to word must still exist then.
worldtest::EntryBuilder array_entry(uint32_t size, uint32_t n, std::function<void(guest::Guest&, uint32_t)> fill,
                                    uint32_t* records) {
  return [=](guest::Guest& g, worldtest::GuestArena& a) {
    const uint32_t block = a.take(g, ArrayBlock::header_size + size * n);
    g.write(block, ArrayBlock::record_size, size);
    g.write(block, ArrayBlock::record_count, n);
    *records = block + ArrayBlock::records;
    // The event arrays pass an empty function, and calling one would throw.
    if (fill) fill(g, *records);
  };
}

// The lambda holds its own copy of the keys because it runs later, when the block is laid out.
worldtest::EntryBuilder keys_entry(const std::vector<int32_t>& keys, uint32_t* records) {
  return array_entry(
      4, static_cast<uint32_t>(keys.size()),
      [keys](guest::Guest& g, uint32_t at) {
        for (size_t i = 0; i < keys.size(); i++) g.write_s32(at + 4 * static_cast<uint32_t>(i), keys[i]);
      },
      records);
}

// Common ground of both suites: four actors, five events in each list, and records reachable by
// the short names a0 to a4 and i0 to i4.
class LinkedEvents : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    calls.clear();
    w = worldtest::build_world(g, std::vector<int32_t>(4, game::actor::kDescCreature));
    worldtest::GuestArena arena(w.end);
    // The order of the four parts is what the link routine relies on: actor keys, actor events, id
    // keys, id events.
    entry7 =
        worldtest::put_offset_block(g, arena,
                                    {keys_entry(kActorKeys, &actor_keys), array_entry(E::size, 5, {}, &actor_events),
                                     keys_entry(kIdKeys, &id_keys), array_entry(E::size, 5, {}, &id_events)});
    // Stale links, so the test sees level_events_link set them.
    for (uint32_t i = 0; i < 32; i++) g.write(W + World::timers[i].off, EventTimer::next, kSentinel);
    // Fills the World's event words and rebuilds the timer lists over the stale links.
    call_guest<void>(g, sym::level_events_link, W, entry7);
    // The group has members in both lists, and they are not adjacent, so a group operation has to
    // scan every event.
    g.write(actor_event(1), E::group, kGroup);
    g.write(id_event(4), E::group, kGroup);
    g.write(actor_event(3), E::group, kGroup);
    // One frame counts as 1.0 unless a test changes it; with the scale of 2.5, a delay of 1.0
    // lasts 2.5.
    game::kernel::words::frame_step.set(g, 1.0f);
    game::world::kEventDelayScale.set(g, kScale);
  }

  uint32_t actor_event(uint32_t i) const { return actor_events + E::size * i; }
  uint32_t id_event(uint32_t i) const { return id_events + E::size * i; }
  // An address outside both lists prints as x and hex digits. EventsTest uses that prefix to
  // recognise a copy of an event.
  std::string name(uint32_t e) const {
    for (uint32_t i = 0; i < 5; i++) {
      if (e == actor_event(i)) return "a" + std::to_string(i);
      if (e == id_event(i)) return "i" + std::to_string(i);
    }
    return "x" + worldtest::hex(e);
  }

  worldtest::BuiltWorld w;
  uint32_t entry7 = 0, actor_keys = 0, actor_events = 0, id_keys = 0, id_events = 0;
  std::vector<std::string> calls;
};

// Records calls to the three event routines, so the link, group and timer code can be checked
// without side effects from handlers.
class EventLinksTest : public LinkedEvents {
 protected:
  void SetUp() override {
    LinkedEvents::SetUp();
    fake(sym::event_trigger, [this](guest::Guest& fg) { calls.push_back("trigger " + name(fg.a0())); });
    fake(sym::event_activate, [this](guest::Guest& fg) { calls.push_back("activate " + name(fg.a0())); });
    fake(sym::event_run, [this](guest::Guest& fg) {
      const uint32_t e = fg.a0();
      calls.push_back("run " + name(e));
      // The hook lets a run start timers, as a real handler might. The limit of 100 calls ends a
      // recursion that would otherwise never stop.
      if (on_run && calls.size() < 100) on_run(e);
    });
  }

  // Follows the list from its head and gives up at 41 nodes, so a cycle shows up as too many nodes
  // instead of hanging the test.
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    for (uint32_t n = g.read(list, ListHeader::head); n != 0 && out.size() <= 40; n = g.read(n, EventTimer::next))
      out.push_back(n);
    return out;
  }
  void start(uint32_t event) { call_guest<void>(g, sym::event_timer_start, W, event); }
  void update() { call_guest<void>(g, sym::event_timers_update, W); }
  // Scratch events beyond the level's, for filling every timer.
  uint32_t spare(uint32_t i) const { return 0x80310000 + E::size * i; }

  // Called from the event_run fake with the event's address; empty unless a test sets it.
  std::function<void(uint32_t)> on_run;
};

// After linking, no timer runs and all 32 are free, in array order from the head to the tail.
TEST_F(EventLinksTest, LinkingFillsTheWorldWordsAndTheFreeList) {
  EXPECT_EQ(g.read(W, World::actor_event_count), 5);
  EXPECT_EQ(g.read(W, World::id_event_count), 5);
  EXPECT_EQ(g.read(W, World::actor_event_keys), actor_keys);
  EXPECT_EQ(g.read(W, World::id_event_keys), id_keys);
  EXPECT_EQ(g.read(W, World::actor_events), actor_events);
  EXPECT_EQ(g.read(W, World::id_events), id_events);
  EXPECT_EQ(g.read(kRunning, ListHeader::head), 0u);
  EXPECT_EQ(g.read(kRunning, ListHeader::count), 0);
  std::vector<uint32_t> nodes;
  for (uint32_t i = 0; i < 32; i++) nodes.push_back(W + World::timers[i].off);
  EXPECT_EQ(walk(kFree), nodes);
  EXPECT_EQ(g.read(kFree, ListHeader::count), 32);
  EXPECT_EQ(g.read(kFree, ListHeader::tail), nodes.back());
}

// A lookup returns the first record of the run of equal keys and its length.
TEST_F(EventLinksTest, FindsRuns) {
  struct Row {
    const char* what;
    uint32_t routine;
    uint32_t key;  // slot, id or actor as the routine takes it
    uint32_t first;
    int32_t count;
  };
  // The id routine takes the address of a 16-bit id, so an existing id, 9, and an absent one, 6,
  // are laid side by side.
  g.write_u16(kIdWord, 9);
  g.write_u16(kIdWord + 2, 6);
  const Row rows[] = {
      {"actor slot 2", sym::events_find_for_actor, w.actor(2), actor_event(1), 3},
      {"actor slot 3", sym::events_find_for_actor, w.actor(3), actor_event(4), 1},
      {"actor without events", sym::events_find_for_actor, w.actor(1), 0, 0},
      {"id 9", sym::events_find_for_id, kIdWord, id_event(1), 3},
      {"absent id", sym::events_find_for_id, kIdWord + 2, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Both words are preset, so an absent key has to write a null first event and a zero count.
    g.write_u32(kOut, kSentinel);
    g.write_s32(kCount, -1);
    call_guest<void>(g, r.routine, W, r.key, kOut, kCount);
    EXPECT_EQ(g.u32(kOut), r.first);
    EXPECT_EQ(g.s32(kCount), r.count);
  }
  // events_find with its count word on the stack.
  call_guest<void>(g, sym::events_find, W, 1, 12, kOut, kCount);
  EXPECT_EQ(g.u32(kOut), id_event(4));
  EXPECT_EQ(g.s32(kCount), 1);
  // Selector 0 searches the actor keys and 1 the id keys.
  call_guest<void>(g, sym::events_find, W, 0, 0, kOut, kCount);
  EXPECT_EQ(g.u32(kOut), actor_event(0));
  EXPECT_EQ(g.s32(kCount), 1);
}

// Moves the run through every position in arrays of three to nine keys, so the ends and both
// halves of the array are covered whatever way the search divides it.
TEST_F(EventLinksTest, ARunOfThreeIsFoundWhereverItStands) {
  constexpr uint32_t kKeys = 0x80320000, kEvents = 0x80321000;
  for (int32_t n = 3; n <= 9; n++)
    for (int32_t at = 0; at + 3 <= n; at++) {
      SCOPED_TRACE(std::to_string(n) + " keys, run at " + std::to_string(at));
      // Keys before the run are 0 to 5 at most, the run is 50, and later ones are above 100, so
      // the array stays sorted. With n = 5 and at = 1 it is 0, 50, 50, 50, 104.
      for (int32_t i = 0; i < n; i++)
        g.write_s32(kKeys + 4 * static_cast<uint32_t>(i), i < at ? i : i < at + 3 ? 50 : 100 + i);
      g.write(W, World::id_event_keys, kKeys);
      g.write(W, World::id_events, kEvents);
      g.write(W, World::id_event_count, n);
      call_guest<void>(g, sym::events_find, W, 1, 50, kOut, kCount);
      // The event records are not filled in: the result is an address computed from the index of
      // the key.
      EXPECT_EQ(g.u32(kOut), kEvents + E::size * static_cast<uint32_t>(at));
      EXPECT_EQ(g.s32(kCount), 3);
    }
}

// An actor one past the array is rejected before the search. The first word is then left
// unwritten, unlike for an absent key, so a caller must look at the count before using it.
TEST_F(EventLinksTest, AnActorOutsideTheArrayGetsCountZeroAndKeepsTheFirstWord) {
  g.write_u32(kOut, kSentinel);
  g.write_s32(kCount, 7);
  call_guest<void>(g, sym::events_find_for_actor, W, w.actor(3) + game::actor::Actor::size, kOut, kCount);
  EXPECT_EQ(g.u32(kOut), kSentinel);
  EXPECT_EQ(g.s32(kCount), 0);
}

// Both operations visit the whole actor list before the id list, so the order of the effects is
// fixed.
TEST_F(EventLinksTest, GroupOperationsWalkActorEventsThenIdEvents) {
  call_guest<void>(g, sym::event_group_trigger, W, kGroup);
  call_guest<void>(g, sym::event_group_activate, W, kGroup);
  EXPECT_EQ(calls, (std::vector<std::string>{"trigger a1", "trigger a3", "trigger i4", "activate a1", "activate a3",
                                             "activate i4"}));
  EXPECT_EQ(call_guest<int32_t>(g, sym::event_group_all_armed, W, kGroup), 0);
  g.write(actor_event(1), E::flags, game::world::kEventArmed);
  // Extra flag bits must not matter: the test is for the armed bit alone, and the group still
  // waits for i4.
  g.write(actor_event(3), E::flags, static_cast<uint8_t>(game::world::kEventArmed | 0x11));
  EXPECT_EQ(call_guest<int32_t>(g, sym::event_group_all_armed, W, kGroup), 0);
  g.write(id_event(4), E::flags, game::world::kEventArmed);
  EXPECT_EQ(call_guest<int32_t>(g, sym::event_group_all_armed, W, kGroup), 1);
}

// With no member to fail the test, the answer is 1, so a caller cannot take it to mean that the
// group exists.
TEST_F(EventLinksTest, AnEmptyGroupIsAllArmedAndOtherwiseDoesNothing) {
  EXPECT_EQ(call_guest<int32_t>(g, sym::event_group_all_armed, W, kEmptyGroup), 1);
  call_guest<void>(g, sym::event_group_trigger, W, kEmptyGroup);
  call_guest<void>(g, sym::event_group_activate, W, kEmptyGroup);
  EXPECT_TRUE(calls.empty());
}

// A node moves from the free head to the running head. The delay is multiplied by the scale just
// when the event has kEventDelayed.
TEST_F(EventLinksTest, StartTakesTheFreeHeadAndScalesADelayedEvent) {
  const uint32_t first = g.read(kFree, ListHeader::head);
  g.write(actor_event(0), E::delay, kOneSecond);
  start(actor_event(0));
  EXPECT_EQ(walk(kRunning), std::vector<uint32_t>{first});
  EXPECT_EQ(g.read(kFree, ListHeader::count), 31);
  EXPECT_EQ(g.read(first, EventTimer::event), actor_event(0));
  EXPECT_EQ(g.read(first, EventTimer::remaining), 1.0f);

  g.write(actor_event(1), E::delay, kOneSecond);
  g.write(actor_event(1), E::flags, game::world::kEventDelayed);
  start(actor_event(1));
  // The newest timer is at the head, so the tail holds the oldest.
  const uint32_t second = g.read(kRunning, ListHeader::head);
  EXPECT_EQ(g.read(second, EventTimer::remaining), 1.0f * kScale);
  EXPECT_TRUE(calls.empty());
}

// The remaining time goes 2.5, 1.25, 0, and 0 already counts as due. A timer whose event lacks
// kEventDelayed stays in the running list without counting down.
TEST_F(EventLinksTest, ATimerReachingExactlyZeroFiresAndItsNodeGoesToTheFreeHead) {
  g.write(actor_event(0), E::delay, kOneSecond);
  g.write(actor_event(0), E::flags, game::world::kEventDelayed);  // 2.5
  g.write(actor_event(2), E::delay, kOneSecond);                  // lacks 0x02
  // Started first so that the walk still has a node to visit after the one that is removed.
  start(actor_event(2));
  const uint32_t idle = g.read(kRunning, ListHeader::head);
  start(actor_event(0));
  const uint32_t node = g.read(kRunning, ListHeader::head);
  game::kernel::words::frame_step.set(g, 1.25f);
  update();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(g.read(node, EventTimer::remaining), 1.25f);
  update();
  EXPECT_EQ(calls, std::vector<std::string>{"run a0"});
  EXPECT_EQ(walk(kRunning), std::vector<uint32_t>{idle});
  EXPECT_EQ(g.read(kFree, ListHeader::head), node);
  // One node was returned and the idle one is still running: 32 - 1 = 31.
  EXPECT_EQ(g.read(kFree, ListHeader::count), 31);
  // Further frames neither run a0 again nor count the idle timer down.
  for (int i = 0; i < 5; i++) update();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(g.read(idle, EventTimer::remaining), 1.0f);
}

// With no free node left, the timer at the tail is run early and its node is reused in place. The
// count stays at 32 and the node is not moved to the head.
TEST_F(EventLinksTest, A33rdStartRunsTheOldestAndTakesItsNodeAtTheTail) {
  for (uint32_t i = 0; i < 32; i++) start(spare(i));
  const uint32_t tail = g.read(kRunning, ListHeader::tail);
  EXPECT_EQ(g.read(tail, EventTimer::event), spare(0));
  g.write(actor_event(0), E::delay, kOneSecond);
  start(actor_event(0));
  EXPECT_EQ(calls, std::vector<std::string>{"run " + name(spare(0))});
  EXPECT_EQ(g.read(kRunning, ListHeader::tail), tail);
  EXPECT_EQ(g.read(tail, EventTimer::event), actor_event(0));
  EXPECT_EQ(g.read(tail, EventTimer::remaining), 1.0f);
  EXPECT_EQ(g.read(kRunning, ListHeader::count), 32);
}

// The tail node has to be given its new event before the old one runs. Starting a0 stores it in
// the tail and runs a; a's own start then finds a0 there, stores a and runs a0, and the chain
// ends. Were the old event still in the node, a would run itself without end.
TEST_F(EventLinksTest, ARunThatStartsATimerOfItsOwnWhileEveryNodeRunsEnds) {
  for (uint32_t i = 0; i < 32; i++) start(spare(i));
  const uint32_t a = spare(0);  // the oldest; each of its runs fires itself again through a timer
  on_run = [&](uint32_t e) {
    if (e == a) start(a);
  };
  start(actor_event(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"run " + name(a), "run a0"}));
  const uint32_t tail = g.read(kRunning, ListHeader::tail);
  EXPECT_EQ(g.read(tail, EventTimer::event), a);
  EXPECT_EQ(g.read(kRunning, ListHeader::count), 32);
  // The nested start must leave the links whole, with each node still reachable once.
  EXPECT_EQ(walk(kRunning).size(), 32u);
}

// A run during the walk puts a new node at the head and moves the due one to the free list, so the
// walk must already know its next node.
TEST_F(EventLinksTest, ATimerStartedByAnUpdateRunLeavesTheWalkAlone) {
  g.write(actor_event(0), E::delay, kOneSecond);
  g.write(actor_event(1), E::delay, 0x4000);  // 2.0
  g.write(actor_event(2), E::delay, 0x4040);  // 3.0
  for (uint32_t i : {0u, 1u, 2u}) g.write(actor_event(i), E::flags, game::world::kEventDelayed);
  start(actor_event(1));  // walked last
  start(actor_event(0));  // due after one frame (2.5 with the scale, frame step 2.5)
  // One frame takes off 2.5: a0 goes from 2.5 to 0 and is due, while a1 goes from 5.0 to 2.5.
  game::kernel::words::frame_step.set(g, kScale);
  on_run = [&](uint32_t e) {
    if (e == actor_event(0)) start(actor_event(2));
  };
  update();
  EXPECT_EQ(calls, std::vector<std::string>{"run a0"});
  // The timer for a2 stands at the head, behind the point the walk had reached, so it keeps its
  // full 7.5.
  const std::vector<uint32_t> nodes = walk(kRunning);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(g.read(nodes[0], EventTimer::event), actor_event(2));
  EXPECT_EQ(g.read(nodes[0], EventTimer::remaining), 3.0f * kScale);  // not counted in the frame it started
  EXPECT_EQ(g.read(nodes[1], EventTimer::event), actor_event(1));
  EXPECT_EQ(g.read(nodes[1], EventTimer::remaining), 2.0f * kScale - kScale);
  EXPECT_EQ(g.read(kFree, ListHeader::count), 30);
}

// ---- firing, triggering, running and activation, the real routines ----

constexpr uint32_t kTables = 0x80330000;  // handler tables of types 1, 2 and 3
constexpr uint32_t kTexts = 0x80331000;   // text pointer words of the messages
// The group that has to lose three counts before its members trigger.
constexpr uint8_t kCountedGroup = 5;
// Type 2 has event handlers throughout, type 1 has just handler 2, and type 3 has no directory
// entry.
constexpr uint8_t kPlainType = 2, kActivatedType = 1, kNoTableType = 3;
constexpr int32_t kLevel = 1;
constexpr uint32_t kKey = 4242;
constexpr float kDuration = 3.5f;

// Tables are 0x100 bytes apart, which leaves room for 32 entries of 8 bytes each.
uint32_t table(uint8_t type) { return kTables + 0x100u * type; }

// Runs the real firing, triggering, running and activation routines. The handlers in the tables
// are faked, so the log shows which one was reached and with what arguments.
class EventsTest : public LinkedEvents {
 protected:
  void SetUp() override {
    LinkedEvents::SetUp();
    worldtest::GuestArena arena(0x80340000);
    // The level bits start clear, so a bit found set was set by the test's own trigger. The
    // counted group starts at 3.
    store = worldtest::build_persist_store(
        g, arena, 2, 4, [](uint32_t, uint32_t, uint32_t) { return uint8_t{0}; }, 8,
        [](uint32_t i) { return static_cast<uint8_t>(i == kCountedGroup ? 3 : 0); });
    g.write(W, World::level_id, kLevel);
    for (uint8_t t : {kActivatedType, kPlainType}) g.write_u32(game::world::kEventHandlerDirectory + 4u * t, table(t));
    // Type 2: every handler an event handler that records; type 1: only handler 2.
    for (uint32_t h = 0; h < 8; h++)
      g.write(table(kPlainType) + 8 * h, game::world::EventHandlers::event_handler, sym::event_music);
    // Byte 16 is entry 2. The other entries for type 1 stay unset, so reaching any other index
    // would not record a call.
    g.write(table(kActivatedType) + 16, game::world::EventHandlers::event_handler, sym::event_sound);
    // Entry 6 has an actor handler as well as an event handler, which lets a test see the choice
    // between them.
    g.write(table(kPlainType) + 8 * 6, game::world::EventHandlers::actor_handler, sym::event_music_actor);
    for (uint32_t i = 0; i < 5; i++)
      for (uint32_t e : {actor_event(i), id_event(i)}) {
        g.write(e, E::trigger_mask, 0x1u);
        g.write(e, E::type, kPlainType);
        // Does not match the current level, so by default the event handler is used.
        g.write(e, E::actor_level, uint16_t{0xFFFF});
        g.write(e, E::persist_bit, static_cast<uint8_t>(i));
        // Undoes the groups set by the base fixture, which would otherwise change how these events
        // fire.
        g.write(e, E::group, uint8_t{0});
      }
    g.write(actor_event(3), E::flags, game::world::kEventRepeatable);
    // Members a1 and a2 share actor slot 2 and a4 belongs to slot 3, so completing the group takes
    // fires for two actors.
    for (uint32_t i : {1u, 2u, 4u}) g.write(actor_event(i), E::group, kCountedGroup);
    // Bit 0 is the common reason and 0x800 a selector: a caller with 0x1001 shares bit 0 but still
    // does not fire it.
    g.write(id_event(0), E::trigger_mask, 0x801u);
    game::kernel::words::mode_frame_count.set(g, kKey);
    game::world::kEventMessageDuration.set(g, kDuration);

    fake(sym::event_music, [this](guest::Guest& fg) { calls.push_back("handler " + name(fg.a0())); });
    fake(sym::event_music_actor, [this](guest::Guest& fg) {
      calls.push_back("actor handler " + worldtest::hex(fg.a0()) + " " + worldtest::hex(fg.a1()) + " " + name(fg.a2()));
    });
    fake(sym::event_sound, [this](guest::Guest& fg) {
      const uint32_t c = fg.a0();
      calls.push_back("copy handler " + std::to_string(fg.read(c, E::handler)) + " scene " +
                      std::to_string(fg.read(c, E::scene_value)) + " message " +
                      std::to_string(fg.read(c, E::message)) +
                      (name(c)[0] == 'x' ? " off the record" : " ON THE RECORD"));
    });
    fake(sym::view_message_set_keyed, [this](guest::Guest& fg) {
      calls.push_back("message " + worldtest::hex(fg.a0()) + " " + worldtest::hex(fg.a1()) + " " +
                      worldtest::hex(fg.a2()) + " " + std::to_string(fg.a3()) + " " +
                      std::to_string(std::bit_cast<float>(fg.stack_arg(4))));
    });
    fake(sym::sound_play_stream, [this](guest::Guest& fg) {
      calls.push_back("stream " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1()));
    });
    fake(sym::voice_say_item_line, [this](guest::Guest& fg) {
      calls.push_back("voice " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1()));
      // Same rule as the real caller expects: 1 says that 160 to 164 were handled as item lines.
      fg.set_v0(fg.a0() >= 160 && fg.a0() <= 164 ? 1 : 0);
    });
    fake(sym::cutscene_start, [this](guest::Guest& fg) { calls.push_back("cutscene " + std::to_string(fg.a0())); });
    fake(sym::level_actors_retire, [this](guest::Guest&) { calls.push_back("retire"); });
  }

  void fire_actor(uint32_t actor, uint32_t mask) {
    call_guest<void>(g, sym::events_fire_for_actor, actor, mask, guest::unread);
  }
  void fire_id(uint16_t id, uint32_t mask) {
    g.write_u16(kIdWord, id);
    call_guest<void>(g, sym::events_fire_for_id, kIdWord, mask, guest::unread);
  }
  // Reads just the first byte, which is enough for the bits 0 to 4 used here.
  bool persisted(uint32_t bit) const { return (g.u8(store.arrays[kLevel][3]) >> bit & 1) != 0; }

  worldtest::BuiltPersistStore store;
};

// Each row fires events by actor or id on a fresh level and compares the handlers reached, in
// order.
TEST_F(EventsTest, Firing) {
  struct Row {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  // In the group rows, a fire for slot 2 runs the repeatable a3 and takes the count from 3 to 1
  // through a1 and a2. Slot 3 then brings a4, the count reaches 0 and all three members run.
  const Row rows[] = {
      {"a non-repeatable event fires once",
       [this] {
         fire_actor(w.actor(0), 1);
         fire_actor(w.actor(0), 1);
       },
       {"handler a0"}},
      {"a repeatable one every time; its grouped neighbours count once",
       [this] {
         // The second fire takes nothing off the group, because a1 and a2 have already been
         // counted.
         fire_actor(w.actor(2), 1);
         fire_actor(w.actor(2), 1);
       },
       {"handler a3", "handler a3"}},
      {"the third distinct member triggers the group",
       [this] {
         fire_actor(w.actor(2), 1);
         fire_actor(w.actor(3), 1);
       },
       {"handler a3", "handler a1", "handler a2", "handler a4"}},
      {"a selector bit the caller has", [this] { fire_id(5, 0x801); }, {"handler i0"}},
      {"a selector bit the caller lacks", [this] { fire_id(5, 0x1001); }, {}},
      {"an id run", [this] { fire_id(9, 0x1); }, {"handler i1", "handler i2", "handler i3"}},
      {"caller bits outside the actor reasons are dropped",
       [this] {
         // The event wants 0x200 and the caller passes it, but the actor route strips that bit,
         // and the remaining 0x1 does not match.
         g.write(actor_event(0), E::trigger_mask, 0x200u);
         fire_actor(w.actor(0), 0x201);
       },
       {}},
      {"an actor outside the array", [this] { fire_actor(w.actor(3) + game::actor::Actor::size, 1); }, {}},
      {"of an actor's mask only the reasons 0x7FC1FF reach its events",
       [this] {
         // Repeatable, so that the event can fire again for every bit in the loop.
         g.write(actor_event(0), E::flags, game::world::kEventRepeatable);
         for (uint32_t b = 0; b < 32; b++) {
           // Beside bit b a kept reason that the event lacks, so that a dropped b leaves a mask that misses.
           g.write(actor_event(0), E::trigger_mask, 1u << b);
           // Marks the log before each attempt, so a difference shows which bit caused it.
           calls.push_back("bit " + std::to_string(b));
           fire_actor(w.actor(0), (1u << b) | (b == 0 ? 0x2u : 0x1u));
         }
       },
       [] {
         std::vector<std::string> out;
         for (uint32_t b = 0; b < 32; b++) {
           out.push_back("bit " + std::to_string(b));
           // The mask keeps bits 0 to 8 and 14 to 22; bits 9 to 13 and 23 to 31 are dropped.
           if ((0x7FC1FFu >> b) & 1) out.push_back("handler a0");
         }
         return out;
       }()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Flags, group counts and persistence bits all carry over from a fire, so each row needs its
    // own set-up.
    TearDown();
    SetUp();
    r.act();
    EXPECT_EQ(calls, r.calls);
  }
}

// Two members take the count from 3 to 1. The counted flag then stops them from being counted
// again, and they stay armed while waiting for a4.
TEST_F(EventsTest, AGroupCountsDownOnceAMember) {
  fire_actor(w.actor(2), 1);
  EXPECT_EQ(g.u8(store.groups + kCountedGroup), 1);
  fire_actor(w.actor(2), 1);
  EXPECT_EQ(g.u8(store.groups + kCountedGroup), 1);
  EXPECT_EQ(g.read(actor_event(1), E::flags), game::world::kEventArmed | game::world::kEventCounted);
}

// An activated event calls handler 2 with a copy whose scene and message are 0, whatever the
// record says. The record keeps its own handler 5, scene 77 and message 9.
TEST_F(EventsTest, AnArmedType1EventRunsHandler2OnceOnACopy) {
  const uint32_t e = actor_event(0);
  g.write(e, E::type, kActivatedType);
  g.write(e, E::handler, uint8_t{5});
  g.write(e, E::scene_value, uint16_t{77});
  g.write(e, E::message, uint8_t{9});
  std::vector<uint8_t> before;
  for (uint32_t i = 0; i < E::size; i++) before.push_back(g.u8(e + i));
  fire_actor(w.actor(0), 1);
  fire_actor(w.actor(0), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"copy handler 2 scene 0 message 0 off the record"});
  using namespace game::world;
  // The flags are the one byte that may differ, and the second fire does nothing because the event
  // is already triggered.
  before[E::flags.off] = kEventArmed | kEventActivated | kEventTriggered;
  for (uint32_t i = 0; i < E::size; i++) EXPECT_EQ(g.u8(e + i), before[i]) << "byte " << i;
}

TEST_F(EventsTest, TriggeringMarksTheEventAndSetsItsBit) {
  call_guest<void>(g, sym::event_trigger, actor_event(2));
  EXPECT_EQ(g.read(actor_event(2), E::flags) & game::world::kEventTriggered, game::world::kEventTriggered);
  EXPECT_TRUE(persisted(2));
  EXPECT_FALSE(persisted(1));
}

// While the level runs, a delayed event is put on a timer. While it is being built, the handler
// runs at once, with no timer, message or scene.
TEST_F(EventsTest, ARunningLevelDelaysAndABuildingLevelRunsOnlyTheHandler) {
  const uint32_t e = actor_event(0);
  g.write(e, E::flags, game::world::kEventDelayed);
  g.write(e, E::message, uint8_t{3});
  g.write(e, E::scene_value, uint16_t{500});
  g.write(W, World::level_running, 1);
  call_guest<void>(g, sym::event_trigger, e);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(g.read(kRunning, ListHeader::count), 1);
  EXPECT_EQ(g.read(g.read(kRunning, ListHeader::head), EventTimer::event), e);

  g.write(W, World::level_running, 0);
  call_guest<void>(g, sym::event_trigger, e);
  // Message 3 and scene 500 are both set on the record and leave no trace in the log.
  EXPECT_EQ(calls, std::vector<std::string>{"handler a0"});
  // Still the one timer from the first trigger, so the second added none.
  EXPECT_EQ(g.read(kRunning, ListHeader::count), 1);
}

TEST_F(EventsTest, AMessageGoesToTheFirstViewWithItsStreamSound) {
  constexpr uint32_t kText = 0x80331100;
  // A message record is 8 bytes and reaches its text in two steps: text_word holds the address of
  // a word that holds the text's address. Adding n to the text address makes each message
  // recognisable in the log.
  for (uint32_t n : {3u, 4u}) {
    g.write_u32(kTexts + 4 * n, kText + n);
    g.write(game::world::kEventMessages + 8 * n, game::world::EventMessage::text_word, kTexts + 4 * n);
  }
  // Message 4 gets no stream sound, so its run must go straight from the message to the handler.
  g.write(game::world::kEventMessages + 8 * 3, game::world::EventMessage::stream_sound, 44u);
  g.write(W, World::level_running, 1);
  g.write(actor_event(0), E::message, uint8_t{3});
  g.write(actor_event(1), E::message, uint8_t{4});
  call_guest<void>(g, sym::event_run, actor_event(0));
  call_guest<void>(g, sym::event_run, actor_event(1));
  const std::string head = "message 800CE438 800CE478 ";
  // The message and its sound come before the handler. The number is mode_frame_count, passed as
  // the key, and 3.5 is the duration.
  EXPECT_EQ(calls, (std::vector<std::string>{head + "80331103 4242 3.500000", "stream 44 0", "handler a0",
                                             head + "80331104 4242 3.500000", "handler a1"}));
}

// Values 160 and 164 are spoken as item lines: they start no cut-scene and lose the triggered
// flag. Values 1 and 1000 are outside the scene range and do nothing, while 2 and 197 start a
// cut-scene. The handler runs in every row.
TEST_F(EventsTest, SceneValues) {
  struct Row {
    uint16_t scene;
    std::vector<std::string> calls;
    bool keeps_triggered;
  };
  const Row rows[] = {
      {160, {"voice 160 0", "handler a0"}, false},
      {164, {"voice 164 0", "handler a0"}, false},
      {197, {"retire", "voice 197 0", "cutscene 197", "handler a0"}, true},
      {2, {"voice 2 0", "cutscene 2", "handler a0"}, true},
      {1, {"handler a0"}, true},
      {1000, {"handler a0"}, true},
  };
  g.write(W, World::level_running, 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scene);
    calls.clear();
    g.write(actor_event(0), E::scene_value, r.scene);
    // Set again for each row, because an item line row clears it.
    g.write(actor_event(0), E::flags, game::world::kEventTriggered);
    call_guest<void>(g, sym::event_run, actor_event(0));
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(g.read(actor_event(0), E::flags) == game::world::kEventTriggered, r.keeps_triggered);
  }
}

// An event whose actor_level equals the World's level goes to the actor handler, with the actor
// and controller of its slot; otherwise the event handler gets the event alone.
TEST_F(EventsTest, TheLevelIdChoosesTheHandler) {
  const uint32_t e = actor_event(0);
  g.write(e, E::handler, uint8_t{6});
  g.write(e, E::actor_slot, uint16_t{2});
  call_guest<void>(g, sym::event_run, e);
  g.write(e, E::actor_level, static_cast<uint16_t>(kLevel));
  call_guest<void>(g, sym::event_run, e);
  // Type 2 has an event handler at entry 1, but a level match does not fall back to it, so this
  // run adds nothing to the log.
  g.write(e, E::handler, uint8_t{1});  // its actor handler is 0
  call_guest<void>(g, sym::event_run, e);
  EXPECT_EQ(calls, (std::vector<std::string>{"handler a0", "actor handler " + worldtest::hex(w.actor(2)) + " " +
                                                               worldtest::hex(w.controller(2)) + " a0"}));
}

// The table is looked up before anything else happens: the message and scene set here would be
// recorded if the run went on without a handler.
TEST_F(EventsTest, ATypeWithoutATableDoesNothing) {
  g.write(W, World::level_running, 1);
  g.write(actor_event(0), E::type, kNoTableType);
  g.write(actor_event(0), E::message, uint8_t{3});
  g.write(actor_event(0), E::scene_value, uint16_t{50});
  call_guest<void>(g, sym::event_run, actor_event(0));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
