// Placement event groups and timers (0x00204A38 .. 0x00204CD4) and the
// level-start linking of the level's events (0x004146F8). Events of one key
// form a consecutive run of their table (events_find, events.cpp); groups
// span both tables; the 32 timer nodes live in the World.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/math/packed_block.h"
#include "game/records/world/world.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using kernel::ListHeader;
using E = PlacementEvent;

namespace {

// Entries of level entry 7.
constexpr int32_t kActorKeys = 0, kActorEvents = 1, kIdKeys = 2, kIdEvents = 3;

constexpr uint32_t running(uint32_t world) { return world + World::running_timers; }
constexpr uint32_t free_list(uint32_t world) { return world + World::free_timers; }

// fn on every event of the group, actor-linked ones first. fn returns false to stop.
template <class Fn>
void for_each_in_group(Guest& g, uint32_t world, int32_t group, Fn fn) {
  struct Table {
    Field<int32_t> count;
    Field<uint32_t> events;
  };
  for (const Table t :
       {Table{World::actor_event_count, World::actor_events}, Table{World::id_event_count, World::id_events}}) {
    const int32_t n = g.read(world, t.count);
    const uint32_t events = g.read(world, t.events);
    for (int32_t i = 0; i < n; i++) {
      const uint32_t e = events + E::size * static_cast<uint32_t>(i);
      if (g.read(e, E::group) == group && !fn(e)) return;
    }
  }
}

// The routine at guest address fn on every event of the group.
void call_on_group(Guest& g, uint32_t world, int32_t group, uint32_t fn) {
  for_each_in_group(g, world, group, [&](uint32_t e) {
    call_guest<void>(g, fn, e);
    return true;
  });
}

}  // namespace

/// 0x00204A38 event_group_trigger: event_trigger on every event of the group.
void event_group_trigger(Guest& g, uint32_t world, int32_t group) {
  call_on_group(g, world, group, sym::event_trigger);
}
GUEST_ROUTINE(event_group_trigger);

/// 0x00204AEC event_group_all_armed: 1 when every event of the group is
/// armed (a group without events is), else 0.
int32_t event_group_all_armed(Guest& g, uint32_t world, int32_t group) {
  int32_t all = 1;
  for_each_in_group(g, world, group, [&](uint32_t e) {
    if ((g.read(e, E::flags) & kEventArmed) == 0) all = 0;
    return all != 0;
  });
  return all;
}
GUEST_ROUTINE(event_group_all_armed);

/// 0x00204B7C event_group_activate: event_activate on every event of the group.
void event_group_activate(Guest& g, uint32_t world, int32_t group) {
  call_on_group(g, world, group, sym::event_activate);
}
GUEST_ROUTINE(event_group_activate);

/// 0x00204C30 event_timer_start: gives the event a running timer of its
/// delay. With every node running, the oldest (the tail) is taken over and
/// its event runs at once. The node is rewritten before that run, so a run
/// that starts timers of its own finds the node already holding the new
/// event instead of running the old one a second time.
void event_timer_start(Guest& g, uint32_t world, uint32_t event) {
  uint32_t node = g.read(free_list(world), ListHeader::head);
  uint32_t cut_short = 0;
  if (node != 0) {
    call_guest<int32_t>(g, sym::list_remove, free_list(world), node);
    call_guest<int32_t>(g, sym::list_push_head, running(world), node);
  } else {
    node = g.read(running(world), ListHeader::tail);
    cut_short = g.read(node, EventTimer::event);
  }
  g.write(node, EventTimer::event, event);
  float remaining = call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(g.read(event, E::delay)));
  if ((g.read(event, E::flags) & kEventDelayed) != 0) remaining = remaining * kEventDelayScale.get(g);
  g.write(node, EventTimer::remaining, remaining);
  if (cut_short != 0) call_guest<void>(g, sym::event_run, cut_short);
}
GUEST_ROUTINE(event_timer_start);

/// 0x00204CD4 event_timers_update: counts the delayed events' timers down by
/// the frame step and runs those that reach 0. A node goes back to the free
/// list before its event runs, so timers the run starts take it up and
/// never disturb the rest of the walk.
void event_timers_update(Guest& g, uint32_t world) {
  uint32_t node = g.read(running(world), ListHeader::head);
  while (node != 0) {
    const uint32_t next = kernel::list_next(g, running(world), node);
    const uint32_t event = g.read(node, EventTimer::event);
    if ((g.read(event, E::flags) & kEventDelayed) != 0) {
      const float remaining = g.read(node, EventTimer::remaining) - kernel::words::frame_step.get(g);
      g.write(node, EventTimer::remaining, remaining);
      if (remaining <= 0.0f) {
        call_guest<int32_t>(g, sym::list_remove, running(world), node);
        call_guest<int32_t>(g, sym::list_push_head, free_list(world), node);
        call_guest<void>(g, sym::event_run, event);
      }
    }
    node = next;
  }
}
GUEST_ROUTINE(event_timers_update);

/// 0x004146F8 level_events_link: a1 the data of level entry 7. Points the
/// World's link tables at its four ArrayBlocks and puts every timer node on
/// the free list, in address order.
void level_events_link(Guest& g, uint32_t world, uint32_t events) {
  const auto entry = [&](int32_t i) { return call_guest<uint32_t>(g, sym::block_entry, events, i); };
  const uint32_t actor_keys = entry(kActorKeys), id_keys = entry(kIdKeys);
  g.write(world, World::actor_event_count, static_cast<int32_t>(g.read(actor_keys, math::ArrayBlock::record_count)));
  g.write(world, World::actor_event_keys, actor_keys + math::ArrayBlock::records);
  g.write(world, World::actor_events, entry(kActorEvents) + math::ArrayBlock::records);
  g.write(world, World::id_event_count, static_cast<int32_t>(g.read(id_keys, math::ArrayBlock::record_count)));
  g.write(world, World::id_event_keys, id_keys + math::ArrayBlock::records);
  g.write(world, World::id_events, entry(kIdEvents) + math::ArrayBlock::records);
  call_guest<void>(g, sym::list_init, running(world), EventTimer::prev.off, EventTimer::next.off);
  call_guest<void>(g, sym::list_init, free_list(world), EventTimer::prev.off, EventTimer::next.off);
  for (int32_t i = 0; i < kEventTimers; i++)
    call_guest<int32_t>(g, sym::list_push_tail, free_list(world), world + World::timers[static_cast<uint32_t>(i)].off);
}
GUEST_ROUTINE(level_events_link);
static_assert(kEventTimers == World::timers.count);

}  // namespace game::world
