// Route search and route following over synthetic meshes; the edge rule
// answers from a per-edge table, the heap and (for the ordering cases) the
// triangle centres are faked.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/world/route.h"
#include "game/world/sym.h"
#include "tests/collision/support/collision_test.h"

namespace {

using game::actor::Actor;
using game::collision::CollisionTriangle;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::world::RouteNode;
using game::world::RouteSearch;
using game::guest::call_guest;
using namespace game::world::route_globals;
using C = game::actor::ActorStateController;
using CT = CollisionTriangle;

constexpr uint32_t kActor = 0x80280000;
constexpr uint32_t kOut = 0x80281000;
constexpr uint32_t kHandle = 0x80282000;
// Memory behind the one handle the faked allocator gives out; a kept route is read back from here.
constexpr uint32_t kRouteData = 0x80282100;
constexpr uint32_t kSearchRecord = 0x80283000;  // for direct visits
// Passed to route_follow as an opaque value; the edge fake checks that it arrives unchanged in the
// mover's parameters.
constexpr uint32_t kCrossing = 0x1234;

// The route fixtures' guest side on the guest and fakes of the fixture
// holding it: a mesh, the actor on it, and fakes for edge crossings and
// the route memory, noting what they were asked.
struct Routes {
  // Holds references to the fixture's guest and fakes, so it must not outlive that fixture.
  Routes(guest::Guest& guest, tftest::Fakes& fakes) : g(guest), m_fakes(fakes) {}
  void set_up() {
    g.write_f32(kSearchMargin.addr, 100.0f);
    // A zeroed actor has no floor, stands on nothing and keeps no route, so a test sets just the
    // fields it needs.
    for (uint32_t off = 0; off < 872; off += 4) g.write_u32(kActor + off, 0);
    // Answers whether a triangle may be left over one of its edges: yes, unless the pair is in
    // blocked. The log of questions also tells the tests whether a search ran at all.
    m_fakes.fake(sym::tri_edge_crossable, [this](guest::Guest& fg) {
      crossings.push_back({fg.a1(), fg.a2()});
      EXPECT_EQ(fg.a3(), kCentre);
      EXPECT_EQ(fg.u32(fg.a0() + game::collision::MoverState::params.off), kCrossing);
      fg.set_v0(blocked.count({fg.a1(), fg.a2()}) ? 0 : 1);
    });
    // Returns the same handle for any request, so one route can be held at a time. With
    // alloc_fails set the request is still noted, but the result is 0.
    m_fakes.fake(sym::mem_alloc,
                 [this](guest::Guest& fg, guest::Unread, uint32_t size, uint32_t flags, guest::Unread) -> uint32_t {
                   allocs.push_back({size, flags});
                   if (alloc_fails) return 0;
                   fg.write(kHandle, ::game::kernel::MemHandle::data, kRouteData);
                   return kHandle;
                 });
    m_fakes.fake(sym::mem_free, [this](guest::Unread, uint32_t h) { freed.push_back(h); });
  }

  void build_strip(uint32_t n) { mesh = colltest::build_mesh(g, colltest::strip(n)); }
  uint32_t tri(uint32_t i) const { return mesh.triangle(i); }
  // Writes its result 0x40 bytes past kOut, so working out an expected centre does not overwrite
  // the point that follow() left at kOut.
  Vec3Value centre(uint32_t t) {
    call_guest(g, sym::tri_centre_xz, t, kOut + 0x40);
    return read_vec3(g, kOut + 0x40);
  }
  // The actor stands at the centre of triangle i.
  void stand_on(uint32_t i) {
    // Position and floor must agree, as the route is entered by the floor triangle. The height
    // stays as it was.
    const Vec3Value c = centre(tri(i));
    g.write(kActor, Actor::position[0], c.x);
    g.write(kActor, Actor::position[2], c.z);
    g.write(kActor, Actor::floor, tri(i));
  }
  // Returns 1 when there is a point to steer at and 0 when the route has ended or none was found.
  // A nonzero keep lets a long route be stored with the actor.
  uint32_t follow(uint32_t target_tri, Vec3Value target, uint32_t keep) {
    return call_guest<uint32_t>(g, sym::route_follow, kActor, target.x, target.y, target.z, target_tri, kCrossing, kOut,
                                keep);
  }
  Vec3Value out() const { return read_vec3(g, kOut); }
  uint32_t c() const { return kActor + Actor::controller; }

