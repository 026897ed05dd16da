// Routes over the floor triangles (0x00283430 route_search_visit,
// 0x00283A50 route_follow): a depth-first, nearest-first search from the
// target's triangle back to the actor's, and the walk along a kept route.
#include "game/world/route.h"

#include <utility>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/vector.h"
#include "game/world/sym.h"

namespace game::world {

using game::actor::Actor;
using game::collision::CollisionTriangle;
using game::collision::CollisionVertex;
using game::collision::MoverState;
using game::collision::XzBounds;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace route_globals;
using C = game::actor::ActorStateController;
using CT = CollisionTriangle;
using R = RouteSearch;
using N = RouteNode;

namespace {

constexpr uint16_t kVisited = game::collision::kTriVisited;
constexpr uint32_t kRouteAllocFlags = 3;
constexpr int32_t kDirectDepth = 3;  // chains shorter than this steer at the target itself
constexpr int8_t kNoSlot = -1;

// One corner inside the box, edges included, is enough, so a triangle that straddles the border
// still takes part in the search.
bool inside_bounds(const Guest& g, uint32_t r, uint32_t t) {
  const float min_x = g.read(r + R::bounds, XzBounds::min_x), max_x = g.read(r + R::bounds, XzBounds::max_x);
  const float min_z = g.read(r + R::bounds, XzBounds::min_z), max_z = g.read(r + R::bounds, XzBounds::max_z);
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t v = g.read(t, CT::v[i]);
    const float x = g.read(v, CollisionVertex::x), z = g.read(v, CollisionVertex::z);
    if (min_x <= x && x <= max_x && min_z <= z && z <= max_z) return true;
  }
  return false;
}

// A candidate entry holds the neighbour slot (0 to 2) in its first word and the squared distance
// to the goal as a float at +4.
uint32_t candidate(uint32_t i) { return kCandidates + i * kCandidateSize; }
float candidate_distance(const Guest& g, uint32_t entry) { return g.f32(entry + 4); }

void centre_of(Guest& g, uint32_t t, uint32_t out) { call_guest(g, sym::tri_centre_xz, t, out); }

}  // namespace

