// Whether a body may step from its floor triangle across one edge: guest
// 0x00278704. The rules run in a fixed order and the first that decides
// ends the call; a permission is granted by a MoverParams bit or by the
// body's descriptor.
#include "game/collision/edge_rules.h"

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/math_calls.h"
#include "game/collision/mesh.h"
#include "game/collision/slope.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::collision {

using game::actor::Actor;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CT = CollisionTriangle;
using CV = CollisionVertex;
using S = MoverState;
using MP = MoverParams;
using namespace edge_data;

namespace {

constexpr uint32_t kAreaLiquidKind8 = 0x400000;  // AreaRecord::area_flags
constexpr uint32_t kAreaDry = 0x20000000;        // liquid triangles of the area are not wet
constexpr uint16_t kArea52Bit = 0x80;
constexpr uint16_t kArea54RouteBlock = 0x8;
// Controller flags (Actor +0x168) that let a kind-1 body past the area, liquid and steepness rules.
constexpr uint32_t kControllerEdgeFree = 0x20000 | 0x40000;

bool linked_back(const Guest& g, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 3; i++)
    if (g.read(to, CT::nb[i]) == from) return true;
  return false;
}

bool query(Guest& g, uint32_t routine, uint32_t body) { return call_guest<uint32_t>(g, routine, body) != 0; }

float vertex_floor_sum(const Guest& g, uint32_t t) {
  float sum = g.read(g.read(t, CT::v[0]), CV::floor);
  sum = sum + g.read(g.read(t, CT::v[1]), CV::floor);
  return sum + g.read(g.read(t, CT::v[2]), CV::floor);
}

float vertex_floor_max(const Guest& g, uint32_t t) {
  float top = g.read(g.read(t, CT::v[0]), CV::floor);
  for (uint32_t i = 1; i < 3; i++)
    if (const float y = g.read(g.read(t, CT::v[i]), CV::floor); y > top) top = y;
  return top;
}

// A crossing between two kinds of triangle or area: leaving needs one
// permission, entering the other.
struct Crossing {
  bool from, to;
};

}  // namespace

