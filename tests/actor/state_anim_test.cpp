// Surface flags and hazard damage, platform riding and the state animation
// step; the floor, area, ground, slope and platform queries and the clip
// look-ups are fakes at their guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/floor_queries.h"
#include "game/actor/hit_records.h"
#include "game/actor/state_anim.h"
#include "game/actor/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::collision::AreaRecord;
using game::collision::CollisionTriangle;
using game::guest::call_guest;
using C = ActorStateController;

constexpr uint32_t kTriangle = 0x80280000;
constexpr uint32_t kArea = 0x80280100;
constexpr uint32_t kView = 0x80280200;
constexpr uint32_t kTables = 0x80281000;
constexpr uint32_t kHook = actortest::kCallbackBase + 0x400;
// Used as an entry's animation word, this address makes the step call the weighted pick instead of
// running a routine or taking the word as an id.
constexpr uint32_t kWeightedList = 0x800AB600;
constexpr uint32_t kPlayer = 0x80290000;

// The state-animation tests' scene on the actor fixture holding it: a
// creature (a, c) above a triangle, beside a box and another creature, and
// fakes of the surface queries answering from the members.
struct SurfaceScene {
  // The scene keeps only a reference to its fixture, so a fixture can hold it as a member and fill
  // it later through set_up, once ActorTest::SetUp has run.
  explicit SurfaceScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    t.build({kDescCreature, kDescBox, kDescCreature});
    a = t.actor(0);
    c = t.controller(0);
    // The feet are at 10 and the faked collision height is 5, so the body's top is at 15; the
    // liquid levels in the tests are chosen around these two heights.
    t.g.write(a, Actor::position[1], 10.0f);
    t.g.write(a, Actor::floor, kTriangle);
    t.g.write_f32(game::kernel::kFrameStep, 1.0f);
    // With feet at 10 this margin puts the limit for the surface marks at height 11. The hazard
    // rate below halves the frame step: a step of 2.0 adds 1.0 to the hazard timer.
    state_anim_data::kMarkMargin.set(t.g, 1.0f);
    state_anim_data::kHazardRate.set(t.g, 0.5f);
    // The fakes capture the scene and read its members at call time, so a test changes an answer
    // by assigning a member, without installing the fake again. The scene must therefore outlive
    // the guest calls.
    t.fake(sym::world_area_record, [this](guest::Guest& g) {
      t.log.note("area " + t.hex(g.a0()) + " " + t.hex(g.a1()));
      g.set_v0(area);
    });
    t.fake(sym::actor_floor_liquid_level, [this](guest::Guest& g) { g.set_fpr_f32(0, liquid); });
    t.fake(sym::actor_collision_height, [](guest::Guest& g) { g.set_fpr_f32(0, 5.0f); });
    t.fake(sym::tri_is_steep, [this](guest::Guest& g) { g.set_v0(steep); });
    t.fake(sym::actor_facing_downslope, [this](guest::Guest& g) { g.set_v0(facing); });
    t.fake(sym::surface_height, [this](guest::Guest& g) { g.set_fpr_f32(0, surface); });
    t.fake(sym::actor_is_on_ground, [this](guest::Guest& g) { g.set_v0(on_ground); });
  }
  void surface_update() { call_guest(t.g, sym::actor_surface_flags_update, a, c); }
  uint32_t flags() const { return t.g.read(c, C::flags); }

  uint32_t a = 0, c = 0;
  // Setting this to 0 makes the look-up answer that there is no area record.
  uint32_t area = kArea;
  float liquid = 0.0f;
  uint32_t steep = 0, facing = 0, on_ground = 1;
  float surface = 0.0f;
};

class StateAnimTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  SurfaceScene scene{*this};
  // These references let the test bodies write a and c as other fixtures do. They are bound before
  // set_up assigns the addresses, which works because they refer to the members and do not copy
  // them; scene has to be declared first.
  decltype(SurfaceScene::a)& a = scene.a;
  decltype(SurfaceScene::c)& c = scene.c;
};

