// A creature's way out of play: the bookkeeping of its death (events,
// persistence, the parent's counters, the score), the dead and vanishing
// states (drops, the killer's comment, squashing or rising away), its
// removal; and the entry by which a placed creature appears unless it was
// killed before.
#include <bit>

#include "game/actor/alerts.h"
#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/options_entry.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::actor {

using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using D = ActorDescriptor;
using namespace death_data;
namespace st = creature_states;

namespace {

constexpr uint32_t kControllerDeathHandled = 0x20;  // the kill comment was given
constexpr uint32_t kControllerDropped = 0x4;        // the dead creature's items fell
constexpr uint32_t kControllerCutsceneAppear = 0x1000;
constexpr uint32_t kCreatureStaysVisible = 0x20;
constexpr uint16_t kDisplayFlash = 0x2;
constexpr uint32_t kEventsDeath = 0x1;
constexpr uint32_t kWorldModeGroup = 500;  // World's mode word while the kind-12 group counts
constexpr uint32_t kPersistDead = 1;
constexpr uint32_t kType2004Word = 3;
constexpr guest::Field<uint32_t> word_17c{creature::colour_words};
constexpr float kRiseRate = std::bit_cast<float>(0x4123D70Au);  // 10.24

int32_t desc_kind(const Guest& g, uint32_t actor) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  return desc == 0 ? -1 : g.read(desc, D::kind);
}
bool is_actor(const Guest& g, uint32_t rec) { return rec != 0 && g.read(rec, Actor::kind) == kRecordActor; }

void set_flags(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | bits);
}
void clear_flags(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~bits);
}

// What both death entries begin with: no hit points, the next animation restarts.
void fall(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::hit_points, 0);
  g.write(c, C::applied_state, -1);
  set_flags(g, actor, kActorRootMotion);
}

void free_route(Guest& g, uint32_t c) {
  const uint32_t h = g.read(c, C::route_handle);
  if (h == 0) return;
  call_guest(g, sym::mem_free, guest::unread, h);
  g.write(c, C::route_handle, 0);
}

void flash_off(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::flash_timer, 0.0f);
  g.write(actor, Actor::display_flags, static_cast<uint16_t>(g.read(actor, Actor::display_flags) & ~kDisplayFlash));
}

void release_if_pooled(Guest& g, uint32_t actor) {
  if (g.read(actor, Actor::flags) & kActorPooled) call_guest(g, sym::actor_release_pooled, actor);
}

}  // namespace

/// 0x002464CC creature_die: entry of the dead state. Fires the death
/// events, marks the creature dead for good, counts it off its parent,
/// frees its route and scores the kill for the actor that made it.
void creature_die(Guest& g, uint32_t actor, uint32_t c) {
  fall(g, actor, c);
  const int32_t kind = desc_kind(g, actor);
  if (kind == kDescCreature || kind == kDescCreature12 || kind == kDescTurret)
    call_guest(g, sym::events_fire_for_actor, actor, kEventsDeath, guest::unread);
  call_guest(g, sym::persist_bit_set, World::base, actor, kPersistDead);
  // deviation: the console reads a parent record at address 0 when the creature has none.
  if (g.read(c, C::parent) != 0) call_guest(g, sym::actor_notify_parent, guest::unread, c);
  free_route(g, c);
  if (g.read(actor, Actor::type_id) == kType2004) g.write(c, word_17c, kType2004Word);
  if (is_actor(g, g.read(c, C::last_hitter))) call_guest(g, sym::player_update_counters, actor, c);
}
GUEST_ROUTINE(creature_die);

/// 0x0024663C creature_squash_vanish: per frame of state 47. The creature
/// flattens more every frame; past the squash time it leaves play (and a
/// group level may learn its last kind-12 creature is down).
void creature_squash_vanish(Guest& g, uint32_t actor, uint32_t c) {
  flash_off(g, actor, c);
  call_guest(g, sym::actor_state_emitter_stop, actor, c);
  const float t = g.read(c, C::state_time);
  float s;
  if (t <= kSquashUntil.get(g)) {
    s = t * kSquashRate.get(g);
  } else {
    s = kSquashEnd.get(g);
    clear_flags(g, actor, kActorActive);
    if (desc_kind(g, actor) == kDescCreature12 && g.read(World::base, World::destination_key) == kWorldModeGroup)
      call_guest(g, sym::check_kind12_actors_cleared);
    if (!(g.read(g.read(actor, Actor::descriptor), D::flags14) & kCreatureStaysVisible))
      clear_flags(g, actor, kActorInUse);
    release_if_pooled(g, actor);
    if (g.read(actor, Actor::speaker) != 0) call_guest(g, sym::voice_speaker_detach, actor);
  }
  const float one = kSquashOne.get(g);
  g.write(actor, Actor::scale[0], g.read(actor, Actor::scale[0]) * (one + s));
  g.write(actor, Actor::scale[1], g.read(actor, Actor::scale[1]) * (one - s));
  g.write(actor, Actor::scale[2], g.read(actor, Actor::scale[2]) * (one + s));
}
GUEST_ROUTINE(creature_squash_vanish);