/// 0x00278704 tri_edge_crossable: the triangle the body may enter across
/// edge e of t (the neighbour, or for a one-way link the floor under the
/// crossing point), 0 where the edge blocks it. p is the crossing point.
uint32_t tri_edge_crossable(Guest& g, uint32_t q, uint32_t t, int32_t e, uint32_t p) {
  const uint32_t body = g.read(q, S::body);
  const uint32_t flags = g.read(g.read(q, S::params), MP::flags);
  auto allowed = [&](uint32_t bit, uint32_t routine) { return (flags & bit) != 0 || query(g, routine, body); };
  const float px = g.f32(p), py = g.f32(p + 4), pz = g.f32(p + 8);

  // 1, 2: the neighbour, or the floor under a one-way link's crossing point.
  uint32_t n = g.read(t, CT::nb[static_cast<uint32_t>(e)]);
  if (n == 0) return 0;
  const uint16_t tf = g.read(t, CT::flags);
  if ((tf & kTriOneWay) && !linked_back(g, t, n)) {
    if (!allowed(kMoverDrop, sym::actor_desc_bit3c_0002)) return 0;
    if (tri_contains_xz(g, n, px, pz) == 0) {
      n = floor_below_excluding(g, t, px, g.read(body, Actor::position[1]), pz);
      if (n == 0) return 0;
    }
  }
  const uint16_t nf = g.read(n, CT::flags);

  // 3, 4: areas; while a route is planned, areas marked for it are closed.
  const uint32_t at = call_guest<uint32_t>(g, sym::world_area_record, World::base, t);
  const uint32_t an = call_guest<uint32_t>(g, sym::world_area_record, World::base, n);
  const bool routing = kRoutePlanning.get(g) != 0;
  if (routing && (g.read(at, AreaRecord::unk_54) & kArea54RouteBlock) == 0 &&
      (g.read(an, AreaRecord::unk_54) & kArea54RouteBlock) != 0)
    return 0;

  // 5: a switchable triangle that is off.
  if ((flags & kMoverSwitchable) == 0 && (nf & kTriSwitchable) && !(nf & kTriSwitchedOn)) return 0;

  // 6, 7: zones.
  const Crossing zone{(tf & kTriZone) != 0, (nf & kTriZone) != 0};
  if (zone.from && !zone.to && !allowed(kMoverZoneLeave, sym::actor_desc_bit3c_0400)) return 0;
  if (zone.to && !zone.from && !allowed(kMoverZoneEnter, sym::actor_desc_bit3c_0200)) return 0;
  if (g.read(World::base, World::destination_key) == kWorldModeRules && !routing && zone.to) return 0;

  // 8: a ceiling below the crossing point.
  if ((nf & kTriCeiling) && !(tf & kTriCeiling) && ceiling_height(g, n, px, pz) < py) return 0;

  // 9.
  if (g.read(body, Actor::kind) == game::actor::kRecordActor &&
      (g.u32(body + Actor::controller) & kControllerEdgeFree) != 0)
    return n;

  // 10, 11: area kinds.
  const uint32_t atf = g.read(at, AreaRecord::area_flags), anf = g.read(an, AreaRecord::area_flags);
  const Crossing liquid8{(atf & kAreaLiquidKind8) != 0, (anf & kAreaLiquidKind8) != 0};
  if (liquid8.from && !liquid8.to && !allowed(kMoverArea400000Leave, sym::actor_desc_bit3c_0020)) return 0;
  if (liquid8.to && !liquid8.from && !allowed(kMoverArea400000Enter, sym::actor_desc_bit3c_0010)) return 0;
  const Crossing area80{(g.read(at, AreaRecord::unk_52) & kArea52Bit) != 0,
                        (g.read(an, AreaRecord::unk_52) & kArea52Bit) != 0};
  if (area80.from && !area80.to && !allowed(kMoverArea80Leave, sym::actor_desc_bit3c_1000)) return 0;
  if (area80.to && !area80.from && !allowed(kMoverArea80Enter, sym::actor_desc_bit3c_0800)) return 0;

  // 12: liquid.
  const Crossing wet{(tf & kTriLiquid) && !(atf & kAreaDry), (nf & kTriLiquid) && !(anf & kAreaDry)};
  if (wet.from && !wet.to && !allowed(kMoverLiquidLeave, sym::actor_desc_bit3c_0008)) return 0;
  if (wet.to && !wet.from && !allowed(kMoverLiquidEnter, sym::actor_desc_bit3c_0004)) return 0;

  // 13: steepness.
  const bool steep_t = tri_is_steep(g, t) != 0, steep_n = tri_is_steep(g, n) != 0;
  if (flags & kMoverSteepOnly) return steep_n ? n : 0;
  const bool player = query(g, sym::actor_is_player_kind, body);
  bool climb = allowed(kMoverClimb, sym::actor_desc_bit3c_0001);
  const bool drop = allowed(kMoverDrop, sym::actor_desc_bit3c_0002);
  const float by = g.read(body, Actor::position[1]);
  if (player && steep_t) {
    if (!steep_n) return n;
    if ((tf & kTriSlide) && !(nf & kTriSlide) &&
        by < surface_height(g, t, g.read(body, Actor::position[0]), g.read(body, Actor::position[2])) +
                 g.f32(kSteepLiftMargin))
      return 0;
  }
  if (!steep_n || steep_t) return n;

  if ((nf & kTriSlide) && player) {
    GuestFrame frame(g, 8);
    g.write_f32(frame.addr(), tri_edge_yaw(g, t, e) + g.f32(kEdgeHeadingOffset));
    calls::angle_wrap(g, frame.addr());
    const float d = calls::angle_diff(g, g.f32(frame.addr()), g.read(body, Actor::heading));
    if ((d >= 0.0f && !(d > g.f32(kHeadingTolerancePos))) || (d < 0.0f && !(-d > g.f32(kHeadingToleranceNeg))))
      climb = true;
  }
  if (climb && drop) return n;
  if (!(vertex_floor_sum(g, n) > vertex_floor_sum(g, t))) return drop ? n : 0;
  if (climb) return n;
  if (!routing && vertex_floor_max(g, n) < by - g.f32(kClearanceBelow)) return n;
  return 0;
}
GUEST_ROUTINE(tri_edge_crossable);

}  // namespace game::collision
