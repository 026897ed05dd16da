// Target choice and steering (0x002402C0 actor_steer_target, 0x00240D68
// actor_steer_angle, 0x00241B0C actor_disposition_toward, 0x00242458
// actor_place_beside, 0x0024252C actor_nearest_player_within). Headings
// face (-sin h, -cos h) in (x, z).
#include "game/actor/steering.h"

#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace steer_data;
using C = ActorStateController;
using R = SteerResult;

namespace {

constexpr uint32_t kControllerChooseNow = kControllerHuntNow;  // cleared once chosen
constexpr uint32_t kControllerRefresh = kControllerKeepHunt;   // refresh through func_0023EC34 instead
constexpr int8_t kStateNoWander = kState7;
constexpr uint8_t kRouteTaken1 = 1, kRouteTaken3 = 3;
constexpr int8_t kMediumWater = 2;
constexpr int16_t kPlayerOutOfPlay = 1;

float sinf_g(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cosf_g(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
float sqrtf_g(Guest& g, float x) { return call_guest<float>(g, sym::sqrtf, x); }
float radius(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_collision_radius, rec); }
float liquid_level(Guest& g, uint32_t rec) { return call_guest<float>(g, sym::actor_floor_liquid_level, rec); }
uint16_t type_of(const Guest& g, uint32_t rec) { return g.read(rec, Actor::type_id); }

bool stored_point_only(const Guest& g, uint32_t actor, uint32_t c) {
  return record_desc_kind(g, actor) == kDescCreature12 && (g.read(c, C::creature_flags2) & kFlags2StoredPointOnly) != 0;
}

// The unit direction from `from` to `to`, zero without `from`.
Vec3Value direction(Guest& g, uint32_t to, uint32_t from) {
  if (from == 0) return {0.0f, 0.0f, 0.0f};
  const Vec3Value a = record_position(g, to), b = record_position(g, from);
  GuestFrame f(g, 12);
  write_vec3(g, f.addr(), {a.x - b.x, a.y - b.y, a.z - b.z});
  call_guest(g, sym::vec3_normalize, f.addr());
  return read_vec3(g, f.addr());
}

// actor_place_at of b at b's position moved along dir by b's and a's radii plus margin.
void place_beside(Guest& g, uint32_t a, uint32_t b, Vec3Value dir, float margin, uint32_t position_out,
                  uint32_t floor_out) {
  const float reach = radius(g, b) + radius(g, a) + margin;
  const Vec3Value p = record_position(g, b);
  call_guest(g, sym::actor_place_at, b, p.x + dir.x * reach, p.y + dir.y * reach, p.z + dir.z * reach, position_out,
             floor_out, 0u, 0u);
}

float wrapped(Guest& g, float a) {
  GuestFrame f(g, 8);
  g.write_f32(f.addr(), a);
  call_guest(g, sym::angle_wrap, f.addr());
  return g.f32(f.addr());
}

}  // namespace

/// 0x002402C0 actor_steer_target (also actor_hunt_sense): a0 actor, a1
/// controller, a3 the SteerResult to fill. Chooses a new target in the
/// actor's slot frame (or when asked), classifies the target mode, and
/// fills the target point, the turn toward it and the offsets.
void actor_steer_target(Guest& g, uint32_t actor, uint32_t c, guest::Unread, uint32_t out) {
  const int32_t kind = record_desc_kind(g, actor);
  uint32_t target = g.read(c, C::steer_object);
  const uint32_t v = kind == kDescCreature12 && target != 0 &&
                             (record_desc_kind(g, target) == kDescKind13 || type_of(g, target) == kTypeTarget)
                         ? 1
                         : 0;
  const int32_t medium =
      kind == kDescCreature ? call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, c) : -1;
  const bool stored_only = stored_point_only(g, actor, c);

  if ((g.read(c, C::target_slot) == kThinkSlot.get(g) || (g.read(c, C::flags) & kControllerChooseNow) != 0) &&
      !stored_only) {
    g.write(c, C::flags, g.read(c, C::flags) & ~kControllerChooseNow);
    if ((g.read(c, C::flags) & kControllerRefresh) == 0)
      g.write(c, C::steer_object, call_guest<uint32_t>(g, sym::actor_move_collide, actor, c, 0u, 1u));
    else
      call_guest(g, sym::func_0023EC34, actor, c, g.read(c, C::steer_object), v);
    target = g.read(c, C::steer_object);
  }

