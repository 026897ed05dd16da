// Placement event handlers with the cut-scene firing gate set and clear, and
// the level-start replay, over a World of three actors and a persistence
// store of two levels; the sound, voice and cut-scene services record.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::actor::Actor;
using game::world::PlacementEvent;
using game::world::World;
using game::guest::call_guest;
using E = PlacementEvent;
namespace cutscene_words = game::frontend::words;

// Drives the event handlers and the level-start replay against fakes that append a line to calls,
// and compares that log with the guest memory that may change. Handler tests snapshot this memory
// with state(), run one handler and compare again, once with the gate word set and once clear.
// Replay tests lay two event lists into the World and check which events reach event_run between
// switching cut-scenes off and on. Derived fixtures must fill level1_bits before the base SetUp,
// which copies them into the persistence store.
constexpr uint32_t W = World::base;
constexpr int32_t kLevel = 1;
constexpr uint32_t kEvent = 0x80340000;
constexpr uint8_t kBit = 5;
constexpr uint16_t kValue = 0x8123;  // 33059 as u16, -32477 as s16
constexpr uint16_t kScene = 500;
// Neither 0 nor a value the handlers write, so an untouched word can be told from a cleared one.
constexpr int32_t kStartKeyBefore = 77;

// Prints as signed, so the log shows how a handler widened a 16-bit value: 0x8123 comes out as
// 33059 when zero-extended and -32477 when sign-extended.
std::string num(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }
// The position floats are read from the argument registers as raw bits and have to be
// reinterpreted, not converted.
std::string flt(uint32_t bits) { return std::to_string(std::bit_cast<float>(bits)); }

// Holds a World of three actors, a two-level persistence store and the recording services. The
// fakes capture this and read its members when called, so a test can change in_window after SetUp.
class EventHandlerFixture : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  // Tests also call this in mid-run, after TearDown, to start over, so the log and the window flag
  // are reset here too.
  void SetUp() override {
    m_guest.set_up();
    calls.clear();
    in_window = false;
    w = worldtest::build_world(g, std::vector<int32_t>(3, game::actor::kDescCreature));
    worldtest::GuestArena arena(w.end);
    // Level 0 has every bit set, so a test reading another level than the current one shows.
    store = worldtest::build_persist_store(
        g, arena, 2, 4,
        [this](uint32_t level, uint32_t category, uint32_t byte) {
          // In level 1 only category 3, the event bits, comes from level1_bits; its other
          // categories are zero.
          return static_cast<uint8_t>(level == 0 ? 0xFF : category == 3 ? level1_bits[byte] : 0);
        },
        1, [](uint32_t) { return uint8_t{0}; });
    g.write(W, World::level_id, kLevel);

    fake(sym::level_actors_retire, [this](guest::Guest&) { calls.push_back("retire"); });
    fake(sym::voice_say_item_line, [this](guest::Guest& fg) {
      calls.push_back("item line " + num(fg.a0()) + " " + num(fg.a1()));
      // A result of 1 for 160 to 164 tells the caller that the line was spoken as an item line,
      // which changes what it does with the event.
      fg.set_v0(fg.a0() >= 160 && fg.a0() <= 164 ? 1 : 0);
    });
    fake(sym::cutscene_request_for,
         [this](guest::Guest& fg) { calls.push_back("request " + who(fg.a0()) + " " + who(fg.a1())); });
    fake(sym::music_play, [this](guest::Guest& fg) { calls.push_back("music " + num(fg.a0()) + " " + who(fg.a1())); });
    fake(sym::sound_play, [this](guest::Guest& fg) { calls.push_back("sound " + num(fg.a0()) + " " + who(fg.a1())); });
    fake(sym::sound_play_at, [this](guest::Guest& fg) {
      // The position travels in a1 to a3; the follow and owner arguments are the fifth and sixth
      // and so are read from the stack.
      calls.push_back("sound " + num(fg.a0()) + " at " + flt(fg.a1()) + " " + flt(fg.a2()) + " " + flt(fg.a3()) +
                      " follow " + who(fg.stack_arg(4)) + " owner " + who(fg.stack_arg(5)));
      fg.set_v0(1);
    });
    fake(sym::cutscene_in_window, [this](guest::Guest& fg) { fg.set_v0(in_window ? 1 : 0); });
    fake(sym::sound_set_ambient, [this](guest::Guest& fg) { calls.push_back("ambient " + num(fg.a0())); });
    fake(sym::voice_say_event_line, [this](guest::Guest& fg) { calls.push_back("event line " + num(fg.a0())); });
    fake(sym::voice_say_group_line,
         [this](guest::Guest& fg) { calls.push_back("group line " + who(fg.a0()) + " " + num(fg.a1())); });
  }

  // Shortens the two addresses the tests care about; anything else, such as a null owner, prints
  // as a number.
  std::string who(uint32_t v) const {
    if (v == actor()) return "A";
    if (v == kEvent) return "E";
    return num(v);
  }
  uint32_t actor() const { return w.actor(1); }
  // Bits are numbered from the low end of each byte: bit 5 is mask 0x20 of byte 0, and bit 8 is
  // mask 0x01 of byte 1.
  bool event_bit(int32_t level, uint32_t bit) const {
    return (g.u8(store.arrays[level][3] + bit / 8) >> (bit % 8) & 1) != 0;
  }

  worldtest::BuiltWorld w;
  worldtest::BuiltPersistStore store;
  std::vector<std::string> calls;
  // Source of level 1's event bits, read while the base SetUp builds the store; changing it
  // afterwards has no effect on the guest.
  uint8_t level1_bits[4] = {};
  bool in_window = false;
};

