// Followers (behaviour 8) and wanderers (behaviour 7): a follower whose
// leader is gone becomes a wanderer and starts over in state 11.
#include "game/actor/sym.h"
#include "game/behaviour/creature.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/creature.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/frame_step.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::BehaviourRecord;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace cw = creature;
namespace cd = creature_data;
namespace slots = game::actor::behaviour_slots;

namespace {

constexpr uint8_t kFollower = 8, kWanderer = 7;
constexpr uint8_t kSelectorFlying = 1;
constexpr int32_t kWanderState = 11;

float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }

void draw_offsets(Guest& g, uint32_t c, float lo, float hi) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], rand_lerp(g, lo, hi));
}

// Every follower slot becomes a wanderer; the first set slot gives the state
// tables; the leader is dropped and the creature starts over.
void revert(Guest& g, uint32_t actor, uint32_t c) {
  bool tables = false;
  for (uint32_t i = 0; i < 3; i++) {
    uint8_t id = g.read(c, slots::ids[i]);
    if (id == kFollower) {
      id = kWanderer;
      g.write(c, slots::ids[i], id);
    }
    if (id != 0 && !tables) {
      const uint32_t record = g.u32(game::actor::creature_data::kBehaviourTable + 4u * id);
      g.write(c, C::tables, g.read(record, BehaviourRecord::tables[i]));
      tables = true;
    }
  }
  g.write(c, C::owner, 0);
  call_guest(g, sym::actor_set_state, actor, c, kWanderState);
  call_guest(g, sym::creature_vary_init, actor, c);
}

bool leader_gone(Guest& g, uint32_t leader) {
  const uint32_t lc = leader + Actor::controller;
  const int8_t state = g.read(lc, C::state);
  return state == 40 || state == 45 || (g.read(lc, C::flags) & game::actor::kControllerOutOfPlay);
}

}  // namespace

/// 0x00287288 follower_update: per-frame callback. Levels out, reverts to
/// wandering when the leader is gone or was never there, ends the growth
/// after birth, and redraws the wander offsets now and then.
void follower_update(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, slots::selector) != kSelectorFlying) {
    const float rate = cd::kFollowDecay.get(g);
    g.write(c, cw::roll, call_guest<float>(g, sym::approach_zero, g.read(c, cw::roll), rate));
    g.write(c, cw::pitch, call_guest<float>(g, sym::approach_zero, g.read(c, cw::pitch), rate));
  }
  if (const uint32_t leader = g.read(c, C::owner); leader != 0 && leader_gone(g, leader)) revert(g, actor, c);
  if (g.read(c, cw::growing) != 0 && !(g.read(actor, Actor::effects) & game::actor::kEffectResize))
    g.write(c, cw::growing, 0);
  if (g.read(c, C::owner) == 0) revert(g, actor, c);
  const float timer = g.read(c, cw::wander_timer) - g.f32(kernel::kFrameStep);
  g.write(c, cw::wander_timer, timer);
  if (timer <= 0.0f) {
    g.write(c, cw::wander_timer, rand_lerp(g, cd::kWanderTimerLow.get(g), cd::kWanderTimerHigh.get(g)));
    draw_offsets(g, c, cd::kWanderOffsetLow.get(g), cd::kWanderOffsetHigh.get(g));
  }
}
GUEST_ROUTINE(follower_update);

/// 0x0028771C wanderer_enter: on-enter callback. Fresh wander offsets,
/// speed and turn rate; the wander timer runs out at once.
void wanderer_enter(Guest& g, guest::Unread, uint32_t c) {
  draw_offsets(g, c, cd::kEnterOffsetLow.get(g), cd::kEnterOffsetHigh.get(g));
  g.write(c, cw::wander_timer, 0.0f);
  g.write(c, C::anim_speed_factor, rand_lerp(g, cd::kEnterSpeedLow.get(g), cd::kEnterSpeedHigh.get(g)));
  g.write(c, cw::turn_rate, rand_lerp(g, cd::kEnterTurnLow.get(g), cd::kEnterTurnHigh.get(g)));
}
GUEST_ROUTINE(wanderer_enter);

/// 0x002877C0 follower_lose_target: reverts to wandering.
void follower_lose_target(Guest& g, uint32_t actor, uint32_t c) { revert(g, actor, c); }
GUEST_ROUTINE(follower_lose_target);

/// 0x00286B3C creature_offsets_clear: no wander offset.
void creature_offsets_clear(Guest& g, guest::Unread, uint32_t c) {
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 0.0f);
}
GUEST_ROUTINE(creature_offsets_clear);

}  // namespace game::behaviour
