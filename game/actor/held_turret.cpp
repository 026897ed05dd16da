// Held objects and turrets: the held object's link to its holder, its carry
// point between two parts of the holder's model and its throw; the turret's
// aim within its view cone; and the animation start of placed props.
#include <cmath>

#include "game/actor/creature_reactions.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace held_data;
using C = ActorStateController;

namespace {

constexpr int8_t kStateThrowing = 22;
constexpr uint8_t kCarryThrown = 2;
constexpr uint32_t kMtxfSize = 64;
constexpr uint32_t kMtxFixedSize = 64;

float rand_lerp(Guest& g, float low, float high) { return call_guest<float>(g, sym::rand_lerp, low, high); }
float height(Guest& g, uint32_t actor) { return call_guest<float>(g, sym::actor_collision_height, actor); }

}  // namespace

/// 0x0024B544 turret_aim: a0 turret, a1 controller. Turns and tilts toward
/// a target in view, else back to rest; 1 when the target is inside the
/// firing cone.
uint32_t turret_aim(Guest& g, uint32_t turret, uint32_t c) {
  const uint32_t desc = g.read(turret, Actor::descriptor);
  GuestFrame frame(g, 2 * ActorGoal::size + math::Vec3::size);
  const uint32_t goals = frame.addr(), diff = frame.addr(2 * ActorGoal::size);
  g.write_f32(diff, g.read(turret, Actor::heading) - g.read(c, C::unk_84));
  call_guest(g, sym::angle_wrap, diff);
  const float y = g.f32(diff);
  call_guest(g, sym::actor_move, turret, c, goals, 0u, 1u);
  const uint32_t target = g.read(c, C::target_actor);
  const float flat = g.read(goals, ActorGoal::distance_flat);
  const float angle = g.read(goals, ActorGoal::angle);
  const float off = std::fabs(angle);
  uint32_t ready = 0;
  float tilt = 0.0f, turn = -y;
  if (target != 0 && flat <= g.read(desc, turret_desc::view_range) &&
      off < kViewFactor.get(g) * g.read(desc, turret_desc::view_angle)) {
    ready = flat <= g.read(desc, turret_desc::fire_range) &&
            off < kFireFactor.get(g) * g.read(desc, turret_desc::fire_angle);
    const float eye = kEyeFactor.get(g);
    const float from = g.read(turret, Actor::position[1]) + height(g, turret) * eye;
    const float to = g.read(target, Actor::position[1]) + height(g, target) * eye;
    math::write_vec3(g, diff,
                     {g.read(target, Actor::position[0]) - g.read(turret, Actor::position[0]), to - from,
                      g.read(target, Actor::position[2]) - g.read(turret, Actor::position[2])});
    tilt = call_guest<float>(g, sym::vec3_pitch, diff);
    turn = angle;
    const float limit = g.read(desc, turret_desc::yaw_limit);
    if (limit < kYawUnlimited.get(g)) {
      const float reach = limit * eye;
      if (y + turn > reach) turn = reach - y;
      if (y + turn < -reach) turn = -reach - y;
    }
    call_guest(g, sym::func_0024B2A8, turret, c, static_cast<uint32_t>(g.read(desc, turret_desc::mode_in_view)),
               target);
  } else {
    call_guest(g, sym::func_0024B2A8, turret, c, static_cast<uint32_t>(g.read(desc, turret_desc::mode_idle)), target);
  }
  const float rate = g.read(desc, turret_desc::turn_rate);
  call_guest(g, sym::actor_turn_toward, turret, guest::unread, rate, turn);
  g.write(c, reaction::tilt, call_guest<float>(g, sym::approach, g.read(c, reaction::tilt), tilt, rate));
  return ready;
}
GUEST_ROUTINE(turret_aim);

