// The level mesh hook and the mesh wall hook, called as collide_move calls
// them with a MoverState of one pass, on small levels.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/collision/support/mover_support.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::actor::ActorStateController;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::guest::call_guest;
using S = MoverState;
using CR = CollisionResult;

// The MoverState and its params sit 0x100 bytes apart, and prepare writes the params before it
// zeroes the state. S::size must therefore stay at or below 0x100, or the fill would wipe the
// params just written.
constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kBody = colltest::kBodyArea;

// Two floors sharing an edge: T0 over (0, 0), (0, 4), (4, 0) and T1 over
// (0, 4), (4, 4), (4, 0), T0's edge 1 against T1's edge 2; every other edge
// is a wall. T0 has the flags given and its own area (0), T1 area 1.
colltest::MeshSpec two_floors(uint16_t t0_flags = 0, int32_t ceiling = 10, uint16_t t1_flags = 0) {
  colltest::MeshSpec s;
  s.vertex(0, 0, 0, ceiling);
  s.vertex(0, 0, 4, ceiling);
  s.vertex(4, 0, 0, ceiling);
  s.vertex(4, 0, 4, ceiling);
  // Edge k runs from the triangle's vertex k to the next one, wrapping after 2. T0's edge 2 is
  // thus the wall z = 0. T1's edge 0 is the wall z = 4 and its edge 1 the wall x = 4, which are
  // the edge numbers the tests below expect in wall_edge.
  s.triangle(0, t0_flags, 0, 1, 2);
  s.triangle(1, t1_flags, 1, 3, 2);
  return s;
}

// One call's input: the move, the triangle the body starts on and the mover settings. The caller
// must pick a floor that really lies under from, since prepare passes the index on without
// checking it.
struct Pass {
  Vec3Value from, to;
  uint32_t floor = 0;  // triangle index
  colltest::ParamsSpec params{.flags = kMoverWalls, .mesh_response = kResponseSlide, .floor_response = kResponseSlide};
  bool on_ground = false;
  float radius = 0.25f;
};

class HooksTest : public colltest::MoverTest {
 protected:
  // The pass's MoverState as collide_move leaves it before the hooks run.
  void prepare(const colltest::Mesh& mesh, const Pass& p) {
    colltest::make_body(g, kBody,
                        {.x = p.from.x,
                         .y = p.from.y,
                         .z = p.from.z,
                         .floor = mesh.triangle(p.floor),
                         .wall_radius = p.radius,
                         .actor_flags = game::actor::kActorPosed});
    g.write(kBody + Actor::controller, ActorStateController::hit_points, uint16_t{100});
    colltest::write_params(g, kParams, p.params);
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    // nearest is a fraction of the move. 1 stands for the whole way with nothing met, so a hook
    // that finds no contact leaves it at 1, and a contact halfway along sets it to 0.5.
    g.write(kState, S::nearest, 1.0f);
    write_vec3(g, kState + S::goal.off, p.to);
    // move has to equal goal minus start. The expected fractions in the tests are all measured
    // along this vector.
    write_vec3(g, kState + S::move.off, {p.to.x - p.from.x, p.to.y - p.from.y, p.to.z - p.from.z});
    g.write(kState, S::may_slide, 1);
    g.write(kState, S::on_ground, p.on_ground ? 1 : 0);
  }
  void mesh_hook() { call_guest(g, sym::collide_hook_mesh, kState); }
  void wall_hook() { call_guest(g, sym::collide_hook_walls, kState); }
  float nearest() { return g.read(kState, S::nearest); }
  uint32_t floor() { return g.read(kBody, Actor::floor); }
  // The slot fields of MoverState hold guest addresses of CollisionResult fields, so a test
  // compares a slot with the address of the field and not with its contents.
  uint32_t result(uint32_t off) { return kHomeResult + off; }
};

// --- collide_hook_mesh

TEST_F(HooksTest, MeshWalkFollowsCrossedEdgesUpToTheStepLimit) {
  // Along z = 0.5 the strip's triangles change every half unit of x.
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::strip(130));
  struct Case {
    float goal_x;
    uint32_t floor;
  };
  // A goal x of 3.25 is 6.5 half units along, so the walk ends on triangle 6, and 25.25 ends on 50
  // in the same way. 60.25 lies over triangle 120, but the walk gives up at 100. The strip has 130
  // triangles so that this stop comes from the step limit and not from the end of the mesh.
  for (const Case c : {Case{3.25f, 6}, Case{25.25f, 50}, Case{60.25f, 100}}) {
    prepare(mesh, {.from = {0.25f, 0.5f, 0.5f}, .to = {c.goal_x, 0.5f, 0.5f}});
    mesh_hook();
    EXPECT_EQ(floor(), mesh.triangle(c.floor)) << c.goal_x;
    EXPECT_EQ(nearest(), 1.0f) << "no contact";
    EXPECT_EQ(g.read(kState, S::pass_state), kPassFree);
  }
}

