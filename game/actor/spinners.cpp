// Spinning objects and the plain yaw transform: 0x00247080
// actor_yaw_transform, 0x0024B150 spinner_transform, 0x0024B800
// spinner_init, 0x0024BB30 spinner_part_transform, 0x0024BBB8
// spinner_hit_hook. A spinner turns as a whole about the vertical and in two
// named parts, one about X and one about Z.
#include "game/actor/pose.h"
#include "game/actor/props.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/slope.h"
#include "game/records/world/world.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using world::World;
using C = ActorStateController;
using namespace prop_data;

namespace {

constexpr uint32_t kQuatSize = 16;

float sin_of(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cos_of(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }

// World matrix = base (x) (0, s, 0, c) (x) tilt, scaled, placed at the
// position pulled back to 20000 from the origin, rows 1 and 2 exchanged.
void yaw_matrix(Guest& g, uint32_t actor, float s, float c) {
  collision::kQuatSineScratch.set(g, s);
  GuestFrame frame(g, 3 * kQuatSize);
  const uint32_t q = frame.addr(), q1 = frame.addr(kQuatSize), q2 = frame.addr(2 * kQuatSize);
  g.write_f32(q, 0.0f);
  g.write_f32(q + 4, s);
  g.write_f32(q + 8, 0.0f);
  g.write_f32(q + 12, c);
  call_guest(g, sym::quat_mul, q1, actor + Actor::base_quat.off, q);
  call_guest(g, sym::quat_mul, q2, q1, actor + Actor::tilt.off);
  const uint32_t m = actor + Actor::world_matrix.off;
  call_guest(g, sym::quat_to_mtx, q2, m);
  call_guest(g, sym::mtx_prescale, m, g.read(actor, Actor::scale[0]), g.read(actor, Actor::scale[1]),
             g.read(actor, Actor::scale[2]));
  call_guest<int32_t>(g, sym::vec3_clamp_length, actor + Actor::position.off, kPositionLimit);
  call_guest(g, sym::mtx_add_translation, m, g.read(actor, Actor::position[0]), g.read(actor, Actor::position[1]),
             g.read(actor, Actor::position[2]));
  call_guest(g, sym::mtx_swap_rows_yz, m);
}

}  // namespace

/// 0x00247080 actor_yaw_transform: a0 actor. World matrix turned by the
/// heading alone (with the base and tilt rotations).
void actor_yaw_transform(Guest& g, uint32_t actor) {
  const float a = g.read(actor, Actor::heading) * kYawHalf.get(g);
  yaw_matrix(g, actor, sin_of(g, a), cos_of(g, a));
}
GUEST_ROUTINE(actor_yaw_transform);

/// 0x0024B150 spinner_transform: a0 spinner, a1 controller. With a Z part
/// the whole turns by the spin angle, with separate factors for the sine
/// and the cosine (as the game data has them); otherwise by the heading.
void spinner_transform(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  if (g.read(desc, prop_desc::z_part) == -1) {
    const float a = g.read(actor, Actor::heading) * kSpinnerYawHalf.get(g);
    yaw_matrix(g, actor, sin_of(g, a), cos_of(g, a));
  } else {
    const float spin = g.read(c, prop_words::spin);
    const float s = sin_of(g, spin * kSpinSinHalf.get(g));
    yaw_matrix(g, actor, s, cos_of(g, spin * kSpinCosHalf.get(g)));
  }
}
GUEST_ROUTINE(spinner_transform);

/// 0x0024B800 spinner_init: kind set-up of spinning objects. Flag 0x1000
/// takes it out of sight and collision; flag 0x800 starts it hidden in state 0.
void spinner_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kSpinnerTables);
  g.write(c, C::update_cb, sym::turret_update);
  g.write(c, C::hit_hook, sym::spinner_hit_hook);
  g.write(c, C::model_matrix_cb, sym::spinner_transform);
  g.write(c, C::part_matrix_cb, sym::spinner_part_transform);
  g.write(c, prop_words::x_angle, 0.0f);
  g.write(c, prop_words::rearm_on, 0u);
  const uint32_t desc = g.read(actor, Actor::descriptor);
  g.write(c, prop_words::timer, g.read(desc, prop_desc::initial_timer));
  const uint32_t f = g.read(desc, prop_desc::flags);
  if (f & kSpinnerOutOfPlay) g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~(kActorActive | kActorInUse));
  if (f & kSpinnerStartsHidden) {
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorInUse);
    call_guest(g, sym::actor_set_state, actor, c, 0);
  } else {
    call_guest(g, sym::actor_set_state, actor, c, 1);
  }
  g.write(c, C::sub_state, uint8_t{0});
  if (g.read(World::base, World::level_running) == 0) call_guest(g, sym::anim_set_last_frame, actor + Actor::anim);
}
GUEST_ROUTINE(spinner_init);

/// 0x0024BB30 spinner_part_transform: a0 the part's matrix, a1 the
/// PoseContext. The X part turns by the controller's angle, the Z part by
/// the spin less the heading the whole already has.
void spinner_part_transform(Guest& g, uint32_t mtx, uint32_t ctx) {
  const uint32_t actor = g.read(ctx, PoseContext::actor);
  const uint32_t c = actor + Actor::controller;
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const int32_t part = g.read(ctx, PoseContext::node_index);
  if (part == g.read(desc, prop_desc::x_part))
    call_guest(g, sym::mtx_postrotate_x, mtx, g.read(c, prop_words::x_angle));
  if (part == g.read(desc, prop_desc::z_part))
    call_guest(g, sym::mtx_postrotate_z, mtx, g.read(c, prop_words::spin) - g.read(actor, Actor::heading));
}
GUEST_ROUTINE(spinner_part_transform);

/// 0x0024BBB8 spinner_hit_hook: a0 spinner, a1 controller, a2 HitRecord.
/// Every hit hurts; at 0 hit points it is destroyed (state 67).
void spinner_hit_hook(Guest& g, uint32_t actor, uint32_t c, uint32_t hit) {
  if (prop_take_damage(g, c, hit) == 0) call_guest(g, sym::actor_set_state, actor, c, kSpinnerDestroyed);
}
GUEST_ROUTINE(spinner_hit_hook);

}  // namespace game::actor
