// Creature set-up and the per-frame update. The state machine's entry, the
// random draws, persistence, alerts, the resize effect, the look-at and the
// path points are fakes at their guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/alerts.h"
#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/player_records.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::player::FoeMeter;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Scratch guest addresses for the player array, a behaviour record and a state table; the tests
// fill in what they use.
constexpr uint32_t kPlayers = 0x80290000;
constexpr uint32_t kRecords = 0x80288000;
constexpr uint32_t kTables = 0x80286000;
// Returned for every random draw whatever the range, so a timer holding 7.5 has been drawn afresh.
constexpr float kDrawn = 7.5f;

// The creature tests' scene on the actor fixture holding it: two creatures
// (a, c the first, desc its descriptor) and fakes of the neighbours the
// creature's start and update call, noting their calls.
struct CreatureScene {
  // Keeps just a reference, so it can be built from *this inside a fixture. Guest memory is first
  // touched in set_up(), which has to follow ActorTest::SetUp.
  explicit CreatureScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    t.build({kDescCreature, kDescCreature});
    a = t.actor(0);
    c = t.controller(0);
    desc = t.w.descriptors[0];
    creature_data::kUnitValue.set(t.g, 1.0f);
    // One of the low five bits has to be set, or init would mark the descriptor with
    // kCreatureNoAnimMask.
    t.g.write_u16(desc + desc_masks::m5e.off, 0x1);
    // Quiet keeps init from raising its alert, so tests about other things see neither the call
    // nor the alerted sub-state. Tests that rewrite flags14 must add the flag again if they want
    // that.
    t.g.write(desc, D::flags14, kCreatureQuiet);
    // Stores the requested state without running its entry work. The value stays in the
    // controller, so a loop over cases has to write the state back before its next update.
    t.fake(sym::actor_set_state, [this](guest::Guest& g) {
      t.log.note("set_state " + std::to_string(static_cast<int32_t>(g.a2())));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    t.fake(sym::rand_lerp, [this](guest::Guest& g) {
      t.log.note("rand_lerp " + std::to_string(g.fpr_f32(12)) + " " + std::to_string(g.fpr_f32(14)));
      g.set_fpr_f32(0, kDrawn);
    });
    // Reads the member at call time, so a test can change the answer between two inits.
    t.fake(sym::persist_bit_test, [this](guest::Guest& g) { g.set_v0(persisted); });
    t.fake(sym::actor_alert_raise, [this](guest::Unread, uint32_t controller, uint32_t point, int32_t level) {
      t.log.note("alert_raise " + t.hex(controller) + " " + t.hex(point) + " " + std::to_string(level));
    });
    t.fake(sym::actor_resize_effect_update, [this](guest::Guest& g) { t.log.note("resize " + t.hex(g.a0())); });
    t.fake(sym::creature_aim_update, [this](guest::Guest& g) { t.log.note("aim " + t.hex(g.a0())); });
    // The fixed answer 17 lets the alert test recognise where the nearest point's index is stored.
    t.fake(sym::world_pointset_nearest, [this](guest::Guest& g) {
      t.log.note("pointset " + t.hex(g.a0()) + " " + std::to_string(g.a1()) + " " + t.hex(g.a2()));
      g.set_v0(17);
    });
  }
  // Address 0 selects the first actor. The controller sits inside the actor, so its address
  // follows from the actor's.
  void init(uint32_t actor_addr = 0) {
    const uint32_t x = actor_addr ? actor_addr : a;
    call_guest(t.g, sym::creature_init_00244724, x, x + Actor::controller);
  }
  std::vector<std::string> lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : t.log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  uint32_t a = 0, c = 0, desc = 0;
  uint32_t persisted = 0;
};

// Init tests on the shared scene: each sets descriptor or actor fields, runs init and reads back
// the controller, the flags or the log.
class CreatureTest : public actortest::ActorTest {
 protected:
  // The base set-up goes first, because the scene builds its actors and registers its fakes
  // through it.
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  CreatureScene scene{*this};
  // Aliases let the tests write a, c and desc directly. They bind to members of scene, which is
  // therefore declared before them.
  decltype(CreatureScene::a)& a = scene.a;
  decltype(CreatureScene::c)& c = scene.c;
  decltype(CreatureScene::desc)& desc = scene.desc;
  decltype(CreatureScene::persisted)& persisted = scene.persisted;
};

TEST_F(CreatureTest, InitInstallsTheCreatureCallbacks) {
  creature_data::kIdleLow.set(g, 2.0f);
  creature_data::kIdleHigh.set(g, 4.0f);
  scene.init();
  EXPECT_EQ(g.read(c, C::tables), creature_data::kStateTable);
  EXPECT_EQ(g.read(c, C::update_cb), sym::creature_update);
  EXPECT_EQ(g.read(c, C::model_matrix_cb), sym::creature_transform);
  EXPECT_EQ(g.read(c, C::object_hit_cb), sym::creature_cb_empty);
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::creature_move_contact);
  EXPECT_EQ(g.read(c, C::hit_hook), sym::creature_hit_hook);
  EXPECT_EQ(g.read(c, C::part_matrix_cb), sym::creature_node_aim);
  EXPECT_EQ(g.read(c, C::unk_0e), 20);
  EXPECT_EQ(g.read(c, C::hit_nodes[3]), 0xFF);
  EXPECT_EQ(g.read(c, C::hit_axis[0]), 1.0f);
  EXPECT_EQ(g.read(c, creature::idle_timer), kDrawn);
  // Init makes a single draw, and its range is the idle pair set above.
  EXPECT_EQ(scene.lines_starting("rand_lerp"), (std::vector<std::string>{"rand_lerp 2.000000 4.000000"}));
}

