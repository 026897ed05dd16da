// The generic callbacks of state tables, descriptors and placement-event rows:
// quiet removals with their fade, destruction for good, persistence gates and
// tests, the event-row pairs (an actor of this level, or its bit in another),
// the forwarders into the current state's per-frame word, and empty slots.
#include <algorithm>

#include "game/actor/level_objects.h"
#include "game/actor/props.h"
#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/math/vector.h"
#include "game/records/render/records.h"
#include "game/records/world/placement_event.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/runtime/sections.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using render::ModelTint;
using world::PlacementEvent;
using C = ActorStateController;

namespace {

constexpr uint32_t kFloorLeftMask = 0x80;
constexpr uint32_t kDestroyedMask = 0x1;
constexpr uint32_t kDoneMask = 0x80000;
constexpr uint32_t kCollectedMessage = 6;
constexpr uint16_t kNoLine = 0xFFFF;

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
void or_flags(Guest& g, uint32_t at, Field<uint32_t> f, uint32_t bits) { g.write(at, f, g.read(at, f) | bits); }
void clear_flags(Guest& g, uint32_t at, Field<uint32_t> f, uint32_t bits) { g.write(at, f, g.read(at, f) & ~bits); }

void take_out_quietly(Guest& g, uint32_t c, uint32_t draw) {
  g.write(c, C::draw_cb, draw);
  or_flags(g, c, C::flags, kControllerOutOfPlay);
}

// Runs the current state's per-frame word on the caller's own registers, so
// the callee sees every argument, on the stack too, as the forwarder did.
void forward_state_update(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  const uint32_t entry = g.read(g.a1(), C::entry);
  if (entry == 0) return;
  const uint32_t update = g.read(entry, ActorStateEntry::update);
  if (update != 0) rt::get_function(update)(rdram, ctx);
}

}  // namespace

/// 0x00246D14 func_00246D14: quiet removal with the creatures' fading draw;
/// the floor's events fire for the one leaving it.
void func_00246D14(Guest& g, uint32_t actor, uint32_t c) {
  take_out_quietly(g, c, sym::creature_draw_fade);
  call_guest(g, sym::actor_state_emitter_stop, actor, c);
  g.write(actor, Actor::flags, (g.read(actor, Actor::flags) & ~kActorCollides) | kActorRemoved);
  g.write(actor, Actor::display_flags, uint16_t{0});
  // deviation: the console reads the surface id through the floor word even
  // when the actor has no floor; without one no events fire.
  const uint32_t floor = g.read(actor, Actor::floor);
  if (g.read(actor, Actor::type_id) != kTypeQuietRemoval && floor != 0)
    call_guest(g, sym::events_fire_for_id, floor, kFloorLeftMask, guest::unread);
}
GUEST_ROUTINE(func_00246D14);

/// 0x00247A68 func_00247A68: empty slot.
void func_00247A68(Guest&) {}
GUEST_ROUTINE(func_00247A68);

/// 0x002471E0 func_002471E0: a0 actor, a1 controller (a2 not read). Shown
/// and sent to state 2 while its bit is clear and it is still in state 0.
void func_002471E0(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (object_bit_test(g, actor) == 1 || g.read(c, C::state) != 0) return;
  call_guest(g, sym::func_00247170, actor, c);
  set_state(g, actor, c, 2);
}
GUEST_ROUTINE(func_002471E0);

/// 0x00248110 func_00248110: quiet removal with actor_fade_draw.
void func_00248110(Guest& g, uint32_t actor, uint32_t c) {
  take_out_quietly(g, c, sym::actor_fade_draw);
  g.write(actor, Actor::display_flags, uint16_t{0});
  clear_flags(g, actor, Actor::flags, kActorCollides);
}
GUEST_ROUTINE(func_00248110);

/// 0x002483D8 func_002483D8: empty slot.
void func_002483D8(Guest&) {}
GUEST_ROUTINE(func_002483D8);

/// 0x00248754 actor_fade_draw: draw callback; the model fades out over the
/// time in state and the drawing clears the switch after it.
void actor_fade_draw(Guest& g, uint32_t actor, uint32_t c, uint32_t record) {
  const float level =
      std::max(prop_data::kFadeStart.get(g) - g.read(c, C::state_time) * prop_data::kFadeRate.get(g), 0.0f);
  g.write(ModelTint::base, ModelTint::mode, 1);
  g.write(ModelTint::base, ModelTint::alpha, level);
  call_guest(g, sym::func_00219334, actor, c, record);
}
GUEST_ROUTINE(actor_fade_draw);

/// 0x0024A15C func_0024A15C: empty; actor_ride_platform calls it after
/// carrying a rider on a box actor.
void func_0024A15C(Guest&) {}
GUEST_ROUTINE(func_0024A15C);

