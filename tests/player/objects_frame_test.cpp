// The objects' frame step: the walk, expiry, the views' rectangle, lights,
// the walk's guard, the trigger groups and the in-water tests.
#include <gtest/gtest.h>

#include "game/behaviour/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/render/dyn_lights.h"
#include "game/screen/view.h"
#include "tests/player/support/object_update_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::guest::call_guest;
using O = ObjectInstance;
using ::game::render::DynLight;

// Runs the guest's per-frame object walk on a prepared scene and checks its effects on object
// records, lights, list order and recorded calls. FrameScene joins the object and update benches
// on one fixture, and both fixtures here hold such a scene and reach its benches through
// references. A test makes objects, adjusts their fields, then calls walk() once per simulated
// frame; a few tests call single guest routines instead. Expiry can take two frames, since a
// trigger that ends gets life 1 and is freed by the next walk.
constexpr uint32_t kLight = kUpdateMisc + 0x100;
constexpr uint32_t kFloor = kUpdateMisc + 0x200, kArea = kUpdateMisc + 0x300;

// The per-frame object tests' scene on the players' fixture holding it:
// the object and update benches over an active area of 200 by 200.
struct FrameScene {
  // The scene keeps a reference to the fixture, which must outlive it. Member order matters as
  // well: fx is initialised before the benches that use it, and objects before per_frame, which is
  // built on it.
  explicit FrameScene(PlayerTest& fixture) : fx(fixture) {}
  PlayerTest& fx;
  void set_up() {
    objects.set_up();
    per_frame.set_up();
    set_rect(-100.0f, -100.0f, 100.0f, 100.0f);
    // The walk halves this step, so each updated object ages by exactly 1.0 per frame, the value
    // many tests compare against.
    fx.g.write_f32(game::kernel::kFrameStep, 2.0f);  // 1.0 once scaled
  }
  ObjectBench objects{fx};
  UpdateBench per_frame{fx, objects};
  // The rectangle is four consecutive floats: smallest x, smallest z, largest x, largest z.
  void set_rect(float x0, float z0, float x1, float z1) {
    const uint32_t r = game::screen::kWorldActiveArea;
    fx.g.write_f32(r, x0), fx.g.write_f32(r + 4, z0), fx.g.write_f32(r + 8, x1), fx.g.write_f32(r + 12, z1);
  }
  void walk() { call_guest(fx.g, sym::objects_update, objects.pool); }
  bool live(uint32_t o) const { return (fx.g.read(o, O::flags) & kObjectLive) != 0; }
  std::vector<std::string> events() const { return fx.calls({"msg_broadcast", "sound_play_at"}); }

  uint32_t first = 0, second = 0;
  // Uses up every pool record so that the next spawn has to recycle one. The fillers go to list 2,
  // leaving list 0 with just first and second; first is made last and so heads the list, with
  // second as its successor and oldest entry. Event 11 of type 102 spawns a 600 on first's tick,
  // and child_list decides which list that child joins.
  void fill(int32_t child_list) {
    fx.g.write(objects.params(per_frame.type(600)), ObjectSpawnParams::list, static_cast<uint8_t>(child_list));
    fx.g.write(objects.params(per_frame.type(3000)), ObjectSpawnParams::list, static_cast<uint8_t>(2));
    for (uint32_t i = 0; i < ObjectPool::kRecords - 2; i++) per_frame.make(3000);
    second = per_frame.make(500);
    first = per_frame.make(102);
    per_frame.set_event(102, 11, 600, 0xFFFF, 0xFFFF);
    ASSERT_TRUE(objects.free_list().empty());
  }
  // An age of 2.0 would mean the walk reached a record twice, and 0.0 that it missed one. The
  // check covers the child spawned during the walk too.
  void expect_each_aged_once() {
    for (uint32_t i = 0; i < ObjectPool::kActiveLists; i++)
      for (uint32_t o : objects.active(i)) EXPECT_EQ(fx.g.read(o, O::age), 1.0f) << "list " << i;
  }
};

class ObjectsFrameTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    scene.set_up();
  }
  FrameScene scene{*this};
  // These references bind to members of scene, so scene has to be declared ahead of them.
  decltype(FrameScene::objects)& objects = scene.objects;
  decltype(FrameScene::per_frame)& per_frame = scene.per_frame;
  decltype(FrameScene::first)& first = scene.first;
  decltype(FrameScene::second)& second = scene.second;
};

