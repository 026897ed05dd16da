// The object cylinder hook: guest 0x00279F24 and 0x0027AF50. Every actor and
// world item of the World's collidable list is a vertical cylinder; the
// body's own cylinder meets it from the side and, for movers with vertical
// cylinders, from below and from above. Box actors go to the actor
// system's shape tests instead.
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/contact.h"
#include "game/collision/hooks.h"
#include "game/collision/math_calls.h"
#include "game/collision/mover.h"
#include "game/collision/shapes.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"

namespace game::collision {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::actor::ActorStateController;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using CR = CollisionResult;
using S = MoverState;
using MP = MoverParams;
using namespace actors_hook_data;

namespace {

constexpr uint16_t kTypeNeverBlocks = 2005;

int32_t desc_kind(const Guest& g, uint32_t rec) {
  const uint32_t d = g.read(rec, Actor::descriptor);
  return d != 0 ? g.read(d, ActorDescriptor::kind) : -1;
}
uint32_t desc_flags(const Guest& g, uint32_t rec) {
  const uint32_t d = g.read(rec, Actor::descriptor);
  return d != 0 ? g.read(d, ActorDescriptor::flags) : 0;
}
float radius_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_radius, rec); }
float offset_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_offset, rec); }
float height_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_height, rec); }

// The body's cylinder and the move's XZ box, fixed for the hook call.
struct BodyCylinder {
  float radius, offset, height;
  float bottom_now, top_now, bottom_goal, top_goal;
  float min_x, max_x, min_z, max_z;
};

BodyCylinder body_cylinder(Guest& g, uint32_t body, Vec3Value p, Vec3Value goal) {
  BodyCylinder c{};
  c.radius = radius_of(g, body);
  c.offset = offset_of(g, body);
  c.height = height_of(g, body);
  c.bottom_now = p.y + c.offset;
  c.top_now = p.y + c.offset + c.height;
  c.bottom_goal = goal.y + c.offset;
  c.top_goal = goal.y + c.offset + c.height;
  c.min_x = (p.x < goal.x ? p.x : goal.x) - c.radius;
  c.max_x = (p.x > goal.x ? p.x : goal.x) + c.radius;
  c.min_z = (p.z < goal.z ? p.z : goal.z) - c.radius;
  c.max_z = (p.z > goal.z ? p.z : goal.z) + c.radius;
  return c;
}

// Guest locals whose addresses reach collide_contact and vec3_lerp.
struct Locals {
  explicit Locals(Guest& g) : frame(g, 2 * 12) {}
  uint32_t normal() const { return frame.addr(0); }  // (0, y, 0)
  uint32_t point() const { return frame.addr(12); }
  GuestFrame frame;
};

// Where the move meets a horizontal face of O at fraction t: when that lies
// within R of O's axis, the face is offered with normal (0, y, 0);
// collide_contact's answer.
uint32_t vertical_face(Guest& g, uint32_t q, const Locals& l, uint32_t obj, float t, float radius_sum, float normal_y,
                       int32_t kind) {
  if (!(t < g.read(q, S::nearest))) return 0;
  const uint32_t body = g.read(q, S::body);
  calls::vec3_lerp(g, l.point(), t, body + Actor::position.off, q + S::goal.off);
  const Vec3Value p = read_vec3(g, l.point()), o = read_vec3(g, obj + Actor::position.off);
  const float dx = o.x - p.x, dz = o.z - p.z;
  if (!(dx * dx + dz * dz < radius_sum * radius_sum)) return 0;
  g.write(l.normal(), game::math::Vec3::y, normal_y);
  return collide_contact(g, q, l.normal(), l.point(), 0, kind, 0.0f, 1);
}

}  // namespace

/// 0x00279F24 circle_xz_segment_hit: v0 1 when the segment a -> b enters
/// the circle at a fraction 0 <= t <= K (K the game's segment scale); f0 t
/// whenever it was computed. Nothing in the game's code calls it.
uint32_t circle_xz_segment_hit(Guest& g, uint32_t circle, uint32_t a, uint32_t b) {
  const Vec3Value pa = read_vec3(g, a), pb = read_vec3(g, b);
  const float dx = pb.x - pa.x, dz = pb.z - pa.z;
  const float wx = g.read(circle, CircleXZ::x) - pa.x, wz = g.read(circle, CircleXZ::z) - pa.z;
  const float len = calls::sqrtf(g, dx * dx + dz * dz);
  if (len == 0.0f) return 0;
  const float k = g.f32(kSegmentScale);
  const float s = k / len;
  const float ux = dx * s, uz = dz * s;
  const float along = wx * ux + wz * uz;
  const float qx = wx - along * ux, qz = wz - along * uz;
  const float h = g.read(circle, CircleXZ::radius_sq) - (qx * qx + qz * qz);
  if (!(h > 0.0f)) return 0;
  const float t = (along - calls::sqrtf(g, h)) * s;
  g.set_fpr_f32(0, t);
  return t >= 0.0f && t <= k ? 1 : 0;
}
GUEST_ROUTINE(circle_xz_segment_hit);