/// 0x0024BD88 held_carry_point: a0 object, a1 its controller, a2 out point.
/// Midway between the holder's two carry points, raised by the object's
/// height; at the holder's position when its model has no part matrices.
void held_carry_point(Guest& g, uint32_t object, uint32_t c, uint32_t out) {
  const uint32_t holder = g.read(c, reaction::holder);
  const uint32_t parts = g.read(holder, Actor::node_matrices);
  const float lift = height(g, object);
  GuestFrame frame(g, kMtxfSize + 2 * math::Vec3::size);
  const uint32_t m = frame.addr(), p[2] = {frame.addr(kMtxfSize), frame.addr(kMtxfSize + math::Vec3::size)};
  for (uint32_t i = 0; i < 2; i++) {
    const uint32_t rec = kCarryPoints[i];
    if (parts == 0) {
      for (uint32_t k = 0; k < 16; k++) g.write_f32(m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
      for (uint32_t k = 0; k < 3; k++) g.write_f32(m + 48 + 4 * k, g.read(holder, Actor::position[k]));
    } else {
      call_guest(g, sym::mtxf_from_fixed, m, parts + g.read(rec, carry_part) * kMtxFixedSize);
    }
    g.write_f32(m + 52, g.f32(m + 52) + lift);
    call_guest(g, sym::mtx_transform_point, m, rec + carry_point, p[i]);
  }
  const float k = kMidpoint.get(g);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(out + 4 * i, (g.f32(p[0] + 4 * i) + g.f32(p[1] + 4 * i)) * k);
}
GUEST_ROUTINE(held_carry_point);

/// 0x0024BF08: a1 controller, a2 holder. Links the object to its holder.
void func_0024BF08(Guest& g, guest::Unread, uint32_t c, uint32_t holder) { g.write(c, reaction::holder, holder); }
GUEST_ROUTINE(func_0024BF08);

/// 0x0024C044: the carried object is thrown.
void func_0024C044(Guest& g) { g.write_u8(kCarryState, kCarryThrown); }
GUEST_ROUTINE(func_0024C044);

/// 0x0024C1C0: a0 object, a1 controller. The throw's velocity: in an arc at
/// the holder's threat, or the constant throws without one or when dropped.
void func_0024C1C0(Guest& g, uint32_t object, uint32_t c) {
  const uint32_t holder = g.read(c, reaction::holder);
  const uint32_t hc = holder + Actor::controller;
  const uint32_t target = g.read(hc, C::target_actor);
  float s, v;
  if (g.read(hc, C::state) == kStateThrowing && target != 0) {
    const float t = rand_lerp(g, kTimeLow.get(g), kTimeHigh.get(g));
    const float d2 = call_guest<float>(g, sym::actor_dist2_to_point, object, g.read(target, Actor::position[0]),
                                       g.read(target, Actor::position[1]), g.read(target, Actor::position[2]));
    s = call_guest<float>(g, sym::sqrtf, d2) * t;
    v = -kGravity.get(g) / (kArc.get(g) * t);
  } else if (g.read(hc, C::state) == kStateThrowing) {
    s = kBlindSpeed.get(g);
    v = kBlindLift.get(g);
  } else {
    s = kDropSpeed.get(g);
    v = kDropLift.get(g);
  }
  v = v + rand_lerp(g, 0.0f, kExtraLift.get(g));
  const float a = g.read(holder, Actor::heading) + kHeadingOffset.get(g);
  g.write(object, Actor::velocity[0], s * call_guest<float>(g, sym::sinf, a));
  g.write(object, Actor::velocity[1], v);
  g.write(object, Actor::velocity[2], s * call_guest<float>(g, sym::cosf, a));
}
GUEST_ROUTINE(func_0024C1C0);

/// 0x0024D510 actor_anim_start_reset: a0 actor, a1 controller, a2 animation
/// id. Starts the animation afresh and prepares its motion.
void actor_anim_start_reset(Guest& g, uint32_t actor, uint32_t c, int32_t id) {
  g.write(c, C::applied_state, int8_t{-1});
  g.write(c, C::loops, uint8_t{0});
  g.write(c, reaction::start_anim, id);
  call_guest<uint32_t>(g, sym::actor_play_anim, actor, id, 1u);
  call_guest(g, sym::actor_anim_advance, actor);
}
GUEST_ROUTINE(actor_anim_start_reset);

}  // namespace game::actor
