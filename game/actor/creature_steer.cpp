// The steering state callbacks of creatures: pursuit and its companions
// (holding, facing, wandering, aiming, route walking, facing the alert
// point, dodging). Each runs once per frame while its state is current.
#include <bit>
#include <cmath>

#include "game/actor/alerts.h"
#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace steer_data;
namespace st = creature_states;

void creature_pursue(Guest& g, uint32_t actor, uint32_t c);

namespace {

constexpr uint32_t kEntryTowardGoal = 0x400;
constexpr uint32_t kCreatureFlagRange = 0x40;
constexpr uint32_t kFlags2Recovers = 0x8;
constexpr uint8_t kBehaviourNoRange = 2, kBehaviourNoAim = 12, kBehaviourSide = 11;
constexpr int16_t kTauntFirst = 4500, kTauntLast = 4554;
constexpr int16_t kDodgeRanges[3][2] = {{8300, 8304}, {8310, 8314}, {8320, 8324}};
constexpr float kSwimPitchRate = std::bit_cast<float>(0x3D8EFA36u);   // 4 degrees
constexpr float kAimTurnRate = std::bit_cast<float>(0x3E051EB8u);     // 0.13
constexpr float kAimHalfAngle = std::bit_cast<float>(0x3FF5BE0Du);    // 110 degrees
constexpr float kDodgeHalfAngle = std::bit_cast<float>(0x3E860A93u);  // 15 degrees
constexpr int8_t kAnimRestart = -1;

// The goal record and the hunt record after it, then a HomeDelta.
struct Goals {
  explicit Goals(Guest& g) : frame(g, 2 * ActorGoal::size + HomeDelta::size) {}
  uint32_t goal() const { return frame.addr(); }
  uint32_t hunt() const { return frame.addr(ActorGoal::size); }
  uint32_t delta() const { return frame.addr(2 * ActorGoal::size); }
  GuestFrame frame;
};

void fill(Guest& g, uint32_t actor, uint32_t c, const Goals& r, uint32_t hunt, uint32_t goal) {
  call_guest(g, sym::actor_goals_update, actor, c, r.goal(), hunt, goal);
}
void fill_delta(Guest& g, uint32_t actor, uint32_t c, const Goals& r) {
  call_guest(g, sym::actor_home_delta, actor, c, r.delta());
}

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
int8_t state_of(const Guest& g, uint32_t c) { return g.read(c, C::state); }
uint8_t behaviour_id(const Guest& g, uint32_t c) { return g.read(c, behaviour_slots::ids[0]); }
bool is_1009(const Guest& g, uint32_t actor) { return g.read(actor, Actor::type_id) == kType1009; }
int32_t desc_kind(const Guest& g, uint32_t actor) { return g.read(g.read(actor, Actor::descriptor), D::kind); }

// A rate of the game's data (type 1009 has its own), boosted just after states 1 and 2.
float rate(const Guest& g, uint32_t actor, uint32_t c, Global<float> normal, Global<float> r1009, Global<float> boost) {
  float r = is_1009(g, actor) ? r1009.get(g) : normal.get(g);
  const int8_t previous = g.read(c, C::previous_state);
  if (previous == 1 || previous == 2) r = r * boost.get(g);
  return r;
}

void turn(Guest& g, uint32_t actor, float r, float angle) {
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, r, angle);
}

void set_root_motion(Guest& g, uint32_t actor) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorRootMotion);
}

// The chosen action entered with its animation restarted.
void enter_restarted(Guest& g, uint32_t actor, uint32_t c, int32_t v) {
  set_state(g, actor, c, v);
  g.write(c, C::applied_state, kAnimRestart);
}

void swim_pursue(Guest& g, uint32_t actor, uint32_t c, const Goals& r) {
  const uint32_t hunt = r.hunt();
  if (g.read(hunt, ActorGoal::distance) > kSwimHuntFar.get(g))
    turn(g, actor, rate(g, actor, c, kSwimTurn, kSwimTurn1009, kSwimTurnBoost), g.read(hunt, ActorGoal::angle));
  // Asked also while already in it: the state machine then records it as the
  // previous state, which ends the boost of the rates above.
  set_state(g, actor, c, g.read(hunt, ActorGoal::kind) == kGoalPathPoint ? st::kPath : st::kRoam);
  float vy = call_guest<float>(g, sym::accelerate_clamped, g.read(actor, Actor::velocity[1]),
                               g.read(hunt, ActorGoal::offset[1]),
                               g.read(r.delta(), HomeDelta::moved_length) * kSwimClimbShare.get(g));
  if (vy > kSwimClimbMax.get(g)) vy = kSwimClimbMax.get(g);
  if (vy < kSwimClimbMin.get(g)) vy = kSwimClimbMin.get(g);
  g.write(actor, Actor::velocity[1], vy);
  float pitch = -vy * kSwimPitchShare.get(g);
  if (pitch > kSwimPitchMax.get(g)) pitch = kSwimPitchMax.get(g);
  if (pitch < kSwimPitchMin.get(g)) pitch = kSwimPitchMin.get(g);
  g.write(c, creature::body_pitch,
          call_guest<float>(g, sym::approach, g.read(c, creature::body_pitch), pitch, kSwimPitchRate));
}