// The mode is the index of the first non-zero id: {0, 4, 5} gives 1, though slot 2 is filled too.
// With all three at zero it falls back to 0. Init also copies the ids from the descriptor into the
// controller, where the update reads them.
TEST_F(CreatureTest, InitModeIsTheFirstNonZeroBehaviour) {
  struct Case {
    uint8_t ids[3];
    int8_t mode;
  };
  const Case cases[] = {{{3, 0, 0}, 0}, {{0, 4, 0}, 1}, {{0, 0, 5}, 2}, {{0, 4, 5}, 1}, {{0, 0, 0}, 0}};
  for (const Case& k : cases) {
    for (uint32_t i = 0; i < 3; i++) g.write(desc, creature_desc::behaviour_ids[i], k.ids[i]);
    scene.init();
    EXPECT_EQ(g.read(c, creature::mode), k.mode) << int{k.ids[0]} << int{k.ids[1]} << int{k.ids[2]};
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, behaviour_slots::ids[i]), k.ids[i]);
  }
}

// Types 101 to 104 start in 63 even when pooled, unless their first behaviour is 10, which gives
// 0. Outside that range a pooled creature starts in 2 and others in 0. The types on either side,
// 100 and 105, pin down the limits.
TEST_F(CreatureTest, InitFirstStateAndDrawCallbackByType) {
  struct Case {
    const char* name;
    uint16_t type;
    uint8_t id0;
    bool pooled;
    int32_t state;
    uint32_t draw;
  };
  const Case cases[] = {
      {"a player type", 101, 3, false, 63, sym::actor_draw_default},
      {"the last player type, pooled", 104, 0, true, 63, sym::actor_draw_default},
      {"a player type with behaviour 10", 102, 10, false, 0, sym::actor_draw_default},
      {"another type", 105, 3, false, 0, sym::actor_draw_default},
      {"pooled", 100, 3, true, 2, sym::actor_draw_default},
      {"the target", kTypeTarget, 0, false, 0, sym::creature_draw_7300},
      {"boss 1004", 1004, 0, false, 0, sym::creature_draw_hit_flash},
      {"boss 1009", 1009, 0, false, 0, sym::creature_draw_hit_flash},
      {"boss 2004", 2004, 0, false, 0, sym::creature_draw_hit_flash},
  };
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    g.write(desc, creature_desc::behaviour_ids[0], k.id0);
    g.write(a, Actor::flags, kActorActive | kActorInUse | (k.pooled ? kActorPooled : 0u));
    // Put back for each case, since init replaces it for just some types and a callback from an
    // earlier case would otherwise remain.
    g.write(c, C::draw_cb, sym::actor_draw_default);
    log.clear();
    scene.init();
    EXPECT_EQ(scene.lines_starting("set_state"), (std::vector<std::string>{"set_state " + std::to_string(k.state)}))
        << k.name;
    EXPECT_EQ(g.read(c, C::draw_cb), k.draw) << k.name;
  }
}

