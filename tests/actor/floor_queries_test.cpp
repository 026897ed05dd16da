// Floor, area and liquid queries and the collision probe; the collision's
// surface height, ground height, home delta and mover faked.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "tests/actor/actor_fixture.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::actor;
using game::collision::AreaRecord;
using game::collision::kTriLiquid;
using game::guest::call_guest;
using C = ActorStateController;

// Checks guest routines that answer questions about the ground under an actor, and one that tries
// a move and reports where it ends. FloorScene builds the small world used by both fixtures, and
// its stand_on sets the surface from which the floor, area and liquid queries start. Calls into
// the collision code are replaced by fakes that record their arguments or return chosen results,
// so the expected numbers follow from the few values written here. The probe tests compare guest
// memory before and after the call, because the fake move overwrites parts of the actor.
constexpr float kTolerance = 0.5f;
constexpr uint32_t kOffset = 0x80290000, kPlayer = 0x80290100, kView = 0x80291000;
constexpr uint32_t kOutPos = 0x80292000, kOutFloor = 0x80292010;
constexpr uint32_t kHomeResult = 0x800ECA08;  // the CollisionResult the pointer names between moves

// The floor-query tests' scene on the actor fixture holding it: a creature
// (a) at (3, 3, 4) over two surfaces of area 2, the second a liquid.
struct FloorScene {
  explicit FloorScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  // Must run after the fixture's own SetUp, since it builds on that world. The arena starts at
  // w.end so that the geometry lies past what the fixture has already laid out.
  void set_up() {
    t.build({kDescCreature});
    kOnGroundTolerance.set(t.g, kTolerance);
    worldtest::GuestArena arena(t.w.end);
    // Surface 0 over area 2, surface 1 a liquid surface over area 2; area 2 holds a liquid level.
    geo = worldtest::build_geometry(
        t.g, arena, 3,
        {{{{{0, 1, 0}, {10, 4, 0}, {0, -2, 10}}}, 2, 0}, {{{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}}, 2, kTriLiquid}}, {});
    // Both surfaces share this area and so this level. Any difference between their liquid answers
    // comes from the kTriLiquid bit alone.
    t.g.write(geo.area(2), AreaRecord::liquid_level, 7.0f);
    a = t.actor();
    t.g.write(a, Actor::position[0], 3.0f);
    t.g.write(a, Actor::position[1], 3.0f);
    t.g.write(a, Actor::position[2], 4.0f);
  }
  // Takes the guest address of a surface record, not an index. Until it is called the tests treat
  // the actor as having no floor.
  void stand_on(uint32_t surface) { t.g.write(a, Actor::floor, surface); }

  worldtest::BuiltGeometry geo;
  uint32_t a = 0;
};

class FloorQueriesTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  FloorScene scene{*this};
  // Aliases into scene, which must be declared before them. They are bound at construction but
  // hold useful values only once scene.set_up has run.
  decltype(FloorScene::geo)& geo = scene.geo;
  decltype(FloorScene::a)& a = scene.a;
};

TEST_F(FloorQueriesTest, FloorHeightSamplesAtTheOffsetInXAndZ) {
  std::vector<std::vector<float>> samples;
  // The floats are read from integer registers because the first argument is a pointer, which
  // under the MIPS calling convention moves the floats after it out of the floating-point
  // registers. The result still returns in floating-point register 0.
  fake(sym::surface_height, [&](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), geo.surface(0));
    samples.push_back({std::bit_cast<float>(fg.a1()), std::bit_cast<float>(fg.a2())});
    fg.set_fpr_f32(0, 42.0f);
  });
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_height, a, 0u), 3.0f) << "no floor: its own y";
  EXPECT_TRUE(samples.empty());
  scene.stand_on(geo.surface(0));
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_height, a, 0u), 42.0f);
  // The actor is at x 3 and z 4, so this offset moves the sample to 4.5 and 2. The middle value of
  // 100 is large so that any use of it would show up in the recorded samples.
  g.write_f32(kOffset, 1.5f);
  g.write_f32(kOffset + 4, 100.0f);
  g.write_f32(kOffset + 8, -2.0f);
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_height, a, kOffset), 42.0f);
  EXPECT_EQ(samples, (std::vector<std::vector<float>>{{3.0f, 4.0f}, {4.5f, 2.0f}}));
}