TEST_F(StateAnimTest, SurfaceBitsFromTheFloorAndItsArea) {
  struct Case {
    const char* name;
    uint16_t tri_flags;
    uint32_t area_flags;
    float liquid;
    bool player;
    uint32_t steep, facing;
    float surface;
    uint32_t bits;
  };
  // With feet at 10 and top at 15, a level of 15 or more submerges, 10 up to just under 15 is
  // above the feet, and 9.5 is below them. Triangle flag 0x1 is needed for any of these. Area
  // flags 0x20000000 and 0x01000000 replace the depth bits, and the first wins when both are set.
  // The marks need a surface height strictly under 11, so 10.9 sets 0x1000 and 11.0 does not.
  const Case cases[] = {
      {"liquid at the top", 0x1, 0, 15.0f, false, 0, 0, 0.0f, kControllerSubmerged},
      {"liquid above the top", 0x1, 0, 40.0f, false, 0, 0, 0.0f, kControllerSubmerged},
      {"liquid just below the top", 0x1, 0, 14.5f, false, 0, 0, 0.0f, kControllerAboveLiquid},
      {"liquid at the feet", 0x1, 0, 10.0f, false, 0, 0, 0.0f, kControllerAboveLiquid},
      {"liquid below the feet", 0x1, 0, 9.5f, false, 0, 0, 0.0f, kControllerBelowLiquid},
      {"no liquid surface", 0x0, 0, 40.0f, false, 0, 0, 0.0f, 0},
      {"special liquid", 0x1, 0x20000000, 40.0f, false, 0, 0, 0.0f, 0x400},
      {"special liquid wins", 0x1, 0x21000000, 40.0f, false, 0, 0, 0.0f, 0x400},
      {"free movement liquid", 0x1, 0x01000000, 40.0f, false, 0, 0, 0.0f, 0x80000000},
      {"player's span to the eye", 0x1, 0, 16.0f, true, 0, 0, 0.0f, kControllerAboveLiquid},
      {"player's eye under", 0x1, 0, 20.0f, true, 0, 0, 0.0f, kControllerSubmerged},
      {"slope facing down", 0x10, 0, 0.0f, false, 1, 1, 0.0f, 0x800},
      {"slope not steep", 0x10, 0, 0.0f, false, 0, 1, 0.0f, 0},
      {"slope facing up", 0x10, 0, 0.0f, false, 1, 0, 0.0f, 0},
      {"steep without the slide flag", 0x0, 0, 0.0f, false, 1, 1, 0.0f, 0},
      {"marks close under the feet", 0x180, 0, 0.0f, false, 0, 0, 10.5f, 0x3000},
      {"mark 0x100 only", 0x100, 0, 0.0f, false, 0, 0, 10.9f, 0x1000},
      {"marks a margin below", 0x180, 0, 0.0f, false, 0, 0, 11.0f, 0},
  };
  // For a player the eye height of 20 replaces the body's top of 15: level 16 would submerge a
  // creature but leaves the player above the liquid, and 20 submerges him.
  g.write(kView, kViewEyePoint[1], 20.0f);
  for (const Case& k : cases) {
    g.write(kTriangle, CollisionTriangle::flags, k.tri_flags);
    g.write(kArea, AreaRecord::area_flags, k.area_flags);
    scene.liquid = k.liquid;
    scene.steep = k.steep;
    scene.facing = k.facing;
    scene.surface = k.surface;
    // The body of a player reaches its View through its owner.
    g.write(a, Actor::flags, k.player ? (kActorActive | kActorPlayerBody) : kActorActive);
    g.write(c, C::owner, k.player ? kPlayer : 0u);
    g.write(kPlayer, game::player::Player::view, kView);
    // Each row starts with the surface bits already set, so a bit missing from the result proves
    // that the update cleared it. kControllerOnPlatform is added as a bit the update must leave
    // alone.
    g.write(c, C::flags, 0x80003F80u | kControllerOnPlatform);
    scene.surface_update();
    // The hazard bit is masked out because these areas are not hazards, and the update sets it
    // there; HazardTest covers it.
    EXPECT_EQ(scene.flags() & ~(kControllerOnPlatform | kControllerHazardReset), k.bits) << k.name;
    EXPECT_TRUE(scene.flags() & kControllerOnPlatform) << k.name << ": other bits stay";
  }
}