  const int32_t mode = actor_disposition_toward(g, actor, c, target);

  Vec3Value p;
  bool probe = false;
  float stop;
  const float own = radius(g, actor);
  if (target != 0 && !stored_only) {
    if (mode == kGoalStandoff) {
      GuestFrame f(g, 16);
      place_beside(g, actor, target, direction(g, target, g.read(c, C::target_actor)), kStandoffMargin.get(g), f.addr(),
                   f.addr(12));
      p = read_vec3(g, f.addr());
    } else {
      p = record_position(g, target);
    }
    stop = radius(g, target) + own;
    if (mode == kGoalKind5Target || mode == kGoalStandoff) stop = 0.0f;
    if (mode == kGoalOwner) stop = stop + kOwnerStopExtra.get(g);
    const uint8_t route = g.read(c, C::route_state);
    if (route == kRouteTaken1 || route == kRouteTaken3) g.write(c, C::route_state, static_cast<uint8_t>(route + 1));
    probe = true;
  } else {
    stop = own;
    switch (mode) {
      case kGoalPathPoint: {
        const uint32_t point = call_guest<uint32_t>(g, sym::path_cursor_point, c + C::path_cursor);
        p = read_vec3(g, point + PathPoint::position.off);
        stop = 0.0f;
        const uint8_t route = g.read(c, C::route_state);
        probe = route == 2 || route == 4;
        break;
      }
      case kGoalDead:
        p = record_position(g, actor);
        if (medium == kMediumWater) p.y = liquid_level(g, actor);
        break;
      case kGoalWander: p = read_vec3(g, c + C::wander_point.off); break;
      default:  // kGoalHome
        p = read_vec3(g, c + C::home_point.off);
        probe = true;
        break;
    }
  }

  p = {p.x + g.read(c, C::target_offset[0]), p.y + g.read(c, C::target_offset[1]),
       p.z + g.read(c, C::target_offset[2])};
  const Vec3Value a = record_position(g, actor);
  if (stop > 0.0f && type_of(g, actor) != kTypeHomeless) {
    GuestFrame f(g, 12);
    write_vec3(g, f.addr(), {a.x - p.x, a.y - p.y, a.z - p.z});
    const float yaw = call_guest<float>(g, sym::vec3_yaw, f.addr());
    p.x = p.x - stop * sinf_g(g, yaw);
    p.z = p.z - stop * cosf_g(g, yaw);
  }
  if (medium == kMediumWater) {
    const float level = liquid_level(g, actor);
    if (level < p.y) p.y = level;
  }

  float angle;
  if (!probe && mode != kGoalWander) {
    angle = call_guest<float>(g, sym::actor_angle_to, actor, p.x, guest::unread, p.z);
  } else {
    const float w = call_guest<float>(g, sym::actor_wall_radius, actor);
    const float h = g.read(c, C::desired_heading);
    angle = call_guest<float>(g, sym::actor_steer_angle, actor, a.x + w * sinf_g(g, h), a.y, a.z + w * cosf_g(g, h),
                              guest::unread, kProbeFactor.get(g));
  }

  const Vec3Value d{p.x - a.x, p.y - a.y, p.z - a.z};
  g.write(out, R::kind, mode);
  g.write(out, R::target, target);
  g.write(out, R::angle, angle);
  write_vec3(g, out + R::point.off, p);
  write_vec3(g, out + R::offset.off, d);
  g.write(out, R::distance, sqrtf_g(g, d.x * d.x + d.y * d.y + d.z * d.z));
  write_vec3(g, out + R::point_flat.off, {p.x, 0.0f, p.z});
  write_vec3(g, out + R::offset_flat.off, {d.x, 0.0f, d.z});
  g.write(out, R::distance_flat, sqrtf_g(g, d.x * d.x + d.z * d.z));
}
GUEST_ROUTINE(actor_steer_target);

