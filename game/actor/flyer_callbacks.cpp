// State callbacks of flying creatures: the shared steering step that pitches
// and banks in the air and climbs toward the target's height, the chase, dive
// and hover steps, the size pulse and wander offsets, and the on-enter
// callbacks that install the after-move callbacks.
#include <bit>

#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"

namespace game::actor {

using guest::call_guest;
using guest::Global;
using guest::Guest;
using guest::GuestFrame;
using namespace flyer_data;
using C = ActorStateController;

namespace {

constexpr int8_t kMediumAir = 1;
constexpr int32_t kStateAct = 4, kStatePulse = 25;
constexpr int32_t kTargetOwner = 1;  // target block mode: the target is the owner
constexpr uint32_t kBehaviourFlagFlee = 8;
constexpr float kTurn5 = std::bit_cast<float>(0x3DB2B8C4u);
constexpr float kTurn10 = std::bit_cast<float>(0x3E32B8C4u);
constexpr float kTurn12 = std::bit_cast<float>(0x3E567751u);
constexpr float kPitch4 = std::bit_cast<float>(0x3D8EFA36u);
constexpr float kHoverBeatRate = std::bit_cast<float>(0x3E4CCCCDu);
constexpr float kHoverTurnRate = std::bit_cast<float>(0x3F000000u);

// Both blocks of ActorGoals; the target block starts at the second.
constexpr uint32_t kTarget = ActorGoal::size;

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }
void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
float approach(Guest& g, float v, float target, float rate) {
  return call_guest<float>(g, sym::approach, v, target, rate);
}
float held(float v, float low, float high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}
float rand_lerp(Guest& g, float low, float high) { return call_guest<float>(g, sym::rand_lerp, low, high); }

// Climbs toward the target's height at a limit from the distance moved, held
// within the bounds.
void climb(Guest& g, uint32_t actor, uint32_t goals, float limit, const Global<float>& low, const Global<float>& high) {
  const float v = call_guest<float>(g, sym::accelerate_clamped, g.read(actor, Actor::velocity[1]),
                                    g.read(goals + kTarget, ActorGoal::offset[1]), limit);
  g.write(actor, Actor::velocity[1], held(v, low.get(g), high.get(g)));
}

// The dive's and hover's steps 2 to 4.
void dive_steps(Guest& g, uint32_t actor, uint32_t c, uint32_t goals, const Global<float>& low,
                const Global<float>& high) {
  GuestFrame move(g, HomeDelta::size);
  call_guest(g, sym::actor_move, actor, c, goals, 1u, 1u);
  call_guest(g, sym::actor_home_delta, actor, c, move.addr());
  climb(g, actor, goals, 2.0f * g.read(move.addr(), HomeDelta::moved_length), low, high);
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, g.read(c, reaction::turn_rate),
             g.read(goals + kTarget, ActorGoal::angle));
}

void wander_offsets(Guest& g, uint32_t c, const Global<float>& low, const Global<float>& high) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], rand_lerp(g, low.get(g), high.get(g)));
}

}  // namespace

/// 0x002488E8 flyer_steer: a0 actor, a1 controller, a2 ActorGoals, a3
/// movement record. In the air: pitch with the vertical speed, bank into the
/// turn, climb toward the target's height. In every medium: the turn, and a
/// shorter re-target wait while the owner is in another medium.
void flyer_steer(Guest& g, uint32_t actor, uint32_t c, uint32_t goals, uint32_t move) {
  const uint32_t target = goals + kTarget;
  if (g.read(c, creature::mode) == kMediumAir) {
    const float pitch =
        held(-g.read(actor, Actor::velocity[1]) * kPitchScale.get(g), kPitchLow.get(g), kPitchHigh.get(g));
    g.write(c, reaction::pitch, approach(g, g.read(c, reaction::pitch), pitch, kTurn5));
    const float bank = held(g.read(target, ActorGoal::angle) * kBankScale.get(g), kBankLow.get(g), kBankHigh.get(g));
    g.write(c, reaction::bank, approach(g, g.read(c, reaction::bank), bank, kTurn10));
    climb(g, actor, goals, g.read(move, HomeDelta::moved_length) * kClimbScale.get(g), kClimbLow, kClimbHigh);
  }
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, kTurn12, g.read(target, ActorGoal::angle));
  const uint32_t owner = g.read(target, ActorGoal::target);
  const float e = kRetargetWait.get(g);
  if (g.read(target, ActorGoal::kind) != kTargetOwner || owner == 0 || !(g.read(c, reaction::retarget_timer) > e))
    return;
  const int32_t mine = call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, c);
  const int32_t theirs = call_guest<int32_t>(g, sym::actor_user_byte3_get, guest::unread, owner + Actor::controller);
  if (mine != theirs) g.write(c, reaction::retarget_timer, rand_lerp(g, 0.0f, e));
}
GUEST_ROUTINE(flyer_steer);

/// 0x00248AD8: a1 controller, on entry. The air after-move callback and a
/// random wander offset.
void func_00248AD8(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, C::after_move_cb, sym::actor_air_after_move);
  wander_offsets(g, c, kEnterWanderLow, kEnterWanderHigh);
}
GUEST_ROUTINE(func_00248AD8);

/// 0x00248B54: a0 actor, a1 controller. Outside the air pitch and bank level
/// out.
void func_00248B54(Guest& g, guest::Unread, uint32_t c) {
  if (g.read(c, creature::mode) == kMediumAir) return;
  const float rate = kLevelRate.get(g);
  g.write(c, reaction::bank, call_guest<float>(g, sym::approach_zero, g.read(c, reaction::bank), rate));
  g.write(c, reaction::pitch, call_guest<float>(g, sym::approach_zero, g.read(c, reaction::pitch), rate));
}
GUEST_ROUTINE(func_00248B54);

