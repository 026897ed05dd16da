// Box-kind actor collision shapes: guest 0x0022AED0 .. 0x0022BD58. A moving
// body that reaches a kind-2 actor meets the box's own shape: a flat top
// (shape 0), a cylinder (1) or a turned box (2), built from eight corners.
// Landings mark the box as stood on and are recorded as the result's shape
// contact when the move takes them.
#include "game/actor/box_shape.h"

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/collision/shapes.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"

namespace game::actor {

using game::collision::BoxCorners;
using game::collision::CircleXZ;
using game::collision::CollisionResult;
using game::collision::MoverParams;
using game::collision::MoverState;
using game::collision::Quad;
using game::math::Quat;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using S = MoverState;
using namespace box_data;

namespace {

constexpr uint32_t kMtx = 0x40, kQuat = 0x10;

uint32_t descriptor_of(const Guest& g, uint32_t actor) { return g.read(actor, Actor::descriptor); }
float radius_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_radius, rec); }
float height_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_height, rec); }

void put_corner(Guest& g, uint32_t corners, uint32_t i, Vec3Value c) {
  write_vec3(g, corners + BoxCorners::corner(i), c);
}

// Corners 0..3 at y top, 4..7 at y bottom, around (lo/hi x, lo/hi z) in the
// data model's order: (lo x, hi z), (hi x, hi z), (hi x, lo z), (lo x, lo z).
void put_box(Guest& g, uint32_t corners, float lo_x, float hi_x, float lo_z, float hi_z, float top, float bottom) {
  const float xs[4] = {lo_x, hi_x, hi_x, lo_x}, zs[4] = {hi_z, hi_z, lo_z, lo_z};
  for (uint32_t i = 0; i < 4; i++) {
    put_corner(g, corners, i, {xs[i], top, zs[i]});
    put_corner(g, corners, i + 4, {xs[i], bottom, zs[i]});
  }
}

// The box's turn: rotation x by the pitch, then tilt x (yaw x base), then
// the position; applied to the eight corners in place.
void turn_corners(Guest& g, uint32_t box, uint32_t corners) {
  GuestFrame f(g, 3 * kQuat + 3 * kMtx);
  const uint32_t yaw = f.addr(0), inner = f.addr(kQuat), q = f.addr(2 * kQuat);
  const uint32_t rot_x = f.addr(3 * kQuat), rot_q = rot_x + kMtx, m = rot_q + kMtx;
  const float half = g.read(box, Actor::heading) * g.f32(kHalfAngle);
  g.write(yaw, Quat::x, 0.0f);
  g.write(yaw, Quat::y, call_guest<float>(g, sym::sinf, half));
  g.write(yaw, Quat::z, 0.0f);
  g.write(yaw, Quat::w, call_guest<float>(g, sym::cosf, half));
  // quat_mul(out, a, b) is b (x) a.
  call_guest(g, sym::quat_mul, inner, box + Actor::base_quat.off, yaw);
  call_guest(g, sym::quat_mul, q, inner, box + Actor::tilt.off);
  //! faithful: the pitch alone; the box's roll does not turn it.
  call_guest(g, sym::mtx_rotation_x, rot_x, g.read(box + Actor::controller, box_controller::pitch));
  call_guest(g, sym::quat_to_mtx, q, rot_q);
  call_guest(g, sym::mtx_mul_affine, m, rot_x, rot_q);
  const Vec3Value p = read_vec3(g, box + Actor::position.off);
  call_guest(g, sym::mtx_add_translation, m, p.x, p.y, p.z);
  call_guest(g, sym::mtx_transform_points, m, corners, corners, 8u);
}

// Guest locals of one shape test.
struct TestFrame {
  explicit TestFrame(Guest& g) : frame(g, BoxCorners::size + 2 * Quad::size + CircleXZ::size + 12) {}
  uint32_t corners() const { return frame.addr(0); }
  uint32_t top() const { return frame.addr(BoxCorners::size); }
  uint32_t face() const { return top() + Quad::size; }
  uint32_t circle() const { return face() + Quad::size; }
  uint32_t crossing() const { return circle() + CircleXZ::size; }
  GuestFrame frame;
};

// Where the move a -> goal crosses the quad's plane, into out; false when it
// does not cross.
bool crosses(Guest& g, uint32_t quad, uint32_t a, uint32_t goal, uint32_t out) {
  return call_guest<uint32_t>(g, sym::quad_plane_separates, quad, a, goal) != 0 &&
         call_guest<uint32_t>(g, sym::quad_segment_intersect, quad, a, goal, out) != 0;
}

