// A creature's death, vanishing and appearance. Events, persistence, the
// score, the voice, the drops, the pool and the state machine's entry are
// fakes at their guest addresses; the parent's counting and the kind-12
// group check are the real routines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/state_tables.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::player::Player;
using game::player::PlayerManager;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;
using Strings = std::vector<std::string>;

// Kills, vanishes and brings in creatures by calling the guest routines on a small scene of four
// actors. DeathScene installs fakes that note their calls in the fixture's log, and run() empties
// that log first, so a test sees the order and arguments of one call only. DeathTest calls
// routines directly, while DeathFramesTest builds a two-state table and steps the creature's
// update so that one state hands over to the next. Both classes hold references into the scene, so
// assigning a or c in a test changes which actor run() works on.
constexpr uint32_t kTables = 0x80296000;
constexpr uint32_t kPlayers = 0x80297000;
constexpr uint32_t kHandle = 0x80298000;

// The death tests' scene on the actor fixture holding it: a creature (a,
// c, desc its descriptor) and fakes of the routines its death calls,
// noting their calls.
struct DeathScene {
  explicit DeathScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    // Actor 0 is the creature that dies and actor 1 the spawner, which also serves as parent and
    // as killer. Actors 2 and 3 are the kind-12 pair for the slot counts and the group notice.
    t.build({kDescCreature, kDescSpawner, kDescCreature12, kDescCreature12});
    a = t.actor(0);
    c = t.controller(0);
    desc = t.w.descriptors[0];
    t.g.write_f32(game::kernel::kFrameStep, 1.0f);
    t.g.write(a, Actor::flags, kActorActive | kActorInUse);
    t.g.write(c, C::hit_points, 20);
    // The squash multiplies the scale it finds, so it needs a known start of 1.
    for (uint32_t k = 0; k < 3; k++) t.g.write(a, Actor::scale[k], 1.0f);
    t.fake(sym::actor_set_state, [this](guest::Guest& g) {
      const int32_t id = static_cast<int32_t>(g.a2());
      t.log.note("state " + std::to_string(id));
      g.write(g.a1(), C::state, static_cast<int8_t>(id));
      g.write(g.a1(), C::state_time, 0.0f);
      // Points the controller at the new state's table entry, so that the next update runs that
      // state's callback. An id missing from the map leaves the entry as it was.
      if (entries.count(id)) g.write(g.a1(), C::entry, entries[id]);
    });
    t.fake(sym::events_fire_for_actor, [this](uint32_t actor, uint32_t mask, guest::Unread) {
      t.log.note("events " + t.hex(actor) + " " + t.hex(mask));
    });
    t.fake(sym::persist_bit_set, [this](guest::Guest& g) {
      t.log.note("persist " + t.hex(g.a0()) + " " + t.hex(g.a1()) + " " + std::to_string(g.a2()));
    });
    // The captured fields are read when the guest calls, so a test can change persisted or
    // cutscene between two runs.
    t.fake(sym::persist_bit_test, [this](guest::Guest& g) { g.set_v0(persisted); });
    t.fake(sym::cutscene_playing, [this](guest::Guest& g) { g.set_v0(cutscene); });
    t.fake(sym::mem_free, [this](guest::Guest& g) { t.log.note("mem_free " + t.hex(g.a1())); });
    t.fake(sym::player_update_counters,
           [this](guest::Guest& g) { t.log.note("score " + t.hex(g.a0()) + " " + t.hex(g.a1())); });
    t.fake(sym::voice_comment_on_score, [this](guest::Guest& g) {
      t.log.note("comment " + t.hex(g.a0()) + " " + t.hex(g.a1()) + " " + std::to_string(g.a2()));
    });
    // The drop's guard as its callers rely on: a t.bit already set drops nothing.
    t.fake(sym::actor_drop_items, [this](guest::Guest& g) {
      if (g.u32(g.a1()) & g.a2()) {
        g.set_v0(1);
        return;
      }
      // Setting the bit is what makes the next call return 1 without a note, so the frame tests
      // see one drop over several frames.
      g.write_u32(g.a1(), g.u32(g.a1()) | g.a2());
      t.log.note("drop " + t.hex(g.a3()));
      g.set_v0(0);
    });
    // Leaves no note, so tests that compare the whole log need not expect it.
    t.fake(sym::actor_state_emitter_stop, [](guest::Guest&) {});
    t.fake(sym::actor_release_pooled, [this](guest::Guest& g) { t.log.note("release " + t.hex(g.a0())); });
    t.fake(sym::voice_speaker_detach, [this](guest::Guest& g) { t.log.note("detach " + t.hex(g.a0())); });
    t.fake(sym::player_notice_show, [this](guest::Guest& g) { t.log.note("notice " + t.hex(g.a0())); });
  }
  void run(uint32_t routine) {
    t.log.clear();
    call_guest(t.g, routine, a, c);
  }
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : t.log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  std::string events(uint32_t rec, uint32_t mask) const { return "events " + t.hex(rec) + " " + t.hex(mask); }

  uint32_t a = 0, c = 0, desc = 0;
  uint32_t persisted = 0, cutscene = 0;
  std::map<int32_t, uint32_t> entries;
};

class DeathTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  // Must be declared before the references below, which bind to its members, because members are
  // initialised in declaration order.
  DeathScene scene{*this};
  decltype(DeathScene::a)& a = scene.a;
  decltype(DeathScene::c)& c = scene.c;
  decltype(DeathScene::desc)& desc = scene.desc;
  decltype(DeathScene::persisted)& persisted = scene.persisted;
  decltype(DeathScene::cutscene)& cutscene = scene.cutscene;
  decltype(DeathScene::entries)& entries = scene.entries;
};

TEST_F(DeathTest, DieFiresTheEventsOfKinds1_12And4AndMarksTheCreatureDead) {
  struct Case {
    int32_t kind;
    bool fires;
  };
  const Case cases[] = {
      {kDescCreature, true}, {kDescCreature12, true}, {kDescTurret, true}, {kDescSpawner, false}, {kDescBox, false}};
  for (const Case& k : cases) {
    g.write(desc, D::kind, k.kind);
    // Hit points and applied state are set again for each kind, since the previous death left them
    // at 0 and -1 and the checks would pass without any write.
    g.write(c, C::hit_points, 20);
    g.write(c, C::applied_state, 5);
    scene.run(sym::creature_die);
    Strings expected;
    if (k.fires) expected.push_back(scene.events(a, 1));
    // The persistence bit is set for all five kinds, after the event where there is one.
    expected.push_back("persist " + hex(World::base) + " " + hex(a) + " 1");
    EXPECT_EQ(log.lines(), expected) << k.kind;
    EXPECT_EQ(g.read(c, C::hit_points), 0);
    EXPECT_EQ(g.read(c, C::applied_state), -1);
    EXPECT_TRUE(g.read(a, Actor::flags) & kActorRootMotion);
  }
}

TEST_F(DeathTest, DieCountsTheSpawnerDownAndFiresItsEventWhenBothCountersAreSpent) {
  const uint32_t spawner = actor(1), sc = controller(1);
  g.write(c, C::parent, spawner);
  struct Case {
    int32_t left, live;
    bool fires;
  };
  // The live count drops first and is then tested together with the spawns to come: 0 and 2 leaves
  // one child alive, so nothing fires, while 0 and 1 reaches 0 and fires. One spawn still to come
  // holds the event back. Negative values count as spent, and a live count of 0 goes on to -1.
  const Case cases[] = {{0, 2, false}, {0, 1, true}, {1, 1, false}, {-1, 1, true}, {0, 0, true}};
  for (const Case& k : cases) {
    g.write(sc, parent_counts::spawns_to_come, k.left);
    g.write(sc, parent_counts::live_children, k.live);
    scene.run(sym::creature_die);
    EXPECT_EQ(g.read(sc, parent_counts::live_children), k.live - 1);
    // Filtered by the spawner's address, because the creature's own death event is in the log too.
    EXPECT_EQ(scene.lines("events " + hex(spawner)), k.fires ? Strings{scene.events(spawner, 0x400000)} : Strings{})
        << k.left << " " << k.live;
  }
}

