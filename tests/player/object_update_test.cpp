// The per-object update: start, release rules, the dropped fall and pickup,
// growth, the sweep decision, the per-type reactions, the handlers' order,
// the trail; object_drop and object_attach_to_hit.
#include <gtest/gtest.h>

#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/records/player/player.h"
#include "game/render/dyn_lights.h"
#include "tests/player/support/object_update_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using CR = game::collision::CollisionResult;
using game::actor::Actor;
using ::game::render::DynLight;
namespace ud = game::player::object_update_data;

// The address of active list 0 inside the pool, which object_update receives along with the
// object.
constexpr uint32_t kList0 = ObjectPool::base + ObjectPool::active_list(0);
constexpr uint32_t kLight = kUpdateMisc + 0x100, kNodes = kUpdateMisc + 0x400, kFloor = kUpdateMisc + 0x200;
// A result record away from the home one, used to show that the update follows the result pointer.
constexpr uint32_t kScratchResult = kUpdateMisc + 0x800;

// A test makes a record through per_frame, sets its fields and calls update for one frame. When
// the update sweeps, on_sweep fills in the collision result, so a test chooses what was hit
// without real geometry. The outcome is then read from the record and from the log of faked calls.
// Tests that loop over cases call per_frame.reset first, so that records and call counts from one
// case don't leak into the next.
class ObjectUpdateStepTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  UpdateBench per_frame{*this, objects};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    per_frame.set_up();
    // With a step of 1, each rate applies exactly once per update. A test that needs another step
    // writes it after SetUp.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
  }
  void update(uint32_t o) { call_guest(g, sym::object_update, o, kList0); }
  bool live(uint32_t o) const { return (g.read(o, O::flags) & kObjectLive) != 0; }
  // A fast object (sweeps) of type id.
  uint32_t flying(int32_t id) {
    const uint32_t o = per_frame.make(id);
    g.write(o, O::vel[2], 2.0f);
    // The trail would add objects to the active list, so it is off here. The trail test makes its
    // records directly instead.
    g.write(o, O::flags, g.read(o, O::flags) | kObjectNoTrail);
    return o;
  }
  // A creature r posed with identity node matrices, hit on node 1.
  void hit_node(uint32_t r, float strength = 0.0f) {
    g.write(r, Actor::node_matrices, kNodes);
    // Two nodes are enough because the reported hit is on part 1. Only the diagonal is written, so
    // the remaining entries must already be 0.
    for (uint32_t n = 0; n < 2; n++)
      for (uint32_t i = 0; i < 4; i++)
        g.write(kNodes + 64 * n, game::math::MtxFixed::int_part[i * 4 + i], static_cast<int16_t>(1));
    // The hook runs later, during the update, so it captures r and strength by value; references
    // would dangle once hit_node returns.
    per_frame.on_sweep = [r, strength](guest::Guest& tg, uint32_t res) {
      tg.write(res, CR::object, r);
      tg.write(res, CR::part_index, 1);
      tg.write(res, CR::hit_strength, strength);
      // With identity nodes, this point and the velocity below pass into the node's frame
      // unrotated: x = 1 stays 1, and a velocity of 2 along z gives the unit direction 1 along z.
      tg.write(res, CR::object_position[0], 1.0f);
      tg.write(res, CR::velocity[2], 2.0f);
    };
  }

  // These are filled by arrange for the return-hit tests. A test that declares its own o hides
  // this member.
  uint32_t body = 0, o = 0;
  // Sets up an object that hits the very player it targets. A running protection timer stands for
  // shielded, and the faked player_has_link answer stands for linked.
  void arrange(bool shielded, bool linked) {
    build_manager(1, {0});
    body = per_frame.player_body(0);
    g.write(body, Actor::descriptor, kUpdateMisc + 0x3000);
    g.write(kUpdateMisc + 0x3000, game::actor::ActorDescriptor::kind, 11);
    // This height shows up later as the attach point's y, which tells the target's own position
    // apart from the hit point at y = 0.
    g.write(body, Actor::position[1], 4.0f);
    g.write(body, Player::protection_timer, shielded ? 5.0f : 0.0f);
    result["player_has_link"] = linked ? 1 : 0;
    result["actor_desc_bit14_0100"] = 1;
    hit_node(body, 1.0f);
    o = flying(112);
    g.write(o, O::mover_gravity, 1.0f);  // the flight stops it: sweep all the same
    g.write(o, O::target, body);
    g.write(o, O::source, kUpdateMisc + 0x2000);
  }
};

