// Firing the weapon in hand (0x0022DC48, 0x0022DE38): ammunition cost,
// sound, the body's firing pose and the projectile's spawn at a launch
// position checked against the level; and actor_spawn_point_clear
// (0x00238AF4), the same check for any actor.
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/quat.h"
#include "game/records/math/vector.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player_records.h"
#include "game/records/player/weapon_data.h"
#include "game/records/player/weapon_table.h"
#include "game/sound/sym.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using guest::GuestFrame;
using math::Vec3Value;
using collision::vec::add;
using collision::vec::sub;
namespace wd = weapon_data;

namespace {

constexpr uint32_t kSavedBytes = 0x34;                        // the Actor header the launch check moves and puts back
constexpr int32_t kCutsceneFirst = 100, kCutsceneLast = 112;  // types not fired in a cut-scene
constexpr uint32_t kFlagsNormal = 1, kFlagsAlternative = 3;   // object_spawn's instance flags

struct PoseChange {
  int32_t from, to;
};
constexpr PoseChange kFiringPoses[] = {{1, 4400}, {2600, 4405}, {20, 4420}};

Vec3Value position(const Guest& g, uint32_t a) { return math::read_vec3(g, a + Actor::position.off); }

uint32_t move(Guest& g, uint32_t a, Vec3Value to) {
  return call_guest<uint32_t>(g, sym::collide_move, a, to.x, to.y, to.z, wd::kLaunchMover);
}

// Raises the actor to its launch height, moves it to goal and from there by
// o; where either move met the level the point is the first stop less o,
// else goal. The actor's header is put back. v0 of the check in *hit.
Vec3Value launch_point(Guest& g, uint32_t a, Vec3Value goal, Vec3Value o, float factor, uint32_t* hit) {
  GuestFrame saved(g, kSavedBytes);
  g.copy(saved.addr(), a, kSavedBytes);
  float y = g.read(a, Actor::position[1]) + call_guest<float>(g, sym::actor_collision_height, a) * factor;
  y = y + g.read(a, Actor::collision_offset);
  g.write(a, Actor::position[1], y);
  const uint32_t h1 = move(g, a, goal);
  const Vec3Value e = position(g, a);
  const uint32_t h2 = move(g, a, add(e, o));
  *hit = h1 | h2;
  g.copy(a, saved.addr(), kSavedBytes);
  return *hit != 0 ? sub(e, o) : goal;
}

// The weapon's ammunition cost of a shot of type t.
int16_t shot_cost(int16_t k, int32_t t, int16_t second, int16_t third) {
  if (k == 3 && t == second) return 10;
  if (k == 2 && t == second) return 3;
  if (k == 5 && t == second) return 20;
  if (k == 5 && t == third) return 25;
  return 1;
}

int32_t shot_sound(int16_t k, int32_t t, int16_t second, int16_t third) {
  if (k == 6) return 410;
  if (k == 5) return t == second ? 417 : t == third ? 418 : 424;
  return -1;
}

void pose(Guest& g, uint32_t p) {
  const int32_t anim = g.read(p, Player::animation);
  for (const PoseChange& c : kFiringPoses) {
    if (anim == c.from) {
      g.write(p, Player::animation, c.to);
      return;
    }
  }
  for (const PoseChange& c : kFiringPoses) {
    const uint32_t time = p + Actor::anim + collision::AnimState::time.off;
    if (anim == c.to && g.f32(time) >= wd::pose_rewind.get(g)) g.write_f32(time, g.f32(time) - wd::pose_rewind.get(g));
  }
}

// Steps of a shot of the weapon in hand: cost, sound and pose.
void weapon_steps(Guest& g, uint32_t p, uint32_t w, int32_t t) {
  const int16_t second = g.read(w, WeaponRecord::fire_types[1]), third = g.read(w, WeaponRecord::fire_types[2]);
  const int16_t k = g.read(w, WeaponRecord::ammo_index);
  if (k != -1) {
    const uint32_t counter = p + Player::ammo.off + 2u * static_cast<uint32_t>(k);
    if (const int16_t n = g.s16(counter); n > 0) {
      const int16_t left = static_cast<int16_t>(n - shot_cost(k, t, second, third));
      g.write_s16(counter, left);
      //! faithful: the ammunition index goes in as the weapon slot.
      if (left <= 0) call_guest(g, sym::player_weapon_remove, p, static_cast<int32_t>(k), 1);
    }
  }
  if (const int32_t id = shot_sound(k, t, second, third); id != -1) {
    const Vec3Value at = position(g, p);
    call_guest<int32_t>(g, sym::sound_play_at, id, at.x, at.y, at.z, 0u, 0u);
  }
  pose(g, p);
  g.write(p, Actor::anim_looped, int16_t{0});
}

}  // namespace