// A life of 1 would make a running frame free the object. Here it stays live with age 0.0, because
// the pause skips the whole update apart from clearing kObjectTransformed.
TEST_F(ObjectsFrameTest, APausedFrameOnlyClearsTheTransformBit) {
  const uint32_t o = per_frame.make(500, 1.0f, 2.0f, 3.0f);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectTransformed);
  g.write(o, O::light, kLight);
  g.write(kLight, DynLight::on, static_cast<int16_t>(1));
  g.write(o, O::life, static_cast<int16_t>(1));
  game::kernel::state::paused.set(g, 1);
  scene.walk();
  EXPECT_EQ(g.read(o, O::flags), kObjectLive);
  EXPECT_EQ(g.read(o, O::age), 0.0f);
  EXPECT_EQ(g.read(kLight, DynLight::on), 1);
  EXPECT_EQ(objects.active(0), std::vector<uint32_t>{o});
  EXPECT_TRUE(scene.events().empty());
}

// Four routes to expiry: life 1 on land, life 1 in water, the taken flag despite a life of 100,
// and an age of 0 that has reached a life of 0. Event 10 supplies the sound on land and event 12
// the one in water.
TEST_F(ObjectsFrameTest, AnObjectWhoseTimeIsUpFiresItsExpiryEventOnceAndIsFreed) {
  struct Case {
    const char* name;
    int16_t life;
    uint32_t flags;
    bool in_water;
    const char* sound;
  };
  const Case kCases[] = {
      {"life 1 on land", 1, 0, false, "0000000A"},
      {"life 1 in water", 1, kObjectInWater, true, "0000000C"},
      {"taken by a player", 100, kObjectTaken, false, "0000000A"},
      {"age reached life", 0, 0, false, "0000000A"},
  };
  for (const Case& c : kCases) {
    per_frame.reset();
    per_frame.set_event(500, 10, 0xFFFF, 0xFFFF, 10);
    per_frame.set_event(500, 12, 0xFFFF, 0xFFFF, 12);
    const uint32_t o = per_frame.make(500);
    g.write(o, O::life, c.life);
    g.write(o, O::flags, g.read(o, O::flags) | c.flags);
    scene.walk();
    ASSERT_EQ(calls_named("sound_play_at").size(), 1u) << c.name;
    // The recorded call starts with "sound_play_at ", which is 14 characters, so the next eight
    // are the first argument in hex: sound 10 reads 0000000A.
    EXPECT_EQ(calls_named("sound_play_at")[0].substr(14, 8), c.sound) << c.name;
    EXPECT_FALSE(scene.live(o)) << c.name;
    EXPECT_TRUE(objects.active(0).empty()) << c.name;
    // A second frame proves that the freed object does not fire its event again.
    scene.walk();
    EXPECT_EQ(calls_named("sound_play_at").size(), 1u) << c.name;
  }
}

// The bounds are inclusive, so x = 10 and z = 10 still count as inside and those objects age. At x
// = 10.5 the object is freed without its expiry sound, while the one bound to an actor is updated
// even at x = -1.
TEST_F(ObjectsFrameTest, TheRectangleEdgeIsInsideOutsideAnObjectLeavesSilentlyUnlessBound) {
  scene.set_rect(0.0f, 0.0f, 10.0f, 10.0f);
  per_frame.set_event(500, 10, 0xFFFF, 0xFFFF, 10);
  const uint32_t edge = per_frame.make(500, 10.0f, 0.0f, 0.0f);
  const uint32_t corner = per_frame.make(500, 0.0f, 0.0f, 10.0f);
  const uint32_t out = per_frame.make(500, 10.5f, 0.0f, 0.0f);
  const uint32_t bound = per_frame.make(500, -1.0f, 0.0f, 0.0f);
  g.write(bound, O::flags, g.read(bound, O::flags) | kObjectBoundToActor);
  scene.walk();
  EXPECT_EQ(g.read(edge, O::age), 1.0f);
  EXPECT_EQ(g.read(corner, O::age), 1.0f);
  EXPECT_EQ(g.read(bound, O::age), 1.0f);
  EXPECT_FALSE(scene.live(out));
  EXPECT_TRUE(scene.events().empty());
}

// The tick event's message is sent in the middle of the update, so the fake can sample the step
// the update works with: 1.0, against the 2.0 that must be back once the walk returns.
TEST_F(ObjectsFrameTest, TheUpdateSeesTheScaledStepAndTheFrameGetsItsOwnBack) {
  per_frame.set_event(500, 11, 0xFFFF, 7, 0xFFFF);
  std::vector<float> seen;
  fake(sym::msg_broadcast, [&](guest::Guest& tg) { seen.push_back(tg.f32(game::kernel::kFrameStep)); });
  const uint32_t o = per_frame.make(500);
  scene.walk();
  EXPECT_EQ(seen, std::vector<float>{1.0f});
  EXPECT_EQ(g.read(o, O::age), 1.0f);
  EXPECT_EQ(g.f32(game::kernel::kFrameStep), 2.0f);
}