// The move from (1, 1) to (3, 3) crosses the shared edge x + z = 4 at (2, 2), halfway, which gives
// the 0.5 of the two contact cases. The body's floor becomes T1 in all three cases, whether or not
// the crossing counts as a contact.
TEST_F(HooksTest, MeshCrossingOnTheGroundOrOntoSteepIsAPassContact) {
  struct Case {
    const char* name;
    bool on_ground;
    uint32_t flags;
    uint16_t t1_flags;
    float nearest;
    int32_t state;
  };
  const Case kCases[] = {
      {"in the air: the walk goes on", false, 0, 0, 1.0f, kPassFree},
      {"on the ground", true, 0, 0, 0.5f, kPassGoOn},
      {"keeping to floors, onto steep", false, kMoverKeepsToFloor | kMoverClimb | kMoverDrop, kTriSteep, 0.5f,
       kPassGoOn},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const colltest::Mesh mesh = colltest::build_mesh(g, two_floors(0, 10, c.t1_flags));
    prepare(mesh, {.from = {1, 0.5f, 1},
                   .to = {3, 0.5f, 3},
                   .params = {.flags = c.flags, .mesh_response = 2, .floor_response = 2},
                   .on_ground = c.on_ground});
    // A nonzero marker, so that the zero expected after a contact proves the hook cleared the slot
    // and did not just leave the zero from prepare.
    g.write(kState, S::position_slot, 0x1234u);
    mesh_hook();
    EXPECT_EQ(floor(), mesh.triangle(1)) << "the neighbour is the floor at once";
    EXPECT_EQ(nearest(), c.nearest);
    EXPECT_EQ(g.read(kState, S::pass_state), c.state);
    if (c.state == kPassGoOn) {
      EXPECT_EQ(g.read(kState, S::position_slot), 0u) << "no deferred writes";
    }
  }
}

TEST_F(HooksTest, MeshBlockedEdgeIsAWallContact) {
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors());
  // The body goes from z = 3 to z = 5 over T1 and meets the wall z = 4 halfway, hence the nearest
  // of 0.5.
  prepare(mesh, {.from = {3, 0.5f, 3}, .to = {3, 0.5f, 5}, .floor = 1});
  // 5 is no edge number, so reading 0 afterwards shows that the hook wrote the field. Without the
  // marker, edge 0 would look the same as a cleared result.
  g.write(kHomeResult, CR::wall_edge, 5);
  mesh_hook();
  EXPECT_EQ(nearest(), 0.5f);
  EXPECT_EQ(g.read(kState, S::pass_state), kPassSlide);
  EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), 0) << "the edge at once";
  EXPECT_EQ(g.read(kHomeResult, CR::wall_floor), 0u) << "the group only on acceptance";
  // The hook only notes where the position and the floor should go. They reach the result when
  // mover_apply_contact runs further down, which is why wall_floor is still 0 here.
  EXPECT_EQ(g.read(kState, S::position_slot), result(CR::wall_position.off));
  EXPECT_EQ(g.read(kState, S::floor_slot), result(CR::wall_floor.off));
  EXPECT_EQ(g.read(kState, S::word_slot1), 0u);
  EXPECT_EQ(g.read(kState, S::word_slot2), 0u);
  const Vec3Value n = read_vec3(g, kState + S::candidate_normal.off);
  // The normal is not scaled to unit length. It is 4 long, like the edge it comes from, and its
  // negative z points back to the body at z = 3.
  EXPECT_EQ(n.z, -4.0f) << "the edge's plane faces the body";
  call_guest(g, sym::mover_apply_contact, kState + S::pass_part, kBody);
  EXPECT_EQ(g.read(kHomeResult, CR::wall_floor), mesh.triangle(1));
  EXPECT_EQ(floor(), mesh.triangle(1));
}

