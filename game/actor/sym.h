// Guest addresses of the actors' named routines, in address order. Their registrations,
// callers in other subsystems and tests' fakes name them through these constants, never a raw number.
// Where one address has two names, both are listed. Where one name was used for two addresses, the
// second carries its address as a suffix.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Gives each named guest routine a typed constant: the braces hold the entry address and the
// template argument holds the call signature, so a registration and a caller using one name agree
// on both. Being inline constexpr, the constants can be included from many source files as one
// shared definition. Parameter names inside a signature are documentation only, so routines whose
// parameter types match have the same C++ type whatever the names say. Unread holds an argument's
// position so that later arguments stay in place. Names sharing an address are one routine, so a
// signature change belongs in all of them.
inline constexpr Routine<void(uint32_t records, uint32_t count, uint32_t matrices, Unread, uint32_t actor)>
    actor_attach_points{0x00216830};
// Nineteen arguments, ten of them floats, with flags sitting between the position and the two
// triples that follow. The compiler can't notice swapped floats, such as heading passed after x.
// type_id is uint16_t here but uint32_t in world_item_drop and actor_spawn_object, so converting
// 0x12345 for this call would leave 0x2345.
inline constexpr Routine<void(uint32_t actor, int32_t type_index, uint16_t type_id, Unread, uint32_t descriptor,
                              int32_t route, uint32_t floor, float heading, float x, float y, float z, uint32_t flags,
                              float sx, float sy, float sz, float vx, float vy, float vz, Unread)>
    actor_init{0x00216948};
// id and avoid are both int32_t and adjacent, so exchanging them still compiles. The result is
// signed too and should stay in an int32_t.
inline constexpr Routine<int32_t(uint32_t actor, int32_t id, int32_t avoid)> actor_find_anim{0x00216D6C};
inline constexpr Routine<void(uint32_t actor)> actor_update{0x00217124};
// The next two constants hold one address and have one type. Code that looks a routine up by
// address can't tell which name was used, so a replacement made for one name also stands in for
// the other.
inline constexpr Routine<void(uint32_t actor, uint32_t goal)> actor_move_to_point{0x002174A4};
inline constexpr Routine<void(uint32_t actor, uint32_t goal)> actor_move_to{0x002174A4};
// Also one routine under two names. Calling both in the same frame would run the same code twice,
// not an advance followed by an update.
inline constexpr Routine<void(uint32_t actor)> actor_anim_advance{0x0021763C};
inline constexpr Routine<void(uint32_t actor)> actor_anim_update{0x0021763C};
// from and to are adjacent floats that bound the interval, so their order carries the meaning and
// the type system won't catch a reversed pair.
inline constexpr Routine<void(uint32_t actor, uint32_t state, float from, float to)> actor_anim_events_fire{0x002179A4};
// The destination comes first and the actor second, the reverse of the actor-first order used by
// most entries here. This one returns a word, while actor_look_quat writes through out and returns
// nothing.
inline constexpr Routine<uint32_t(uint32_t out, uint32_t actor)> actor_orientation_quat{0x00217BE0};
// There are two destinations: out leads, and turn_out comes after the three floats with cone
// behind it. Since out, actor and turn_out are all uint32_t, only their positions tell a
// destination from the actor.
inline constexpr Routine<void(uint32_t out, uint32_t actor, float ex, float ey, float ez, uint32_t turn_out,
                              float cone)>
    actor_look_quat{0x00217DD4};
// Two float triples follow the three guest words, first v and then w, and the node index comes
// last as a signed value. Exchanging the triples would compile without a warning.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t hitter, float vx, float vy, float vz, float wx,
                              float wy, float wz, int32_t node)>
    actor_hit_react{0x00218138};
// Both names mean the entry at 0x00218360, which takes a signed index i and a parent word. A
// change to that index or parent convention affects users of either name.
inline constexpr Routine<void(uint32_t actor, uint32_t ctx, int32_t i, uint32_t parent)> actor_pose_build{0x00218360};
inline constexpr Routine<void(uint32_t actor, uint32_t ctx, int32_t i, uint32_t parent)> actor_pose_node{0x00218360};
// Drawing and posing are named separately but resolve to the same entry, 0x00218B8C. A caller
// can't get one without the other by choosing between the names.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t model, uint32_t caller_word)> actor_draw_model{0x00218B8C};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t model, uint32_t caller_word)> actor_pose_model{0x00218B8C};
inline constexpr Routine<void(uint32_t actor, uint32_t view)> actor_draw{0x00218F08};
// Three names share this address. The second argument is Unread here, whereas actor_draw_part and
// actor_draw_vcol declare c in that position; rec is third in all of them, so a caller can keep
// one argument layout across the group.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t rec)> actor_draw_default{0x002191C0};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t rec)> actor_draw_parts_default{0x002191C0};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t rec)> func_002191C0{0x002191C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t rec)> func_00219334{0x00219334};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t rec)> actor_draw_part{0x00219334};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t rec)> actor_draw_vcol{0x0021946C};
// The third argument is a style word that the signature declares as read.
// actor_draw_shadow_if_floored also takes three arguments, but its last two are both Unread, so a
// style passed there has no declared effect.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t style)> actor_draw_shadow{0x002195F0};
// One entry, two names: the point goes in as three floats and out receives a result in guest
// memory, in addition to the returned word. Callers of either name must supply a valid out
// argument in the last position.
inline constexpr Routine<uint32_t(uint32_t actor, float x, float y, float z, uint32_t out)> actor_nearest_part{
    0x002197FC};
inline constexpr Routine<uint32_t(uint32_t actor, float x, float y, float z, uint32_t out)> actor_node_world_position{
    0x002197FC};
inline constexpr Routine<void(uint32_t actor)> actor_resize_effect_update{0x00219A34};
inline constexpr Routine<void(uint32_t actor)> actor_release_resources{0x00219C6C};
inline constexpr Routine<void(uint32_t actor, uint32_t p, uint32_t triangles, Unread)> actor_spawn_placement{
    0x00219CB8};
