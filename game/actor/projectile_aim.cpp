// 0x00228298 projectile_aim: the quaternion a shot leaves with. In general
// the shooter's forward axis turned onto the line from the muzzle to the
// target's aim point; a mounted shooter builds it from its swivel and the
// pitch toward the nearest player. No lead and no drop.
#include "game/actor/projectile_aim.h"

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/player/player_manager.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using C = ActorStateController;
using namespace aim_data;

namespace {

// A shot's quaternion is found in one of two ways. For a mounted shooter, yaw and pitch are
// computed separately and multiplied; for the rest, one rotation about the cross product of
// forward axis and target direction is used. Both ways take their target height from aim_point,
// and both write the same fallback quaternion when there is nobody to aim at. Intermediate values
// live in a guest stack frame because the math routines take guest addresses.
constexpr uint32_t kQuat = 16, kVec = 12, kMtx = 64;

float sin_of(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cos_of(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
float acos_of(Guest& g, float x) { return call_guest<float>(g, sym::acos_lookup, x); }

uint32_t nearest_player(Guest& g, float x, float y, float z) {
  return call_guest<uint32_t>(g, sym::player_nearest, player::PlayerManager::base, x, y, z);
}

// The target's aim point: its position raised by its collision offset and a
// share of its collision height.
Vec3Value aim_point(Guest& g, uint32_t target, float share) {
  const Vec3Value p = math::read_vec3(g, target + Actor::position.off);
  const float h = call_guest<float>(g, sym::actor_collision_height, target);
  // A position at height 10 with offset 2, collision height 20 and share 0.5 gives an aim point at
  // 22.
  return {p.x, p.y + g.read(target, Actor::collision_offset) + h * share, p.z};
}

// The zero test must come first, as the kind is read from the shooter's record. The controller is
// used only after this check has passed.
bool is_actor(const Guest& g, uint32_t shooter) { return shooter != 0 && g.read(shooter, Actor::kind) == kRecordActor; }

bool mounted(const Guest& g, uint32_t shooter) {
  if (!is_actor(g, shooter)) return false;
  const uint32_t c = shooter + Actor::controller;
  return g.read(c, behaviour_slots::ids[0]) == kMountedMode && g.read(c, C::state) == kMountedState;
}

void aim_mounted(Guest& g, uint32_t out, uint32_t shooter, Vec3Value muzzle) {
  const uint32_t c = shooter + Actor::controller;
  const float h =
      (kSwivelBase.get(g) - g.read(c, aim_words::swivel) + g.read(shooter, Actor::heading) + kSwivelAdd.get(g)) *
      kHalfAngle.get(g);
  // The controller's target is not consulted on this path; a mounted shooter aims at the player
  // nearest the muzzle.
  const uint32_t player = nearest_player(g, muzzle.x, muzzle.y, muzzle.z);
  if (player == 0) {
    math::write_quat(g, out, {0.0f, 0.0f, 0.0f, kFallbackW.get(g)});
    return;
  }
  GuestFrame frame(g, 2 * kQuat);
  const uint32_t yaw = frame.addr(), pitch = frame.addr(kQuat);
  math::write_quat(g, yaw, {0.0f, sin_of(g, h), 0.0f, cos_of(g, h)});
  const Vec3Value t = aim_point(g, player, kMountedAimShare.get(g));
  const float dx = t.x - muzzle.x, dy = t.y - muzzle.y, dz = t.z - muzzle.z;
  const float len = call_guest<float>(g, sym::sqrtf, dx * dx + dy * dy + dz * dz);
  // dy / len is the cosine of the angle between the line and straight up. For a level target it is
  // 0, which gives a quarter turn; for dy 3 and a level distance of 4 it is 3 / 5 = 0.6. The base
  // is then taken off and the rest scaled for the quaternion.
  const float p = (acos_of(g, dy / len) - kPitchBase.get(g)) * kHalfAngle.get(g);
  math::write_quat(g, pitch, {sin_of(g, p), 0.0f, 0.0f, cos_of(g, p)});
  call_guest(g, sym::quat_mul, out, pitch, yaw);
}

}  // namespace

/// 0x00228298 projectile_aim: a0 output quaternion, a1 shooter or 0, a2, a3
/// and the stack word the muzzle. v0: a0. Without a target (0, 0, 0, W).
uint32_t projectile_aim(Guest& g, uint32_t out, uint32_t shooter, float x, float y, float z) {
  const Vec3Value muzzle{x, y, z};
  if (mounted(g, shooter)) {
    aim_mounted(g, out, shooter, muzzle);
    return out;
  }
  const bool actor = is_actor(g, shooter);
  // These are 144 bytes: o at 0, rot at 16, m at 32, then the four vectors at 96, 108, 120 and
  // 132.
  GuestFrame frame(g, 2 * kQuat + kMtx + 4 * kVec);
  const uint32_t o = frame.addr(), rot = frame.addr(kQuat), m = frame.addr(2 * kQuat);
  const uint32_t forward = m + kMtx, ahead = forward + kVec, d = ahead + kVec, axis = d + kVec;
  if (actor) {
    call_guest(g, sym::actor_orientation_quat, o, shooter);
    call_guest(g, sym::quat_to_mtx, o, m);
    math::write_vec3(g, ahead, {0.0f, 0.0f, kForwardActor.get(g)});
    call_guest(g, sym::mtx_transform_point, m, ahead, forward);
  } else {
    // Without an actor there is no orientation to start from, so the forward axis is plain z.
    math::write_vec3(g, forward, {0.0f, 0.0f, kForward.get(g)});
  }
  // The controller's own target comes first; the nearest player is used when it has none or the
  // shooter is not an actor.
  uint32_t target = actor ? g.read(shooter + Actor::controller, C::target_actor) : 0u;
  if (target == 0) target = nearest_player(g, x, y, z);
  if (target == 0) {
    math::write_quat(g, out, {0.0f, 0.0f, 0.0f, kFallbackW.get(g)});
    return out;
  }
  const Vec3Value t = aim_point(g, target, kAimShare.get(g));
  math::write_vec3(g, d, {t.x - x, t.y - y, t.z - z});
  call_guest(g, sym::vec3_normalize, d);
  // The cross product is at right angles to both directions, so turning about it carries forward
  // onto d by the shortest way. It needs normalising because its length depends on the angle
  // between them.
  call_guest(g, sym::vec3_cross, axis, forward, d);
  call_guest(g, sym::vec3_normalize, axis);
  const Vec3Value f = math::read_vec3(g, forward), u = math::read_vec3(g, d), a = math::read_vec3(g, axis);
  // The dot product of the two directions is the cosine of the angle between them, and a
  // quaternion takes half that angle.
  const float half = acos_of(g, f.x * u.x + f.y * u.y + f.z * u.z) * kRotationHalf.get(g);
  const float s = sin_of(g, half);
  math::write_quat(g, rot, {a.x * s, a.y * s, a.z * s, cos_of(g, half)});
  // rot is only the correction from the shooter's forward axis, so it is combined with the
  // orientation o; without an actor it is the whole answer.
  if (actor)
    call_guest(g, sym::quat_mul, out, o, rot);
  else
    math::write_quat(g, out, math::read_quat(g, rot));
  return out;
}
GUEST_ROUTINE(projectile_aim);

}  // namespace game::actor