TEST_F(HooksTest, MeshCeilingLoweredByTheCollisionHeight) {
  // The height is fixed at 2, returned in f0, so the lowered ceiling can be worked out by hand: 10
  // - 2 = 8.
  fake(sym::actor_collision_height, [](guest::Guest& fg) { fg.set_fpr_f32(0, 2.0f); });
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors(kTriCeiling, 10));
  struct Case {
    uint32_t flags;
    float ceiling;
  };
  // The raise flag changes nothing by itself. Together with the lower flag it puts the ceiling at
  // 8.5, half a unit above what the lower flag alone gives.
  for (const Case c : {Case{0, 10}, Case{kMoverCeilingRaise, 10}, Case{kMoverCeilingLower, 8},
                       Case{kMoverCeilingLower | kMoverCeilingRaise, 8.5f}}) {
    prepare(
        mesh,
        {.from = {1, 1, 1}, .to = {1, 11, 1}, .params = {.flags = c.flags, .mesh_response = 2, .floor_response = 2}});
    mesh_hook();
    // The body rises 10 units from y = 1, so a ceiling at 8 is met at (8 - 1) / 10 = 0.7 and one
    // at 10 at 0.9. The move is vertical over (1, 1), so no edge of T0 is crossed.
    EXPECT_NEAR(nearest(), (c.ceiling - 1.0f) / 10.0f, 1e-6f) << std::hex << c.flags;
    EXPECT_NEAR(g.read(kState, S::contact[1]), c.ceiling, 1e-5f) << std::hex << c.flags;
    EXPECT_EQ(g.read(kState, S::word_slot1), result(CR::surface_kind.off));
    EXPECT_EQ(g.read(kState, S::word1), static_cast<uint32_t>(kSurfaceMetCeiling));
    EXPECT_EQ(g.read(kState, S::position_slot), result(CR::surface_position.off));
  }
}

TEST_F(HooksTest, MeshFirstContactOnlyEndsAfterTheFloor) {
  // The floor rises and the ceiling falls toward +x: a move along x meets
  // the ceiling (t 1/4) before the floor (t 1/2), but the floor is offered
  // first.
  colltest::MeshSpec spec = colltest::single({{{0, 0, 0, 4}, {0, 0, 4, 4}, {4, 4, 0, 0}}}, kTriCeiling);
  const colltest::Mesh mesh = colltest::build_mesh(g, spec);
  struct Case {
    uint32_t flags;
    float nearest;
    int32_t surface;
  };
  // Without the flag both surfaces are offered and the smaller t wins. With it the floor, offered
  // first, ends the search, so the result is the farther contact at 0.5.
  for (const Case c : {Case{0, 0.25f, kSurfaceMetCeiling}, Case{kMoverFirstContactOnly, 0.5f, kSurfaceMetFloor}}) {
    prepare(mesh, {.from = {0.5f, 2.5f, 0.5f},
                   .to = {4.5f, 2.5f, 0.5f},
                   .params = {.flags = c.flags, .mesh_response = 2, .floor_response = 2}});
    mesh_hook();
    EXPECT_NEAR(nearest(), c.nearest, 1e-6f) << std::hex << c.flags;
    EXPECT_EQ(g.read(kState, S::word1), static_cast<uint32_t>(c.surface)) << std::hex << c.flags;
    EXPECT_EQ(floor(), mesh.triangle(0));
  }
}

TEST_F(HooksTest, MeshSkipsTheEdgeOfTheLastAcceptedPlane) {
  // Out of T1 through its top edge (t 1/4), then its right edge (t 1/2).
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors());
  struct Case {
    int32_t last_shape;
    float nearest;
    int32_t edge;
  };
  // Both cases store the same last normal, and only last_shape differs. With kShapeNone the normal
  // is ignored and edge 0 is met at z = 4. With kShapePlane it matches that edge's plane, so the
  // edge is passed over and edge 1 at x = 4 is the contact.
  for (const Case c : {Case{kShapeNone, 0.25f, 0}, Case{kShapePlane, 0.5f, 1}}) {
    prepare(mesh, {.from = {3, 0.5f, 3.5f}, .to = {5, 0.5f, 5.5f}, .floor = 1});
    g.write(kState, S::last_shape, c.last_shape);
    write_vec3(g, kState + S::last_normal.off, {0, 0, -4});
    mesh_hook();
    EXPECT_EQ(nearest(), c.nearest) << c.last_shape;
    EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), c.edge) << c.last_shape;
  }
}

