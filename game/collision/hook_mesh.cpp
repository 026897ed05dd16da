// The level mesh hook: guest 0x0027CAD0. Follows the pass's move from the
// body's floor triangle across the edges it crosses, keeping the body's
// floor up to date, and offers the floor plane, the ceiling plane, the
// liquid level and a blocked edge as contacts.
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
#include "game/collision/edge_rules.h"
#include "game/collision/hooks.h"
#include "game/collision/math_calls.h"
#include "game/collision/mesh.h"
#include "game/collision/mover.h"
#include "game/collision/sym.h"
#include "game/collision/tri_plane.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::collision {

using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CT = CollisionTriangle;
using CV = CollisionVertex;
using CR = CollisionResult;
using S = MoverState;
using MP = MoverParams;
using namespace mesh_hook_data;

namespace {

constexpr uint32_t kAreaLiquidKind8 = 0x400000;
constexpr int32_t kLiquidKind8 = 8, kLiquidKind2 = 2;

using vec::dot;
using vec::sub;

// Guest locals whose addresses reach collide_contact and the vector routines.
struct Locals {
  // Six 12-byte vectors share one guest frame, and each accessor returns a fixed offset into it.
  // Only zero_point is cleared at the start; the others hold meaningful values only after the
  // branch that fills them.
  explicit Locals(Guest& g) : frame(g, 6 * 12) {}
  uint32_t zero_point() const { return frame.addr(0); }  // (0, liquid level, 0)
  uint32_t floor_normal() const { return frame.addr(12); }
  uint32_t ceiling_normal() const { return frame.addr(24); }
  uint32_t ceiling_point() const { return frame.addr(36); }
  uint32_t edge_normal() const { return frame.addr(48); }
  uint32_t edge_point() const { return frame.addr(60); }
  GuestFrame frame;
};

}  // namespace