inline constexpr Routine<void(uint32_t actor, uint32_t local_box)> actor_matrix_update{0x00219E00};
inline constexpr Routine<void(uint32_t actor, Unread)> actor_transform_default{0x00219E48};
inline constexpr Routine<void(uint32_t actor, int32_t clip)> actor_anim_set_clip{0x00219F28};
inline constexpr Routine<void(uint32_t actor)> actor_anim_clear{0x00219F34};
// The second argument is called id here and clip in actor_anim_request, yet both are int32_t, so
// the compiler accepts one for the other. Check which kind of number is held before moving a call
// between the two routines.
inline constexpr Routine<uint32_t(uint32_t actor, int32_t id, uint32_t force)> actor_play_anim{0x00219F54};
inline constexpr Routine<uint32_t(uint32_t actor, int32_t clip, uint32_t force)> actor_anim_request{0x00219FA8};
// Two names for 0x00219FEC. list is a guest word, while variant and the result are signed, so a
// negative value survives the call instead of turning into a large unsigned number.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t list, int32_t variant)> actor_pick_weighted_anim{0x00219FEC};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t list, int32_t variant)> actor_pick_anim_weighted{0x00219FEC};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t wait)> actor_pose_refresh{0x0021A098};
inline constexpr Routine<void(uint32_t actor)> actor_frame_reset{0x0021A170};
// Returns nothing directly: the answers go through two separate destinations, variant_out and then
// override_out. Both are uint32_t, so passing them in the wrong order compiles and exchanges the
// results.
inline constexpr Routine<void(uint32_t actor, int32_t part, uint32_t variant_out, uint32_t override_out)>
    actor_model_variant{0x0021A198};
inline constexpr Routine<void(uint32_t actor, Unread, Unread)> actor_draw_shadow_if_floored{0x0021A1DC};
inline constexpr Routine<void(uint32_t actor, uint32_t rec, uint32_t mtx, uint32_t colour)> actor_draw_flat{
    0x0021A218};  // also func_0021A218 (game/render/sym.h)
// The actor leads here, but in actor_attach_points it comes last, after records, count and
// matrices. Arguments can't be copied from one call to the other without reordering them.
inline constexpr Routine<void(uint32_t actor, uint32_t model, uint32_t matrices, Unread)> actor_attach_points_update{
    0x0021A360};
// The input point is three floats, followed by two destinations, position_out before floor_out.
// actor_place_at and actor_place_beside keep the same order for that pair, which makes the three
// easier to check against each other.
inline constexpr Routine<void(uint32_t actor, float x, float y, float z, uint32_t position_out, uint32_t floor_out)>
    actor_probe_local_point{0x0021A43C};
inline constexpr Routine<void(uint32_t out, uint32_t actor, float x, float y, float z)> actor_rotate_vector{0x0021A508};
// Both names resolve to one address, so they give the same answer for the same actor. Neither is
// the inverse of the other, and combining them in a condition adds no information.
inline constexpr Routine<uint32_t(uint32_t actor)> actor_faces_uphill{0x0021A57C};
inline constexpr Routine<uint32_t(uint32_t actor)> actor_facing_downslope{0x0021A57C};
inline constexpr Routine<float()> actor_float_const_get{0x0021A608};
inline constexpr Routine<void(uint32_t actor)> actor_state_update{0x0021A618};
inline constexpr Routine<void(uint32_t actor, uint32_t on)> actor_attach_flag_set{0x0021A640};
inline constexpr Routine<float(uint32_t actor)> actor_scale_magnitude{0x0021A668};
inline constexpr Routine<float(uint32_t actor)> actor_bank_header_value{0x0021A6B0};
inline constexpr Routine<uint32_t(uint32_t actor)> actor_model_fetch{0x0021A758};
inline constexpr Routine<void(uint32_t actor)> actor_status_clear{0x0021A7A4};
// List order is not call order for the resize effect. Its start is at 0x0021A8A4, push at
// 0x0021A9FC, end at 0x0021B274 and tick at 0x0021B2A8, while the update sits earlier, at
// 0x00219A34.
inline constexpr Routine<void(uint32_t actor)> actor_resize_effect_start{0x0021A8A4};
inline constexpr Routine<void(uint32_t actor, uint32_t sound_variant)> actor_transform_effect_start{0x0021A900};
// Takes two actors of the same type, the one that touches first and the one that is touched
// second. The order sets the roles, and reversing it compiles.
inline constexpr Routine<void(uint32_t toucher, uint32_t touched)> actor_resize_effect_push{0x0021A9FC};
inline constexpr Routine<void(uint32_t actor, uint32_t hit)> actor_resize_double{0x0021AAFC};
// anim is uint32_t here and in actor_apply_anim_root, unlike the int32_t id of actor_play_anim and
// clip of actor_anim_request. The difference in type is a reminder not to hand over an id or clip
// number without checking what this argument expects.
inline constexpr Routine<uint32_t(uint32_t out, uint32_t actor, uint32_t anim)> actor_anim_root_offset{0x0021AB28};
inline constexpr Routine<void(uint32_t actor, uint32_t state)> actor_clip_events_broadcast{0x0021ABF4};
// Goes from a position to an id: index is the input and the returned int32_t is the id. Both are
// plain signed integers, so a swapped use would not be reported.
inline constexpr Routine<int32_t(uint32_t actor, int32_t index)> actor_anim_id_at{0x0021ACC4};
inline constexpr Routine<uint32_t()> actor_cb_return_zero{0x0021AD6C};
inline constexpr Routine<void(uint32_t actor, uint32_t anim)> actor_apply_anim_root{0x0021AD74};
// The actor's usual first position is Unread here, so the routine works from c, mtx and the two
// signed values. The placeholder must still be passed, or each later argument would move forward
// by one.
inline constexpr Routine<void(Unread, uint32_t c, uint32_t mtx, int32_t node, int32_t level)> actor_hit_bend_node{
    0x0021AE88};
// The weight t stands between the destination and the two inputs. It is the only float, so
// misplacing it usually shows, but exchanging a and b would not; a lerp run with its ends
// exchanged gives the result for 1 - t.
inline constexpr Routine<void(uint32_t out, float t, uint32_t a, uint32_t b)> vec3_lerp_alt{0x0021B008};
// This sampler and the rotation one below share a type: source refs first, signed node second,
// destination last. vec3_lerp_alt just above puts its destination first, so the position of out
// has to be read from each signature.
inline constexpr Routine<void(uint32_t refs, int32_t node, uint32_t out)> track_sample_position{0x0021B058};
inline constexpr Routine<void(uint32_t refs, int32_t node, uint32_t out)> track_sample_rotation{0x0021B13C};
inline constexpr Routine<void(uint32_t actor, uint32_t request)> actor_vcol_build{0x0021B220};
inline constexpr Routine<void(uint32_t actor)> actor_resize_effect_end{0x0021B274};
inline constexpr Routine<void(uint32_t actor)> actor_resize_effect_tick{0x0021B2A8};
inline constexpr Routine<void(uint32_t actor)> actor_transform_effect_end{0x0021B3D0};
inline constexpr Routine<void(uint32_t actor)> actor_switch_effect_update{0x0021B42C};
// The addresses jump here from 0x0021B42C to 0x00227F38, a distance of 0xCB0C bytes. From this
// point many entries are queries that take a single object word and return a word or a float.
inline constexpr Routine<uint32_t(uint32_t obj)> actor_is_collidable{0x00227F38};
inline constexpr Routine<float(uint32_t obj)> actor_collision_height{0x0022804C};
inline constexpr Routine<float(uint32_t obj)> actor_collision_radius{0x00228180};
// out comes first and the shooter second, followed by three floats. A returned word accompanies
// what is written through out, so a caller may need to look at both.
inline constexpr Routine<uint32_t(uint32_t out, uint32_t shooter, float x, float y, float z)> projectile_aim{
    0x00228298};