  guest::Guest& g;
  tftest::Fakes& m_fakes;
  colltest::Mesh mesh;
  std::set<std::pair<uint32_t, uint32_t>> blocked;  // (triangle, edge) that may not be crossed
  std::vector<std::pair<uint32_t, uint32_t>> crossings;
  struct Alloc {
    uint32_t size, flags;
  };
  std::vector<Alloc> allocs;
  std::vector<uint32_t> freed;
  bool alloc_fails = false;
};

class RouteTest : public colltest::CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    routes.set_up();
  }
  // The base class is built before this member, so g and fakes already exist when they are bound
  // here.
  Routes routes{g, fakes};
};

// Compares exactly, without a tolerance: the expected points are either the given target or come
// from the same centre function.
void expect_vec(const Vec3Value& a, const Vec3Value& b, const char* what) {
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.z, b.z) << what;
}

TEST_F(RouteTest, NearTargetsAreSteeredAtDirectly) {
  routes.build_strip(7);
  const Vec3Value target{0.5f, 3.0f, 0.5f};
  routes.stand_on(0);
  EXPECT_EQ(routes.follow(routes.tri(0), target, 1), 1u);
  expect_vec(routes.out(), target, "same triangle");
  EXPECT_TRUE(routes.crossings.empty()) << "nothing searched";

  // Two triangles away, a search does run, but the target itself is the answer and no route is
  // stored even though keep is set.
  EXPECT_EQ(routes.follow(routes.tri(2), target, 1), 1u);
  expect_vec(routes.out(), target, "two steps away");
  EXPECT_FALSE(routes.crossings.empty());
  EXPECT_TRUE(routes.allocs.empty());
  EXPECT_EQ(g.read(routes.c(), C::route_handle), 0u);
}

TEST_F(RouteTest, StraightWithoutFloorSupportOrTargetTriangle) {
  routes.build_strip(7);
  const Vec3Value target{5.5f, 1.0f, 0.5f};
  struct Case {
    const char* name;
    uint32_t standing_on, floor, target_tri;
  };
  // Each case removes one condition and leaves the others in order, so that condition alone must
  // lead to the straight answer.
  const Case kCases[] = {
      {"standing on a record", 0x80290000, routes.tri(0), routes.tri(6)},
      {"no floor", 0, 0, routes.tri(6)},
      {"no target triangle", 0, routes.tri(0), 0},
  };
  for (const Case& k : kCases) {
    g.write(kActor, Actor::standing_on, k.standing_on);
    g.write(kActor, Actor::floor, k.floor);
    EXPECT_EQ(routes.follow(k.target_tri, target, 1), 1u) << k.name;
    expect_vec(routes.out(), target, k.name);
  }
  EXPECT_TRUE(routes.crossings.empty());
}

