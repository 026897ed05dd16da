// collide_move over fake hooks that set the MoverState as contacts do, and
// over the level mesh and wall hooks end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/collision/collision_records.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/collision/support/mover_support.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;

// This address differs from kMoverDefault, kMoverProbe and kMoverSpecial, and collide_move tells
// those blocks apart by address, so tests using kParams get the ordinary handling of the standing
// word and landing flags.
constexpr uint32_t kParams = 0x800EC7C8;
constexpr uint32_t kHook = 0x002B1000;  // an unused code address
constexpr uint32_t kBody = colltest::kBodyArea;

class MoverTest : public colltest::MoverTest {
 protected:
  // Runs collide_move as guest code on the one body all tests share. The returned number is the
  // count of counted contacts, which is why tests compare it with 0, 1 or a contact limit.
  uint32_t move(float x, float y, float z, uint32_t params = kParams) {
    return call_guest<uint32_t>(g, sym::collide_move, kBody, x, y, z, params);
  }
  Vec3Value position() { return read_vec3(g, kBody + Actor::position.off); }
  // A hook offering a contact at the body's position plus step along x.
  void contact_hook(int32_t state, float step = 0.25f) {
    fake(kHook, [this, state, step](guest::Guest& fg) {
      const uint32_t q = fg.a0();
      calls++;
      const Vec3Value p = read_vec3(fg, fg.read(q, S::body) + Actor::position.off);
      fg.write(q, S::pass_state, state);
      // The fraction is constant and unrelated to step. The body is placed at the contact point
      // written below, not at this fraction of the way to the goal.
      fg.write(q, S::nearest, 0.25f);
      write_vec3(fg, q + S::contact.off, {p.x + step, p.y, p.z});
      // Handing the goal back unchanged keeps the next pass aimed at the same place, so only the
      // contact limit or the pass state can end the move.
      write_vec3(fg, q + S::next_goal.off, read_vec3(fg, q + S::goal.off));
    });
    colltest::write_hook_list(g, {kHook});
  }
  int calls = 0;
};

// With no distance to cover, collide_move returns before calling a hook and leaves velocity and
// position alone, but it still resets the result record first. The hook would report a contact if
// called, so calls staying 0 proves the early return.
TEST_F(MoverTest, GoalAtThePositionMovesNothing) {
  colltest::make_body(g, kBody, {.x = 1, .y = 2, .z = 3});
  write_vec3(g, kBody + Actor::velocity.off, {5, 6, 7});
  colltest::write_params(g, kParams, {.mesh_response = 2, .floor_response = 2});
  contact_hook(3);
  // A stale value from an imagined earlier move; it must be gone even though this move does
  // nothing.
  g.write(kHomeResult, CR::object, 9);
  EXPECT_EQ(move(1, 2, 3), 0u);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(g.read(kHomeResult, CR::object), 0u) << "reset first";
  EXPECT_EQ(g.read(kHomeResult, CR::part_index), -1);
  const Vec3Value v = read_vec3(g, kBody + Actor::velocity.off);
  EXPECT_EQ(v.x, 5.0f);
  EXPECT_EQ(position().x, 1.0f);
}

// No hook list is written here, so the test relies on the fixture starting with an empty one. With
// no contact offered, the body is put exactly on the goal.
TEST_F(MoverTest, EmptyHookListReachesTheGoal) {
  colltest::make_body(g, kBody, {});
  colltest::write_params(g, kParams, {});
  EXPECT_EQ(move(4, 5, 6), 0u);
  const Vec3Value p = position();
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, 5.0f);
  EXPECT_EQ(p.z, 6.0f);
}

