// Placement events (0x002048A4, 0x0020493C, 0x00205EE0, 0x0021B528 ..
// 0x0021B820, 0x0021BC88, 0x0021BE68): finding the run of events of a key,
// firing a run of events against a caller's reasons, arming and activating
// them, triggering (at once or through a timer) and running an event's
// message, scene value and handler. The events belong to the World at its
// fixed address.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using E = PlacementEvent;

namespace {

constexpr uint32_t W = World::base;
constexpr uint32_t kActorReasons = 0x7FC1FF;  // of an actor's firing mask
constexpr uint32_t kIdReasons = 0x7FF;        // of an id's firing mask
constexpr uint32_t kIdSelect = 0x1800;        // selector bits of an id's firing mask
constexpr int32_t kFirstScene = 2, kLastScene = 999;
constexpr uint8_t kActivationType = 1;  // activation runs a copy through this type's handler
constexpr uint8_t kActivationHandler = 2;

void set_flags(Guest& g, uint32_t e, uint8_t bits) {
  g.write(e, E::flags, static_cast<uint8_t>(g.read(e, E::flags) | bits));
}

void show_message(Guest& g, uint32_t n) {
  const uint32_t m = kEventMessages + EventMessage::size * n;
  const uint32_t text = g.u32(g.read(m, EventMessage::text_word));
  call_guest<void>(g, sym::view_message_set_keyed, screen::Screen::base,
                   screen::Screen::base + screen::Screen::root_view, text, kernel::words::mode_frame_count.get(g),
                   kEventMessageDuration.get(g));
  const uint32_t sound = g.read(m, EventMessage::stream_sound);
  if (sound != 0) call_guest<void>(g, sym::sound_play_stream, sound, 0u);
}

void play_scene(Guest& g, uint32_t e) {
  const uint16_t scene = g.read(e, E::scene_value);
  if (scene < kFirstScene || scene > kLastScene) return;
  if (scene == kEventRetireScene) call_guest<void>(g, sym::level_actors_retire);
  if (call_guest<int32_t>(g, sym::voice_say_item_line, static_cast<int32_t>(scene), 0) != 0)
    g.write(e, E::flags, static_cast<uint8_t>(g.read(e, E::flags) & ~kEventTriggered));
  else
    call_guest<void>(g, sym::cutscene_start, static_cast<int32_t>(scene));
}

void find_run(Guest& g, uint32_t keys, int32_t count, uint32_t events, int32_t key, uint32_t first_out,
              uint32_t count_out) {
  GuestFrame frame(g, 8);
  const uint32_t first = frame.addr(0), last = frame.addr(4);
  if (call_guest<int32_t>(g, sym::bsearch_int, keys, count, static_cast<uint32_t>(key), first, last) != 0) {
    g.write_u32(first_out, events + E::size * static_cast<uint32_t>(g.s32(first)));
    g.write_s32(count_out, g.s32(last) - g.s32(first) + 1);
  } else {
    g.write_u32(first_out, 0);
    g.write_s32(count_out, 0);
  }
}

}  // namespace

/// 0x002048A4 events_find_for_id: a1 the address of a u16 id.
void events_find_for_id(Guest& g, uint32_t world, uint32_t id, uint32_t first_out, uint32_t count_out) {
  events_find(g, world, 1, g.u16(id), first_out, count_out);
}
GUEST_ROUTINE(events_find_for_id);

/// 0x0020493C events_find_for_actor: the run of the Actor's slot. An Actor
/// outside the array gets count 0 and leaves the first-event word alone.
void events_find_for_actor(Guest& g, uint32_t world, uint32_t actor, uint32_t first_out, uint32_t count_out) {
  const int32_t slot = world_actor_slot(g, world, actor);
  if (slot < 0) {
    g.write_s32(count_out, 0);
    return;
  }
  events_find(g, world, 0, slot, first_out, count_out);
}
GUEST_ROUTINE(events_find_for_actor);

/// 0x00205EE0 events_find: a1 0 for the actor links, else the id links; a2
/// the key; a3 and the stack word receive the run's first event and length
/// (0 and 0 when the key has none).
void events_find(Guest& g, uint32_t world, int32_t id_links, int32_t key, uint32_t first_out, uint32_t count_out) {
  if (id_links == 0)
    find_run(g, g.read(world, World::actor_event_keys), g.read(world, World::actor_event_count),
             g.read(world, World::actor_events), key, first_out, count_out);
  else
    find_run(g, g.read(world, World::id_event_keys), g.read(world, World::id_event_count),
             g.read(world, World::id_events), key, first_out, count_out);
}
GUEST_ROUTINE(events_find);

/// 0x0021B528 event_run: the event's message and scene value (only while
/// the level runs) and its handler. A type without a handler table does
/// nothing at all.
void event_run(Guest& g, uint32_t e) {
  const uint32_t table = g.u32(kEventHandlerDirectory + 4u * g.read(e, E::type));
  if (table == 0) return;
  if (g.read(W, World::level_running) != 0) {
    const uint8_t message = g.read(e, E::message);
    if (message != 0) show_message(g, message);
    play_scene(g, e);
  }
  const uint32_t h = table + EventHandlers::size * g.read(e, E::handler);
  if (static_cast<int32_t>(g.read(e, E::actor_level)) == g.read(W, World::level_id)) {
    const uint32_t handler = g.read(h, EventHandlers::actor_handler);
    const uint32_t a = g.read(W, World::actors) + actor::Actor::size * g.read(e, E::actor_slot);
    if (handler != 0) call_guest<void>(g, handler, a, a + actor::Actor::controller, e);
  } else {
    const uint32_t handler = g.read(h, EventHandlers::event_handler);
    if (handler != 0) call_guest<void>(g, handler, e);
  }
}
GUEST_ROUTINE(event_run);