// ---- handlers ----

class EventHandlersTest : public EventHandlerFixture {
 protected:
  // Starts each test with the event triggered and its bit set, so that clearing either one is
  // visible.
  void SetUp() override {
    // Comes before the base SetUp because the store is built from this array there. Bit 5 gives
    // 0x20.
    level1_bits[kBit / 8] = 1 << (kBit % 8);
    EventHandlerFixture::SetUp();
    g.write(kEvent, E::value, kValue);
    g.write(kEvent, E::scene_value, kScene);
    g.write(kEvent, E::flags, static_cast<uint8_t>(game::world::kEventTriggered));
    g.write(kEvent, E::persist_bit, kBit);
    g.write(actor(), Actor::position[0], 1.5f);
    g.write(actor(), Actor::position[1], -2.0f);
    g.write(actor(), Actor::position[2], 3.25f);
    // All ones, so a handler that clears a single flag shows exactly which one.
    g.write(actor(), Actor::flags, 0xFFFFFFFFu);
    cutscene_words::stop_respawn.set(g, kStartKeyBefore);
  }

  // A handler takes either the actor, its controller and the event, or the event alone.
  enum Form { kActorForm, kEventForm };
  void run(uint32_t handler, Form form) {
    if (form == kActorForm)
      call_guest<void>(g, handler, actor(), actor() + Actor::controller, kEvent);
    else
      call_guest<void>(g, handler, kEvent);
  }
  // What a handler may change: the event, its level's bits, the two end-of-sequence words, the actor's flags.
  std::vector<uint32_t> state() const {
    // The order matters: the ungated test replaces the last three entries by counting back from
    // the end.
    std::vector<uint32_t> s;
    for (uint32_t i = 0; i < E::size; i++) s.push_back(g.u8(kEvent + i));
    for (uint32_t i = 0; i < 4; i++) s.push_back(g.u8(store.arrays[kLevel][3] + i));
    s.push_back(static_cast<uint32_t>(cutscene_words::stop_respawn.get(g)));
    s.push_back(static_cast<uint32_t>(cutscene_words::stop_level_end.get(g)));
    s.push_back(g.read(actor(), Actor::flags));
    return s;
  }
};

