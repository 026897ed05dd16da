// Guest addresses of the world's named routines, in address order. Their registrations,
// callers in other subsystems and tests' fakes name them through these constants, never a raw number.
// Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// No signature in this table names the Guest: a caller hands it to call_guest ahead of the
// constant, so region_query(Guest&, world, point) stands here as uint32_t(world, point). Guest
// addresses travel as plain uint32_t, so the compiler cannot tell a world from an actor, and
// argument order is the caller's to keep.
inline constexpr Routine<uint32_t(uint32_t world, uint32_t actor)> persist_bit_test{0x00200528};
inline constexpr Routine<void(uint32_t world)> world_update{0x002008BC};
inline constexpr Routine<void(uint32_t world, uint32_t v)> world_draw_sorted{0x00200A34};
// point is the guest address of three consecutive floats, read at +0, +4 and +8, so loose
// coordinates must be stored in guest memory first. The result is the address of a surface, or 0.
inline constexpr Routine<uint32_t(uint32_t world, uint32_t point)> region_query{0x00200C94};
inline constexpr Routine<void(uint32_t world)> target_level_setup{0x00200E54};
inline constexpr Routine<void(uint32_t world)> level_events_replay{0x002012E0};
inline constexpr Routine<void(uint32_t world)> world_actor_lists_build{0x0020152C};
inline constexpr Routine<void(uint32_t world)> world_cells_stream{0x0020186C};
inline constexpr Routine<void(uint32_t world)> world_cell_contents_update{0x00201BB4};
inline constexpr Routine<void(uint32_t world)> world_cells_draw_shared{
    0x00201E34};  // also func_00201E34 (game/render/sym.h)
inline constexpr Routine<void(uint32_t world, uint32_t v)> world_cells_draw{0x00202340};
// Unread holds the place of the first argument, which keeps request in the second; callers pass
// guest::unread there, as route_follow does for mem_free. This name and the next reach the same
// routine.
inline constexpr Routine<void(Unread, uint32_t request)> light_table_load_level{0x00202850};
inline constexpr Routine<void(Unread, uint32_t request)> light_volumes_build{0x00202850};
inline constexpr Routine<void(uint32_t world, uint32_t p, uint32_t out, uint32_t count_out)> world_lights_at{
    0x0020298C};
// This name and the next have one address and one signature, so a change to either line must be
// made to both.
inline constexpr Routine<void(uint32_t lights, int32_t n, uint32_t p, uint32_t out)> lights_combine{0x00202B44};
inline constexpr Routine<void(uint32_t lights, int32_t n, uint32_t p, uint32_t out)> world_items_light{0x00202B44};
inline constexpr Routine<void(uint32_t world, uint32_t mover, uint32_t from, uint32_t to)> world_trigger_check{
    0x002033CC};
inline constexpr Routine<void(uint32_t world)> level_transition_update{0x002036CC};
inline constexpr Routine<uint32_t(uint32_t world, int32_t i)> world_table64_entry{0x00203848};
inline constexpr Routine<uint32_t(uint32_t world, int32_t i)> world_table84_entry{0x00203868};
inline constexpr Routine<void(uint32_t world, uint32_t v)> world_actor_list_draw{0x00203884};
inline constexpr Routine<void(uint32_t world, uint32_t v)> world_objects_draw{0x002039F4};
// Goes from a type id to an index, and world_type_id goes from an index to an id. Both are
// integers, so a value of the wrong kind converts without an error.
inline constexpr Routine<int32_t(uint32_t world, uint32_t type_id)> world_type_index{0x00203AB4};
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_type_id{0x00203AF4};
inline constexpr Routine<void(uint32_t world, uint32_t actor, uint32_t type_id, int32_t anim)> actor_set_type{
    0x00203B0C};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t surface)> world_area_record{0x00203B90};
inline constexpr Routine<int32_t(uint32_t world, uint32_t surface)> world_surface_index{0x00203BE8};
// index runs on across regions and does not restart in each: region_query adds the surface counts
// of the regions it skips. With counts 4 and 6, the third surface of the second region has index 4
// + 2 = 6.
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_surface{0x00203C2C};
// level comes before index, and persist_flag_write has no level at all. All three numbers are
// int32_t, so a swapped pair compiles.
inline constexpr Routine<void(uint32_t world, int32_t level, int32_t index, int32_t value)> persist_flag_write_level{
    0x00203C64};
