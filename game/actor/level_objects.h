// The level's interactive objects (platform, spawner, turret, carriable and
// breakable objects): their per-frame dispatchers into the state tables, the
// handlers of their lasting state, kept in each object's category-1
// persistence bit, and the words and game data of the platform's motion, the
// spawner and the turret's rail.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/level_objects.h"
#include "game/records/world/placement_event.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// The object's category-1 persistence bit in the current level.
inline uint32_t object_bit_test(guest::Guest& g, uint32_t actor) {
  return guest::call_guest<uint32_t>(g, sym::persist_bit_test, world::World::base, actor);
}
inline void object_bit_set(guest::Guest& g, uint32_t actor, int32_t value) {
  guest::call_guest(g, sym::persist_bit_set, world::World::base, actor, value);
}
// The bit of a placement event's actor, by level and index, so an event
// action can write it for a level that is not loaded.
inline void object_bit_write_record(guest::Guest& g, uint32_t event, int32_t value) {
  guest::call_guest(g, sym::persist_bit_write, world::World::base,
                    static_cast<uint32_t>(g.read(event, world::PlacementEvent::actor_level)),
                    static_cast<uint32_t>(g.read(event, world::PlacementEvent::actor_slot)), value);
}

void turret_update(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void breakable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_update(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_update(guest::Guest& g, uint32_t actor, uint32_t c);

// The world matrix of a level object: m1 x (base (x) heading (x) tilt
// quaternion), scaled, at its position pulled back to 20000 from the origin,
// rows 1 and 2 exchanged; the heading quaternion turns by half_angle x heading.
void object_world_matrix(guest::Guest& g, uint32_t actor, uint32_t m1, float half_angle);

void platform_sink_update(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_place(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_init(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_transform(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_wait_start(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_wait_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_travel_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_arrive_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_clear_back_request(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_go_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_request_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_activate(guest::Guest& g, uint32_t actor, guest::Unread c);

void spawner_spawn_one(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_init(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_delay_start(guest::Guest& g, uint32_t actor, uint32_t c);

void turret_rail_slide(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t mode, uint32_t target);
void turret_track_until_aimed(guest::Guest& g, uint32_t actor, uint32_t c);
void turret_track_while_aimed(guest::Guest& g, uint32_t actor, uint32_t c);
void turret_activate(guest::Guest& g, uint32_t actor);

uint32_t platform_persist_test(guest::Guest& g, uint32_t actor);
void platform_persist_on(guest::Guest& g, uint32_t actor);
void platform_persist_off(guest::Guest& g, uint32_t actor);
void spawner_persist_on(guest::Guest& g, uint32_t actor);
void spawner_persist_off(guest::Guest& g, uint32_t actor);
void platform_persist_record_on(guest::Guest& g, uint32_t event);
void spawner_persist_record_on(guest::Guest& g, uint32_t event);
void prop_persist_record_on(guest::Guest& g, uint32_t event);
void switch_persist_record_off(guest::Guest& g, uint32_t event);
void gate_persist_record_off(guest::Guest& g, uint32_t event);

}  // namespace game::actor