// The negative age makes w wait, and its flags must stay exactly as they were, kObjectUpdating
// included. The stuck object without a target must end with that bit clear. Both have a velocity
// of 2 along z, yet neither size nor previous position changes.
TEST_F(ObjectUpdateStepTest, AWaitingObjectAndAStuckOneWithoutTargetAreLeftWhole) {
  const uint32_t w = flying(500);
  g.write(w, O::age, -1.0f);
  g.write(w, O::flags, g.read(w, O::flags) | kObjectUpdating);
  const uint32_t s = flying(500);
  g.write(s, O::flags, g.read(s, O::flags) | kObjectSticks);
  // Setting up the records may log calls, so the log is cleared to make the empty check at the end
  // cover the updates alone.
  log.clear();
  for (uint32_t o : {w, s}) {
    const uint32_t flags = g.read(o, O::flags);
    update(o);
    EXPECT_EQ(g.read(o, O::size_xyz[0]), 1.0f);
    EXPECT_EQ(g.read(o, O::prev_pos[2]), 0.0f);
    EXPECT_EQ(g.read(o, O::flags), o == w ? flags : (flags & ~kObjectUpdating));
  }
  EXPECT_TRUE(log.lines().empty());
}

// A dying target is always let go, so the target field becomes 0 in those rows, but the rest
// depends on the type: 2050 is dropped with life 1, 104 is dropped with kReleaseLife, and 500
// isn't dropped at all. On a living target the life stays at 100.
TEST_F(ObjectUpdateStepTest, ReleaseRulesByType) {
  struct Case {
    const char* name;
    int32_t id;
    bool dying;  // the target's hit points 0 (a player) / out of play (other)
    bool player;
    bool dropped;
    int16_t life;  // afterwards
  };
  const Case kCases[] = {
      {"2050 on a dying target expires", 2050, true, false, true, 1},
      {"2050 on a player at 0 hit points expires", 2050, true, true, true, 1},
      {"2050 on a living target holds", 2050, false, false, false, 100},
      {"104 on a dying target is dropped", 104, true, false, true, static_cast<int16_t>(update_values::kReleaseLife)},
      {"500 holds its life", 500, true, false, false, static_cast<int16_t>(update_values::kStickLife)},
  };
  for (const Case& c : kCases) {
    per_frame.reset();
    const uint32_t o = per_frame.make(c.id);
    const uint32_t t = per_frame.creature(0, 0.0f, -50.0f, 0.0f);
    if (c.player) g.write(t, Actor::flags, game::actor::kActorPlayerBody);
    // Dying is read from different fields: hit points of 0 for a player body, and the out-of-play
    // controller flag for other creatures.
    if (c.dying && c.player)
      g.write(t + Actor::controller, game::actor::ActorStateController::hit_points, static_cast<uint16_t>(0));
    if (c.dying && !c.player)
      g.write(t + Actor::controller, game::actor::ActorStateController::flags, game::actor::kControllerOutOfPlay);
    g.write(o, O::target, t);
    g.write(o, O::age, 5.0f);
    g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
    update(o);
    EXPECT_EQ((g.read(o, O::flags) & kObjectDropped) != 0, c.dropped) << c.name;
    EXPECT_EQ(g.read(o, O::life), c.life) << c.name;
    EXPECT_EQ(g.read(o, O::target), c.dying ? 0u : t) << c.name;
  }
}

