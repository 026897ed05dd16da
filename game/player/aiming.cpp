// The aim marker (0x0022F0D0): the default aim point ahead of the View, the
// target search of weapon 8 through a cone in front of the body, the lock
// on a target held long enough, and the two marker springs; and the View's
// point transform (0x002378BC).
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/vector.h"
#include "game/records/player/player_records.h"
#include "game/records/player/weapon_data.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"

namespace game::player {

using actor::Actor;
using actor::ActorStateController;
using guest::call_guest;
using guest::GuestFrame;
using math::Vec3Value;
using collision::vec::add;
using collision::vec::scale;
using collision::vec::sub;
using world::World;
namespace wd = weapon_data;

namespace {

constexpr int16_t kSearchingWeapon = 8;
constexpr int32_t kLockImageFound = 100;  // added to the lock-on image while a target is found
constexpr uint8_t kStateRemoved = 0x2F;   // kind 1's state byte once out of the fight

int32_t desc_kind(const Guest& g, uint32_t a) {
  return g.read(g.read(a, Actor::descriptor), actor::ActorDescriptor::kind);
}
bool hurtable_kind(int32_t kind) { return kind == 4 || kind == 7 || kind == 11; }
uint16_t hit_points(const Guest& g, uint32_t a) { return g.read(controller_of(a), ActorStateController::hit_points); }
uint8_t state_byte(const Guest& g, uint32_t a) {
  return g.read(controller_of(a), ActorStateController::state_unsigned);
}
bool has_overlay(const Guest& g, uint32_t a) { return (g.read(a, Actor::effects) & actor::kEffectViewOverlay) != 0; }

// A candidate still in the fight: hit points left, or kind 1 not in its
// removed state; never one under the view-overlay effect.
// deviation: actors are examined as the players are, not by this test's
// complement, which would aim only at the dead, the removed and the
// overlaid and never lock onto a live foe.
bool examined(Guest& g, uint32_t x) {
  if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0100, x) == 0 || has_overlay(g, x)) return false;
  const int32_t kind = desc_kind(g, x);
  if (hurtable_kind(kind)) return hit_points(g, x) != 0;
  if (kind == 1) return state_byte(g, x) != kStateRemoved;
  return false;
}

// The point aimed at on a record: its position raised to its collision base.
Vec3Value aim_point(const Guest& g, uint32_t x) {
  Vec3Value q = math::read_vec3(g, x + Actor::position.off);
  q.y = q.y + g.read(x, Actor::collision_offset);
  return q;
}

struct Search {
  uint32_t p;
  Vec3Value forward, eye;
  float best;
  Vec3Value aim;
  uint32_t target = 0;
  uint32_t scratch;  // 12 bytes of guest frame

  // A candidate must beat the best cosine strictly and lie inside [near, far].
  void examine(Guest& g, uint32_t x, float nearest, float farthest) {
    if (call_guest<uint32_t>(g, sym::actor_line_of_sight, p, guest::unread, x) != 0) return;
    const Vec3Value q = aim_point(g, x);
    const Vec3Value d = sub(q, eye);
    math::write_vec3(g, scratch, d);
    call_guest(g, sym::vec3_normalize, scratch);
    const Vec3Value u = math::read_vec3(g, scratch);
    const float dot = collision::vec::dot(u, forward);
    if (dot <= best) return;
    const float dist = call_guest<float>(g, sym::sqrtf, d.x * d.x + d.y * d.y + d.z * d.z);
    if (dist < nearest || dist > farthest) return;
    best = dot;
    aim = q;
    target = x;
  }
};

// The goal over the target of the second marker.
Vec3Value target_goal(Guest& g, uint32_t t, float factor) {
  Vec3Value q = aim_point(g, t);
  q.y = q.y + call_guest<float>(g, sym::actor_collision_height, t) * factor;
  return q;
}

// A damped spring step of a marker toward goal.
void spring(Guest& g, uint32_t pos, uint32_t vel, Vec3Value goal, float gain, float damping) {
  Vec3Value v = math::read_vec3(g, vel);
  Vec3Value x = math::read_vec3(g, pos);
  v = add(v, scale(sub(goal, x), gain));
  x = add(x, v);
  math::write_vec3(g, pos, x);
  math::write_vec3(g, vel, scale(v, damping));
}

}  // namespace