/// 0x0022DC48 projectile_launch_offset: a0 out, a1 object type, a2..+0x14
/// the orientation quaternion. The type's random launch offset turned by
/// the quaternion (or not, for identity types); zero for an absent type or
/// zero offset ranges.
void projectile_launch_offset(Guest& g, uint32_t out, int32_t t, float qx, float qy, float qz, float qw) {
  math::write_vec3(g, out, {0.0f, 0.0f, 0.0f});
  GuestFrame frame(g, 8 + 16 + 64 + 12);
  const uint32_t first = frame.addr(0), last = frame.addr(4), quat = frame.addr(8), mtx = frame.addr(24),
                 offset = frame.addr(88);
  const uint32_t block = g.read(ObjectPool::base, ObjectPool::type_block);
  const uint32_t ids = call_guest<uint32_t>(g, sym::block_entry, block, 1);
  if (call_guest<int32_t>(g, sym::bsearch_int, ids + ObjectTypeIds::ids, g.read(ids, ObjectTypeIds::count), t, first,
                          last) == 0)
    return;
  const uint32_t type = call_guest<uint32_t>(g, sym::block_entry, block, 2) + kObjectTypeRecords +
                        ObjectType::size * static_cast<uint32_t>(g.s32(first));
  // deviation: attached (0x8000) and aimed (0x40000) types have no rotation
  // of their own here; they take q's, as the plain types do.
  if (g.read(type, ObjectType::flags) & kTypeIdentity) {
    call_guest(g, sym::mtx_identity, mtx);
  } else {
    math::write_quat(g, quat, {qx, qy, qz, qw});
    call_guest(g, sym::quat_to_mtx, quat, mtx);
  }
  const uint32_t ranges = g.read(type, ObjectType::offsets);
  float o[3];
  for (uint32_t i = 0; i < 3; i++) o[i] = call_guest<float>(g, sym::rand_in_range16, g.u32(ranges + 4 * i));
  if (o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f) return;
  math::write_vec3(g, offset, {o[0], o[1], o[2]});
  call_guest(g, sym::mtx_transform_point, mtx, offset, out);
}
GUEST_ROUTINE(projectile_launch_offset);

/// 0x0022DE38 player_fire_weapon: a0 Player, a1 object type. Fires t from
/// the weapon in hand at the locked target; a type of none of the weapon's
/// fire kinds, or no weapon in hand, only launches.
void player_fire_weapon(Guest& g, uint32_t p, int32_t t) {
  if (t >= kCutsceneFirst && t <= kCutsceneLast && call_guest<uint32_t>(g, sym::cutscene_playing) != 0) return;
  const int16_t slot = g.read(p, Player::weapon_in_hand);
  // deviation: a hand without a weapon (-1) or any slot beyond the table
  // reads no record; the shot only launches.
  if (static_cast<uint16_t>(slot) < kWeaponSlots) {
    const uint32_t w = g.u32(WeaponTable::entry(slot));
    bool kind = false;
    for (uint32_t i = 0; i < WeaponRecord::fire_types.count; i++) kind |= g.read(w, WeaponRecord::fire_types[i]) == t;
    if (kind) weapon_steps(g, p, w, t);
  }

  g.write_u32(object_data::launch_speed_scale.addr, wd::next_shot_scale.get(g));
  const Vec3Value v = math::read_vec3(g, p + Actor::velocity.off);
  GuestFrame frame(g, 16 + 12);
  const uint32_t quat = frame.addr(0), offset = frame.addr(16);
  call_guest(g, sym::actor_orientation_quat, quat, p);
  const math::QuatValue q = math::read_quat(g, quat);
  const Vec3Value last = math::read_vec3(g, p + Player::last_position.off);
  call_guest(g, sym::projectile_launch_offset, offset, t, q.x, q.y, q.z, q.w);
  uint32_t hit = 0;
  const Vec3Value s = launch_point(g, p, last, math::read_vec3(g, offset), wd::launch_height_factor.get(g), &hit);
  const uint32_t flags = (controller_flags(g, p) & actor::kControllerSubmerged) != 0 ? kFlagsAlternative : kFlagsNormal;
  const uint32_t target = g.read(p + Player::aim_marker, AimMarker::target);
  call_guest<int32_t>(g, sym::object_spawn, ObjectPool::base, p, p, 0u, target, t, v.x, v.y, v.z, q.x, q.y, q.z, q.w,
                      s.x, s.y, s.z, 0u, -1, flags, guest::unread);
  object_data::launch_speed_scale.set(g, wd::shot_scale_after.get(g));
  g.write_f32(wd::next_shot_scale.addr, wd::shot_scale_after.get(g));
}
GUEST_ROUTINE(player_fire_weapon);

/// 0x00238AF4 actor_spawn_point_clear: a0 Actor, a1 point (in/out), a2..+0x10
/// an offset. The point becomes the launch point of the check; v0 non-zero
/// when the check met the level.
uint32_t actor_spawn_point_clear(Guest& g, uint32_t a, uint32_t point, float ox, float oy, float oz) {
  uint32_t hit = 0;
  const Vec3Value s =
      launch_point(g, a, math::read_vec3(g, point), {ox, oy, oz}, wd::spawn_clear_height_factor.get(g), &hit);
  math::write_vec3(g, point, s);
  return hit;
}
GUEST_ROUTINE(actor_spawn_point_clear);

}  // namespace game::player