// The next entry lies eight bytes on, which is room for two MIPS instructions.
inline constexpr Routine<void()> func_00203D3C{0x00203D3C};
inline constexpr Routine<void(uint32_t world, int32_t index, int32_t value)> persist_flag_write{0x00203D44};
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> persist_flag_test{0x00203E20};
inline constexpr Routine<void(uint32_t world, int32_t level, int32_t index, int32_t value)> persist_bit_write{
    0x00203EBC};
inline constexpr Routine<void(uint32_t world, uint32_t actor, int32_t value)> persist_bit_set{0x00203F94};
inline constexpr Routine<void(uint32_t world, int32_t level, int32_t index, int32_t value)>
    persist_placement_write_level{0x002040DC};
// Takes a record, where persist_placement_write_level takes a level and an index. An index passed
// here by mistake still compiles.
inline constexpr Routine<void(uint32_t world, uint32_t record, int32_t value)> persist_placement_bit_write{0x002041B4};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t record)> persist_placement_bit_test{0x00204290};
inline constexpr Routine<void(uint32_t world, int32_t level, int32_t index, int32_t value)> persist_event_write_level{
    0x0020432C};
inline constexpr Routine<void(uint32_t world, uint32_t event, int32_t value)> persist_event_bit_write{0x00204404};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t event)> persist_event_bit_test{0x002044E0};
inline constexpr Routine<void(uint32_t world, uint32_t group)> persist_group_count_decrement{0x0020457C};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t group)> persist_group_count_zero{0x002045DC};
// Has the same parameters as world_image_get, so a call aimed at the wrong one of the two
// compiles.
inline constexpr Routine<uint32_t(uint32_t world, int32_t id, uint32_t flags, uint32_t sync)> world_resource_get{
    0x00204638};
inline constexpr Routine<uint32_t(uint32_t world, int32_t id, uint32_t flags, uint32_t sync)> world_image_get{
    0x002046D8};
// The position follows floor here and type_id comes after it. world_item_spawn has another order,
// with type_id early and a velocity that this form lacks, so arguments cannot be copied across
// from one call to the other.
inline constexpr Routine<uint32_t(uint32_t world, uint32_t floor, float x, float y, float z, uint32_t type_id,
                                  float lifetime)>
    world_item_spawn_at{0x002047CC};
// The results come back through guest addresses, so a C++ caller needs guest memory for them, such
// as the GuestFrame slots that world_rumble_trigger uses for its two bounds.
inline constexpr Routine<void(uint32_t world, int32_t index, uint32_t key_out, uint32_t size_out)> world_table3c_entry{
    0x0020483C};
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_type_data_key{0x00204878};
// The outputs are a first and a count, while world_start_points_find gives a first and a last. A
// first of 3 with a count of 2 means 3 and 4, so a loop here ends before first + count.
inline constexpr Routine<void(uint32_t world, uint32_t id, uint32_t first_out, uint32_t count_out)> events_find_for_id{
    0x002048A4};
inline constexpr Routine<void(uint32_t world, uint32_t actor, uint32_t first_out, uint32_t count_out)>
    events_find_for_actor{0x0020493C};
// group is signed here, but the persist_group_count_ entries take a uint32_t of the same name, so
// check which value is wanted before passing one on.
inline constexpr Routine<void(uint32_t world, int32_t group)> event_group_trigger{0x00204A38};
inline constexpr Routine<int32_t(uint32_t world, int32_t group)> event_group_all_armed{0x00204AEC};
inline constexpr Routine<void(uint32_t world, int32_t group)> event_group_activate{0x00204B7C};
inline constexpr Routine<void(uint32_t world, uint32_t event)> event_timer_start{0x00204C30};
inline constexpr Routine<void(uint32_t world)> event_timers_update{0x00204CD4};
inline constexpr Routine<void(uint32_t world, uint32_t p, uint32_t out)> world_light_sample{0x00204D9C};
inline constexpr Routine<void(uint32_t world, uint32_t a)> world_actor_register{0x00204EA8};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t from)> world_nearest_free_kind5{0x00205018};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t from)> world_nearest_idle_actor{0x0020511C};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t from, int32_t kind)> world_nearest_actor_of_kind{0x00205220};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t leader)> world_followers_hand_over{0x002052BC};
inline constexpr Routine<void(uint32_t world, uint32_t leader)> world_followers_clear{0x00205328};
// Indexes the rumble_envelopes table, while world_rumble_record indexes rumble_triggers. The
// signatures are equal, so a mix-up compiles and yields an element of the wrong table.
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_rumble_profile{0x00205360};
// One id can start several effects: bounds 4 and 6 from the search give records 4, 5 and 6, as the
// last is included. An unlisted id starts nothing, and the void result does not tell the caller.
inline constexpr Routine<void(uint32_t world, uint32_t pool, int32_t id, float x, float y, float z, float radius,
                              float strength)>
    world_rumble_trigger{0x0020537C};
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_placement{0x00205454};
inline constexpr Routine<uint32_t(uint32_t world, int32_t type, int32_t sub_id)> world_placement_find{0x00205488};
// capacity belongs to the buffer at out, so the two must change together.
inline constexpr Routine<int32_t(uint32_t world, int32_t type, int32_t sub_id, uint32_t out, int32_t capacity)>
    world_actors_find{0x00205520};