TEST_F(StateAnimTest, WithoutFloorOrAreaEverySurfaceBitIsClear) {
  // The triangle flags, the liquid level and the slope answers would produce surface bits if an
  // area were found, so the cleared result comes from the missing record and not from harmless
  // inputs.
  g.write(kTriangle, CollisionTriangle::flags, 0x1F1);
  scene.liquid = 40.0f;
  scene.steep = scene.facing = 1;
  const uint32_t before = 0x80003F80u | kControllerHazardReset;
  g.write(c, C::flags, before);
  scene.area = 0;
  scene.surface_update();
  EXPECT_EQ(scene.flags(), kControllerHazardReset) << "no area record: the hazard bit is left as it was";
  g.write(c, C::flags, before);
  // Area is still 0 here, so the flags alone could not tell the two cases apart; the empty log
  // does, by showing that the update stopped before the look-up.
  g.write(a, Actor::floor, 0);
  log.clear();
  scene.surface_update();
  EXPECT_EQ(scene.flags(), kControllerHazardReset);
  EXPECT_TRUE(log.lines().empty()) << "no floor: no area look-up";
}

// Adds a hazard area and a hit hook to the surface scene. The timer gains frame step times 0.5 per
// grounded tick, and on reaching the area's period of 10 it sends a hit through the hook.
// kControllerHazardReset asks for the timer to be set to the full period, so the tick after that
// one hits.
class HazardTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    g.write(kArea, AreaRecord::hazard_period, 10.0f);
    g.write(kArea, AreaRecord::hazard_hit_kind, 7);
    g.write(c, C::hit_hook, kHook);
    // The hook gets the actor, the controller and the hit record in a0 to a2. The record's fields
    // are noted during the call, and the amount as raw bits, so that the test can compare it
    // exactly.
    fake(kHook, [this](guest::Guest& g) {
      const uint32_t hit = g.a2();
      log.note("hook " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.read(hit, HitRecord::source)) + " " +
               std::to_string(g.read(hit, HitRecord::kind)) + " " +
               hex(std::bit_cast<uint32_t>(g.read(hit, HitRecord::amount))) + " " + hex(g.read(hit, HitRecord::flags)) +
               " " + hex(g.read(hit, HitRecord::extra)));
      // Sets the reset bit from inside the hook, while the surface update is still in progress.
      if (rearm) g.write(g.a1(), C::flags, g.read(g.a1(), C::flags) | kControllerHazardReset);
      g.set_v0(0);
    });
  }
  void enter_hazard() { g.write(kArea, AreaRecord::area_flags, kAreaHazard); }
  float timer() const { return g.read(c, C::hazard_timer); }
  // The log also holds the area look-ups, so the hits are filtered out by their prefix.
  std::vector<std::string> hooks() const {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
      if (l.starts_with("hook")) out.push_back(l);
    return out;
  }
  bool rearm = false;
  SurfaceScene scene{*this};
  decltype(SurfaceScene::a)& a = scene.a;
  decltype(SurfaceScene::c)& c = scene.c;
};

TEST_F(HazardTest, OutsideArmsAndTheSecondGroundedTickHits) {
  scene.surface_update();
  EXPECT_TRUE(scene.flags() & kControllerHazardReset) << "outside a hazard area";
  enter_hazard();
  scene.surface_update();
  EXPECT_EQ(timer(), 10.0f) << "the first grounded tick arms the timer at the period";
  EXPECT_FALSE(scene.flags() & kControllerHazardReset);
  EXPECT_TRUE(hooks().empty());
  // The timer stands at 10; a step of 2.0 adds 1.0 and makes 11, which passes the period. One hit
  // goes out and 11 - 10 leaves 1. The next tick makes 2 and stays quiet.
  g.write_f32(game::kernel::kFrameStep, 2.0f);
  scene.surface_update();
  EXPECT_EQ(hooks(),
            (std::vector<std::string>{"hook " + hex(a) + " " + hex(c) + " 00000000 7 41CCCCCC 00080000 00000000"}));
  EXPECT_EQ(timer(), 1.0f) << "the period is taken off";
  scene.surface_update();
  EXPECT_EQ(timer(), 2.0f);
  EXPECT_EQ(hooks().size(), 1u);
}

TEST_F(HazardTest, RidingOrAirborneClearsTheBitAndNothingHits) {
  enter_hazard();
  // One pass has the grounded flag set with the ground query answering yes, the other has neither.
  // The timer starts at 50, far past the period, so if either pass went on to count it would hit
  // at once.
  for (const bool riding : {true, false}) {
    g.write(c, C::flags, kControllerHazardReset | (riding ? kControllerGrounded : 0u));
    scene.on_ground = riding ? 1 : 0;
    g.write(c, C::hazard_timer, 50.0f);
    scene.surface_update();
    EXPECT_FALSE(scene.flags() & kControllerHazardReset) << riding;
    EXPECT_EQ(timer(), 50.0f) << riding;
  }
  EXPECT_TRUE(hooks().empty());
}