// Dormant clears both the active and in-use flags, fixed clears in-use alone, and being pooled
// shields a creature from both rules. A set persistence bit clears in-use even on a pooled one.
// The cleared column lists the bits that must disappear; the others have to survive.
TEST_F(CreatureTest, InitHidingRules) {
  struct Case {
    const char* name;
    uint32_t creature_flags;
    bool pooled;
    uint32_t persisted;
    uint32_t cleared;
  };
  const Case cases[] = {
      {"dormant", kCreatureDormant, false, 0, kActorActive | kActorInUse},
      {"fixed", kCreatureFixed, false, 0, kActorInUse},
      {"dormant and pooled", kCreatureDormant | kCreatureFixed, true, 0, 0},
      {"plain", 0, false, 0, 0},
      {"persistence bit set", 0, false, 1, kActorInUse},
      {"persistence bit set, pooled", 0, true, 1, kActorInUse},
  };
  for (const Case& k : cases) {
    g.write(desc, D::flags14, k.creature_flags | kCreatureQuiet);
    const uint32_t flags = kActorActive | kActorInUse | (k.pooled ? kActorPooled : 0u);
    g.write(a, Actor::flags, flags);
    persisted = k.persisted;
    scene.init();
    EXPECT_EQ(g.read(a, Actor::flags), flags & ~k.cleared) << k.name;
  }
}

TEST_F(CreatureTest, InitMarksATypeWithoutTheLowMaskBits) {
  // Points the second actor at the same descriptor, to show that the mark belongs to the type and
  // not to the actor being initialised.
  g.write(actor(1), Actor::descriptor, desc);
  // 0xFFE0 has its low five bits clear, so the type gets marked. 0x0010 below is the highest of
  // those five and alone is enough to prevent it.
  g.write_u16(desc + desc_masks::m5e.off, 0xFFE0);
  scene.init();
  EXPECT_TRUE(g.read(g.read(actor(1), Actor::descriptor), D::flags14) & kCreatureNoAnimMask)
      << "every actor of the type sees it";
  // Drops the mark left by the first init, so the second check shows whether init sets it again.
  g.write(desc, D::flags14, kCreatureQuiet);
  g.write_u16(desc + desc_masks::m5e.off, 0x0010);
  scene.init();
  EXPECT_FALSE(g.read(desc, D::flags14) & kCreatureNoAnimMask);
}

// An alert goes out at level 3 from the creature's own position. Quiet creatures and the listed
// types skip it and end calm.
TEST_F(CreatureTest, InitRaisesTheAlertUnlessExcepted) {
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t creature_flags;
    bool raised;
  };
  const Case cases[] = {{"a creature", 1000, 0, true},
                        {"quiet flag", 1000, kCreatureQuiet, false},
                        {"the target", kTypeTarget, 0, false},
                        {"1205", 1205, 0, false},
                        {"1206", 1206, 0, false},
                        {"1201", 1201, 0, false},
                        {"2005", 2005, 0, false}};
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    g.write(desc, D::flags14, k.creature_flags);
    log.clear();
    scene.init();
    const std::vector<std::string> raised = {"alert_raise " + hex(c) + " " + hex(a + Actor::position.off) + " 3"};
    EXPECT_EQ(scene.lines_starting("alert_raise"), k.raised ? raised : std::vector<std::string>{}) << k.name;
    // The quiet case runs on a controller that the first case left alerted, so init has to write
    // the calm value itself.
    EXPECT_EQ(g.read(c, C::sub_state), k.raised ? kAlertAlerted : kAlertCalm) << k.name;
  }
}

