// State callbacks of walking creatures shared by their types: moving and
// turning along the threat's steering angle or toward a noise, landings, the
// carried actor's release, a rise out of play, and the timers and flags set
// on entry. State tables name each by guest address.
#include "game/actor/alerts.h"
#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/anim_clip.h"
#include "game/records/kernel/frame_step.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace ground_data;
using C = ActorStateController;
using D = ActorDescriptor;

namespace {

constexpr int32_t kStateAct = 4, kStateRecover = 11, kStateLanded = 21, kStateRisen = 46, kStateGroupRecover = 48,
                  kStateTaken = 2, kStateIdle = 0, kStateReturn = 65;
constexpr uint8_t kBehaviourGroup = 12;
constexpr uint32_t kControllerLandingHeld = 0x800000;  // a landing that may be held off while the timer runs
constexpr int16_t kLandingFirst = 4400, kLandingLast = 4554;
constexpr int16_t kAnimCarry = 10000;
constexpr uint8_t kNoiseLoops = 4;
constexpr uint16_t kTypeSharedStep = 2004;
constexpr uint32_t kBehaviourFlagTaunt = 4, kBehaviourFlagFlee = 8;
constexpr int8_t kMediumAir = 1;

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }
void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
void actor_flags_or(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | bits);
}
void actor_flags_clear(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~bits);
}

// R1 (R2 for type 1009), slowed after states 1 and 2.
float turn_rate(const Guest& g, uint32_t actor, uint32_t c, const TurnRate& t) {
  float rate = g.read(actor, Actor::type_id) == kType1009 ? t.base_1009.get(g) : t.base.get(g);
  const int8_t previous = g.read(c, C::previous_state);
  if (previous == 1 || previous == 2) rate = rate * t.slow.get(g);
  return rate;
}

// The threat block alone, then the turn along its steering angle.
void move_and_turn(Guest& g, uint32_t actor, uint32_t c, float rate) {
  GuestFrame goals(g, 2 * ActorGoal::size);
  call_guest(g, sym::actor_move, actor, c, goals.addr(), 0u, 1u);
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, rate, g.read(goals.addr(), ActorGoal::angle));
}

void state_once_looped(Guest& g, uint32_t actor, uint32_t c, int32_t id) {
  if (g.read(c, C::loops) != 0) set_state(g, actor, c, id);
}

void take_to_air(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, creature::mode, kMediumAir);
  state_once_looped(g, actor, c, kStateAct);
}

}  // namespace

/// 0x00246084: a0 actor, a1 controller; per frame of a jump. A landing
/// animation may hold the landing off while the timer runs; then state 21,
/// or 11 for an ordinary landing.
void func_00246084(Guest& g, uint32_t actor, uint32_t c) {
  move_and_turn(g, actor, c, turn_rate(g, actor, c, kJumpTurn) * 2.0f);
  const int16_t anim = g.read(c, C::anim_id);
  if (anim >= kLandingFirst && anim <= kLandingLast) g.write(c, C::flags, g.read(c, C::flags) | kControllerLandingHeld);
  const float timer = g.read(c, C::behaviour_timer) - frame_step(g);
  g.write(c, C::behaviour_timer, timer);
  if (g.read(c, C::loops) != 0) {
    const bool held = (g.read(c, C::flags) & kControllerLandingHeld) != 0;
    if (held && timer > 0.0f) {
      g.write(c, C::flags, g.read(c, C::flags) & ~kControllerLandingHeld);
      g.write(c, C::applied_state, int8_t{-1});
    } else {
      set_state(g, actor, c, held ? kStateLanded : kStateRecover);
      actor_flags_or(g, actor, kActorRootMotion);
    }
  }
  if (g.read(c, C::behaviour_timer) > kEvadeAbove.get(g)) call_guest(g, sym::actor_try_evade, actor, c);
}
GUEST_ROUTINE(func_00246084);

/// 0x002475A8: a0 actor, a1 controller. Turns toward the last noise; after
/// more than four plays of the animation the creature's next step.
void func_002475A8(Guest& g, uint32_t actor, uint32_t c) {
  const float rate = turn_rate(g, actor, c, kNoiseTurn);
  const uint32_t p = creature_data::kAlertPoint;
  const float angle = call_guest<float>(g, sym::actor_angle_to, actor, g.f32(p), guest::unread, g.f32(p + 8));
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, rate, angle);
  if (g.read(c, C::loops) <= kNoiseLoops) return;
  if (g.read(actor, Actor::type_id) == kTypeSharedStep) {
    call_guest(g, sym::actor_behaviour_state4, actor, c);
    return;
  }
  const int32_t kind = g.read(g.read(actor, Actor::descriptor), D::kind);
  if (kind == kDescCreature)
    call_guest(g, sym::func_002455F0, actor, c);
  else if (kind == kDescCreature12)
    set_state(g, actor, c, kStateRecover);
}
GUEST_ROUTINE(func_002475A8);

/// 0x00247908: a0 actor, a1 controller. State 11 once the animation looped.
void func_00247908(Guest& g, uint32_t actor, uint32_t c) { state_once_looped(g, actor, c, kStateRecover); }
GUEST_ROUTINE(func_00247908);

