// Guest addresses of the behaviours' named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Binds fixed guest addresses to C++ signatures, so that call_guest can place the arguments and
// take the result with the right types. A constant serves as a call target, as when
// sweeper_attack_update calls sweeper_turn_step, or as a plain value, as when
// actor_status4_effect_spawn stores the effect's update, after-move and transform routines in its
// controller. Unread holds the place of an argument the routine does not read, so the later ones
// keep their positions. The signatures leave out the Guest& that the C++ definitions take first.
// Change an address, a type or a position only together with the definition.
inline constexpr Routine<int32_t(uint32_t player)> held_item_tint{0x002231AC};
// Has a third argument that the update routines around it lack, so it cannot stand in for one of
// them.
inline constexpr Routine<void(uint32_t actor, uint32_t controller, uint32_t record)> held_item_draw{0x002232E8};
// Objects are passed as uint32_t guest addresses, so the compiler accepts actor and controller in
// the wrong order without a word; the parameter names are the only guide.
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> held_item_update{0x00223528};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_update{0x00223764};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_alt7_update{0x002238AC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_ready_toggle_update{0x00223A10};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_swing_refire_update{0x00223B68};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_swing_ready_update{0x00223D74};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_alt7_ammo3_update{0x00223EE0};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_ready_toggle_ammo3_update{0x00224070};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_spin_refire_update{0x0022421C};
// Returns a word where the refire and ready updates nearby return nothing. Declaring it void would
// lose the result for a caller that tests it.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_spin_try_fire{0x0022445C};
// Same signature as weapon_refire_update at 0x00223764. Only the address tells the two apart, so
// exchanging them still compiles.
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_update_b{0x002245D0};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_ready_hold_update{0x00224728};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_modes_refire_update{0x00224850};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_modes_refire_plain_update{0x00224AB8};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_modes_try_fire{0x00224CAC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_alt5_update{0x00224F44};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_try_fire_toggle7{0x002250AC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_switch_update{0x002251B8};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_metered_refire_update{0x002252EC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_metered_ready_update{0x002256E8};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_lower_update{0x00225880};
// The state s is signed, and the call returns a word, unlike the void state changes that
// sweeper_attack_update makes through actor_set_state.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller, int32_t s)> player_subactor_set_state{
    0x002259D0};
// arg belongs in the third position. The second is not read but must still be filled, with
// guest::unread, or arg would move up into it.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t arg)> held_item_fire_if_requested{0x00225A08};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> player_subactor_init{0x00225A54};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_equip_and_raise{0x00225ABC};
// Takes no arguments at all, yet has an address of its own: a guest word that holds 0x00225BAC has
// to find this entry and no other empty one.
inline constexpr Routine<void()> weapon_no_op{0x00225BAC};
// The _b entry below lies 0xC4 bytes higher (0x00225C78 - 0x00225BB4) and takes the same
// arguments, so a mix-up of the two shows only at run time.
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_equip_selected{0x00225BB4};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_equip_selected_b{0x00225C78};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_plain_update{0x00225D3C};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_try_fire{0x00225E0C};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_ready_update{0x00225EC8};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_start_cooldown{0x00225FDC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_plain_alt7_update{0x00226024};
// Differs in type from the void updates on either side of it: the word it returns has to be kept
// in the signature.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_try_fire_toggle{0x002260F0};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_equip_clear_window{0x00226204};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_clear_window{0x002262CC};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_swing_try_fire{0x0022630C};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_plain_alt7_ammo3_update{0x00226428};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_try_fire_toggle_ammo3{0x00226508};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_spin_equip{0x00226648};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_spin_refire_plain_update{0x00226750};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_spin_leave{0x00226894};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_spin_ready_update{0x002268F0};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_equip_clear_zoom{0x002269AC};
// Takes the actor alone; the equip entry above it also wants the controller.
inline constexpr Routine<void(uint32_t actor)> weapon_clear_zoom{0x00226A84};
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t controller)> weapon_try_fire_hold{0x00226AC4};
// The controller is the first argument here, not the second as in the neighbouring routines.
// Passing the actor first by habit would make the routine read the wrong record.
inline constexpr Routine<int32_t(uint32_t controller)> weapon_modes_fire_state{0x00226BA4};
// The first argument is named player, not actor as in weapon_modes_try_fire, so check which
// address a caller holds before passing it on.
inline constexpr Routine<uint32_t(uint32_t player, uint32_t controller)> weapon_modes_has_ammo{0x00226BEC};
// Only the actor is passed; a routine that needs more has to reach it from there.
inline constexpr Routine<void(uint32_t actor)> weapon_modes_tick{0x00226C64};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_modes_ready_update{0x00226CFC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_toggle_sound_equip{0x00226E10};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_refire_plain_alt7_sound_update{0x00226EFC};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_lower_update_guarded{0x00226FF4};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_ready_toggle7_update{0x00227024};
inline constexpr Routine<void(uint32_t actor, uint32_t controller)> weapon_fire_on_release{0x002270B4};
// Has no parameters, so a caller cannot choose the player or the line.
inline constexpr Routine<void()> voice_first_player_line_with_notice{0x0023C6A8};
// The fourth position is not read, which puts the coordinates one place later than in msg_send.
// Arguments forwarded from here to a msg_send-shaped routine must drop that place, or every value
// after id is shifted.
inline constexpr Hook<void(uint32_t target, uint32_t sender, uint32_t id, Unread, float x, float y, float z,
                           uint32_t w3, uint32_t w4)>
    msg_broadcast{0x00262EB8};
// Follows msg_send up to w4, then adds three style words, and returns nothing. It therefore cannot
// be called through the common eight-argument message signature.
inline constexpr Hook<void(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                           uint32_t w4, uint32_t style0, uint32_t style1, uint32_t style2)>
    hit_apply{0x002632A4};
// The common message shape: three words, three floats, two more words, and a word returned.
// msg_send_alt and the entries from msg_play_sound_at to msg_stop_state_sound repeat it exactly.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_send{0x002639B4};
// Identical in type to msg_send and 0x64 bytes above it (0x00263A18 - 0x002639B4), so only the
// name warns of a wrong choice.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_send_alt{0x00263A18};
// Not of the message shape although it stands among the messages: it takes an actor, a point and a
// signed mark, and has no sender or id.
inline constexpr Routine<void(uint32_t actor, float x, float y, float z, int32_t mark)> floor_area_set_at{0x00263A7C};
// From here to msg_stop_state_sound every entry has the same parameters in the same order, so one
// caller can reach any of them by address. A changed parameter in a single entry would break that.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_play_sound_at{0x00263AEC};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_spawn_object{0x00263B9C};
// x, y and z are floats while w3 and w4 are raw words. A float meant for one of the last two needs
// its bit pattern passed, since a plain conversion would turn 0.5 into 0.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_direct_k19{0x00263BD0};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_k19{0x00263C30};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_turn_k19{0x00263C88};
// Keeps all eight parameters and the result although the next entry begins only 8 bytes later
// (0x00263CE8 - 0x00263CE0). The full signature is what lets it be called like its neighbours.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_ignore_1{0x00263CE0};
// Its counterpart msg_floor_area_unmark has the same signature, so the choice between the two
// rests on the address alone.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_floor_area_mark{0x00263CE8};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_floor_area_unmark{0x00263D1C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_flash_views{0x00263D4C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_ignore_2{0x00263DD0};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_player_fire_at{0x00263DD8};
// The mode 1 entry comes before mode 0 because the order here follows the addresses, 0x00263E1C
// and then 0x00263EB0, not the number in the name.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_shake_mode1{0x00263E1C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_shake_mode0{0x00263EB0};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_show_text{0x00263F40};
// This entry and the five after it lie 0x58 bytes apart, from 0x00263FD4 to 0x0026418C, with plain
// and turn forms alternating. An address that breaks the step is a sign of a typing slip.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_k20{0x00263FD4};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_turn_k20{0x0026402C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_k21{0x00264084};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_turn_k21{0x002640DC};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_k22{0x00264134};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_hit_area_turn_k22{0x0026418C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_rumble{0x002641E4};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_ignore_3{0x002642A0};
// Shares its type with msg_play_sound_at, so putting one in place of the other compiles and
// changes only which guest code runs.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_play_sound_filtered{0x002642A8};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_spawn_object_filtered{0x00264330};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_owner_go_to_point{0x002643B0};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_clear_sender_words{0x0026444C};
// The third object-spawning message, after the plain and the filtered one; all three accept the
// same call.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_spawn_object_once{0x0026446C};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_deactivate_actor{0x002644D4};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_show_player_notice{0x0026454C};
// Compare msg_owner_go_to_point: both receive receiver and sender in the same positions, so a
// caller does not reorder them to switch between the two.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_sender_go_to_point{0x002645B0};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_remove_actor{0x00264620};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_set_model_variant{0x00264780};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_first_player_say{0x00264790};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_group_line{0x002647B4};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_move_first_player_to_start{0x002647D8};
// Start and stop are separate entries 0x48 bytes apart (0x0026484C - 0x00264804), not one entry
// with a flag.
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_start_state_sound{0x00264804};
inline constexpr Hook<uint32_t(uint32_t receiver, uint32_t sender, uint32_t id, float x, float y, float z, uint32_t w3,
                               uint32_t w4)>
    msg_stop_state_sound{0x0026484C};
// The signed type is the third argument; the unread second one must be filled to keep it there.
inline constexpr Routine<uint32_t(uint32_t p, Unread, int32_t type)> pickup_dispatch{0x00275510};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> character_switch{0x002756A4};
// Has the item handler's shape: the player first, the item definition second, and a non-zero
// result when the item is taken. A handler that returned nothing would leave its caller unable to
// tell.
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> pickup_ammo{0x002759FC};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> pickup_apply{0x00275C48};
inline constexpr Routine<void(uint32_t p)> player_pickup_effects_update{0x00275E98};
// The second argument is named item, not d as in the handlers, and nothing is returned, so this is
// not itself of the handler's shape.
inline constexpr Routine<void(uint32_t p, uint32_t item)> pickup_try_collect{0x0027634C};
// i and amount are both signed and adjacent, so exchanging them compiles: index 3 with amount 20
// would become index 20 with amount 3.
inline constexpr Routine<uint32_t(uint32_t p, int32_t i, int32_t amount)> player_ammo_add{0x002763FC};
// Reads neither argument, so its answer cannot depend on the player or the item, yet it keeps both
// places and the result to be callable as a handler.
inline constexpr Routine<uint32_t(Unread, Unread)> pickup_refuse{0x00276480};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> pickup_health{0x00276488};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> pickup_character_token{0x00276570};
// text and sound may each be 0 for none, independently of one another. text is an unsigned word,
// sound a signed number.
inline constexpr Routine<void(uint32_t p, uint32_t text, int32_t sound)> pickup_feedback{0x0027669C};
// Takes no duration, unlike show_cannot_carry in pickups.h, so a caller that needs a particular
// time has to use the C++ function.
inline constexpr Routine<void(uint32_t p)> pickup_show_cannot_carry{0x00276730};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t d)> pickup_weapon_for_ammo{0x00276770};
inline constexpr Routine<void(uint32_t rec)> game_options_init{0x00276830};
// index is a single byte and holds 0 to 255; 256 narrowed to it becomes 0.
inline constexpr Routine<void(uint32_t entry, uint8_t index)> game_options_entry_reset{0x00276988};
// Two argument-free entries stand 8 bytes apart here. Each keeps its own constant because each
// address can be referred to separately.
inline constexpr Routine<void()> game_options_nop_1{0x002769CC};
inline constexpr Routine<void()> game_options_nop_2{0x002769D4};
inline constexpr Routine<void()> music_duck_in_mode13{0x002769DC};
// Takes a record and returns a signed number, while music_duck_in_mode13 above takes and returns
// nothing; the two are not interchangeable.
inline constexpr Routine<int32_t(uint32_t rec)> music_duck_by_flag{0x00276A08};
// The cursor is the address of a block inside the controller: sweeper_attack_update passes c +
// C::path_cursor with the actor as follower, and only when the move's report names a path target
// within reach.
inline constexpr Routine<void(uint32_t cursor, uint32_t follower)> path_cursor_step{0x00283298};
// position is one word here, not three floats as in floor_area_set_at, so coordinates cannot be
// passed directly.
inline constexpr Routine<void(uint32_t cursor, uint32_t path, uint32_t position)> path_cursor_start{0x002833C4};
inline constexpr Routine<uint32_t(uint32_t cursor)> path_cursor_point{0x00283400};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_init{0x00284BD0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_react_update{0x00284FE0};
// The report comes fourth, after the marker, while creature_steer takes it third. Both are
// addresses, so the compiler does not notice an exchange.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t marker, uint32_t report)> creature_marker_test{
    0x0028547C};
// Needs both records filled first. sweeper_attack_update runs actor_move for the report, then
// actor_home_delta, and calls this last, with both in a stack frame that ends when the update
// returns.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t report, uint32_t home_delta)> creature_steer{
    0x00285690};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_move_update{0x00285900};
// Besides the signed result it takes two further addresses, out_class and out_type, so a caller
// has to supply guest memory for both, for example from a GuestFrame.
inline constexpr Routine<int32_t(uint32_t actor, uint32_t desc14, uint32_t c, uint32_t out_class, uint32_t out_type)>
    creature_child_choose{0x00285D28};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_child_spawn{0x0028603C};
// Margin and rate are floats carried as bit patterns in integer arguments, so callers use
// std::bit_cast: a rate of 0.25 is passed as 0x3E800000. request is an address, 0 in the wind-up.
// In the back sweep it points to a flag that is cleared once the drop angles are recorded.
inline constexpr Routine<uint32_t(uint32_t actor, uint32_t margin_bits, uint32_t rate_bits, uint32_t request)>
    sweeper_turn_step{0x00286340};
// Depends on sweeper_attack_enter having reset the phase, the drop count and the record request.
// Phase 0 runs the wind-up and phase 1 the back sweep; on arrival it sets state 4.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> sweeper_attack_update{0x0028678C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_appear{0x00286A60};
inline constexpr Routine<void(uint32_t actor, Unread)> creature_show{0x00286AD8};
// The placement stays third behind an unread place, and the first argument is named object, not
// actor.
inline constexpr Routine<void(uint32_t object, Unread, uint32_t placement)> actor_cutscene_request{0x00286B20};
// Only the controller is read, but it must still go in the second position; a lone first argument
// would leave it unset.
inline constexpr Routine<void(Unread, uint32_t c)> creature_offsets_clear{0x00286B3C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_object_spawn{0x00286B4C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_anim_end_return{0x00286C18};
// Resets the sweep's globals before it looks for a player, so they are fresh even when none is
// found; the old snapshot and target then remain. Since these words are shared, one creature
// entering restarts the sweep of another.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> sweeper_attack_enter{0x00286C7C};
// The addresses 0x00286CFC, 0x00286D04 and 0x00286D0C are 8 bytes apart, so the two argument-free
// entries fill the gap before the next routine exactly.
inline constexpr Routine<void()> creature_noop_1{0x00286CFC};
inline constexpr Routine<void()> creature_noop_2{0x00286D04};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_anim_end_next{0x00286D0C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_pursue_update{0x00286DA8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_vary_init{0x00286F8C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> creature_death_check{0x00287058};
// Takes four words in a row, like creature_steer, and returns nothing; any change it makes has to
// go through the addresses it is given.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t r, uint32_t h)> creature_steer_air{0x0028710C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> follower_update{0x00287288};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_chase_update{0x00287548};
inline constexpr Routine<void(Unread, uint32_t c)> wanderer_enter{0x0028771C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> follower_lose_target{0x002877C0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t r, uint32_t h)> follower_steer_air{0x002878A8};
// Three positions with the last one unread: the shape shared by the flyer, diver, companion,
// wobbler and boss touch hooks further down.
inline constexpr Routine<void(uint32_t a, uint32_t c, Unread)> collectable_touch_hook{0x00287A20};
// Report third and home fourth, the same order as creature_steer, so a caller that has filled both
// records can pass them on unchanged.
inline constexpr Routine<void(uint32_t a, uint32_t c, uint32_t report, uint32_t home)> character_steer_to_point{
    0x00287C98};
inline constexpr Routine<void(uint32_t a, uint32_t c)> character_idle_update{0x00287E84};
// Has the three-position shape of the touch hooks, although its name does not say so.
inline constexpr Routine<void(uint32_t actor, uint32_t controller, Unread)> actor_despawn{0x00288004};
// Reads no actor, while character_talk_timer_init two lines below reads both arguments. Passing
// the real actor to either is harmless; passing guest::unread suits only this one.
inline constexpr Routine<void(Unread, uint32_t c)> collectable_init{0x002880AC};
inline constexpr Routine<void(Unread, uint32_t c)> character_timer_update{0x002880E0};
inline constexpr Routine<void(uint32_t a, uint32_t c)> character_talk_timer_init{0x00288178};
inline constexpr Routine<void()> character_noop_1{0x00288210};
inline constexpr Routine<void(uint32_t a, uint32_t c)> character_watch_update{0x00288218};
inline constexpr Routine<void(uint32_t a, uint32_t c)> character_walk_update{0x00288358};
inline constexpr Routine<void()> character_noop_2{0x0028840C};
inline constexpr Routine<void(uint32_t a, uint32_t c)> character_greet_update{0x00288414};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_state_circle{0x00288518};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> flyer_touch_hook{0x00288778};
inline constexpr Routine<void(Unread, uint32_t c)> flyer_init{0x00288818};
inline constexpr Routine<void(Unread, Unread)> flyer_nop{0x00288838};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_state_chase{0x00288840};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_pick_circle_point{0x00288934};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> flyer_state_fly{0x00288A78};
// Wants the report but no home delta, so a move that fills the report has to come first.
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t report)> flyer_turn_to_target{0x00288B34};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> diver_touch_hook{0x00288B60};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_state_stalk{0x00288D08};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_state_circle{0x00289040};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_state_fall{0x0028933C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_init{0x002894BC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_set_strike_point{0x0028954C};
// The actor is unread here but read by diver_set_strike_point above, so a caller of both cannot
// leave it out of both.
inline constexpr Routine<void(Unread, uint32_t c)> diver_pick_circle_point{0x00289568};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_recover{0x002896A4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> diver_death_enter{0x002896CC};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t report, uint32_t home)> diver_steer{0x002897A0};
// Returns a float, so call it as call_guest<float>, as approach is called; asking for an integer
// would not give the altitude. point is the second argument.
inline constexpr Routine<float(Unread, uint32_t point)> diver_random_altitude{0x0028989C};
inline constexpr Routine<uint32_t(uint32_t p)> companion_spawn_for_player{0x00289910};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> companion_update{0x00289AEC};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> companion_touch_hook{0x00289C64};
inline constexpr Routine<void(uint32_t actor, uint32_t c, uint32_t report, uint32_t home)> companion_steer{0x00289E44};
// Takes only the player, and returns nothing that says whether there was a link to destroy.
inline constexpr Routine<void(uint32_t p)> player_link_destroy{0x0028A130};
// Damage goes in and the result comes out as signed numbers. The source stands between player and
// damage, so the order differs from player_ammo_add.
inline constexpr Routine<int32_t(uint32_t p, uint32_t source, int32_t damage)> player_link_absorb_damage{0x0028A200};
inline constexpr Routine<void(Unread, uint32_t c)> companion_init{0x0028A334};
// Three unread places match actor, controller and hit record, the order in which strike passes
// them on to actor_call_hook.
inline constexpr Routine<void(Unread, Unread, Unread)> companion_hit_ignore{0x0028A3D8};
// The record is third, as in the order strike uses, with the controller's place unread. The hit
// data is therefore reached only through the record.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t record)> actor_apply_hit_damage{0x0028A3E0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> companion_state_follow{0x0028A460};
// Returns 1 when an effect was placed and 0 otherwise, in which case the victim's status bit stays
// clear. object may be 0; otherwise the transform hook frees it once the effect has node matrices.
inline constexpr Routine<uint32_t(uint32_t source, uint32_t victim, int32_t hit_index, uint32_t object)>
    actor_status4_effect_spawn{0x0028A510};
// Stored as the controller's model_matrix_cb, not called directly by the effect. It divides by the
// victim's maximum hit points, which therefore must not be zero.
inline constexpr Routine<void(uint32_t effect, uint32_t c)> status4_effect_transform{0x0028A750};
// Stored as update_cb. When the effect ends it releases the effect actor back to the pool, so the
// effect's address must not be used afterwards.
inline constexpr Routine<void(uint32_t effect, uint32_t c)> status4_effect_update{0x0028A9B0};
// Does nothing but is still stored as after_move_cb, so the callback word holds a valid routine
// address.
inline constexpr Routine<void(Unread, Unread, Unread)> status4_effect_after_move{0x0028AC24};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_hover_step{0x0028AC30};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_init{0x0028AF14};
// The third place is unread, so the outcome cannot depend on whatever the caller puts there.
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> wobbler_touch_hook{0x0028AFD4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_state_idle{0x0028B060};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_check_count{0x0028B104};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_death_enter{0x0028B134};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> wobbler_state_dead{0x0028B200};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> boss_touch_hook{0x0028B2E8};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> actor_behaviour_state4{0x0028B478};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_state_regen{0x0028B738};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_init{0x0028B8B0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_health_watch{0x0028B968};
// This entry and the next two are 0x28 bytes apart, ending where boss_state_track begins at
// 0x0028BAC4.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_55{0x0028BA4C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_17_a{0x0028BA74};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_4_a{0x0028BA9C};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_state_track{0x0028BAC4};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_57{0x0028BB40};
// Reads neither actor nor controller, so the effect cannot vary with who calls it. boss_device_off
// takes the same two unread places.
inline constexpr Routine<void(Unread, Unread)> boss_device_on{0x0028BB68};
inline constexpr Routine<void(Unread, Unread)> boss_device_off{0x0028BB90};
// Distinct from the _a and _c entries by address only; replacing one with another compiles.
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_4_b{0x0028BBB8};
inline constexpr Routine<void(Unread, uint32_t c)> boss_set_mode_1{0x0028BBE0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_17_b{0x0028BBF0};
inline constexpr Routine<void(Unread, uint32_t c)> boss_aim_start{0x0028BC18};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_state_return{0x0028BC70};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_device_init{0x0028BD84};
// Reads the controller alone, while boss_device_init above needs the actor as well.
inline constexpr Routine<void(Unread, uint32_t c)> boss_device_step{0x0028BDC0};
inline constexpr Routine<void(uint32_t actor, uint32_t c, Unread)> boss_device_struck{0x0028BE54};
inline constexpr Routine<void(Unread, Unread)> boss_nop{0x0028BE80};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_60{0x0028BE88};
// Both places are unread, so whatever it wakes is not found through the caller's arguments.
inline constexpr Routine<void(Unread, Unread)> boss_wake{0x0028BEB0};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim25_to_61{0x0028BEEC};
inline constexpr Routine<void(uint32_t actor, uint32_t c)> boss_anim_to_4_c{0x0028BF18};
inline constexpr Routine<void(Unread, uint32_t c)> bumper_init{0x0028BF40};
// Reads only the actor. The two unread places keep the three-argument form of the other touch
// hooks, so it can be called in the same way.
inline constexpr Routine<void(uint32_t actor, Unread, Unread)> bumper_touch_hook{0x0028BF50};

}  // namespace sym