/// 0x00283430 route_search_visit: a0 parent node or 0, a1 triangle. Adds a
/// node for the triangle to the running search (kSearch) and visits the
/// crossable neighbours nearest the goal first; each visit takes a 48-byte
/// guest frame, so the stack guard sees the console's depth.
void route_search_visit(Guest& g, uint32_t parent, uint32_t t) {
  if (g.sp() < kStackLimit) return;
  const uint32_t r = kSearch.get(g);
  if (g.read(r, R::used) >= static_cast<int32_t>(R::kNodes)) return;
  if (!inside_bounds(g, r, t)) return;

  float cost = 0.0f;
  int32_t depth = 0;
  const uint32_t best = g.read(r, R::best);
  if (parent != 0) {
    cost = g.read(parent, N::cost) + call_guest<float>(g, sym::tri_centre_distance_xz, g.read(parent, N::triangle), t);
    depth = g.read(parent, N::depth) + 1;
    kCost.set(g, cost);
    kDepth.set(g, depth);
    // An equal cost is dropped too, so the first chain found wins a tie. The test comes before a
    // node is taken, so a pruned visit uses up none of the kNodes.
    if (best != 0 && cost >= g.read(best, N::cost)) return;
  }
  const uint32_t node = g.read(r, R::next_free);
  g.write(r, R::next_free, node + N::size);
  g.write(r, R::used, g.read(r, R::used) + 1);
  g.write(node, N::triangle, t);
  g.write(node, N::parent, parent);
  g.write(node, N::depth, depth);
  g.write(node, N::cost, cost);

  // The goal returns before the visited mark is set below, so a later, cheaper chain can still
  // reach it and replace best.
  if (t == g.read(r, R::goal_triangle)) {
    if (best == 0 || cost < g.read(best, N::cost)) g.write(r, R::best, node);
    return;
  }

  GuestFrame frame(g, kVisitFrame);
  g.write(t, CT::flags, static_cast<uint16_t>(g.read(t, CT::flags) | kVisited));
  const Vec3Value goal = read_vec3(g, r + R::goal_position.off);
  int32_t count = 0;
  for (uint32_t k = 0; k < 3; k++) {
    const uint32_t n = g.read(t, CT::nb[k]);
    kNeighbour.set(g, n);
    if (n == 0 || (g.read(n, CT::flags) & kVisited) != 0) continue;
    // The search runs from the target to the actor, but the actor will walk the other way, from n
    // into t. So the crossing test needs n's own edge that leads back to t; a neighbour without
    // such a link is skipped.
    int32_t edge = -1;
    for (uint32_t e = 0; e < 3 && edge < 0; e++)
      if (g.read(n, CT::nb[e]) == t) edge = static_cast<int32_t>(e);
    if (edge < 0) continue;
    centre_of(g, n, kCentre);
    if (call_guest<uint32_t>(g, sym::tri_edge_crossable, r + R::mover, n, edge, kCentre) == 0) continue;
    const Vec3Value c = read_vec3(g, kCentre);
    const float dx = c.x - goal.x, dy = c.y - goal.y, dz = c.z - goal.z;
    const uint32_t entry = candidate(static_cast<uint32_t>(count));
    g.write_u32(entry, k);
    g.write_f32(entry + 4, dx * dx + dy * dy + dz * dz);
    count++;
    kCandidateCount.set(g, count);
  }

  uint32_t order[3] = {candidate(0), candidate(1), candidate(2)};
  auto exchange = [&](uint32_t i, uint32_t j) {
    if (candidate_distance(g, order[i]) > candidate_distance(g, order[j])) std::swap(order[i], order[j]);
  };
  // Two candidates at equal distance are exchanged, while three keep their slot order on ties.
  // With three, distances 9, 4, 1 become 4, 9, 1, then 4, 1, 9, then 1, 4, 9.
  if (count == 2) {
    if (!(candidate_distance(g, order[1]) > candidate_distance(g, order[0]))) std::swap(order[0], order[1]);
  } else if (count == 3) {
    exchange(0, 1);
    exchange(1, 2);
    exchange(0, 1);
  }
  // Deeper visits overwrite the scratch globals: keep the slots in this frame.
  for (uint32_t i = 0; i < 3; i++)
    g.write_u8(frame.addr(i), static_cast<uint8_t>(static_cast<int32_t>(i) < count ? g.s32(order[i]) : kNoSlot));
  // The visited test was made when the slots were collected. A slot may therefore name a triangle
  // that an earlier sibling's visit has marked since, and it is still visited, with the cost of
  // this chain.
  for (uint32_t i = 0; i < 3; i++) {
    const int8_t slot = static_cast<int8_t>(g.u8(frame.addr(i)));
    if (slot == kNoSlot) break;
    route_search_visit(g, node, g.read(t, CT::nb[static_cast<uint32_t>(slot)]));
  }
}
GUEST_ROUTINE(route_search_visit);

