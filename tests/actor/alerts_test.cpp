// Alerts, parent notification, the kind-12 group check and the one-line
// queries and selectors; events, sounds and the notice faked.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>

#include "game/actor/alerts.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using namespace game::actor::alert_data;
using actortest::call_line;
using game::player::Player;
using game::player::PlayerManager;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

constexpr uint32_t kPoint = 0x80290000;
constexpr uint32_t kPlayers = 0x80291000;
constexpr uint32_t kTables = 0x80298000;
// Ascending and distinct, so the resulting alert value shows which level was used.
constexpr float kK1 = 2.0f, kK2 = 5.0f, kK3 = 10.0f;

class AlertsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The table is indexed from 0 while callers pass levels from 1: level 1 reads entry 0, level 3
    // reads entry 2.
    kAlertLevels[0].set(g, kK1);
    kAlertLevels[1].set(g, kK2);
    kAlertLevels[2].set(g, kK3);
  }
  // Reads the shared last alert point, which lies at a fixed guest address and not in the actor or
  // its controller.
  std::array<float, 3> last_point() const {
    return {g.f32(kLastAlertPoint), g.f32(kLastAlertPoint + 4), g.f32(kLastAlertPoint + 8)};
  }
};

// The alert value and the stored point change together: when the value is not raised, the previous
// point has to survive as well.
TEST_F(AlertsTest, AlertRisesToTheLevelOnlyFromBelow) {
  struct Case {
    const char* name;
    float alert;
    int32_t level;
    float after;
    bool stores;
  };
  // An alert from 0 up to just below the level's value is set to that value. A negative one has
  // the value added instead: -4 + 10 = 6. Equal or higher alerts stay, and levels 0 and 4, outside
  // the three entries, do nothing.
  const Case kCases[] = {
      {"below level 3", 3.0f, 3, kK3, true},
      {"from 0", 0.0f, 3, kK3, true},
      {"negative rises by K", -4.0f, 3, 6.0f, true},
      {"at K", kK3, 3, kK3, false},
      {"above K", 12.0f, 3, 12.0f, false},
      {"level 1", 1.0f, 1, kK1, true},
      {"level 2", 1.0f, 2, kK2, true},
      {"level 4", 3.0f, 4, 3.0f, false},
      {"level 0", 3.0f, 0, 3.0f, false},
  };
  build({kDescCreature});
  const std::array<float, 3> old{9.0f, 9.0f, 9.0f}, point{1.0f, 2.0f, 3.0f};
  for (uint32_t i = 0; i < 3; i++) g.write_f32(kPoint + 4 * i, point[i]);
  for (const Case& k : kCases) {
    // The point is global and keeps its value between cases, so it is reset to a known old value
    // each time.
    for (uint32_t i = 0; i < 3; i++) g.write_f32(kLastAlertPoint + 4 * i, old[i]);
    g.write(controller(), C::alert, k.alert);
    call_guest(g, sym::actor_alert_raise, guest::unread, controller(), kPoint, k.level);
    EXPECT_EQ(g.read(controller(), C::alert), k.after) << k.name;
    EXPECT_EQ(last_point(), k.stores ? point : old) << k.name;
  }
}

// A child tells its parent that it is gone, and the parent's kind decides which counter drops and
// whether an event fires. The event call is faked to log its target and mask.
class ParentTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    fake(sym::events_fire_for_actor,
         [this](uint32_t actor, uint32_t mask, guest::Unread) { log.note("fire " + hex(actor) + " " + hex(mask)); });
  }
  // Child 0, parent 1 of this descriptor kind.
  void family(int32_t parent_kind) {
    build({kDescCreature, parent_kind});
    // The link holds the parent's actor address, while the counters the tests check sit in the
    // parent's controller, which pc() returns.
    g.write(controller(0), C::parent, actor(1));
    log.clear();
  }
  void notify() { call_guest(g, sym::actor_notify_parent, guest::unread, controller(0)); }
  uint32_t pc() const { return controller(1); }
};