// Step 5 of the pursuit: the next state from the hunt point's reach.
void pursue_reach(Guest& g, uint32_t actor, uint32_t c, const Goals& r) {
  const uint32_t hunt = r.hunt();
  const int32_t kind = g.read(hunt, ActorGoal::kind);
  float reach = kind == kGoalPathPoint || kind == kGoalStandoff ? kReachPath.get(g) : kReach.get(g);
  if (g.read(c, C::entry_flags) & kEntryTowardGoal) reach = reach + kReachGoalAdd.get(g);
  if (state_of(g, c) == st::kTurnInPlace && g.read(c, C::loops) == 0) return;
  if (g.read(hunt, ActorGoal::distance) <= reach) {
    if (kind == kGoalPathPoint) {
      const uint32_t cursor = c + C::path_cursor;
      const uint32_t point = call_guest<uint32_t>(g, sym::path_cursor_point, cursor);
      if (!(g.read(point, PathPoint::flags) & kPathPointFacing)) {
        call_guest(g, sym::path_cursor_step, cursor, actor);
        return;
      }
      set_state(g, actor, c, st::kFollowPath);
    } else {
      set_state(g, actor, c, kind == kGoalStandoff ? st::kStandoff : st::kRecover);
    }
  } else if (kind == kGoalPathPoint) {
    set_state(g, actor, c, st::kPath);
  } else {
    const float a = g.read(hunt, ActorGoal::angle);
    const bool wide = a < 0.0f ? -a > kTurnInPlaceLeft.get(g) : a > kTurnInPlaceRight.get(g);
    set_state(g, actor, c, wide ? st::kTurnInPlace : st::kRoam);
  }
}

bool in_dodge(int16_t anim) {
  for (const auto& range : kDodgeRanges)
    if (anim >= range[0] && anim <= range[1]) return true;
  return false;
}

bool is_taunt(int16_t anim) { return anim >= kTauntFirst && anim <= kTauntLast; }

}  // namespace

/// 0x002455F0 creature_pursue: turns toward the hunt (or, under entry flag
/// 0x400, the goal); acts once facing the goal target, steps or stops at the
/// hunt point within reach, and otherwise picks the way to go on. Submerged
/// creatures climb and pitch toward the hunt point instead.
void creature_pursue(Guest& g, uint32_t actor, uint32_t c) {
  set_root_motion(g, actor);
  Goals r(g);
  fill(g, actor, c, r, 1, 1);
  fill_delta(g, actor, c, r);
  const uint32_t goal = r.goal(), hunt = r.hunt();
  if (g.read(c, creature::mode) == 2) {
    swim_pursue(g, actor, c, r);
  } else {
    if (g.read(c, C::entry_flags) & kEntryTowardGoal) {
      turn(g, actor, rate(g, actor, c, kGoalTurn, kGoalTurn1009, kGoalTurnBoost), g.read(goal, ActorGoal::angle));
    } else {
      float t = rate(g, actor, c, kHuntTurn, kHuntTurn1009, kHuntTurnBoost);
      if (g.read(hunt, ActorGoal::distance) < kHuntNear.get(g)) t = t * kHuntNearFactor.get(g);
      if (state_of(g, c) == st::kPath) t = t * kHuntPathFactor.get(g);
      turn(g, actor, t, g.read(hunt, ActorGoal::angle));
    }
    const float facing = is_1009(g, actor) ? kFacing1009.get(g) : kFacing.get(g);
    if (g.read(goal, ActorGoal::target) != 0 && std::fabs(g.read(goal, ActorGoal::angle)) <= facing) {
      const int32_t v = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, goal);
      if (v != 0) {
        if (!(behaviour_id(g, c) == kBehaviourNoAim && v == st::kAim)) set_state(g, actor, c, v);
        return;
      }
    }
    pursue_reach(g, actor, c, r);
  }
  call_guest(g, sym::actor_try_evade, actor, c);
}
GUEST_ROUTINE(creature_pursue);

