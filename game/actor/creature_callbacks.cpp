// Small creature state callbacks and skill routines: 0x00246868 ..
// 0x00248CB4 (the routines of other families in between live elsewhere).
// Every one is reached through game data by its guest address; state
// changes go through actor_set_state's.
#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/sound/sound_data.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace creature_data;

namespace {

constexpr int32_t kStateLeave = 2, kStateIdle = 4, kStateDrift = 7, kStateRecover = 11, kStateRecover12 = 48;
constexpr int32_t kStateRaised1017 = 51;
constexpr uint32_t kRaised1017Word = 4;
constexpr uint8_t kBehaviourRecover12 = 12, kBehaviourStill = 11;
constexpr int32_t kSkillMax = 255;
constexpr int32_t kSkillTimerStep = 10;
// Three 5-bit fields of desc_masks::m68: a mode may be held when its field has a bit.
constexpr uint16_t kModeFields[3] = {0x001F, 0x03E0, 0x7C00};

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }

// The behaviour timer less one frame step; state id once it passed 0.
void timer_step(Guest& g, uint32_t actor, uint32_t c, int32_t id) {
  const float t = g.read(c, C::behaviour_timer) - frame_step(g);
  g.write(c, C::behaviour_timer, t);
  if (t <= 0.0f) set_state(g, actor, c, id);
}

void timer_to_11(Guest& g, uint32_t actor, uint32_t c, float max) {
  if (g.read(c, C::behaviour_timer) > max) g.write(c, C::behaviour_timer, max);
  timer_step(g, actor, c, kStateRecover);
}

void skill_timer(Guest& g, uint32_t c, const Global<float> (&k)[3]) {
  const int32_t skill = std::min(static_cast<int32_t>(g.read(c, C::pain)) + kSkillTimerStep, kSkillMax);
  g.write(c, C::pain, static_cast<uint8_t>(skill));
  g.write(c, C::behaviour_timer, static_cast<float>(skill) * k[0].get(g) * k[1].get(g) + k[2].get(g));
}

void enter_mode(Guest& g, uint32_t actor, uint32_t c, int8_t mode) {
  g.write(c, creature::mode, mode);
  if (g.read(c, C::loops) != 0) set_state(g, actor, c, kStateIdle);
}

}  // namespace

/// 0x00246898 actor_user_byte_get: a1 controller, a2 index 0..3; the byte
/// +0x174 + index, sign-extended. Also registered as actor_user_byte_read
/// (0x00246868), a routine of the same code.
int32_t actor_user_byte_get(Guest& g, guest::Unread, uint32_t c, int32_t index) {
  return g.s8(c + behaviour_slots::ids.off + static_cast<uint32_t>(index));
}
GUEST_ROUTINE(actor_user_byte_get);
GUEST_ROUTINE_AS(actor_user_byte_read, actor_user_byte_get);

/// 0x00246A00 state_cb_empty_a: does nothing; state tables name it (and its
/// twins state_cb_empty_b to _f, registered below) where a slot needs a routine.
void state_cb_empty_a(Guest&, guest::Unread, guest::Unread) {}
GUEST_ROUTINE(state_cb_empty_a);
GUEST_ROUTINE_AS(state_cb_empty_b, state_cb_empty_a);
GUEST_ROUTINE_AS(state_cb_empty_c, state_cb_empty_a);
GUEST_ROUTINE_AS(state_cb_empty_d, state_cb_empty_a);
GUEST_ROUTINE_AS(state_cb_empty_e, state_cb_empty_a);
GUEST_ROUTINE_AS(state_cb_empty_f, state_cb_empty_a);

/// 0x00246A08 creature_leave_unless_fixed: a creature without flag 0x800
/// enters state 2.
void creature_leave_unless_fixed(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const int32_t kind = g.read(desc, D::kind);
  if ((kind == kDescCreature || kind == kDescCreature12) && !(g.read(desc, D::flags14) & kCreatureFixed))
    set_state(g, actor, c, kStateLeave);
}
GUEST_ROUTINE(creature_leave_unless_fixed);

/// 0x00246A58 creature_timer_to_2: per frame; state 2 once the behaviour
/// timer passed 0 (not floored).
void creature_timer_to_2(Guest& g, uint32_t actor, uint32_t c) { timer_step(g, actor, c, kStateLeave); }
GUEST_ROUTINE(creature_timer_to_2);

/// 0x00247050 creature_skill_lerp: a1 controller, a2 low, a3 high (float
/// bits). f0 low + (high - low) x skill x the game's skill scale.
float creature_skill_lerp(Guest& g, guest::Unread, uint32_t c, float low, float high) {
  return low + (high - low) * (static_cast<float>(g.read(c, C::pain)) * kSkillLerpScale.get(g));
}
GUEST_ROUTINE(creature_skill_lerp);

/// 0x00247AC4 creature_enter_mode2_a: per frame, mode 2; state 4 once the
/// state's animation looped. Twin: creature_enter_mode2_b (0x00247B18).
void creature_enter_mode2_a(Guest& g, uint32_t actor, uint32_t c) { enter_mode(g, actor, c, 2); }
GUEST_ROUTINE(creature_enter_mode2_a);

/// 0x00247AF0 creature_enter_mode0_a: the same with mode 0. Twin:
/// creature_enter_mode0_b (0x00247B44).
void creature_enter_mode0_a(Guest& g, uint32_t actor, uint32_t c) { enter_mode(g, actor, c, 0); }
GUEST_ROUTINE(creature_enter_mode0_a);
GUEST_ROUTINE_AS(creature_enter_mode2_b, creature_enter_mode2_a);
GUEST_ROUTINE_AS(creature_enter_mode0_b, creature_enter_mode0_a);