// Acceleration is gravity less drag times velocity, and the goal takes half of it. For drag 1/2
// the x acceleration is -0.5 * 2 = -1, so the velocity goes 2 to 1 and the step is 2 - 0.5 = 1.5.
// In y the velocity becomes -2 and the height 10 - 1 = 9.
TEST_F(MoverTest, BallisticStepWithDragAndItsCap) {
  struct Case {
    const char* name;
    // The drag is capped before it multiplies the velocity: 5000 becomes 1000, the x acceleration
    // is -2000, the velocity 2 - 2000 = -1998 and the step 2 - 1000 = -998.
    float drag;
    Vec3Value goal, velocity;
  };
  // v (2, 0, 0), gravity -2, dt 1, weight 1/2.
  const Case kCases[] = {
      {"no drag", 0.0f, {2 - 0.0f, 9, 0}, {2, -2, 0}},
      {"drag 1/2", 0.5f, {1.5f, 9, 0}, {1, -2, 0}},
      {"drag capped at 1000", 5000.0f, {2 - 1000.0f, 9, 0}, {-1998, -2, 0}},
  };
  for (const Case& c : kCases) {
    colltest::make_body(g, kBody, {.y = 10});
    write_vec3(g, kBody + Actor::velocity.off, {2, 0, 0});
    colltest::write_params(g, kParams, {.flags = kMoverBallistic, .gravity = -2, .drag = c.drag});
    // The goal is the body's own position, so the whole displacement comes from velocity, gravity
    // and drag. The ballistic flag must therefore take effect before the check for a move of no
    // length.
    move(0, 10, 0);
    const Vec3Value p = position(), v = read_vec3(g, kBody + Actor::velocity.off);
    EXPECT_EQ(p.x, c.goal.x) << c.name;
    EXPECT_EQ(p.y, c.goal.y) << c.name;
    EXPECT_EQ(v.x, c.velocity.x) << c.name;
    EXPECT_EQ(v.y, c.velocity.y) << c.name;
    // The new velocity goes to the result record as well as to the actor, and the two must agree.
    EXPECT_EQ(g.read(kHomeResult, CR::velocity[0]), c.velocity.x) << c.name;
  }
}

// The liquid level belongs to the area of the floor the body is on. At height 4, below the level
// of 5, liquid_drag applies and the speed falls from 2 to 2 - 0.5 * 2 = 1; at height 6 the
// ordinary drag of 0 leaves it at 2.
TEST_F(MoverTest, LiquidDragBelowTheSurface) {
  const colltest::Mesh mesh =
      colltest::build_mesh(g, colltest::single({{{0, 0, 0, 20}, {0, 0, 8, 20}, {8, 0, 0, 20}}}, kTriLiquid));
  g.write(mesh.area(0), AreaRecord::liquid_level, 5.0f);
  for (float y : {4.0f, 6.0f}) {
    colltest::make_body(g, kBody, {.x = 1, .y = y, .z = 1, .floor = mesh.triangle(0)});
    write_vec3(g, kBody + Actor::velocity.off, {2, 0, 0});
    colltest::write_params(g, kParams, {.flags = kMoverBallistic, .drag = 0.0f, .liquid_drag = 0.5f});
    move(1, y, 1);
    EXPECT_EQ(read_vec3(g, kBody + Actor::velocity.off).x, y < 5 ? 1.0f : 2.0f) << y;
  }
}

TEST_F(MoverTest, CountedContactLimits) {
  struct Case {
    uint32_t flags;
    uint32_t counted;
  };
  for (const Case c : {Case{kMoverOneContact, 1}, Case{0, 2}, Case{kMoverThreeContacts, 3},
                       Case{kMoverThreeContacts | kMoverOneContact, 3}}) {
    // The fixture lives through the whole loop, so the counter and the body start over for each
    // case.
    calls = 0;
    colltest::make_body(g, kBody, {});
    colltest::write_params(g, kParams, {.flags = c.flags});
    contact_hook(kPassSlide);
    EXPECT_EQ(move(8, 0, 0), c.counted) << std::hex << c.flags;
    EXPECT_EQ(calls, static_cast<int>(c.counted));
    EXPECT_EQ(position().x, 0.25f * static_cast<float>(c.counted)) << "at the last contact";
  }
}