TEST_F(ParentTest, SpawnerFiresOnceNothingIsLeftToCome) {
  struct Case {
    const char* name;
    int32_t to_come, live;
    bool fires;
  };
  // The live count drops first, then the event fires if both counts are 0 or less. With (0, 1)
  // live becomes 0 and it fires; with (0, 2) live becomes 1 and it does not; with (2, 1) live
  // reaches 0 but two spawns are still to come. Negative counts are treated like 0.
  const Case kCases[] = {
      {"spawns to come", 2, 1, false}, {"last child, none to come", 0, 1, true}, {"children left", 0, 2, false},
      {"both below 0", -1, 0, true},   {"live count negative", 0, -3, true},
  };
  for (const Case& k : kCases) {
    family(kDescSpawner);
    g.write(pc(), parent_counts::spawns_to_come, k.to_come);
    g.write(pc(), parent_counts::live_children, k.live);
    notify();
    // The live count drops in every case, even when already 0 or negative; there is no clamp.
    EXPECT_EQ(g.read(pc(), parent_counts::live_children), k.live - 1) << k.name;
    EXPECT_EQ(g.read(pc(), parent_counts::spawns_to_come), k.to_come) << k.name;
    // The event is fired at the parent, not at the child that reported.
    EXPECT_EQ(log.count("fire " + hex(actor(1)) + " 00400000"), k.fires ? 1 : 0) << k.name;
    EXPECT_EQ(log.lines().size(), k.fires ? 1u : 0u) << k.name;
  }
}

TEST_F(ParentTest, Kind12ParentCountsTheChildOffItsSlot) {
  struct Case {
    uint8_t slot;
    int32_t slot1, slot2;
  };
  // Slot 1 lowers the first counter from 5 to 4 and slot 2 lowers the second from 7 to 6. Slots 0
  // and 3 touch neither.
  const Case kCases[] = {{1, 4, 7}, {2, 5, 6}, {0, 5, 7}, {3, 5, 7}};
  for (const Case& k : kCases) {
    family(kDescCreature12);
    g.write(pc(), parent_counts::slot1_children, 5);
    g.write(pc(), parent_counts::slot2_children, 7);
    g.write(controller(0), C::parent_slot, k.slot);
    notify();
    EXPECT_EQ(g.read(pc(), parent_counts::slot1_children), k.slot1) << int{k.slot};
    EXPECT_EQ(g.read(pc(), parent_counts::slot2_children), k.slot2) << int{k.slot};
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(ParentTest, OtherParentsAreLeftAlone) {
  family(kDescCreature);
  // Counters of 1 and a valid slot would give a visible change if this kind were handled as a
  // spawner or as kind 12.
  g.write(pc(), parent_counts::live_children, 1);
  g.write(pc(), parent_counts::slot1_children, 1);
  g.write(controller(0), C::parent_slot, 1);
  notify();
  EXPECT_EQ(g.read(pc(), parent_counts::live_children), 1);
  EXPECT_EQ(g.read(pc(), parent_counts::slot1_children), 1);
  EXPECT_TRUE(log.lines().empty());
}

// Sets up the frame's actor list and the player records, then runs the check and counts the
// notices sent to the first player.
class GroupCheckTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    fake(sym::player_notice_show, [this](guest::Guest& fg) { log.note("notice " + hex(fg.a0())); });
  }
  // The frame's actor list: actors of these kinds in these states; players with the first one's counter byte.
  void level(const std::vector<std::pair<int32_t, int8_t>>& actors, int32_t players, uint8_t counter) {
    std::vector<int32_t> kinds;
    for (const auto& a : actors) kinds.push_back(a.first);
    // The controllers and actors exist only after this call, so states and list entries are
    // written afterwards.
    build(kinds);
    for (uint32_t i = 0; i < actors.size(); i++) {
      g.write(controller(i), C::state, actors[i].second);
      g.write(World::base, World::frame_actors[i], actor(i));
    }
    g.write(World::base, World::frame_actor_count, static_cast<int32_t>(actors.size()));
    g.write(PlayerManager::base, PlayerManager::player_array, kPlayers);
    g.write(PlayerManager::base, PlayerManager::record_count, players);
    // Only the first player's counter is written, as that is the one the check is expected to
    // consult.
    g.write(kPlayers, Player::counters[1], counter);
    log.clear();
  }
  // Running the check twice shows that it keeps no memory of its own: while the conditions hold it
  // gives 2 notices, not 1. Anything that should stop the repetition has to come from the counter.
  int check_twice() {
    call_guest(g, sym::check_kind12_actors_cleared);
    call_guest(g, sym::check_kind12_actors_cleared);
    return log.count("notice " + hex(kPlayers));
  }
};