/// 0x00245CBC creature_hold: holds its place facing the goal; once the
/// animation looped it goes on by type and kind, and a taunt ends after a
/// number of loops that grows with the skill.
void creature_hold(Guest& g, uint32_t actor, uint32_t c) {
  Goals r(g);
  fill(g, actor, c, r, 0, 1);
  const uint32_t goal = r.goal();
  const uint8_t id = behaviour_id(g, c);
  const int8_t state = state_of(g, c);
  const uint16_t type = g.read(actor, Actor::type_id);
  if ((id == kBehaviourSide || id == kBehaviourNoAim) && state == st::kHold) {
    GuestFrame frame(g, 8);
    g.write_f32(frame.addr(), g.read(goal, ActorGoal::angle) - kHoldSideAngle.get(g));
    call_guest(g, sym::angle_wrap, frame.addr());
    turn(g, actor, rate(g, actor, c, kHoldSideTurn, kHoldSideTurn1009, kHoldSideTurnBoost), g.f32(frame.addr()));
  } else if (id != kBehaviourNoAim && !(type == kType1018 && state == st::kHold)) {
    turn(g, actor, rate(g, actor, c, kHoldTurn, kHoldTurn1009, kHoldTurnBoost), g.read(goal, ActorGoal::angle));
  }

  const int16_t anim = g.read(c, C::anim_id);
  if ((g.read(c, C::flags) & kControllerLandedHit) &&
      call_guest<uint32_t>(g, sym::creature_cond_mode_allowed, actor, c)) {
    set_state(g, actor, c, st::kHeld);
    g.write(c, C::applied_state, state_of(g, c));
    const uint32_t entry = g.read(c, C::entry);
    if (entry != 0) g.write(c, C::anim_speed, g.read(entry, ActorStateEntry::anim_speed));
    g.write(c, C::flags, g.read(c, C::flags) | kControllerLandedHit);
  } else if (!is_taunt(anim) && g.read(c, C::loops) != 0) {
    if (id == kBehaviourNoAim && (g.read(c, C::creature_flags2) & kFlags2Recovers)) {
      set_state(g, actor, c, st::kAfterAim);
    } else {
      const uint32_t desc = g.read(actor, Actor::descriptor);
      const bool in_range = (g.read(desc, D::flags14) & kCreatureFlagRange) &&
                            g.read(goal, ActorGoal::distance) < g.read(desc, creature_desc::aim_range) &&
                            id != kBehaviourNoRange;
      const uint32_t flags = g.read(c, C::flags);
      g.write(c, C::flags, in_range ? flags | kControllerNoHunting : flags & ~kControllerNoHunting);
      if (type == kType2004)
        call_guest(g, sym::actor_behaviour_state4, actor, c);
      else if (desc_kind(g, actor) == kDescCreature)
        creature_pursue(g, actor, c);
      else if (desc_kind(g, actor) == kDescCreature12)
        set_state(g, actor, c, st::kRecover);
    }
  } else if (is_taunt(anim)) {
    float loops;
    if (type == kType2003) {
      loops = call_guest<float>(g, sym::rand_lerp, kTauntLow2003.get(g), kTauntHigh2003.get(g));
    } else {
      const float skill = static_cast<float>(g.read(c, C::pain));
      loops = skill * kTauntSkillA.get(g) * kTauntSkillB.get(g) + kTauntBase.get(g);
    }
    if (static_cast<int32_t>(g.read(c, C::loops)) >= guest::f32_to_s32(loops)) set_state(g, actor, c, st::kRecover);
  }
  call_guest(g, sym::actor_try_evade, actor, c);
}
GUEST_ROUTINE(creature_hold);

/// 0x00246DF4 creature_turn_rate: f0 the facing states' turn rate.
float creature_turn_rate(Guest& g, uint32_t actor, uint32_t c) {
  return rate(g, actor, c, kTurnRate, kTurnRate1009, kTurnRateBoost);
}
GUEST_ROUTINE(creature_turn_rate);

/// 0x002474F4 creature_route_walk: faces the goal; one route point further
/// per animation loop.
void creature_route_walk(Guest& g, uint32_t actor, uint32_t c) {
  Goals r(g);
  fill(g, actor, c, r, 0, 1);
  turn(g, actor, rate(g, actor, c, kRouteTurn, kRouteTurn1009, kRouteTurnBoost), g.read(r.goal(), ActorGoal::angle));
  if (g.read(c, C::loops) == 0) return;
  call_guest(g, sym::path_cursor_step, c + C::path_cursor, actor);
  set_state(g, actor, c, st::kRecover);
}
GUEST_ROUTINE(creature_route_walk);