TEST_F(HazardTest, AHookThatSetsTheBitRearmsTheTimer) {
  enter_hazard();
  rearm = true;
  // 9.75 plus 0.5 is 10.25, enough for a hit that would leave 0.25. The hook raises the reset bit,
  // and since the update looks at that bit after the hit, the timer ends at 10 and the bit is
  // clear again within the same tick.
  g.write(c, C::hazard_timer, 9.75f);
  scene.surface_update();
  EXPECT_EQ(hooks().size(), 1u);
  EXPECT_EQ(timer(), 10.0f);
  EXPECT_FALSE(scene.flags() & kControllerHazardReset);
}

// The rider stands 10 units from the box along x, so a turn of the box must swing its position as
// well as its heading. The platform found, its motion and its turn come from members, and the
// mover is replaced by a fake that records the goal and leaves the rider where it is.
class RideTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    box = actor(1);
    g.write(box, Actor::position[0], 100.0f);
    g.write(a, Actor::position[0], 110.0f);
    g.write(a, Actor::position[1], 0.0f);
    game::math::write_vec3(g, a + Actor::velocity.off, {5.0f, 6.0f, 7.0f});
    g.write(a, Actor::heading, 0.25f);
    fake(sym::actor_platform_below, [this](guest::Guest& g) { g.set_v0(below); });
    fake(sym::actor_frame_motion, [this](guest::Guest& g) { game::math::write_vec3(g, g.a1(), motion); });
    fake(sym::actor_platform_turn, [this](guest::Guest& g) { g.set_fpr_f32(0, turn); });
    // The goal arrives as three floats in a1 to a3 and the mover's mode as the first stack
    // argument. The velocity is read during the call because the ride zeroes it for the move and
    // restores it afterwards, which a check after the ride could not see.
    fake(sym::collide_move, [this](guest::Guest& g) {
      const game::math::Vec3Value v = game::math::read_vec3(g, g.a0() + Actor::velocity.off);
      goal = {std::bit_cast<float>(g.a1()), std::bit_cast<float>(g.a2()), std::bit_cast<float>(g.a3())};
      log.note("collide_move " + hex(g.a0()) + " " + hex(g.stack_arg(4)) + " velocity " +
               std::to_string(v.x + v.y + v.z));
      g.set_v0(0);
    });
    // The rotation as the math routines build it, without their game data.
    fake(sym::mtx_rotation_y, [](guest::Guest& g) {
      const float angle = std::bit_cast<float>(g.a1());
      for (uint32_t i = 0; i < 16; i++) g.write_f32(g.a0() + 4 * i, 0.0f);
      g.write_f32(g.a0() + 4 * 0, std::cos(angle));
      g.write_f32(g.a0() + 4 * 10, std::cos(angle));
      g.write_f32(g.a0() + 4 * 8, std::sin(angle));
      g.write_f32(g.a0() + 4 * 2, -std::sin(angle));
      g.write_f32(g.a0() + 4 * 5, 1.0f);
      g.write_f32(g.a0() + 4 * 15, 1.0f);
    });
    fake(sym::actor_box_touched, [this] { log.note("box_touched"); });
  }
  void ride() { call_guest(g, sym::actor_ride_platform, a, c); }

  uint32_t box = 0, below = 0;
  game::math::Vec3Value motion{0.0f, 0.0f, 0.0f}, goal{0.0f, 0.0f, 0.0f};
  float turn = 0.0f;
  SurfaceScene scene{*this};
  decltype(SurfaceScene::a)& a = scene.a;
  decltype(SurfaceScene::c)& c = scene.c;
};

TEST_F(RideTest, NoPlatformOrANonBox) {
  // With no platform the contact bit goes and 0x1 stays. Standing on another creature then sets
  // the grounded bit, but the mover is not called, since only a box carries its rider.
  g.write(c, C::flags, kControllerContact | 0x1u);
  ride();
  EXPECT_EQ(scene.flags(), 0x1u);
  below = actor(2);
  ride();
  EXPECT_EQ(scene.flags(), 0x1u | kControllerGrounded);
  EXPECT_TRUE(log.lines().empty()) << "nothing moves";
}