TEST_F(RouteTest, LongRouteIsKeptAndFollowed) {
  routes.build_strip(7);
  routes.stand_on(0);
  const Vec3Value target{6.6f, 0.0f, 0.6f};
  EXPECT_EQ(routes.follow(routes.tri(6), target, 1), 1u);
  // The actor is steered toward the point two steps ahead, not the next one.
  expect_vec(routes.out(), routes.centre(routes.tri(2)), "two steps ahead");
  ASSERT_EQ(routes.allocs.size(), 1u);
  // Seven route points of 16 bytes each make 112.
  EXPECT_EQ(routes.allocs[0].size, 112u);
  EXPECT_EQ(routes.allocs[0].flags, 3u);
  EXPECT_EQ(g.read(routes.c(), C::route_handle), kHandle);
  EXPECT_EQ(g.read(routes.c(), C::route_at), 0);
  EXPECT_EQ(g.read(routes.c(), C::route_toward), 2);
  EXPECT_EQ(g.read(routes.c(), C::route_points), 7);
  // The depths fall from 6 to 0 because the search starts at the target and works back to the
  // actor. The chain from the actor's node therefore already reads in walking order.
  for (uint32_t i = 0; i < 7; i++) {
    EXPECT_EQ(g.read(kRouteData + i * RouteNode::size, RouteNode::triangle), routes.tri(i)) << i;
    EXPECT_EQ(g.read(kRouteData + i * RouteNode::size, RouteNode::depth), static_cast<int32_t>(6 - i)) << i;
  }
  // The search marks the triangles it enters with bit 0x8000. A mark left behind would hinder a
  // later search over the same mesh.
  for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(g.read(routes.tri(i), CT::flags) & 0x8000, 0) << "mark cleared " << i;

  // Off the route: the point steered toward is kept.
  const Vec3Value elsewhere{99.0f, 0.0f, 99.0f};
  g.write(kActor, Actor::floor, 0x80290000u);
  routes.crossings.clear();
  EXPECT_EQ(routes.follow(routes.tri(6), elsewhere, 1), 1u);
  expect_vec(routes.out(), routes.centre(routes.tri(2)), "off the route");
  EXPECT_EQ(g.read(routes.c(), C::route_toward), 2);
  EXPECT_TRUE(routes.crossings.empty()) << "a kept route is not searched again";

  // Two steps on from point 5 would be 7, past the last index, so the point steered toward stops
  // at 6.
  g.write(kActor, Actor::floor, routes.tri(5));
  EXPECT_EQ(routes.follow(routes.tri(6), elsewhere, 1), 1u);
  EXPECT_EQ(g.read(routes.c(), C::route_at), 5);
  EXPECT_EQ(g.read(routes.c(), C::route_toward), 6);
  expect_vec(routes.out(), routes.centre(routes.tri(6)), "last point");

  g.write(kActor, Actor::floor, routes.tri(6));
  // A value no route point has, to show whether the last call writes an output.
  g.write_f32(kOut, -7.0f);
  EXPECT_EQ(routes.follow(routes.tri(6), elsewhere, 1), 0u);
  EXPECT_EQ(g.read(routes.c(), C::route_handle), 0u);
  ASSERT_EQ(routes.freed.size(), 1u);
  EXPECT_EQ(routes.freed[0], kHandle);
  EXPECT_EQ(g.f32(kOut), -7.0f) << "the output is not written at the end";
}

TEST_F(RouteTest, WithoutKeepNothingIsStored) {
  // Same route as before with keep at 0: the answer is equal, so keep decides the storing and not
  // the steering.
  routes.build_strip(7);
  routes.stand_on(0);
  EXPECT_EQ(routes.follow(routes.tri(6), {6.6f, 0.0f, 0.6f}, 0), 1u);
  expect_vec(routes.out(), routes.centre(routes.tri(2)), "two steps ahead");
  EXPECT_TRUE(routes.allocs.empty());
}

TEST_F(RouteTest, FailedAllocationKeepsTheAnswer) {
  routes.build_strip(7);
  routes.stand_on(0);
  routes.alloc_fails = true;
  EXPECT_EQ(routes.follow(routes.tri(6), {6.6f, 0.0f, 0.6f}, 1), 1u);
  expect_vec(routes.out(), routes.centre(routes.tri(2)), "two steps ahead");
  // With no handle stored, the actor is left without a kept route, though this call still has its
  // point.
  EXPECT_EQ(g.read(routes.c(), C::route_handle), 0u);
}

TEST_F(RouteTest, UnreachableTargetGivesNothing) {
  routes.build_strip(7);
  routes.stand_on(0);
  // Triangle 3 may not be left toward 2 or 4: every chain breaks there.
  for (uint32_t e = 0; e < 3; e++) routes.blocked.insert({routes.tri(3), e});
  const Vec3Value target{6.6f, 0.0f, 0.6f};
  // The result is 0, but the output does hold the target here, unlike at the end of a kept route,
  // where it is left alone. The marks are cleared after a failed search too.
  EXPECT_EQ(routes.follow(routes.tri(6), target, 1), 0u);
  expect_vec(routes.out(), target, "target kept");
  for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(g.read(routes.tri(i), CT::flags) & 0x8000, 0) << i;
}