// Type 500 has its light switched on by the walk, while 2064 and 2068 keep the state they came
// with. Coordinates are stored as integers truncated towards zero, so -2.5 becomes -2 and not -3.
TEST_F(ObjectsFrameTest, LightsFollowTheirObjectsAndOnlyTheEffectLightsKeepTheirOwnSwitch) {
  struct Case {
    int32_t id;
    int16_t before, after;
  };
  const Case kCases[] = {{500, 0, 1}, {2064, 0, 0}, {2068, 1, 1}};
  for (const Case& c : kCases) {
    per_frame.reset();
    const uint32_t o = per_frame.make(c.id, 3.75f, -2.5f, 7.0f);
    g.write(o, O::light, kLight);
    g.write(o, O::draw_alpha, 100.0f);
    g.write(kLight, DynLight::on, c.before);
    scene.walk();
    EXPECT_EQ(g.read(kLight, DynLight::on), c.after) << c.id;
    EXPECT_EQ(g.read(kLight, DynLight::x), 3) << c.id;
    EXPECT_EQ(g.read(kLight, DynLight::y), -2) << c.id;
    EXPECT_EQ(g.read(kLight, DynLight::z), 7) << c.id;
    EXPECT_EQ(g.read(kLight, DynLight::scale), update_values::kLightPerAlpha * 100.0f) << c.id;
  }
}

// The creature stands in reach and the stamp is fresh, so only the expiry can keep the trigger
// from going off. The empty list also shows that it spawned nothing.
TEST_F(ObjectsFrameTest, AFreedTriggerJoinsNoGroup) {
  const uint32_t c = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(game::world::World::base, game::world::World::creatures[0], c);
  g.write(game::world::World::base, game::world::World::creature_count, 1);
  const uint32_t o = per_frame.make(2119);
  g.write(o, O::life, static_cast<int16_t>(1));
  g.write(o, O::stamp, objects.clock);
  scene.walk();
  EXPECT_FALSE(scene.live(o));
  EXPECT_EQ(g.read(o, O::triggered), 0u);
  EXPECT_TRUE(objects.active(0).empty());
}

// With the pool full, a tick child of the walk's first object recycles the
// oldest of list 0: the record the walk has read as its next.
using ObjectsWalkGuardTest = ObjectsFrameTest;

// The walk of list 0 holds second as its next record when second is recycled into list 1. Carrying
// on from it would age it there and again in the walk of list 1, giving 2.0.
TEST_F(ObjectsWalkGuardTest, ARecycleIntoAnotherListEndsThatListsWalk) {
  scene.fill(1);
  scene.walk();
  EXPECT_EQ(objects.active(0), std::vector<uint32_t>{first});
  ASSERT_EQ(objects.active(1), std::vector<uint32_t>{second});
  EXPECT_EQ(g.read(second, O::type_id), 600);
  EXPECT_EQ(objects.active(2).size(), ObjectPool::kRecords - 2);
  scene.expect_each_aged_once();
}

// The recycled second moves to the head of list 0, in front of first. Following its new link would
// lead back to first and age it a second time.
TEST_F(ObjectsWalkGuardTest, ARecycleIntoTheSameListRevisitsNothing) {
  scene.fill(0);
  scene.walk();
  EXPECT_EQ(objects.active(0), (std::vector<uint32_t>{second, first}));
  EXPECT_EQ(g.read(second, O::type_id), 600);
  scene.expect_each_aged_once();
}

class ObjectsTriggerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    scene.set_up();
    objects.clock = 1000000000ull;
  }
  // Array order matters, since the creatures are tested from index 0 up to the count written here.
  void gather(const std::vector<uint32_t>& creatures) {
    for (uint32_t i = 0; i < creatures.size(); i++)
      g.write(game::world::World::base, game::world::World::creatures[i], creatures[i]);
    g.write(game::world::World::base, game::world::World::creature_count, static_cast<int32_t>(creatures.size()));
  }
  // The console-clock count of s seconds before now.
  uint64_t ago(double s) const { return objects.clock - static_cast<uint64_t>(s * 46875000.0); }
  FrameScene scene{*this};
  decltype(FrameScene::objects)& objects = scene.objects;
  decltype(FrameScene::per_frame)& per_frame = scene.per_frame;
};