// Shows the three ways a pass state can steer the loop: keep ends the move and ignores the offered
// contact, stop accepts the contact, counts it and ends, and go-on accepts it without counting and
// runs another pass.
TEST_F(MoverTest, PassStatesEndOrContinueTheMove) {
  colltest::make_body(g, kBody, {});
  colltest::write_params(g, kParams, {});
  contact_hook(kPassKeep);
  EXPECT_EQ(move(8, 0, 0), 0u);
  EXPECT_EQ(position().x, 0.0f) << "state 4 keeps the body";
  EXPECT_EQ(calls, 1);

  calls = 0;
  // The body is not rebuilt here: the keep state left it at 0, so the accepted contact lies at
  // 0.25.
  contact_hook(kPassStop);
  EXPECT_EQ(move(8, 0, 0), 1u);
  EXPECT_EQ(position().x, 0.25f);

  calls = 0;
  colltest::make_body(g, kBody, {});
  // A step of 0 puts the contact at the body's own position. Since go-on contacts are not counted,
  // the contact limit cannot end this move, and only the cap on passes does.
  contact_hook(kPassGoOn, 0.0f);
  EXPECT_EQ(move(8, 0, 0), 0u);
  EXPECT_EQ(calls, 100) << "100 passes of state 1";
}

// The floor lies at height 5 while the body starts at 0, which makes the final snap to the floor
// visible in y. kMoverEndAtWall leaves the move at the wall contact, at height 0; without it the
// snap lifts the body to 5. The wall is recorded in the result both times.
TEST_F(MoverTest, WallContactEndsTheMoveWithoutSnap) {
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::level_triangle(5, 20));
  for (bool end_at_wall : {true, false}) {
    colltest::make_body(g, kBody, {.x = 1, .y = 0, .z = 1, .floor = mesh.triangle(0)});
    colltest::write_params(g, kParams,
                           {.flags = end_at_wall ? kMoverEndAtWall : 0u, .mesh_response = 2, .floor_response = 2});
    fake(kHook, [](guest::Guest& fg) {
      // The result record is reached through its pointer, as the slots below need guest addresses
      // within the record in use.
      const uint32_t q = fg.a0(), r = kResultPointer.get(fg);
      fg.write(q, S::pass_state, kPassSlide);
      fg.write(q, S::nearest, 0.25f);
      write_vec3(fg, q + S::contact.off, {1.25f, 0, 1});
      // Making the next goal equal to the contact leaves no remainder of the move to slide with.
      write_vec3(fg, q + S::next_goal.off, {1.25f, 0, 1});
      // A slot holds the address at which collide_move stores a part of the accepted contact.
      // Pointing the slots at the wall fields is what makes this contact count as a wall.
      fg.write(q, S::position_slot, r + CR::wall_position.off);
      fg.write(q, S::floor_slot, r + CR::wall_floor.off);
    });
    colltest::write_hook_list(g, {kHook});
    move(2, 0, 1);
    EXPECT_EQ(g.read(kHomeResult, CR::wall_floor), mesh.triangle(0));
    EXPECT_EQ(g.read(kHomeResult, CR::wall_position[0]), 1.25f);
    EXPECT_EQ(position().y, end_at_wall ? 0.0f : 5.0f) << end_at_wall;
  }
}

// For such a body the caller's goal of (7, 7, 7) is ignored. The sweep starts at the saved
// position, x = -4, and its goal is where the body stood at the call, x = 0. The ballistic flag is
// dropped too, so gravity adds nothing to the sweep.
TEST_F(MoverTest, SpecialModelObjectSweepsFromItsSavedPosition) {
  colltest::make_body(g, kBody, {.kind = 2});
  // The raw-offset writes put the body into the special case, and the vector at 0x140 is the saved
  // position the sweep must start from.
  g.write_u16(kBody + 2, 0x0070);
  g.write_u8(kBody + 1, 0x33);
  g.write_u32(kBody + 0x110, 1);
  write_vec3(g, kBody + 0x140, {-4, 0, 0});
  colltest::write_params(g, kParams, {.flags = kMoverBallistic, .gravity = -2});
  Vec3Value seen_from{}, seen_goal{};
  int32_t seen_ballistic = -1;
  // This hook only looks and leaves the state alone, so no contact is reported and the body ends
  // at the goal. It captures locals by reference, so it must not be called after the test returns.
  fake(kHook, [&](guest::Guest& fg) {
    seen_from = read_vec3(fg, kBody + Actor::position.off);
    seen_goal = read_vec3(fg, fg.a0() + S::goal.off);
    seen_ballistic = fg.read(fg.a0(), S::ballistic);
  });
  colltest::write_hook_list(g, {kHook});
  move(7, 7, 7);
  EXPECT_EQ(seen_from.x, -4.0f);
  EXPECT_EQ(seen_goal.x, 0.0f);
  EXPECT_EQ(seen_goal.y, 0.0f);
  EXPECT_EQ(seen_ballistic, 0);
  EXPECT_EQ(position().x, 0.0f);
}