// Direct visits over a search record of the test's own.
class RouteSearchTest : public colltest::CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    routes.set_up();
    for (uint32_t off = 0; off < RouteSearch::size; off += 4) g.write_u32(kSearchRecord + off, 0);
    // The rectangle is stored as minimum x, minimum z, maximum x, maximum z, and is wide enough
    // here to leave no triangle out.
    g.write_f32(kSearchRecord + RouteSearch::bounds + 0x0, -1000.0f);
    g.write_f32(kSearchRecord + RouteSearch::bounds + 0x4, -1000.0f);
    g.write_f32(kSearchRecord + RouteSearch::bounds + 0x8, 1000.0f);
    g.write_f32(kSearchRecord + RouteSearch::bounds + 0xC, 1000.0f);
    // Nodes are handed out from here in visiting order, so a node's index tells when its triangle
    // was entered.
    g.write(kSearchRecord, RouteSearch::next_free, kSearchRecord + RouteSearch::nodes);
    g.write_u32(kSearchRecord + RouteSearch::mover + game::collision::MoverState::params.off, kCrossing);
    // The visit finds its record through this global, so it must be set before visit() is called.
    kSearch.set(g, kSearchRecord);
  }
  // A parent of 0 starts a chain; its node gets depth 0 and cost 0.
  void visit(uint32_t parent, uint32_t t) { call_guest(g, sym::route_search_visit, parent, t); }
  uint32_t node(uint32_t i) const { return kSearchRecord + RouteSearch::nodes + i * RouteNode::size; }
  int32_t used() const { return g.read(kSearchRecord, RouteSearch::used); }

  // A centre triangle with a neighbour on each edge (slots 0, 1, 2), their
  // centres faked: slots 0 and 2 equally far from the goal point, slot 1 farther.
  void build_star() {
    colltest::MeshSpec s;
    const uint16_t a = s.vertex(0, 0, 0), b = s.vertex(0, 0, 6), cc = s.vertex(6, 0, 0);
    const uint16_t l = s.vertex(-6, 0, 3), d = s.vertex(6, 0, 6), u = s.vertex(3, 0, -6);
    s.triangle(0, 0, a, b, cc);
    s.triangle(0, 0, b, a, l);
    s.triangle(0, 0, cc, b, d);
    s.triangle(0, 0, a, cc, u);
    routes.mesh = colltest::build_mesh(g, s);
    // From the goal point (-10, -10) the squared distances are 64 + 169 = 233 for triangle 1, 196
    // + 196 = 392 for triangle 2 and 169 + 64 = 233 for triangle 3.
    centres = {{routes.tri(0), {1, 0, 1}},
               {routes.tri(1), {-2, 0, 3}},
               {routes.tri(2), {4, 0, 4}},
               {routes.tri(3), {3, 0, -2}}};
    fake(sym::tri_centre_xz, [this](guest::Guest& fg) { game::math::write_vec3(fg, fg.a1(), centres.at(fg.a0())); });
    g.write(kSearchRecord, RouteSearch::goal_triangle, 0x80290000u);  // never reached
    game::math::write_vec3(g, kSearchRecord + RouteSearch::goal_position.off, {-10.0f, 0.0f, -10.0f});
  }
  Routes routes{g, fakes};
  std::map<uint32_t, Vec3Value> centres;
};

TEST_F(RouteSearchTest, NeighboursNearestFirstEqualOnesByRule) {
  build_star();
  // The mesh builder links the neighbours, so their slots are checked first; the order expected
  // below means nothing if they differ.
  ASSERT_EQ(g.read(routes.tri(0), CT::nb[0]), routes.tri(1));
  ASSERT_EQ(g.read(routes.tri(0), CT::nb[1]), routes.tri(2));
  ASSERT_EQ(g.read(routes.tri(0), CT::nb[2]), routes.tri(3));
  visit(0, routes.tri(0));
  ASSERT_EQ(used(), 4);
  EXPECT_EQ(g.read(node(1), RouteNode::triangle), routes.tri(1)) << "three: equal ones keep slot order";
  EXPECT_EQ(g.read(node(2), RouteNode::triangle), routes.tri(3));
  EXPECT_EQ(g.read(node(3), RouteNode::triangle), routes.tri(2)) << "the farthest last";
}

TEST_F(RouteSearchTest, TwoEqualCandidatesTryTheHigherSlotFirst) {
  build_star();
  // Closing triangle 2 leaves just the two candidates at distance 233. The tie now goes to slot 2
  // before slot 0, the reverse of the order with three candidates.
  for (uint32_t e = 0; e < 3; e++) routes.blocked.insert({routes.tri(2), e});
  visit(0, routes.tri(0));
  ASSERT_EQ(used(), 3);
  EXPECT_EQ(g.read(node(1), RouteNode::triangle), routes.tri(3));
  EXPECT_EQ(g.read(node(2), RouteNode::triangle), routes.tri(1));
}