TEST_F(RideTest, ABoxCarriesItsRiderByItsMotionAndTurn) {
  below = box;
  g.write(c, C::flags, kControllerGrounded);
  // The motion is added first: (110, 0, 0) becomes (111, 2, 3), which is (11, 2, 3) from the box.
  // The quarter turn maps that to (3, 2, -11), and adding the box's x of 100 gives the goal (103,
  // 2, -11).
  motion = {1.0f, 2.0f, 3.0f};
  turn = 1.5707964f;
  ride();
  EXPECT_EQ(scene.flags(), kControllerOnPlatform);
  // (111, 2, 3) turned a quarter about the box at (100, 0, 0).
  EXPECT_NEAR(goal.x, 103.0f, 1e-4f);
  EXPECT_NEAR(goal.y, 2.0f, 1e-4f);
  EXPECT_NEAR(goal.z, -11.0f, 1e-4f);
  EXPECT_EQ(g.read(a, Actor::heading), 0.25f + turn);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"collide_move " + hex(a) + " " +
                                                       hex(state_anim_data::kMoverPlatformCarry) + " velocity 0.000000",
                                                   "box_touched"}));
  const game::math::Vec3Value v = game::math::read_vec3(g, a + Actor::velocity.off);
  EXPECT_EQ(v.x + v.y + v.z, 18.0f) << "the velocity is put back";
}

TEST_F(RideTest, ASubmergedRiderTakesOnlyUpwardMotion) {
  below = box;
  // The sign of the vertical motion decides about the whole vector: at -2 and 0 the x part of 1 is
  // dropped as well, and the goal is the rider's own position (110, 0). The fake mover does not
  // move the rider, so each pass starts from the same place; the flags are rewritten because a
  // ride changes them.
  for (const float dy : {-2.0f, 0.0f, 2.0f}) {
    g.write(c, C::flags, kControllerSubmerged);
    motion = {1.0f, dy, 0.0f};
    ride();
    EXPECT_EQ(goal.x, dy > 0.0f ? 111.0f : 110.0f) << dy;
    EXPECT_EQ(goal.y, dy > 0.0f ? dy : 0.0f) << dy;
  }
}

// The state animation step, with the selector routines, the weighted pick,
// the clip look-up and the clip request as fakes.
class StateAnimStepTest : public actortest::ActorTest {
 protected:
  // The two ids end in different digits, so the fake look-up, id modulo 10, yields clips 3 and 4
  // and the clip reveals which path chose the id.
  static constexpr int32_t kSelected = 33, kWeighted = 44;

  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    g.write(c, C::anim_speed_factor, 1.0f);
    g.write(c, C::anim_speed, 1.0f);
    // With -1 in all four fields nothing is chosen, requested or playing, so a test sees only the
    // clips that it sets itself.
    g.write(c, C::anim_id, -1);
    g.write(c, C::clip, -1);
    g.write(a + Actor::anim, AnimState::clip, -1);
    g.write(a + Actor::anim, AnimState::requested, -1);
    fake(sym::anim_pick_58_a, [this](guest::Guest& g) {
      log.note("selector " + hex(g.a0()) + " " + hex(g.a1()));
      g.set_v0(static_cast<uint32_t>(selector_result));
    });
    fake(sym::actor_pick_anim_weighted, [this](guest::Guest& g) {
      log.note("weighted " + hex(g.a1()) + " " + std::to_string(static_cast<int32_t>(g.a2())));
      g.set_v0(kWeighted);
    });
    fake(sym::actor_find_anim, [this](guest::Guest& g) {
      log.note("find " + std::to_string(static_cast<int32_t>(g.a1())) + " " +
               std::to_string(static_cast<int32_t>(g.a2())));
      g.set_v0(static_cast<uint32_t>(static_cast<int32_t>(g.a1()) % 10));
    });
    // Notes the clip and the force argument, and keeps the frame step as it stands at this moment,
    // which shows whether the scaling happens before the request.
    fake(sym::actor_anim_request, [this](guest::Guest& g) {
      request_step = g.f32(game::kernel::kFrameStep);
      log.note("request " + std::to_string(static_cast<int32_t>(g.a1())) + " " + std::to_string(g.a2()));
    });
  }
  // The actor in state 5 with one entry; the anim step has not seen it yet.
  void enter(uint32_t anim, float speed = 1.0f, uint32_t entry_flags = 0, int32_t end_margin = 0, int8_t state = 5) {
    actortest::StateTableChain chain{g, kTables};
    g.write(c, C::tables,
            chain.add_table(
                {{.id = state, .anim = anim, .anim_speed = speed, .end_margin = end_margin, .flags = entry_flags}}));
    g.write(c, C::entry, chain.entry(0, 0));
    g.write(c, C::state, state);
  }
  // The frame step is written before every call because the step scales it in place; without this
  // the factors would pile up from tick to tick.
  void step(float frame = 1.0f) {
    g.write_f32(game::kernel::kFrameStep, frame);
    call_guest(g, sym::actor_state_anim_update, a, c);
  }
  uint32_t loops() const { return g.read(c, C::loops); }
  bool done() const { return (scene.flags() & kControllerAnimDone) != 0; }

  int32_t selector_result = kSelected;
  float request_step = 0.0f;
  SurfaceScene scene{*this};
  decltype(SurfaceScene::a)& a = scene.a;
  decltype(SurfaceScene::c)& c = scene.c;
};