inline constexpr Routine<uint32_t(uint32_t world)> world_transition_reset{0x002055A4};
inline constexpr Routine<void(uint32_t world)> world_fade_draw{0x002055CC};
// The index is the first argument, with no world ahead of it as in the entries on either side. A
// world address put there by habit would be taken as the index; level_info_value has the same
// form.
inline constexpr Routine<int32_t(int32_t index)> world_level_change_request{0x002056C4};
inline constexpr Routine<uint32_t(uint32_t world, int32_t set)> world_pointset_header{0x00205728};
// set comes before index, and both are int32_t, so the compiler does not notice a swap.
inline constexpr Routine<uint32_t(uint32_t world, int32_t set, int32_t index)> world_pointset_point{0x00205754};
inline constexpr Routine<int32_t(uint32_t world, int32_t set, uint32_t pos)> world_pointset_nearest{0x0020579C};
inline constexpr Routine<uint32_t(int32_t index)> level_info_value{0x00205890};
inline constexpr Routine<void(uint32_t world)> level_variant_random_request{0x002058AC};
inline constexpr Routine<void(uint32_t world)> level_variant_next_request{0x002059A4};
inline constexpr Routine<void(uint32_t world, int32_t variant, uint32_t key)> level_variant_request{0x00205A8C};
// Has neither a scale nor a result, unlike the C++ function marker_actor_spawn, which takes a
// scale after sub_id and returns the actor. A caller that needs the actor cannot get it from this
// entry's return value.
inline constexpr Routine<void(uint32_t world, float x, float y, float z, int32_t type_index, int32_t sub_id)>
    world_spawn_marker_actor{0x00205AE8};
inline constexpr Routine<void(uint32_t world)> world_frame_lists_clear{0x00205C40};
inline constexpr Routine<void(uint32_t world)> world_instances_tick{0x00205C70};
inline constexpr Routine<void(uint32_t world)> world_actors_update{0x00205D2C};
inline constexpr Routine<int32_t(uint32_t world, uint32_t a)> world_actor_slot{0x00205E78};
inline constexpr Routine<void(uint32_t world, int32_t id_links, int32_t key, uint32_t first_out, uint32_t count_out)>
    events_find{0x00205EE0};
inline constexpr Routine<void(uint32_t world)> world_cells_release{0x00205FA4};
inline constexpr Routine<int32_t(uint32_t world)> world_targets_remaining{0x00206018};  // also world_type7300_total
inline constexpr Routine<int32_t(uint32_t world)> world_type7300_total{0x00206018};
// category comes before level here and in the two _any entries. The _test_level entries start at
// level, so moving a call between the two forms shifts the later arguments by one.
inline constexpr Routine<uint32_t(uint32_t world, int32_t category, int32_t level)> persist_bits_get{0x00206090};
inline constexpr Routine<void(uint32_t world, int32_t category, int32_t level, int32_t index, int32_t value)>
    persist_bit_write_any{0x002060FC};
inline constexpr Routine<uint32_t(uint32_t world, int32_t category, int32_t level, int32_t index)> persist_bit_test_any{
    0x002061E0};