bool contains_point(Guest& g, uint32_t quad, uint32_t p) {
  const Vec3Value v = read_vec3(g, p);
  return call_guest<uint32_t>(g, sym::quad_contains_point, quad, v.x, v.y, v.z) != 0;
}

// The body's standing-on word names the higher of what it names and the box,
// when the goal lies over the top face; a box at the same height keeps it.
void stand_on_higher(Guest& g, uint32_t q, uint32_t box, uint32_t top) {
  const uint32_t body = g.read(q, S::body);
  if (call_guest<uint32_t>(g, sym::quad_contains_xz, top, g.read(q, S::goal[0]), g.read(q, S::goal[2])) == 0) return;
  const uint32_t on = g.read(body, Actor::standing_on);
  if (on == 0 || g.read(on, Actor::position[1]) < g.read(box, Actor::position[1]))
    g.write(body, Actor::standing_on, box);
}

uint32_t land_on_top(Guest& g, uint32_t q, uint32_t box, uint32_t top) {
  return call_guest<uint32_t>(g, sym::actor_contact_box_hit, q, box, g.read(q, S::body), top);
}

int32_t object_response(const Guest& g, uint32_t q) {
  return g.read(g.read(q, S::params), MoverParams::object_response);
}

}  // namespace

/// 0x0022AED0 actor_box_corners (also actor_contacts): the eight corners of
/// box's shape, grown by body's cylinder when body is not 0. Top face first.
/// Shapes above 2 have no box: all eight corners at the actor's position.
void actor_box_corners(Guest& g, uint32_t box, uint32_t corners, uint32_t body) {
  const uint32_t desc = descriptor_of(g, box);
  const uint16_t shape = g.read(desc, box_desc::shape);
  const Vec3Value a = read_vec3(g, box + Actor::position.off);
  if (shape == kBoxShapeFlat) {
    const float k1 = g.f32(kFlatLow), k2 = g.f32(kFlatHigh);
    const float floor = call_guest<float>(g, sym::surface_height, g.read(box, Actor::floor), a.x, a.z);
    const float top = floor + g.f32(kFlatTop);
    put_box(g, corners, a.x + k1, a.x + k2, a.z + k1, a.z + k2, top, top - k2);
    return;
  }
  if (shape > kBoxShapeBox) {
    for (uint32_t i = 0; i < 8; i++) put_corner(g, corners, i, a);
    return;
  }
  float hx, hz, bottom = 0.0f;
  if (shape == kBoxShapeCylinder) {
    hx = g.read(desc, box_desc::radius);
    if (body != 0) hx = hx + radius_of(g, body);
    hz = hx;
  } else {
    const float f = g.f32(kHalfSize);
    hx = g.read(desc, box_desc::size_x) * f;
    hz = g.read(desc, box_desc::size_z) * f;
    if (body != 0) {
      const float r = radius_of(g, body);
      const float grow = (g.read(body, Actor::flags) & kActorPlayer) ? r * f : r;
      hx = hx + grow;
      hz = hz + grow;
      bottom = -height_of(g, body);
    }
  }
  const Vec3Value c = read_vec3(g, desc + box_desc::centre.off);
  put_box(g, corners, c.x - hx, c.x + hx, c.z - hz, c.z + hz, c.y + g.read(desc, box_desc::height), c.y + bottom);
  turn_corners(g, box, corners);
  if (g.read(desc, box_desc::flags) & kBoxReachesFloor) {
    const float floor = call_guest<float>(g, sym::actor_floor_height, box, 0u);
    for (uint32_t i = 4; i < 8; i++) g.write(corners + BoxCorners::corner(i), game::math::Vec3::y, floor);
  }
}
GUEST_ROUTINE(actor_box_corners);