// Update tests that skip init: the controller is filled by hand with a current state, a state
// table and its entry, so each test varies one input of the frame.
class CreatureUpdateTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    g.write(a, Actor::flags, kActorActive | kActorInUse);
    g.write(a, Actor::type_id, 1000);
    // 30 of 60 gives the fraction 0.5 that the boss display test expects, and being above zero it
    // enables the steps that need hit points.
    g.write(c, C::hit_points, 30);
    g.write(c, C::max_hit_points, 60);
    g.write(c, C::state, 5);
    game::kernel::mode_words::mode_scales[0].set(g, 1.0f);
    // The two thresholds are kept apart, 2 for the frame update and 10 for the alert callback, so
    // that an alert of 5 triggers one and not the other.
    creature_data::kUpdateAlertThreshold.set(g, 2.0f);
    creature_data::kAlertThreshold.set(g, 10.0f);
    // One state with a per-frame callback that notes the frame step it sees.
    const uint32_t update = callbacks.add(
        "state_update", [this](guest::Guest& g, uint32_t, uint32_t) { seen_step = g.f32(game::kernel::kFrameStep); });
    // Both the table and the entry must be set, since the set_state fake never looks an entry up.
    actortest::StateTableChain chain{g, kTables};
    g.write(c, C::tables, chain.add_table({{.id = 5, .update = update}}));
    g.write(c, C::entry, chain.entry(0, 0));
  }
  void update(float step = 1.0f) {
    // Rewritten on each call because the update leaves its scaled step in this global; without it
    // a scale other than 1 would build up over frames.
    g.write_f32(game::kernel::kFrameStep, step);
    call_guest(g, sym::creature_update, a, c);
  }
  float seen_step = 0.0f;
  CreatureScene scene{*this};
  decltype(CreatureScene::a)& a = scene.a;
  decltype(CreatureScene::c)& c = scene.c;
  decltype(CreatureScene::desc)& desc = scene.desc;
};

TEST_F(CreatureUpdateTest, AnInactiveCreatureIsHiddenAndNothingRuns) {
  g.write(a, Actor::flags, kActorInUse | 0x1u);
  g.write(c, C::flash_timer, 3.0f);
  update(2.0f);
  // Just the in-use bit goes; the unrelated bit 0x1 stays. The flash timer keeps its 3.0, so the
  // early exit comes before the timers.
  EXPECT_EQ(g.read(a, Actor::flags), 0x1u);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.f32(game::kernel::kFrameStep), 2.0f);
  EXPECT_EQ(g.read(c, C::flash_timer), 3.0f);
}

TEST_F(CreatureUpdateTest, TimeScaleReachesTheStateCallback) {
  game::kernel::mode_words::mode_scales[0].set(g, 0.5f);
  update(2.0f);
  // 2.0 * 0.5 = 1.0: the scale is applied before the state callback runs.
  EXPECT_EQ(seen_step, 1.0f);
  EXPECT_EQ(g.f32(game::kernel::kFrameStep), 1.0f) << "left scaled for the rest of the actor's update";
  EXPECT_EQ(scene.lines_starting("resize"), (std::vector<std::string>{"resize " + hex(a)}));
}