/// 0x0027AF50 collide_hook_actors: see the file comment. Runs for movers
/// with an object response and without kMoverPartBoxes. Only the first
/// object contact of a move reaches the result: a later object hit drops
/// the pass's candidate, whichever hook found it.
void collide_hook_actors(Guest& g, uint32_t q) {
  const uint32_t params = g.read(q, S::params), body = g.read(q, S::body);
  const uint32_t flags = g.read(params, MP::flags);
  const int8_t response = g.read(params, MP::object_response);
  if (response == 0 || (flags & kMoverPartBoxes)) return;
  Locals l(g);
  const bool vertical = (flags & kMoverVerticalCylinders) != 0;
  if (vertical) write_vec3(g, l.normal(), {0.0f, 0.0f, 0.0f});
  const Vec3Value p = read_vec3(g, body + Actor::position.off), goal = read_vec3(g, q + S::goal.off);
  const BodyCylinder bc = body_cylinder(g, body, p, goal);
  const uint8_t body_kind = g.read(body, Actor::kind);
  const uint32_t result = kResultPointer.get(g);

  const int32_t count = g.read(World::base, World::collidable_count);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t obj = g.read(World::base, World::collidable[static_cast<uint32_t>(i)]);
    if (desc_kind(g, obj) == game::actor::kDescTrigger6 || g.read(obj, Actor::type_id) == kTypeNeverBlocks ||
        obj == body)
      continue;
    const uint8_t kind = g.read(obj, Actor::kind);
    if (kind == game::actor::kRecordActor && (flags & kMoverDeadPassThrough) &&
        g.read(obj + Actor::controller, ActorStateController::hit_points) == 0)
      continue;
    if (kind == game::actor::kRecordWorldItem && !(flags & kMoverItemCylinders)) continue;
    const float r_obj = radius_of(g, obj), o_obj = offset_of(g, obj);
    const float radius_sum = bc.radius + r_obj;
    const Vec3Value o = read_vec3(g, obj + Actor::position.off);
    if (!(o.x - r_obj < bc.max_x && o.x + r_obj > bc.min_x && o.z - r_obj < bc.max_z && o.z + r_obj > bc.min_z))
      continue;

    if (body_kind == game::actor::kRecordActor && desc_kind(g, body) == game::actor::kDescBox) {
      if (kind == game::actor::kRecordActor) call_guest(g, sym::actor_contact_land, q, obj);
      continue;
    }
    if (kind == game::actor::kRecordActor && desc_kind(g, obj) == game::actor::kDescBox) {
      if (body_kind == game::actor::kRecordActor) call_guest(g, sym::actor_collide_shape, q, obj);
      continue;
    }
    int32_t side_kind = response;
    if (kind == game::actor::kRecordWorldItem) {
      if (actor_kind1_flagged(g, guest::unread, body) == 0) continue;
      side_kind = kResponsePass;
    }

    const float bottom = o.y + o_obj;
    const float top = bottom + height_of(g, obj);
    uint32_t hit = 0;
    const float move_y = g.read(q, S::move[1]);
    if (vertical && move_y != 0.0f) {
      if (g.read(q, S::last_shape) == kShapeCylinder && g.read(q, S::last_radius) == radius_sum &&
          vec::same(read_vec3(g, q + S::last_normal.off), o))
        continue;
      if (bc.top_now <= bottom && bottom < bc.top_goal)
        hit |= vertical_face(g, q, l, obj, (bottom - bc.top_now) / move_y, radius_sum, g.f32(kBottomNormalY),
                             kResponsePass);
      if (top <= bc.bottom_now && bc.bottom_goal < top) {
        const bool landable = (desc_flags(g, obj) & game::actor::kDescTopLandable) != 0;
        const uint32_t r = vertical_face(g, q, l, obj, (top - bc.bottom_now) / move_y, radius_sum, g.f32(kTopNormalY),
                                         landable ? kResponseSlide : kResponsePass);
        hit |= r;
        if (landable && r == 1) {
          //! faithful: written at once, and kept when a nearer contact later displaces this one.
          if (g.read(body, Actor::velocity[1]) < 0.0f) {
            g.write(body, Actor::velocity[1], 0.0f);
            g.write(body, Actor::standing_on, obj);
          }
        }
      }
    }
    hit |= collide_contact_kind2(g, q, obj + Actor::position.off, radius_sum, 1, top - bc.offset,
                                 bottom - bc.offset - bc.height, 1, side_kind, 0.0f, 1);
    if (hit == 0) continue;
    if (g.read(result, CR::object) == 0) {
      mover_defer(g, q, result + CR::object_position.off, result + CR::object_floor.off, result + CR::part_index.off,
                  static_cast<uint32_t>(-1), result + CR::object.off, obj);
    } else {
      mover_pass_reset(g, q + S::pass_part);
    }
    if (vertical) {
      g.write(q, S::candidate_shape, kShapeCylinder);
      write_vec3(g, q + S::candidate_normal.off, o);
      g.write(q, S::candidate_radius, radius_sum);
    }
  }
}
GUEST_ROUTINE(collide_hook_actors);

}  // namespace game::collision