// The light is on near both ends of an effect. For 2064 with duration 100, time 4 is on, 5 is off,
// 50 is off, and 96 is on again with 4 left. 2068 is still on at 5.5, so its early threshold is
// higher than the one for 2064.
TEST_F(ObjectUpdateStepTest, EffectLightsSwitchAtTheirThresholds) {
  struct Case {
    int32_t id;
    float time, duration;
    int16_t on;
  };
  const Case kCases[] = {
      {2064, 4.0f, 100.0f, 1},                             // young effect
      {2064, 50.0f, 100.0f, 0}, {2064, 96.0f, 100.0f, 1},  // about to end
      {2064, 5.0f, 100.0f, 0},                             // at the threshold: off
      {2068, 5.5f, 100.0f, 1},  {2068, 50.0f, 100.0f, 0},
  };
  for (const Case& c : kCases) {
    per_frame.reset();
    result["actor_desc_bit14_0080"] = 1;
    result["actor_desc_bit14_0200"] = 1;
    const uint32_t o = per_frame.make(c.id);
    const uint32_t t = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
    // Both effects are active in each case, so the object's type alone decides which timer counts.
    g.write(t, Actor::effects, game::actor::kEffectResize | game::actor::kEffectTransform);
    g.write(t, c.id == 2064 ? Actor::resize_time : Actor::transform_time, c.time);
    g.write(t, c.id == 2064 ? Actor::resize_duration : Actor::transform_duration, c.duration);
    g.write(o, O::target, t);
    g.write(o, O::light, kLight);
    g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
    update(o);
    EXPECT_EQ(g.read(kLight, DynLight::on), c.on) << c.id << " " << c.time;
    EXPECT_EQ(g.read(o, O::flags) & kObjectDropped, 0u) << c.id;
  }
}

// The players are listed as 1 then 0, and that order decides who is offered the object first.
// Player 1 tries both matching entries and is refused, then player 0 is accepted at entry 1, so
// entry 2 is never tried for player 0.
TEST_F(ObjectUpdateStepTest, ADroppedObjectIsOfferedToPlayersInOrderEachTryingTheEntriesInOrder) {
  build_manager(2, {1, 0});
  for (uint32_t i = 0; i < 2; i++) g.write(player(i), Actor::position[0], 0.0f);
  const uint32_t table = ud::kPickupTable;
  std::vector<std::string> tried;
  // The one accepting pair; a lookup that finds nothing answers 0, which counts as a refusal.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> answer = {{{player(0), 1}, 1}};
  for (uint32_t i = 0; i < 3; i++) {
    // Entry 0 has type 7 and must be skipped for an object of type 500. Entries 1 and 2 both
    // match, so the order within the table is tested too.
    g.write(table + 16 * i, ud::PickupEntry::type_id, static_cast<uint16_t>(i == 1 ? 500 : (i == 2 ? 500 : 7)));
    g.write(table + 16 * i, ud::PickupEntry::callback, kPickupRoutines + 8 * i);
    fake(kPickupRoutines + 8 * i, [&, i](guest::Guest& tg) {
      tried.push_back(hex(tg.a0()) + " " + std::to_string(i));
      // A callback receives the player as its first argument and its own table entry as the
      // second.
      EXPECT_EQ(tg.a1(), table + 16 * i);
      auto it = answer.find({tg.a0(), i});
      tg.set_v0(it != answer.end() ? it->second : 0);
    });
  }
  const uint32_t o = per_frame.make(500);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectDropped);
  update(o);
  EXPECT_EQ(tried, (std::vector<std::string>{hex(player(1)) + " 1", hex(player(1)) + " 2", hex(player(0)) + " 1"}));
  EXPECT_NE(g.read(o, O::flags) & kObjectTaken, 0u);
  EXPECT_EQ(g.read(o, O::frame_pos), 0.0f);  // the update ended before its animation step
  // The sweep has already run by the time the object is offered, so taking it doesn't prevent that
  // call.
  EXPECT_EQ(calls_named("collide_move").size(), 1u);
}