TEST_F(CreatureUpdateTest, ABossFillsTheDisplayOfThePlayerWhoHitIt) {
  g.write(PlayerManager::base, PlayerManager::player_array, kPlayers);
  g.write(PlayerManager::base, PlayerManager::record_count, 2);
  // Both the body and the held item are marked as actors, since a hit may be credited to either
  // address.
  for (uint32_t i = 0; i < 2; i++) {
    g.write(kPlayers + i * Player::size + Player::body, Actor::kind, kRecordActor);
    g.write(kPlayers + i * Player::size + Player::held, Actor::kind, kRecordActor);
  }
  creature_data::kMeter44.set(g, 4.0f);
  creature_data::kMeter54.set(g, 5.0f);
  creature_data::kMeter58.set(g, 6.0f);
  const uint32_t player1 = kPlayers + Player::size;
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t hitter;
    int filled;  // player index, -1 none
  };
  const Case cases[] = {
      {"body of player 1", 1009, player1 + Player::body, 1},
      {"held item of player 1", 2004, player1 + Player::held, 1},
      {"held item of player 0", 1004, kPlayers + Player::held, 0},
      {"a creature", 1009, actor(1), -1},
      {"nobody", 1009, 0, -1},
      {"not a boss", 1000, player1, -1},
  };
  for (const Case& k : cases) {
    // Wipes both displays, so a value filled for an earlier case can't pass for this one.
    for (uint32_t i = 0; i < 2; i++) g.fill(kPlayers + i * Player::size + Player::foe_meter, 0, FoeMeter::size);
    g.write(a, Actor::type_id, k.type);
    g.write(c, C::hit_marker, 1);
    g.write(c, C::last_hitter, k.hitter);
    update();
    for (int i = 0; i < 2; i++) {
      const uint32_t meter = kPlayers + static_cast<uint32_t>(i) * Player::size + Player::foe_meter;
      const bool filled = i == k.filled;
      EXPECT_EQ(g.read(meter, FoeMeter::kind), filled ? 2 : 0) << k.name << " player " << i;
      EXPECT_EQ(g.read(meter, FoeMeter::fraction), filled ? 0.5f : 0.0f) << k.name;
      // Checks three fields at once: the constants 4, 5 and 6 add up to 15 when filled, and the
      // wiped display adds up to 0.
      EXPECT_EQ(g.read(meter, FoeMeter::time) + g.read(meter, FoeMeter::target_x) + g.read(meter, FoeMeter::target_y),
                filled ? 15.0f : 0.0f)
          << k.name;
    }
    // A boss uses up the marker even when a creature or nobody made the hit. For type 1000 the
    // marker stays set.
    EXPECT_EQ(g.read(c, C::hit_marker), k.type == 1000 ? 1u : 0u) << k.name;
  }
}

TEST_F(CreatureUpdateTest, TheTimerIsFrozenInStates18And19) {
  // State 5 comes last, so the extra update after the loop starts from 0.5 and shows the timer
  // stopping at 0 and not at -0.5.
  for (const int8_t state : {int8_t{18}, int8_t{19}, int8_t{5}}) {
    g.write(c, C::state, state);
    g.write(c, creature::timer, 1.5f);
    update();
    EXPECT_EQ(g.read(c, creature::timer), state == 5 ? 0.5f : 1.5f) << int{state};
  }
  update();
  EXPECT_EQ(g.read(c, creature::timer), 0.0f) << "stops at 0";
}

TEST_F(CreatureUpdateTest, TheFrameCounterStopsAt100) {
  struct Case {
    // The step from 99 to 100 and the one that stays at 100 show that the limit is inclusive and
    // holds.
    int8_t before, after;
  } const kCases[] = {{0, 1}, {98, 99}, {99, 100}, {100, 100}};
  for (const Case& k : kCases) {
    g.write(c, creature::frame_counter, k.before);
    update();
    EXPECT_EQ(g.read(c, creature::frame_counter), k.after) << int{k.before};
  }
}

TEST_F(CreatureUpdateTest, DriftFlagFollowsState7AndTheTimer) {
  g.write(c, C::flags, kControllerDrifting);
  // The timer is at 0 for both updates, so the change of state from 5 to 7 is what brings the flag
  // back.
  g.write(c, creature::timer, 0.0f);
  update();
  EXPECT_FALSE(g.read(c, C::flags) & kControllerDrifting);
  g.write(c, C::state, 7);
  update();
  EXPECT_TRUE(g.read(c, C::flags) & kControllerDrifting);
}