TEST_F(StateAnimStepTest, SelectorWordsOfANewState) {
  struct Case {
    const char* name;
    uint32_t word;
    int32_t selector_result;
    int16_t anim_id;  // afterwards; the step starts from id 8, clip 8
    int8_t clip;
    uint8_t loops;
    std::vector<std::string> calls;
  };
  // A word of 0, or a routine returning 0, keeps the animation and the loop count. A result of -1
  // keeps the animation but clears the count. A word inside the code range is called, one in the
  // list range goes to the weighted pick, and the remaining words are ids. kSelectorCodeEnd itself
  // is already an id: the look-up gets it whole, while anim_id keeps its low 16 bits.
  const Case cases[] = {
      {"0 keeps the animation", 0, 0, 8, 8, 3, {"request 8 0"}},
      {"a selector routine",
       sym::anim_pick_58_a,
       kSelected,
       33,
       3,
       0,
       {"selector " + hex(a) + " " + hex(c), "find 33 8", "request 3 0"}},
      {"a selector giving 0", sym::anim_pick_58_a, 0, 8, 8, 3, {"selector " + hex(a) + " " + hex(c), "request 8 0"}},
      {"a selector giving -1", sym::anim_pick_58_a, -1, 8, 8, 0, {"selector " + hex(a) + " " + hex(c), "request 8 0"}},
      {"a weighted list",
       kWeightedList,
       0,
       44,
       4,
       0,
       {"weighted " + hex(kWeightedList) + " 8", "find 44 8", "request 4 0"}},
      {"the last list address",
       kSelectorListLast,
       0,
       44,
       4,
       0,
       {"weighted " + hex(kSelectorListLast) + " 8", "find 44 8", "request 4 0"}},
      {"a plain id", 55, 0, 55, 5, 0, {"find 55 8", "request 5 0"}},
      {"past the code range",
       kSelectorCodeEnd,
       0,
       static_cast<int16_t>(kSelectorCodeEnd & 0xFFFF),
       kSelectorCodeEnd % 10,
       0,
       {"find " + std::to_string(kSelectorCodeEnd) + " 8", "request " + std::to_string(kSelectorCodeEnd % 10) + " 0"}},
      {"-1 only resets the loop count", 0xFFFFFFFFu, 0, 8, 8, 0, {"request 8 0"}},
  };
  for (const Case& k : cases) {
    enter(k.word);
    selector_result = k.selector_result;
    // The rows share one controller, so applied_state goes back to 4 to make state 5 new again.
    // The loop count starts at 3 and the done flag set, so a reset can be told from a count that
    // was kept.
    g.write(c, C::applied_state, 4);
    g.write(c, C::anim_id, 8);
    g.write(c, C::clip, 8);
    g.write(c, C::loops, 3);
    g.write(c, C::flags, kControllerAnimDone);
    // The requested clip is made equal to the controller's, because a mismatch by itself resets
    // the loop count and would hide what the word did.
    g.write(a + Actor::anim, AnimState::requested, g.read(c, C::clip));
    log.clear();
    step();
    EXPECT_EQ(log.lines(), k.calls) << k.name;
    EXPECT_EQ(g.read(c, C::anim_id), k.anim_id) << k.name;
    EXPECT_EQ(g.read(c, C::clip), k.clip) << k.name;
    EXPECT_EQ(loops(), k.loops) << k.name;
    EXPECT_EQ(done(), k.loops == 3) << k.name << ": flag 0x1 goes with the loop count";
    EXPECT_EQ(g.read(c, C::applied_state), 5) << k.name << ": the state is recorded";
  }
}