/// 0x0021B6B8 events_fire_for_actor: fires the events of an Actor of the
/// World's array for the actor reasons of mask.
void events_fire_for_actor(Guest& g, uint32_t actor, uint32_t mask, guest::Unread) {
  GuestFrame frame(g, 8);
  const uint32_t first = frame.addr(0), count = frame.addr(4);
  g.write_s32(count, 0);
  call_guest<void>(g, sym::events_find_for_actor, W, actor, first, count);
  if (g.s32(count) > 0)
    call_guest<void>(g, sym::events_fire, g.u32(first), g.s32(count), 0u, mask & kActorReasons, 0u, 0u, guest::unread);
}
GUEST_ROUTINE(events_fire_for_actor);

/// 0x0021B72C events_fire_for_id: a0 the address of a u16 id; the mask's
/// selector bits pick among the id's events.
void events_fire_for_id(Guest& g, uint32_t id, uint32_t mask, guest::Unread) {
  GuestFrame frame(g, 8);
  const uint32_t first = frame.addr(0), count = frame.addr(4);
  call_guest<void>(g, sym::events_find_for_id, W, id, first, count);
  if (g.s32(count) > 0)
    call_guest<void>(g, sym::events_fire, g.u32(first), g.s32(count), 0u, mask & kIdReasons, mask & kIdSelect,
                     kIdSelect, guest::unread);
}
GUEST_ROUTINE(events_fire_for_id);

/// 0x0021B7A0 event_trigger: marks the event triggered and persistent, then
/// gives it a timer (delayed, level running) or runs it at once.
void event_trigger(Guest& g, uint32_t e) {
  set_flags(g, e, kEventTriggered);
  call_guest<void>(g, sym::persist_event_bit_write, W, e, 1);
  if (g.read(W, World::level_running) != 0 && (g.read(e, E::flags) & kEventDelayed) != 0)
    call_guest<void>(g, sym::event_timer_start, W, e);
  else
    call_guest<void>(g, sym::event_run, e);
}
GUEST_ROUTINE(event_trigger);

/// 0x0021B820 event_activate: marks the event activated; a type-1 event
/// runs a copy of itself, in this frame, through handler 2 without message
/// or scene value. The stored record changes only in its flags.
void event_activate(Guest& g, uint32_t e) {
  set_flags(g, e, kEventActivated);
  if (g.read(e, E::type) != kActivationType) return;
  GuestFrame frame(g, E::size);
  const uint32_t copy = frame.addr();
  for (uint32_t i = 0; i < E::size; i++) g.write_u8(copy + i, g.u8(e + i));
  g.write(copy, E::handler, kActivationHandler);
  g.write(copy, E::scene_value, uint16_t{0});
  g.write(copy, E::message, uint8_t{0});
  call_guest<void>(g, sym::event_run, copy);
}
GUEST_ROUTINE(event_activate);

/// 0x0021BC88 events_fire: a0 the run, a1 its length, a2 any_mask, a3
/// trigger_mask, stack select_value, select_mask, extra. An event armed by
/// this call (a shared trigger bit, not yet activated) is activated, alone
/// or with its whole group once all of it is armed. An event that passes
/// the fire test is triggered; a grouped one counts its group down once and
/// the group triggers together when the count reaches 0.
void events_fire(Guest& g, uint32_t events, int32_t count, uint32_t any_mask, uint32_t trigger_mask,
                 uint32_t select_value, uint32_t select_mask, guest::Unread) {
  for (int32_t i = 0; i < count; i++) {
    const uint32_t e = events + E::size * static_cast<uint32_t>(i);
    const uint32_t mask = g.read(e, E::trigger_mask);
    const uint8_t group = g.read(e, E::group);
    if (trigger_mask != 0 && (g.read(e, E::flags) & kEventActivated) == 0 && (mask & trigger_mask) != 0) {
      set_flags(g, e, kEventArmed);
      if (group == 0)
        call_guest<void>(g, sym::event_activate, e);
      else if (call_guest<int32_t>(g, sym::event_group_all_armed, W, static_cast<int32_t>(group)) != 0)
        call_guest<void>(g, sym::event_group_activate, W, static_cast<int32_t>(group));
    }
    bool fire = true;
    if (any_mask != 0) fire = (mask & any_mask) != 0;
    if (trigger_mask != 0 && (mask & trigger_mask) == 0) fire = false;
    if ((mask & select_mask) != 0 && (mask & select_mask & select_value) == 0) fire = false;
    const uint8_t flags = g.read(e, E::flags);
    if ((flags & kEventTriggered) != 0 && (flags & kEventRepeatable) == 0) fire = false;
    if (!fire || call_guest<int32_t>(g, sym::event_condition, guest::unread, guest::unread) == 0) continue;
    if (group == 0) {
      call_guest<void>(g, sym::event_trigger, e);
    } else if ((flags & kEventCounted) == 0) {
      set_flags(g, e, kEventCounted);
      call_guest<void>(g, sym::persist_group_count_decrement, W, static_cast<uint32_t>(group));
      if (call_guest<uint32_t>(g, sym::persist_group_count_zero, W, static_cast<uint32_t>(group)) != 0)
        call_guest<void>(g, sym::event_group_trigger, W, static_cast<int32_t>(group));
    }
  }
}
GUEST_ROUTINE(events_fire);

/// 0x0021BE68 event_condition: the per-event condition of events_fire; it
/// always holds.
int32_t event_condition(Guest&, guest::Unread, guest::Unread) { return 1; }
GUEST_ROUTINE(event_condition);

}  // namespace game::world