TEST_F(ObjectUpdateStepTest, AProportionalSizeBelowZeroExpiresAndFreesTheAdditiveLawNever) {
  per_frame.set_event(500, 10, 0xFFFF, 0xFFFF, 10);
  // The longer step is what pushes the size below zero: at a step of 1 the same rate would give a
  // factor of 0.25. It stays in force for the additive half as well.
  g.write_f32(game::kernel::kFrameStep, 3.0f);
  const uint32_t o = per_frame.make(500);
  g.write(o, O::size_rate[1], 0.25f);  // 1 + (0.25 - 1) x 3 < 0
  update(o);
  EXPECT_FALSE(live(o));
  // The event set for type 500 plays its sound, which shows that the object expired through its
  // event and wasn't just freed.
  EXPECT_EQ(calls_named("sound_play_at").size(), 1u);

  // This flag switches the type to adding the rate to the size instead of multiplying by it, and
  // there a negative size is kept and the object lives on.
  g.write(per_frame.type(600), ObjectType::flags, kTypeAdditiveSize);
  const uint32_t a = per_frame.make(600);
  g.write(a, O::size_rate[1], -5.0f);
  update(a);
  EXPECT_TRUE(live(a));
  EXPECT_EQ(g.read(a, O::size_xyz[1]), -14.0f);  // 1 + -5 x (1 x 3)
}

// A falling object at y = 0 counts as resting, so like a weightless one it needs speed to be
// swept. Falling from above 0, or rising, causes a sweep even at speed 0.
TEST_F(ObjectUpdateStepTest, TheSweepDecision) {
  struct Case {
    const char* name;
    float gravity, y, speed;
    bool sweeps;
  };
  // The limit is stored as a squared speed, so its root is the speed that sits right on it. That
  // case must sweep, which makes the comparison inclusive.
  const float at = std::sqrt(update_values::kSweepSpeed2);
  const Case kCases[] = {
      {"falling, resting at y 0, slow", -1.0f, 0.0f, 0.5f, false},
      {"falling, above 0", -1.0f, 0.5f, 0.0f, true},
      {"rising, at y 0", 1.0f, 0.0f, 0.0f, true},
      {"weightless, slow", 0.0f, 3.0f, 0.5f, false},
      {"weightless at the threshold", 0.0f, 3.0f, at, true},
  };
  for (const Case& c : kCases) {
    per_frame.reset();
    const uint32_t o = per_frame.make(500, 0.0f, c.y, 0.0f);
    g.write(o, O::mover_gravity, c.gravity);
    g.write(o, O::vel[0], c.speed);
    update(o);
    EXPECT_EQ(calls_named("collide_move").size(), c.sweeps ? 1u : 0u) << c.name;
  }
}

TEST_F(ObjectUpdateStepTest, TheVelocityReachesTheResultThroughThePointer) {
  // Redirecting the pointer before the update must move the velocity writes to this record.
  game::collision::kResultPointer.set(g, kScratchResult);
  const uint32_t o = per_frame.make(500);
  g.write(o, O::vel[0], 0.25f), g.write(o, O::vel[1], 0.5f), g.write(o, O::vel[2], 0.125f);
  update(o);
  EXPECT_EQ(g.f32(kScratchResult + CR::velocity.off), 0.25f);
  EXPECT_EQ(g.f32(kScratchResult + CR::velocity.off + 4), 0.5f);
  // The home record's y stays 0; it would hold 0.5 if the update wrote to a fixed address.
  EXPECT_EQ(g.f32(game::collision::kHomeResult + CR::velocity.off + 4), 0.0f);
}