// The controller's mode picks the slot, the id in that slot picks the record, and the mode again
// picks one of the record's three tables. Here mode 1 leads to id 6 and tables[1]. The on_table
// callback runs when the table changes, per_frame on both updates.
TEST_F(CreatureUpdateTest, BehaviourRecordsSwapTheTableOnce) {
  const uint32_t on_table = callbacks.add("on_table");
  const uint32_t per_frame = callbacks.add("per_frame");
  const uint32_t rec = kRecords;
  g.write(rec, BehaviourRecord::on_table, on_table);
  g.write(rec, BehaviourRecord::per_frame, per_frame);
  const uint32_t tables[3] = {0x80287000, 0x80287100, 0x80287200};
  for (uint32_t i = 0; i < 3; i++) g.write(rec, BehaviourRecord::tables[i], tables[i]);
  // The behaviour table holds 4-byte guest pointers indexed by id, so id 6 lies 24 bytes in.
  g.write_u32(creature_data::kBehaviourTable + 4 * 6, rec);
  g.write(c, behaviour_slots::ids[1], 6);
  g.write(c, creature::mode, 1);
  g.write(c, C::entry, 0);
  update();
  update();
  EXPECT_EQ(g.read(c, C::tables), tables[1]);
  EXPECT_EQ(scene.lines_starting("on_table"), (std::vector<std::string>{actortest::call_line("on_table", a, c)}));
  EXPECT_EQ(scene.lines_starting("per_frame").size(), 2u);

  g.write_u32(creature_data::kBehaviourTable + 4 * 6, 0);
  g.write(c, C::tables, 0x80281234);
  log.clear();
  update();
  EXPECT_EQ(g.read(c, C::tables), 0x80281234u) << "a 0 record keeps the table";
  EXPECT_TRUE(scene.lines_starting("per_frame").empty());
}

// Submerging needs an id in slot 2 and leads to 30 from mode 0 or 32 from mode 1. Surfacing from
// mode 2 needs an id in slot 0 and leads to 33. A creature already in the matching state, or in 34
// when surfacing, isn't sent there again, which would restart the transition each frame.
TEST_F(CreatureUpdateTest, SubmergingAndSurfacing) {
  struct Case {
    const char* name;
    int8_t mode;
    bool submerged;
    int8_t state;
    uint8_t ids[3];
    std::vector<std::string> entered;
  };
  const Case cases[] = {
      {"mode 0 submerges", 0, true, 5, {1, 1, 1}, {"set_state 30"}},
      {"mode 1 submerges", 1, true, 5, {1, 1, 1}, {"set_state 32"}},
      {"already in 30", 0, true, 30, {1, 1, 1}, {}},
      {"already in 32", 1, true, 32, {1, 1, 1}, {}},
      {"no mode 2", 0, true, 5, {1, 1, 0}, {}},
      {"mode 2 surfaces", 2, false, 5, {1, 0, 1}, {"set_state 33"}},
      {"surfacing from 33", 2, false, 33, {1, 0, 1}, {}},
      {"surfacing from 34", 2, false, 34, {1, 0, 1}, {}},
      {"no mode 0 to surface to", 2, false, 5, {0, 1, 1}, {}},
      {"mode 2 under", 2, true, 5, {1, 1, 1}, {}},
  };
  for (const Case& k : cases) {
    g.write(c, creature::mode, k.mode);
    g.write(c, C::flags, k.submerged ? kControllerSubmerged : 0u);
    g.write(c, C::state, k.state);
    for (uint32_t i = 0; i < 3; i++) g.write(c, behaviour_slots::ids[i], k.ids[i]);
    log.clear();
    update();
    EXPECT_EQ(scene.lines_starting("set_state"), k.entered) << k.name;
  }
  // The ids are still {1, 1, 1} from the last case, so apart from the hit points this is the first
  // case, which entered 30.
  g.write(c, C::hit_points, 0);
  g.write(c, creature::mode, 0);
  g.write(c, C::flags, kControllerSubmerged);
  g.write(c, C::state, 5);
  log.clear();
  update();
  EXPECT_TRUE(scene.lines_starting("set_state").empty()) << "without hit points";
}