inline constexpr Routine<float(uint32_t rec)> actor_ground_height{0x002286BC};
inline constexpr Routine<uint32_t(uint32_t rec)> actor_platform_below{0x00228874};
inline constexpr Routine<void(uint32_t out, uint32_t record)> actor_ground_tilt{0x002289B8};
inline constexpr Routine<void(uint32_t out, uint32_t record)> actor_floor_quat{
    0x002289B8};  // alias of actor_ground_tilt
// The digits ending these names don't rise down the list, because the order is by address: 0020
// comes before 0001, and 0010 comes after 0200. Sorting by the digits would break the file's
// ordering. The results are uint32_t, not bool, so testing against zero is sounder than comparing
// with 1.
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0020{0x00228D80};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0001{0x00228DDC};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0002{0x00228E1C};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0080{0x00228E5C};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0100{0x00228EC8};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0200{0x00228F34};
// This name and actor_leash_flag are one entry. A companion value is also listed twice:
// actor_leash_radius shares 0x002296F4 with actor_desc_value34, so both leash names have a twin
// named after a descriptor field.
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit14_0010{0x00228F94};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_leash_flag{0x00228F94};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_is_player_kind{0x00228FF0};
// The same address ordering applies to this second group, where 0800 and 1000 precede 0010. The
// argument type matches the bit14 queries above, so using a name from the wrong group compiles and
// asks a different question.
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0001{0x00229004};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0002{0x00229064};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0004{0x002290E8};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0008{0x00229140};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0800{0x00229180};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_1000{0x002291D8};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0010{0x00229218};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0020{0x00229270};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0200{0x002292B0};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit3c_0400{0x002292F0};
// Its only argument is Unread, so the answer can't depend on the object passed. The next listed
// entry begins 8 bytes later, at 0x00229338.
inline constexpr Routine<uint32_t(Unread)> actor_query_true{0x00229330};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_casts_shadow{0x00229338};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_is_live_creature{0x002293A8};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_is_creature_kind{0x0022940C};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_desc_bit04_0004{0x00229484};
inline constexpr Routine<float(uint32_t obj)> actor_shadow_radius{0x002294A8};
inline constexpr Routine<float(uint32_t obj)> actor_collision_height_low{0x00229574};
inline constexpr Routine<float(uint32_t obj)> actor_collision_height_alt{
    0x00229574};  // alias of actor_collision_height_low
inline constexpr Routine<float(uint32_t obj)> actor_collision_offset{0x002295F0};
inline constexpr Routine<float(uint32_t obj)> actor_wall_radius{0x00229634};
inline constexpr Routine<float(uint32_t obj)> actor_desc_float_40{0x002296B0};
inline constexpr Routine<float(uint32_t obj)> actor_desc_value34{0x002296F4};
inline constexpr Routine<float(uint32_t obj)> actor_leash_radius{0x002296F4};
// point is the input and out the destination, both guest words. Reversing them would compile and
// make the routine read from the result area.
inline constexpr Routine<void(uint32_t rec, uint32_t point, uint32_t out)> actor_probe_floor_point{0x00229738};
inline constexpr Routine<uint32_t(uint32_t rec)> actor_standing_on{0x002297AC};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_is_on_ground{0x002297C8};
// Takes an object with x and z, but no y. actor_box_top_height further down has the same type with
// a box as its first argument, so passing an object there, or a box here, is not caught by the
// compiler.
inline constexpr Routine<float(uint32_t object, float x, float z)> actor_box_top_at{0x00229864};
// offset is a 32-bit word although the result is a float. A float given directly would be
// converted to an integer first, so 1.5 would become 1.
inline constexpr Routine<float(uint32_t obj, uint32_t offset)> actor_floor_height{0x00229908};
inline constexpr Routine<void(uint32_t rec, uint32_t out)> actor_frame_motion{0x00229974};
// Two names for one float query at 0x002299D8. Adding their results together would count the same
// angle twice.
inline constexpr Routine<float(uint32_t obj)> actor_platform_turn{0x002299D8};
inline constexpr Routine<float(uint32_t obj)> actor_turn_from_home{0x002299D8};
inline constexpr Routine<uint32_t(uint32_t rec)> actor_near_ground{0x00229A14};
// The point is followed by two destinations and then two response words, one for the floor and one
// for objects. All four are uint32_t, so only position separates somewhere to write from a
// setting.
inline constexpr Routine<void(uint32_t obj, float x, float y, float z, uint32_t position_out, uint32_t floor_out,
                              uint32_t floor_response, uint32_t object_response)>
    actor_place_at{0x00229AA4};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_area_record{0x00229C08};
inline constexpr Routine<float(uint32_t obj)> actor_floor_liquid_level{0x00229C38};
inline constexpr Routine<float(uint32_t obj)> actor_liquid_level_for_view{0x00229C90};
inline constexpr Routine<float(uint32_t obj)> actor_y_below_floor_high{0x00229D2C};
inline constexpr Routine<float(uint32_t obj)> actor_y_above_floor_low{0x00229D74};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_flag_0001{0x00229DBC};
inline constexpr Routine<uint32_t(uint32_t obj)> actor_type_id{0x00229DE0};
// type_id sits between the target point and the lifetime, so the four floats are not consecutive.
// The signature accepts a full 32-bit type_id, wider than the one actor_init takes.
inline constexpr Routine<uint32_t(uint32_t actor, float tx, float ty, float tz, uint32_t type_id, float lifetime)>
    world_item_drop{0x00229E24};
inline constexpr Routine<void(uint32_t obj, uint32_t area, uint32_t position, uint32_t flow_switch)>
    actor_apply_area_flow{0x0022A040};
// One test under two names. Besides the returned word, mover_out receives a second result, so a
// caller moving from one name to the other gets the same answer and the same write.
inline constexpr Routine<uint32_t(uint32_t record, float x, float y, float z, uint32_t mover_out)> actor_collide_probe{
    0x0022A498};
inline constexpr Routine<uint32_t(uint32_t record, float x, float y, float z, uint32_t mover_out)> actor_path_blocked{
    0x0022A498};
