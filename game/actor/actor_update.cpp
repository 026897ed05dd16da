// 0x00217124 actor_update: the second half of an actor's frame, after the
// state tick. The animation advance, the move with collision, the floor
// quaternion and the model-matrix callback are other routines, reached
// through their guest addresses.
#include "game/actor/actor_update.h"

#include "game/actor/area_flow.h"
#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::QuatValue;
using math::Vec3Value;
using namespace update_data;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr uint32_t kHeld = kActorPlayerBody | kActorPlayerItem;  // another owner moves it
constexpr uint32_t kModelBox = 0;                                // bank entry: the model's local box

float min_of(float a, float b) { return a < b ? a : b; }

// Liquid floors keep the actors on them upright.
bool upright_floor(const Guest& g, uint32_t floor) {
  return (g.read(floor, collision::CollisionTriangle::flags) & collision::kTriLiquid) != 0;
}

void ease(Guest& g, uint32_t q, uint32_t target, float fraction) {
  call_guest(g, sym::quat_slerp_nlerp, q, fraction, q, target);
}

void move(Guest& g, uint32_t actor, int32_t kind, Vec3Value p0, Vec3Value p1) {
  const uint32_t c = actor + Actor::controller;
  GuestFrame frame(g, 2 * math::Vec3::size);
  const uint32_t from = frame.addr(), target = frame.addr(math::Vec3::size);
  math::write_vec3(g, from, p0);
  math::write_vec3(g, target,
                   {(p1.x - p0.x) + g.read(c, C::tick_position[0]), (p1.y - p0.y) + g.read(c, C::tick_position[1]),
                    (p1.z - p0.z) + g.read(c, C::tick_position[2])});
  if (is_creature_kind(kind)) {
    const uint32_t area = actor_area_record(g, actor);
    if (area != 0) actor_apply_area_flow(g, actor, area, target, 1);
  }
  call_guest(g, sym::actor_move_to_point, actor, target);
  if (is_creature_kind(kind))
    call_guest(g, sym::world_trigger_check, world::World::base, actor, from, actor + Actor::position.off);
}

void orient(Guest& g, uint32_t actor, uint32_t held) {
  const uint32_t flags = g.read(actor, Actor::flags);
  if (flags & kActorFlag0001) return;
  const bool grounded = actor_is_on_ground(g, actor) != 0;
  const uint32_t floor = g.read(actor, Actor::floor);
  if (floor == 0) return;

  GuestFrame frame(g, math::Quat::size);
  const uint32_t q = frame.addr();
  call_guest(g, sym::actor_floor_quat, q, actor);
  const float step = g.f32(kernel::kFrameStep);
  ease(g, actor + Actor::target_tilt.off, q, min_of(step * kFloorQuatRate.get(g), kFloorQuatMax.get(g)));

  if (!(g.read(g.read(actor, Actor::descriptor), D::flags) & kDescTiltsWithFloor)) return;
  const uint32_t tilt = actor + Actor::tilt.off;
  if (g.read(actor, Actor::type_id) == kTypeSnapsUpright &&
      g.read(actor + Actor::controller, C::state) == kStateSnapUpright) {
    math::write_quat(g, tilt, {0.0f, 0.0f, 0.0f, kFloorQuatMax.get(g)});
    return;
  }
  const bool upright = upright_floor(g, floor);
  if (upright) math::write_quat(g, q, {0.0f, 0.0f, 0.0f, kUprightW.get(g)});
  const bool held_upright = (flags & kActorOnGround) != 0;
  if (held == 0) {
    const float rate = grounded && !held_upright ? kGroundTurnRate.get(g) : kAirTurnRate.get(g);
    ease(g, tilt, q, min_of(step * rate, kTurnMax.get(g)));
  } else if ((!held_upright && grounded) || upright) {
    call_guest(g, sym::quat_turn_toward, tilt, q);
  }
}

// The bank's box through the model matrix the controller's callback builds.
// A bank still loading keeps last frame's matrix and bounds.
void model_matrix(Guest& g, uint32_t actor) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                          g.read(actor, Actor::bank_size), 0u, 0u, 0u, guest::unread, 1u);
  if (h == 0) return;
  const uint32_t box = call_guest<uint32_t>(g, sym::block_entry, g.read(h, kernel::MemHandle::data), kModelBox);
  const uint32_t callback = g.read(c, C::model_matrix_cb);
  if (callback != 0) call_guest(g, callback, actor, c);
  call_guest(g, sym::aabb_transform, actor + Actor::world_matrix.off, box, actor + Actor::world_box.off);
  call_guest(g, sym::res_release, guest::unread, h);
}

}  // namespace

/// 0x00217124 actor_update: a0 actor. Nothing while the game is paused or
/// before the actor's model is known.
void actor_update(Guest& g, uint32_t actor) {
  if (kernel::state::paused.get(g) != 0) return;
  if (!(g.read(actor, Actor::flags) & kActorModelKnown)) return;
  const uint32_t held = g.read(actor, Actor::flags) & kHeld;

  // The advance writes the root-moved position; the move decides where it ends.
  const uint32_t position = actor + Actor::position.off;
  const Vec3Value p0 = math::read_vec3(g, position);
  call_guest(g, sym::actor_anim_advance, actor);
  const Vec3Value p1 = math::read_vec3(g, position);
  math::write_vec3(g, position, p0);

  const int32_t kind = g.read(g.read(actor, Actor::descriptor), D::kind);
  if (held == 0 && kind != kDescKind0 && kind != kDescKind13) move(g, actor, kind, p0, p1);
  orient(g, actor, held);
  model_matrix(g, actor);
}
GUEST_ROUTINE(actor_update);

}  // namespace game::actor