TEST_F(FloorQueriesTest, OnGround) {
  struct Case {
    const char* name;
    uint8_t record;
    uint32_t flags, controller_flags;
    float above_ground;
    uint32_t expected;
  };
  // Either ground flag settles the answer whatever the height, except that a controller also on a
  // platform falls back to the height test. That test includes the tolerance itself and has no
  // lower limit: 0.5 above passes, 0.75 fails and 20 below passes. Records of another kind go by
  // height alone.
  const Case kCases[] = {
      {"flagged on the ground, far above", kRecordActor, kActorOnGround, 0, 50, 1},
      {"grounded by its controller, far above", kRecordActor, 0, kControllerGrounded, 50, 1},
      {"grounded while riding: the height decides", kRecordActor, 0, kControllerGrounded | kControllerOnPlatform, 50,
       0},
      {"riding, within the tolerance", kRecordActor, 0, kControllerGrounded | kControllerOnPlatform, 0.25f, 1},
      {"at the tolerance", kRecordActor, 0, 0, kTolerance, 1},
      {"just above it", kRecordActor, 0, 0, 0.75f, 0},
      {"below the ground", kRecordActor, 0, 0, -20, 1},
      {"not an actor: the flags are not read", kRecordWorldItem, kActorOnGround, kControllerGrounded, 50, 0},
      {"not an actor, on the ground", kRecordWorldItem, 0, 0, 0, 1},
  };
  // Ground height and offsets are exactly representable as floats, so 10.5 minus 10 is exactly 0.5
  // and the case at the tolerance does not depend on rounding.
  constexpr float kGround = 10.0f;
  fake(sym::actor_ground_height, [&](uint32_t rec) {
    EXPECT_EQ(rec, a);
    return kGround;
  });
  for (const Case& c : kCases) {
    // Every input is rewritten for each case because all of them use the same actor and
    // controller, and a flag left from the case before would decide the next one.
    g.write(a, Actor::kind, c.record);
    g.write(a, Actor::flags, c.flags);
    g.write(controller(), C::flags, c.controller_flags);
    g.write(a, Actor::position[1], kGround + c.above_ground);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_is_on_ground, a), c.expected) << c.name;
  }
}

TEST_F(FloorQueriesTest, AreaAndLiquidLevel) {
  // Without a floor there is no surface to lead to an area, so the record address is null and the
  // level is 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_area_record, a), 0u) << "no floor";
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_liquid_level, a), 0.0f);
  scene.stand_on(geo.surface(0));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_area_record, a), geo.area(2));
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_liquid_level, a), 0.0f) << "no liquid bit, a level in its area";
  scene.stand_on(geo.surface(1));
  EXPECT_EQ(call_guest<float>(g, sym::actor_floor_liquid_level, a), 7.0f);
}

TEST_F(FloorQueriesTest, LiquidLevelForAPlayersView) {
  // The eye is reached from the controller through its owner, the player and the player's view, so
  // each link has to be written. The level of 7 less the eye's height of 2.5 gives 4.5; the 100 in
  // the first coordinate would give -93 if it were used instead.
  g.write(controller(), C::owner, kPlayer);
  g.write(kPlayer, game::player::Player::view, kView);
  g.write(kView, kViewEyePoint[0], 100.0f);
  g.write(kView, kViewEyePoint[1], 2.5f);
  struct Case {
    const char* name;
    uint32_t flags;
    bool liquid;
    float expected;
  };
  const Case kCases[] = {
      {"a player's actor: below its eye", 0x08000000, true, 4.5f},
      {"the other player bit", 0x10000000, true, 4.5f},
      {"not a player's actor", 0, true, 7.0f},
      {"no liquid: 0, the View not used", 0x08000000, false, 0.0f},
  };
  for (const Case& c : kCases) {
    g.write(a, Actor::flags, c.flags);
    scene.stand_on(geo.surface(c.liquid ? 1 : 0));
    EXPECT_EQ(call_guest<float>(g, sym::actor_liquid_level_for_view, a), c.expected) << c.name;
  }
  // The player bit stays set here, so the full level of 7 shows that the record's kind is checked
  // before the bit has any effect.
  g.write(a, Actor::kind, kRecordWorldItem);
  g.write(a, Actor::flags, 0x08000000u);
  scene.stand_on(geo.surface(1));
  EXPECT_EQ(call_guest<float>(g, sym::actor_liquid_level_for_view, a), 7.0f) << "not an actor";
}

