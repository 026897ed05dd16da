// Guest addresses of the player's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Each constant pairs a guest address with the routine's signature, so a call through call_guest
// names its target and the shape of its arguments in one place. Parameters such as actor or p are
// 32-bit guest addresses, read with g.read and a field, never host pointers. Being inline
// constexpr, a constant may sit in a header included by many source files without breaking the
// one-definition rule.
inline constexpr Routine<void(uint32_t actor)> held_item_transform{0x00222FB8};
inline constexpr Routine<void(uint32_t p)> player_zoom_update{0x0022D500};
// The Unread entry holds the second place in the signature, so hit stays the third argument.
// Removing it would move hit forward by one for every caller.
inline constexpr Routine<void(uint32_t a, Unread, uint32_t hit)> player_hit_hook{0x0022D66C};
inline constexpr Routine<void(uint32_t p, uint32_t placement, uint32_t level, Unread)> player_spawn_actors{0x0022D934};
inline constexpr Routine<void(uint32_t p)> player_reset_life{0x0022DAF4};
// There is no return value, so the result has to go through out, which the caller must point at
// guest memory. The four q values are consecutive floats, and a mix-up in their order compiles
// without complaint.
inline constexpr Routine<void(uint32_t out, int32_t t, float qx, float qy, float qz, float qw)>
    projectile_launch_offset{0x0022DC48};
inline constexpr Routine<void(uint32_t p, int32_t t)> player_fire_weapon{0x0022DE38};
inline constexpr Routine<void(uint32_t p, int32_t key)> player_pick_respawn_point{0x0022E338};
inline constexpr Routine<void(uint32_t p, int32_t key, int32_t mode)> player_move_to_start{0x0022E5A0};
inline constexpr Routine<void(uint32_t p)> player_respawn{0x0022E74C};
inline constexpr Routine<void(uint32_t p, uint32_t a, int32_t d, Unread, Unread)> player_take_damage{0x0022E900};
// This constant and player_body_draw hold the same address, so both names reach one routine. A
// change of address or signature has to be made to both, or callers would disagree about the
// arguments of the same code.
inline constexpr Routine<void(uint32_t a, uint32_t c, uint32_t rec)> func_0022EB40{0x0022EB40};
inline constexpr Routine<void(uint32_t a, uint32_t c, uint32_t rec)> player_body_draw{0x0022EB40};
inline constexpr Routine<void(uint32_t p, uint32_t view)> player_draw_body{0x0022ED28};
// The second name is a separate declaration in the render header, and the compiler does not
// compare the two. A changed signature here has to be carried over there by hand.
inline constexpr Routine<void(uint32_t p, uint32_t view)> player_draw_first_person_item{
    0x0022EEB4};  // also func_0022EEB4 (game/render/sym.h)
