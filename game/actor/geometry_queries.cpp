// Steering queries of one actor (0x0023E914 .. 0x00242620): aim and threat
// tests, the motion since the tick, turns, the angle to a point, squared
// distances, line of sight and the neutral goal. The heading h faces
// (-sin h, -cos h) in (x, z).
#include <cmath>

#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"

namespace game::actor {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace geometry_data;
using C = ActorStateController;

namespace {

float sinf_g(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cosf_g(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
float sqrtf_g(Guest& g, float x) { return call_guest<float>(g, sym::sqrtf, x); }
float acos_g(Guest& g, float x) { return call_guest<float>(g, sym::acos_lookup, x); }
float height_of(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_height, rec); }
float clampf(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }

// The signed angle from the heading to (x, z), its cosine clamped to [lo, hi].
float angle_to(Guest& g, uint32_t actor, float x, float z, float lo, float hi) {
  const Vec3Value p = record_position(g, actor);
  const float dx = x - p.x, dz = z - p.z;
  const float d = sqrtf_g(g, dx * dx + dz * dz);
  if (d == 0.0f) return 0.0f;
  const float h = g.read(actor, Actor::heading);
  const float s = sinf_g(g, h), c = cosf_g(g, h);
  const float a = acos_g(g, clampf((-s * dx - c * dz) / d, lo, hi));
  return s * dz - c * dx > 0.0f ? a : -a;
}

// v divided by its length, left as is when that is 0.
Vec3Value unit(Guest& g, Vec3Value v) {
  const float len = sqrtf_g(g, v.x * v.x + v.y * v.y + v.z * v.z);
  if (len == 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}

float dot(Vec3Value a, Vec3Value b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

float angle_to_point(Guest& g, uint32_t actor, float x, float z, float lo, float hi) {
  return angle_to(g, actor, x, z, lo, hi);
}

uint32_t sight_probe(Guest& g, uint32_t viewer, uint32_t other) {
  uint32_t saved[kSightSavedBytes / 4];
  for (uint32_t i = 0; i < kSightSavedBytes / 4; i++) saved[i] = g.u32(other + 4 * i);
  const float raise = height_of(g, other) + g.read(other, Actor::collision_offset);
  g.write(other, Actor::position[1], g.read(other, Actor::position[1]) + raise);
  const Vec3Value eye = record_position(g, viewer);
  const float eye_y = eye.y + (height_of(g, viewer) + g.read(viewer, Actor::collision_offset));
  uint32_t hit = call_guest<uint32_t>(g, sym::collide_move, other, eye.x, eye_y, eye.z, kMoverSight);
  if (g.read(game::collision::kHomeResult, game::collision::CollisionResult::object) == viewer) hit = 0;
  for (uint32_t i = 0; i < kSightSavedBytes / 4; i++) g.write_u32(other + 4 * i, saved[i]);
  return hit;
}

/// 0x0023E914 actor_aim_at_actor: a0 actor, a1 target, a2 range, a3 half
/// angle. 1 when the target's eye lies within range and within the yaw
/// and pitch limits of the actor's forward direction.
uint32_t actor_aim_at_actor(Guest& g, uint32_t actor, uint32_t target, float range, float half_angle) {
  const float k = kAimEyeShare.get(g);
  const Vec3Value a = record_position(g, actor), t = record_position(g, target);
  const float ay = a.y + g.read(actor, Actor::collision_offset) + height_of(g, actor) * k;
  const float ty = t.y + g.read(target, Actor::collision_offset) + height_of(g, target) * k;
  const Vec3Value d{t.x - a.x, ty - ay, t.z - a.z};
  const float len = sqrtf_g(g, d.x * d.x + d.y * d.y + d.z * d.z);
  if (len > range) return 0;

  GuestFrame frame(g, 16 + 64 + 12 + 12);
  const uint32_t q = frame.addr(), m = frame.addr(16), probe = frame.addr(80), f_out = frame.addr(92);
  call_guest(g, sym::actor_orientation_quat, q, actor);
  call_guest(g, sym::quat_to_mtx, q, m);
  write_vec3(g, probe, {0.0f, 0.0f, len});
  call_guest(g, sym::mtx_transform_point, m, probe, f_out);
  const Vec3Value f = read_vec3(g, f_out);

  const float limit = half_angle * kAimYawFactor.get(g);
  const Vec3Value u = unit(g, {d.x, 0.0f, d.z}), w = unit(g, {f.x, 0.0f, f.z});
  if (std::fabs(acos_g(g, dot(u, w))) > limit) return 0;
  const Vec3Value p = unit(g, {0.0f, d.y, sqrtf_g(g, d.x * d.x + d.z * d.z)});
  const Vec3Value r = unit(g, {0.0f, f.y, sqrtf_g(g, f.x * f.x + f.z * f.z)});
  return std::fabs(acos_g(g, dot(p, r))) <= limit * kAimPitchFactor.get(g) ? 1 : 0;
}
GUEST_ROUTINE(actor_aim_at_actor);

/// 0x00241080 actor_threat_side: a0 actor, a2 the other body B or 0, a3
/// half angle. Whether B aims at the actor from one side: 1 or -1 by the
/// side of B's forward probe, 0 when B is no threat, stands within the
/// excluded band of angles or points away.
int32_t actor_threat_side(Guest& g, uint32_t actor, guest::Unread, uint32_t b, float half_angle) {
  if (b == 0) return 0;
  if (g.read(b, Actor::flags) & kActorPlayer) {
    const uint32_t player = g.read(b + Actor::controller, C::owner);
    const int32_t slot = g.read(player, game::player::Player::weapon_in_hand);
    if (player::ammo_count(call_guest(g, sym::player_weapon_ammo, player, static_cast<uint32_t>(slot))) <= 0) return 0;
    const uint32_t held = g.read(player + game::player::Player::input, kernel::PlayerInput::actions[0]);
    if (!(held & kPlayerThreatBit)) return 0;
  } else {
    const uint32_t desc = g.read(b, Actor::descriptor);
    if (desc == 0) return 0;
    const int32_t kind = g.read(desc, ActorDescriptor::kind);
    const uint32_t bc = b + Actor::controller;
    const bool armed_turret = kind == kDescTurret && g.read(bc, C::state) == kStateTurretFiring;
    const bool armed_creature = kind == kDescCreature && g.read(bc, C::anim_id) >= kAnimAiming;
    if (!armed_turret && !armed_creature) return 0;
  }
  const Vec3Value a = record_position(g, actor), bp = record_position(g, b);
  const float e = a.y + g.read(actor, Actor::collision_offset);
  const float t = e + height_of(g, actor);
  const Vec3Value q{bp.x, bp.y + g.read(b, Actor::collision_offset) + height_of(g, b) * kThreatHeightShare.get(g),
                    bp.z};
  const Vec3Value r{a.x, clampf(q.y, e, t), a.z};

  const float side = std::fabs(angle_to(g, actor, q.x, q.z, kThreatAngleLower.get(g), kThreatAngleUpper.get(g)));
  if (side > kThreatBandLow.get(g) && side < kThreatBandHigh.get(g)) return 0;

  GuestFrame frame(g, 24);
  const uint32_t v_at = frame.addr(), g_at = frame.addr(12);
  write_vec3(g, v_at, {r.x - q.x, r.y - q.y, r.z - q.z});
  call_guest(g, sym::vec3_normalize, v_at);
  actor_rotate_vector(g, g_at, b, 0.0f, 0.0f, kThreatProbeLength.get(g));
  const Vec3Value v = read_vec3(g, v_at), fwd = read_vec3(g, g_at);
  const float c = acos_g(g, clampf(dot(v, fwd), kThreatProbeLower.get(g), kThreatProbeUpper.get(g)));
  if (!(c < half_angle * kThreatConeFactor.get(g))) return 0;
  return fwd.x * v.z - fwd.z * v.x >= 0.0f ? 1 : -1;
}
GUEST_ROUTINE(actor_threat_side);

/// 0x0024184C actor_home_delta: a0 actor, a1 its controller, a2 the
/// HomeDelta out: the motion and turn since the tick saved its anchor.
void actor_home_delta(Guest& g, uint32_t actor, uint32_t controller, uint32_t out) {
  const Vec3Value p = record_position(g, actor);
  const Vec3Value d{p.x - g.read(controller, C::saved_position[0]), p.y - g.read(controller, C::saved_position[1]),
                    p.z - g.read(controller, C::saved_position[2])};
  write_vec3(g, out + HomeDelta::moved.off, d);
  write_vec3(g, out + HomeDelta::moved_unit.off, d);
  call_guest(g, sym::vec3_normalize, out + HomeDelta::moved_unit.off);
  g.write(out, HomeDelta::moved_length, sqrtf_g(g, d.x * d.x + d.y * d.y + d.z * d.z));
  const Vec3Value flat{d.x, 0.0f, d.z};
  write_vec3(g, out + HomeDelta::moved_flat.off, flat);
  write_vec3(g, out + HomeDelta::moved_flat_unit.off, flat);
  call_guest(g, sym::vec3_normalize, out + HomeDelta::moved_flat_unit.off);
  g.write(out, HomeDelta::moved_flat_length, sqrtf_g(g, flat.x * flat.x + flat.z * flat.z));
  g.write(out, HomeDelta::turn, g.read(actor, Actor::heading) - g.read(controller, C::saved_heading));
}
GUEST_ROUTINE(actor_home_delta);

/// 0x00241A5C actor_turn_toward: a0 actor, a2 turn rate, a3 angle still to
/// turn. Turns by the angle held within the rate, times the frame step,
/// never past the angle.
void actor_turn_toward(Guest& g, uint32_t actor, guest::Unread, float rate, float angle) {
  float step = angle > rate ? rate : (angle < -rate ? -rate : angle);
  step = step * g.f32(kernel::kFrameStep);
  if (std::fabs(step) > std::fabs(angle)) step = angle;
  actor_turn_by(g, actor, step);
}
GUEST_ROUTINE(actor_turn_toward);

/// 0x00241BC0 actor_line_of_sight: a0 viewer, a2 the other record. 0 when
/// the way from the other to the viewer's eye is clear or the viewer is
/// the first thing met, else collide_move's result.
uint32_t actor_line_of_sight(Guest& g, uint32_t viewer, guest::Unread, uint32_t other) {
  return sight_probe(g, viewer, other);
}
GUEST_ROUTINE(actor_line_of_sight);

/// 0x00241E0C actor_angle_to: a0 actor, a1 x, a3 z. The signed angle from
/// the heading to the point; 0 straight ahead and at the actor's own x, z.
float actor_angle_to(Guest& g, uint32_t actor, float x, guest::Unread, float z) {
  return angle_to(g, actor, x, z, kAngleToLower.get(g), kAngleToUpper.get(g));
}
GUEST_ROUTINE(actor_angle_to);

/// 0x00241F3C actor_turn_by: a0 actor, a1 angle added to the heading, which
/// is wrapped.
void actor_turn_by(Guest& g, uint32_t actor, float angle) {
  g.write(actor, Actor::heading, g.read(actor, Actor::heading) + angle);
  call_guest(g, sym::angle_wrap, actor + Actor::heading.off);
}
GUEST_ROUTINE(actor_turn_by);

/// 0x0024203C actor_dist2_to_point: squared distance from the actor's
/// position raised by its collision offset.
float actor_dist2_to_point(Guest& g, uint32_t actor, float x, float y, float z) {
  const Vec3Value p = record_position(g, actor);
  const float dx = x - p.x, dy = y - (p.y + g.read(actor, Actor::collision_offset)), dz = z - p.z;
  return dx * dx + dy * dy + dz * dz;
}
GUEST_ROUTINE(actor_dist2_to_point);

/// 0x002420A8 actor_dist2_xz: squared horizontal distance.
float actor_dist2_xz(Guest& g, uint32_t actor, float x, guest::Unread, float z) {
  const Vec3Value p = record_position(g, actor);
  const float dx = x - p.x, dz = z - p.z;
  return dx * dx + dz * dz;
}
GUEST_ROUTINE(actor_dist2_xz);

/// 0x00242620 actor_goal_neutral: a0 actor, a2 ActorGoal out: kind 2 at
/// the actor's own position, no target, angle, offset or distance.
void actor_goal_neutral(Guest& g, uint32_t actor, guest::Unread, uint32_t out) {
  const Vec3Value p = record_position(g, actor);
  g.write(out, ActorGoal::kind, kGoalHome);
  g.write(out, ActorGoal::target, 0u);
  g.write(out, ActorGoal::angle, 0.0f);
  write_vec3(g, out + ActorGoal::point.off, p);
  write_vec3(g, out + ActorGoal::offset.off, {0.0f, 0.0f, 0.0f});
  g.write(out, ActorGoal::distance, 0.0f);
  write_vec3(g, out + ActorGoal::point_flat.off, {p.x, 0.0f, p.z});
  write_vec3(g, out + ActorGoal::offset_flat.off, {0.0f, 0.0f, 0.0f});
  g.write(out, ActorGoal::distance_flat, 0.0f);
}
GUEST_ROUTINE(actor_goal_neutral);

}  // namespace game::actor