/// 0x002476B4 creature_pursue_by_kind: type 2004's shared state-4 step,
/// state 11 for kind 12, pursuit for kind 1.
void creature_pursue_by_kind(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(actor, Actor::type_id) == kType2004) {
    call_guest(g, sym::actor_behaviour_state4, actor, c);
    return;
  }
  const int32_t kind = desc_kind(g, actor);
  if (kind == kDescCreature12)
    set_state(g, actor, c, st::kRecover);
  else if (kind == kDescCreature)
    creature_pursue(g, actor, c);
}
GUEST_ROUTINE(creature_pursue_by_kind);

/// 0x0024771C creature_dodge_hold: a dodge animation lasts while the goal
/// target aims at the creature, and a while after.
void creature_dodge_hold(Guest& g, uint32_t actor, uint32_t c) {
  set_root_motion(g, actor);
  if (!in_dodge(g.read(c, C::anim_id))) {
    if (g.read(c, C::loops) != 0) set_state(g, actor, c, st::kRecover);
    return;
  }
  if (call_guest<int32_t>(g, sym::actor_threat_side, actor, guest::unread, g.read(c, C::target_actor),
                          kDodgeHalfAngle) != 0)
    g.write(c, C::state_time, 0.0f);
  else if (g.read(c, C::state_time) > kDodgeLinger.get(g))
    set_state(g, actor, c, st::kRecover);
}
GUEST_ROUTINE(creature_dodge_hold);

/// 0x00248220 creature_aim_attack: in state 49 it turns toward the target
/// until the animation looped (state 48); otherwise, each time the aim delay
/// runs out, a new one is drawn and the aim test picks state 18 or 49.
void creature_aim_attack(Guest& g, uint32_t actor, uint32_t c) {
  Goals r(g);
  fill(g, actor, c, r, 1, 1);
  const uint32_t goal = r.goal();
  const uint32_t target = g.read(goal, ActorGoal::target);
  if (state_of(g, c) == st::kAimTurn) {
    if (target != 0) turn(g, actor, kAimTurnRate, g.read(goal, ActorGoal::angle));
    if (g.read(c, C::loops) != 0) set_state(g, actor, c, st::kAfterAim);
    return;
  }
  const float delay = g.read(c, creature::aim_delay);
  if (!(delay > 0.0f)) return;
  const float left = delay - g.f32(kernel::kFrameStep);
  g.write(c, creature::aim_delay, left);
  if (left > 0.0f) return;
  g.write(c, creature::aim_delay, call_guest<float>(g, sym::rand_lerp, 0.0f, kAimDelayMax.get(g)));
  if (target == 0) return;
  const float range = g.read(g.read(actor, Actor::descriptor), creature_desc::aim_range);
  const uint32_t aimed = call_guest<uint32_t>(g, sym::actor_aim_at_actor, actor, target, range, kAimHalfAngle);
  set_state(g, actor, c, aimed != 0 ? st::kAim : st::kAimTurn);
}
GUEST_ROUTINE(creature_aim_attack);

/// 0x00248654 creature_face_alert_point: turns toward the alert point.
void creature_face_alert_point(Guest& g, uint32_t actor, uint32_t c) {
  const math::Vec3Value p = math::read_vec3(g, creature_data::kAlertPoint);
  const float a = call_guest<float>(g, sym::actor_angle_to, actor, p.x, guest::unread, p.z);
  turn(g, actor, rate(g, actor, c, kAlertTurn, kAlertTurn1009, kAlertTurnBoost), a);
}
GUEST_ROUTINE(creature_face_alert_point);

/// 0x002487EC creature_face_target: turns toward the goal; once facing it
/// within the tolerance, the chosen action (restarted) or state 11.
void creature_face_target(Guest& g, uint32_t actor, uint32_t c) {
  Goals r(g);
  fill(g, actor, c, r, 1, 1);
  const uint32_t goal = r.goal();
  const float a = g.read(goal, ActorGoal::angle);
  turn(g, actor, call_guest<float>(g, sym::creature_turn_rate, actor, c), a);
  if (std::fabs(a) > call_guest<float>(g, sym::creature_aim_tolerance, actor)) return;
  const int32_t v = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, goal);
  if (v != 0)
    enter_restarted(g, actor, c, v);
  else
    set_state(g, actor, c, st::kRecover);
}
GUEST_ROUTINE(creature_face_target);

/// 0x00248C18 creature_wander: a flyer steers, then may act (restarted).
void creature_wander(Guest& g, uint32_t actor, uint32_t c) {
  Goals r(g);
  fill(g, actor, c, r, 1, 1);
  fill_delta(g, actor, c, r);
  call_guest(g, sym::creature_fly_steer, actor, c, r.goal(), r.delta());
  const int32_t v = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, r.goal());
  if (v != 0) enter_restarted(g, actor, c, v);
}
GUEST_ROUTINE(creature_wander);

}  // namespace game::actor