inline constexpr Routine<void(uint32_t p)> player_aim_update{0x0022F0D0};
inline constexpr Routine<void(uint32_t p, uint32_t view)> player_aim_markers_draw{0x0022F900};
inline constexpr Routine<void(uint32_t p, uint32_t view)> player_hud_draw{0x0022FC8C};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t ctrl, int32_t dir)> player_weapon_cycle{0x0023068C};
inline constexpr Routine<void(uint32_t p)> player_update{0x002308EC};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_breath_update{0x00231614};
inline constexpr Routine<void(uint32_t p)> player_enter_reaction_state{0x0023178C};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_swim{0x0023189C};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_climb{0x00231A74};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_launch{0x00231B48};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_free_move{0x00231C3C};
// The surface swimming update treats a result of 1 as the end of its frame and returns. It still
// compares the player's state with the jump-rise state before setting the multiplayer jump
// velocity, so 1 alone is not taken to mean that this state was entered.
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_jump{0x00231D28};
// m is the guest address of a PlanarMoveParams record, not a mode number. The surface swimming
// update passes kPlanarSwim, and later reads its stroke sound from the same record as a signed
// 16-bit value, so movement tuning and sound share one layout.
inline constexpr Routine<void(uint32_t p, uint32_t body, uint32_t m)> player_ground_move{0x00231E1C};
// m is the guest address of an OrientedMoveParams record. Underwater swimming and free movement
// both pass kOrientedSwim, so changing that record alters both kinds of movement. Its layout
// differs from the one used for player_ground_move by type, so the two records should not be
// exchanged, although both are plain uint32_t to the compiler.
inline constexpr Routine<void(uint32_t p, uint32_t body, uint32_t m)> player_oriented_move{0x0023235C};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t body)> player_try_land{0x00232898};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_view_settle{0x0023297C};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_view_walk_bob{0x00232BD8};
// From here to player_reaction_update_3 the signatures are the same: player first, body second, no
// result. The swimming updates show what that means for a caller: a change of state is visible
// only in the player's state field. Both parameters are uint32_t, so passing them in the wrong
// order still compiles.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_stand_update{0x00232F40};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_walk_update{0x00233258};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_jump_update{0x002335C4};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_air_update{0x002336C8};
// The pair is chosen from the speed as it stands before player_ground_move is called: 0 gives
// state 8, anything else 9. The liquid flag is tested after the move. Leaving the liquid is
// checked before diving, and diving before jumping; each returns at once, so on such a frame no
// animation is chosen and the stroke timer stands still. The timer also counts while the player is
// slow and is reset only when a sound plays: with a period of 1.0 and a timer at 3.0, the first
// frame above the stroke speed plays one immediately.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_surface_swim_update{0x00233938};
// Contact is tested before the above-liquid flag, so with both set the player stands; with neither
// set the player walks. Unlike the surface update, this one does not return after
// player_set_state, so the animation and stroke steps still run on that frame. The stroke timer
// restarts at a random value instead of 0: with a period of 1.0, a restart at 0.4 leaves 0.6 to
// run. A restart above the period would make the next stroke due on the very next frame that is
// fast enough.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_underwater_update{0x00233E44};
// The free-movement flag is read after the move, so the frame on which it is found clear has
// already been moved along the body's orientation before the player changes to walking. Unlike the
// two swimming updates, this one writes no view sway, picks no animation and leaves the stroke
// timer alone.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_free_move_update{0x00234274};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_climb_update{0x002344F0};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_arc_update{0x00234B9C};
// The three reaction updates are evenly spaced: 0x00234D0C, 0x00234E04 and 0x00234EFC lie 0xF8
// bytes apart, and players_create follows after the same distance. They share a signature too, so
// only the address tells them apart and a wrong digit would not show at compile time.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_reaction_update_1{0x00234D0C};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_reaction_update_2{0x00234E04};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_reaction_update_3{0x00234EFC};
inline constexpr Routine<void(uint32_t manager, uint32_t n)> players_create{0x00234FF4};
inline constexpr Routine<void(uint32_t manager)> players_level_start{0x00235574};
inline constexpr Routine<void(uint32_t manager)> players_update{0x0023574C};
inline constexpr Routine<void(uint32_t manager)> players_check_end_of_play{0x00235A5C};
inline constexpr Routine<void(uint32_t manager)> players_enter_end_state{0x00235C10};
inline constexpr Routine<void(uint32_t manager)> players_update_extra_actors{0x00235CEC};
inline constexpr Routine<void(uint32_t manager, uint32_t view)> players_draw_extra_actors{0x00235EAC};
inline constexpr Routine<void(Unread, uint32_t view)> match_clock_draw{0x002361EC};
inline constexpr Routine<void(uint32_t p, uint32_t view)> player_foe_meter_draw{0x002363C4};
inline constexpr Routine<void(uint32_t x, uint32_t c)> player_update_counters{0x0023656C};
inline constexpr Routine<void(uint32_t manager)> player_manager_init{0x00236794};
inline constexpr Routine<void(uint32_t manager)> players_respawn{0x002367F0};
inline constexpr Routine<void(uint32_t manager)> players_rumble_stop{0x0023682C};
inline constexpr Routine<void(uint32_t manager)> players_frame_reset{0x00236874};
inline constexpr Routine<void(uint32_t manager, uint32_t world)> players_register_collidable{0x002368E8};
inline constexpr Routine<void(uint32_t manager, uint32_t view)> players_draw_in_view{0x00236964};
inline constexpr Routine<void(uint32_t manager, uint32_t view)> players_draw_first_person{0x002369E0};
inline constexpr Routine<void(uint32_t manager, uint32_t view)> players_draw_hud{0x00236A3C};
inline constexpr Routine<uint32_t(uint32_t manager, float x, float y, float z)> player_nearest{0x00236A9C};
// left_out comes after the three floats, not next to manager. Both are uint32_t, so swapping them
// compiles and hands the routine a player where it expects the manager.
inline constexpr Routine<uint32_t(uint32_t manager, float x, float y, float z, uint32_t left_out)> player_nearest_other{
    0x00236B1C};
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t p)> player_index{0x00236BB4};
inline constexpr Routine<void(uint32_t p, uint32_t pad, uint32_t options)> player_init{0x00236BD4};
inline constexpr Routine<void(uint32_t p)> player_free_indicator{0x00236CD4};
inline constexpr Routine<void(uint32_t p, int32_t character)> player_activate{0x00236CF0};
inline constexpr Routine<void(uint32_t p)> player_inventory_reset{0x00236E2C};
inline constexpr Routine<void(uint32_t p)> player_reset_level_state{0x00236ED0};
inline constexpr Routine<void(uint32_t p)> player_reset{0x00236F6C};
inline constexpr Routine<void(uint32_t p)> player_lose_life{0x00237020};
// Three unread places come first, so obj must be passed as the fourth argument even though it is
// the only one named.
inline constexpr Routine<void(Unread, Unread, Unread, uint32_t obj)> player_object_hit_voice{0x0023710C};
inline constexpr Routine<void(uint32_t p)> player_update_extra_actors{0x0023713C};
// The swimming updates pass the body as a1 and ignore the result. They call this to leave a pair
// of states, but switch within a pair by writing the state field directly. That matters for the
// view sway, which is a sine of state_time: a restart of that time at each stop or start would
// make the view jump back to the beginning of its swing.
inline constexpr Routine<uint32_t(uint32_t p, uint32_t a1, int32_t state)> player_set_state{0x0023729C};
inline constexpr Routine<float(uint32_t p)> player_breath_meter{0x00237358};
inline constexpr Routine<int32_t(Unread, uint32_t slot)> weapon_ammo_index{0x002373B0};
// This is the only 64-bit result in the list. Storing it in a uint32_t would drop the upper half
// without an error.
inline constexpr Routine<uint64_t(uint32_t p, uint32_t slot)> player_weapon_ammo{0x002373E4};
inline constexpr Routine<int32_t(uint32_t p)> player_ammo_icon{0x0023742C};
// For a float result the return type is named at the call, as in call_guest<float>, the form the
// swimming code uses for sinf.
inline constexpr Routine<float(uint32_t p)> player_eye_height{0x00237494};
inline constexpr Routine<float(uint32_t p)> player_scaled_height{0x0023753C};
inline constexpr Routine<void(uint32_t p)> player_view_overlay_trigger{0x002375D4};
inline constexpr Routine<void(uint32_t a)> actor_resize_start_nonnull{0x002375F8};
inline constexpr Routine<void(uint32_t a)> actor_transform_start_nonnull{0x00237618};
inline constexpr Routine<uint32_t(uint32_t a)> actor_status4_active{0x00237638};
inline constexpr Routine<uint32_t(uint32_t a)> actor_is_resized{0x00237654};
inline constexpr Routine<uint32_t(uint32_t a)> actor_is_transformed{0x0023766C};
inline constexpr Routine<uint32_t(uint32_t a)> actor_is_resized_and_transformed{0x00237688};
inline constexpr Routine<uint32_t(uint32_t p)> player_in_reaction_state{0x002376A8};
inline constexpr Routine<void(uint32_t p, int32_t id)> player_emitter_start{0x002376C4};
inline constexpr Routine<void(uint32_t p)> player_emitter_silence{0x0023774C};
inline constexpr Routine<void(uint32_t p)> player_emitter_stop{0x0023779C};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t slot, uint32_t keep)> player_weapon_remove{0x002377D0};
inline constexpr Routine<void(uint32_t p, uint32_t point)> player_view_transform_point{0x002378BC};
inline constexpr Routine<uint32_t(uint32_t p)> player_is_restricted{0x002378FC};
inline constexpr Routine<uint32_t(uint32_t p)> player_is_free{0x00237964};
inline constexpr Routine<void(uint32_t p)> player_extra_actors_deactivate{0x002379D0};
inline constexpr Routine<void(uint32_t p)> player_extra_actors_activate{0x00237A00};
inline constexpr Routine<uint32_t(uint32_t p)> player_state_test{0x00237A2C};
inline constexpr Routine<uint32_t(uint32_t p)> player_has_link{0x00237A64};
inline constexpr Routine<uint32_t(uint32_t manager)> match_is_over{0x00237A90};
inline constexpr Routine<void(Unread, uint32_t m)> player_foe_meter_update{0x00237B10};
inline constexpr Routine<uint32_t(uint32_t p)> player_view_has_menu{0x00237BC8};
inline constexpr Routine<void(uint32_t p, uint32_t a)> player_camera_update{0x00237BE4};
inline constexpr Routine<void(uint32_t p, uint32_t body, uint32_t a)> player_area_hazards{0x00237CD4};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_hazard_damage{0x00237D60};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_area_view_height_update{0x00237D84};
inline constexpr Routine<void(uint32_t p, uint32_t body, uint32_t a)> player_step_factor_update{0x00237DD4};
inline constexpr Routine<uint32_t(uint32_t manager)> match_score_limit_reached{0x00237E78};
inline constexpr Routine<void(uint32_t manager, uint32_t first, uint32_t second)> kill_message_show{0x00237EC4};
inline constexpr Routine<void(uint32_t p)> player_reaction_status_check{0x00238018};
// The two stubs appear as b, then a, because the list follows addresses: 0x00238048 comes before
// 0x00238050. They lie 8 bytes apart. Although no parameter is read, the signature returns a
// uint32_t, so a replacement still has to supply a value.
inline constexpr Routine<uint32_t(Unread, Unread, Unread)> player_update_stub_b{0x00238048};
inline constexpr Routine<uint32_t(Unread, Unread, Unread)> player_update_stub_a{0x00238050};
inline constexpr Routine<void(uint32_t p, uint32_t body, uint32_t t)> player_turn_and_look{0x00238058};
inline constexpr Routine<void(Unread, uint32_t a)> actor_stop{0x00238200};
// Only 8 bytes separate this address from player_try_walk at 0x00238218. It takes nothing and
// returns nothing, yet keeps its own constant because a guest routine is identified by its
// address.
inline constexpr Routine<void()> player_empty_1{0x00238210};
// Unlike player_try_swim, player_try_jump and the other try routines above, this one returns
// nothing. A caller that needs to know whether the player began to walk has to look at the
// player's state afterwards.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_try_walk{0x00238218};
inline constexpr Routine<void()> player_empty_2{0x002382F0};
inline constexpr Routine<void(Unread, uint32_t body)> player_jump_start{0x002382F8};
// Three empty routines follow one another at 0x00238358, 0x00238360 and 0x00238368. They cannot be
// folded into one constant, since guest code or data may refer to each address separately.
inline constexpr Routine<void()> player_empty_3{0x00238358};
inline constexpr Routine<void()> player_empty_4{0x00238360};
inline constexpr Routine<void()> player_empty_5{0x00238368};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_float_at_surface{0x00238370};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_enter_liquid{0x002383E4};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_damp_motion{0x00238498};
inline constexpr Routine<void(uint32_t p)> player_climb_start{0x002384EC};
inline constexpr Routine<void(uint32_t p)> player_out_of_play{0x00238504};
inline constexpr Routine<void()> player_empty_6{0x00238620};
inline constexpr Routine<void()> player_empty_7{0x00238628};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_dying_update{0x00238630};
inline constexpr Routine<void()> player_empty_8{0x0023870C};
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_arc_start{0x00238714};
// The three cue routines share a signature and stand 0xA0 bytes apart, at 0x00238768, 0x00238808
// and 0x002388A8. Nothing but the address distinguishes them to the compiler.
inline constexpr Routine<void(uint32_t p, uint32_t a)> player_voice_cue_1{0x00238768};
inline constexpr Routine<void(uint32_t p, uint32_t a)> player_voice_cue_2{0x00238808};
inline constexpr Routine<void(uint32_t p, uint32_t a)> player_voice_cue_3{0x002388A8};
inline constexpr Routine<float(float x)> ease_out_cubic{0x00238948};
// The unread place is in the middle here, so flags is the third argument and mover the fourth.
inline constexpr Routine<void(uint32_t p, Unread, uint32_t flags, uint32_t mover)> player_view_drop_update{0x00238968};
inline constexpr Routine<void(uint32_t m, uint32_t ctx)> player_body_node_pitch{0x00238A20};
inline constexpr Routine<void(Unread, Unread, uint32_t obj)> player_subactor_object_hit{0x00238AA0};
inline constexpr Routine<int32_t(uint32_t p)> player_lives_reset{0x00238AD0};
inline constexpr Routine<uint32_t(uint32_t a, uint32_t point, float ox, float oy, float oz)> actor_spawn_point_clear{
    0x00238AF4};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t point)> players_far_from_point{0x00238CC0};