// With the gate set, a handler must leave both the log and the snapshot as they were. With it
// clear, it acts once and clears its persistence bit. A spoken item line is the exception: it
// keeps the bit and drops the triggered flag, so the event may fire again.
TEST_F(EventHandlersTest, GatedHandlersActAndClearTheBitOnlyWithTheGateClear) {
  struct Row {
    const char* what;
    uint32_t handler;
    Form form;
    // Optional change to the event or the window, applied after the fresh set-up.
    std::function<void()> prepare;
    std::vector<std::string> calls;
    bool item_line = false;  // clears the triggered flag and keeps the bit
  };
  // The shared value 0x8123 separates the handlers by type: music, ambience and voice take it as
  // 33059, the sounds as -32477. The voice rows probe the choice of line around 24000: 24000 and
  // 24001 are event lines, while 23999 and 33059 are group lines.
  const std::vector<Row> rows = {
      {"cut-scene of the actor", sym::event_cutscene_actor, kActorForm, {}, {"item line 500 1", "request A E"}},
      {"an item kind speaks and may fire again",
       sym::event_cutscene_actor,
       kActorForm,
       [this] { g.write(kEvent, E::scene_value, uint16_t{162}); },
       {"item line 162 1"},
       true},
      {"scene 197 retires the creatures first",
       sym::event_cutscene_actor,
       kActorForm,
       [this] { g.write(kEvent, E::scene_value, uint16_t{197}); },
       {"retire", "item line 197 1", "request A E"}},
      {"cut-scene of the event", sym::event_cutscene, kEventForm, {}, {"request 0 E"}},
      {"music of the actor", sym::event_music_actor, kActorForm, {}, {"music 33059 0"}},
      {"sound at the actor",
       sym::event_sound_actor,
       kActorForm,
       {},
       {"sound -32477 at 1.500000 -2.000000 3.250000 follow 0 owner A"}},
      {"sound of the actor inside a cut-scene window",
       sym::event_sound_actor,
       kActorForm,
       [this] { in_window = true; },
       {"sound -32477 A"}},
      {"music of the event", sym::event_music, kEventForm, {}, {"music 33059 0"}},
      {"sound of the event", sym::event_sound, kEventForm, {}, {"sound -32477 0"}},
      {"ambience of the actor", sym::event_ambient_actor, kActorForm, {}, {"ambient 33059"}},
      {"ambience of the event", sym::event_ambient, kEventForm, {}, {"ambient 33059"}},
      {"voice 24000",
       sym::event_voice_actor,
       kActorForm,
       [this] { g.write(kEvent, E::value, uint16_t{24000}); },
       {"event line 24000"}},
      {"voice 24001",
       sym::event_voice_actor,
       kActorForm,
       [this] { g.write(kEvent, E::value, uint16_t{24001}); },
       {"event line 24001"}},
      {"voice 23999 is a group line",
       sym::event_voice_actor,
       kActorForm,
       [this] { g.write(kEvent, E::value, uint16_t{23999}); },
       {"group line A 23999"}},
      {"voice of the actor", sym::event_voice_actor, kActorForm, {}, {"group line A 33059"}},
      {"voice of the event", sym::event_voice, kEventForm, {}, {"group line 0 33059"}},
  };
  for (const bool gate : {true, false})
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (gate ? ", gate set" : ", gate clear"));
      // Each row gets a fresh guest, since the previous handler has cleared the bit or changed the
      // flags.
      TearDown();
      SetUp();
      cutscene_words::event_flush.set(g, gate ? 1 : 0);
      if (r.prepare) r.prepare();
      // Taken after prepare, so that the row's own writes don't count as changes made by the
      // handler.
      const std::vector<uint32_t> before = state();
      run(r.handler, r.form);
      if (gate) {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(state(), before);
        continue;
      }
      EXPECT_EQ(calls, r.calls);
      // The bit was set before the run, so it stays set for the item line row alone.
      EXPECT_EQ(event_bit(kLevel, kBit), r.item_line);
      // The neighbouring bit started clear and must not have been set by a write to the whole
      // byte.
      EXPECT_FALSE(event_bit(kLevel, kBit + 1));
      EXPECT_TRUE(event_bit(0, kBit)) << "the current level's bit only";
      EXPECT_EQ(g.read(kEvent, E::flags), r.item_line ? 0 : game::world::kEventTriggered);
    }
}