/// 0x00240D68 actor_steer_angle: a0 actor, a1..a3 the point, sixth argument
/// the probe distance factor. The turn toward the point; for an actor that
/// probes (Actor flag 0x10000) and whose way is blocked, the first of ten
/// directions either side that is clear, else the direct turn.
float actor_steer_angle(Guest& g, uint32_t actor, float x, float y, float z, guest::Unread, float factor) {
  const Vec3Value a = record_position(g, actor);
  const float dx = x - a.x, dz = z - a.z;
  if (sqrtf_g(g, dx * dx + dz * dz) == 0.0f) return 0.0f;
  const float angle = angle_to_point(g, actor, x, z, kCosLower.get(g), kCosUpper.get(g));
  if ((g.read(actor, Actor::flags) & kActorProbes) == 0) return angle;
  GuestFrame scratch(g, 8);
  if (call_guest<uint32_t>(g, sym::actor_path_blocked, actor, x, y, z, scratch.addr()) == 0) return angle;

  const float h = g.read(actor, Actor::heading);
  const float reach = factor * radius(g, actor);
  for (int32_t i = 1; i <= kProbePairs; i++) {
    const float step = static_cast<float>(i) * kProbeStep.get(g);
    for (const bool plus : {false, true}) {
      const float cand = plus ? angle + step : angle - step;
      const float dir = cand + kProbeHeadingOffset.get(g) + h;
      const float px = a.x + reach * sinf_g(g, dir), pz = a.z + reach * cosf_g(g, dir);
      if (call_guest<uint32_t>(g, sym::actor_path_blocked, actor, px, a.y, pz, 0u) == 0)
        return wrapped(g, cand + (plus ? kPlusSideAdd.get(g) : kMinusSideAdd.get(g)));
    }
  }
  return angle;
}
GUEST_ROUTINE(actor_steer_angle);

/// 0x00241B0C actor_disposition_toward: a0 actor, a1 controller, a2 another
/// object or 0. The target mode (GoalKind) that object would give.
int32_t actor_disposition_toward(Guest& g, uint32_t actor, uint32_t c, uint32_t other) {
  if (g.read(c, C::hit_points) == 0) return kGoalDead;
  if ((g.read(c, behaviour_slots::ids[0]) == kModeByteWander && g.read(c, C::state) != kStateNoWander) ||
      stored_point_only(g, actor, c))
    return kGoalWander;
  if (other == 0) return g.read(c, C::route_state) == 0 ? kGoalHome : kGoalPathPoint;
  if (other == g.read(c, C::owner)) return kGoalOwner;
  if (record_desc_kind(g, other) == kDescTrigger5) return kGoalKind5Target;
  if (type_of(g, other) == kTypeStandoff) return kGoalStandoff;
  return kGoalTarget;
}
GUEST_ROUTINE(actor_disposition_toward);

/// 0x00242458 actor_place_beside: a0 actor A, a2 object B, a3 object C or
/// 0, stack: position and floor outputs. B's position moved away from C by
/// both radii and a margin, placed against the level (zero move without C).
void actor_place_beside(Guest& g, uint32_t actor, guest::Unread, uint32_t b, uint32_t from, uint32_t position_out,
                        uint32_t floor_out) {
  place_beside(g, actor, b, direction(g, b, from), kBesideMargin.get(g), position_out, floor_out);
}
GUEST_ROUTINE(actor_place_beside);

/// 0x0024252C actor_nearest_player_within: a0 actor, a1 range. The nearest
/// other player in play within the range (the truncated distance, bound
/// included); a held actor never picks its owner.
uint32_t actor_nearest_player_within(Guest& g, uint32_t actor, int32_t range) {
  const uint32_t c = actor + Actor::controller;
  const uint32_t exclude = (g.read(actor, Actor::flags) & kActorPlayer) != 0 ? g.read(c, C::owner) : 0;
  const Vec3Value a = record_position(g, actor);
  const uint32_t p =
      call_guest<uint32_t>(g, sym::player_nearest_other, game::player::PlayerManager::base, a.x, a.y, a.z, exclude);
  if (p == 0 || g.read(p, game::player::Player::state) == kPlayerOutOfPlay) return 0;
  const Vec3Value pp = record_position(g, p);
  const float dist = sqrtf_g(g, call_guest<float>(g, sym::actor_dist2_to_point, actor, pp.x, pp.y, pp.z));
  const float bound = kUnsignedBound.get(g);
  const uint32_t whole = dist >= bound ? static_cast<uint32_t>(guest::f32_to_s32(dist - bound)) | (1u << 31)
                                       : static_cast<uint32_t>(guest::f32_to_s32(dist));
  return static_cast<int32_t>(whole) <= range ? p : 0;
}
GUEST_ROUTINE(actor_nearest_player_within);

}  // namespace game::actor
