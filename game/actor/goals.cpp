// Goal records and routes (0x0023EC34 actor_route_to_goal, 0x00240998
// actor_goal_sense, 0x00241CF4 actor_goals_update): where a creature looks
// or walks this frame, and the route toward it.
#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/math/vector.h"
#include "game/world/sym.h"

namespace game::actor {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace goal_fields;
using C = ActorStateController;

namespace {

bool cursor_runs(const Guest& g, uint32_t c) { return g.read(c, C::route_state) != 0; }

// The wander rule of goal kind 6 and of the route's goal point.
bool wandering(const Guest& g, uint32_t actor, uint32_t c) {
  return (g.read(c, behaviour_slots::ids[0]) == kBehaviourWander && g.read(c, C::state) != kState7) ||
         (record_desc_kind(g, actor) == kDescCreature12 && (g.read(c, C::creature_flags2) & kFlags2Wandering));
}

uint32_t path_point(Guest& g, uint32_t c) {
  return call_guest<uint32_t>(g, sym::path_cursor_point, c + C::path_cursor);
}

struct Goal {
  int32_t kind;
  uint32_t target;
  Vec3Value point;
  float angle;
};

// The kinds table, tests in order; the state-12 path follower first.
Goal classify(Guest& g, uint32_t actor, uint32_t c, uint32_t t) {
  const Vec3Value own = record_position(g, actor);
  const float heading = g.read(actor, Actor::heading);
  auto toward = [&](int32_t kind, uint32_t target, Vec3Value p) {
    return Goal{kind, target, p, actor_angle_to(g, actor, p.x, guest::unread, p.z)};
  };
  auto path_goal = [&](uint32_t target) {
    const uint32_t pp = path_point(g, c);
    const Vec3Value p = read_vec3(g, pp + PathPoint::position.off);
    if (g.read(pp, PathPoint::flags) & kPathPointFacing)
      return Goal{kGoalPathPoint, target, p, g.read(pp, PathPoint::heading) - heading};
    return toward(kGoalPathPoint, target, p);
  };
  const bool alive = g.read(c, C::hit_points) != 0;
  if (record_desc_kind(g, actor) == kDescCreature && g.read(c, C::state) == kStateFollowPath && alive &&
      g.read(c, behaviour_slots::ids[0]) != kBehaviourWander && g.read(c, hunt_target) == 0 && cursor_runs(g, c))
    return path_goal(0);
  if (!alive) return t != 0 ? toward(kGoalDead, t, record_position(g, t)) : Goal{kGoalDead, 0, own, 0.0f};
  if (wandering(g, actor, c)) {
    if (t != 0) return toward(kGoalWander, t, record_position(g, t));
    return Goal{kGoalWander, 0, read_vec3(g, c + C::wander_point.off), 0.0f};
  }
  if (t == 0) {
    if (!cursor_runs(g, c))
      return Goal{kGoalHome, 0, read_vec3(g, c + C::home_point.off), g.read(c, home_heading) - heading};
    return path_goal(0);
  }
  int32_t kind = kGoalTarget;
  if (t == g.read(c, C::owner))
    kind = kGoalOwner;
  else if (record_desc_kind(g, t) == kDescTrigger5)
    kind = kGoalKind5Target;
  else if (g.read(t, Actor::type_id) == kTypeStandoff)
    kind = kGoalStandoff;
  return toward(kind, t, record_position(g, t));
}

}  // namespace

/// 0x0023EC34 actor_route_to_goal (also func_0023EC34): a0 actor, a1
/// controller, a2 target or 0, a3 commit flag. Plans a route toward the
/// goal point; 1 with the route heading (+0x7C) set when there is one.
uint32_t actor_route_to_goal(Guest& g, uint32_t actor, uint32_t c, uint32_t target, uint32_t commit) {
  GuestFrame frame(g, 12 + 4 + 12 + 12);
  const uint32_t goal = frame.addr(), floor = frame.addr(12), next = frame.addr(16), dir = frame.addr(28);
  if (g.read(c, C::hit_points) == 0) {
    write_vec3(g, goal, record_position(g, actor));
    g.write_u32(floor, g.read(actor, Actor::floor));
  } else if (wandering(g, actor, c)) {
    write_vec3(g, goal, read_vec3(g, c + C::wander_point.off));
    g.write_u32(floor, g.read(c, C::wander_floor));
  } else if (target != 0 && g.read(target, Actor::type_id) == kTypeStandoff) {
    const uint32_t from = g.read(c, goal_target);
    const Vec3Value tp = record_position(g, target);
    Vec3Value d{0.0f, 0.0f, 0.0f};
    if (from != 0) {
      const Vec3Value fp = record_position(g, from);
      write_vec3(g, dir, {tp.x - fp.x, tp.y - fp.y, tp.z - fp.z});
      call_guest(g, sym::vec3_normalize, dir);
      d = read_vec3(g, dir);
    }
    const float gap = call_guest<float>(g, sym::actor_collision_radius, actor) +
                      call_guest<float>(g, sym::actor_collision_radius, target) + goal_data::kStandoffGap.get(g);
    call_guest(g, sym::actor_place_at, target, tp.x + d.x * gap, tp.y + d.y * gap, tp.z + d.z * gap, goal, floor, 0u,
               0u);
  } else if (target != 0) {
    write_vec3(g, goal, record_position(g, target));
    g.write_u32(floor, g.read(target, Actor::floor));
  } else if (cursor_runs(g, c)) {
    const uint32_t pp = path_point(g, c);
    write_vec3(g, goal, read_vec3(g, pp + PathPoint::position.off));
    g.write_u32(floor, g.read(pp, PathPoint::floor));
  } else {
    write_vec3(g, goal, read_vec3(g, c + C::home_point.off));
    g.write_u32(floor, g.read(c, C::home_floor));
  }

  const uint32_t entry = g.read(c, C::entry);
  const uint32_t route_kind = entry != 0 ? g.read(entry, ActorStateEntry::mover) : 0;
  const Vec3Value p = read_vec3(g, goal);
  game::collision::edge_data::kRoutePlanning.set(g, 1);
  const uint32_t found =
      call_guest<uint32_t>(g, sym::route_follow, actor, p.x, p.y, p.z, g.u32(floor), route_kind, next, commit);
  game::collision::edge_data::kRoutePlanning.set(g, 0);
  if (found == 0) return 0;
  const Vec3Value n = read_vec3(g, next), own = record_position(g, actor);
  write_vec3(g, dir, {n.x - own.x, n.y - own.y, n.z - own.z});
  g.write(c, route_heading, call_guest<float>(g, sym::vec3_yaw, dir) + goal_data::kRouteHeadingAdd.get(g));
  return 1;
}
GUEST_ROUTINE(actor_route_to_goal);

/// 0x00240998 actor_goal_sense: a0 actor, a1 controller, a2 the goal target
/// as the caller read it (read again here), a3 ActorGoal out. On the think
/// slot a new goal target is chosen in sight mode first.
void actor_goal_sense(Guest& g, uint32_t actor, uint32_t c, guest::Unread, uint32_t out) {
  if (static_cast<int32_t>(static_cast<uint8_t>(g.read(c, C::target_slot))) == kThinkSlot.get(g) &&
      !(g.read(c, C::flags) & kControllerNoGoalTarget))
    g.write(c, goal_target, call_guest<uint32_t>(g, sym::actor_choose_target, actor, c, 1u, 0u));
  const Goal goal = classify(g, actor, c, g.read(c, goal_target));
  g.write(out, ActorGoal::angle, goal.angle);
  call_guest(g, sym::angle_wrap, out + ActorGoal::angle.off);
  const Vec3Value own = record_position(g, actor);
  const Vec3Value d{goal.point.x - own.x, goal.point.y - own.y, goal.point.z - own.z};
  g.write(out, ActorGoal::kind, goal.kind);
  g.write(out, ActorGoal::target, goal.target);
  write_vec3(g, out + ActorGoal::point.off, goal.point);
  write_vec3(g, out + ActorGoal::offset.off, d);
  g.write(out, ActorGoal::distance, call_guest<float>(g, sym::sqrtf, d.x * d.x + d.y * d.y + d.z * d.z));
  write_vec3(g, out + ActorGoal::point_flat.off, {goal.point.x, 0.0f, goal.point.z});
  write_vec3(g, out + ActorGoal::offset_flat.off, {d.x, 0.0f, d.z});
  g.write(out, ActorGoal::distance_flat, call_guest<float>(g, sym::sqrtf, d.x * d.x + d.z * d.z));
}
GUEST_ROUTINE(actor_goal_sense);

/// 0x00241CF4 actor_goals_update (also actor_move; it moves nothing): a0
/// actor, a1 controller, a2 the goal record and the hunt record after it,
/// a3 non-zero to refresh the hunt record, stack +0x10 non-zero to sense
/// the goal record (else it is filled neutrally).
void actor_goals_update(Guest& g, uint32_t actor, uint32_t c, uint32_t records, uint32_t hunt, uint32_t sense) {
  if (hunt != 0) call_guest(g, sym::actor_hunt_sense, actor, c, guest::unread, records + ActorGoal::size);
  if (sense != 0)
    actor_goal_sense(g, actor, c, guest::unread, records);
  else
    actor_goal_neutral(g, actor, guest::unread, records);
}
GUEST_ROUTINE(actor_goals_update);

}  // namespace game::actor
