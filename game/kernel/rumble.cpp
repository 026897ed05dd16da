// Rumble effects (0x00281720..0x00281EC0): pools, effects, the strength at
// a point and the two kinds of envelope. Routines that touch a pool's lists
// run inside the console's interrupt bracket.
#include "game/kernel/rumble.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/world/sym.h"
#include "lib/guest/global.h"
#include "lib/guest/numeric.h"

namespace game::kernel {

using guest::call_guest;
using guest::Global;

namespace {

using E = RumbleEffect;
using V = RumbleEnvelope;
using C = RumbleCurve;
using namespace rumble_data;

class InterruptsOff {
 public:
  explicit InterruptsOff(Guest& g) : m_g(g), m_saved(call_guest<uint32_t>(g, sym::disable_interrupts_recomp)) {}
  ~InterruptsOff() { call_guest(m_g, sym::restore_interrupts_recomp, m_saved); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  Guest& m_g;
  uint32_t m_saved;
};

uint32_t free_list(uint32_t pool) { return pool + RumblePool::free_list; }
uint32_t active_list(uint32_t pool) { return pool + RumblePool::active_list; }

float step_per_update(const Guest& g, Global<float> step) { return step.get(g) / words::frame_rate_base.get(g); }

// One effect's share at a point, before its envelopes: full at its centre or
// everywhere with radius 0, falling with distance, nothing at the radius.
float distance_factor(Guest& g, uint32_t e, float x, float y, float z, Global<float> near_base, Global<float> full) {
  const float dx = x - g.read(e, E::position[0]);
  const float dy = y - g.read(e, E::position[1]);
  const float dz = z - g.read(e, E::position[2]);
  const float d = call_guest<float>(g, sym::sqrtf, dx * dx + dy * dy + dz * dz);
  const float radius = g.read(e, E::radius);
  if (d == 0.0f || radius == 0.0f) return full.get(g);
  if (d < radius) return near_base.get(g) - d / radius;
  return 0.0f;
}

float effect_term(Guest& g, uint32_t e, float factor) {
  return g.read(e, E::strength) * factor * rumble_envelope_value(g, e + E::envelope1) *
         rumble_envelope_value(g, e + E::envelope2);
}

// The effect's fields and both envelopes from its profile's curves; the
// owner slot, when given, holds the effect from now on.
void fill_effect(Guest& g, uint32_t e, uint32_t profile, float x, float y, float z, float radius, float strength,
                 uint32_t slot) {
  g.write(e, E::profile, profile);
  g.write(e, E::position[0], x);
  g.write(e, E::position[1], y);
  g.write(e, E::position[2], z);
  g.write(e, E::radius, radius);
  g.write(e, E::strength, strength);
  g.write(e, E::owner_slot, slot);
  if (slot != 0) g.write_u32(slot, e);
  const uint32_t world = GameState::at(GameState::world);
  rumble_envelope_init(g, e + E::envelope1, call_guest<uint32_t>(g, sym::world_rumble_profile, world, g.s16(profile)));
  rumble_envelope_init(g, e + E::envelope2,
                       call_guest<uint32_t>(g, sym::world_rumble_profile, world, g.s16(profile + 2)));
}

void clear_owner_slot(Guest& g, uint32_t e) {
  if (uint32_t slot = g.read(e, E::owner_slot); slot != 0) g.write_u32(slot, 0);
}

void make_free(Guest& g, uint32_t pool, uint32_t e) {
  list_remove(g, active_list(pool), e);
  list_push_tail(g, free_list(pool), e);
}

}  // namespace

/// 0x00281720 func_00281720: empty; the main thread calls it once at start-up.
void func_00281720(Guest&) {}
GUEST_ROUTINE(func_00281720);

/// 0x00281728 rumble_strength_at: a0 pool, a1..a3 x, y, z (float bits); the
/// sum over the running effects plus the pool's base, within 0 and the
/// game's maximum.
float rumble_strength_at(Guest& g, uint32_t pool, float x, float y, float z) {
  InterruptsOff off(g);
  float total = g.read(pool, RumblePool::base_strength);
  for (uint32_t e = g.read(active_list(pool), ListHeader::head); e != 0; e = g.read(e, E::next))
    total += effect_term(g, e, distance_factor(g, e, x, y, z, kNearFactorBase, kFullFactor));
  if (total < 0.0f) total = 0.0f;
  if (total > kMaxStrength.get(g)) total = kMaxStrength.get(g);
  return total;
}
GUEST_ROUTINE(rumble_strength_at);

/// 0x002818C4 func_002818C4: a0 effect, then the arguments of rumble_add;
/// fills the effect as rumble_add does, without taking it from a pool.
/// Nothing in the game calls it.
void func_002818C4(Guest& g, uint32_t effect, uint32_t profile, float x, float y, float z, float radius, float strength,
                   uint32_t slot) {
  fill_effect(g, effect, profile, x, y, z, radius, strength, slot);
}
GUEST_ROUTINE(func_002818C4);

/// 0x00281974 func_00281974: a0 effect; clears the word in its owner slot.
/// Nothing in the game calls it.
void func_00281974(Guest& g, uint32_t effect) { clear_owner_slot(g, effect); }
GUEST_ROUTINE(func_00281974);

/// 0x00281988 rumble_set_owner_slot: a0 effect, a1 slot word (0 none).
void rumble_set_owner_slot(Guest& g, uint32_t effect, uint32_t slot) { g.write(effect, E::owner_slot, slot); }
GUEST_ROUTINE(rumble_set_owner_slot);

/// 0x00281990 func_00281990: a0 effect; steps both envelopes, 1 when either
/// finished. Nothing in the game calls it.
int32_t func_00281990(Guest& g, uint32_t effect) {
  const int32_t first = rumble_envelope_step(g, effect + E::envelope1);
  const int32_t second = rumble_envelope_step(g, effect + E::envelope2);
  return first != 0 || second != 0 ? 1 : 0;
}
GUEST_ROUTINE(func_00281990);

/// 0x002819E4 func_002819E4: a0 effect, a1..a3 x, y, z (float bits); one
/// effect's strength at the point, with factors of its own. Nothing in the
/// game calls it.
float func_002819E4(Guest& g, uint32_t effect, float x, float y, float z) {
  return effect_term(g, effect, distance_factor(g, effect, x, y, z, kOneNearBase, kOneFullFactor));
}
GUEST_ROUTINE(func_002819E4);

/// 0x00281AD8 rumble_pool_init: a0 pool, a1 first effect, a2 count; every
/// effect free, in order, and no base strength.
void rumble_pool_init(Guest& g, uint32_t pool, uint32_t first, uint32_t count) {
  InterruptsOff off(g);
  list_init(g, free_list(pool), E::prev.off, E::next.off);
  list_init(g, active_list(pool), E::prev.off, E::next.off);
  for (uint32_t i = 0; i < count; i++) list_push_tail(g, free_list(pool), first + E::size * i);
  g.write(pool, RumblePool::base_strength, 0.0f);
}
GUEST_ROUTINE(rumble_pool_init);

/// 0x00281B78 rumble_add: a0 pool, a1 profile, a2..a3 x, y and stack words
/// z, radius, strength (float bits) and owner slot. Returns the effect, or 0
/// when the pool is full (the request is dropped).
uint32_t rumble_add(Guest& g, uint32_t pool, uint32_t profile, float x, float y, float z, float radius, float strength,
                    uint32_t slot) {
  InterruptsOff off(g);
  const uint32_t e = g.read(free_list(pool), ListHeader::head);
  if (e == 0) return 0;
  list_remove(g, free_list(pool), e);
  list_push_tail(g, active_list(pool), e);
  fill_effect(g, e, profile, x, y, z, radius, strength, slot);
  return e;
}
GUEST_ROUTINE(rumble_add);

/// 0x00281C8C rumble_pool_update: a0 pool; steps every running effect and
/// frees those whose one-shot curve has run out, clearing their owner slots.
void rumble_pool_update(Guest& g, uint32_t pool) {
  InterruptsOff off(g);
  for (uint32_t e = g.read(active_list(pool), ListHeader::head), next; e != 0; e = next) {
    next = g.read(e, E::next);
    bool finished = rumble_envelope_step(g, e + E::envelope1) != 0;
    if (!finished) finished = rumble_envelope_step(g, e + E::envelope2) != 0;
    if (!finished) continue;
    clear_owner_slot(g, e);
    make_free(g, pool, e);
  }
}
GUEST_ROUTINE(rumble_pool_update);

/// 0x00281D44 rumble_stop_all: a0 pool; every effect free again and no base
/// strength.
void rumble_stop_all(Guest& g, uint32_t pool) {
  InterruptsOff off(g);
  //! faithful: owner slots keep naming the effects, which are free now.
  for (uint32_t e = g.read(active_list(pool), ListHeader::head), next; e != 0; e = next) {
    next = g.read(e, E::next);
    make_free(g, pool, e);
  }
  g.write(pool, RumblePool::base_strength, 0.0f);
}
GUEST_ROUTINE(rumble_stop_all);

/// 0x00281DC0 rumble_envelope_init: a0 envelope, a1 curve.
void rumble_envelope_init(Guest& g, uint32_t env, uint32_t curve) {
  g.write(env, V::curve, curve);
  g.write(env, V::time, 0.0f);
  g.write(env, V::value, 0.0f);
}
GUEST_ROUTINE(rumble_envelope_init);

/// 0x00281DD0 rumble_envelope_step: a0 envelope; one update. 1 when a
/// one-shot curve has run its duration; a flicker never finishes.
int32_t rumble_envelope_step(Guest& g, uint32_t env) {
  const uint32_t curve = g.read(env, V::curve);
  switch (g.read(curve, C::kind)) {
    case kRumbleCurveFlicker: {
      float time = g.read(env, V::time) - step_per_update(g, kFlickerStep);
      if (time <= 0.0f) {
        time += g.read(curve, C::period);
        const float scale = kFlickerLevelScale.get(g);
        const float low = static_cast<float>(g.read(curve, C::lowest)) * scale;
        const float high = static_cast<float>(g.read(curve, C::highest)) * scale;
        g.write(env, V::value, call_guest<float>(g, sym::rand_lerp, low, high));
      }
      g.write(env, V::time, time);
      return 0;
    }
    case kRumbleCurveOneShot: {
      const float time = g.read(env, V::time) + step_per_update(g, kOneShotStep);
      g.write(env, V::time, time);
      return g.read(curve, C::duration) <= time ? 1 : 0;
    }
    default: return 0;
  }
}
GUEST_ROUTINE(rumble_envelope_step);

/// 0x00281EC0 rumble_envelope_value: a0 envelope; a flicker's last level, a
/// one-shot curve's level byte for the time passed, 0 for other kinds.
float rumble_envelope_value(Guest& g, uint32_t env) {
  const uint32_t curve = g.read(env, V::curve);
  switch (g.read(curve, C::kind)) {
    case kRumbleCurveFlicker: return g.read(env, V::value);
    case kRumbleCurveOneShot: {
      const float t = g.read(env, V::time) * kOneShotIndexScale.get(g) / g.read(curve, C::duration);
      const uint32_t i = static_cast<uint32_t>(guest::f32_to_s32(t));
      return static_cast<float>(g.u8(curve + C::levels + i)) * kOneShotLevelScale.get(g);
    }
    default: return 0.0f;
  }
}
GUEST_ROUTINE(rumble_envelope_value);

}  // namespace game::kernel