TEST_F(GroupCheckTest, NoticeWhileEveryKind12CreatureIsDown) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int8_t>> actors;
    int32_t players;
    uint8_t counter;
    int notices;  // of two checks
  };
  // States 40 and 47 count as down and state 5 does not; a kind 1 creature in state 3 is ignored.
  // With no kind 12 creature at all the condition holds trivially, so the notice still appears. A
  // nonzero counter or an empty player list suppresses it.
  const Case kCases[] = {
      {"one still up", {{kDescCreature12, 40}, {kDescCreature12, 5}}, 1, 0, 0},
      {"all down", {{kDescCreature12, 40}, {kDescCreature, 3}, {kDescCreature12, 47}}, 2, 0, 2},
      {"counter not 0", {{kDescCreature12, 40}}, 1, 1, 0},
      {"no players", {{kDescCreature12, 47}}, 0, 0, 0},
      {"no kind-12 creatures", {{kDescCreature, 3}}, 1, 0, 2},
  };
  for (const Case& k : kCases) {
    level(k.actors, k.players, k.counter);
    EXPECT_EQ(check_twice(), k.notices) << k.name;
    // Comparing the total line count as well shows that the second player in the "all down" case
    // gets no notice.
    EXPECT_EQ(log.lines().size(), static_cast<size_t>(k.notices)) << k.name;
  }
}

class SelectorTest : public actortest::ActorTest {};

TEST_F(SelectorTest, AnimationSelectorsAndQueries) {
  build({kDescCreature});
  const uint32_t a = actor(), c = controller(), d = w.descriptors[0];
  struct SubStateCase {
    uint8_t sub_state;
    int8_t state;
    int32_t anim;
  };
  // The state matters only for sub-state 0, where 1 and 3 give 21110 and 2 gives 21100. Sub-states
  // 1 and 2 share 21140, and values past 4 fall back to 21100, even in state 1.
  const SubStateCase kSubStates[] = {{0, 1, 21110}, {0, 3, 21110}, {0, 2, 21100}, {1, 0, 21140},  {2, 0, 21140},
                                     {3, 0, 21120}, {4, 0, 21130}, {5, 0, 21100}, {200, 1, 21100}};
  for (const SubStateCase& k : kSubStates) {
    g.write(c, C::sub_state, k.sub_state);
    g.write(c, C::state, k.state);
    EXPECT_EQ(call_guest<int32_t>(g, sym::func_0024A164, guest::unread, c), k.anim)
        << int{k.sub_state} << " " << int{k.state};
  }

  // A descriptor word of 0 means no animation of its own and selects the default 18100; any other
  // word tested is returned as it is.
  for (const auto& [word, anim] : std::vector<std::pair<int32_t, int32_t>>{{0, 18100}, {20500, 20500}}) {
    g.write(d, D::anim_id_1c, word);
    EXPECT_EQ(call_guest<int32_t>(g, sym::func_0024B940, a), anim) << word;
  }
  g.write(d, D::anim_id_3c, 30100);
  EXPECT_EQ(call_guest<int32_t>(g, sym::func_0024CE74, a), 30100);

  // The answer depends on the address of the state table alone, not its contents: the three listed
  // addresses give 0, while another table or a null one gives 1.
  for (uint32_t table : {kQuietTables[0], kQuietTables[1], kQuietTables[2], kTables, 0u}) {
    g.write(c, C::tables, table);
    const bool quiet = table == kQuietTables[0] || table == kQuietTables[1] || table == kQuietTables[2];
    EXPECT_EQ(call_guest<uint32_t>(g, sym::func_00246D88, guest::unread, c), quiet ? 0u : 1u) << hex(table);
  }

  kValue.set(g, 1.5f);
  kValue1009.set(g, 2.5f);
  // Only type 1009 has its own value; its neighbour 1008 and type 0 both get the common one.
  for (const auto& [type, value] : std::vector<std::pair<uint16_t, float>>{{1009, 2.5f}, {1008, 1.5f}, {0, 1.5f}}) {
    g.write(a, Actor::type_id, type);
    EXPECT_EQ(call_guest<float>(g, sym::func_00246DCC, a), value) << type;
  }

  // The query returns the word at this controller offset without changing it.
  g.write_u32(c + 0x15C, 0x80123400);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::func_002468A8, guest::unread, c), 0x80123400u);
}