/// 0x0024A990 func_0024A990: event row: clears the bit of the event's actor.
void func_0024A990(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(func_0024A990);

/// 0x0024B06C func_0024B06C: a0 actor. 1 when its bit tests exactly 1.
uint32_t func_0024B06C(Guest& g, uint32_t actor) { return object_bit_test(g, actor) == 1 ? 1 : 0; }
GUEST_ROUTINE(func_0024B06C);

/// 0x0024B11C func_0024B11C: event row: clears the bit of the event's actor.
void func_0024B11C(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(func_0024B11C);

/// 0x0024BA0C func_0024BA0C: destroyed for good: its items drop once, it
/// takes no more hits, its bit is set and its events fire.
void func_0024BA0C(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  call_guest<uint32_t>(g, sym::actor_drop_items, actor, c + C::flags.off, kControllerItemsDropped,
                       g.read(desc, prop_desc::item_mask));
  g.write(c, C::hit_hook, 0u);
  object_bit_set(g, actor, 1);
  call_guest(g, sym::events_fire_for_actor, actor, kDestroyedMask, guest::unread);
}
GUEST_ROUTINE(func_0024BA0C);

/// 0x0024BAB8 func_0024BAB8: a0 actor, a1 controller (a2 not read). Shown and sent to state 1
/// while its bit is clear and it is still in state 0.
void func_0024BAB8(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  if (object_bit_test(g, actor) == 1 || g.read(c, C::state) != 0) return;
  call_guest(g, sym::func_0024BA70, actor);
  set_state(g, actor, c, 1);
}
GUEST_ROUTINE(func_0024BAB8);

/// 0x0024C950 func_0024C950: forwards to the current state's per-frame word.
void func_0024C950(uint8_t* rdram, recomp_context* ctx) { forward_state_update(rdram, ctx); }
GUEST_HOOK(func_0024C950);

/// 0x0024C9D4 func_0024C9D4: event row, a0 actor, a1 controller, a2 event:
/// state 0, and the first player says the event's line when it has one.
void func_0024C9D4(Guest& g, uint32_t actor, uint32_t c, uint32_t event) {
  set_state(g, actor, c, 0);
  const uint16_t line = g.read(event, PlacementEvent::value);
  if (line != kNoLine) call_guest(g, sym::voice_first_player_say, static_cast<int32_t>(line), -1);
}
GUEST_ROUTINE(func_0024C9D4);

/// 0x0024CA14 func_0024CA14: event row: sets the bit of the event's actor.
void func_0024CA14(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(func_0024CA14);

/// 0x0024CA44 func_0024CA44: event row: state 1.
void func_0024CA44(Guest& g, uint32_t actor, uint32_t c) { set_state(g, actor, c, 1); }
GUEST_ROUTINE(func_0024CA44);

/// 0x0024CA90 func_0024CA90: a0 actor. 1 when its bit tests exactly 1.
uint32_t func_0024CA90(Guest& g, uint32_t actor) { return object_bit_test(g, actor) == 1 ? 1 : 0; }
GUEST_ROUTINE(func_0024CA90);

/// 0x0024CAC0 func_0024CAC0: collected: message 6 to itself with its
/// position and an empty parameter block, then its bit is set.
void func_0024CAC0(Guest& g, uint32_t actor, guest::Unread) {
  // The block travels by value, in the two argument words after the position.
  const math::Vec3Value p = math::read_vec3(g, actor + Actor::position.off);
  call_guest(g, sym::msg_send, actor, actor, kCollectedMessage, p.x, p.y, p.z, 0u, 0u);
  object_bit_set(g, actor, 1);
}
GUEST_ROUTINE(func_0024CAC0);

/// 0x0024CFD0 func_0024CFD0: state 1, and its bit is set.
void func_0024CFD0(Guest& g, uint32_t actor, uint32_t c) {
  set_state(g, actor, c, 1);
  object_bit_set(g, actor, 1);
}
GUEST_ROUTINE(func_0024CFD0);

/// 0x0024D00C func_0024D00C: event row: sets the bit of the event's actor.
void func_0024D00C(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(func_0024D00C);

/// 0x0024D110 func_0024D110: forwards to the current state's per-frame word.
void func_0024D110(uint8_t* rdram, recomp_context* ctx) { forward_state_update(rdram, ctx); }
GUEST_HOOK(func_0024D110);

/// 0x0024D2B0 func_0024D2B0: its bit is set and its done events fire.
void func_0024D2B0(Guest& g, uint32_t actor, guest::Unread) {
  object_bit_set(g, actor, 1);
  call_guest(g, sym::events_fire_for_actor, actor, kDoneMask, guest::unread);
}
GUEST_ROUTINE(func_0024D2B0);

/// 0x0024D35C func_0024D35C: event row: state 1.
void func_0024D35C(Guest& g, uint32_t actor, uint32_t c) { set_state(g, actor, c, 1); }
GUEST_ROUTINE(func_0024D35C);

/// 0x0024D378 func_0024D378: event row: sets the bit of the event's actor.
void func_0024D378(Guest& g, uint32_t event) { object_bit_write_record(g, event, 1); }
GUEST_ROUTINE(func_0024D378);

/// 0x0024D3A8 func_0024D3A8: event row: state 0.
void func_0024D3A8(Guest& g, uint32_t actor, uint32_t c) { set_state(g, actor, c, 0); }
GUEST_ROUTINE(func_0024D3A8);

/// 0x0024D4DC func_0024D4DC: forwards to the current state's per-frame word.
void func_0024D4DC(uint8_t* rdram, recomp_context* ctx) { forward_state_update(rdram, ctx); }
GUEST_HOOK(func_0024D4DC);

/// 0x0024D714 func_0024D714: event row: clears the bit of the event's actor.
void func_0024D714(Guest& g, uint32_t event) { object_bit_write_record(g, event, 0); }
GUEST_ROUTINE(func_0024D714);

}  // namespace game::actor