TEST_F(DeathTest, DieCountsAKind12ParentByItsSlot) {
  const uint32_t pc = controller(2);
  g.write(c, C::parent, actor(2));
  g.write(pc, parent_counts::slot1_children, 3);
  g.write(pc, parent_counts::slot2_children, 5);
  // Slot 1 lowers the first counter and slot 2 the second, while slot 0 touches neither, so three
  // deaths take 3 to 2 and 5 to 4.
  for (uint8_t slot : {1, 2, 0}) {
    g.write(c, C::parent_slot, slot);
    scene.run(sym::creature_die);
  }
  EXPECT_EQ(g.read(pc, parent_counts::slot1_children), 2);
  EXPECT_EQ(g.read(pc, parent_counts::slot2_children), 4);
}

TEST_F(DeathTest, DieFreesTheHandleAndScoresOnlyAnActorsKill) {
  g.write(c, C::route_handle, kHandle);
  g.write(c, C::last_hitter, actor(1));
  scene.run(sym::creature_die);
  EXPECT_EQ(scene.lines("mem_free"), Strings{"mem_free " + hex(kHandle)});
  EXPECT_EQ(g.read(c, C::route_handle), 0u);
  EXPECT_EQ(scene.lines("score"), Strings{"score " + hex(a) + " " + hex(c)});

  // The first death zeroed the handle, so a second one has nothing to free and can't release the
  // same memory twice.
  scene.run(sym::creature_die);
  EXPECT_TRUE(scene.lines("mem_free").empty());
  g.write(actor(1), Actor::kind, kRecordObject);
  scene.run(sym::creature_die);
  EXPECT_TRUE(scene.lines("score").empty()) << "a model object scores nothing";
  g.write(c, C::last_hitter, 0);
  scene.run(sym::creature_die);
  EXPECT_TRUE(scene.lines("score").empty()) << "nor does nothing";

  g.write(a, Actor::type_id, kType2004);
  scene.run(sym::creature_die);
  EXPECT_EQ(g.u32(c + creature::colour_words), 3u);
}

TEST_F(DeathTest, DieSetsColourWord3ForType2004AndLeavesItForEveryOtherType) {
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t word;
  };
  // The last row holds 0x17D4, which is 6100: its low twelve bits equal 2004, so the test fails if
  // the type is masked before the comparison.
  const Case cases[] = {{"type 2004", kType2004, 3}, {"type 2003", kType2003, 0x77},
                        {"type 2005", 2005, 0x77},   {"type 1018", kType1018, 0x77},
                        {"no type", 0, 0x77},        {"2004 in the high byte", 0x07D4 | 0x1000, 0x77}};
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    // 0x77 marks the word as untouched, and it is written again each time because a match
    // overwrites it with 3.
    g.write_u32(c + creature::colour_words, 0x77);
    scene.run(sym::creature_die);
    EXPECT_EQ(g.u32(c + creature::colour_words), k.word) << k.name;
  }
}

TEST_F(DeathTest, DieCountedLowersTheWorldsCounterAndFalls) {
  death_data::kCountedSpeed.set(g, -4.0f);
  // A box gets no event from creature_die, yet this routine fires one, so its event doesn't depend
  // on the descriptor kind.
  g.write(desc, D::kind, kDescBox);
  g.write(World::base, World::kind12_count, 6);
  g.write(c, C::route_handle, kHandle);
  scene.run(sym::creature_die_counted);
  EXPECT_EQ(log.lines(), (Strings{scene.events(a, 1), "persist " + hex(World::base) + " " + hex(a) + " 1",
                                  "mem_free " + hex(kHandle)}));
  EXPECT_EQ(g.read(World::base, World::kind12_count), 5);
  // The same constant goes to two places, the vertical velocity and the first wander_point
  // component.
  EXPECT_EQ(g.read(a, Actor::velocity[1]), -4.0f);
  EXPECT_EQ(g.read(c, C::wander_point[0]), -4.0f);
  EXPECT_EQ(g.read(c, C::hit_points), 0);
}