// A body falls through the liquid of its area onto the floor: the liquid
// level is recorded once; offered again at the surface it would hold the
// body there for every pass.
TEST_F(HooksTest, MeshOneLiquidCrossingPerMove) {
  struct Case {
    uint32_t area_flags;
    int32_t kind;
  };
  for (const Case c : {Case{0, 2}, Case{0x400000, 8}}) {
    const colltest::Mesh mesh = colltest::build_mesh(g, two_floors(kTriLiquid));
    // The level and the flags go in after build_mesh, because the area records belong to the mesh
    // it lays out. T0 is in area 0, and that area's flags decide the kind recorded: 2 without
    // 0x400000, 8 with it.
    g.write(mesh.area(0), AreaRecord::liquid_level, 5.0f);
    g.write(mesh.area(0), AreaRecord::area_flags, c.area_flags);
    // This test runs the whole mover, so the hook list is written with the mesh hook alone, which
    // keeps wall and object contacts out of the result.
    colltest::write_hook_list(g, {sym::collide_hook_mesh});
    prepare(mesh, {.from = {1, 8, 1},
                   .to = {1, -1, 1},
                   .params = {.flags = kMoverLiquids, .mesh_response = 2, .floor_response = 2}});
    // The fall from y = 8 to y = -1 passes the liquid level 5 before the floor at 0. The result
    // must hold both: the liquid fields from the first crossing and the floor from the landing.
    EXPECT_EQ(call_guest<uint32_t>(g, sym::collide_move, kBody, 1.0f, -1.0f, 1.0f, kParams), 1u);
    EXPECT_EQ(g.read(kHomeResult, CR::liquid), mesh.triangle(0));
    EXPECT_EQ(g.read(kHomeResult, CR::liquid_position[1]), 5.0f);
    EXPECT_EQ(g.read(kHomeResult, CR::liquid_kind), c.kind);
    EXPECT_EQ(g.read(kHomeResult, CR::surface_kind), kSurfaceMetFloor) << "and lands";
    EXPECT_NEAR(g.read(kBody, Actor::position[1]), 0.2048f, 1e-5f);
  }
}

// --- collide_hook_walls

TEST_F(HooksTest, WallTestedOnlyFromItsSideWhenApproached) {
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors());
  struct Case {
    const char* name;
    Vec3Value from, to;
    float nearest;  // 1: no contact
  };
  // T1's top wall z = 4, pushed out to z = 3.75 by the radius.
  const Case kCases[] = {
      {"in front, approaching", {3, 0.5f, 3}, {3, 0.5f, 4}, 0.75f},
      {"on the wall line", {3, 0.5f, 4}, {3, 0.5f, 4.875f}, -1.0f / 3.5f},
      {"behind the wall line", {3, 0.5f, 4.125f}, {3, 0.5f, 5}, 1.0f},
      {"along the wall", {3, 0.5f, 3.9f}, {1, 0.5f, 3.9f}, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prepare(mesh, {.from = c.from, .to = c.to, .floor = 1});
    g.write(kHomeResult, CR::wall_edge, 5);
    wall_hook();
    EXPECT_NEAR(nearest(), c.nearest, 1e-6f);
    // With no contact the marker 5 must survive, so the hook may write wall_edge only for a wall
    // it accepts.
    EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), c.nearest < 1.0f ? 0 : 5);
  }
}

TEST_F(HooksTest, WallCornerSharedByTwoWallsTestedOncePerTriangle) {
  // Toward T1's corner (4, 4), where its top and right walls meet: the
  // corner's cylinder test is the only one that measures the move's length.
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors());
  prepare(mesh, {.from = {3, 0.5f, 3}, .to = {4.5f, 0.5f, 4.5f}, .floor = 1});
  int move_lengths = 0;
  fake(sym::sqrtf, [&](guest::Guest& fg) {
    const float x = fg.fpr_f32(12);
    // The move is (1.5, 0, 1.5), whose squared length is 4.5, and both squares are exact in float,
    // so the comparison is reliable. The fake still returns the real root, since the walk goes on
    // using the result.
    if (x == 4.5f) move_lengths++;
    fg.set_fpr_f32(0, std::sqrt(x));
  });
  wall_hook();
  EXPECT_EQ(move_lengths, 1);
  EXPECT_LT(nearest(), 1.0f);
  // The visited mark is kept in the mesh's own flags, so it would outlast the call. The walk has
  // to clear it on both triangles before it returns.
  for (uint32_t t = 0; t < 2; t++)
    EXPECT_EQ(g.read(mesh.triangle(t), CollisionTriangle::flags) & kTriVisited, 0) << "no mark left on " << t;
}