// The same empty params are written at all four addresses, so the address alone decides. For
// kParams the standing word becomes 0 and the controller word loses the bits 0x18000 but keeps its
// lowest bit: 0x18001 becomes 0x1.
TEST_F(MoverTest, OrdinaryParamsClearTheStandingWordAndLandingFlags) {
  for (uint32_t params : {kParams, kMoverDefault, kMoverProbe, kMoverSpecial}) {
    colltest::make_body(g, kBody, {});
    g.write(kBody, Actor::standing_on, 0x80330000u);
    g.write_u32(kBody + Actor::controller, 0x18001u);
    colltest::write_params(g, params, {});
    move(1, 0, 0, params);
    const bool cleared = params == kParams;
    EXPECT_EQ(g.read(kBody, Actor::standing_on), cleared ? 0u : 0x80330000u) << std::hex << params;
    EXPECT_EQ(g.u32(kBody + Actor::controller), cleared ? 0x1u : 0x18001u) << std::hex << params;
  }
}

// The contact is at height 3 and the goal at height 4. The response for the kind of thing met
// picks between them: 2 ends at the goal's height, 1 at the contact's.
TEST_F(MoverTest, SnapKeepsTheGoalHeightAfterAnEarlyWallOrObjectContact) {
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::level_triangle(0, 20));
  struct Case {
    const char* name;
    uint32_t slot;  // the contact's position slot in the CollisionResult
    // The two responses differ in each row, so reading the one for the wrong kind of contact gives
    // the wrong height.
    int8_t object_response, mesh_response;
    float y;
  } const kCases[] = {
      {"a wall, mesh response 2", CR::wall_position.off, 1, 2, 4.0f},
      {"a wall, mesh response 1", CR::wall_position.off, 2, 1, 3.0f},
      {"an object, object response 2", CR::object_position.off, 2, 1, 4.0f},
      {"an object, object response 1", CR::object_position.off, 1, 2, 3.0f},
  };
  for (const Case& c : kCases) {
    colltest::make_body(g, kBody, {.x = 1, .y = 3, .z = 1, .floor = mesh.triangle(0)});
    colltest::write_params(
        g, kParams, {.object_response = c.object_response, .mesh_response = c.mesh_response, .floor_response = 2});
    fake(kHook, [slot = c.slot](guest::Guest& fg) {
      const uint32_t q = fg.a0(), r = kResultPointer.get(fg);
      fg.write(q, S::pass_state, kPassStop);
      fg.write(q, S::nearest, 0.25f);
      write_vec3(fg, q + S::contact.off, {1.25f, 3, 1});
      // This slot is the only difference between the wall and object rows; the contact itself is
      // the same.
      fg.write(q, S::position_slot, r + slot);
    });
    colltest::write_hook_list(g, {kHook});
    move(2, 4, 1);
    EXPECT_EQ(position().y, c.y) << c.name;
  }
}

// Friction takes its share of the velocity and stops at zero: 0.25 leaves 2 * 0.75 = 1.5, while 3
// gives 0 rather than a reversed speed. The position is 1 + 2 = 3 in each case, because the step
// uses the velocity from before the friction.
TEST_F(MoverTest, GroundFrictionScalesTheVelocityDownToZero) {
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::level_triangle(0, 20));
  struct Case {
    float friction, vx;
  } const kCases[] = {{0.25f, 1.5f}, {1.0f, 0.0f}, {3.0f, 0.0f}};  // friction base 1
  for (const Case& c : kCases) {
    colltest::make_body(g, kBody, {.x = 1, .y = 0, .z = 1, .floor = mesh.triangle(0)});
    write_vec3(g, kBody + Actor::velocity.off, {2, 0, 0});
    colltest::write_params(
        g, kParams, {.flags = kMoverBallistic | kMoverKeepsToFloor, .floor_response = 2, .friction = c.friction});
    move(1, 0, 1);
    EXPECT_EQ(read_vec3(g, kBody + Actor::velocity.off).x, c.vx) << c.friction;
    EXPECT_EQ(position().x, 3.0f) << c.friction << ": the step before the friction";
  }
}

