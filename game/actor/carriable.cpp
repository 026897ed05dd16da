// The carriable object's side of being carried: its set-up, the stop on
// coming to rest, following the holder's hands once the pick-up animation is
// far enough, the loose flight after a throw and its tumbling transform. Every
// carriable object writes the one shared mover record's object response, so
// the object updated last in a frame decides it for all of them.
#include "game/actor/creature_reactions.h"
#include "game/actor/level_objects.h"
#include "game/actor/state_machine.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/vector.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using collision::AnimState;
using C = ActorStateController;
using namespace carriable_data;

namespace {

constexpr uint32_t kMtxSize = 64;

void shared_response(Guest& g, int8_t response) { g.write_u8(held_data::kCarryState, static_cast<uint8_t>(response)); }
float radius(Guest& g, uint32_t actor) { return call_guest<float>(g, sym::actor_collision_radius, actor); }

}  // namespace

/// 0x0024BC00 carriable_transform: a0 object, a1 controller. Tumbles about a
/// horizontal axis, turned by the tumble yaw, through the point at the pivot
/// fraction of its height; then base x heading x tilt, scaled, at its
/// position pulled back to 20000 from the origin.
void carriable_transform(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, kMtxSize);
  const uint32_t m1 = frame.addr();
  const float k = kPivot.get(g);
  const float h = call_guest<float>(g, sym::actor_collision_height, actor) * k;
  const float yaw = g.read(c, carriable::tumble_yaw);
  call_guest(g, sym::mtx_translation, m1, 0.0f, -h, 0.0f);
  call_guest(g, sym::mtx_postrotate_y, m1, -yaw);
  call_guest(g, sym::mtx_postrotate_x, m1, g.read(c, carriable::tumble));
  call_guest(g, sym::mtx_postrotate_y, m1, yaw);
  call_guest(g, sym::mtx_add_translation, m1, 0.0f, h, 0.0f);
  object_world_matrix(g, actor, m1, k);
}
GUEST_ROUTINE(carriable_transform);

/// 0x0024BEFC actor_behaviour_word_get: a1 controller. Its word +0x154,
/// whatever the object keeps there (a carriable object's holder).
uint32_t actor_behaviour_word_get(Guest& g, guest::Unread, uint32_t c) { return g.read(c, carriable::holder); }
GUEST_ROUTINE(actor_behaviour_word_get);

/// 0x0024BF10 carriable_init: a0 object, a1 controller. The set-up callback:
/// state table, dispatcher, move and transform callbacks, no tumble, state 0.
void carriable_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kCarriableTables);
  g.write(c, C::update_cb, sym::carriable_update);
  g.write(c, C::after_move_cb, sym::carriable_move_hit);
  g.write(c, C::model_matrix_cb, sym::carriable_transform);
  g.write(c, carriable::tumble, 0.0f);
  g.write(c, carriable::tumble_yaw, 0.0f);
  call_guest(g, sym::actor_set_state, actor, c, kCarriableResting);
}
GUEST_ROUTINE(carriable_init);

/// 0x0024C010 carriable_update: a0 object, a1 controller. Runs the state's slot.
void carriable_update(Guest& g, uint32_t actor, uint32_t c) { state_entry_update_run(g, actor, c); }
GUEST_ROUTINE(carriable_update);

/// 0x0024C058 carriable_stop: a0 object, a1 controller. On-enter slot of
/// rest: the pick-up starts over and it stops sideways; it still falls.
void carriable_stop(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, carriable::blend, 0.0f);
  g.write(actor, Actor::velocity[0], 0.0f);
  g.write(actor, Actor::velocity[2], 0.0f);
}
GUEST_ROUTINE(carriable_stop);

/// 0x0024C068 carriable_carried: a0 object, a1 controller. Once the holder's
/// pick-up animation passes the follow fraction the object moves toward the
/// hold point and tumbles up, then down past the second fraction; a holder
/// that has left its carry state has let go of it.
void carriable_carried(Guest& g, uint32_t actor, uint32_t c) {
  shared_response(g, kCarriedNoContacts);
  const uint32_t h = g.read(c, carriable::holder);
  if (h == 0) return;
  const uint32_t hc = h + Actor::controller;
  const float frames = static_cast<float>(g.read(h + Actor::anim, AnimState::frame_count));
  const float time = g.read(h + Actor::anim, AnimState::time);
  if (g.read(hc, C::anim_id) == kAnimPickUp && frames * kFollowFrom.get(g) <= time) {
    GuestFrame frame(g, math::Vec3::size);
    const uint32_t q = frame.addr();
    call_guest(g, sym::carriable_hold_point, actor, c, q);
    g.write(c, carriable::tumble_yaw, g.read(h, Actor::heading) - g.read(actor, Actor::heading));
    float blend = g.read(c, carriable::blend) + kBlendRate.get(g) * kernel::words::frame_step.get(g);
    if (blend > kBlendEnd.get(g)) blend = kBlendEnd.get(g);
    g.write(c, carriable::blend, blend);
    for (uint32_t i = 0; i < 3; i++) {
      const float from = g.read(actor, Actor::position[i]);
      g.write(c, carriable::goal[i], (g.f32(q + 4 * i) - from) * blend + from);
    }
    const float tumble = g.read(c, carriable::tumble);
    if (frames * kTumbleFallFrom.get(g) <= time)
      g.write(c, carriable::tumble, tumble - kTumbleDown.get(g));
    else
      g.write(c, carriable::tumble, tumble + kTumbleUp.get(g));
  }
  if (g.read(hc, C::state) != kHolderCarrying) call_guest(g, sym::actor_set_state, actor, c, kCarriableLoose);
}
GUEST_ROUTINE(carriable_carried);

/// 0x0024C2F4 carriable_loose: a0 object, a1 controller. Thrown or dropped:
/// it passes through its holder until they are apart by more than their
/// radii, then both let go; it rests once its velocity is exactly zero, and
/// tumbles by its speed meanwhile.
void carriable_loose(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t h = g.read(c, carriable::holder);
  if (h == 0) {
    shared_response(g, kLooseSlides);
  } else {
    shared_response(g, kCarriedNoContacts);
    const float d2 = call_guest<float>(g, sym::actor_dist2_xz, actor, g.read(h, Actor::position[0]), guest::unread,
                                       g.read(h, Actor::position[2]));
    const float r = radius(g, actor) + radius(g, h);
    if (r * r < d2) {
      g.write(c, carriable::holder, 0u);
      call_guest(g, sym::creature_claim_object, h, h + Actor::controller, 0u);
    }
  }
  Vec3Value v = math::read_vec3(g, actor + Actor::velocity.off);
  // A float compare: -0.0 is at rest too.
  if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
    call_guest(g, sym::actor_set_state, actor, c, kCarriableResting);
    v = math::read_vec3(g, actor + Actor::velocity.off);
  }
  const float speed = call_guest<float>(g, sym::sqrtf, v.x * v.x + v.y * v.y + v.z * v.z);
  g.write(c, carriable::tumble, g.read(c, carriable::tumble) + speed * kTumblePerSpeed.get(g));
}
GUEST_ROUTINE(carriable_loose);

}  // namespace game::actor