// Five types never aim, 2003 is held back in state 4 alone, and behaviour 12 in the first slot
// aims just while bit 0x4 of creature_flags2 is set.
TEST_F(CreatureUpdateTest, LookAtExceptions) {
  struct Case {
    const char* name;
    uint16_t type;
    int8_t state;
    uint8_t id0;
    uint32_t flags2;
    bool looks;
  };
  const Case cases[] = {
      {"a creature", 1000, 5, 0, 0, true},
      {"the target", kTypeTarget, 5, 0, 0, false},
      {"2005", 2005, 5, 0, 0, false},
      {"1205", 1205, 5, 0, 0, false},
      {"1206", 1206, 5, 0, 0, false},
      {"1201", 1201, 5, 0, 0, false},
      {"2003 in state 4", 2003, 4, 0, 0, false},
      {"2003 in state 5", 2003, 5, 0, 0, true},
      {"behaviour 12 lowered", 1000, 5, 12, 0, false},
      {"behaviour 12 raised", 1000, 5, 12, 0x4, true},
  };
  for (const Case& k : cases) {
    g.write(a, Actor::type_id, k.type);
    g.write(c, C::state, k.state);
    g.write(c, behaviour_slots::ids[0], k.id0);
    g.write(c, C::creature_flags2, k.flags2);
    log.clear();
    update();
    EXPECT_EQ(scene.lines_starting("aim").size(), k.looks ? 1u : 0u) << k.name;
  }
}

TEST_F(CreatureUpdateTest, TheFlashBitShowsWhileTheTimerRuns) {
  g.write(c, C::flash_timer, 1.5f);
  // All bits but the flash bit 0x2 are set, so the comparisons also show that the update leaves
  // the others alone.
  g.write(a, Actor::display_flags, 0xFFFD);
  update();
  EXPECT_EQ(g.read(c, C::flash_timer), 0.5f);
  EXPECT_EQ(g.read(a, Actor::display_flags), 0xFFFF);
  // The bit follows the timer as it was before the decrement. At 0.5 it still shows while the
  // timer drops to -0.5, and it clears one update later.
  update();
  EXPECT_EQ(g.read(c, C::flash_timer), -0.5f) << "not floored";
  EXPECT_EQ(g.read(a, Actor::display_flags), 0xFFFF);
  update();
  EXPECT_EQ(g.read(a, Actor::display_flags), 0xFFFD);
}

TEST_F(CreatureUpdateTest, TheAlertStep) {
  const float last[3] = {1.0f, 2.0f, 3.0f};
  for (uint32_t i = 0; i < 3; i++) g.write_f32(alert_data::kLastAlertPoint + 4 * i, last[i]);
  g.write(c, C::alert, 5.0f);
  update();
  EXPECT_EQ(scene.lines_starting("set_state"), (std::vector<std::string>{"set_state 13"}));
  EXPECT_EQ(g.read(c, C::sub_state), kAlertAlerted);
  // The shared last alert point is copied to the creature alert point as the alert is taken up.
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.f32(creature_data::kAlertPoint + 4 * i), last[i]);
  EXPECT_EQ(g.read(c, C::alert), 5.0f) << "raised this frame, not decayed";

  // The fake left state 13 behind, so the creature is put back into 5 before the decay is
  // followed.
  g.write(c, C::state, 5);
  g.write(c, C::alert, 1.5f);
  // Puts the creature on a path, with 4 as the set passed to the nearest-point query. The query is
  // expected once in the two updates, at the moment of calming.
  g.write(c, C::route_state, 1);
  g.write(c, C::unk_81, 4);
  log.clear();
  update();
  EXPECT_EQ(g.read(c, C::alert), 0.5f);
  EXPECT_EQ(g.read(c, C::sub_state), kAlertAlerted);
  update();
  EXPECT_EQ(g.read(c, C::alert), -0.5f);
  EXPECT_EQ(g.read(c, C::sub_state), kAlertCalm);
  EXPECT_EQ(scene.lines_starting("pointset"), (std::vector<std::string>{"pointset " + hex(game::world::World::base) +
                                                                        " 4 " + hex(a + Actor::position.off)}));
  EXPECT_EQ(g.read(c, C::unk_82), 17) << "the path goes on from its nearest point";

  g.write(c, C::alert, 1.5f);
  log.clear();
  update();
  EXPECT_EQ(g.read(c, C::alert), 0.5f) << "calm below the threshold: decays";
  EXPECT_TRUE(scene.lines_starting("set_state").empty());
  update();
  EXPECT_EQ(g.read(c, C::alert), -0.5f) << "may end below 0";
  update();
  // Decay runs while the value is above 0, so -0.5 no longer changes.
  EXPECT_EQ(g.read(c, C::alert), -0.5f);

  g.write(c, C::alert, 5.0f);
  g.write(c, C::hit_points, 0);
  update();
  EXPECT_EQ(g.read(c, C::alert), 5.0f) << "no alert step without hit points";
}