// A creature on the spot would set the trigger off, but the age check comes first. It only sets
// life to 1, so the object is still listed after this frame.
TEST_F(ObjectsTriggerTest, AProximityTriggerPastItsAgeExpiresUntested) {
  gather({per_frame.creature(0, 0.0f, 0.0f, 0.0f)});
  const uint32_t o = per_frame.make(2119);
  g.write(o, O::stamp, ago(update_values::kProximityMaxAge + 1.0));
  scene.walk();
  EXPECT_EQ(g.read(o, O::life), 1);
  EXPECT_EQ(g.read(o, O::triggered), 0u);
  EXPECT_EQ(objects.active(0), std::vector<uint32_t>{o});
}

// The dead creature comes first in the array and must be passed over. Several living ones follow,
// yet exactly one object of type 2121 appears, because the search stops at the first hit.
TEST_F(ObjectsTriggerTest, TheFirstLivingCreatureInReachSetsItOffOnce) {
  const uint32_t dead = per_frame.creature(0, 0.0f, 0.0f, 0.0f);
  g.write(dead + game::actor::Actor::controller, game::actor::ActorStateController::hit_points,
          static_cast<uint16_t>(0));
  gather({dead, per_frame.creature(1, 5.0f, 0.0f, 0.0f), per_frame.creature(2, 1.0f, 0.0f, 1.0f),
          per_frame.creature(3, 0.0f, 1.0f, 0.0f)});
  const uint32_t o = per_frame.make(2119);
  g.write(o, O::stamp, ago(1.0));
  scene.walk();
  EXPECT_EQ(g.read(o, O::triggered), 1u);
  EXPECT_EQ(g.read(o, O::life), 1);
  const std::vector<uint32_t> l = objects.active(0);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(g.read(l[0], O::type_id), 2121);
  EXPECT_EQ(g.read(l[0], O::mode), kModeViewA);
  scene.walk();  // expires now; a triggered one is not tested again
  EXPECT_EQ(objects.active(0).size(), 1u);
}

// Player 1 stands between players 0 and 2, who are both sent, so it is left out for being the
// source and not for its distance. Player 3 is moved to x = 10, out of reach. Going off also
// restarts the stamp at the current clock.
TEST_F(ObjectsTriggerTest, AContactTriggerSendsEveryPlayerInReachButItsSource) {
  build_manager(4, {0, 1, 2, 3});
  for (uint32_t i = 0; i < 4; i++) g.write(player(i), game::actor::Actor::position[0], static_cast<float>(i));
  g.write(player(3), game::actor::Actor::position[0], 10.0f);
  const uint32_t o = per_frame.make(2124);
  g.write(o, O::source, player(1));
  g.write(o, O::stamp, ago(1.0));
  g.write(o, O::sound_stamp, objects.clock);
  scene.walk();
  EXPECT_EQ(calls_named("player_enter_reaction_state"),
            (std::vector<std::string>{"player_enter_reaction_state " + hex(player(0)),
                                      "player_enter_reaction_state " + hex(player(2))}));
  EXPECT_EQ(g.read(o, O::triggered), 1u);
  EXPECT_EQ(g.read(o, O::stamp), objects.clock);
}

// Only a starts out triggered. Since the array runs a, b, c, b is already set when its own turn
// comes and can pass the trigger on to c in the same frame. A triggered link ends once its stamp
// is older than trigger_time: 1 second against 5 keeps a going, 6 seconds gives it life 1.
TEST_F(ObjectsTriggerTest, AChainInArrayOrderTriggersSeveralLinksInOneFrameAndEndsAfterItsTime) {
  // The walk groups from the head: the newest object comes first.
  const uint32_t c = per_frame.make(2124, 6.0f, 0.0f, 0.0f), b = per_frame.make(2124, 3.0f, 0.0f, 0.0f),
                 a = per_frame.make(2124, 0.0f, 0.0f, 0.0f);
  for (uint32_t o : {a, b, c}) g.write(o, O::stamp, ago(1.0)), g.write(o, O::sound_stamp, objects.clock);
  g.write(a, O::triggered, 1u);
  for (uint32_t o : {a, b, c}) g.write(o, O::trigger_time, 5.0f);
  scene.walk();
  EXPECT_EQ(g.read(b, O::triggered), 1u);
  EXPECT_EQ(g.read(c, O::triggered), 1u);
  EXPECT_NE(g.read(a, O::life), 1);
  g.write(a, O::stamp, ago(6.0));
  scene.walk();
  EXPECT_EQ(g.read(a, O::life), 1);
  EXPECT_NE(g.read(b, O::life), 1);
}