inline constexpr Routine<void(uint32_t p, Unread)> player_keep_in_sphere{0x00238D68};
inline constexpr Routine<uint32_t(uint32_t a)> actor_is_live_target{0x00238E58};
inline constexpr Routine<void(uint32_t view, uint32_t point, int32_t id, float frame, float offset, float scale)>
    world_marker_draw{0x00238EDC};
inline constexpr Routine<void(uint32_t p, uint32_t ctrl)> player_weapon_select_input{0x00239078};
inline constexpr Routine<float(uint32_t p)> player_scale_factor{0x002390F0};
inline constexpr Routine<void(uint32_t p)> player_swim_anim_select{0x0023913C};
// This is a routine of its own, not another name for player_float_at_surface: the signatures
// match, but the addresses are 0x002391B0 and 0x00238370. Neither carries a depth, while the
// float_at_surface helper called by the surface swimming update is given one as an argument.
inline constexpr Routine<void(uint32_t p, uint32_t body)> player_float_at_surface_2{0x002391B0};
inline constexpr Routine<void(uint32_t manager, uint32_t n)> players_alloc{0x00239224};
inline constexpr Routine<void(uint32_t manager)> players_free{0x002392A0};
inline constexpr Routine<uint32_t(uint32_t manager)> players_end_confirmed{0x0023931C};
inline constexpr Routine<void(uint32_t a, uint32_t shadow)> player_actor_matrix_refresh{0x0023937C};
inline constexpr Routine<void(Unread, uint32_t view)> player_mode13_overlay{0x002394A0};
inline constexpr Routine<void(uint32_t r)> player_view_overlay_update{0x002394D0};
inline constexpr Routine<void(uint32_t r)> player_view_overlay_reset{0x002396DC};
inline constexpr Routine<void(uint32_t r, uint32_t owner)> player_view_overlay_start{0x00239724};
inline constexpr Routine<void(uint32_t overlay, uint32_t view)> player_view_overlay_draw{0x0023977C};
// The addresses jump here from 0x0023977C to 0x0024E6E8, and the routines take objects instead of
// players. New entries still belong where their address puts them, not beside related names.
inline constexpr Routine<int32_t(uint32_t parent, int32_t type_id, int32_t mode, uint32_t flags)> object_spawn_child{
    0x0024E6E8};