/// 0x00247CCC creature_skill_timer_a: on entry; skill + 10 (at most 255),
/// then the behaviour timer from the raised skill.
void creature_skill_timer_a(Guest& g, guest::Unread, uint32_t c) { skill_timer(g, c, kSkillTimerA); }
GUEST_ROUTINE(creature_skill_timer_a);

/// 0x00247D1C creature_timer_to_11_a: per frame; the timer held to its
/// maximum, then state 11 once it passed 0.
void creature_timer_to_11_a(Guest& g, uint32_t actor, uint32_t c) { timer_to_11(g, actor, c, kTimerMaxA.get(g)); }
GUEST_ROUTINE(creature_timer_to_11_a);

/// 0x00247D78 creature_skill_timer_b: as _a with the other constants.
void creature_skill_timer_b(Guest& g, guest::Unread, uint32_t c) { skill_timer(g, c, kSkillTimerB); }
GUEST_ROUTINE(creature_skill_timer_b);

/// 0x00247DC8 creature_timer_to_11_b: as _a with the other maximum.
void creature_timer_to_11_b(Guest& g, uint32_t actor, uint32_t c) { timer_to_11(g, actor, c, kTimerMaxB.get(g)); }
GUEST_ROUTINE(creature_timer_to_11_b);

/// 0x00247EF4 creature_anim_done_recover: once the animation looped, state
/// 48 (mode-0 behaviour 12) or 11; unless that behaviour is 11 the actor
/// moves with collision again.
void creature_anim_done_recover(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 0) return;
  const uint8_t behaviour = g.read(c, behaviour_slots::ids[0]);
  set_state(g, actor, c, behaviour == kBehaviourRecover12 ? kStateRecover12 : kStateRecover);
  if (behaviour != kBehaviourStill) g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorCollides);
}
GUEST_ROUTINE(creature_anim_done_recover);

/// 0x0024833C creature_wait_speech: per frame; nothing while the speaker
/// talks, then state 4 (type 1017 raised: state 51 and +0x1AC = 4).
void creature_wait_speech(Guest& g, uint32_t actor, uint32_t c) {
  // deviation: the console reads the talking state through a missing speaker (address 8); no speaker is silent.
  const uint32_t speaker = g.read(actor, Actor::speaker);
  if (speaker != 0 && g.read(speaker, sound::VoiceSpeaker::state) == sound::kSpeakerTalking) return;
  if (g.read(actor, Actor::type_id) == kType1017 && (g.read(c, C::creature_flags2) & kCreatureFlag2Raised)) {
    set_state(g, actor, c, kStateRaised1017);
    g.write(c, creature::word_1ac, kRaised1017Word);
  } else {
    set_state(g, actor, c, kStateIdle);
  }
}
GUEST_ROUTINE(creature_wait_speech);

/// 0x002483B0 creature_anim_done_to_63: state 63 once the animation looped.
void creature_anim_done_to_63(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) != 0) set_state(g, actor, c, kStateReenterable);
}
GUEST_ROUTINE(creature_anim_done_to_63);

/// 0x00248400 creature_skill_raise: a1 controller, a2 amount; at most 255.
void creature_skill_raise(Guest& g, guest::Unread, uint32_t c, int32_t amount) {
  const int32_t skill = static_cast<int32_t>(g.read(c, C::pain)) + amount;
  g.write(c, C::pain, static_cast<uint8_t>(skill > kSkillMax ? kSkillMax : skill));
}
GUEST_ROUTINE(creature_skill_raise);

/// 0x0024841C creature_skill_lower: a1 controller, a2 amount; at least 0.
void creature_skill_lower(Guest& g, guest::Unread, uint32_t c, int32_t amount) {
  const int32_t skill = static_cast<int32_t>(g.read(c, C::pain)) - amount;
  g.write(c, C::pain, static_cast<uint8_t>(skill < 0 ? 0 : skill));
}
GUEST_ROUTINE(creature_skill_lower);

/// 0x00248434 creature_cond_mode_allowed: 1 when some mode with a behaviour
/// id has a bit in its field of the descriptor's +0x68, else 0.
uint32_t creature_cond_mode_allowed(Guest& g, uint32_t actor, uint32_t c) {
  const uint16_t m = g.read(g.read(actor, Actor::descriptor), desc_masks::m68);
  for (uint32_t i = 0; i < 3; i++)
    if (g.read(c, behaviour_slots::ids[i]) != 0 && (m & kModeFields[i])) return 1;
  return 0;
}
GUEST_ROUTINE(creature_cond_mode_allowed);

/// 0x002487B8 creature_drift_clear: no drift, no root motion.
void creature_drift_clear(Guest& g, uint32_t actor, uint32_t c) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 0.0f);
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorRootMotion);
}
GUEST_ROUTINE(creature_drift_clear);

/// 0x002487DC creature_alert_set: the alert level the game's data gives.
void creature_alert_set(Guest& g, guest::Unread, uint32_t c) { g.write(c, C::alert, kAlertSetLevel.get(g)); }
GUEST_ROUTINE(creature_alert_set);

/// 0x00248CB4 creature_drift_start: state byte 7 written directly (no entry
/// callback, clocks kept), creature_flyer_touch after moves, and a random
/// drift drawn x, y, z in this order.
void creature_drift_start(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, C::state, static_cast<int8_t>(kStateDrift));
  g.write(c, C::after_move_cb, sym::creature_flyer_touch);
  for (uint32_t i = 0; i < 3; i++)
    g.write(c, C::target_offset[i],
            call_guest<float>(g, sym::rand_lerp, kDrift[2 * i].get(g), kDrift[2 * i + 1].get(g)));
}
GUEST_ROUTINE(creature_drift_start);

}  // namespace game::actor