// Types 108, 109 and 111 each start a different effect on the player they hit. A running
// protection timer must suppress that call, and without one it happens exactly once.
TEST_F(ObjectUpdateStepTest, EffectTypesSpareShieldedPlayers) {
  struct Case {
    const char* name;
    int32_t id;
    bool shielded;
    const char* call;
    size_t count;
  };
  const Case kCases[] = {
      {"108 unshielded", 108, false, "actor_resize_effect_start", 1},
      {"108 shielded", 108, true, "actor_resize_effect_start", 0},
      {"109 unshielded", 109, false, "actor_transform_effect_start", 1},
      {"109 shielded", 109, true, "actor_transform_effect_start", 0},
      {"111 unshielded", 111, false, "player_enter_reaction_state", 1},
      {"111 shielded", 111, true, "player_enter_reaction_state", 0},
  };
  for (const Case& c : kCases) {
    per_frame.reset();
    build_manager(1, {0});
    result["actor_desc_bit14_0080"] = 1;
    result["actor_desc_bit14_0200"] = 1;
    const uint32_t body = per_frame.player_body(0);
    g.write(body, Actor::descriptor, kUpdateMisc + 0x3000);
    g.write(kUpdateMisc + 0x3000, game::actor::ActorDescriptor::kind, 11);
    g.write(body, Player::protection_timer, c.shielded ? 5.0f : 0.0f);
    hit_node(body);
    const uint32_t o = flying(c.id);
    update(o);
    EXPECT_EQ(calls_named(c.call).size(), c.count) << c.name;
    // The emptiness check keeps a failed count from turning into an out-of-range read of element
    // 0.
    if (c.count && !calls_named(c.call).empty()) {
      // Skips the call's name and one space, then takes eight hex digits: the first argument,
      // which must be the player that was hit.
      EXPECT_EQ(calls_named(c.call)[0].substr(std::string(c.call).size() + 1, 8), hex(body)) << c.name;
    }
  }
}

// The hit on part 1 makes the creature the target and 1 the node, with the attach point taken from
// the hit position. Sticking also resets the age from 7 to 0, and releases the light before the
// object's reference to it is gone.
TEST_F(ObjectUpdateStepTest, A104SticksInTheNodeFrame) {
  const uint32_t r = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  hit_node(r);
  const uint32_t o = flying(104);
  g.write(o, O::frame_rate, 1.5f);
  g.write(o, O::age, 7.0f);
  g.write(o, O::light, kLight);
  update(o);
  EXPECT_NE(g.read(o, O::flags) & kObjectSticks, 0u);
  EXPECT_EQ(g.read(o, O::target), r);
  EXPECT_EQ(g.read(o, O::node), 1);
  EXPECT_EQ(g.read(o, O::life), 3);
  EXPECT_EQ(g.read(o, O::age), 0.0f);
  EXPECT_EQ(g.read(o, O::attach_point[0]), 1.0f);
  EXPECT_EQ(g.read(o, O::light), 0u);
  EXPECT_EQ(calls_named("dyn_light_release").size(), 1u);
  EXPECT_EQ(g.read(o, O::vel[2]), 1.0f);  // the local direction of travel
}

using ObjectReturnHitTest = ObjectUpdateStepTest;

// Either condition is enough by itself, so each is tried with the other off. The target reacts,
// but no effect is spawned and the object doesn't stick.
TEST_F(ObjectReturnHitTest, OnItsShieldedOrLinkedTargetItOnlyReacts) {
  for (auto [shielded, linked] : {std::pair{true, false}, std::pair{false, true}}) {
    // The reset has to come before arrange, which builds the player, the hit and the object anew
    // for this pass.
    per_frame.reset();
    arrange(shielded, linked);
    update(o);
    EXPECT_EQ(calls_named("actor_hit_react").size(), 1u);
    EXPECT_TRUE(calls_named("actor_status4_effect_spawn").empty());
    EXPECT_EQ(g.read(o, O::flags) & kObjectSticks, 0u);
  }
}

// With neither protection nor link, the spawn call receives the object's source, the player, 1 and
// the object itself. Unlike type 104, which attaches at the hit point, this type attaches at the
// target's position, hence y = 4.
TEST_F(ObjectReturnHitTest, OtherwiseItSpawnsTheEffectTriggersTheOverlayAndSticksAtTheTarget) {
  arrange(false, false);
  update(o);
  EXPECT_TRUE(calls_named("actor_hit_react").empty());
  EXPECT_EQ(calls_named("actor_status4_effect_spawn"),
            std::vector<std::string>{"actor_status4_effect_spawn " + hex(kUpdateMisc + 0x2000) + " " + hex(body) +
                                     " 00000001 " + hex(o)});
  EXPECT_EQ(calls_named("player_view_overlay_trigger"),
            std::vector<std::string>{"player_view_overlay_trigger " + hex(body)});
  EXPECT_NE(g.read(o, O::flags) & kObjectSticks, 0u);
  EXPECT_EQ(g.read(o, O::attach_point[1]), 4.0f);  // the target's own position in its node frame
}

