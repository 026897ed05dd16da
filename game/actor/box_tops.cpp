// Box tops and landing on them: 0x00229864 actor_box_top_at, 0x0022B244
// actor_contact_land, 0x0022B3C0 actor_contact_box_top, 0x0022BB24
// actor_box_top_height, 0x0022BC74 actor_contact_box_hit. A box's top face
// is the quad of its first four contact corners; landing on it marks the box.
#include <cstdint>

#include "game/actor/box_shape.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/collision/mesh.h"
#include "game/records/collision/shapes.h"

namespace game::actor {

using game::collision::BoxCorners;
using game::collision::CollisionTriangle;
using game::collision::MoverState;
using game::collision::Quad;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;

namespace {

// What a pass over the box works in: its contact corners, the top face and
// a crossing point.
struct TopScratch {
  explicit TopScratch(Guest& g) : frame(g, BoxCorners::size + Quad::size + 12) {}
  uint32_t corners() const { return frame.addr(); }
  uint32_t quad() const { return frame.addr(BoxCorners::size); }
  uint32_t point() const { return quad() + Quad::size; }
  GuestFrame frame;
};

uint16_t sub_kind(const Guest& g, uint32_t box) { return g.read(g.read(box, Actor::descriptor), box_desc::shape); }

// The box's top face, its corners widened by body (0: none).
void build_top(Guest& g, const TopScratch& s, uint32_t box, uint32_t body) {
  call_guest(g, sym::actor_contacts, box, s.corners(), body);
  call_guest(g, sym::quad_set_from_points, s.quad(), s.corners());
}

// A mover without a floor is anywhere; a box without one is in no area.
bool same_area(const Guest& g, uint32_t mover, uint32_t box) {
  const uint32_t mf = g.read(mover, Actor::floor);
  if (mf == 0) return true;
  const uint32_t bf = g.read(box, Actor::floor);
  return bf != 0 && g.read(bf, CollisionTriangle::area) == g.read(mf, CollisionTriangle::area);
}

bool is_player_actor(const Guest& g, uint32_t mover) { return (g.read(mover, Actor::flags) & kActorPlayer) != 0; }

void mark_landed(Guest& g, uint32_t box, bool player) {
  const uint32_t bc = box + Actor::controller;
  g.write(bc, C::flags, g.read(bc, C::flags) | kControllerLandedOn | (player ? kControllerPlayerLandedOn : 0u));
}

void support_on(Guest& g, uint32_t mover, uint32_t box) {
  g.write(mover, Actor::standing_on, box);
  if (g.read(mover, Actor::velocity[1]) < 0.0f) g.write(mover, Actor::velocity[1], 0.0f);
}

}  // namespace

/// 0x00229864 actor_box_top_at: a0 object, a1 x, a2 z. The height of its
/// top there: a flat box's floor (or its own y without one), a shaped box's
/// top face, or the object's y.
float actor_box_top_at(Guest& g, uint32_t object, float x, float z) {
  const float y = g.read(object, Actor::position[1]);
  if (g.read(object, Actor::kind) != kRecordActor) return y;
  const uint32_t desc = g.read(object, Actor::descriptor);
  if (desc == 0 || g.read(desc, ActorDescriptor::kind) != kDescBox) return y;
  switch (g.read(desc, box_desc::shape)) {
    case kBoxShapeFlat: {
      const uint32_t floor = g.read(object, Actor::floor);
      return floor == 0 ? y : call_guest<float>(g, sym::surface_height, floor, x, z);
    }
    case kBoxShapeCylinder:
    case kBoxShapeBox: return call_guest<float>(g, sym::actor_box_top_height, object, x, z);
    default: return y;
  }
}
GUEST_ROUTINE(actor_box_top_at);

/// 0x0022B244 actor_contact_land: a0 the moving box's MoverState, a1 an
/// actor it meets. The actor is put on the box's top when its feet are at
/// most the box's rise this pass (+0x5C) below it; a flat box takes it from
/// below the top too, and anywhere over its area.
void actor_contact_land(Guest& g, uint32_t q, uint32_t mover) {
  const uint32_t box = g.read(q, MoverState::body);
  const uint16_t kind = sub_kind(g, box);
  if (kind == kBoxShapeFlat && !same_area(g, mover, box)) return;
  TopScratch s(g);
  call_guest(g, sym::actor_contacts, box, s.corners(), mover);
  const float reach = g.read(q, MoverState::move[1]);
  if (reach <= 0.0f) return;
  call_guest(g, sym::quad_set_from_points, s.quad(), s.corners());
  const float mx = g.read(mover, Actor::position[0]), mz = g.read(mover, Actor::position[2]);
  if (kind != kBoxShapeFlat && call_guest<uint32_t>(g, sym::quad_contains_xz, s.quad(), mx, mz) == 0) return;
  const float top = call_guest<float>(g, sym::quad_height_at, s.quad(), mx, mz);
  const float y = g.read(mover, Actor::position[1]);
  if (!((top <= y || kind == kBoxShapeFlat) && y <= top + reach)) return;
  g.write(mover, Actor::position[1], top + g.f32(box_data::kLandingLift));
  support_on(g, mover, box);
  mark_landed(g, box, g.read(mover, Actor::kind) == kRecordActor && is_player_actor(g, mover));
}
GUEST_ROUTINE(actor_contact_land);

/// 0x0022B3C0 actor_contact_box_top (also actor_shape_top_test): a0 the
/// mover's MoverState, a1 the box. The mover stands on the higher of its
/// support and the box; its move is stopped where it crosses the top face.
uint32_t actor_contact_box_top(Guest& g, uint32_t q, uint32_t box) {
  const uint32_t mover = g.read(q, MoverState::body);
  if (!same_area(g, mover, box)) return 0;
  TopScratch s(g);
  build_top(g, s, box, mover);
  const uint32_t on = g.read(mover, Actor::standing_on);
  if (on == 0 || g.read(on, Actor::position[1]) < g.read(box, Actor::position[1]))
    g.write(mover, Actor::standing_on, box);
  const uint32_t from = mover + Actor::position.off, to = q + MoverState::goal.off;
  if (call_guest<uint32_t>(g, sym::quad_plane_separates, s.quad(), from, to) == 0 ||
      call_guest<uint32_t>(g, sym::quad_segment_intersect, s.quad(), from, to, s.point()) == 0)
    return 0;
  return call_guest<uint32_t>(g, sym::actor_contact_box_hit, q, box, mover, s.quad());
}
GUEST_ROUTINE(actor_contact_box_top);

/// 0x0022BB24 actor_box_top_height: a0 box actor, a1 x, a2 z. The height of
/// its top face's plane there.
float actor_box_top_height(Guest& g, uint32_t box, float x, float z) {
  TopScratch s(g);
  build_top(g, s, box, 0);
  return call_guest<float>(g, sym::quad_height_at, s.quad(), x, z);
}
GUEST_ROUTINE(actor_box_top_height);

/// 0x0022BC74 actor_contact_box_hit: a0 MoverState, a1 box, a2 mover, a3
/// the top face. The face is offered as a contact, its loss from the box's
/// pitch; on a hit the mover stands on the box and stops falling.
uint32_t actor_contact_box_hit(Guest& g, uint32_t q, uint32_t box, uint32_t mover, uint32_t quad) {
  const float a = g.read(box + Actor::controller, box_controller::pitch);
  const float f = call_guest<float>(g, sym::sinf, a) * call_guest<float>(g, sym::cosf, a);
  const uint32_t hit = call_guest<uint32_t>(g, sym::collide_contact, q, quad + Quad::normal.off, quad, 0u, 2, f, 0);
  if (hit == 0) return 0;
  mark_landed(g, box, is_player_actor(g, mover));
  support_on(g, mover, box);
  return 1;
}
GUEST_ROUTINE(actor_contact_box_hit);

}  // namespace game::actor