inline constexpr Routine<void(uint32_t object, float strength)> object_sway{0x0024E9C8};
inline constexpr Routine<void(uint32_t object)> object_motion{0x0024EC74};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_update{0x0024F470};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_hit_wall{0x0025089C};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_cross_water{0x00250B08};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_hit_floor{0x00250D40};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_hit_ceiling{0x00250FAC};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_bump_actor{0x00251634};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_bump_actor_keep_mode{0x002517F0};
inline constexpr Routine<uint32_t(uint32_t object, uint32_t view)> object_surface_matrix{0x002519AC};
inline constexpr Routine<void(uint32_t o, uint32_t dst, uint32_t view, float depth)> object_transform{0x00251B08};
inline constexpr Routine<void(uint32_t o, Unread)> object_draw_shadow{0x00252594};
inline constexpr Routine<void(uint32_t o, uint32_t view)> object_draw{0x00252960};
inline constexpr Routine<void(uint32_t object)> object_spawn_trail{0x00253800};
inline constexpr Routine<void(uint32_t pool, uint32_t type_block)> objects_pool_init{0x00253998};
inline constexpr Routine<void(uint32_t pool)> objects_clear{0x00253B68};
// This is the only Hook in the list; the others are Routine. Of its twenty parameters, ten are
// consecutive floats: three v values, four q values, then x, y and z. The compiler cannot notice
// two of them exchanged, so the order has to be checked by eye at each call.
inline constexpr Hook<int32_t(uint32_t pool, uint32_t parent, uint32_t source, uint32_t counter, uint32_t target,
                              int32_t type_id, float vx, float vy, float vz, float qx, float qy, float qz, float qw,
                              float x, float y, float z, uint32_t floor, int32_t mode, uint32_t flags, Unread)>
    object_spawn{0x00253CB8};