/// 0x00248D30: a0 actor, a1 controller. Chases the target; state 4 when near
/// it or after its time.
void func_00248D30(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, 2 * ActorGoal::size + HomeDelta::size);
  const uint32_t goals = frame.addr(), move = frame.addr(2 * ActorGoal::size);
  call_guest(g, sym::actor_move, actor, c, goals, 1u, 1u);
  call_guest(g, sym::actor_home_delta, actor, c, move);
  call_guest(g, sym::flyer_steer, actor, c, goals, move);
  if (g.read(goals + kTarget, ActorGoal::distance) <= kChaseNear.get(g) || g.read(c, C::state_time) > kChaseLate.get(g))
    set_state(g, actor, c, kStateAct);
}
GUEST_ROUTINE(func_00248D30);

/// 0x00248DE8: a0 actor, a1 controller. Pitch smoothing; the size pulse of
/// state 25 or the way back to the rest scale; new wander offsets when the
/// wander timer runs out.
void func_00248DE8(Guest& g, uint32_t actor, uint32_t c) {
  const float pitch =
      held(-g.read(actor, Actor::velocity[1]) * kSmoothScale.get(g), kSmoothLow.get(g), kSmoothHigh.get(g));
  g.write(c, reaction::pitch, approach(g, g.read(c, reaction::pitch), pitch, kPitch4));
  if (g.read(c, C::hit_points) != 0) {
    const float base = g.read(c, reaction::rest_scale);
    if (g.read(c, C::state) == kStatePulse) {
      const float cs = call_guest<float>(g, sym::cosf, g.read(c, C::state_time) * kPulseRate.get(g));
      const float p1 = kPulse[0].get(g), p5 = kPulse[4].get(g);
      const float s = (kPulse[2].get(g) + cs) * kPulse[1].get(g) * (p1 * base - base) + base;
      const float wanted[3] = {2.0f * s * kPulse[3].get(g), 2.0f * s * p1, 2.0f * s * p1};
      for (uint32_t i = 0; i < 3; i++)
        g.write(actor, Actor::scale[i], approach(g, g.read(actor, Actor::scale[i]), wanted[i], p5));
    } else {
      const float rate = kScaleRate.get(g);
      for (uint32_t i = 0; i < 3; i++)
        g.write(actor, Actor::scale[i], approach(g, g.read(actor, Actor::scale[i]), base, rate));
    }
  }
  const float timer = g.read(c, reaction::wander_timer) - frame_step(g);
  g.write(c, reaction::wander_timer, timer);
  if (timer > 0.0f) return;
  g.write(c, reaction::wander_timer, rand_lerp(g, kWanderTimerLow.get(g), kWanderTimerHigh.get(g)));
  wander_offsets(g, c, kWanderLow, kWanderHigh);
}
GUEST_ROUTINE(func_00248DE8);

/// 0x0024958C: a0 actor, a1 controller, on entry. The bite as after-move
/// callback and fresh flight values.
void func_0024958C(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::after_move_cb, sym::func_002494CC);
  g.write(c, C::state_time, rand_lerp(g, 0.0f, kEnterTime.get(g)));
  g.write(c, reaction::pitch, 0.0f);
  g.write(c, reaction::turn_rate, kEnterTurn.get(g));
  g.write(c, reaction::wander_timer, 0.0f);
  g.write(c, reaction::rest_scale, g.read(actor, Actor::scale[0]));
}
GUEST_ROUTINE(func_0024958C);

/// 0x00249600: a0 actor, a1 controller. Dives at the target; state 4 when
/// near it or late.
void func_00249600(Guest& g, uint32_t actor, uint32_t c) {
  const float rate = kDiveRate.get(g);
  g.write(c, reaction::turn_rate, approach(g, g.read(c, reaction::turn_rate), kDiveTurn.get(g), rate));
  g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), kDiveBeat.get(g), rate));
  GuestFrame frame(g, 2 * ActorGoal::size);
  dive_steps(g, actor, c, frame.addr(), kDiveLow, kDiveHigh);
  const float t = g.read(c, C::state_time);
  if (!(t > kDiveAfter.get(g))) return;
  if (g.read(frame.addr() + kTarget, ActorGoal::distance_flat) < kDiveNear.get(g) || t > kDiveLate.get(g))
    set_state(g, actor, c, kStateAct);
}
GUEST_ROUTINE(func_00249600);

/// 0x00249904: a0 actor, a1 controller. Hovers toward the target without
/// wandering; never leaves the state.
void func_00249904(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::target_offset[0], 0.0f);
  g.write(c, C::target_offset[2], 0.0f);
  g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), kHoverBeat.get(g), kHoverBeatRate));
  g.write(c, reaction::turn_rate, approach(g, g.read(c, reaction::turn_rate), kHoverTurn.get(g), kHoverTurnRate));
  GuestFrame frame(g, 2 * ActorGoal::size);
  dive_steps(g, actor, c, frame.addr(), kHoverLow, kHoverHigh);
}
GUEST_ROUTINE(func_00249904);

/// 0x002481BC: a0 actor, a1 controller, on entry. Behaviour flag 8, a wander
/// wait, and the type's two descriptor sizes.
void func_002481BC(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, reaction::behaviour_flags, g.read(c, reaction::behaviour_flags) | kBehaviourFlagFlee);
  g.write(c, reaction::wander_timer, rand_lerp(g, 0.0f, kFleeWaitHigh.get(g)));
  //! faithful: the descriptor is the type's, so every actor of the type sees the change.
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const float size = kFleeSize.get(g);
  g.write(desc, ActorDescriptor::size_24, size);
  g.write(desc, ActorDescriptor::size_28, size);
}
GUEST_ROUTINE(func_002481BC);

}  // namespace game::actor