TEST_F(DeathTest, DeadStateIdIs40) { EXPECT_EQ(call_guest<int32_t>(g, sym::actor_dead_state_id), 40); }

// Dead state 40 and vanishing state 47 frame by frame through the creature's update.
class DeathFramesTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    game::kernel::mode_words::mode_scales[0].set(g, 1.0f);
    fake(sym::actor_resize_effect_update, [](guest::Guest&) {});
    fake(sym::creature_aim_update, [](guest::Guest&) {});
    death_data::kDeadLinger.set(g, 3.0f);
    death_data::kSquashUntil.set(g, 4.0f);
    death_data::kSquashRate.set(g, 0.125f);
    death_data::kSquashEnd.set(g, 0.5f);
    death_data::kSquashOne.set(g, 1.0f);
    // Builds the state table in guest memory with both callbacks. The entries map below hands
    // their addresses to the state fake, which needs them to switch from 40 to 47.
    actortest::StateTableChain chain{g, kTables};
    g.write(c, C::tables,
            chain.add_table(
                {{.id = 40, .update = sym::creature_dead_wait}, {.id = 47, .update = sym::creature_squash_vanish}}));
    entries = {{40, chain.entry(0, 0)}, {47, chain.entry(0, 1)}};
    g.write(c, C::state, 40);
    g.write(c, C::entry, entries[40]);
    g.write(c, C::hit_points, 0);
    g.write(desc, creature_desc::drop_mask, 0x30);
    // Killed by player 0's actor.
    const uint32_t killer = actor(1);
    // The body flag and the owner together make the killer a player: the owner's address is what
    // the score comment receives.
    g.write(killer, Actor::flags, kActorPlayerBody);
    g.write(killer + Actor::controller, C::owner, kPlayers);
    g.write(c, C::last_hitter, killer);
  }
  void frames(int n) {
    for (int i = 0; i < n; i++) {
      call_guest(g, sym::creature_update, a, c);
      // The test advances the clock itself, after the update. A state entered during an update
      // starts at 0 and so sees time 1 on its first frame.
      g.write(c, C::state_time, g.read(c, C::state_time) + 1.0f);
    }
  }
  DeathScene scene{*this};
  decltype(DeathScene::a)& a = scene.a;
  decltype(DeathScene::c)& c = scene.c;
  decltype(DeathScene::desc)& desc = scene.desc;
  decltype(DeathScene::entries)& entries = scene.entries;
};

TEST_F(DeathFramesTest, CommentAndDropsOnceThenTheSquashCompoundsAndThePoolTakesItOnce) {
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorPooled);
  frames(5);
  EXPECT_TRUE(log.lines().empty()) << "nothing until the death animation looped";
  EXPECT_EQ(g.read(c, C::state_time), 1.0f) << "held at 0 meanwhile";

  g.write(c, C::loops, 1);
  frames(5);
  EXPECT_EQ(log.lines(), (Strings{"comment " + hex(kPlayers) + " " + hex(a) + " 0", "drop 00000030", "state 47"}));
  EXPECT_EQ(g.read(c, C::state), 47);
  EXPECT_FALSE(g.read(a, Actor::flags) & kActorRootMotion);

  // State 47 from time 1: s = t / 8 while t <= 4, then 0.5 and out of play.
  log.clear();
  frames(10);
  // The factors compound, because each frame scales the result of the one before. The sideways
  // scale grows by 1.125, 1.25, 1.375 and 1.5 to about 2.90, and the last 1.5 makes it 4.35. The
  // vertical one shrinks by 0.875, 0.75, 0.625 and 0.5 to about 0.205, and the last 0.5 leaves
  // 0.103.
  double x = 1.0, y = 1.0;
  for (double t : {1.0, 2.0, 3.0, 4.0}) {
    x *= 1.0 + t / 8;
    y *= 1.0 - t / 8;
  }
  x *= 1.5;
  y *= 0.5;
  EXPECT_NEAR(g.read(a, Actor::scale[0]), x, 1e-5);
  EXPECT_NEAR(g.read(a, Actor::scale[2]), x, 1e-5);
  EXPECT_NEAR(g.read(a, Actor::scale[1]), y, 1e-5);
  // Ten frames run well past the end of the squash, yet the pool must get the actor back only
  // once.
  EXPECT_EQ(log.lines(), Strings{"release " + hex(a)});
  EXPECT_FALSE(g.read(a, Actor::flags) & (kActorActive | kActorInUse));
}