// The sweep reports a floor contact and no creature. The object must switch to kModeFloor, and the
// handled flag records that the floor reaction has run.
TEST_F(ObjectUpdateStepTest, AFloorContactTurnsTheFreeModeIntoTheFloorMode) {
  const uint32_t o = flying(500);
  per_frame.on_sweep = [](guest::Guest& tg, uint32_t res) {
    tg.write(res, CR::surface_kind, game::collision::kSurfaceMetFloor);
    tg.write(res, CR::surface_floor, kFloor);
    tg.write(res, CR::surface_position[2], -1.0f);
  };
  update(o);
  EXPECT_EQ(g.read(o, O::mode), kModeFloor);
  EXPECT_EQ(g.read(o, O::dir[2]), 1.0f);
  EXPECT_NE(g.read(o, O::flags) & kObjectFloorHandled, 0u);
}

// The first wall contact plays the event's sound and leaves the object alive with its byte set.
// That byte makes the second contact free the object without running the handler again.
TEST_F(ObjectUpdateStepTest, AWallOnceTypeSetsItsFreeOnWallByteAfterTheWallHandler) {
  g.write(per_frame.type(500), ObjectType::flags, kTypeMoverFlag1);
  per_frame.set_event(500, 0, 0xFFFF, 0xFFFF, 0x30);
  const uint32_t o = flying(500);
  per_frame.on_sweep = [](guest::Guest& tg, uint32_t res) { tg.write(res, CR::wall_floor, kFloor); };
  std::vector<int8_t> byte_at_wall;
  // This call happens inside the wall handler, so the fake serves as a probe: the byte must still
  // be 0 here and become 1 only after the handler has finished.
  fake(sym::tri_slope_surface_kind, [&](guest::Guest& tg) {
    byte_at_wall.push_back(tg.read(o, O::mover_byte_b));
    tg.set_v0(0);
  });
  update(o);
  EXPECT_EQ(byte_at_wall, std::vector<int8_t>{0});
  EXPECT_EQ(g.read(o, O::mover_byte_b), 1);
  EXPECT_NE(g.read(o, O::flags) & kObjectWallHandled, 0u);
  EXPECT_EQ(calls_named("sound_play_at").size(), 1u);
  EXPECT_TRUE(live(o));
  update(o);  // the next wall contact: no event, freed
  EXPECT_EQ(byte_at_wall.size(), 1u);
  EXPECT_FALSE(live(o));
}

// With a trail count of 1, one update adds one object to list 0, and kObjectNoTrail stops that.
TEST_F(ObjectUpdateStepTest, TheTrailRunsUnlessFlagged) {
  g.write(objects.params(per_frame.type(500)), ObjectSpawnParams::trail_count, static_cast<int8_t>(1));
  for (bool no_trail : {false, true}) {
    const uint32_t o = per_frame.make(500);
    g.write(o, O::vel[2], 2.0f);
    if (no_trail) g.write(o, O::flags, g.read(o, O::flags) | kObjectNoTrail);
    // Counted after make, because the new record itself joins the list; records left over from the
    // first pass are included on both sides of the comparison.
    const size_t before = objects.active(0).size();
    update(o);
    EXPECT_EQ(objects.active(0).size(), before + (no_trail ? 0 : 1)) << no_trail;
  }
}