// A step of 0 turns ballistic motion off for the move despite the flag. NaN counts as a time step,
// which holds for a test of inequality with zero but not for a test of greater than zero.
TEST_F(MoverTest, TheBallisticFlagNeedsATimeStep) {
  struct Case {
    float frame_step;
    int32_t ballistic;
  } const kCases[] = {{1.0f, 1}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const Case& c : kCases) {
    g.write_f32(game::kernel::kFrameStep, c.frame_step);
    colltest::make_body(g, kBody, {});
    colltest::write_params(g, kParams, {.flags = kMoverBallistic});
    int32_t seen = -1;
    fake(kHook, [&seen](guest::Guest& fg) { seen = fg.read(fg.a0(), S::ballistic); });
    colltest::write_hook_list(g, {kHook});
    move(1, 0, 0);
    EXPECT_EQ(seen, c.ballistic) << c.frame_step;
  }
}

// On this floor the height equals x. The goal asks for one unit toward -x, and the step keeps that
// length along the 45 degree slope, so x and y each fall by the square root of 1/2, about 0.707.
// The vertical speed is then set from the real change of height, replacing what gravity gave.
TEST_F(MoverTest, GroundGoalFollowsTheSlopeAndCorrectsTheVerticalSpeed) {
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::sloped_triangle(0, 20));
  colltest::make_body(g, kBody, {.x = 2, .y = 2, .z = 1, .floor = mesh.triangle(0)});
  colltest::write_params(g, kParams,
                         {.flags = kMoverBallistic | kMoverKeepsToFloor, .floor_response = 2, .gravity = -1});
  move(1, 0, 1);
  const float s = std::sqrt(0.5f);
  const Vec3Value p = position();
  EXPECT_EQ(p.x, 2.0f - s);
  EXPECT_EQ(p.z, 1.0f);
  EXPECT_NEAR(p.y, 2.0f - s, 1e-6f);
  EXPECT_EQ(read_vec3(g, kBody + Actor::velocity.off).y, p.y - 2.0f) << "rise over the time step";

  // A goal above the floor's plane leaves the ground: the move is free.
  colltest::make_body(g, kBody, {.x = 2, .y = 2, .z = 1, .floor = mesh.triangle(0)});
  // At x = 1 the plane is at height 1, so a goal at height 3 is above it and must be reached as
  // given, neither bent along the slope nor snapped down.
  colltest::write_params(g, kParams, {.flags = kMoverKeepsToFloor, .floor_response = 2});
  move(1, 3, 1);
  EXPECT_EQ(position().y, 3.0f);
}

}  // namespace

namespace {

// End to end over the level mesh and wall hooks: a body falls onto a strip
// of floors and lands on the first.
TEST_F(MoverTest, FallsAndLandsThroughTheMeshHooks) {
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::strip(4, 0, 0, 0, 20));
  colltest::write_hook_list(g, {sym::collide_hook_mesh, sym::collide_hook_walls});
  colltest::make_body(g, kBody,
                      {.x = 0.5f,
                       .y = 1,
                       .z = 0.25f,
                       .floor = mesh.triangle(0),
                       .wall_radius = 0.125f,
                       .actor_flags = game::actor::kActorPosed});
  g.write_u16(kBody + Actor::controller + 4, 100);  // hit points
  colltest::write_params(g, kParams, {.flags = kMoverWalls, .mesh_response = 2, .floor_response = 2});
  // The goal lies below the floor at height 0, so the mesh hook must stop the fall. The return of
  // 1 shows that the landing counted once.
  EXPECT_EQ(move(0.5f, -1, 0.25f), 1u);
  EXPECT_EQ(position().y, 0.2048f) << "landed, then pushed off the floor by the slide";
  EXPECT_EQ(g.read(kHomeResult, CR::surface_kind), 1);
  EXPECT_EQ(g.read(kHomeResult, CR::surface_floor), mesh.triangle(0));
  // The mark sits in the triangle record itself and would outlast the move, so the mesh walk has
  // to clear what it sets.
  EXPECT_EQ(g.read(mesh.triangle(0), CollisionTriangle::flags) & kTriVisited, 0) << "no visited mark left";
}

}  // namespace