TEST_F(HooksTest, WallFirstContactOnlyEndsTheCurrentTriangle) {
  const colltest::Mesh mesh = colltest::build_mesh(g, two_floors());
  struct Case {
    const char* name;
    Vec3Value from, to;
    uint32_t floor;
    float radius;
    uint32_t flags;
    float nearest;
    int32_t edge;
  };
  // In the first two cases the pushed-out planes are z = 3.75 and x = 3.75. The move (1, 0.4)
  // reaches them at 0.25 / 0.4 = 0.625 and 0.5 / 1 = 0.5. In the last case the radius is 0.125: x
  // = 3.875 is reached at 0.675 and z = 0.125 at 0.375 / 0.6 = 0.625. The answer there is T0's
  // edge 2, which shows that the contact in T1 ended T1 only.
  const Case kCases[] = {
      // T1's top wall (t 0.625) is tested before its nearer right wall (t 0.5).
      {"both walls of T1", {3.25f, 0.5f, 3.5f}, {4.25f, 0.5f, 3.9f}, 1, 0.25f, 0, 0.5f, 1},
      {"T1's first wall ends T1",
       {3.25f, 0.5f, 3.5f},
       {4.25f, 0.5f, 3.9f},
       1,
       0.25f,
       kMoverFirstContactOnly,
       0.625f,
       0},
      // From T0 the walk enters T1 (its right wall, t 0.675) before T0's
      // bottom wall (t 0.625) is tested.
      {"T0 goes on after T1", {3.2f, 0.5f, 0.5f}, {4.2f, 0.5f, -0.1f}, 0, 0.125f, kMoverFirstContactOnly, 0.625f, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prepare(mesh, {.from = c.from,
                   .to = c.to,
                   .floor = c.floor,
                   .params = {.flags = kMoverWalls | c.flags, .mesh_response = 2, .floor_response = 2},
                   .radius = c.radius});
    wall_hook();
    EXPECT_NEAR(nearest(), c.nearest, 1e-5f);
    EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), c.edge);
  }
}

TEST_F(HooksTest, WallWalkStopsEnteringTrianglesAtTheStackLimit) {
  // Along a strip the only wall in reach is triangle 3's top (t 9/11), four
  // levels deep.
  const colltest::Mesh mesh = colltest::build_mesh(g, colltest::strip(6));
  // The hook's stack frame: 16 bytes plus its WallWalk, rounded up to a multiple of 8. It must
  // match what the hook really takes, because the stack pointer set below is counted from it.
  constexpr uint32_t kHookFrame = (16 + WallWalk::size + 7) & ~7u;
  constexpr uint32_t kCallHome = 16;  // call_guest's argument area
  struct Case {
    uint32_t levels;
    float nearest;
  };
  // Triangle 3 is reached through 0, 1 and 2, so it takes four levels. Its wall, pushed out by the
  // radius, is at z = 0.75, and z goes from 0.3 to 0.85, so t = 0.45 / 0.55. Three levels stop
  // just short of it and report no contact.
  for (const Case c : {Case{0, 1.0f}, Case{3, 1.0f}, Case{4, 0.45f / 0.55f}}) {
    prepare(mesh, {.from = {0.2f, 0.5f, 0.3f}, .to = {1.6f, 0.5f, 0.85f}});
    const uint32_t sp = g.sp();
    // After call_guest's area and the hook's frame are taken off, the stack pointer is levels - 1
    // walk frames above the limit. For 4 that is three frames, so the fourth level starts exactly
    // at the limit and is still let in. For 0 even the first level starts one frame below it.
    g.set_sp(wall_data::kStackLimit + kCallHome + kHookFrame + wall_data::kFrameBytes * c.levels -
             wall_data::kFrameBytes);
    wall_hook();
    // The usual stack pointer must be back before the next prepare and guest call, or they would
    // run near the limit too.
    g.set_sp(sp);
    EXPECT_NEAR(nearest(), c.nearest, 1e-6f) << c.levels;
    if (c.nearest < 1.0f) {
      EXPECT_EQ(g.read(kHomeResult, CR::wall_edge), 1);
    }
    // The marks must also be gone when the walk was cut short, not only when it ran to its end.
    for (uint32_t t = 0; t < 6; t++) EXPECT_EQ(g.read(mesh.triangle(t), CollisionTriangle::flags) & kTriVisited, 0);
  }
}

}  // namespace
