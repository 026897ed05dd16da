// Timed status effects, per frame and at their end: 0x00219A34
// actor_resize_effect_update, 0x0021A7A4 actor_status_clear, 0x0021A9FC
// actor_resize_effect_push, 0x0021B274 actor_resize_effect_end, 0x0021B42C
// actor_switch_effect_update.
#include "game/actor/timed_effects.h"

#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"

namespace game::actor {

using game::player::Player;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace timed_effect_data;

namespace {

uint32_t owner_of(const Guest& g, uint32_t actor) { return g.read(actor + Actor::controller, C::owner); }
bool has(const Guest& g, uint32_t actor, uint32_t bit) { return (g.read(actor, Actor::effects) & bit) != 0; }
void clear_bit(Guest& g, uint32_t actor, uint32_t bit) {
  g.write(actor, Actor::effects, g.read(actor, Actor::effects) & ~bit);
}

// The owner's switched word: flickering between the two values at the
// effect's start and end, the effect value between; the normal value back
// and the owner's extra actors in play at the end.
void switch_step(Guest& g, uint32_t actor, const guest::Global<float>& longest, const guest::Global<float>& flicker) {
  const uint32_t owner = owner_of(g, actor);
  if (!has(g, actor, kEffectTransform) || owner == 0) return;
  float d = g.read(actor, Actor::transform_duration);
  if (d > longest.get(g)) {
    d = longest.get(g);
    g.write(actor, Actor::transform_duration, d);
  }
  const float e = g.read(actor, Actor::transform_time) + kernel::words::frame_step.get(g);
  g.write(actor, Actor::transform_time, e);
  const float left = d - e, w = flicker.get(g);
  const int32_t normal = static_cast<uint16_t>(g.read(actor, Actor::saved_character));
  const int32_t effect = static_cast<uint16_t>(g.read(actor, Actor::transform_sound));
  int32_t value = effect;
  if ((e < w || left < w) && g.read(owner, Player::character_type) == effect) value = normal;
  g.write(owner, Player::character_type, value);
  if (e >= d) actor_transform_effect_end(g, actor);
}

}  // namespace

/// 0x00219A34 actor_resize_effect_update: a frame of the resize effect,
/// then of the switch effect (while the actor has an owner).
void actor_resize_effect_update(Guest& g, uint32_t actor) {
  if (has(g, actor, kEffectResize)) resize_ramp_step(g, actor, kUpdateRamp);
  switch_step(g, actor, kSwitchLongest, kSwitchFlicker);
}
GUEST_ROUTINE(actor_resize_effect_update);

/// 0x0021A7A4 actor_status_clear: every effect ended, in bit order; a
/// player's body leaving the reaction effect has its owner's word cleared.
void actor_status_clear(Guest& g, uint32_t actor) {
  clear_bit(g, actor, kEffectViewOverlay);
  if (has(g, actor, kEffectResize)) actor_resize_effect_end(g, actor);
  if (has(g, actor, kEffectTransform)) actor_transform_effect_end(g, actor);
  if (has(g, actor, kEffectReaction)) {
    clear_bit(g, actor, kEffectReaction);
    const uint32_t owner = owner_of(g, actor);
    // deviation: the console writes through the owner word unchecked; a
    // held actor without an owner has no word to clear.
    if (g.read(actor, Actor::kind) == kRecordActor && (g.read(actor, Actor::flags) & kActorPlayer) != 0 && owner != 0)
      g.write(owner, Player::voice_cooldown, 0.0f);
  }
}
GUEST_ROUTINE(actor_status_clear);

/// 0x0021A9FC actor_resize_effect_push: a0 the toucher, a1 the touched.
/// Only a resized actor touched by one that is not is pushed away (with a
/// lift) and told of the hit.
void actor_resize_effect_push(Guest& g, uint32_t toucher, uint32_t touched) {
  if (toucher == 0 || touched == 0 || has(g, toucher, kEffectResize) || !has(g, touched, kEffectResize)) return;
  float d[3];
  for (uint32_t k = 0; k < 3; k++)
    d[k] = (g.read(touched, Actor::position[k]) - g.read(toucher, Actor::position[k])) * kPushScale;
  GuestFrame frame(g, HitRecord::size);
  call_guest(g, sym::hit_record_fill, frame.addr(), touched, kPushHitKind, 0.0f, kPushHitFlags, 0u);
  const uint32_t c = touched + Actor::controller;
  g.write(c, C::last_hitter, toucher);
  call_guest(g, sym::actor_call_hook, touched, c, frame.addr());
  d[1] = d[1] + kPushLift.get(g);
  for (uint32_t k = 0; k < 3; k++) g.write(touched, Actor::velocity[k], g.read(touched, Actor::velocity[k]) + d[k]);
}
GUEST_ROUTINE(actor_resize_effect_push);

/// 0x0021B274 actor_resize_effect_end: the saved scale back, the effect off.
void actor_resize_effect_end(Guest& g, uint32_t actor) {
  for (uint32_t k = 0; k < 3; k++) g.write(actor, Actor::scale[k], g.read(actor, Actor::saved_scale[k]));
  g.write(actor, Actor::resize_duration, 0.0f);
  g.write(actor, Actor::resize_time, 0.0f);
  clear_bit(g, actor, kEffectResize);
}
GUEST_ROUTINE(actor_resize_effect_end);

/// 0x0021B42C actor_switch_effect_update: a frame of the switch effect
/// alone, with its own longest duration and flicker window.
void actor_switch_effect_update(Guest& g, uint32_t actor) {
  switch_step(g, actor, kSwitchLongestAlone, kSwitchFlickerAlone);
}
GUEST_ROUTINE(actor_switch_effect_update);

}  // namespace game::actor