/// 0x00246C00 creature_dead_wait: per frame while dead. Once the death
/// animation looped: the killer's comment and the drops (once each), then
/// state 47 after a while.
void creature_dead_wait(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) == 0) {
    g.write(c, C::state_time, 0.0f);
    return;
  }
  if (!(g.read(c, C::flags) & kControllerDeathHandled)) {
    const uint32_t hitter = g.read(c, C::last_hitter);
    if (game::player::multi_player.get(g) == 0 && is_actor(g, hitter) && (g.read(hitter, Actor::flags) & kActorPlayer))
      call_guest(g, sym::voice_comment_on_score, g.read(hitter + Actor::controller, C::owner), actor, 0u);
    g.write(c, C::flags, g.read(c, C::flags) | kControllerDeathHandled);
  }
  call_guest(g, sym::actor_drop_items, actor, c + C::flags.off, kControllerDropped,
             g.read(g.read(actor, Actor::descriptor), creature_desc::drop_mask));
  clear_flags(g, actor, kActorRootMotion);
  if (g.read(c, C::state_time) > kDeadLinger.get(g)) call_guest(g, sym::actor_set_state, actor, c, st::kVanish);
}
GUEST_ROUTINE(creature_dead_wait);

/// 0x00247170 creature_appear_00247170: entry of a placed creature's first
/// state; in play unless it was killed on an earlier visit.
void creature_appear_00247170(Guest& g, uint32_t actor, uint32_t c) {
  if (call_guest<uint32_t>(g, sym::persist_bit_test, World::base, actor) == 0)
    set_flags(g, actor, kActorActive | kActorInUse);
  if (call_guest<uint32_t>(g, sym::cutscene_playing) != 0)
    g.write(c, C::flags, g.read(c, C::flags) | kControllerCutsceneAppear);
}
GUEST_ROUTINE(creature_appear_00247170);

/// 0x00247B98 creature_rise_vanish: a rising death; bobs up toward the hunt
/// point's height and vanishes (state 47) there.
void creature_rise_vanish(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::state) == st::kVanish) creature_squash_vanish(g, actor, c);
  GuestFrame frame(g, 2 * ActorGoal::size);
  const uint32_t hunt = frame.addr(ActorGoal::size);
  call_guest(g, sym::actor_goals_update, actor, c, frame.addr(), 1u, 0u);
  const float phase = g.read(c, C::behaviour_timer) + g.f32(kernel::kFrameStep) * kRisePhaseRate.get(g);
  g.write(c, C::behaviour_timer, phase);
  const float wave = call_guest<float>(g, sym::sinf, phase * kRiseWaveRate.get(g));
  const float target = wave * kRiseWave.get(g) + kRiseBase.get(g) + g.read(hunt, ActorGoal::offset[1]);
  float vy = call_guest<float>(g, sym::approach, g.read(actor, Actor::velocity[1]), target, kRiseRate);
  if (vy > kRiseMax.get(g)) vy = kRiseMax.get(g);
  if (vy < kRiseMin.get(g)) vy = kRiseMin.get(g);
  g.write(actor, Actor::velocity[1], vy);
  if (g.read(actor, Actor::position[1]) + vy >= g.read(hunt, ActorGoal::point[1])) {
    g.write(actor, Actor::velocity[1], target);
    if (g.read(c, C::state) != st::kVanish) call_guest(g, sym::actor_set_state, actor, c, st::kVanish);
  }
}
GUEST_ROUTINE(creature_rise_vanish);

/// 0x00247FEC creature_die_counted: entry of the dead state of creatures
/// the World counts; they fall with a set speed.
void creature_die_counted(Guest& g, uint32_t actor, uint32_t c) {
  fall(g, actor, c);
  call_guest(g, sym::events_fire_for_actor, actor, kEventsDeath, guest::unread);
  call_guest(g, sym::persist_bit_set, World::base, actor, kPersistDead);
  g.write(World::base, World::kind12_count, g.read(World::base, World::kind12_count) - 1);
  free_route(g, c);
  g.write(actor, Actor::velocity[1], kCountedSpeed.get(g));
  g.write(c, C::wander_point[0], kCountedSpeed.get(g));
}
GUEST_ROUTINE(creature_die_counted);

/// 0x00248144 creature_fade_remove: per frame of a fading state; out of
/// play once the fade is over.
void creature_fade_remove(Guest& g, uint32_t actor, uint32_t c) {
  flash_off(g, actor, c);
  if (!(g.read(c, C::state_time) > kFadeLinger.get(g))) return;
  clear_flags(g, actor, kActorActive | kActorInUse);
  release_if_pooled(g, actor);
}
GUEST_ROUTINE(creature_fade_remove);

/// 0x002483F0 actor_dead_state_id: v0 the dead state's id.
int32_t actor_dead_state_id(Guest&) { return st::kDead; }
GUEST_ROUTINE(actor_dead_state_id);

}  // namespace game::actor
