// Timed status effects: 0x0021A8A4 actor_resize_effect_start, 0x0021A900
// actor_transform_effect_start, 0x0021AAFC actor_resize_double, 0x0021B2A8
// actor_resize_effect_tick, 0x0021B3D0 actor_transform_effect_end.
#include "game/actor/status_effects.h"

#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/actor/timed_effects.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using game::player::Player;
using guest::call_guest;
using guest::Guest;
using C = ActorStateController;
using namespace effect_data;

namespace {

uint32_t owner_of(const Guest& g, uint32_t actor) { return g.read(actor + Actor::controller, C::owner); }

void set_effect(Guest& g, uint32_t actor, uint32_t bit, bool on) {
  const uint32_t e = g.read(actor, Actor::effects);
  g.write(actor, Actor::effects, on ? (e | bit) : (e & ~bit));
}

// The player's held item and its copy take part in play or not.
void extra_actors_in_play(Guest& g, uint32_t player, bool in_play) {
  for (uint32_t a : {player + Player::held, player + Player::held_copy}) {
    const uint32_t f = g.read(a, Actor::flags);
    g.write(a, Actor::flags, in_play ? (f | kActorActive) : (f & ~kActorActive));
  }
}

void set_scale(Guest& g, uint32_t actor, float factor) {
  for (uint32_t k = 0; k < 3; k++) g.write(actor, Actor::scale[k], g.read(actor, Actor::saved_scale[k]) * factor);
}

}  // namespace

void resize_ramp_step(Guest& g, uint32_t actor, const ResizeRamp& ramp) {
  float d = g.read(actor, Actor::resize_duration);
  if (d > ramp.longest.get(g)) {
    d = ramp.longest.get(g);
    g.write(actor, Actor::resize_duration, d);
  }
  float e = g.read(actor, Actor::resize_time);
  const float ramp_time = ramp.ramp_time.get(g), slope = ramp.slope.get(g), start = ramp.start.get(g);
  float s;
  if (e < ramp_time)
    s = start - e * slope;
  else if (d - e < ramp_time)
    s = start - (d - e) * slope;
  else
    s = ramp.full.get(g);
  if (s < ramp.low.get(g)) s = ramp.low.get(g);
  if (s > ramp.high.get(g)) s = ramp.high.get(g);
  set_scale(g, actor, s);
  e = e + kernel::words::frame_step.get(g);
  g.write(actor, Actor::resize_time, e);
  if (e >= d) actor_resize_effect_end(g, actor);
}

/// 0x0021A8A4 actor_resize_effect_start: a random duration; an effect that
/// runs is neither restarted nor extended.
void actor_resize_effect_start(Guest& g, uint32_t actor) {
  if (g.read(actor, Actor::effects) & kEffectResize) return;
  g.write(actor, Actor::resize_duration,
          call_guest<float>(g, sym::rand_lerp, kResizeDurationLow.get(g), kResizeDurationHigh.get(g)));
  g.write(actor, Actor::resize_time, 0.0f);
  set_effect(g, actor, kEffectResize, true);
}
GUEST_ROUTINE(actor_resize_effect_start);

/// 0x0021A900 actor_transform_effect_start: a1 the sound variant 0..3, or
/// 4 and above for one chosen by the clock. Nothing for an actor without an
/// owner or whose owner is transformed already.
void actor_transform_effect_start(Guest& g, uint32_t actor, uint32_t sound_variant) {
  const uint32_t owner = owner_of(g, actor);
  if (owner == 0 || call_guest<uint32_t>(g, sym::actor_is_transformed, owner) != 0) return;
  g.write(actor, Actor::transform_duration,
          call_guest<float>(g, sym::rand_lerp, kTransformDurationLow.get(g), kTransformDurationHigh.get(g)));
  g.write(actor, Actor::transform_time, 0.0f);
  set_effect(g, actor, kEffectTransform, true);
  g.write(actor, Actor::saved_character, static_cast<int16_t>(g.read(owner, Player::character_type)));
  uint32_t v = sound_variant;
  if (v >= kTransformSoundCount)
    v = static_cast<uint32_t>(call_guest<uint64_t>(g, sym::get_time_recomp)) & (kTransformSoundCount - 1);
  g.write(actor, Actor::transform_sound, static_cast<int16_t>(g.u32(kTransformSounds + 4 * v)));
  extra_actors_in_play(g, owner, false);
}
GUEST_ROUTINE(actor_transform_effect_start);

/// 0x0021AAFC actor_resize_double: while resized, the hit record's kind
/// word counts double.
void actor_resize_double(Guest& g, uint32_t actor, uint32_t hit) {
  if ((g.read(actor, Actor::effects) & kEffectResize) == 0) return;
  g.write(hit, HitRecord::kind, guest::f32_to_s32(2.0f * static_cast<float>(g.read(hit, HitRecord::kind))));
}
GUEST_ROUTINE(actor_resize_double);

/// 0x0021B2A8 actor_resize_effect_tick: the scale of this frame, ramping in
/// and out; at the end the saved scale exactly and the effect cleared.
void actor_resize_effect_tick(Guest& g, uint32_t actor) { resize_ramp_step(g, actor, kResizeTickRamp); }
GUEST_ROUTINE(actor_resize_effect_tick);

/// 0x0021B3D0 actor_transform_effect_end: the owner's character back (the
/// saved id zero-extended), its held item and copy in play again.
void actor_transform_effect_end(Guest& g, uint32_t actor) {
  g.write(actor, Actor::transform_duration, 0.0f);
  g.write(actor, Actor::transform_time, 0.0f);
  set_effect(g, actor, kEffectTransform, false);
  const uint32_t owner = owner_of(g, actor);
  if (owner == 0) return;
  g.write(owner, Player::character_type,
          static_cast<int32_t>(static_cast<uint16_t>(g.read(actor, Actor::saved_character))));
  extra_actors_in_play(g, owner, true);
}
GUEST_ROUTINE(actor_transform_effect_end);

}  // namespace game::actor