// World item routines are listed among the actor entries because placement follows the address
// alone. This setup entry takes four guest words, while update, draw and the step routines take
// just the item.
inline constexpr Routine<void(uint32_t item, uint32_t pl, uint32_t model_key, uint32_t triangles)> world_item_init{
    0x0022A600};
inline constexpr Routine<void(uint32_t item)> world_item_draw{0x0022A7D8};
inline constexpr Routine<void(uint32_t item)> world_item_shadow_draw{0x0022A9A8};
// Takes the same two arguments as actor_ground_tilt but is a separate entry and returns a word.
// The two constants differ in both address and type, so one can't be used where the other's type
// is required.
inline constexpr Routine<uint32_t(uint32_t out, uint32_t record)> actor_ground_tilt_out{0x0022ABA0};
inline constexpr Routine<void(uint32_t item)> world_item_update{0x0022ABC8};
inline constexpr Routine<void(uint32_t item)> world_item_grow_step{0x0022ACBC};
inline constexpr Routine<void(uint32_t item)> world_item_spin_step{0x0022AD34};
inline constexpr Routine<void(uint32_t item)> world_item_matrix{0x0022AD50};
inline constexpr Routine<uint32_t(uint32_t item)> world_item_model_fetch{0x0022AE10};
// Both names hold 0x0022AED0 and take box, corners and body. Any change to how corners is filled
// therefore reaches code that uses the contacts name as well.
inline constexpr Routine<void(uint32_t box, uint32_t corners, uint32_t body)> actor_box_corners{0x0022AED0};
inline constexpr Routine<void(uint32_t box, uint32_t corners, uint32_t body)> actor_contacts{0x0022AED0};
inline constexpr Routine<void(uint32_t q, uint32_t mover)> actor_contact_land{0x0022B244};
// The top, box and cylinder tests and actor_collide_shape all have the type uint32_t(uint32_t,
// uint32_t). That lets one replace another without a type error, so the choice of shape test rests
// on the name alone.
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box)> actor_shape_top_test{0x0022B3C0};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box)> actor_contact_box_top{0x0022B3C0};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box)> actor_shape_box_test{0x0022B558};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box)> actor_shape_cylinder_test{0x0022B80C};
inline constexpr Routine<float(uint32_t box, float x, float z)> actor_box_top_height{0x0022BB24};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box)> actor_collide_shape{0x0022BB84};
// Adds mover and quad to the two arguments shared by the shape tests above, so it can't be put in
// their place without supplying both.
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box, uint32_t mover, uint32_t quad)> actor_contact_box_hit{
    0x0022BC74};
inline constexpr Routine<void()> actor_empty_stub{0x0022BD58};
// After another address jump, from 0x0022BD58 to 0x0023DC40, many routines take c directly after
// the actor. Those entries are not interchangeable with the earlier ones that take the actor
// alone, such as actor_update.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t setup)> actor_controller_init{0x0023DC40};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_ride_platform{0x0023DF00};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_surface_flags_update{0x0023E134};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_state_anim_step{0x0023E424};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_state_anim_update{0x0023E424};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c, int32_t id)> actor_set_state{0x0023E764};
// range and half_angle are adjacent floats. Exchanging them compiles, but a distance would then be
// used as an angle and an angle as a distance.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t target, float range, float half_angle)> actor_aim_at_actor{
    0x0023E914};
// This name and the address-based one below are the same entry. commit is a uint32_t passed last,
// next to target, so a swapped pair would put a guest word where the switch belongs.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c, uint32_t target, uint32_t commit)> actor_route_to_goal{
    0x0023EC34};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c, uint32_t target, uint32_t commit)> func_0023EC34{
    0x0023EC34};
// Choosing a target and colliding a move are two names for the single entry at 0x0023EF40. Both
// take sight_mode and then route_mode, so a change made for one use has to be checked against the
// other.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c, uint32_t sight_mode, uint32_t route_mode)>
    actor_choose_target{0x0023EF40};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c, uint32_t sight_mode, uint32_t route_mode)>
    actor_move_collide{0x0023EF40};
// These two names share an address, and actor_goal_sense has the same argument layout at a
// different one. In all three the third argument is Unread and out is fourth, so the placeholder
// is needed for out to arrive in its position.
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread, uint32_t out)> actor_hunt_sense{0x002402C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread, uint32_t out)> actor_steer_target{0x002402C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread, uint32_t out)> actor_goal_sense{0x00240998};
// An Unread separates z from factor. Leaving it out would shift factor into the position that is
// declared as not read.
inline constexpr Routine<float(uint32_t actor, float x, float y, float z, Unread, float factor)> actor_steer_angle{
    0x00240D68};
inline constexpr Routine<int32_t(uint32_t actor, Unread, uint32_t b, float half_angle)> actor_threat_side{0x00241080};
// hit is the record being filled and source supplies its origin, so the destination leads. amount
// is the only float and kind the only signed value; flags and extra, both uint32_t, are the pair
// that can be swapped unnoticed.
inline constexpr Routine<void(uint32_t hit, uint32_t source, int32_t kind, float amount, uint32_t flags,
                              uint32_t extra)>
    hit_record_fill{0x002415F8};
inline constexpr Routine<uint32_t(uint32_t c, uint32_t desc)> actor_controller_reset_vitals{0x00241618};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_state_tick{0x002416C0};
inline constexpr Routine<void(uint32_t actor, uint32_t controller, uint32_t out)> actor_home_delta{0x0024184C};
// Picking and playing are two names for 0x00241948. The routine returns an int32_t under either
// name, and a caller that wants the choice alone can't get it by using the pick name.
inline constexpr Routine<int32_t(uint32_t actor, Unread, uint32_t table, uint32_t flags)> actor_pick_flag_anim{
    0x00241948};
inline constexpr Routine<int32_t(uint32_t actor, Unread, uint32_t table, uint32_t flags)> actor_play_flag_table{
    0x00241948};
// rate comes before angle, with an Unread ahead of them. Both are floats, so a call written as
// angle then rate compiles and turns by the wrong amounts.
inline constexpr Routine<void(uint32_t actor, Unread, float rate, float angle)> actor_turn_toward{0x00241A5C};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c, uint32_t other)> actor_disposition_toward{0x00241B0C};
inline constexpr Routine<uint32_t(uint32_t viewer, Unread, uint32_t other)> actor_line_of_sight{0x00241BC0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t records, uint32_t hunt, uint32_t sense)>
    actor_goals_update{0x00241CF4};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t records, uint32_t hunt, uint32_t sense)> actor_move{
    0x00241CF4};