// Called directly, these routines read their limits from the data image, so the test writes values
// that differ from the frame walk's. An age of 1 second passes in the walk but exceeds the 0.5 set
// here, so p expires untested while q, at 0.25, is set off.
TEST_F(ObjectsTriggerTest, TheStandaloneGroupRoutinesTakeTheirOwnConstants) {
  namespace ud = game::player::object_update_data;
  tftest::DataImageWriter(g).put(ud::proximity_routine_max_age, 0.5f);
  tftest::DataImageWriter(g).put(ud::contact_players_reach2, 1.0f);
  // The reach values are squared distances. Player 0 at 0.5 gives 0.25, under 1.0, and player 1 at
  // 2.0 gives 4.0, over it; b at 9 gives 81, inside 100.
  tftest::DataImageWriter(g).put(ud::contact_spread_reach2, 100.0f);
  gather({per_frame.creature(0, 0.0f, 0.0f, 0.0f)});
  const uint32_t array = kUpdateMisc + 0x1000;
  const uint32_t p = per_frame.make(2119), q = per_frame.make(2119);
  g.write(p, O::stamp, ago(1.0));  // past the routine's own limit
  g.write(q, O::stamp, ago(0.25));
  g.write_u32(array, p), g.write_u32(array + 4, q);
  call_guest(g, sym::objects_proximity_update, guest::unread, array, 2);
  EXPECT_EQ(g.read(p, O::life), 1);
  EXPECT_EQ(g.read(p, O::triggered), 0u);
  EXPECT_EQ(g.read(q, O::triggered), 1u);

  build_manager(2, {0, 1});
  g.write(player(0), game::actor::Actor::position[0], 0.5f);
  g.write(player(1), game::actor::Actor::position[0], 2.0f);  // inside the frame's reach, not the routine's
  const uint32_t a = per_frame.make(2124), b = per_frame.make(2124, 9.0f, 0.0f, 0.0f);
  call_guest(g, sym::object_contact_players, guest::unread, a);
  EXPECT_EQ(calls_named("player_enter_reaction_state"),
            std::vector<std::string>{"player_enter_reaction_state " + hex(player(0))});
  g.write_u32(array, a), g.write_u32(array + 4, b);
  call_guest(g, sym::object_contact_spread, guest::unread, a, array, 2);
  EXPECT_EQ(g.read(b, O::triggered), 1u);
}

// The object's y is 1.0 throughout. Without a floor, or without an area record, object_in_water
// falls back on the stored flag bit and object_in_flagged_water answers 0. A floor triangle
// without the liquid bit gives 0 from both, even with the stored bit set. Otherwise the area flag
// 0x1000000 decides which of the two can answer 1, and the level settles it: plain water must be
// strictly above y, flagged water may also be level with it.
TEST_F(ObjectsFrameTest, TheInWaterTestsReadFloorTriangleAndArea) {
  using game::collision::AreaRecord;
  using game::collision::CollisionTriangle;
  struct Case {
    const char* name;
    bool floor, liquid_bit, area;
    uint32_t area_flags;
    float level;
    uint32_t flag_bit;
    uint32_t in_water, in_flagged;
  };
  const Case kCases[] = {
      {"no floor: the bit", false, true, true, 0, 5.0f, kObjectInWater, 1, 0},
      {"no floor, bit clear", false, true, true, 0, 5.0f, 0, 0, 0},
      {"triangle bit clear", true, false, true, 0, 5.0f, kObjectInWater, 0, 0},
      {"no area: the bit", true, true, false, 0, 5.0f, kObjectInWater, 1, 0},
      {"area flag 0x1000000", true, true, true, 0x1000000, 5.0f, 0, 0, 1},
      {"level above", true, true, true, 0, 5.0f, 0, 1, 0},
      {"level at y", true, true, true, 0, 1.0f, 0, 0, 0},
      {"flagged, level at y", true, true, true, 0x1000000, 1.0f, 0, 0, 1},
      {"flagged, level below", true, true, true, 0x1000000, 0.5f, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    const uint32_t o = per_frame.make(500, 0.0f, 1.0f, 0.0f);
    g.write(o, O::floor, c.floor ? kFloor : 0u);
    g.write(o, O::flags, kObjectLive | c.flag_bit);
    g.write(kFloor, CollisionTriangle::flags, static_cast<uint16_t>(c.liquid_bit ? game::collision::kTriLiquid : 0));
    // The faked area lookup returns this value, so 0 stands for a place without an area record.
    result["world_area_record"] = c.area ? kArea : 0u;
    g.write(kArea, AreaRecord::area_flags, c.area_flags);
    g.write(kArea, AreaRecord::liquid_level, c.level);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::object_in_water, o), c.in_water) << c.name;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::object_in_flagged_water, o), c.in_flagged) << c.name;
  }
}

}  // namespace
