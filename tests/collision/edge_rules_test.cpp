// tri_edge_crossable: one row per rule, over two triangles sharing an edge
// and a third, apart, that a one-way link may lead down to.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/collision/support/mover_support.h"

namespace {

using namespace game::collision;
using game::actor::Actor;
using game::actor::ActorStateController;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using game::guest::call_guest;
using S = MoverState;

// Fixed guest addresses, 0x100 apart, for the state, its params and the point on the edge. The
// mesh is placed by its builder and reached through the addresses that the builder returns.
constexpr uint32_t kState = 0x80310000;
constexpr uint32_t kParams = 0x80310100;
constexpr uint32_t kPoint = 0x80310200;
constexpr uint32_t kBody = colltest::kBodyArea;

// The order matters: each value is an index into the want array of the test, which turns it into
// 0, the address of N or the address of B.
enum Want { kRefuse, kNeighbour, kBelow };

// The parts of an area record that the rules read. Each field goes to the record offset in its
// name or comment, and the zero defaults set off no area rule.
struct Area {
  uint32_t flags = 0;  // +0x44
  uint16_t w52 = 0, w54 = 0;
};

// One row of the table. The defaults describe an ordinary crossing from T to N that is allowed, as
// the row "13: flat to flat" shows, so a row names just what differs. Designated initialisers must
// follow the declaration order, so moving a field here means reordering the rows that use it.
struct Case {
  const char* name;
  Want want;
  uint16_t t_flags = 0, n_flags = 0;
  // Permissions given by the mover's params. Several rules accept either one of these or a
  // matching bit in creature_flags, and the rows try both ways.
  uint32_t params = 0;
  uint32_t creature_flags = 0;  // the body's descriptor queries
  bool player = false;          // actor_is_player_kind answers 1 (a creature's descriptor otherwise)
  Area at{}, an{};
  bool routing = false;
  uint32_t world_mode = 0;
  // The two shared vertices stay at height 0, so a nonzero value tilts the triangle about the
  // shared edge: n_height = 1 makes N rise away from T, and -1 makes it fall.
  int32_t t_height = 0, n_height = 0;  // floor of the vertex each triangle has alone
  // Ceiling given to every vertex. It matters to rule 8, and there when N has kTriCeiling and T
  // does not.
  int32_t ceiling = 10;
  float body_y = 0.0f;
  Vec3Value point{2, 0, 2};  // on the shared edge
  // Edge 1 joins T's vertices 1 and 2. Edge 0, from (0, 0) to (0, 4), has nothing on its other
  // side and serves the first rule.
  int32_t edge = 1;
  bool one_way = false;  // t links to n, n does not link back
  // Flag word of the body's controller. In the rows 0x20000 lifts the area rule and 0x40000 the
  // steepness rule.
  uint32_t controller = 0;
  float heading = 0.0f;
};

// T (0) over (0, 0), (0, 4), (4, 0); N (1) across T's edge 1 over (0, 4),
// (4, 4), (4, 0); B (2) over (8, 8), (8, 12), (12, 8) at floor -2.
colltest::MeshSpec level(const Case& c) {
  colltest::MeshSpec s;
  // Vertices 0 and 3 belong to one triangle each and take the row's heights. Vertices 1 and 2 are
  // the shared edge.
  s.vertex(0, c.t_height, 0, c.ceiling);
  s.vertex(0, 0, 4, c.ceiling);
  s.vertex(4, 0, 0, c.ceiling);
  s.vertex(4, c.n_height, 4, c.ceiling);
  // B has three vertices of its own, so no edge joins it to T or N and it can be reached just by
  // looking for a floor under the point.
  s.vertex(8, -2, 8, c.ceiling);
  s.vertex(8, -2, 12, c.ceiling);
  s.vertex(12, -2, 8, c.ceiling);
  s.triangle(0, c.t_flags, 0, 1, 2);
  s.triangle(1, c.n_flags, 1, 3, 2);
  s.triangle(2, 0, 4, 5, 6);
  // T names N in slot 1 and N names nobody. Rule 2 needs this as well as kTriOneWay on T: with the
  // flag alone and N linking back, the edge is an ordinary one.
  if (c.one_way) {
    constexpr uint16_t kNone = PackedTriangle::kNoNeighbour;
    s.triangles[0].nb = std::array<uint16_t, 3>{kNone, 1, kNone};
    s.triangles[1].nb = std::array<uint16_t, 3>{kNone, kNone, kNone};
  }
  return s;
}

class EdgeRulesTest : public colltest::MoverTest {
 protected:
  // Puts the body on T, writes all the inputs of the row and asks about the edge. The result is 0
  // for a refusal or else the guest address of the triangle to go to. The mesh must already be
  // built, since its triangle and area addresses are used here.
  uint32_t crossable(const Case& c, const colltest::Mesh& mesh) {
    colltest::make_body(g, kBody,
                        {.x = 1,
                         .y = c.body_y,
                         .z = 1,
                         .floor = mesh.triangle(0),
                         .descriptor_kind = c.player ? game::actor::kDescPlayer : game::actor::kDescCreature,
                         .creature_flags = c.creature_flags});
    g.write(kBody + Actor::controller, ActorStateController::hit_points, uint16_t{100});
    // Written through the controller's own address, so the flags are its first word.
    g.write_u32(kBody + Actor::controller, c.controller);
    g.write(kBody, Actor::heading, c.heading);
    colltest::write_params(g, kParams, {.flags = c.params});
    // With the state zeroed, the body and the params are its only inputs here; nothing is carried
    // over from the row before.
    g.fill(kState, 0, S::size);
    g.write(kState, S::body, kBody);
    g.write(kState, S::params, kParams);
    write_vec3(g, kPoint, c.point);
    // Routing and the world mode live in globals, outside the mover state. Both are written for
    // every row, with zeros too, so that a value such as mode 500 does not reach the next one.
    edge_data::kRoutePlanning.set(g, c.routing ? 1u : 0u);
    g.write(World::base, World::destination_key, c.world_mode);
    // Area 0 takes the values for T, the side being left, and area 1 those for N, the side being
    // entered. The area of B gets no values here.
    const Area* areas[2] = {&c.at, &c.an};
    for (uint32_t i = 0; i < 2; i++) {
      g.write(mesh.area(i), AreaRecord::area_flags, areas[i]->flags);
      g.write(mesh.area(i), AreaRecord::unk_52, areas[i]->w52);
      g.write(mesh.area(i), AreaRecord::unk_54, areas[i]->w54);
    }
    return call_guest<uint32_t>(g, sym::tri_edge_crossable, kState, mesh.triangle(0), c.edge, kPoint);
  }
};

constexpr uint32_t kWet = kTriLiquid;
// With this flag on the area of N, its liquid no longer counts: the row enters without any liquid
// permission.
constexpr uint32_t kDryArea = 0x20000000;
constexpr uint32_t kArea8 = 0x400000;
// A quarter of pi, in radians. The last two rows use it as the heading that lets the player onto
// the slide, and add 2 radians for the one that does not.
constexpr float kEdgeYaw = 0.78539816f;  // edge 1 of T runs toward +x, -z

// The number in front of a name is the rule that decides the row. A refusal by an early rule
// stands whatever a later one would say: under a low ceiling the controller's 0x20000 does not
// help, because rule 8 comes before rule 9. When rules are added or moved, the rows that set off
// two of them are the ones to watch.
TEST_F(EdgeRulesTest, RulesInOrder) {
  // Two rules turn on numbers. For rule 8, with a ceiling of 1, a point at y = 2 is refused and
  // one at 0.5 passes, unless T has a ceiling too. For rule 13, an N rising to 1 needs
  // kMoverClimb, except when the feet at 2.5 are already above its top; while routing that
  // exception is dropped. An N falling to -1 needs kMoverDrop. Steep to steep passes without
  // either.
  const Case kCases[] = {
      {.name = "1: no neighbour", .want = kRefuse, .edge = 0},
      {.name = "2: one-way link without permission", .want = kRefuse, .t_flags = kTriOneWay, .one_way = true},
      {.name = "2: one-way link into n",
       .want = kNeighbour,
       .t_flags = kTriOneWay,
       .params = kMoverDrop,
       .one_way = true},
      {.name = "2: one-way link by the descriptor",
       .want = kNeighbour,
       .t_flags = kTriOneWay,
       .creature_flags = 0x2,
       .one_way = true},
      {.name = "2: point outside n: the floor below",
       .want = kBelow,
       .t_flags = kTriOneWay,
       .params = kMoverDrop,
       .point = {9, 0, 9},
       .one_way = true},
      {.name = "2: point outside n over no floor",
       .want = kRefuse,
       .t_flags = kTriOneWay,
       .params = kMoverDrop,
       .point = {20, 0, 20},
       .one_way = true},
      {.name = "2: n links back: an ordinary edge", .want = kNeighbour, .t_flags = kTriOneWay},
      {.name = "4: route into a closed area", .want = kRefuse, .an = {.w54 = 0x8}, .routing = true},
      {.name = "4: closed area without routing", .want = kNeighbour, .an = {.w54 = 0x8}},
      {.name = "4: route within closed areas",
       .want = kNeighbour,
       .at = {.w54 = 0x8},
       .an = {.w54 = 0x8},
       .routing = true},
      {.name = "5: switchable and off", .want = kRefuse, .n_flags = kTriSwitchable},
      {.name = "5: switchable and on", .want = kNeighbour, .n_flags = kTriSwitchable | kTriSwitchedOn},
      {.name = "5: switchable by params", .want = kNeighbour, .n_flags = kTriSwitchable, .params = kMoverSwitchable},
      {.name = "6: leaving a zone", .want = kRefuse, .t_flags = kTriZone},
      {.name = "6: leaving a zone by params", .want = kNeighbour, .t_flags = kTriZone, .params = kMoverZoneLeave},
      {.name = "6: entering a zone", .want = kRefuse, .n_flags = kTriZone, .params = kMoverZoneLeave},
      {.name = "6: entering a zone by the descriptor",
       .want = kNeighbour,
       .n_flags = kTriZone,
       .creature_flags = 0x200},
      {.name = "7: zone in world mode 500",
       .want = kRefuse,
       .n_flags = kTriZone,
       .params = kMoverZoneEnter,
       .world_mode = 500},
      {.name = "7: zone in mode 500 while routing",
       .want = kNeighbour,
       .n_flags = kTriZone,
       .params = kMoverZoneEnter,
       .routing = true,
       .world_mode = 500},
      {.name = "7: within a zone in mode 500",
       .want = kRefuse,
       .t_flags = kTriZone,
       .n_flags = kTriZone,
       .world_mode = 500},
      {.name = "8: ceiling below the point", .want = kRefuse, .n_flags = kTriCeiling, .ceiling = 1, .point = {2, 2, 2}},
      {.name = "8: ceiling above the point",
       .want = kNeighbour,
       .n_flags = kTriCeiling,
       .ceiling = 1,
       .point = {2, 0.5f, 2}},
      {.name = "8: from under a ceiling",
       .want = kNeighbour,
       .t_flags = kTriCeiling,
       .n_flags = kTriCeiling,
       .ceiling = 1,
       .point = {2, 2, 2}},
      {.name = "9: controller bypass of the area rules",
       .want = kNeighbour,
       .an = {.flags = kArea8},
       .controller = 0x20000},
      {.name = "9: controller bypass of steepness",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .n_height = 8,
       .controller = 0x40000},
      {.name = "9: after rules 1 to 8",
       .want = kRefuse,
       .n_flags = kTriCeiling,
       .ceiling = 1,
       .point = {2, 2, 2},
       .controller = 0x20000},
      {.name = "10: entering an 0x400000 area", .want = kRefuse, .an = {.flags = kArea8}},
      {.name = "10: by params", .want = kNeighbour, .params = kMoverArea400000Enter, .an = {.flags = kArea8}},
      {.name = "10: by the descriptor", .want = kNeighbour, .creature_flags = 0x10, .an = {.flags = kArea8}},
      {.name = "10: leaving it", .want = kRefuse, .at = {.flags = kArea8}},
      {.name = "10: leaving it by params",
       .want = kNeighbour,
       .params = kMoverArea400000Leave,
       .at = {.flags = kArea8}},
      {.name = "11: entering an 0x80 area", .want = kRefuse, .an = {.w52 = 0x80}},
      {.name = "11: by params", .want = kNeighbour, .params = kMoverArea80Enter, .an = {.w52 = 0x80}},
      {.name = "11: leaving it", .want = kRefuse, .at = {.w52 = 0x80}},
      {.name = "11: leaving it by the descriptor", .want = kNeighbour, .creature_flags = 0x1000, .at = {.w52 = 0x80}},
      {.name = "12: into liquid", .want = kRefuse, .n_flags = kWet},
      {.name = "12: into liquid by params", .want = kNeighbour, .n_flags = kWet, .params = kMoverLiquidEnter},
      {.name = "12: into a dry area's liquid", .want = kNeighbour, .n_flags = kWet, .an = {.flags = kDryArea}},
      {.name = "12: out of liquid", .want = kRefuse, .t_flags = kWet},
      {.name = "12: out of liquid by the descriptor", .want = kNeighbour, .t_flags = kWet, .creature_flags = 0x8},
      {.name = "12: within liquid", .want = kNeighbour, .t_flags = kWet, .n_flags = kWet},
      {.name = "13: steep only, onto steep",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .params = kMoverSteepOnly,
       .n_height = -8},
      {.name = "13: steep only, onto flat", .want = kRefuse, .params = kMoverSteepOnly},
      {.name = "13: flat to flat", .want = kNeighbour},
      {.name = "13: steep to steep", .want = kNeighbour, .t_flags = kTriSteep, .n_flags = kTriSteep, .n_height = 8},
      {.name = "13: player off a steep floor", .want = kNeighbour, .t_flags = kTriSteep, .player = true, .n_height = 8},
      {.name = "13: player low on a slide onto a steep floor",
       .want = kRefuse,
       .t_flags = kTriSteep | kTriSlide,
       .n_flags = kTriSteep,
       .player = true,
       .body_y = 0.5f},
      {.name = "13: player lifted off the slide",
       .want = kNeighbour,
       .t_flags = kTriSteep | kTriSlide,
       .n_flags = kTriSteep,
       .player = true,
       .body_y = 1.5f},
      {.name = "13: up onto steep without climb", .want = kRefuse, .n_flags = kTriSteep, .n_height = 1},
      {.name = "13: up onto steep by climb",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .params = kMoverClimb,
       .n_height = 1},
      {.name = "13: up onto steep, its top below the feet",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .n_height = 1,
       .body_y = 2.5f},
      {.name = "13: the same while routing",
       .want = kRefuse,
       .n_flags = kTriSteep,
       .routing = true,
       .n_height = 1,
       .body_y = 2.5f},
      {.name = "13: down onto steep without drop", .want = kRefuse, .n_flags = kTriSteep, .n_height = -1},
      {.name = "13: down onto steep by drop",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .params = kMoverDrop,
       .n_height = -1},
      {.name = "13: climb and drop, either way",
       .want = kNeighbour,
       .n_flags = kTriSteep,
       .params = kMoverClimb | kMoverDrop,
       .n_height = -1},
      {.name = "13: player facing across onto a higher slide",
       .want = kNeighbour,
       .n_flags = kTriSteep | kTriSlide,
       .player = true,
       .n_height = 1,
       .heading = kEdgeYaw},
      {.name = "13: player facing away from it",
       .want = kRefuse,
       .n_flags = kTriSteep | kTriSlide,
       .player = true,
       .n_height = 1,
       .heading = kEdgeYaw + 2.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes the fakes of the row before, so that other rows run the real descriptor queries.
    fakes.restore();
    // Picks out the last two rows: a player on a T that is not steep, with a slide as N. The rows
    // that start on a steep T keep the real answers.
    if (c.player && c.creature_flags == 0 && (c.n_flags & kTriSlide) && !(c.t_flags & kTriSteep)) {
      // A player that neither climbs nor drops by its descriptor: only its
      // heading can let it onto the slide.
      fake(sym::actor_desc_bit3c_0001, [](guest::Guest& fg) { fg.set_v0(0); });
      fake(sym::actor_desc_bit3c_0002, [](guest::Guest& fg) { fg.set_v0(0); });
    }
    // Flags, heights and links are part of the mesh, so each row needs its own, and it has to
    // exist before crossable reads its addresses.
    const colltest::Mesh mesh = colltest::build_mesh(g, level(c));
    // Indexed by Want, so the entries must stay in the order of that enum.
    const uint32_t want[] = {0, mesh.triangle(1), mesh.triangle(2)};
    EXPECT_EQ(crossable(c, mesh), want[c.want]);
  }
}

}  // namespace