/// 0x0022F0D0 player_aim_update: a0 Player with a View.
void player_aim_update(Guest& g, uint32_t p) {
  const uint32_t view = g.read(p, Player::view);
  const uint32_t m = p + Player::aim_marker;
  GuestFrame frame(g, 24);
  math::write_vec3(g, frame.addr(), {0.0f, 0.0f, wd::aim_distance.get(g)});
  call_guest(g, sym::mtx_transform_point, view + screen::View::cam_to_world, frame.addr(), frame.addr(12));
  const Vec3Value d = math::read_vec3(g, frame.addr(12));

  const int16_t slot = g.read(p, Player::weapon_in_hand);
  // deviation: a hand without a weapon (-1) or any slot beyond the table
  // has no marker images and searches nothing.
  const bool armed = static_cast<uint16_t>(slot) < kWeaponSlots;
  const uint32_t w = armed ? g.u32(WeaponTable::entry(slot)) : 0;
  int32_t m2 = armed ? g.read(w, WeaponRecord::marker_image) : -1;
  int32_t m1 = armed ? g.read(w, WeaponRecord::lock_image) : -1;
  Vec3Value a = d;
  uint32_t t = 0;
  if (slot != kSearchingWeapon) {
    m1 = -1;
  } else {
    call_guest(g, sym::actor_rotate_vector, frame.addr(), p, 0.0f, 0.0f, wd::probe_length.get(g));
    Search s{.p = p,
             .forward = math::read_vec3(g, frame.addr()),
             .eye = {},
             .best = 0.0f,
             .aim = {},
             .scratch = frame.addr(12)};
    s.eye = math::read_vec3(g, p + Actor::position.off);
    s.eye.y = s.eye.y + call_guest<float>(g, sym::player_eye_height, p);
    s.best = call_guest<float>(g, sym::cosf, wd::cone_factor.get(g) * g.read(w, WeaponRecord::cone_angle));
    s.aim = s.eye;
    const int32_t n = g.read(World::base, World::frame_actor_count);
    for (int32_t i = 0; i < n; i++) {
      const uint32_t x = g.read(World::base, World::frame_actors[static_cast<uint32_t>(i)]);
      if (examined(g, x)) s.examine(g, x, wd::actor_nearest.get(g), wd::actor_farthest.get(g));
    }
    for_each_in_play(g, PlayerManager::base, [&](uint32_t l) {
      if (l != p && examined(g, l)) s.examine(g, l, wd::player_nearest.get(g), wd::player_farthest.get(g));
    });
    t = s.target;
    a = t != 0 ? s.aim : d;
  }

  using AM = AimMarker;
  if (m2 == -1) {
    g.write(m, AM::state, int32_t{kAimOff});
  } else if (g.read(m, AM::state) == kAimOff) {
    g.write(m, AM::state, int32_t{kAimAcquiring});
    math::write_vec3(g, m + AM::first_position.off, d);
    math::write_vec3(g, m + AM::second_position.off, d);
    math::write_vec3(g, m + AM::first_velocity.off, {0.0f, 0.0f, 0.0f});
    math::write_vec3(g, m + AM::second_velocity.off, {0.0f, 0.0f, 0.0f});
  }
  const float gain = wd::spring_gain.get(g), damping = wd::spring_damping.get(g), k = wd::first_marker_factor.get(g);
  spring(g, m + AM::first_position.off, m + AM::first_velocity.off, a, gain * k, damping * k);
  g.write(m, AM::first_image, t != 0 ? g.read(w, WeaponRecord::lock_image) + kLockImageFound : m1);

  Vec3Value goal = d;
  const int32_t state = g.read(m, AM::state);
  if (state == kAimLocked) {
    const uint32_t locked = g.read(m, AM::target);
    if (t != 0 && (locked == 0 || locked == t)) {
      g.write(m, AM::target, t);
      goal = target_goal(g, t, wd::locked_height_factor.get(g));
      m2 = g.read(w, WeaponRecord::lock_image);
    } else {
      g.write(m, AM::target, 0u);
      g.write(m, AM::candidate, t);
      g.write(m, AM::state, int32_t{kAimAcquiring});
    }
  } else if (state == kAimAcquiring) {
    if (t == 0 || t != g.read(m, AM::candidate)) {
      g.write(m, AM::candidate, t);
      g.write(m, AM::acquire_time, 0.0f);
    }
    const float time = g.read(m, AM::acquire_time) + frame_step(g);
    g.write(m, AM::acquire_time, time);
    if (time >= wd::lock_time.get(g)) {
      g.write(m, AM::state, int32_t{kAimLocked});
      g.write(m, AM::acquire_time, 0.0f);
    }
    if (t != 0) goal = target_goal(g, t, wd::acquiring_height_factor.get(g));
  }
  spring(g, m + AM::second_position.off, m + AM::second_velocity.off, goal, gain, damping);
  g.write(m, AM::second_image, m2);
}
GUEST_ROUTINE(player_aim_update);

/// 0x002378BC player_view_transform_point: a0 Player, a1 point, turned in
/// place by the View's camera matrix.
void player_view_transform_point(Guest& g, uint32_t p, uint32_t point) {
  GuestFrame frame(g, 12);
  g.copy(frame.addr(), point, 12);
  call_guest(g, sym::mtx_transform_point, g.read(p, Player::view) + screen::View::cam_to_world, frame.addr(), point);
}
GUEST_ROUTINE(player_view_transform_point);

}  // namespace game::player