TEST_F(FloorQueriesTest, CornerHeightsAgainstY) {
  struct Case {
    float y0, y1, y2;
  };
  // The four orders put the highest corner and the lowest corner at each of the three positions at
  // least once, so a search that skipped a corner would fail. The actor's y is 3, giving 4 - 3 = 1
  // below the highest and 3 - (-2) = 5 above the lowest in every order.
  const Case kCases[] = {{4, 1, -2}, {1, 4, -2}, {-2, 1, 4}, {1, -2, 4}};
  const uint32_t s = geo.surface(0);
  scene.stand_on(s);
  for (const Case& c : kCases) {
    const float ys[] = {c.y0, c.y1, c.y2};
    // Heights are changed through the vertex addresses stored in the surface record, so the
    // surface itself stays the same and stand_on need not be repeated.
    for (uint32_t k = 0; k < 3; k++)
      g.write(g.read(s, game::collision::CollisionTriangle::v[k]), game::collision::CollisionVertex::floor, ys[k]);
    EXPECT_EQ(call_guest<float>(g, sym::actor_y_below_floor_high, a), 1.0f) << c.y0 << " " << c.y1 << " " << c.y2;
    EXPECT_EQ(call_guest<float>(g, sym::actor_y_above_floor_low, a), 5.0f) << c.y0 << " " << c.y1 << " " << c.y2;
  }
}

TEST_F(FloorQueriesTest, TurnFromHomeThroughTheHomeDelta) {
  int calls = 0;
  // The third argument is the record the caller provides for the result. Only its turn is filled
  // in, here 1.25 - 0.5 = 0.75, so the tested routine has to take its answer from that field.
  fake(sym::actor_home_delta, [&](guest::Guest& fg) {
    calls++;
    EXPECT_EQ(fg.a0(), a);
    EXPECT_EQ(fg.a1(), controller());
    fg.write(fg.a2(), HomeDelta::turn, fg.read(fg.a0(), Actor::heading) - fg.read(fg.a1(), C::saved_heading));
  });
  g.write(a, Actor::heading, 1.25f);
  g.write(controller(), C::saved_heading, 0.5f);
  EXPECT_EQ(call_guest<float>(g, sym::actor_turn_from_home, a), 0.75f);
  g.write(a, Actor::kind, kRecordObject);
  EXPECT_EQ(call_guest<float>(g, sym::actor_turn_from_home, a), 0.0f) << "not an actor";
  // Still one call: a record that is not an actor gets 0 without the home delta being computed.
  EXPECT_EQ(calls, 1);
}

class PlaceAtTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    scene.stand_on(geo.surface(0));
    // The pointer and the two response bytes get recognisable values before the call, so the tests
    // can tell a restored value from one the probe left behind.
    probe::kResultPointer.set(g, kHomeResult);
    g.write(probe::kMover, probe::kObjectResponse, uint8_t{0x11});
    g.write(probe::kMover, probe::kFloorResponse, uint8_t{0x22});
    // Moves toward the goal but stops at the wall x = 5, lands on surface 1
    // and leaves its marks on the body's other words.
    fake(sym::collide_move, [this](guest::Guest& fg) {
      // These have to be captured while the move is running, because the probe puts its temporary
      // values back before it returns.
      seen_result = probe::kResultPointer.get(fg);
      seen_sp = fg.sp();
      seen_object_response = fg.read(probe::kMover, probe::kObjectResponse);
      seen_floor_response = fg.read(probe::kMover, probe::kFloorResponse);
      seen_mover = fg.stack_arg(4);
      const uint32_t body = fg.a0();
      const float gx = std::bit_cast<float>(fg.a1()), gz = std::bit_cast<float>(fg.a3());
      // The goal of 20 is cut to 5. The y of 99 differs from the goal's 8, so the test can tell
      // which of the two the probe reports.
      fg.write(body, Actor::position[0], gx < 5.0f ? gx : 5.0f);
      fg.write(body, Actor::position[1], 99.0f);
      fg.write(body, Actor::position[2], gz);
      fg.write(body, Actor::floor, geo.surface(1));
      fg.write(body, Actor::descriptor, 0x12345678u);
      fg.write_u32(body, 0xFFFFFFFF);
      fg.set_v0(1);
    });
  }
  void place(uint32_t position_out, uint32_t floor_out) {
    // The high bytes 0x12 and 0x34 are there to be dropped: the mover's response fields are single
    // bytes and should receive only 0x03 and 0x04.
    call_guest(g, sym::actor_place_at, a, 20.0f, 8.0f, 6.0f, position_out, floor_out, 0x1203u, 0x3404u);
  }
  // Copies the first 24 bytes of the actor as raw words, so a change there is noticed whichever
  // field it belongs to.
  std::vector<uint32_t> head_words() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 6; i++) out.push_back(g.u32(a + 4 * i));
    return out;
  }

  uint32_t seen_result = 0, seen_sp = 0, seen_mover = 0;
  uint8_t seen_object_response = 0, seen_floor_response = 0;
  FloorScene scene{*this};
  decltype(FloorScene::geo)& geo = scene.geo;
  decltype(FloorScene::a)& a = scene.a;
};

TEST_F(PlaceAtTest, ReportsWhereTheSlideStoppedAndRestoresEverything) {
  const std::vector<uint32_t> before = head_words();
  const uint32_t sp = g.sp();
  place(kOutPos, kOutFloor);
  EXPECT_EQ(g.f32(kOutPos), 5.0f) << "x where the wall stopped it";
  EXPECT_EQ(g.f32(kOutPos + 4), 8.0f) << "the goal's y";
  EXPECT_EQ(g.f32(kOutPos + 8), 6.0f);
  EXPECT_EQ(g.u32(kOutFloor), geo.surface(1));

  EXPECT_EQ(head_words(), before);
  EXPECT_EQ(probe::kResultPointer.get(g), kHomeResult);
  EXPECT_EQ(g.read(probe::kMover, probe::kObjectResponse), 0x11);
  EXPECT_EQ(g.read(probe::kMover, probe::kFloorResponse), 0x22);
  EXPECT_EQ(g.sp(), sp);

  // During the move the result pointer must name a record between the stack pointer seen inside
  // the move and the caller's own, so it lies in the probe's stack frame. That memory is gone
  // after the return, which is why the pointer has to be back at its home value by then.
  EXPECT_NE(seen_result, kHomeResult);
  EXPECT_GE(seen_result, seen_sp) << "a scratch record on the guest stack";
  EXPECT_LE(seen_result + probe::kResultSize, sp);
  EXPECT_EQ(seen_floor_response, 0x03) << "the low byte of the seventh argument";
  EXPECT_EQ(seen_object_response, 0x04) << "the low byte of the eighth";
  EXPECT_EQ(seen_mover, probe::kMover);
}

TEST_F(PlaceAtTest, TheObjectsOwnWordsAsOutputsMoveIt) {
  const uint32_t descriptor = g.read(a, Actor::descriptor);
  const uint32_t kind_word = g.u32(a);
  // The outputs alias fields that the probe also saves and restores. The new position and floor
  // survive only if they are written after the restore; in the other order the old values would
  // replace them.
  place(a + Actor::position[0].off, a + Actor::floor.off);
  EXPECT_EQ(g.read(a, Actor::position[0]), 5.0f);
  EXPECT_EQ(g.read(a, Actor::position[1]), 8.0f);
  EXPECT_EQ(g.read(a, Actor::position[2]), 6.0f);
  EXPECT_EQ(g.read(a, Actor::floor), geo.surface(1));
  // The descriptor and the first word were overwritten by the fake move and are not outputs, so
  // they must return to their old values even though the position and floor do not.
  EXPECT_EQ(g.read(a, Actor::descriptor), descriptor);
  EXPECT_EQ(g.u32(a), kind_word);
}

}  // namespace
