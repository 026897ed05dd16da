// PlacementEvent: a 20-byte record of the level's placement events (level
// entry 7), reached through the World's event links and timers.
#pragma once

#include <cstdint>

#include "game/records/world/placement_event.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

// Firing, triggering, running and activation.
void events_fire(guest::Guest& g, uint32_t events, int32_t count, uint32_t any_mask, uint32_t trigger_mask,
                 uint32_t select_value, uint32_t select_mask, guest::Unread);
void events_fire_for_actor(guest::Guest& g, uint32_t actor, uint32_t mask, guest::Unread);
void events_fire_for_id(guest::Guest& g, uint32_t id, uint32_t mask, guest::Unread);
void event_trigger(guest::Guest& g, uint32_t event);
void event_run(guest::Guest& g, uint32_t event);
void event_activate(guest::Guest& g, uint32_t event);
int32_t event_condition(guest::Guest& g, guest::Unread event, guest::Unread extra);

// Handlers, reached through the handler tables: actor handlers take
// (actor, its controller, event), event handlers the event.
void event_actor_clear_flag(guest::Guest& g, uint32_t actor, guest::Unread controller, guest::Unread event);
void event_cutscene_actor(guest::Guest& g, uint32_t actor, guest::Unread controller, uint32_t event);
void event_cutscene(guest::Guest& g, uint32_t event);
void event_music_actor(guest::Guest& g, guest::Unread actor, guest::Unread controller, uint32_t event);
void event_sound_actor(guest::Guest& g, uint32_t actor, guest::Unread controller, uint32_t event);
void event_music(guest::Guest& g, uint32_t event);
void event_sound(guest::Guest& g, uint32_t event);
void event_ambient_actor(guest::Guest& g, guest::Unread actor, guest::Unread controller, uint32_t event);
void event_ambient(guest::Guest& g, uint32_t event);
void event_voice_actor(guest::Guest& g, uint32_t actor, guest::Unread controller, uint32_t event);
void event_voice(guest::Guest& g, uint32_t event);
void event_set_start_key(guest::Guest& g, guest::Unread actor, guest::Unread controller, uint32_t event);
void event_nop(guest::Guest& g);
void event_set_end_request(guest::Guest& g);
void func_0021BC80(guest::Guest& g);

// The level-start replay of the events whose persistence bits are set.
void level_events_replay(guest::Guest& g, uint32_t world);

// Link tables, groups and timers.
void events_find(guest::Guest& g, uint32_t world, int32_t id_links, int32_t key, uint32_t first_out,
                 uint32_t count_out);
void events_find_for_id(guest::Guest& g, uint32_t world, uint32_t id, uint32_t first_out, uint32_t count_out);
void events_find_for_actor(guest::Guest& g, uint32_t world, uint32_t actor, uint32_t first_out, uint32_t count_out);
void event_group_trigger(guest::Guest& g, uint32_t world, int32_t group);
int32_t event_group_all_armed(guest::Guest& g, uint32_t world, int32_t group);
void event_group_activate(guest::Guest& g, uint32_t world, int32_t group);
void event_timer_start(guest::Guest& g, uint32_t world, uint32_t event);
void event_timers_update(guest::Guest& g, uint32_t world);
void level_events_link(guest::Guest& g, uint32_t world, uint32_t events);

}  // namespace game::world