/// 0x0027CAD0 collide_hook_mesh: see the file comment. Runs for a body with
/// a floor whose mover has a mesh response and no kMoverNoGround. Writes
/// the body's floor as it walks (also without an accepted contact) and the
/// result's wall edge at once.
void collide_hook_mesh(Guest& g, uint32_t q) {
  Locals l(g);
  // Only y is written into this point later, when a liquid level is offered, so x and z must be
  // zero from here on.
  calls::mem_set(g, l.zero_point(), 0, 12);
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  const uint32_t flags = g.read(params, MP::flags);
  if ((flags & kMoverNoGround) || g.read(body, Actor::floor) == 0 || g.read(params, MP::mesh_response) == 0) return;
  const uint32_t result = kResultPointer.get(g);
  const uint32_t position = body + Actor::position.off;

  // Fraction of the move at which it entered the current triangle. Plane crossings below it
  // happened outside that triangle.
  float entry = g.f32(kEntryStart);
  uint32_t steps = 0;
  uint32_t t = g.read(body, Actor::floor);
  for (;;) {
    // This value only decides whether the floor is tested; the contact itself is offered with the
    // mover's own floor_response.
    const int32_t floor_response =
        g.read(q, S::start_area_flag) == 0 ? g.read(params, MP::floor_response) : mover_snap_allowed(g, q, t);
    const Vec3Value move = read_vec3(g, q + S::move.off);
    const Vec3Value p = read_vec3(g, position);
    const uint32_t v0 = g.read(t, CT::v[0]);
    const uint16_t tf = g.read(t, CT::flags);

    float floor_t = g.f32(kFloorNone);
    if (g.read(q, S::on_ground) == 0 && floor_response != 0) {
      tri_normal(g, l.floor_normal(), t);
      const Vec3Value n = read_vec3(g, l.floor_normal());
      // A negative d means the move runs against the normal, towards the face. With n (0, 1, 0), a
      // body at y 10, v0 at y 4 and move.y -12, the fraction is (4 - 10) / -12 = 0.5.
      if (const float d = dot(n, move); d < 0.0f) {
        floor_t = dot(sub(read_vec3(g, v0), p), n) / d;
        // The plane was passed before t was entered, so a fixed fraction replaces the computed
        // one. The fraction only gates the offer: collide_contact receives the normal and a point,
        // not this value.
        if (floor_t < entry) floor_t = g.f32(kFloorBefore);
      }
    }

    float ceiling_t = g.f32(kCeilingNone);
    if (g.read(params, MP::floor_response) != 0 && (tf & kTriCeiling)) {
      ceiling_normal(g, l.ceiling_normal(), t);
      const Vec3Value c = read_vec3(g, l.ceiling_normal());
      if (const float d = dot(c, move); d < 0.0f) {
        // The ceiling plane passes through v0's x and z at the vertex's separate ceiling height.
        Vec3Value cp{g.read(v0, CV::x), g.read(v0, CV::ceiling), g.read(v0, CV::z)};
        if (flags & kMoverCeilingLower) {
          // Lowering the plane by the body's height lets the body's position stand in for its top:
          // a ceiling at 300 and a height of 180 stop the position at 120. kMoverCeilingRaise has
          // no effect without kMoverCeilingLower.
          cp.y = cp.y - call_guest<float>(g, sym::actor_collision_height, body);
          if (flags & kMoverCeilingRaise) cp.y = cp.y + g.f32(kCeilingRaise);
        }
        write_vec3(g, l.ceiling_point(), cp);
        ceiling_t = dot(sub(cp, p), c) / d;
        if (ceiling_t < entry) ceiling_t = g.f32(kCeilingBefore);
      }
    }

    const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, World::base, t);
    float liquid_t = g.f32(kLiquidNone);
    if ((tf & kTriLiquid) && (flags & kMoverLiquids) && area != 0 && g.read(result, CR::liquid) == 0 &&
        move.y != 0.0f) {
      // Level 50, a body at y 80 and move.y -60 give 0.5. Upward and downward crossings both
      // count, and the test above keeps move.y from being zero here.
      liquid_t = (g.read(area, AreaRecord::liquid_level) - p.y) / move.y;
      if (liquid_t < entry) liquid_t = g.f32(kLiquidBefore);
    }

    // The exit edge: the nearest edge line the move leaves t through.
    float exit = g.read(q, S::nearest);
    // k and edge_n mean something only once an edge has brought exit below nearest; otherwise the
    // walk returns before using them.
    uint32_t k = 0;
    Vec3Value edge_n{};
    for (uint32_t i = 0; i < 3; i++) {
      const uint32_t a = g.read(t, CT::v[i]), b = g.read(t, CT::v[(i + 1) % 3]);
      const float ax = g.read(a, CV::x), az = g.read(a, CV::z);
      // (ez, 0, ex) is the edge's unnormalised XZ normal, pointing into the triangle, so d < 0
      // selects edges the move is leaving through. For a (0, 0), b (10, 0), a body at z -4 and
      // move.z 8: ex = -10, d = -80 and te = 40 / 80 = 0.5.
      const float ez = g.read(b, CV::z) - az, ex = ax - g.read(b, CV::x);
      const float d = ez * move.x + ex * move.z;
      if (!(d < 0.0f)) continue;
      const float te = ((ax - p.x) * ez + (az - p.z) * ex) / d;
      if (!(te < exit)) continue;
      // An edge matching the last plane contact is not taken as the exit again. The comparison is
      // exact, so both sides must keep the same unnormalised values.
      if (g.read(q, S::last_shape) == kShapePlane && g.read(q, S::last_normal[0]) == ez &&
          g.read(q, S::last_normal[1]) == 0.0f && g.read(q, S::last_normal[2]) == ex)
        continue;
      exit = te;
      k = i;
      edge_n = {ez, 0.0f, ex};
    }

    // deviation: the game reads the liquid level of a null area record here
    // when the "no crossing" fraction is reached; an area is required.
    if (area != 0 && liquid_t <= exit && liquid_t < g.read(q, S::nearest)) {
      const float level = g.read(area, AreaRecord::liquid_level);
      g.write_f32(l.zero_point() + 4, level);
      const uint32_t normal = p.y < level ? kLiquidFromBelow : kLiquidFromAbove;
      if (collide_contact(g, q, normal, l.zero_point(), 1, kResponsePass, 0.0f, 1) == 1) {
        const bool kind8 = (g.read(area, AreaRecord::area_flags) & kAreaLiquidKind8) != 0;
        mover_defer(g, q, result + CR::liquid_position.off, result + CR::liquid.off, result + CR::liquid_kind.off,
                    static_cast<uint32_t>(kind8 ? kLiquidKind8 : kLiquidKind2), 0, g.read(q, S::word2));
      }
    }

    // nearest is read afresh before each offer, so a contact accepted earlier in this step can
    // rule out a later one. The limit at exit keeps the crossing within t.
    if (floor_t <= exit && floor_t < g.read(q, S::nearest)) {
      const float loss = tri_is_steep(g, t) != 0 ? 0.0f : g.read(params, MP::friction);
      if (collide_contact(g, q, l.floor_normal(), v0, 0, g.read(params, MP::floor_response), loss, 1) == 1) {
        mover_defer(g, q, result + CR::surface_position.off, result + CR::surface_floor.off,
                    result + CR::surface_kind.off, 1, 0, 0);
        // Returning here skips the edge, so the body's floor stays t.
        if (flags & kMoverFirstContactOnly) return;
      }
    }

    if (ceiling_t <= exit && ceiling_t < g.read(q, S::nearest)) {
      if (collide_contact(g, q, l.ceiling_normal(), l.ceiling_point(), 0, g.read(params, MP::mesh_response), 0.0f, 1) ==
          1) {
        mover_defer(g, q, result + CR::surface_position.off, result + CR::surface_floor.off,
                    result + CR::surface_kind.off, 2, 0, 0);
        if (flags & kMoverFirstContactOnly) return;
      }
    }

    // Either a contact lies at or before the exit, or no edge is reached before nearest; both end
    // the walk in t.
    if (g.read(q, S::nearest) <= exit) return;

    calls::vec3_lerp(g, l.edge_point(), exit, position, q + S::goal.off);
    const uint32_t n = tri_edge_crossable(g, q, t, static_cast<int32_t>(k), l.edge_point());
    // The zero test must come first, because the last condition reads n's flags. A grounded body
    // stops at every edge even when a neighbour exists, and a mover that keeps to its floor stops
    // before steep ground.
    if (n == 0 || g.read(q, S::on_ground) != 0 ||
        ((flags & kMoverKeepsToFloor) && (g.read(n, CT::flags) & kTriSteep))) {
      write_vec3(g, l.edge_normal(), edge_n);
      const int32_t kind = n == 0 ? int32_t{g.read(params, MP::mesh_response)} : int32_t{kResponsePass};
      if (collide_contact(g, q, l.edge_normal(), g.read(t, CT::v[k]), 0, kind, 0.0f, 1) == 1) {
        // Without a neighbour the edge is a wall and its index is recorded. Otherwise the contact
        // is a pass that moves the body's floor to n and names no result fields.
        if (n == 0) {
          mover_defer(g, q, result + CR::wall_position.off, result + CR::wall_floor.off, 0, g.read(q, S::word1), 0,
                      g.read(q, S::word2));
          g.write(result, CR::wall_edge, static_cast<int32_t>(k));
        } else {
          g.write(body, Actor::floor, n);
          mover_defer(g, q, 0, 0, 0, 0, 0, 0);
        }
      }
      // The walk ends here even when the contact was refused, since the edge was not freely
      // crossed.
      return;
    }
    steps++;
    // The floor is stored before the limit check, so a walk cut short still leaves the body on the
    // last triangle it entered.
    g.write(body, Actor::floor, n);
    if (steps > kStepLimit - 1) return;
    // Fractions stay relative to the whole move: leaving t at 0.4 makes 0.4 the entry into n, and
    // crossings below that count as already passed.
    entry = exit;
    t = n;
  }
}
GUEST_ROUTINE(collide_hook_mesh);

}  // namespace game::collision