// The slot between x and z is Unread, which means height is declared as not read while z keeps its
// position. actor_dist2_xz uses the same layout, whereas actor_dist2_to_point declares y as a real
// argument.
inline constexpr Routine<float(uint32_t actor, float x, Unread, float z)> actor_angle_to{0x00241E0C};
inline constexpr Routine<void(uint32_t actor, float angle)> actor_turn_by{0x00241F3C};
// Here the second argument is dropped and the selection ends with bit and mask.
// actor_drop_items_from also takes four arguments, but with an Unread second and mask before
// table, so the two calls can't share an argument list.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t dropped, uint32_t bit, uint32_t mask)> actor_drop_items{
    0x00241F68};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c, uint32_t hit)> actor_call_hook{0x00242014};
inline constexpr Routine<float(uint32_t actor, float x, float y, float z)> actor_dist2_to_point{0x0024203C};
inline constexpr Routine<float(uint32_t actor, float x, Unread, float z)> actor_dist2_xz{0x002420A8};
inline constexpr Routine<int32_t(uint32_t obj)> actor_type_class{0x002420DC};
inline constexpr Routine<void(uint32_t actor, uint32_t c, int32_t sound)> actor_state_emitter_start{0x00242168};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_state_emitter_stop{0x00242220};
inline constexpr Routine<uint32_t(uint32_t source, uint32_t type_id, float x, float y, float z)> actor_spawn_object{
    0x002422A4};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t b, uint32_t from, uint32_t position_out,
                              uint32_t floor_out)>
    actor_place_beside{0x00242458};
// range is an integer, unlike the float range of actor_aim_at_actor. A fractional value would be
// cut when converted, for example 2.5 to 2.
inline constexpr Routine<uint32_t(uint32_t actor, int32_t range)> actor_nearest_player_within{0x0024252C};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t out)> actor_goal_neutral{0x00242620};
inline constexpr Routine<uint32_t(uint32_t actor, Unread, uint32_t mask, uint32_t table)> actor_drop_items_from{
    0x002426D0};