/// 0x00283A50 route_follow: a0 actor, a1..a3 target x, y, z, stack: the
/// target's floor triangle, the crossing word of the mover record, the
/// output point, keep flag. 1 with the point to steer toward in the output,
/// 0 when there is none. A kept route is followed whatever target is named.
uint32_t route_follow(Guest& g, uint32_t actor, float x, float y, float z, uint32_t target_triangle, uint32_t crossing,
                      uint32_t out, uint32_t keep) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t floor = g.read(actor, Actor::floor);
  if (const uint32_t handle = g.read(c, C::route_handle); handle != 0) {
    const uint32_t points = g.read(handle, ::game::kernel::MemHandle::data);
    const uint32_t count = g.read(c, C::route_points);
    // When the actor has left the point at route_at, the first point with its floor triangle
    // becomes the current one. If none matches, both indices stay and the actor keeps heading for
    // the same point.
    if (g.read(points + g.read(c, C::route_at) * N::size, N::triangle) != floor) {
      for (uint32_t k = 0; k < count; k++) {
        if (g.read(points + k * N::size, N::triangle) != floor) continue;
        g.write(c, C::route_at, static_cast<uint8_t>(k));
        // Aims two points ahead, capped at the last: with 5 points, k = 1 gives 3, and k = 3 or 4
        // gives 4.
        g.write(c, C::route_toward, static_cast<uint8_t>(k + 2 > count - 1 ? count - 1 : k + 2));
        break;
      }
    }
    // Both indices meet at the last point, which ends the route. Clearing the handle after the
    // free lets the next call search anew; out is left unwritten.
    if (g.read(c, C::route_at) == g.read(c, C::route_toward)) {
      call_guest(g, sym::mem_free, guest::unread, handle);
      g.write(c, C::route_handle, 0u);
      return 0;
    }
    centre_of(g, g.read(points + g.read(c, C::route_toward) * N::size, N::triangle), out);
    return 1;
  }

  // The target itself is the default output, and the later returns of 1 for short chains rely on
  // it.
  write_vec3(g, out, {x, y, z});
  if (g.read(actor, Actor::standing_on) != 0 || floor == 0 || target_triangle == 0 || target_triangle == floor)
    return 1;

  GuestFrame frame(g, 16 + R::size);
  const uint32_t r = frame.addr(16);
  kSearch.set(g, r);
  const Vec3Value a = read_vec3(g, actor + Actor::position.off);
  // Goal and start are swapped on purpose: with the actor's triangle as the goal, parent links
  // followed from the best node lead from the actor toward the target.
  g.write(r, R::goal_triangle, floor);
  write_vec3(g, r + R::goal_position.off, a);
  g.write(r, R::start_triangle, target_triangle);
  write_vec3(g, r + R::target_position.off, {x, y, z});
  const float k = kSearchMargin.get(g);
  g.write(r + R::bounds, XzBounds::min_x, a.x - k);
  g.write(r + R::bounds, XzBounds::min_z, a.z - k);
  g.write(r + R::bounds, XzBounds::max_x, a.x + k);
  g.write(r + R::bounds, XzBounds::max_z, a.z + k);
  for (uint32_t i = 0; i < 3; i++)
    call_guest(g, sym::bounds_xz_extend, r + R::bounds, 1, g.read(target_triangle, CT::v[i]));
  g.write(r, R::next_free, r + R::nodes);
  g.write(r, R::used, 0);
  g.write(r, R::best, 0u);
  // The whole mover record is zeroed before its three fields are set, as guest stack memory may
  // hold old values; the order must stay.
  for (uint32_t off = 0; off < MoverState::size; off += 4) g.write_u32(r + R::mover + off, 0);
  g.write(r + R::mover, MoverState::body, actor);
  g.write(r + R::mover, MoverState::params, crossing);
  write_vec3(g, r + R::mover + MoverState::goal.off, {x, y, z});

  route_search_visit(g, 0, target_triangle);
  // Runs before best is examined, so it also happens when the search has found nothing.
  call_guest(g, sym::tri_clear_flag8000, target_triangle);

  const uint32_t best = g.read(r, R::best);
  if (best == 0) return 0;
  if (g.read(best, N::depth) < kDirectDepth) return 1;
  // A depth of at least 3 guarantees both parent links. The result is the triangle two steps from
  // the actor's, the same lead that a kept route uses.
  centre_of(g, g.read(g.read(g.read(best, N::parent), N::parent), N::triangle), out);

  if (keep != 0) {
    uint32_t n = 0;
    for (uint32_t p = best; p != 0; p = g.read(p, N::parent)) n++;
    if (const uint32_t old = g.read(c, C::route_handle); old != 0) {
      call_guest(g, sym::mem_free, guest::unread, old);
      g.write(c, C::route_handle, 0u);
    }
    const uint32_t h =
        call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, n * N::size, kRouteAllocFlags, guest::unread);
    g.write(c, C::route_at, static_cast<uint8_t>(0));
    g.write(c, C::route_points, static_cast<uint8_t>(n));
    g.write(c, C::route_handle, h);
    // n is the depth plus one, so at least 4 here, and route_toward becomes 2, the point just
    // written to out.
    g.write(c, C::route_toward, static_cast<uint8_t>(n < 2 ? 1 : 2));
    if (h != 0) {
      const uint32_t points = g.read(h, ::game::kernel::MemHandle::data);
      kPointCounter.set(g, 0);
      // Point 0 is the actor's triangle and the last is the target's. The nodes must be copied
      // because they live in this call's frame; the copied parent words still point there, so a
      // kept route may be read by index but not through them.
      for (uint32_t p = best, i = 0; p != 0; p = g.read(p, N::parent), i++) {
        for (uint32_t w = 0; w < N::size; w += 4) g.write_u32(points + i * N::size + w, g.u32(p + w));
        kPointCounter.set(g, static_cast<int32_t>(i + 1));
      }
    }
  }
  return 1;
}
GUEST_ROUTINE(route_follow);

}  // namespace game::world
