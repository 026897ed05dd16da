// The mesh wall hook: guest 0x0027C2A0 and 0x0027C930. Keeps the body's
// wall radius off blocked edges: from its floor triangle the walk enters
// every triangle the body may cross into within the move's box widened by
// the radius, and offers each blocked edge the move approaches as a plane
// pushed out by the radius, and its end points as cylinders.
//
// The walk recurses on the guest stack, a frame per level, and stops
// entering triangles below a fixed stack limit; the entered triangles carry
// kTriVisited until the hook clears them.
#include "game/actor/sym.h"
#include "game/collision/area_walk.h"
#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
#include "game/collision/edge_rules.h"
#include "game/collision/hooks.h"
#include "game/collision/math_calls.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"

namespace game::collision {

using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CT = CollisionTriangle;
using CV = CollisionVertex;
using CR = CollisionResult;
using S = MoverState;
using MP = MoverParams;
using W = WallWalk;
using namespace wall_data;

namespace {

// Kind-1 bodies are tested only with one of these flags (+0xF4): a
// player's actor or one posed this frame.
constexpr uint32_t kWallTestedActor = game::actor::kActorPlayer | game::actor::kActorPosed;
static_assert(kWallTestedActor == 0x18010000);

bool both(float a, float b, float limit, bool below) {
  return below ? a <= limit && b <= limit : a >= limit && b >= limit;
}

}  // namespace

/// 0x0027C2A0 collide_wall_walk: enters t and tests or walks its edges, in
/// edge order, depth first (see the file comment).
void collide_wall_walk(Guest& g, uint32_t t) {
  if (g.sp() < kStackLimit) return;
  GuestFrame frame(g, kFrameBytes);
  const uint32_t w = kWallWalkPointer.get(g);
  const uint32_t q = g.read(w, W::state);
  const uint32_t body = g.read(q, S::body), params = g.read(q, S::params);
  const uint32_t flags = g.read(params, MP::flags);
  g.write(t, CT::flags, static_cast<uint16_t>(g.read(t, CT::flags) | kTriVisited));
  bool done[3] = {false, false, false};
  const uint16_t tf = g.read(t, CT::flags);

  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t j = (i + 1) % 3;
    const uint32_t nb = g.read(t, CT::nb[i]);
    uint32_t next = nb;
    if (nb != 0) {
      if (g.read(nb, CT::flags) & kTriVisited) {
        g.write(w, W::next, nb);
        continue;
      }
      if ((tf & kTriOneWay) == 0) {
        next = tri_edge_crossable(g, q, t, static_cast<int32_t>(i), g.read(q, S::body) + Actor::position.off);
      } else {
        bool back = false;
        for (uint32_t k = 0; k < 3; k++) back = back || g.read(nb, CT::nb[k]) == t;
        if (!back) {
          g.write(w, W::next, nb);
          continue;
        }
      }
    }
    g.write(w, W::next, next);
    const uint32_t a = g.read(t, CT::v[i]), b = g.read(t, CT::v[j]);
    g.write(w, W::edge_start, a);
    g.write(w, W::edge_end, b);
    const float ax = g.read(a, CV::x), az = g.read(a, CV::z), bx = g.read(b, CV::x), bz = g.read(b, CV::z);
    if (both(ax, bx, g.read(w, W::min_x), true) || both(ax, bx, g.read(w, W::max_x), false) ||
        both(az, bz, g.read(w, W::min_z), true) || both(az, bz, g.read(w, W::max_z), false))
      continue;
    if (next != 0) {
      collide_wall_walk(g, next);
      continue;
    }

    // A blocked edge the body stands before and the move approaches.
    const Vec3Value p = read_vec3(g, body + Actor::position.off);
    const Vec3Value move = read_vec3(g, q + S::move.off);
    const float nx = bz - az, nz = ax - bx;
    g.write(w, W::wall_normal[0], nx);
    g.write(w, W::wall_normal[2], nz);
    g.write(w, W::body_dx, p.x - ax);
    g.write(w, W::body_dz, p.z - az);
    const float side = nx * (p.x - ax) + nz * (p.z - az);
    g.write(w, W::side, side);
    if (side < 0.0f) continue;
    const float approach = nx * move.x + nz * move.z;
    g.write(w, W::approach, approach);
    if (!(approach < 0.0f)) continue;

    const float radius = g.read(w, W::radius);
    const int32_t kind = g.read(params, MP::mesh_response);
    int32_t hit = 0;
    g.write(w, W::hit, 0);
    if (!done[i]) {
      done[i] = true;
      hit |= static_cast<int32_t>(collide_contact_kind2(g, q, a, radius, 0, 0.0f, 0.0f, 1, kind, 0.0f, 1));
    }
    if (!done[j]) {
      done[j] = true;
      hit |= static_cast<int32_t>(collide_contact_kind2(g, q, b, radius, 0, 0.0f, 0.0f, 1, kind, 0.0f, 1));
    }

    g.write(w, W::edge_dx, bx - ax);
    g.write(w, W::edge_dz, bz - az);
    const float len = calls::sqrtf(g, nx * nx + nz * nz);
    g.write(w, W::edge_length, len);
    if (len != 0.0f) {
      const float k = radius / len;
      g.write(w, W::edge_length, k);
      const float ox = ax + nx * k, oz = az + nz * k;
      const uint32_t o = w + W::pushed_start.off;
      write_vec3(g, o, {ox, 0.0f, oz});
      const float gdx = g.read(q, S::goal[0]) - ox, gdz = g.read(q, S::goal[2]) - oz;
      g.write(w, W::goal_dx, gdx);
      g.write(w, W::goal_dz, gdz);
      g.write(w, W::neg_move_z, -move.z);
      g.write(w, W::move_x, move.x);
      const float cross = gdx * -move.z + gdz * move.x;
      g.write(w, W::cross, cross);
      const float u = cross / approach;
      g.write(w, W::u, u);
      if (u >= 0.0f && u <= g.f32(kUpperU)) {
        auto last_corner = [&](uint32_t v) {
          return g.read(q, S::last_shape) == kShapeCylinder && g.read(q, S::last_radius) == radius &&
                 g.read(q, S::last_normal[0]) == g.read(v, CV::x) &&
                 g.read(q, S::last_normal[1]) == g.read(v, CV::floor) &&
                 g.read(q, S::last_normal[2]) == g.read(v, CV::z);
        };
        if (!last_corner(a) && !last_corner(b))
          hit |= static_cast<int32_t>(collide_contact(g, q, w + W::wall_normal.off, o, 0, kind, 0.0f, 1));
      }
    }
    g.write(w, W::hit, hit);
    if (hit != 0) {
      const uint32_t result = kResultPointer.get(g);
      g.write(q, S::position_slot, result + CR::wall_position.off);
      g.write(q, S::floor_slot, result + CR::wall_floor.off);
      g.write(q, S::word_slot1, 0);
      g.write(q, S::word1, 0);
      g.write(q, S::word_slot2, 0);
      g.write(q, S::word2, 0);
      g.write(result, CR::wall_edge, static_cast<int32_t>(i));
      if (flags & kMoverFirstContactOnly) return;
    }
  }
}
GUEST_ROUTINE(collide_wall_walk);