inline constexpr Routine<void(Unread, uint32_t object)> object_proximity_trigger{0x002557A0};
inline constexpr Routine<void(Unread, uint32_t objects, int32_t count)> objects_contact_update{0x0025591C};
inline constexpr Routine<void(uint32_t pool)> objects_free_all{0x00255BBC};
inline constexpr Routine<void(uint32_t pool)> objects_update{0x00255D0C};
inline constexpr Routine<void(uint32_t pool, uint32_t view)> objects_draw{0x002562FC};
inline constexpr Routine<void(uint32_t pool)> objects_pool_alloc{0x00256788};
// The pool comes first here, while object_free_pooled starts with the object and
// object_free_if_active takes nothing else. Changing a call from one to another means changing its
// arguments as well, and a uint32_t in the wrong place is accepted silently.
inline constexpr Routine<void(uint32_t pool, uint32_t object, uint32_t list)> object_free{0x002567D8};
inline constexpr Routine<void(uint32_t object)> object_record_reset{0x002568D0};
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_free_pooled{0x002568EC};
// The wall, floor, ceiling and water variants have one signature and sit exactly 0x130 bytes
// apart, from 0x00256918 to 0x00256CA8. The result is a signed int32_t, whereas the object
// parameters elsewhere are uint32_t, so it should not be assumed to be an object address.
inline constexpr Routine<int32_t(uint32_t parent, int32_t type_id)> object_spawn_at_contact_wall{0x00256918};
inline constexpr Routine<int32_t(uint32_t parent, int32_t type_id)> object_spawn_at_contact_floor{0x00256A48};
inline constexpr Routine<int32_t(uint32_t parent, int32_t type_id)> object_spawn_at_contact_ceiling{0x00256B78};
inline constexpr Routine<int32_t(uint32_t parent, int32_t type_id)> object_spawn_at_contact_water{0x00256CA8};
inline constexpr Routine<void(uint32_t object, uint32_t type)> object_attach_resources{0x00256DEC};
inline constexpr Routine<void(uint32_t object)> object_detach{0x00256E98};
inline constexpr Routine<void(uint32_t object)> object_accelerate{0x00256F04};
inline constexpr Routine<void(uint32_t object, uint32_t mtx, uint32_t point_out, uint32_t dir_out)>
    object_attach_to_hit{0x00257024};