TEST_F(DeathFramesTest, NoCommentInMultiPlayerOrForACreaturesKill) {
  g.write(c, C::loops, 1);
  game::player::multi_player.set(g, 1);
  frames(1);
  EXPECT_EQ(log.lines(), Strings{"drop 00000030"});
  EXPECT_TRUE(g.read(c, C::flags) & 0x20u);

  log.clear();
  // Clears the drop bit, or the second part of the test would see no drop.
  g.write(c, C::flags, 0);
  game::player::multi_player.set(g, 0);
  // Without the player body flag the killer is no player: the comment is left out, but the drop
  // still happens.
  g.write(actor(1), Actor::flags, 0);
  frames(1);
  EXPECT_EQ(log.lines(), Strings{"drop 00000030"});
}

TEST_F(DeathTest, SquashLeavesPlayVisibleWithFlag0x20AndShowsTheGroupNotice) {
  death_data::kSquashUntil.set(g, 1.0f);
  g.write(c, C::state, 47);
  // Time 2 is already past the limit of 1, so a single call ends the squash and takes the creature
  // out of play.
  g.write(c, C::state_time, 2.0f);
  g.write(a, Actor::speaker, 0x80299000);
  g.write(desc, D::flags14, 0x20);
  scene.run(sym::creature_squash_vanish);
  EXPECT_EQ(log.lines(), Strings{"detach " + hex(a)});
  // Descriptor flag 0x20 keeps the actor in use, and so visible, while active is cleared. The
  // frame test, without that flag, sees both bits go.
  EXPECT_EQ(g.read(a, Actor::flags) & (kActorActive | kActorInUse), kActorInUse);

  // A group level: the last kind-12 creature down shows the first player's notice.
  const uint32_t other = actor(3);
  // Assigns through the references, so the later run() calls act on actor 2; desc still names the
  // first creature's descriptor.
  a = actor(2);
  c = controller(2);
  g.write(a, Actor::flags, kActorActive | kActorInUse);
  g.write(c, C::state, 47);
  g.write(c, C::state_time, 2.0f);
  g.write(World::base, World::destination_key, 500);
  // The group check needs both kind-12 creatures in the world's frame list. The other one in state
  // 4 counts as up and holds the notice back, and in state 40 it counts as down.
  g.write(World::base, World::frame_actors[0], a);
  g.write(World::base, World::frame_actors[1], other);
  g.write(World::base, World::frame_actor_count, 2);
  g.write(PlayerManager::base, PlayerManager::player_array, kPlayers);
  g.write(PlayerManager::base, PlayerManager::record_count, 1);
  g.write(other + Actor::controller, C::state, 4);
  scene.run(sym::creature_squash_vanish);
  EXPECT_TRUE(scene.lines("notice").empty()) << "another is still up";
  g.write(other + Actor::controller, C::state, 40);
  scene.run(sym::creature_squash_vanish);
  EXPECT_EQ(scene.lines("notice"), Strings{"notice " + hex(kPlayers)});
  g.write(kPlayers, Player::counters[1], 1);
  scene.run(sym::creature_squash_vanish);
  EXPECT_TRUE(scene.lines("notice").empty()) << "the player's byte +0x1585 is set";
  // Reset so that the destination key is the only thing left that can suppress the notice.
  g.write(kPlayers, Player::counters[1], 0);
  g.write(World::base, World::destination_key, 10000);
  scene.run(sym::creature_squash_vanish);
  EXPECT_TRUE(scene.lines("notice").empty()) << "not a group level";
}