inline constexpr Routine<uint32_t(uint32_t world, int32_t level, int32_t index)> persist_flag_test_level{0x00206284};
inline constexpr Routine<uint32_t(uint32_t world, int32_t level, int32_t index)> persist_actor_test_level{0x0020631C};
inline constexpr Routine<uint32_t(uint32_t world, int32_t level, int32_t index)> persist_placement_test_level{
    0x002063B4};
inline constexpr Routine<uint32_t(uint32_t world, int32_t level, int32_t index)> persist_event_test_level{0x0020644C};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t group)> persist_group_count_ptr{0x002064E4};
inline constexpr Routine<void(uint32_t a, uint32_t b)> pair_swap{0x00206538};
// Both comparers take two guest addresses and give a signed result, without a world argument, so
// exchanging them compiles and shows up only in the resulting order.
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> pair_cmp_ascending{0x00206574};
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> pair_cmp_descending{0x00206598};
inline constexpr Routine<void(uint32_t world)> world_actors_release_flagged{0x002065BC};
inline constexpr Routine<void(uint32_t world)> world_kind13_find{0x00206664};
inline constexpr Routine<void(uint32_t world, uint32_t params)> world_target_ratio_params{0x00206718};
inline constexpr Routine<int32_t(uint32_t world)> world_kind12_count{0x0020674C};
inline constexpr Routine<void(uint32_t world)> players_world_byte_copy{0x002067B4};
inline constexpr Routine<void(uint32_t world)> world_roster_actors_despawn{0x00206810};
inline constexpr Routine<uint32_t(uint32_t world)> world_has_cell_lights{0x00206954};
// index is a position in the record table, not a trigger id: world_rumble_trigger turns the id
// into a range of positions first. It then calls the C++ function directly, not through this
// constant.
inline constexpr Routine<uint32_t(uint32_t world, int32_t index)> world_rumble_record{0x002069CC};
inline constexpr Routine<int32_t()> world_last_level_index{0x002069E8};
inline constexpr Routine<void(uint32_t actor, uint32_t headers, uint32_t rom_base, int32_t initial)>
    actor_load_resources{0x00216F48};
inline constexpr Routine<void(uint32_t e)> event_run{0x0021B528};
inline constexpr Routine<void(uint32_t actor, uint32_t mask, Unread)> events_fire_for_actor{0x0021B6B8};
inline constexpr Routine<void(uint32_t id, uint32_t mask, Unread)> events_fire_for_id{0x0021B72C};
inline constexpr Routine<void(uint32_t e)> event_trigger{0x0021B7A0};
inline constexpr Routine<void(uint32_t e)> event_activate{0x0021B820};
inline constexpr Routine<void(uint32_t actor, Unread, Unread)> event_actor_clear_flag{0x0021B88C};
// The _actor handlers take the event as their third argument and mark unused places before it with
// Unread: here the actor is read, while event_music_actor reads neither. Dropping an Unread would
// move e to another place.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t e)> event_cutscene_actor{0x0021B8A4};
// The plain handlers take the event first and their _actor partners take it third, so the two
// forms cannot share one argument list.
inline constexpr Routine<void(uint32_t e)> event_cutscene{0x0021B938};
inline constexpr Routine<void(Unread, Unread, uint32_t e)> event_music_actor{0x0021B984};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t e)> event_sound_actor{0x0021B9D0};
inline constexpr Routine<void(uint32_t e)> event_music{0x0021BA60};
inline constexpr Routine<void(uint32_t e)> event_sound{0x0021BAAC};
inline constexpr Routine<void(Unread, Unread, uint32_t e)> event_ambient_actor{0x0021BAF8};
inline constexpr Routine<void(uint32_t e)> event_ambient{0x0021BB44};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t e)> event_voice_actor{0x0021BB90};
inline constexpr Routine<void(uint32_t e)> event_voice{0x0021BC04};
inline constexpr Routine<void(Unread, Unread, uint32_t e)> event_set_start_key{0x0021BC50};
// Declares no arguments although the handlers around it take up to three. The next entry is eight
// bytes on, which is room for two MIPS instructions.
inline constexpr Routine<void()> event_nop{0x0021BC64};
inline constexpr Routine<void()> event_set_end_request{0x0021BC6C};
inline constexpr Routine<void()> func_0021BC80{0x0021BC80};  // a second event_nop
// Four uint32_t arguments follow count, so a swapped pair compiles. Note that select_value stands
// ahead of select_mask, and that the seventh place is not read.
inline constexpr Routine<void(uint32_t events, int32_t count, uint32_t any_mask, uint32_t trigger_mask,
                              uint32_t select_value, uint32_t select_mask, Unread)>
    events_fire{0x0021BC88};