/// 0x0027C930 collide_hook_walls: for movers with kMoverWalls and a mesh
/// response, a body with a wall radius and a floor; kind-1 bodies only with
/// kWallTestedActor. The WallWalk lies 16 bytes above this frame's sp.
void collide_hook_walls(Guest& g, uint32_t q) {
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  const uint32_t flags = g.read(params, MP::flags);
  if ((flags & kMoverWalls) == 0 || g.read(params, MP::mesh_response) == 0) return;
  if (call_guest<float>(g, sym::actor_wall_radius, body) == 0.0f) return;
  const uint32_t floor = g.read(body, Actor::floor);
  if (floor == 0) return;
  if (g.read(body, Actor::kind) == game::actor::kRecordActor && (g.read(body, Actor::flags) & kWallTestedActor) == 0)
    return;

  GuestFrame frame(g, 16 + W::size);
  const uint32_t w = frame.addr(16);
  kWallWalkPointer.set(g, w);
  float radius = call_guest<float>(g, sym::actor_wall_radius, body);
  if (flags & kMoverScaledRadius) radius = radius * g.f32(kWallRadiusFactor);
  g.write(w, W::state, q);
  g.write(w, W::wall_normal[1], 0.0f);
  g.write(w, W::pushed_start[1], 0.0f);
  g.write(w, W::radius, radius);
  const float gx = g.read(q, S::goal[0]), gz = g.read(q, S::goal[2]);
  const float bx = g.read(body, Actor::position[0]), bz = g.read(body, Actor::position[2]);
  g.write(w, W::min_x, (gx < bx ? gx : bx) - radius);
  g.write(w, W::max_x, (gx > bx ? gx : bx) + radius);
  g.write(w, W::min_z, (gz < bz ? gz : bz) - radius);
  g.write(w, W::max_z, (gz > bz ? gz : bz) + radius);
  collide_wall_walk(g, floor);
  tri_clear_flag8000(g, floor);
}
GUEST_ROUTINE(collide_hook_walls);

}  // namespace game::collision