// The life after a drop depends on the type, and in the rows for 2124 and 500 it is a constant
// times the frame rate of 2. Only 2124 lands in the floor mode with a set angle.
TEST_F(ObjectUpdateStepTest, TheDropByType) {
  struct Case {
    int32_t id;
    int16_t life;
    int8_t mode;
    float angle;
  };
  const Case kCases[] = {
      {2124, static_cast<int16_t>(update_values::kDropRoutineLife2124 * 2.0f), kModeFloor,
       update_values::kDropRoutineAngle},
      {107, 16, kModeFree, 0.0f},
      {500, static_cast<int16_t>(update_values::kDropRoutineLife * 2.0f), kModeFree, 0.0f},
  };
  for (const Case& c : kCases) {
    // The surface is at 0, so y = 5 is above it and gets the falling gravity, while y = -5 is
    // below it and gets none.
    for (float y : {5.0f, -5.0f}) {
      per_frame.reset();
      fresult["surface_height"] = 0.0f;
      const uint32_t src = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
      g.write(src, Actor::floor, kFloor);
      const uint32_t o = per_frame.make(c.id, 0.0f, y, 0.0f);
      g.write(o, O::frame_rate, 2.0f);
      // Nonzero motion, direction and age make it visible that the drop clears them.
      g.write(o, O::vel[0], 3.0f), g.write(o, O::dir[1], 0.5f), g.write(o, O::age, 9.0f);
      g.write(o, O::flags, g.read(o, O::flags) | kObjectSticks);
      // The drop must clear bit 0x200000 and keep bit 1, so 0x200001 becomes 1.
      g.write(o, O::mover_flags, 0x200001u);
      call_guest(g, sym::object_drop, o, 1u, 0u, src);
      EXPECT_EQ(g.read(o, O::flags) & (kObjectSticks | kObjectDropped), kObjectDropped) << c.id;
      EXPECT_EQ(g.read(o, O::life), c.life) << c.id;
      EXPECT_EQ(g.read(o, O::mode), c.mode) << c.id;
      EXPECT_EQ(g.read(o, O::angle[0]), c.angle) << c.id;
      EXPECT_EQ(g.read(o, O::age), 0.0f) << c.id;
      EXPECT_EQ(g.read(o, O::vel[0]), 0.0f) << c.id;
      EXPECT_EQ(g.read(o, O::dir[1]), 0.0f) << c.id;
      // The object takes over the floor of the source creature passed as the last argument.
      EXPECT_EQ(g.read(o, O::floor), kFloor) << c.id;
      EXPECT_EQ(g.read(o, O::mover_flags), 1u) << c.id;
      EXPECT_EQ(g.read(o, O::mover_gravity), y > 0 ? update_values::kDropRoutineGravity : 0.0f) << c.id;
      // The two middle arguments are release and expire. Expiring the object that was just dropped
      // cuts its life to 1.
      call_guest(g, sym::object_drop, o, 0u, 1u, src);
      EXPECT_EQ(g.read(o, O::life), 1) << c.id;
    }
  }
}

// With both switches 0, the drop must leave the flags and the age alone. Attaching directly then
// sets target and node but keeps age, life and light, so the resets seen when a 104 sticks belong
// to the update and not to the attach routine.
TEST_F(ObjectUpdateStepTest, ADropWithoutReleaseOrExpireDoesNothingAttachLeavesAgeLifeLight) {
  const uint32_t o = per_frame.make(500);
  g.write(o, O::age, 4.0f);
  call_guest(g, sym::object_drop, o, 0u, 0u, per_frame.creature(0, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(g.read(o, O::flags), kObjectLive);
  EXPECT_EQ(g.read(o, O::age), 4.0f);

  const uint32_t r = per_frame.creature(1, 0.0f, 0.0f, 0.0f);
  hit_node(r);
  // No sweep runs here, so the hook is called by hand to fill the home result that the attach
  // routine reads.
  per_frame.on_sweep(g, game::collision::kHomeResult);
  g.write(o, O::light, kLight);
  call_guest(g, sym::object_attach_to_hit, o, 0u, kUpdateMisc + 0x600, kUpdateMisc + 0x610);
  EXPECT_EQ(g.read(o, O::age), 4.0f);
  EXPECT_EQ(g.read(o, O::life), 100);
  EXPECT_EQ(g.read(o, O::light), kLight);
  EXPECT_EQ(g.read(o, O::target), r);
  EXPECT_EQ(g.read(o, O::node), 1);
  // The two output vectors receive the attach point, with x = 1 from the hit, and the direction of
  // travel, whose z at offset 8 is the velocity of 2 scaled to length 1.
  EXPECT_EQ(g.f32(kUpdateMisc + 0x600), 1.0f);
  EXPECT_EQ(g.f32(kUpdateMisc + 0x618), 1.0f);
}

}  // namespace