TEST_F(StateAnimStepTest, ANewStateTakesTheEntrysSpeedAndFlags) {
  enter(0, 2.5f, 0x30);
  // The old flags 0x7 must move to previous_entry_flags before 0x30 from the entry replaces them.
  g.write(c, C::entry_flags, 0x7);
  g.write(a, Actor::anim_looped, 1);
  step();
  EXPECT_EQ(g.read(c, C::anim_speed), 2.5f);
  EXPECT_EQ(g.read(c, C::previous_entry_flags), 0x7u);
  EXPECT_EQ(g.read(c, C::entry_flags), 0x30u);
  EXPECT_EQ(g.read(a, Actor::anim_looped), 0);
  EXPECT_EQ(log.lines().back(), "request -1 1") << "bit 0x20 forces the request";
  // Makes state 5 count as new again, so the negative speed is really considered; the 2.5 still
  // there comes from the first entry.
  g.write(c, C::applied_state, 0);
  enter(0, -1.0f);
  step();
  EXPECT_EQ(g.read(c, C::anim_speed), 2.5f) << "a negative entry speed keeps the controller's";
}

TEST_F(StateAnimStepTest, InState63ARepeatedOneBecomesTwo) {
  struct Case {
    int8_t state;
    int16_t current;
    int16_t anim_id;
  } const kCases[] = {{63, 1, 2}, {5, 1, 1}, {63, 3, 1}};
  // The entry's word is 1 in each row. Only state 63 with id 1 already current turns it into 2;
  // another state, or another current id, leaves it at 1.
  for (const Case& k : kCases) {
    enter(1, 1.0f, 0, 0, k.state);
    g.write(c, C::applied_state, 0);
    g.write(c, C::anim_id, k.current);
    step();
    EXPECT_EQ(g.read(c, C::anim_id), k.anim_id) << static_cast<int>(k.state) << " after " << k.current;
  }
}

TEST_F(StateAnimStepTest, AClipAlreadyPlayingRestartsAtTimeZero) {
  for (const int16_t playing : {int16_t{7}, int16_t{6}}) {
    // Id 17 resolves to clip 7. If 7 is already playing its time goes from 12 to 0, while clip 6
    // keeps its time, since the fake request changes nothing.
    enter(17);
    g.write(c, C::applied_state, 0);
    g.write(a + Actor::anim, AnimState::clip, playing);
    g.write(a + Actor::anim, AnimState::time, 12.0f);
    step();
    EXPECT_EQ(g.read(a + Actor::anim, AnimState::time), playing == 7 ? 0.0f : 12.0f) << playing;
  }
}

TEST_F(StateAnimStepTest, TheLoopCountRisesOncePerLoop) {
  enter(13, 1.0f, 0, 2);
  step();
  const uint32_t anim = a + Actor::anim;
  // The clip request is a fake, so the test itself makes clip 3 play. Playing and requested must
  // both match the controller's clip: a different playing clip is not counted, and a different
  // requested one resets the count.
  g.write(anim, AnimState::clip, 3);
  g.write(anim, AnimState::requested, 3);
  g.write(anim, AnimState::frame_count, 20);
  struct Tick {
    float time;
    int16_t looped;
    uint8_t loops;
    bool done;
  };
  // End at 20 - 2 frames; the wrap is the clip's looped flag.
  const Tick ticks[] = {{17.5f, 0, 0, false}, {18.0f, 0, 1, true}, {19.0f, 0, 1, true}, {0.5f, 1, 1, false},
                        {18.5f, 0, 2, true},  {3.0f, 1, 2, false}, {4.0f, 1, 3, false}};
  int n = 0;
  for (const Tick& t : ticks) {
    g.write(anim, AnimState::time, t.time);
    g.write(anim, AnimState::looped, t.looped);
    step();
    EXPECT_EQ(loops(), t.loops) << "tick " << n;
    EXPECT_EQ(done(), t.done) << "tick " << n;
    EXPECT_EQ(g.read(anim, AnimState::looped), 0) << "tick " << n;
    n++;
  }
  // Time 19 is past the end at 18 and would count for clip 3.
  g.write(anim, AnimState::clip, 5);
  g.write(anim, AnimState::time, 19.0f);
  step();
  EXPECT_EQ(loops(), 3) << "another clip playing counts nothing";
}