// These handlers have the same effect under both gate values, call no service and leave the
// persistence bit set.
TEST_F(EventHandlersTest, UngatedHandlersActWhateverTheGate) {
  struct Row {
    const char* what;
    uint32_t handler;
    Form form;
    int32_t start_key, end_request;
    uint32_t actor_flags;
  };
  // 0x8001 must reach the start key as 32769, not as a negative number. The mask 0xFFEFFFFF is all
  // ones without bit 20, the one flag that the clear handler removes.
  const Row rows[] = {
      {"start key from the u16 scene value", sym::event_set_start_key, kActorForm, 0x8001, 0, 0xFFFFFFFFu},
      {"end request, actor form", sym::event_set_end_request, kActorForm, kStartKeyBefore, 1, 0xFFFFFFFFu},
      {"end request, event form", sym::event_set_end_request, kEventForm, kStartKeyBefore, 1, 0xFFFFFFFFu},
      {"clear flag", sym::event_actor_clear_flag, kActorForm, kStartKeyBefore, 0, 0xFFEFFFFFu},
      {"nop", sym::event_nop, kActorForm, kStartKeyBefore, 0, 0xFFFFFFFFu},
      {"second nop", sym::func_0021BC80, kEventForm, kStartKeyBefore, 0, 0xFFFFFFFFu},
  };
  for (const bool gate : {true, false})
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (gate ? ", gate set" : ", gate clear"));
      TearDown();
      SetUp();
      g.write(kEvent, E::scene_value, uint16_t{0x8001});
      cutscene_words::event_flush.set(g, gate ? 1 : 0);
      // Starts from the real state and replaces the last three entries, so a change to any event
      // byte or persistence byte fails as well.
      std::vector<uint32_t> expected = state();
      expected[expected.size() - 3] = static_cast<uint32_t>(r.start_key);
      expected[expected.size() - 2] = static_cast<uint32_t>(r.end_request);
      expected[expected.size() - 1] = r.actor_flags;
      run(r.handler, r.form);
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(state(), expected) << "the persistence bit stays set";
    }
}

// ---- level-start replay ----

struct ReplayEvent {
  const char* name;
  // The bit doubles as the event's index across both lists: 0 to 7 in the first, 8 to 11 in the
  // second.
  uint8_t type, handler, bit;
};
// Bits set in level 1: every one but 6 and 9.
const ReplayEvent kListA[] = {
    {"type 9 handler 4", 9, 4, 0}, {"type 9 handler 3", 9, 3, 1},     {"type 1 handler 5", 1, 5, 2},
    {"type 1 handler 4", 1, 4, 3}, {"type 10 handler 7", 10, 7, 4},   {"type 10 handler 4", 10, 4, 5},
    {"bit clear", 2, 0, 6},        {"type 2 handler 200", 2, 200, 7},
};
// Bit 9 is clear, which skips the second event; the last is skipped for its type and handler
// although its bit is set.
const ReplayEvent kListB[] = {
    {"B type 3", 3, 0, 8}, {"B bit clear", 9, 0, 9}, {"B type 0", 0, 0, 10}, {"B type 9 handler 5", 9, 5, 11}};

// Lays both event lists into the World and replaces event_run with a recorder, so the replay's
// choice of events is seen without running any handler.
class EventReplayTest : public EventHandlerFixture {
 protected:
  void SetUp() override {
    // 0xBF leaves out bit 6, and 0xFD leaves out bit 1 of the second byte, which is bit 9. Both
    // are set before the base SetUp copies them.
    level1_bits[0] = 0xBF;
    level1_bits[1] = 0xFD;
    EventHandlerFixture::SetUp();
    lay(kListA, std::size(kListA), kListAAt, World::actor_events, World::actor_event_count);
    lay(kListB, std::size(kListB), kListBAt, World::id_events, World::id_event_count);
    fake(sym::event_run, [this](guest::Guest& fg) { calls.push_back(name(fg.a0())); });
    fake(sym::cutscene_disable, [this](guest::Guest&) { calls.push_back("disable"); });
    fake(sym::cutscene_enable, [this](guest::Guest&) { calls.push_back("enable"); });
  }

  static constexpr uint32_t kListAAt = 0x80350000, kListBAt = 0x80351000;