// Both places are Unread, so the result does not depend on what a caller passes in them. The next
// line is a second name for the same address and must keep the same signature.
inline constexpr Routine<int32_t(Unread, Unread)> event_condition{0x0021BE68};
inline constexpr Routine<int32_t(Unread, Unread)> event_condition_check{0x0021BE68};
inline constexpr Routine<void(uint32_t part, uint32_t data)> model_inst_from_data{0x002270F8};
// The trailing unit is the one difference from the parameters of model_instance_init; the four
// words before it have the same order in both.
inline constexpr Routine<void(uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces, float unit)>
    model_instance_init_compact{0x00227238};
inline constexpr Routine<void(uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces)> model_instance_init{
    0x00227530};
inline constexpr Routine<void(uint32_t inst)> model_instance_draw{0x00227798};
inline constexpr Routine<void(uint32_t inst, uint32_t all)> model_instance_fire_points{0x00227A64};
inline constexpr Routine<void(uint32_t inst)> model_instance_light_request{0x00227C00};
inline constexpr Routine<uint32_t(uint32_t inst)> model_data_get{0x00227C8C};
inline constexpr Routine<uint32_t()> serial_next{0x00227D58};
inline constexpr Routine<void(uint32_t inst, uint32_t request)> model_loaded{0x00227D90};
inline constexpr Routine<void(uint32_t sets, uint32_t base)> vertex_colours_animate{0x00227DE4};
inline constexpr Routine<void(uint32_t item)> world_item_record_reset{0x002596A0};
inline constexpr Routine<void(uint32_t item)> world_item_step{0x002596BC};
// Takes the item alone, while world_item_release_from wants the pool ahead of it. Actors have the
// same pair in actor_release_pooled and actor_release_pooled_to.
inline constexpr Routine<void(uint32_t item)> world_item_release{0x00259770};
inline constexpr Routine<void(uint32_t pool)> world_item_pool_alloc{0x002597DC};
inline constexpr Routine<void(uint32_t pool)> world_item_pool_init{0x0025982C};
// The velocity stands before the position here, but actor_spawn_pooled has the position first. All
// six are floats, so the wrong order compiles and exchanges where the item starts with how it
// moves.
inline constexpr Routine<uint32_t(uint32_t pool, uint32_t counter, uint32_t type_id, float vx, float vy, float vz,
                                  float x, float y, float z, uint32_t floor, float lifetime)>
    world_item_spawn{0x00259900};
inline constexpr Routine<void(uint32_t pool)> world_item_pool_sweep{0x00259AD0};
inline constexpr Routine<void(uint32_t pool, uint32_t view)> world_items_draw{0x00259C2C};
// The pool leads and the world comes second, as in actor_pool_pass. Both are uint32_t, so a call
// with the world first compiles.
inline constexpr Routine<void(uint32_t pool, uint32_t world)> world_item_pool_collect{0x00259DAC};
inline constexpr Routine<uint32_t(uint32_t pool)> world_item_take{0x00259EB8};
inline constexpr Routine<void(uint32_t pool, uint32_t item)> world_item_release_from{0x00259F30};
inline constexpr Routine<void()> level_actors_retire{0x00259FA0};
inline constexpr Routine<void(uint32_t pool, uint32_t world)> actor_pool_pass{0x0025A168};
inline constexpr Routine<void(uint32_t a)> actor_release_pooled{0x0025A35C};
inline constexpr Routine<void(uint32_t pool)> actor_pool_alloc{0x0025A3C8};
inline constexpr Routine<void(uint32_t pool)> actor_pool_init{0x0025A418};
// Heading stands between the position and the velocity. Leaving it out would move each later float
// one place forward, so vx would be taken as the heading.
inline constexpr Routine<uint32_t(uint32_t pool, int32_t type_index, uint32_t type_id, uint32_t descriptor,
                                  uint32_t floor, float x, float y, float z, float heading, float vx, float vy,
                                  float vz, float sx, float sy, float sz, uint32_t counter)>
    actor_spawn_pooled{0x0025A490};