TEST_F(CreatureUpdateTest, TheAlertCallbackHasItsOwnThreshold) {
  g.write(c, C::alert, 5.0f);
  // The callback, unlike the frame update, has no hit-point condition: at 0 it still decays 5 to 4
  // and later raises the alert.
  g.write(c, C::hit_points, 0);
  // This test calls the callback directly, not through update(), so it has to provide the step
  // itself.
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  call_guest(g, sym::creature_alert_update, a, c);
  EXPECT_EQ(g.read(c, C::alert), 4.0f);
  EXPECT_EQ(g.read(c, C::sub_state), kAlertCalm);
  g.write(c, C::alert, 11.0f);
  call_guest(g, sym::creature_alert_update, a, c);
  EXPECT_EQ(g.read(c, C::sub_state), kAlertAlerted);
  EXPECT_EQ(scene.lines_starting("set_state"), (std::vector<std::string>{"set_state 13"}));
}

// The timer loses one step per call, and reaching exactly 0 counts as run out. Mode 1 then asks
// for state 31 and mode 0 for 29, while the return value is still the mode held at the call.
TEST_F(CreatureUpdateTest, IdleCheckChangesModeWhenItsTimerRunsOut) {
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  creature_data::kIdleAgainLow.set(g, 8.0f);
  creature_data::kIdleAgainHigh.set(g, 9.0f);
  struct Case {
    const char* name;
    int8_t mode;
    uint8_t ids[2];
    float timer;
    int32_t kind;
    std::vector<std::string> entered;
  };
  const Case cases[] = {
      {"mode 1 to mode 0", 1, {3, 0}, 0.5f, kDescCreature, {"set_state 31"}},
      {"mode 0 to mode 1", 0, {0, 3}, 1.0f, kDescCreature, {"set_state 29"}},
      {"timer still running", 0, {0, 3}, 1.5f, kDescCreature, {}},
      {"kind 12", 0, {0, 3}, 0.5f, kDescCreature12, {}},
  };
  for (const Case& k : cases) {
    g.write(c, C::state, 4);
    g.write(c, creature::mode, k.mode);
    g.write(c, behaviour_slots::ids[0], k.ids[0]);
    g.write(c, behaviour_slots::ids[1], k.ids[1]);
    g.write(c, creature::idle_timer, k.timer);
    // The kind is written to the shared descriptor, so each case must set it; kind 12 counts down
    // but never changes mode.
    g.write(desc, D::kind, k.kind);
    log.clear();
    EXPECT_EQ(call_guest<int32_t>(g, sym::creature_idle_mode_check, a, c), k.mode) << k.name;
    EXPECT_EQ(scene.lines_starting("set_state"), k.entered) << k.name;
    // Three outcomes: 1.5 - 1 leaves 0.5 while running, kind 12 stops at 0 instead of -0.5, and a
    // mode change draws a new 7.5.
    EXPECT_EQ(g.read(c, creature::idle_timer), k.entered.empty() && k.kind == kDescCreature ? 0.5f
                                               : k.entered.empty()                          ? 0.0f
                                                                                            : kDrawn)
        << k.name;
  }
  // While the actor is blending the check returns 0 although the mode is 1. The entry flag lifts
  // that, and the real mode comes back.
  g.write(a, Actor::flags, kActorActive | kActorBlending);
  g.write(c, creature::mode, 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::creature_idle_mode_check, a, c), 0) << "held";
  g.write(c, C::entry_flags, kEntryIdleWhileHeld);
  EXPECT_EQ(call_guest<int32_t>(g, sym::creature_idle_mode_check, a, c), 1);
}

}  // namespace