TEST_F(DeathTest, TheRisingDeathReachesState47AtTheHuntPointsHeight) {
  using namespace death_data;
  kRisePhaseRate.set(g, 0.0f);
  kRiseWave.set(g, 0.0f);
  // The speed is this base plus the height left, held between -5 and 5. At height 0 the remaining
  // 12 gives 14, cut to 5; at 5 the remaining 7 gives 9, cut to 5; at 10 the remaining 2 gives 4,
  // the velocity checked at the end.
  kRiseBase.set(g, 2.0f);
  kRiseMax.set(g, 5.0f);
  kRiseMin.set(g, -5.0f);
  const float hunt_y = 12.0f;
  fake(sym::actor_goals_update, [&](guest::Guest& g) {
    EXPECT_EQ(g.a3(), 1u);
    EXPECT_EQ(g.stack_arg(4), 0u);
    // The hunt point is the second goal in the array passed in a2. Its offset is worked out from
    // the actor's current height at each call, so it shrinks as the creature rises.
    const uint32_t hunt = g.a2() + ActorGoal::size;
    g.write(hunt, ActorGoal::offset[1], hunt_y - g.read(a, Actor::position[1]));
    g.write(hunt, ActorGoal::point[1], hunt_y);
  });
  mathtest::write_trig_data(g);
  g.write(a, Actor::position[1], 0.0f);
  g.write(c, C::state, 45);
  int frames = 0;
  // The limit of 20 frames ends the loop if state 47 is never reached.
  while (g.read(c, C::state) != 47 && frames < 20) {
    scene.run(sym::creature_rise_vanish);
    // The routine sets only the velocity, so the test has to move the creature for the remaining
    // height to shrink.
    g.write(a, Actor::position[1], g.read(a, Actor::position[1]) + g.read(a, Actor::velocity[1]));
    frames++;
  }
  EXPECT_EQ(g.read(c, C::state), 47);
  EXPECT_EQ(frames, 3) << "5 + 5 then the last 2 reach 12";
  EXPECT_EQ(g.read(a, Actor::velocity[1]), 4.0f) << "the target speed: base + the offset left";
}

TEST_F(DeathTest, AppearBringsInOnlyACreatureWhoseBitIsClear) {
  g.write(a, Actor::flags, 0);
  // A set bit means the creature stays out of play: its flags must remain 0.
  persisted = 1;
  scene.run(sym::creature_appear_00247170);
  EXPECT_EQ(g.read(a, Actor::flags), 0u);
  persisted = 0;
  scene.run(sym::creature_appear_00247170);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive | kActorInUse);
  EXPECT_FALSE(g.read(c, C::flags) & 0x1000u);
  cutscene = 1;
  // The creature is already in play here, and the run still sets 0x1000 because a cutscene is
  // playing.
  scene.run(sym::creature_appear_00247170);
  EXPECT_TRUE(g.read(c, C::flags) & 0x1000u);
}

TEST_F(DeathTest, FadeRemovesOnceTheFadeIsOver) {
  death_data::kFadeLinger.set(g, 5.0f);
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorPooled);
  g.write(c, C::flash_timer, 3.0f);
  g.write(a, Actor::display_flags, 0xFFFF);
  // Exactly at the linger time of 5 the creature stays; only beyond it, at 5.5, is it released.
  // The flash timer and display bit 0x2 are cleared on the earlier call already.
  g.write(c, C::state_time, 5.0f);
  scene.run(sym::creature_fade_remove);
  EXPECT_EQ(g.read(c, C::flash_timer), 0.0f);
  EXPECT_EQ(g.read(a, Actor::display_flags), 0xFFFD);
  EXPECT_TRUE(log.lines().empty());
  g.write(c, C::state_time, 5.5f);
  scene.run(sym::creature_fade_remove);
  EXPECT_EQ(log.lines(), Strings{"release " + hex(a)});
  EXPECT_FALSE(g.read(a, Actor::flags) & (kActorActive | kActorInUse));
}

}  // namespace