inline constexpr Routine<uint32_t(uint32_t pool, uint32_t src)> actor_spawn_pooled_copy{0x0025A5D8};
// Needs a counter as well as the pool, while world_item_take needs the pool alone.
inline constexpr Routine<uint32_t(uint32_t pool, uint32_t counter)> actor_pool_take{0x0025A760};
inline constexpr Routine<void(uint32_t pool, uint32_t a)> actor_release_pooled_to{0x0025A7CC};
// The search record is not a parameter: the routine reads its address from kSearch, which must
// point to a filled RouteSearch before the call. parent is 0 for the first triangle and a node's
// address for the deeper ones.
inline constexpr Routine<void(uint32_t parent, uint32_t t)> route_search_visit{0x00283430};
// On 1, out holds the point to steer toward. On 0 it must not be used: it is unwritten after a
// kept route ends and holds the plain target after a failed search. A target_triangle of 0 is
// accepted and, with no route kept, gives the target itself.
inline constexpr Routine<uint32_t(uint32_t actor, float x, float y, float z, uint32_t target_triangle,
                                  uint32_t crossing, uint32_t out, uint32_t keep)>
    route_follow{0x00283A50};
inline constexpr Routine<void(uint32_t world, uint32_t container)> world_boot_init{0x00412208};
inline constexpr Routine<void(uint32_t world)> level_lights_setup{0x00412924};
inline constexpr Routine<void(uint32_t world)> level_teardown{0x00412A68};
inline constexpr Routine<void(uint32_t world, int32_t code)> level_select_by_code{0x00412BCC};
inline constexpr Routine<void(uint32_t world, int32_t index, int32_t keep_start)> level_start{0x00412DB8};
inline constexpr Routine<void(uint32_t world, uint32_t request)> level_collision_load{0x00413494};
inline constexpr Routine<void(uint32_t world, uint32_t request)> level_actors_load{0x00413770};
// This name and light_table_load_cell are one routine, so calling one after the other runs it
// twice with the same kind of request.
inline constexpr Routine<void(uint32_t world, uint32_t request)> level_cell_load{0x00413BFC};
inline constexpr Routine<void(uint32_t world, uint32_t request)> light_table_load_cell{0x00413BFC};
// Shares its address and signature with level_cells_preload, so the two lines must be kept in
// step.
inline constexpr Routine<void(uint32_t world)> func_0041413C{0x0041413C};
inline constexpr Routine<void(uint32_t world)> level_cells_preload{0x0041413C};
inline constexpr Routine<void(uint32_t world)> world_reload_data_reset{0x004143A0};
inline constexpr Routine<void(uint32_t world)> world_reload_data{0x004143C8};
inline constexpr Routine<void(uint32_t world, int32_t level_id)> world_set_level{0x00414410};
inline constexpr Routine<int32_t(uint32_t world, uint32_t key, uint32_t out)> world_start_point_pick{0x00414428};
inline constexpr Routine<uint32_t(uint32_t world, uint32_t key, uint32_t first_out, uint32_t last_out)>
    world_start_points_find{0x00414538};
inline constexpr Routine<void(uint32_t world, uint32_t key, int32_t fade)> world_set_mode_params{0x004145D0};
inline constexpr Routine<int32_t(uint32_t world)> level_order_next{0x004145E4};
inline constexpr Routine<int32_t(uint32_t world)> level_order_current{0x0041461C};
inline constexpr Routine<int32_t(uint32_t world, int32_t v)> level_variant_pick{0x00414648};
inline constexpr Routine<int32_t(uint32_t world)> level_variant_value{0x004146C0};
inline constexpr Routine<void(uint32_t world)> level_lights_refresh{0x004146DC};
inline constexpr Routine<void(uint32_t world, uint32_t events)> level_events_link{0x004146F8};
inline constexpr Routine<void(uint32_t world, uint32_t request)> object_types_load{0x004147F4};
inline constexpr Routine<void(uint32_t world, uint32_t request)> placements_load{0x00414924};
inline constexpr Routine<void(uint32_t world, uint32_t request)> level_point_sets_load{0x00414998};
// out stands between world and type_id, not last as in world_start_point_pick, and swapping it
// with type_id compiles.
inline constexpr Routine<void(uint32_t world, uint32_t out, int32_t type_id)> world_type_record_load{0x00414AA4};

}  // namespace sym