TEST_F(SelectorTest, CallSoundOfCreatures) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t word;
    bool plays;
  };
  // Only the low 16 bits of the word are used as the sound: 0x0005ABCD plays 0xABCD. A zero word
  // is silent, and a box is silent even with a word set.
  const Case kCases[] = {
      {"kind 1", kDescCreature, 0x0005ABCD, true},
      {"kind 12", kDescCreature12, 0x00001234, true},
      {"no call sound", kDescCreature, 0, false},
      {"box", kDescBox, 0x0005ABCD, false},
  };
  for (const Case& k : kCases) {
    build({k.kind});
    g.write(w.descriptors[0], D::call_sound, k.word);
    for (uint32_t i = 0; i < 3; i++) g.write(actor(), Actor::position[i], 1.0f + static_cast<float>(i));
    log.clear();
    // The position arrives as float bits in integer registers, so it is converted back before
    // logging. The two stack arguments are logged too, because the expected line requires both to
    // be 0.
    fake(sym::sound_play_at, [this](guest::Guest& fg) {
      log.note("play " + hex(fg.a0()) + " " + std::to_string(std::bit_cast<float>(fg.a1())) + " " +
               std::to_string(std::bit_cast<float>(fg.a2())) + " " + std::to_string(std::bit_cast<float>(fg.a3())) +
               " " + hex(fg.stack_arg(4)) + " " + hex(fg.stack_arg(5)));
    });
    call_guest(g, sym::func_00246B18, actor());
    const std::string line = "play " + hex(k.word & 0xFFFF) + " 1.000000 2.000000 3.000000 00000000 00000000";
    EXPECT_EQ(log.count(line), k.plays ? 1 : 0) << k.name;
    EXPECT_EQ(log.lines().size(), k.plays ? 1u : 0u) << k.name;
  }
}

// Without a call sound, a mode of 10 in any of the three slots leads to state 3, otherwise to
// state 4. With one, the modes are ignored: the actor stays until the loop count is above 0, then
// enters state 4.
TEST_F(SelectorTest, CallOrActStateChoice) {
  struct Case {
    const char* name;
    uint32_t call_sound;
    std::array<uint8_t, 3> modes;
    uint8_t loops;
    int8_t state;  // after; 0 when it stays
  };
  const Case kCases[] = {
      {"no call sound, a mode that calls", 0, {0, 0, 10}, 0, 3},
      {"no call sound, first mode calls", 0, {10, 1, 2}, 0, 3},
      {"no call sound, no mode calls", 0, {1, 2, 3}, 5, 4},
      {"call sound, not looped yet", 7, {10, 10, 10}, 0, 0},
      {"call sound, looped", 7, {10, 10, 10}, 1, 4},
  };
  for (const Case& k : kCases) {
    build({kDescCreature});
    const uint32_t a = actor(), c = controller();
    actortest::StateTableChain chain(g, kTables);
    // Both possible target states have an enter callback, so a transition shows up as exactly one
    // log line naming the state entered.
    chain.add_table({{3, callbacks.add("enter3")}, {4, callbacks.add("enter4")}});
    g.write(c, C::tables, chain.head());
    g.write(w.descriptors[0], D::call_sound, k.call_sound);
    for (uint32_t i = 0; i < 3; i++) g.write(c, behaviour_slots::ids[i], k.modes[i]);
    g.write(c, C::loops, k.loops);
    log.clear();
    call_guest(g, sym::func_00246B7C, a, c);
    EXPECT_EQ(g.read(c, C::state), k.state) << k.name;
    // A state of 0 in the table means no transition, so not even an enter callback may run.
    EXPECT_EQ(log.lines().size(), k.state != 0 ? 1u : 0u) << k.name;
    if (k.state != 0) {
      EXPECT_EQ(log.lines()[0], call_line("enter" + std::to_string(k.state), a, c)) << k.name;
    }
  }
}

}  // namespace