TEST_F(RouteSearchTest, NodeCapKeepsTheBestNode) {
  routes.build_strip(3);
  // The visited triangle is the goal itself, so the visit would replace the best node if it could
  // get a node.
  g.write(kSearchRecord, RouteSearch::goal_triangle, routes.tri(0));
  const uint32_t best = node(0);
  g.write(best, RouteNode::cost, 50.0f);
  g.write(kSearchRecord, RouteSearch::best, best);
  // At 200 nodes the record is full: the visit takes nothing, and the best node of cost 50 stays.
  g.write(kSearchRecord, RouteSearch::used, 200);
  visit(0, routes.tri(0));
  EXPECT_EQ(used(), 200);
  EXPECT_EQ(g.read(kSearchRecord, RouteSearch::best), best);

  // One node is left, index 199. It reaches the goal at cost 0, less than 50, and becomes the
  // best.
  g.write(kSearchRecord, RouteSearch::used, 199);
  g.write(kSearchRecord, RouteSearch::next_free, node(199));
  visit(0, routes.tri(0));
  EXPECT_EQ(used(), 200);
  EXPECT_EQ(g.read(kSearchRecord, RouteSearch::best), node(199)) << "the last node, cheaper, is taken";
}

TEST_F(RouteSearchTest, StackGuardStopsTheRecursion) {
  routes.build_strip(3);
  g.write(kSearchRecord, RouteSearch::goal_triangle, routes.tri(2));
  const uint32_t call_home = 16;  // call_guest's area below the caller's sp
  struct Case {
    const char* name;
    uint32_t sp;
    int32_t nodes;
  };
  // A visit goes ahead if the stack pointer is at or above the limit on entry. In the third case
  // the first visit enters one frame above the limit, the second exactly on it and the third a
  // frame below, which leaves two nodes. Eight bytes less, as in the second case, costs one visit.
  const Case kCases[] = {
      {"below the guard", kStackLimit + call_home - 8, 0},
      {"one visit", kStackLimit + call_home + kVisitFrame - 8, 1},
      {"two visits", kStackLimit + call_home + kVisitFrame, 2},
      {"all three", kStackLimit + call_home + 2 * kVisitFrame, 3},
  };
  for (const Case& k : kCases) {
    g.write(kSearchRecord, RouteSearch::used, 0);
    g.write(kSearchRecord, RouteSearch::next_free, kSearchRecord + RouteSearch::nodes);
    // The real stack pointer is put back before the next guest call, which would otherwise run on
    // the lowered stack.
    const uint32_t sp = g.sp();
    g.set_sp(k.sp);
    visit(0, routes.tri(0));
    g.set_sp(sp);
    EXPECT_EQ(used(), k.nodes) << k.name;
    // Clears the marks of this case, so that the next one can enter the same triangles again.
    call_guest(g, sym::tri_clear_flag8000, routes.tri(0));
  }
}

TEST_F(RouteSearchTest, TriangleOutsideTheRectangleIsLeftOut) {
  routes.build_strip(3);
  g.write(kSearchRecord, RouteSearch::goal_triangle, routes.tri(2));
  // The triangle is turned away before it takes a node or gets a mark, so nothing has to be undone
  // for it.
  g.write_f32(kSearchRecord + RouteSearch::bounds + 0x0, 50.0f);  // min x beyond every vertex
  visit(0, routes.tri(0));
  EXPECT_EQ(used(), 0);
  EXPECT_EQ(g.read(routes.tri(0), CT::flags) & 0x8000, 0);
}

TEST_F(RouteSearchTest, StartOnTheGoalIsTheBestNode) {
  routes.build_strip(3);
  g.write(kSearchRecord, RouteSearch::goal_triangle, routes.tri(1));
  // The search ends at once on the goal: no neighbour gets a node, and the first node is both
  // start and best.
  visit(0, routes.tri(1));
  EXPECT_EQ(used(), 1);
  EXPECT_EQ(g.read(kSearchRecord, RouteSearch::best), node(0));
  EXPECT_EQ(g.read(node(0), RouteNode::depth), 0);
  EXPECT_EQ(g.read(node(0), RouteNode::cost), 0.0f);
  EXPECT_EQ(g.read(routes.tri(1), CT::flags) & 0x8000, 0) << "the goal is never marked";
}

}  // namespace