namespace {

// Calls mover_ground_goal alone on a hand-built state. A steep floor holds a body only if the
// params or the creature descriptor let it climb. A player gains nothing from the climb flag: its
// floor must also be a slide, and it must face against the normal, which here means uphill. A
// player's model object, kind 2, is held whatever its heading.
TEST_F(MoverTest, GroundGoalOnSteepFloors) {
  struct Case {
    const char* name;
    uint16_t floor_flags;
    bool player;
    uint8_t kind;
    uint32_t params, creature_flags;
    float heading;
    bool on_ground;
  };
  // The slope rises toward +x: its normal leans toward -x, the way a
  // heading of pi/2 faces.
  constexpr float kAlongNormal = 1.5707964f, kAgainstNormal = -1.5707964f;
  const Case kCases[] = {
      {"not steep", 0, false, 1, 0, 0, 0, true},
      {"steep", kTriSteep, false, 1, 0, 0, 0, false},
      {"steep, climbing by params", kTriSteep, false, 1, kMoverClimb, 0, 0, true},
      {"steep, climbing by the descriptor", kTriSteep, false, 1, 0, 0x1, 0, true},
      {"player on steep without the slide flag", kTriSteep, true, 1, kMoverClimb, 0, 0, false},
      {"player on a slide facing along its normal", kTriSteep | kTriSlide, true, 1, 0, 0, kAlongNormal, false},
      {"player on a slide facing against it", kTriSteep | kTriSlide, true, 1, 0, 0, kAgainstNormal, true},
      {"player on a slide facing across it", kTriSteep | kTriSlide, true, 1, 0, 0, 0.0f, false},
      {"player's model object on a slide", kTriSteep | kTriSlide, true, 2, 0, 0, kAlongNormal, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The plane's height equals x, so the body at (2, 2, 1) stands on it and the goal (1, 0, 1)
    // lies below it. Height thus never takes the body off the ground, and only the flags and the
    // heading decide.
    const colltest::Mesh mesh =
        colltest::build_mesh(g, colltest::single({{{0, 0, 0, 20}, {0, 0, 4, 20}, {4, 4, 0, 24}}}, c.floor_flags));
    colltest::make_body(g, kBody,
                        {.kind = c.kind,
                         .x = 2,
                         .y = 2,
                         .z = 1,
                         .floor = mesh.triangle(0),
                         .descriptor_kind = c.player ? game::actor::kDescPlayer : game::actor::kDescCreature,
                         .creature_flags = c.creature_flags});
    g.write(kBody + Actor::controller, game::actor::ActorStateController::hit_points, uint16_t{100});
    g.write(kBody, Actor::heading, c.heading);
    colltest::write_params(g, kParams, {.flags = kMoverKeepsToFloor | c.params, .floor_response = 2});
    // The state is placed past the actor in the body's own memory area and zeroed, so fields not
    // set here read as 0.
    const uint32_t q = kBody + 0x800;
    g.fill(q, 0, S::size);
    g.write(q, S::body, kBody);
    g.write(q, S::params, kParams);
    write_vec3(g, q + S::goal.off, {1, 0, 1});
    // Seeded with the opposite of the expected value, so a call that leaves the field untouched
    // fails.
    g.write(q, S::on_ground, c.on_ground ? 0 : 1);
    call_guest(g, sym::mover_ground_goal, q);
    EXPECT_EQ(g.read(q, S::on_ground), c.on_ground ? 1 : 0);
  }
}

// A flat floor T0 and beside it T1 rising to the corner (4, 4) at height
// 2; the level's outer edges are walls. A body falls onto T0, walks up
// across the edge onto the slope, then into T1's far wall, along which it
// slides at its wall radius.
TEST_F(MoverTest, FallsWalksUpASlopeAndSlidesAlongAWall) {
  colltest::MeshSpec spec;
  spec.vertex(0, 0, 0, 20);
  spec.vertex(0, 0, 4, 20);
  spec.vertex(4, 0, 0, 20);
  spec.vertex(4, 2, 4, 20);
  spec.triangle(0, 0, 0, 1, 2);
  spec.triangle(1, 0, 1, 3, 2);
  const colltest::Mesh mesh = colltest::build_mesh(g, spec);
  colltest::write_hook_list(g, {sym::collide_hook_mesh, sym::collide_hook_walls});
  constexpr float kRadius = 0.25f;
  colltest::make_body(g, kBody,
                      {.x = 1,
                       .y = 1,
                       .z = 1,
                       .floor = mesh.triangle(0),
                       .wall_radius = kRadius,
                       .actor_flags = game::actor::kActorPosed});
  g.write(kBody + Actor::controller, game::actor::ActorStateController::hit_points, uint16_t{100});
  // A second params block beside the first, so the fall and the two walks can use different flags
  // without rewriting kParams.
  constexpr uint32_t kWalk = kParams + 0x20;
  colltest::write_params(g, kParams, {.flags = kMoverWalls, .mesh_response = 2, .floor_response = 2});
  colltest::write_params(g, kWalk,
                         {.flags = kMoverWalls | kMoverKeepsToFloor, .mesh_response = 2, .floor_response = 2});
  // The plane of T1: 0 along the shared edge, where x + z = 4, and 2 at the corner (4, 4).
  auto slope_height = [](float x, float z) { return (x + z - 4.0f) / 2.0f; };

  EXPECT_EQ(move(1, -1, 1), 1u);
  EXPECT_EQ(g.read(kHomeResult, CR::surface_kind), kSurfaceMetFloor) << "landed";

  EXPECT_EQ(move(2.5f, 0, 2.5f, kWalk), 0u);
  // The walk crosses the edge at (2, 2) with 0.5 left in x and in z. The flat length squared is
  // 0.5 and the rise of 0.5 adds 0.25, so the rest shrinks by sqrt(0.5 / 0.75), about 0.816, and
  // the body ends near x = z = 2.408, height 0.408.
  const float s = std::sqrt(0.5f / 0.75f);  // the step keeps its length along the slope
  Vec3Value p = position();
  EXPECT_EQ(g.read(kBody, Actor::floor), mesh.triangle(1)) << "across the edge";
  EXPECT_NEAR(p.x, 2.0f + 0.5f * s, 1e-5f);
  EXPECT_NEAR(p.z, 2.0f + 0.5f * s, 1e-5f);
  EXPECT_NEAR(p.y, slope_height(p.x, p.z), 1e-5f) << "up the slope";

  // The slide keeps the rest of the slope-following goal but its push
  // into the wall: the body ends at the goal's x and height, off the wall,
  // and so a little above the slope there.
  const Vec3Value p0 = p;
  const float dh = 1.75f - p0.y, dx = 3.0f - p0.x, dz = 4.5f - p0.z;
  // The same length-keeping factor, now for the step from p0 to the goal: about 0.851. It puts the
  // body near x = 2.91 and height 1.55, while the slope at its final place is only about 1.23
  // high.
  const float k = std::sqrt((dx * dx + dz * dz) / (dh * dh + dx * dx + dz * dz));
  EXPECT_EQ(move(3, slope_height(3, 4.5f), 4.5f, kWalk), 1u);
  p = position();
  EXPECT_EQ(g.read(kHomeResult, CR::wall_floor), mesh.triangle(1));
  // Edge 0 joins the first two vertices given for T1, (0, 4) and (4, 4) in x and z, which is the
  // wall at z = 4.
  EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), 0);
  EXPECT_NEAR(p.z, 4.0f - kRadius - 0.2048f, 1e-5f) << "off the wall by its radius and the push-off";
  EXPECT_NEAR(p.x, p0.x + dx * k, 1e-5f) << "along the wall";
  EXPECT_NEAR(p.y, p0.y + dh * k, 1e-5f);
  EXPECT_GT(p.y, slope_height(p.x, p.z));
  EXPECT_EQ(g.read(kBody, Actor::floor), mesh.triangle(1));
}

}  // namespace