/// 0x00247954: a0 actor, a1 controller. In the carry animation the carried
/// actor is let go once its moment came; state 11 at the animation's end.
void func_00247954(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::anim_id) == kAnimCarry) {
    const uint32_t linked = g.read(c, reaction::linked);
    const float frames = static_cast<float>(g.u16(actor + Actor::anim + collision::AnimState::frame_count.off));
    if (linked != 0 && frames * kReleaseFrames.get(g) <= g.f32(actor + Actor::anim + collision::AnimState::time.off)) {
      set_state(g, linked, linked + Actor::controller, kStateTaken);
      g.write(c, reaction::linked, 0u);
    }
    move_and_turn(g, actor, c, turn_rate(g, actor, c, kCarryTurn) * kCarryTurnLast.get(g));
  }
  state_once_looped(g, actor, c, kStateRecover);
}
GUEST_ROUTINE(func_00247954);

/// 0x00247A70: a0 actor, a1 controller. State 11 once the animation looped.
void func_00247A70(Guest& g, uint32_t actor, uint32_t c) { state_once_looped(g, actor, c, kStateRecover); }
GUEST_ROUTINE(func_00247A70);

/// 0x00247A98: a0 actor, a1 controller. Into the air; state 4 once looped.
void func_00247A98(Guest& g, uint32_t actor, uint32_t c) { take_to_air(g, actor, c); }
GUEST_ROUTINE(func_00247A98);

/// 0x00247B6C: a0 actor, a1 controller. Into the air; state 4 once looped.
void func_00247B6C(Guest& g, uint32_t actor, uint32_t c) { take_to_air(g, actor, c); }
GUEST_ROUTINE(func_00247B6C);

/// 0x00247E74: a0 actor, a1 controller. The timer, cut to its cap, counts
/// down to state 11.
void func_00247E74(Guest& g, uint32_t actor, uint32_t c) {
  const float cap = kTimerCap.get(g);
  if (g.read(c, C::behaviour_timer) > cap) g.write(c, C::behaviour_timer, cap);
  const float timer = g.read(c, C::behaviour_timer) - frame_step(g);
  g.write(c, C::behaviour_timer, timer);
  if (timer <= 0.0f) set_state(g, actor, c, kStateRecover);
}
GUEST_ROUTINE(func_00247E74);

/// 0x00247ED0: a1 controller, on entry. Behaviour flag 4; the actor is no
/// longer hit by collision moves.
void func_00247ED0(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, reaction::behaviour_flags, g.read(c, reaction::behaviour_flags) | kBehaviourFlagTaunt);
  actor_flags_clear(g, actor, kActorCollides);
}
GUEST_ROUTINE(func_00247ED0);

/// 0x00247F6C: a1 controller, on entry. Behaviour flag 8; likewise.
void func_00247F6C(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, reaction::behaviour_flags, g.read(c, reaction::behaviour_flags) | kBehaviourFlagFlee);
  actor_flags_clear(g, actor, kActorCollides);
}
GUEST_ROUTINE(func_00247F6C);

/// 0x00247F90: a0 actor, a1 controller. Once looped: state 48 for a group
/// member, else 11; the actor collides again.
void func_00247F90(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 0) return;
  set_state(g, actor, c, g.read(c, behaviour_slots::ids[0]) == kBehaviourGroup ? kStateGroupRecover : kStateRecover);
  actor_flags_or(g, actor, kActorCollides);
}
GUEST_ROUTINE(func_00247F90);

/// 0x00248094: a0 actor, a1 controller. A rise that doubles its speed up to
/// the limit; out of play in state 46 after its time.
void func_00248094(Guest& g, uint32_t actor, uint32_t c) {
  const float limit = kRiseLimit.get(g);
  const float v = g.read(c, reaction::rise_speed);
  if (v < limit) {
    const float doubled = v + v;
    g.write(actor, Actor::velocity[1], doubled);
    g.write(c, reaction::rise_speed, doubled);
  } else {
    g.write(actor, Actor::velocity[1], limit);
  }
  if (g.read(c, C::state_time) > kRiseTime.get(g)) {
    g.write(c, C::flags, g.read(c, C::flags) | kControllerOutOfPlay);
    actor_flags_clear(g, actor, kActorRootMotion);
    set_state(g, actor, c, kStateRisen);
  }
}
GUEST_ROUTINE(func_00248094);

/// 0x002485C4: a0 actor, a1 controller. Moves and turns along the threat's
/// steering angle.
void func_002485C4(Guest& g, uint32_t actor, uint32_t c) {
  move_and_turn(g, actor, c, turn_rate(g, actor, c, kSteerTurn));
}
GUEST_ROUTINE(func_002485C4);

/// 0x00249820: a0 actor, a1 controller, on entry. No root motion; a random
/// wait.
void func_00249820(Guest& g, uint32_t actor, uint32_t c) {
  actor_flags_clear(g, actor, kActorRootMotion);
  g.write(c, C::behaviour_timer, call_guest<float>(g, sym::rand_lerp, kWaitLow.get(g), kWaitHigh.get(g)));
}
GUEST_ROUTINE(func_00249820);

/// 0x0024B044: a0 actor, a1 controller. State 0 once the animation looped.
void func_0024B044(Guest& g, uint32_t actor, uint32_t c) { state_once_looped(g, actor, c, kStateIdle); }
GUEST_ROUTINE(func_0024B044);

/// 0x0024B95C: a0 actor, a1 controller. State 65 once the animation looped.
void func_0024B95C(Guest& g, uint32_t actor, uint32_t c) { state_once_looped(g, actor, c, kStateReturn); }
GUEST_ROUTINE(func_0024B95C);

}  // namespace game::actor