  // Writes n events from the given address, then points the World's list and count words at them.
  // The names let the log show an event by its description.
  void lay(const ReplayEvent* list, size_t n, uint32_t at, guest::Field<uint32_t> events, guest::Field<int32_t> count) {
    for (size_t i = 0; i < n; i++) {
      const uint32_t e = at + E::size * static_cast<uint32_t>(i);
      g.write(e, E::type, list[i].type);
      g.write(e, E::handler, list[i].handler);
      g.write(e, E::persist_bit, list[i].bit);
      names.push_back({e, list[i].name});
    }
    g.write(W, events, at);
    g.write(W, count, static_cast<int32_t>(n));
  }
  std::string name(uint32_t e) const {
    for (const auto& [at, n] : names)
      if (at == e) return n;
    return "x" + worldtest::hex(e);
  }

  std::vector<std::pair<uint32_t, std::string>> names;
};

// A set bit is necessary but not sufficient. Type 9 with handler 4 or 5, type 1 with handler 5 and
// type 10 with handler 7 are passed over, while the same types with handler 3 or 4 run.
TEST_F(EventReplayTest, RunsTheEventsWhoseBitIsSetListAFirstWithCutscenesOff) {
  // A copy of the whole store, to show that the replay itself writes no bit; clearing one is left
  // to the handlers.
  const std::vector<uint8_t> before = [&] {
    std::vector<uint8_t> b;
    for (uint32_t a = store.begin; a < store.end; a++) b.push_back(g.u8(a));
    return b;
  }();
  call_guest<void>(g, sym::level_events_replay, W);
  EXPECT_EQ(calls, (std::vector<std::string>{"disable", "type 9 handler 3", "type 1 handler 4", "type 10 handler 4",
                                             "type 2 handler 200", "B type 3", "B type 0", "enable"}));
  for (uint32_t a = store.begin; a < store.end; a++) EXPECT_EQ(g.u8(a), before[a - store.begin]) << worldtest::hex(a);
}

// The switch off and on is not conditional on there being anything to replay.
TEST_F(EventReplayTest, WithoutEventsOnlySwitchesCutscenesOffAndOn) {
  g.write(W, World::actor_event_count, 0);
  g.write(W, World::id_event_count, 0);
  call_guest<void>(g, sym::level_events_replay, W);
  EXPECT_EQ(calls, (std::vector<std::string>{"disable", "enable"}));
}

// Joins the replay to the real event_run and the sound handler, so the bit is cleared as a result
// of the handler.
TEST_F(EventReplayTest, AReplayedSoundEventPlaysThroughItsRealHandlerAndClearsItsBit) {
  // Removes every fake, event_run among them; the three services that the path still needs are
  // replaced again below.
  fakes.restore();
  fake(sym::cutscene_disable, [this](guest::Guest&) { calls.push_back("disable"); });
  fake(sym::cutscene_enable, [this](guest::Guest&) { calls.push_back("enable"); });
  fake(sym::sound_play, [this](guest::Guest& fg) { calls.push_back("sound " + num(fg.a0())); });
  constexpr uint32_t kTable = 0x80352000;
  // The directory has one 4-byte word a type, here for type 3, and handler 0 is the first entry of
  // the table it points to.
  g.write_u32(game::world::kEventHandlerDirectory + 4u * 3, kTable);
  g.write(kTable, game::world::EventHandlers::event_handler, sym::event_sound);
  const uint32_t e = kListBAt;  // "B type 3", bit 8
  g.write(e, E::value, uint16_t{12});
  // Differs from the current level, so the event handler is chosen and no actor is looked up.
  g.write(e, E::actor_level, uint16_t{0xFFFF});
  // Leaves the second list's first event as the only one to replay.
  g.write(W, World::actor_event_count, 0);
  g.write(W, World::id_event_count, 1);
  call_guest<void>(g, sym::level_events_replay, W);
  EXPECT_EQ(calls, (std::vector<std::string>{"disable", "sound 12", "enable"}));
  EXPECT_FALSE(event_bit(kLevel, 8));
}

}  // namespace