inline constexpr Routine<int32_t(int32_t kind)> surface_event_index{0x00257124};
// This routine, object_event_tick and object_event_expire are spaced 0x108 bytes apart. The one
// ending in 2 has the lowest address and therefore comes first.
inline constexpr Routine<void(uint32_t object)> object_event_expire2{0x0025713C};
inline constexpr Routine<void(uint32_t object)> object_event_tick{0x00257244};
inline constexpr Routine<void(uint32_t object)> object_event_expire{0x0025734C};
inline constexpr Routine<uint32_t(uint32_t object)> object_in_water{0x00257454};
inline constexpr Routine<uint32_t(uint32_t object)> object_in_flagged_water{0x002574E8};
inline constexpr Routine<float(uint32_t o, float x)> object_range_scale{0x00257570};
inline constexpr Routine<void(uint32_t object)> object_update_transform{0x0025762C};
inline constexpr Routine<void(uint32_t o)> object_draw_model{0x002576E0};
inline constexpr Routine<int32_t(int32_t n)> rand_int_inclusive{0x00257784};
// This is not the routine that restarts the underwater stroke timer; that code calls
// sym::rand_float, a different constant.
inline constexpr Routine<float(float x)> rand_float_or_zero{0x002577E8};
inline constexpr Routine<float(uint32_t object)> object_base_rot_x{0x00257814};
inline constexpr Routine<float(uint32_t object)> object_base_rot_y{0x00257834};
inline constexpr Routine<void(uint32_t object)> object_free_if_active{0x00257854};
inline constexpr Routine<void(uint32_t object, uint32_t release, uint32_t expire, uint32_t floor_source)> object_drop{
    0x002578C4};