TEST_F(StateAnimStepTest, WithoutAClipEveryTickCounts) {
  // Word 0 keeps id and clip at -1. The first step takes in the state and leaves the count at 0;
  // from then on each tick is treated as a finished loop, so a state without a clip cannot wait
  // forever for its end.
  enter(0);
  step();
  for (uint8_t i = 1; i <= 3; i++) {
    step();
    EXPECT_EQ(loops(), i);
    EXPECT_TRUE(done());
  }
}

TEST_F(StateAnimStepTest, ADifferingRequestedClipResetsTheLoopCount) {
  enter(13);
  step();
  // After the first step the state is no longer new and the controller's clip is 3. The requested
  // clip 9 differs from it, and that alone must clear the count, the done flag and the actor's
  // looped flag.
  g.write(c, C::loops, 4);
  g.write(c, C::flags, kControllerAnimDone);
  g.write(a, Actor::anim_looped, 1);
  g.write(a + Actor::anim, AnimState::clip, 2);
  g.write(a + Actor::anim, AnimState::requested, 9);
  step();
  EXPECT_EQ(loops(), 0);
  EXPECT_FALSE(done());
  EXPECT_EQ(g.read(a, Actor::anim_looped), 0);
}

TEST_F(StateAnimStepTest, SpeedScalesTheFrameStep) {
  const actortest::BuiltPlayer p =
      actortest::build_player(g, kPlayer, {w.descriptors[0], w.descriptors[0], w.descriptors[0]});
  g.write(g.read(p.held_item, Actor::descriptor), ActorDescriptor::kind, kDescPlayer);
  struct Case {
    const char* name;
    bool held;
    uint32_t entry_flags;
    float factor;
    float player_ad0;
    int16_t anim;
    float step;
  };
  // The base step is 1.0, so factor 0.5 times speed 3.0 gives 1.5, and kEntrySpeedAlone drops the
  // factor and gives 3.0. Doubling needs a held item, one of the special ids and a non-zero player
  // timer together, which turns 1.5 into 3.0 and 3.0 into 6.0. The last three rows each lack one
  // of these conditions and stay at 1.5.
  const Case cases[] = {
      {"factor times speed", false, 0, 0.5f, 0.0f, 20210, 1.5f},
      {"the entry's speed alone", false, kEntrySpeedAlone, 0.5f, 0.0f, 20210, 3.0f},
      {"held item doubles", true, 0, 0.5f, 1.0f, 20220, 3.0f},
      {"held item, last id", true, kEntrySpeedAlone, 0.5f, 1.0f, 20240, 6.0f},
      {"held item, another id", true, 0, 0.5f, 1.0f, 20200, 1.5f},
      {"held item, +0xAD0 clear", true, 0, 0.5f, 0.0f, 20230, 1.5f},
      {"a body with that id", false, 0, 0.5f, 1.0f, 20230, 1.5f},
  };
  for (const Case& k : cases) {
    // The controller lies inside the actor, so its address is the actor's plus a fixed offset and
    // needs no pointer read.
    const uint32_t actor = k.held ? p.held_item : p.body, ctl = actor + Actor::controller;
    actortest::StateTableChain chain{g, kTables};
    g.write(ctl, C::tables, chain.add_table({{.id = 5, .anim_speed = 3.0f}}));
    g.write(ctl, C::entry, chain.entry(0, 0));
    g.write(ctl, C::state, 5);
    // State and applied_state agree, so the step does not copy anything from the entry; the speed
    // and flags written straight to the controller below are the ones it uses.
    g.write(ctl, C::applied_state, 5);
    g.write(ctl, C::entry_flags, k.entry_flags);
    g.write(ctl, C::anim_speed, 3.0f);
    g.write(ctl, C::anim_speed_factor, k.factor);
    g.write(ctl, C::anim_id, k.anim);
    g.write(ctl, C::clip, -1);
    g.write(p.player, game::player::Player::effect_timers[1], k.player_ad0);
    // The previous row left its scaled value here, so the step must start from 1.0 again.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    call_guest(g, sym::actor_state_anim_update, actor, ctl);
    EXPECT_EQ(g.f32(game::kernel::kFrameStep), k.step) << k.name;
    EXPECT_EQ(request_step, k.step) << k.name << ": code after the step sees the scaled step";
  }
}

}  // namespace
