// The scripted prop: an animated actor that placement events show, hide,
// animate and use for cut-scenes. Its bit records that it was removed.
// While an idle animation plays, another idle one follows each loop.
#include "game/actor/creature_reactions.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/world/placement_event.h"
#include "game/render/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using world::PlacementEvent;
using C = ActorStateController;

namespace {

constexpr uint32_t kAllFlags = 0xFFFFFFFF;
static_assert(prop::anim.off == reaction::start_anim.off, "the play routine keeps the prop's animation");

void enter_play(Guest& g, uint32_t actor) { actor_flags_change(g, actor, kActorInPlay, 0); }

}  // namespace

/// 0x0024D3F8 prop_init: a0 prop, a1 controller. The set-up callback: state
/// table, dispatcher and first animation, state 0; a removed prop stays out
/// of play; the coloured type draws both colour words from one random index.
void prop_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::tables, kScriptedPropTables);
  g.write(c, C::update_cb, sym::prop_dispatch);
  g.write(c, prop::anim, g.read(g.read(actor, Actor::descriptor), prop::first_anim));
  call_guest(g, sym::actor_set_state, actor, c, 0);
  if (object_bit_test(g, actor) == 1) actor_flags_change(g, actor, 0, kActorInPlay);
  if (g.read(actor, Actor::type_id) != kPropColoured) return;
  const int32_t r = call_guest<int32_t>(g, sym::rand_next);
  g.write(c, C::draw_cb, sym::model_draw_actor);
  const int32_t colour = guest::mod_s32(r, kPropColours);
  g.write(c, prop::colour_a, colour);
  g.write(c, prop::colour_b, colour);
}
GUEST_ROUTINE(prop_init);

/// 0x0024D554 prop_anim_current: a1 controller. Animation selector: the id
/// last started.
int32_t prop_anim_current(Guest& g, guest::Unread, uint32_t c) { return g.read(c, prop::anim); }
GUEST_ROUTINE(prop_anim_current);

/// 0x0024D560 prop_idle_cycle: a0 prop, a1 controller. Per-frame slot: once
/// an idle animation has looped, the next idle one from the table.
void prop_idle_cycle(Guest& g, uint32_t actor, uint32_t c) {
  const int16_t id = g.read(c, C::anim_id);
  if (id < kPropIdleFirst || id > kPropIdleLast || g.read(c, C::loops) == 0) return;
  const int32_t next =
      call_guest<int32_t>(g, sym::actor_play_flag_table, actor, guest::unread, kPropIdleTable, kAllFlags);
  // The prop's play routine keeps the id in prop::anim.
  actor_anim_start_reset(g, actor, c, next);
}
GUEST_ROUTINE(prop_idle_cycle);

/// 0x0024D5E0 prop_appear_playing: a0 prop, a1 controller, a2 event. Comes
/// into play playing the event's animation.
void prop_appear_playing(Guest& g, uint32_t actor, uint32_t c, uint32_t event) {
  call_guest(g, sym::prop_play_anim, actor, c, static_cast<uint32_t>(g.read(event, PlacementEvent::value)));
  enter_play(g, actor);
  object_bit_set(g, actor, 0);
}
GUEST_ROUTINE(prop_appear_playing);

/// 0x0024D630 prop_remove: a0 prop. Out of play, and remembered so.
void prop_remove(Guest& g, uint32_t actor) {
  actor_flags_change(g, actor, 0, kActorInPlay);
  object_bit_set(g, actor, 1);
}
GUEST_ROUTINE(prop_remove);

/// 0x0024D6A8 prop_appear: a0 prop, a1 controller. Comes into play, marked
/// when a cut-scene plays.
void prop_appear(Guest& g, uint32_t actor, uint32_t c) {
  enter_play(g, actor);
  if (call_guest<int32_t>(g, sym::cutscene_playing) != 0) g.write(c, C::flags, g.read(c, C::flags) | kPropInCutscene);
  object_bit_set(g, actor, 0);
}
GUEST_ROUTINE(prop_appear);

/// 0x0024D744 prop_cutscene: a0 prop, a2 event. Requests the event's
/// cut-scene with the prop as its reference and comes into play.
void prop_cutscene(Guest& g, uint32_t actor, guest::Unread, uint32_t event) {
  call_guest(g, sym::cutscene_request_for, actor, event);
  enter_play(g, actor);
  object_bit_set(g, actor, 0);
}
GUEST_ROUTINE(prop_cutscene);

/// 0x0024D794 prop_cutscene_stored: a0 event. The same cut-scene row, with
/// no reference object, for a level that is not loaded.
void prop_cutscene_stored(Guest& g, uint32_t event) { call_guest(g, sym::cutscene_request_for, 0u, event); }
GUEST_ROUTINE(prop_cutscene_stored);

}  // namespace game::actor