inline constexpr Routine<uint32_t(uint32_t pool, uint32_t list_index)> object_alloc{0x00257A00};
inline constexpr Routine<void(uint32_t pool, uint32_t max_list)> objects_free_oldest{0x00257AE4};
inline constexpr Routine<uint32_t(uint32_t pool, uint32_t owner, uint32_t type)> object_find_by_owner{0x00257B40};
inline constexpr Routine<void(uint32_t pool, uint32_t object)> object_draw_list_insert{0x00257BC8};
inline constexpr Routine<void(Unread, uint32_t objects, int32_t count)> objects_proximity_update{0x00257C4C};
inline constexpr Routine<void(Unread, uint32_t object)> object_contact_players{0x00257DE4};
// The single object comes before the array and its count. Both addresses are uint32_t, so
// exchanging object and objects would go unnoticed by the compiler.
inline constexpr Routine<void(Unread, uint32_t object, uint32_t objects, int32_t count)> object_contact_spread{
    0x00257EAC};
inline constexpr Routine<void()> roster_reset{0x0028C0A8};
inline constexpr Routine<void()> roster_entries_clear{0x0028C100};
inline constexpr Routine<void(uint32_t k)> roster_assign{0x0028C148};
inline constexpr Routine<uint32_t(uint32_t k, int32_t v)> roster_set_active{0x0028C1D4};
// The id is unsigned here but signed in roster_find_entry. A negative id passed to this one is
// converted: -1 becomes 0xFFFFFFFF.
inline constexpr Routine<int32_t(uint32_t id)> roster_find_character{0x0028C20C};
inline constexpr Routine<int32_t(uint32_t k)> roster_character_id{0x0028C244};
// The result is a 32-bit guest value, not a host string pointer, so it cannot be handed directly
// to C++ string functions.
inline constexpr Routine<uint32_t(uint32_t k)> roster_character_name{0x0028C288};
inline constexpr Routine<uint32_t(uint32_t k, int32_t id)> roster_add_entry{0x0028C2BC};
inline constexpr Routine<int32_t(int32_t id)> roster_find_entry{0x0028C374};
inline constexpr Routine<int32_t()> roster_find_open_slot{0x0028C3D8};
// Removal takes only the id, while roster_add_entry takes k as well. Passing k here would compile,
// since integers convert freely.
inline constexpr Routine<uint32_t(int32_t id)> roster_remove_entry{0x0028C440};
inline constexpr Routine<uint32_t()> roster_all_active{0x0028C4C8};
// The outputs are three separate guest addresses, because the routine returns nothing. The hue is
// signed, so a negative value keeps its sign, unlike the amounts of the two routines below. The
// green input is called gr, which avoids confusion with g, the name used for the Guest reference.
inline constexpr Routine<void(int32_t hue, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                              uint32_t out_b)>
    colour_rotate_hue{0x00400818};
inline constexpr Routine<void(uint32_t amount, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                              uint32_t out_b)>
    colour_blend_to_max{0x00400BD0};
// The signature equals that of colour_blend_to_max, so the wrong choice between them compiles. The
// amount is unsigned: a caller's -1 would arrive as 0xFFFFFFFF, not as a small step in the other
// direction.
inline constexpr Routine<void(uint32_t amount, uint32_t r, uint32_t gr, uint32_t b, uint32_t out_r, uint32_t out_g,
                              uint32_t out_b)>
    colour_darken{0x00400CF4};

}  // namespace sym
