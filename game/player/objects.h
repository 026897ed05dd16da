// The model objects' routines in their typed form, for calls inside the
// subsystem; callers elsewhere go through the guest addresses of sym.h.
#pragma once

#include <cstdint>

#include "game/records/player/objects.h"
#include "lib/guest/guest.h"

namespace game::player {

using guest::Guest;

// --- the pool ---
void objects_pool_alloc(Guest& g, uint32_t pool);
void objects_pool_init(Guest& g, uint32_t pool, uint32_t type_block);
uint32_t object_alloc(Guest& g, uint32_t pool, uint32_t list_index);
void objects_free_oldest(Guest& g, uint32_t pool, uint32_t max_list);
void object_draw_list_insert(Guest& g, uint32_t pool, uint32_t object);
void object_free(Guest& g, uint32_t pool, uint32_t object, uint32_t list);
void object_free_pooled(Guest& g, uint32_t object, uint32_t list);
void object_free_if_active(Guest& g, uint32_t object);
void objects_free_all(Guest& g, uint32_t pool);
void objects_clear(Guest& g, uint32_t pool);
void object_detach(Guest& g, uint32_t object);
void object_record_reset(Guest& g, uint32_t object);
uint32_t object_find_by_owner(Guest& g, uint32_t pool, uint32_t owner, uint32_t type);
void object_update_transform(Guest& g, uint32_t object);

// The recycling step of object_alloc and the spawn: frees the tail of the
// first active list 0..max_list that has one.
void object_recycle_oldest(Guest& g, uint32_t pool, uint32_t max_list);

// --- transform ---
uint32_t object_surface_matrix(Guest& g, uint32_t object, uint32_t view);
void object_transform(Guest& g, uint32_t object, uint32_t dst, uint32_t view, float depth);
// The fixed-point matrix slot of this frame's parity.
uint32_t object_matrix_slot(const Guest& g, uint32_t object);
int32_t object_spawn(Guest& g, SpawnArgs& args);  // args.floor: the floor slot afterwards
void colour_rotate_hue(Guest& g, int32_t h, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                       uint32_t out_b);
void colour_blend_to_max(Guest& g, uint32_t a, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                         uint32_t out_b);
void colour_darken(Guest& g, uint32_t a, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                   uint32_t out_b);

// --- spawn variants ---
int32_t object_spawn_child(Guest& g, uint32_t parent, int32_t type_id, int32_t mode, uint32_t flags);
void object_spawn_trail(Guest& g, uint32_t object);
int32_t object_spawn_at_contact_wall(Guest& g, uint32_t parent, int32_t type_id);
int32_t object_spawn_at_contact_floor(Guest& g, uint32_t parent, int32_t type_id);
int32_t object_spawn_at_contact_ceiling(Guest& g, uint32_t parent, int32_t type_id);
int32_t object_spawn_at_contact_water(Guest& g, uint32_t parent, int32_t type_id);

// --- frame update, per-object update, events, motion ---
void objects_update(Guest& g, uint32_t pool);
void objects_proximity_update(Guest& g, guest::Unread, uint32_t objects, int32_t count);
void object_proximity_trigger(Guest& g, guest::Unread pool, uint32_t object);
void objects_contact_update(Guest& g, guest::Unread pool, uint32_t objects, int32_t count);
void object_contact_players(Guest& g, guest::Unread unused, uint32_t object);
void object_contact_spread(Guest& g, guest::Unread unused, uint32_t object, uint32_t objects, int32_t count);
uint32_t object_in_water(Guest& g, uint32_t object);
uint32_t object_in_flagged_water(Guest& g, uint32_t object);
void object_update(Guest& g, uint32_t object, uint32_t list);
void object_drop(Guest& g, uint32_t object, uint32_t release, uint32_t expire, uint32_t floor_source);
void object_attach_to_hit(Guest& g, uint32_t object, uint32_t mtx, uint32_t point_out, uint32_t dir_out);
void object_hit_wall(Guest& g, uint32_t object, uint32_t list);
void object_cross_water(Guest& g, uint32_t object, uint32_t list);
void object_hit_floor(Guest& g, uint32_t object, uint32_t list);
void object_hit_ceiling(Guest& g, uint32_t object, uint32_t list);
void object_hit_actor(Guest& g, uint32_t object, uint32_t list);
void object_bump_actor(Guest& g, uint32_t object, uint32_t list);
void object_bump_actor_keep_mode(Guest& g, uint32_t object, uint32_t list);
void object_event_tick(Guest& g, uint32_t object);
void object_event_expire(Guest& g, uint32_t object);
void object_motion(Guest& g, uint32_t object);
void object_sway(Guest& g, uint32_t object, float strength);
void object_accelerate(Guest& g, uint32_t object);

// The console clock (get_time_recomp), and the microseconds from stamp to
// now as a float: (now - stamp) x 64 / 3000, unsigned.
uint64_t console_clock(Guest& g);
float clock_elapsed_us(uint64_t now, uint64_t stamp);
// The ObjectPickupTable offered to player p: true once a callback took it.
bool object_offer_pickup(Guest& g, uint32_t object, uint32_t p);

// --- utilities ---
void object_attach_resources(Guest& g, uint32_t object, uint32_t type);
int32_t rand_int_inclusive(Guest& g, int32_t n);
float rand_float_or_zero(Guest& g, float x);

}  // namespace game::player