/// 0x0022B558 actor_shape_box_test: shape 2. The sides of the face-builder
/// table, then the top face's landing; no underside. v0 non-zero when a
/// contact was accepted.
uint32_t actor_shape_box_test(Guest& g, uint32_t q, uint32_t box) {
  TestFrame l(g);
  const uint32_t body = g.read(q, S::body), from = body + Actor::position.off, goal = q + S::goal.off;
  actor_box_corners(g, box, l.corners(), body);
  uint32_t hit = 0;
  for (uint32_t e = kFaceBuilders; const uint32_t builder = g.u32(e); e += 4) {
    call_guest(g, builder, l.face(), l.corners());
    if (crosses(g, l.face(), from, goal, l.crossing()) && contains_point(g, l.face(), l.crossing()))
      hit |= call_guest<uint32_t>(g, sym::collide_contact, q, l.face() + Quad::normal.off, l.face(), 1u,
                                  object_response(g, q), 0.0f, 0u);
  }
  call_guest(g, sym::quad_set_from_points, l.top(), l.corners());
  stand_on_higher(g, q, box, l.top());
  if (crosses(g, l.top(), from, goal, l.crossing()) && contains_point(g, l.top(), l.crossing()))
    hit |= land_on_top(g, q, box, l.top());
  return hit;
}
GUEST_ROUTINE(actor_shape_box_test);

/// 0x0022B80C actor_shape_cylinder_test: shape 1. The side wall, the top
/// face's landing and the underside, the last two within the grown circle.
/// v0 non-zero when a contact was accepted.
uint32_t actor_shape_cylinder_test(Guest& g, uint32_t q, uint32_t box) {
  TestFrame l(g);
  const uint32_t body = g.read(q, S::body), from = body + Actor::position.off, goal = q + S::goal.off;
  const uint32_t desc = descriptor_of(g, box);
  const float radius = g.read(desc, box_desc::radius) + radius_of(g, body);
  actor_box_corners(g, box, l.corners(), body);
  call_guest(g, sym::circle_xz_set, l.circle(), box + Actor::position.off, radius);
  const float y = g.read(box, Actor::position[1]);
  const float side_bottom =
      (g.read(desc, box_desc::flags) & kBoxReachesFloor) ? g.read(body, Actor::position[1]) : y - height_of(g, body);
  uint32_t hit =
      call_guest<uint32_t>(g, sym::collide_contact_kind2, q, box + Actor::position.off, radius, 1u,
                           y + g.read(desc, box_desc::height), side_bottom, 1u, object_response(g, q), 0.0f, 0u);
  call_guest(g, sym::quad_set_from_points, l.top(), l.corners());
  stand_on_higher(g, q, box, l.top());
  auto in_circle = [&] { return call_guest<uint32_t>(g, sym::circle_xz_contains, l.circle(), l.crossing()) != 0; };
  if (crosses(g, l.top(), from, goal, l.crossing()) && in_circle()) hit |= land_on_top(g, q, box, l.top());
  call_guest(g, sym::quad_set_from_corners, l.face(), l.corners());
  if (crosses(g, l.face(), from, goal, l.crossing()) && in_circle())
    hit |= call_guest<uint32_t>(g, sym::collide_contact, q, l.face() + Quad::normal.off, l.face(), 1u,
                                int32_t{game::collision::kResponseSlide}, 0.0f, 0u);
  return hit;
}
GUEST_ROUTINE(actor_shape_cylinder_test);

/// 0x0022BB84 actor_collide_shape: the test of box's shape for the move;
/// an accepted contact defers the result's shape contact. A body carried by
/// its platform and a move without actor collision test nothing and answer
/// 1; shapes above 2 answer 0.
uint32_t actor_collide_shape(Guest& g, uint32_t q, uint32_t box) {
  if (g.read(q, S::params) == game::collision::kMoverSpecial) return 1;
  if (object_response(g, q) == 0) return 1;
  uint32_t hit;
  switch (g.read(descriptor_of(g, box), box_desc::shape)) {
    case kBoxShapeFlat: hit = call_guest<uint32_t>(g, sym::actor_contact_box_top, q, box); break;
    case kBoxShapeCylinder: hit = actor_shape_cylinder_test(g, q, box); break;
    case kBoxShapeBox: hit = actor_shape_box_test(g, q, box); break;
    default: return 0;
  }
  if (hit != 0) {
    const uint32_t r = game::collision::kResultPointer.get(g);
    game::collision::mover_defer(g, q, r + CollisionResult::shape_position.off, r + CollisionResult::shape_floor.off, 0,
                                 0, r + CollisionResult::shape_actor.off, box);
  }
  return hit;
}
GUEST_ROUTINE(actor_collide_shape);

/// 0x0022BD58 actor_empty_stub: returns at once; nothing calls it.
void actor_empty_stub(Guest&) {}
GUEST_ROUTINE(actor_empty_stub);

}  // namespace game::actor