// Start of a long run of selectors that take the actor, return a signed id and mostly declare the
// second argument Unread. Letters at the end of related names rise with the address but need not
// be neighbours: anim_pick_58_or7 falls between 58_a and 58_b.
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_58_a{0x00242768};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_58_or7{0x002427B0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_58_b{0x002427E8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242830{0x00242830};
// From here to 0x00242A04 the listed entries are 0x2C bytes apart, compared with 0x48 for much of
// the run. For example, 0x00242878 plus 0x2C gives 0x002428A4, the next entry.
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_72_a{0x00242878};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002428A4{0x002428A4};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_72_b{0x002428D0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_74_a{0x002428FC};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_74_b{0x00242928};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_74_c{0x00242954};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_a{0x00242980};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_b{0x002429AC};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002429D8{0x002429D8};
// Declares c as its second argument where the selectors around it have Unread. A caller of this
// one must pass a meaningful value there, not a placeholder.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> anim_pick_5a_t1017{0x00242A04};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242A78{0x00242A78};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242AC0{0x00242AC0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242B08{0x00242B08};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242B50{0x00242B50};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_c{0x00242B98};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_d{0x00242BE0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_e{0x00242C28};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_f{0x00242C70};
// This entry and the two one_of_three selectors after it also read their second argument. The
// Unread form resumes at anim_pick_68_a, so the run can't be treated as one uniform type.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t controller)> func_00242CB8{0x00242CB8};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> anim_pick_one_of_three_a{0x00242DA8};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> anim_pick_one_of_three_b{0x00242E4C};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_68_a{0x00242EF0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_68_b{0x00242F38};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00242F80{0x00242F80};
// The two names for 0x00242FC8 differ in type: this one declares the second argument as read, the
// one below as Unread. They are therefore distinct C++ types, and a container or template written
// for one won't accept the other.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> func_00242FC8{0x00242FC8};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5e_a{0x00242FC8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243010{0x00243010};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243058{0x00243058};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002430A0{0x002430A0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002430E8{0x002430E8};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_60_a{0x00243130};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_62_a{0x00243178};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_62_b{0x002431C0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_60_b{0x00243208};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_64_a{0x00243250};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_64_b{0x00243298};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_60_c{0x002432E0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243328{0x00243328};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243370{0x00243370};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002433B8{0x002433B8};
// As with 0x00242FC8, the two names for this address disagree on whether the second argument is
// read. Passing the real value for c satisfies both views, while a placeholder fits only the
// second.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> actor_flag_anim_selectors{0x00243400};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_6a_a{0x00243400};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243448{0x00243448};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_6a_b{0x00243490};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_6c_a{0x002434D8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243520{0x00243520};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243568{0x00243568};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002435B0{0x002435B0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002435F8{0x002435F8};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_6e_a{0x00243640};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_70_a{0x00243688};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_70_b{0x002436D0};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_70_c{0x00243718};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5c_a{0x00243760};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5c_b{0x002437A8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002437F0{0x002437F0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243838{0x00243838};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5c_c{0x00243880};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002438C8{0x002438C8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243910{0x00243910};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243958{0x00243958};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002439A0{0x002439A0};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_002439E8{0x002439E8};
inline constexpr Routine<int32_t(uint32_t a, Unread)> func_00243A30{0x00243A30};
// The seventh 5a name lies far from its siblings: 5a_f is at 0x00242C70 and this one at
// 0x00243A78. Looking only at neighbouring lines would miss part of the family.
inline constexpr Routine<int32_t(uint32_t actor, Unread)> anim_pick_5a_g{0x00243A78};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_aim_update{0x00243AC0};
// Declared as a Routine despite its name, like spinner_hit_hook and prop_hit_hook. Its type is
// also identical to that of the draw entries such as creature_draw_7300, since hit and rec are
// both uint32_t, so a mistaken registration would still compile.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t hit)> creature_hit_hook{0x00243DC8};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t rec)> creature_draw_7300{0x00244348};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t rec)> prop_damage_stage_draw{0x00244348};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_init_00244724{
    0x00244724};  // creature_init of game/behaviour/sym.h is 0x00284BD0
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> creature_idle_mode_check{0x00244A28};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_update{0x00244B4C};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c, uint32_t goals)> actor_choose_action{0x002450FC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_try_evade{0x00245484};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002455F0{0x002455F0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_pursue{0x002455F0};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> func_00245AC8{0x00245AC8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_hold{0x00245CBC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00246084{0x00246084};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> creature_reaction_anim_pick{0x002461E8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_die{0x002464CC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_squash_vanish{0x0024663C};
// The byte accessors from here on declare the actor position as Unread and work from c. The byte3
// pair takes no index, while the read, set and get forms below take a signed index after c.
inline constexpr Routine<int32_t(Unread, uint32_t c)> actor_user_byte3_get{0x00246854};
inline constexpr Routine<void(Unread, uint32_t c, uint32_t v)> actor_user_byte3_set{0x00246860};
inline constexpr Routine<int32_t(Unread, uint32_t c, int32_t index)> actor_user_byte_read{0x00246868};
inline constexpr Routine<int32_t(Unread, uint32_t c)> actor_user_byte_current_get{0x00246878};
// The address suffix separates this constant from actor_user_byte3_get at 0x00246854. Go by the
// signature: it takes an index and a value and returns nothing, exactly like actor_user_byte_set,
// which has the same address.
inline constexpr Routine<void(Unread, uint32_t c, int32_t index, uint32_t v)> actor_user_byte3_get_0024688C{0x0024688C};
inline constexpr Routine<void(Unread, uint32_t c, int32_t index, uint32_t v)> actor_user_byte_set{0x0024688C};
inline constexpr Routine<int32_t(Unread, uint32_t c, int32_t index)> actor_user_byte_get{0x00246898};
inline constexpr Routine<uint32_t(Unread, uint32_t c)> func_002468A8{0x002468A8};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t object)> creature_claim_object{0x002468B4};
// mtx comes first and ctx second, with no actor argument. spinner_part_transform has the same
// type, so these two fit a matrix callback and not one that passes an actor and c.
inline constexpr Routine<void(uint32_t mtx, uint32_t ctx)> creature_node_aim{0x002468E4};
inline constexpr Routine<void(Unread, uint32_t c, uint32_t point, int32_t level)> actor_alert_raise{0x00246958};
// The six entries with this prefix take two Unread arguments, so they match a two-argument state
// callback in shape. creature_cb_empty and func_00247A68 declare no arguments at all and so have a
// different type.
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_a{0x00246A00};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_leave_unless_fixed{0x00246A08};
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_b{0x00246A50};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_timer_to_2{0x00246A58};
inline constexpr Routine<int32_t(uint32_t actor, uint32_t c)> anim_pick_by_mode{0x00246A98};
inline constexpr Routine<void(uint32_t actor)> func_00246B18{0x00246B18};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00246B7C{0x00246B7C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_dead_wait{0x00246C00};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00246D14{0x00246D14};
inline constexpr Routine<uint32_t(Unread, uint32_t c)> func_00246D88{0x00246D88};
inline constexpr Routine<float(uint32_t actor)> func_00246DCC{0x00246DCC};
inline constexpr Routine<float(uint32_t actor)> creature_aim_tolerance{0x00246DCC};
inline constexpr Routine<float(uint32_t actor, uint32_t c)> creature_turn_rate{0x00246DF4};
inline constexpr Routine<void()> check_kind12_actors_cleared{0x00246E3C};
inline constexpr Routine<void(Unread, uint32_t c)> actor_notify_parent{0x00246F18};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t record)> creature_draw_hit_flash{0x00246FB4};
// The first argument is Unread, and low and high are adjacent floats giving the two ends.
// Exchanging them compiles and reverses the direction of the interpolation.
inline constexpr Routine<float(Unread, uint32_t c, float low, float high)> creature_skill_lerp{0x00247050};
inline constexpr Routine<void(uint32_t actor)> actor_yaw_transform{0x00247080};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247170{0x00247170};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_appear_00247170{
    0x00247170};  // creature_appear of game/behaviour/sym.h is 0x00286A60
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> func_002471E0{0x002471E0};
inline constexpr Routine<void(Unread, uint32_t c)> func_00247258{0x00247258};
inline constexpr Routine<void(Unread, uint32_t c)> func_0024726C{0x0024726C};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> creature_move_contact{0x00247280};
inline constexpr Routine<void()> creature_cb_empty{0x002473CC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_transform{0x002473D4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_route_walk{0x002474F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002475A8{0x002475A8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_pursue_by_kind{0x002476B4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_dodge_hold{0x0024771C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002477E8{0x002477E8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002478A8{0x002478A8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247908{0x00247908};
inline constexpr Routine<void(Unread, uint32_t c)> creature_wake_claimed{0x00247930};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247954{0x00247954};
inline constexpr Routine<void()> func_00247A68{0x00247A68};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247A70{0x00247A70};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247A98{0x00247A98};
// Shares its address with creature_enter_mode2_a. The four creature_enter_mode names below
// alternate between mode2 and mode0, each with its own address, so the trailing letter alone
// doesn't identify an entry.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_medium_setters{0x00247AC4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_enter_mode2_a{0x00247AC4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_enter_mode0_a{0x00247AF0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_enter_mode2_b{0x00247B18};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_enter_mode0_b{0x00247B44};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247B6C{0x00247B6C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_rise_vanish{0x00247B98};
inline constexpr Routine<void(Unread, uint32_t c)> creature_skill_timer_a{0x00247CCC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_timer_to_11_a{0x00247D1C};
inline constexpr Routine<void(Unread, uint32_t c)> creature_skill_timer_b{0x00247D78};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_timer_to_11_b{0x00247DC8};
inline constexpr Routine<void(Unread, uint32_t c)> func_00247E24{0x00247E24};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247E74{0x00247E74};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247ED0{0x00247ED0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_anim_done_recover{0x00247EF4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247F6C{0x00247F6C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00247F90{0x00247F90};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_die_counted{0x00247FEC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00248094{0x00248094};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00248110{0x00248110};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_fade_remove{0x00248144};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002481BC{0x002481BC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_aim_attack{0x00248220};
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_c{0x00248334};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_wait_speech{0x0024833C};
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_d{0x002483A8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_anim_done_to_63{0x002483B0};
inline constexpr Routine<void()> func_002483D8{0x002483D8};
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_e{0x002483E0};
inline constexpr Routine<void(Unread, Unread)> state_cb_empty_f{0x002483E8};
inline constexpr Routine<int32_t()> actor_dead_state_id{0x002483F0};
// amount is signed here and in creature_skill_lower, and the actor position is Unread in both. The
// types are identical, so the direction of the change comes entirely from the name chosen.
inline constexpr Routine<void(Unread, uint32_t c, int32_t amount)> creature_skill_raise{0x00248400};
inline constexpr Routine<void(Unread, uint32_t c, int32_t amount)> creature_skill_lower{0x0024841C};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t c)> creature_cond_mode_allowed{0x00248434};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_alert_update{0x002484B8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_002485C4{0x002485C4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_face_alert_point{0x00248654};
// This name and creature_draw_fade are one entry at 0x002486F4. actor_fade_draw just below has the
// same type but lies at 0x00248754, so it is a different routine and can't be treated as a third
// name.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t record)> actor_fade_draw_alt{0x002486F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t record)> creature_draw_fade{0x002486F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t record)> actor_fade_draw{0x00248754};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_drift_clear{0x002487B8};
inline constexpr Routine<void(Unread, uint32_t c)> creature_alert_set{0x002487DC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_face_target{0x002487EC};
// Two names for one steering entry that takes goals and then a fourth guest word.
// creature_swim_steer has the same type at its own address, which makes flying and swimming
// steering exchangeable as far as the compiler is concerned.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t goals, uint32_t move)> flyer_steer{0x002488E8};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t goals, uint32_t move)> creature_fly_steer{
    0x002488E8};
inline constexpr Routine<void(Unread, uint32_t c)> func_00248AD8{0x00248AD8};
inline constexpr Routine<void(Unread, uint32_t c)> func_00248B54{0x00248B54};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_air_after_move{0x00248BB4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_flyer_touch{0x00248BB4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_wander{0x00248C18};
inline constexpr Routine<void(Unread, uint32_t c)> creature_drift_start{0x00248CB4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00248D30{0x00248D30};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00248DE8{0x00248DE8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_swim_cruise{0x00249010};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_swim_pick_spot{0x0024936C};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> func_002494CC{0x002494CC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024958C{0x0024958C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00249600{0x00249600};
inline constexpr Routine<void(Unread, uint32_t c)> creature_swim_rest_timer{0x00249764};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_swim_rest{0x00249798};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00249820{0x00249820};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_swim_rest_flagged{0x0024986C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_00249904{0x00249904};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t goals, uint32_t moved)> creature_swim_steer{
    0x00249A08};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_sink_update{0x00249AA0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_place{0x00249E60};
// Declares no arguments and returns nothing, under both names. The next listed entry begins only 8
// bytes later, at 0x0024A164.
inline constexpr Routine<void()> actor_box_touched{0x0024A15C};
inline constexpr Routine<void()> func_0024A15C{0x0024A15C};
inline constexpr Routine<int32_t(Unread, uint32_t c)> func_0024A164{0x0024A164};
inline constexpr Routine<uint32_t(uint32_t actor)> platform_persist_test{0x0024A1F8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_init{0x0024A220};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_transform{0x0024A2D4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_update{0x0024A3F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024A4C8{0x0024A4C8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_wait_start{0x0024A4F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_arrive_end{0x0024A594};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024A5F0{0x0024A5F0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_clear_back_request{0x0024A690};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_wait_end{0x0024A6BC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024A75C{0x0024A75C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_travel_back{0x0024A7B8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024A858{0x0024A858};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_go_back{0x0024A898};
// Persistence comes in two argument forms: the plain on and off entries take an actor, while the
// record entries take an event. Both are a single uint32_t, so passing an actor where an event is
// expected compiles.
inline constexpr Routine<void(uint32_t actor)> platform_persist_on{0x0024A8D8};
inline constexpr Routine<void(uint32_t event)> platform_persist_record_on{0x0024A918};
inline constexpr Routine<void(uint32_t actor)> platform_persist_off{0x0024A948};
inline constexpr Routine<void(uint32_t event)> func_0024A990{0x0024A990};
inline constexpr Routine<void(uint32_t actor, Unread)> platform_activate{0x0024A9C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024A9D8{0x0024A9D8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> platform_request_back{0x0024AA00};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spawner_spawn_one{0x0024AA28};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spawner_init{0x0024AE90};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spawner_update{0x0024AEE8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spawner_delay_start{0x0024AF50};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024AF88{0x0024AF88};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024B044{0x0024B044};
inline constexpr Routine<uint32_t(uint32_t actor)> func_0024B06C{0x0024B06C};
// The spawner follows the platform's pattern, with actor forms at 0x0024B09C and 0x0024B0F4 and
// event forms at 0x0024B0C4 and 0x0024B11C. Keep the kind of argument matched to the entry, since
// the types are the same.
inline constexpr Routine<void(uint32_t actor)> spawner_persist_on{0x0024B09C};
inline constexpr Routine<void(uint32_t event)> spawner_persist_record_on{0x0024B0C4};
inline constexpr Routine<void(uint32_t actor)> spawner_persist_off{0x0024B0F4};
inline constexpr Routine<void(uint32_t event)> func_0024B11C{0x0024B11C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spinner_transform{0x0024B150};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t mode, uint32_t target)> func_0024B2A8{0x0024B2A8};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t mode, uint32_t target)> turret_rail_slide{
    0x0024B2A8};
// One entry with two names, and it returns a word, unlike turret_rail_slide just above. A caller
// that needs to know the outcome of the step should keep that result.
inline constexpr Routine<uint32_t(uint32_t turret, uint32_t c)> turret_aim{0x0024B544};
inline constexpr Routine<uint32_t(uint32_t turret, uint32_t c)> turret_track_step{0x0024B544};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> spinner_init{0x0024B800};
// The same address is listed as turret_update. Changing this entry therefore changes the turret's
// update, even where the caller uses the more general name.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_state_forwarders{0x0024B90C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> turret_update{0x0024B90C};
inline constexpr Routine<int32_t(uint32_t actor)> func_0024B940{0x0024B940};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024B95C{0x0024B95C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> turret_track_until_aimed{0x0024B984};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> turret_track_while_aimed{0x0024B9C8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024BA0C{0x0024BA0C};
inline constexpr Routine<void(uint32_t actor)> func_0024BA70{0x0024BA70};
inline constexpr Routine<void(uint32_t actor)> turret_activate{0x0024BA70};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> func_0024BAB8{0x0024BAB8};
inline constexpr Routine<void(uint32_t mtx, uint32_t ctx)> spinner_part_transform{0x0024BB30};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t hit)> spinner_hit_hook{0x0024BBB8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_transform{0x0024BC00};
// out is the third argument and receives the hold point; nothing is returned. held_carry_point is
// the same entry, so both names write the result in the same way.
inline constexpr Routine<void(uint32_t object, uint32_t c, uint32_t out)> carriable_hold_point{0x0024BD88};
inline constexpr Routine<void(uint32_t object, uint32_t c, uint32_t out)> held_carry_point{0x0024BD88};
inline constexpr Routine<uint32_t(Unread, uint32_t c)> actor_behaviour_word_get{0x0024BEFC};
inline constexpr Routine<void(Unread, uint32_t c, uint32_t holder)> actor_set_taken_by{0x0024BF08};
inline constexpr Routine<void(Unread, uint32_t c, uint32_t holder)> func_0024BF08{0x0024BF08};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_init{0x0024BF10};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_move_hit{0x0024BF64};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024BF64{0x0024BF64};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_update{0x0024C010};
inline constexpr Routine<void()> func_0024C044{0x0024C044};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_stop{0x0024C058};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_carried{0x0024C068};
inline constexpr Routine<void(uint32_t object, uint32_t c)> func_0024C1C0{0x0024C1C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> carriable_loose{0x0024C2F4};
inline constexpr Routine<void(uint32_t sw, uint32_t c)> switch_on_step{0x0024C468};
inline constexpr Routine<void(uint32_t sw, uint32_t c)> switch_off_step{0x0024C6A0};
inline constexpr Routine<void(uint32_t sw, uint32_t c)> switch_init{0x0024C840};
// Hook replaces Routine at three addresses, this one, 0x0024D110 and 0x0024D4DC, each listed under
// two names. All six constants have the same signature ending in a general arg word, but their
// type differs from a Routine with identical parameters.
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> func_0024C950{0x0024C950};
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> switch_dispatch{0x0024C950};
inline constexpr Routine<void(uint32_t sw, uint32_t c)> switch_on_enter{0x0024C984};
inline constexpr Routine<void(uint32_t sw, Unread)> switch_off_enter{0x0024C9B4};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t event)> func_0024C9D4{0x0024C9D4};
inline constexpr Routine<void(uint32_t event)> func_0024CA14{0x0024CA14};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024CA44{0x0024CA44};
inline constexpr Routine<void(uint32_t event)> switch_persist_record_off{0x0024CA60};
inline constexpr Routine<uint32_t(uint32_t actor)> func_0024CA90{0x0024CA90};
inline constexpr Routine<void(uint32_t actor, Unread)> func_0024CAC0{0x0024CAC0};
inline constexpr Routine<void(uint32_t sw)> switch_turn_off{0x0024CB28};
// delay is a float after c, and the actor position is Unread. An integer argument would be
// converted to float, so 2 becomes 2.0 and is not passed as a raw bit pattern.
inline constexpr Routine<void(Unread, uint32_t c, float delay)> switch_delay_extend{0x0024CB90};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024CBE0{0x0024CBE0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> breakable_update{0x0024CCA8};
// The animation queries for the intact and broken forms take only the actor and return a signed
// id. prop_anim_current is the opposite: its actor position is Unread and it works from c.
inline constexpr Routine<int32_t(uint32_t actor)> breakable_anim_intact{0x0024CCDC};
inline constexpr Routine<int32_t(uint32_t actor)> breakable_anim_broken{0x0024CCF8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> breakable_break{0x0024CD08};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024CE2C{0x0024CE2C};
inline constexpr Routine<int32_t(uint32_t actor)> func_0024CE74{0x0024CE74};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> breakable_shatter{0x0024CE84};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024CF88{0x0024CF88};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024CFD0{0x0024CFD0};
inline constexpr Routine<void(uint32_t event)> func_0024D00C{0x0024D00C};
// The only entry here with a 64-bit result. Storing it in a uint32_t keeps just the lower half, so
// test the full value against zero. hit_lacks_flag200000 returns a 32-bit word, and the two
// therefore have different types.
inline constexpr Routine<uint64_t(uint32_t hit)> hit_has_flag200000{0x0024D03C};
inline constexpr Routine<uint32_t(uint32_t hit)> hit_lacks_flag200000{0x0024D04C};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t hit)> prop_hit_hook{0x0024D060};
inline constexpr Routine<uint32_t(Unread, Unread)> actor_cond_true{0x0024D108};
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> func_0024D110{0x0024D110};
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> gate_dispatch{0x0024D110};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024D144{0x0024D144};
inline constexpr Routine<int32_t(uint32_t actor)> gate_anim_closed{0x0024D1EC};
inline constexpr Routine<void(uint32_t actor)> gate_close{0x0024D224};
inline constexpr Routine<int32_t(uint32_t actor, Unread)> func_0024D268{0x0024D268};
inline constexpr Routine<void(uint32_t actor, Unread)> func_0024D2B0{0x0024D2B0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> gate_open_step{0x0024D2F4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024D35C{0x0024D35C};
inline constexpr Routine<void(uint32_t event)> func_0024D378{0x0024D378};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> func_0024D3A8{0x0024D3A8};
inline constexpr Routine<void(uint32_t event)> gate_persist_record_off{0x0024D3C4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> prop_init{0x0024D3F8};
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> func_0024D4DC{0x0024D4DC};
inline constexpr Hook<void(uint32_t actor, uint32_t controller, uint32_t arg)> prop_dispatch{0x0024D4DC};
// This name and prop_play_anim share 0x0024D510. id is signed and third, after c, whereas
// actor_play_anim takes its id second and a force word third, so the two calls don't have the same
// layout.
inline constexpr Routine<void(uint32_t actor, uint32_t c, int32_t id)> actor_anim_start_reset{0x0024D510};
inline constexpr Routine<void(uint32_t actor, uint32_t c, int32_t id)> prop_play_anim{0x0024D510};
inline constexpr Routine<int32_t(Unread, uint32_t c)> prop_anim_current{0x0024D554};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> prop_idle_cycle{0x0024D560};
// Needs an event word after c, while prop_appear takes only the first two arguments. They are
// separate entries, and changing a caller from one to the other means adding or removing that
// event.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t event)> prop_appear_playing{0x0024D5E0};
inline constexpr Routine<void(uint32_t actor)> prop_remove{0x0024D630};
inline constexpr Routine<void(uint32_t event)> prop_persist_record_on{0x0024D678};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> prop_appear{0x0024D6A8};
inline constexpr Routine<void(uint32_t event)> func_0024D714{0x0024D714};
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t event)> prop_cutscene{0x0024D744};
inline constexpr Routine<void(uint32_t event)> prop_cutscene_stored{0x0024D794};
// The address moves from 0x0024D794 to 0x002511F0 here and then to 0x00262D84 for the choice
// routines. The list argument is second here but first in choice_add and choice_pick.
inline constexpr Routine<void(uint32_t object, uint32_t list)> object_hit_actor{0x002511F0};
inline constexpr Routine<void(uint32_t list)> choice_clear{0x00262D84};
// value and weight are signed 16-bit, so each must lie between -32768 and 32767; converting 40000
// would give -25536. They are adjacent and of equal type, so a swapped pair compiles. The returned
// word is there to be checked after an add.
inline constexpr Routine<uint32_t(uint32_t list, int16_t value, int16_t weight)> choice_add{0x00262D8C};
// Returns int32_t although choice_add takes its value as int16_t, so a negative result keeps its
// sign when stored in a signed variable. It takes the same list that choice_clear and choice_add
// work on, so clearing comes before the adds for a new choice.
inline constexpr Routine<int32_t(uint32_t list)> choice_pick{0x00262DD0};

}  // namespace sym
