// Guest addresses of the front end's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed. Where one name was used for two
// addresses, the second carries its address as a suffix.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// The option callbacks take three arguments, and Unread marks the slots whose value the routine
// does not use, so the argument it does use keeps its position. The change routine here takes inst
// as its second argument, while the matching text routine takes state as its first. Dropping an
// Unread would shift inst into the wrong slot.
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> option_layout_change{0x00276A58};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_layout_text{0x00276AA8};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> option_split_change{0x00276AF8};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_split_text{0x00276B50};
// The volume routines are not stored as neat pairs. By address they run a change, b text, b
// change, a text, c change, c text, so match a text routine to its change routine by the letter in
// the name, never by the neighbouring line.
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> option_volume_a_change{0x00276BA0};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_volume_b_text{0x00276BFC};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> option_volume_b_change{0x00276C40};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_volume_a_text{0x00276CAC};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> option_volume_c_change{0x00276CF0};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_volume_c_text{0x00276D54};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_sound_mode_text{0x00276D98};
// Toggles use none of their three arguments, so a toggle cannot learn from its call which item or
// menu triggered it. The three slots stay in the signature because the toggle is called with the
// same argument count as the other option callbacks.
inline constexpr Routine<int32_t(Unread, Unread, Unread)> option_sound_mode_toggle{0x00276DD4};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_subtitles_text{0x00276DFC};
inline constexpr Routine<int32_t(Unread, Unread, Unread)> option_subtitles_toggle{0x00276E38};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_hud_text{0x00276E54};
inline constexpr Routine<int32_t(Unread, Unread, Unread)> option_hud_toggle{0x00276E90};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_video_mode_text{0x00276EAC};
// This one takes state in the first slot, although the other option routines named change take
// inst in the second. Code that copies the call pattern of option_layout_change would hand it its
// argument in a slot it does not use.
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> option_video_mode_change{0x00276F0C};
inline constexpr Routine<void()> cutscene_stop{0x0028C508};
// The argument is a row, whereas cutscene_start takes an id. Both are plain int32_t, so the
// compiler accepts either number in either call; keep the two apart by hand when moving a value
// between them.
inline constexpr Routine<int32_t(int32_t row)> cutscene_play{0x0028C644};
// The curve routines take the guest address for the result as their first argument and the time as
// their last. The caller must own writable guest memory at out before calling, since the vector is
// not returned as a host value.
inline constexpr Routine<uint32_t(uint32_t out, uint32_t keys, int32_t count, float time)> cutscene_curve_eval{
    0x0028C944};
inline constexpr Routine<uint32_t(uint32_t out, float time)> cutscene_eval_position{0x0028CD08};
inline constexpr Routine<uint32_t(uint32_t out, float time)> cutscene_eval_target{0x0028CEB8};
inline constexpr Routine<uint32_t(uint32_t out, float time)> cutscene_overlay_colour_at{0x0028D068};
inline constexpr Routine<void(uint32_t view)> cutscene_camera_apply{0x0028D21C};
inline constexpr Routine<void()> cutscene_bars_draw{0x0028D490};
inline constexpr Routine<void(uint32_t view)> cutscene_view{0x0028D6E8};
inline constexpr Routine<int32_t(int32_t id)> cutscene_start{0x0028DAF4};
// This takes an explicit span from one time to another plus a flush flag, while
// cutscene_fire_due_events takes no arguments at all. Use this one where the caller controls the
// interval, and keep from before to in the argument list, as both are floats and a swap compiles.
inline constexpr Routine<void(float from, float to, int32_t flush)> cutscene_fire_events{0x0028DC1C};
// The float track is evaluated without a time argument, unlike cutscene_fov_at and
// cutscene_overlay_alpha_at, so the moment it samples has to come from guest state and must be set
// up before the call.
inline constexpr Routine<float()> cutscene_eval_float_track{0x0028DDA0};
inline constexpr Routine<void()> cutscene_step{0x0028DED8};
inline constexpr Routine<uint32_t(uint32_t out)> cutscene_first_angles{0x0028E11C};
inline constexpr Routine<void()> cutscene_reset_events{0x0028E2C0};
inline constexpr Routine<int32_t()> cutscene_pending{0x0028E3B0};
inline constexpr Routine<int32_t()> cutscene_row_count{0x0028E3C8};
// This is a separate routine from cutscene_is_playing, which lives at 0x0028E90C. The names read
// alike but the addresses differ, so a fake registered for one does not cover callers of the
// other.
inline constexpr Routine<int32_t()> cutscene_playing{0x0028E3DC};
inline constexpr Routine<int32_t()> cutscene_in_window{0x0028E3F0};
inline constexpr Routine<int32_t()> cutscene_window_passed{0x0028E438};
inline constexpr Routine<int32_t()> cutscene_idle{0x0028E46C};
inline constexpr Routine<uint32_t(uint32_t out)> cutscene_first_position{0x0028E494};
inline constexpr Routine<uint32_t(uint32_t out)> cutscene_first_target{0x0028E55C};
inline constexpr Routine<void()> cutscene_init{0x0028E62C};
inline constexpr Routine<void()> cutscene_enable{0x0028E67C};
inline constexpr Routine<void()> cutscene_disable{0x0028E690};
inline constexpr Routine<int32_t()> cutscene_is_enabled{0x0028E6A0};
inline constexpr Routine<int32_t()> cutscene_follows_player{0x0028E6B0};
inline constexpr Routine<int32_t()> cutscene_holds_music{0x0028E718};
inline constexpr Routine<int32_t()> cutscene_holds_ambience{0x0028E740};
inline constexpr Routine<void(int32_t on)> cutscene_set_bars_forced{0x0028E768};
// Code that is keyed by address cannot tell this name from the next one: both resolve to
// 0x0028E778, and one implementation has to serve callers of both. Their signatures must stay
// identical, and a change to one value means changing the other.
inline constexpr Routine<float()> cutscene_far_distance{0x0028E778};  // also cutscene_view_scale
inline constexpr Routine<float()> cutscene_view_scale{0x0028E778};
inline constexpr Routine<float()> cutscene_total_duration{0x0028E798};
inline constexpr Routine<uint32_t()> cutscene_shot_count{0x0028E848};
// A shot has a position and a target, and each comes as a curve or as a still, which gives four
// lookups by shot number. This one sits apart from the other three, which follow at 0x0028EAF8,
// 0x0028EB48 and 0x0028EB98, 0x50 bytes apart.
inline constexpr Routine<uint32_t(int32_t shot)> cutscene_shot_position_curve{0x0028E874};
inline constexpr Routine<uint32_t()> cutscene_overlay_track{0x0028E8C0};
// General helpers such as this, spline_bend_term and lerp_float stand among the cutscene routines
// because the list is sorted by address, not by subject. The bit index is signed and the result is
// an unsigned word, so compare it with zero rather than with one.
inline constexpr Routine<uint32_t(uint32_t words, int32_t bit)> bit_array_test{0x0028E8E8};
inline constexpr Routine<int32_t()> cutscene_is_playing{0x0028E90C};
// Abort and cutscene_stop are two entries, at 0x0028E920 and 0x0028C508, both without arguments or
// result. Since the signatures match, choosing the wrong one gives no compile error.
inline constexpr Routine<void()> cutscene_abort{0x0028E920};
inline constexpr Routine<void()> cutscene_advance_time{0x0028E984};
inline constexpr Routine<uint32_t()> cutscene_table_get{0x0028E9E4};
inline constexpr Routine<float(float c0, float c1, float v)> spline_bend_term{0x0028EA54};
inline constexpr Routine<float(float a, float b, float t)> lerp_float{0x0028EA94};
inline constexpr Routine<uint32_t(int32_t shot)> cutscene_shot{0x0028EAB8};
inline constexpr Routine<uint32_t(int32_t shot)> cutscene_shot_position_still{0x0028EAF8};
inline constexpr Routine<uint32_t(int32_t shot)> cutscene_shot_target_still{0x0028EB48};
inline constexpr Routine<uint32_t(int32_t shot)> cutscene_shot_target_curve{0x0028EB98};
inline constexpr Routine<uint32_t()> cutscene_fov_track{0x0028EBE4};
// The alpha and field of view lookups return their float directly, so they need no out address.
// That sets them apart from cutscene_overlay_colour_at, which takes out before time.
inline constexpr Routine<float(float time)> cutscene_overlay_alpha_at{0x0028EC0C};
inline constexpr Routine<float(float time)> cutscene_fov_at{0x0028ED18};
inline constexpr Routine<void(uint32_t ref, uint32_t record)> cutscene_request_for{0x0028EE44};
inline constexpr Routine<void()> cutscene_fire_due_events{0x0028EF84};
// The values y come before the abscissae x, the reverse of the usual reading order, and y2 is the
// last argument. All three are guest addresses of the same host type, so a swapped pair compiles
// and gives wrong results. cutscene_curve_build follows the same order, points before times.
inline constexpr Routine<void(int32_t n, uint32_t y, uint32_t x, uint32_t y2)> spline_second_derivatives{0x0028EFF0};
inline constexpr Routine<void(int32_t n, uint32_t points, uint32_t times, uint32_t out)> cutscene_curve_build{
    0x0028F368};
// The request address goes in the second slot; the first is passed but not used. Calling it with
// the request first would leave the routine working from whatever stands in slot two.
inline constexpr Routine<void(Unread, uint32_t request)> cutscene_data_expand{0x0028F7A4};
// The next entry starts 8 bytes later, at 0x0028FB24, which is room for two 4-byte MIPS
// instructions: the return and one operation in its delay slot. Nothing that short can test the
// block address first.
inline constexpr Routine<uint32_t(uint32_t block)> array_records{0x0028FB1C};
// The size goes in and a guest address comes out; scratch_free takes an address back without a
// size. Keep the returned address for the matching free, because no other argument identifies the
// allocation.
inline constexpr Routine<uint32_t(uint32_t size)> scratch_alloc{0x0028FB24};
inline constexpr Routine<void(uint32_t array)> scratch_free{0x0028FB68};
inline constexpr Routine<uint32_t(uint32_t stored_shot)> cutscene_shot_expanded_size{0x0028FB8C};
// The addresses jump here from 0x0028FB8C to 0x00400000. The list is still ascending, so a new
// entry belongs where its address falls, even when its subject matches a group on the other side
// of the gap.
inline constexpr Routine<void()> video_mode_select{0x00400000};
// Six signed values in the same order are shared by this routine and by video_mode_change and
// video_mode_set. Because the types are identical, the order is the sole protection against mixing
// up sizes and the values that follow them.
inline constexpr Routine<void(int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty)> video_mode_apply{
    0x00400160};
inline constexpr Routine<void()> video_mode_cycle{0x00400444};
inline constexpr Routine<void(int32_t index)> video_mode_set_index{0x004005C4};
inline constexpr Routine<void()> video_mode_refresh{0x004005E8};
inline constexpr Routine<uint32_t()> video_mode_name{0x004006A4};
// Both this name and video_mode_set stand for 0x00400710, so they are one routine with one
// behaviour. Registering or faking it under one name affects callers that use the other, and the
// two signatures have to change together.
inline constexpr Routine<void(int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty)> video_mode_change{
    0x00400710};
inline constexpr Routine<void(int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty)> video_mode_set{
    0x00400710};
inline constexpr Routine<uint32_t(uint32_t state)> menu_format_value{0x00400DB8};
inline constexpr Routine<int32_t(uint32_t state, uint32_t inst)> menu_value_adjust{0x00400F2C};
inline constexpr Routine<void(uint32_t state, uint32_t box, uint32_t inst)> menu_item_layout{0x004011C4};
// The unused third slot keeps inst fourth and text fifth. The item drawers further down share the
// first four slots but have no text argument, so this routine cannot stand in for one of them
// without supplying a text address.
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst, uint32_t text)>
    menu_draw_item_text{0x004016CC};
// Here item_box is not among the arguments used: slots two and three are both Unread, and inst
// keeps its fourth place. menu_draw_pickup_item goes further and uses state alone.
inline constexpr Routine<void(uint32_t state, Unread, Unread, uint32_t inst)> menu_draw_model_item{
    0x00401AA8};  // also func_00401AA8 (game/render/sym.h)
inline constexpr Routine<void(uint32_t state, Unread, Unread, Unread)> menu_draw_pickup_item{
    0x00401EA0};  // also func_00401EA0 (game/render/sym.h)
// The manager comes last here, after eight arguments in total, while menu_open takes it first.
// Every argument is a uint32_t, so a list copied from one call to the other compiles in the wrong
// order.
inline constexpr Routine<void(uint32_t inst, uint32_t handle, uint32_t desc, uint32_t back, uint32_t user,
                              uint32_t controller, uint32_t user2, uint32_t manager)>
    menu_setup{0x00402128};
inline constexpr Routine<void(uint32_t inst, int32_t direction)> menu_move_cursor{0x0040239C};
// The singular names menu_update and menu_draw_panel work on one inst and also take its manager.
// The plural menus_update and menus_draw take just the manager. The argument counts differ, which
// makes a mix-up of the two forms a compile error.
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> menu_update{0x00402528};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> menu_draw_panel{0x00402928};
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t source)> menu_open_back{0x00403318};
inline constexpr Routine<int32_t(uint32_t state)> menu_item_text_length{0x0040346C};
// From here to menu_draw_value the item drawers share one signature: state, item_box, an unused
// slot, inst. A caller can therefore choose between them through one call form, and a replacement
// must keep that shape.
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_text_slot{
    0x004034F4};
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_text_direct{
    0x00403518};
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_text_pair{
    0x00403538};
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_char{0x004035F4};
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_image_item{
    0x00403620};
// The gap to menu_draw_value is 8 bytes, enough for a return and its delay slot. Such stubs still
// need their own constants, because guest data that refers to a callback refers to its address.
inline constexpr Routine<void()> menu_nop{0x00403734};
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> menu_draw_value{0x0040373C};
inline constexpr Routine<uint32_t(uint32_t state, int32_t id, int32_t index)> menu_model_bind{0x0040379C};
inline constexpr Routine<uint32_t(uint32_t state)> menu_item_block{0x00403864};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_select_back{0x0040387C};
inline constexpr Routine<int32_t()> menu_return_zero{0x0040389C};
inline constexpr Routine<uint32_t(uint32_t state)> menu_item_spec_arg{0x004038A4};
// The value is passed in and the stepped value comes back, so the caller has to store the result
// itself. The order is value, step, minimum, maximum, wrap; menu_step_value_lr has the same list,
// and the two can be exchanged without a type error.
inline constexpr Routine<int32_t(uint32_t inst, int32_t value, int32_t step, int32_t minimum, int32_t maximum,
                                 int32_t wrap)>
    menu_step_value{0x004038B4};
inline constexpr Routine<int32_t(uint32_t inst, int32_t value, int32_t step, int32_t minimum, int32_t maximum,
                                 int32_t wrap)>
    menu_step_value_lr{0x00403980};
inline constexpr Routine<void(uint32_t manager)> menu_manager_init{0x00403A3C};
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t desc, uint32_t user, uint32_t controller, uint32_t user2)>
    menu_open{0x00403A6C};
// Sibling and sub take the same three arguments, with source naming the menu the request comes
// from. The difference lies wholly in the routine called, so the signature gives no warning if the
// wrong one is chosen.
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t source, uint32_t desc)> menu_open_sibling{0x00403B94};
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t source, uint32_t desc)> menu_open_sub{0x00403CD4};
inline constexpr Routine<void(uint32_t manager)> menus_update{0x00403E14};
inline constexpr Routine<void(uint32_t manager)> menus_draw{0x00403ED0};
inline constexpr Routine<int32_t(uint32_t manager)> menu_count_open{0x00403F24};
inline constexpr Routine<uint32_t(uint32_t manager)> menu_manager_view{0x00403F54};
// Openness is asked by desc, not by instance. The instance address that other routines take has
// the same host type, but it is not the key this lookup expects.
inline constexpr Routine<int32_t(uint32_t manager, uint32_t desc)> menu_is_open{0x00403F5C};
inline constexpr Routine<float(uint32_t state, int32_t font_kind)> menu_item_text_width{0x00403FA4};
inline constexpr Routine<uint32_t(uint32_t item)> menu_item_block_size{0x0040409C};
inline constexpr Routine<void(uint32_t item, uint32_t block)> menu_item_block_activate{0x004040D4};
inline constexpr Routine<uint32_t(uint32_t state, uint32_t item, uint32_t cursor, int32_t index, uint32_t instance)>
    menu_item_state_init{0x00404108};
inline constexpr Routine<uint32_t(uint32_t state)> menu_item_text_style{0x00404224};
// Getter and setter both carry the value as a float, even for items that show whole numbers.
// Integer settings pass through that conversion, and a float holds whole numbers exactly up to
// 16777216.
inline constexpr Routine<float(uint32_t state)> menu_value_get{0x00404290};
inline constexpr Routine<void(uint32_t state, float v)> menu_value_set{0x00404380};
// Mind the order: this takes instance then manager, while menu_destroy takes manager then
// instance. Both arguments are uint32_t addresses, so swapping them compiles silently.
inline constexpr Routine<void(uint32_t instance, uint32_t manager)> menu_run_close{0x004044D4};
// The same list as menu_open with back inserted between desc and user. Arguments from user onward
// therefore move one place: user is third in menu_open and fourth here.
inline constexpr Routine<uint32_t(uint32_t manager, uint32_t desc, uint32_t back, uint32_t user, uint32_t controller,
                                  uint32_t user2)>
    menu_open_with_back{0x0040451C};
inline constexpr Routine<void(uint32_t manager, uint32_t instance)> menu_destroy{0x00404648};
inline constexpr Routine<void(uint32_t inst)> text_entry_draw_field{0x004046B8};
inline constexpr Routine<int32_t(uint32_t inst)> text_entry_update{0x004048A8};
inline constexpr Routine<void(uint32_t inst, int32_t show_text)> text_entry_draw{0x00404AFC};
inline constexpr Routine<void(int32_t maximum)> text_entry_init{0x00404DA4};
inline constexpr Routine<int32_t()> text_entry_nop{0x00404DE0};
inline constexpr Routine<int32_t()> text_entry_insert{0x00404DE8};
inline constexpr Routine<int32_t()> text_entry_delete{0x00404EA0};
inline constexpr Routine<int32_t()> menu_cb_restart_play{0x00404F38};
inline constexpr Routine<void(uint32_t inst)> menu_cb_select_row3{0x00404FA4};
inline constexpr Routine<void()> levelsel_open{0x00404FB0};
inline constexpr Routine<void()> levelsel_close{0x00404FE0};
inline constexpr Routine<int32_t()> levelsel_next{0x00405038};
inline constexpr Routine<int32_t()> levelsel_prev{0x0040509C};
inline constexpr Routine<int32_t(uint32_t state)> levelsel_episode_label{0x00405100};
inline constexpr Routine<int32_t(uint32_t state)> levelsel_stage_label{0x0040514C};
inline constexpr Routine<int32_t()> menu_cb_close{0x00405198};
// The entries named menu_cb_open_sub share one signature but are distinct routines, as each can
// lead to a different menu. The first runs from 0x004051A0 to 0x004051CC, 0x2C bytes, and the
// second has the same length. A registration is needed for each address, not one for the group.
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub{0x004051A0};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_004051CC{0x004051CC};
inline constexpr Routine<int32_t(uint32_t state)> cheats_menu_visible{0x004051F8};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_0040522C{0x0040522C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00405258{0x00405258};
inline constexpr Routine<int32_t(uint32_t state)> cheat8_item_state{0x00405284};
inline constexpr Routine<void(uint32_t inst)> menu_cb_select_row1{0x004052D8};
inline constexpr Routine<void()> menu_cb_nop{0x004052E4};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> menu_cb_draw_panel{0x004052EC};
inline constexpr Routine<void()> continue_open{0x00405308};
inline constexpr Routine<int32_t(uint32_t inst)> continue_update{0x00405320};
inline constexpr Routine<int32_t(Unread, uint32_t inst)> continue_select{0x00405398};
inline constexpr Routine<int32_t(Unread, uint32_t inst)> gameover_resume{0x004053DC};
inline constexpr Routine<void(uint32_t inst)> gameover_open{0x00405444};
inline constexpr Routine<int32_t(uint32_t inst)> gameover_update{0x004054FC};
// This stub ends where cheat_code_check begins, 8 bytes on. The entries named menu_cb_stay with a
// suffix are further copies at other addresses, so one shared implementation still has to be
// registered once per address.
inline constexpr Routine<int32_t()> menu_cb_stay{0x00405618};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> cheat_code_check{0x00405620};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_back_default{0x004057B8};
// The manager is first and inst second, the opposite of cheat_code_check and the other update
// routines around it. The types do not catch a swap.
inline constexpr Routine<void(uint32_t manager, uint32_t inst, uint32_t row)> cheat_unlock_notice{0x004057DC};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> menu_cb_draw_panel_00405878{0x00405878};
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> str_compare{0x00405894};
inline constexpr Routine<void()> menu_cb_entry_init16{0x00405914};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> cheat_entry_update{0x00405930};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> menu_cb_draw_entry_panel{0x004059A8};
inline constexpr Routine<int32_t()> menu_cb_stay_004059D8{0x004059D8};
inline constexpr Routine<void(uint32_t inst)> cheat_first_unlocked_row{0x004059E0};
// The general form takes the mask and both texts from its caller. It is followed by nine select
// and update pairs that take no mask, so those have to supply their own bit.
inline constexpr Routine<int32_t(uint32_t state, uint32_t mask, uint32_t on_text, uint32_t off_text)>
    cheat_toggle_update_mask{0x00405A28};
inline constexpr Routine<int32_t(Unread, uint32_t mask)> cheat_toggle_select_mask{0x00405A7C};
// Nine select and update pairs start here, 0x88 bytes apart: 0x1C for the select and 0x6C for the
// update. From 0x00405A98 the next select is at 0x00405B20, and the last update, at 0x00405EF4,
// ends at 0x00405F60, where mp_ready_update begins. No plain cheat_toggle_select exists, so all of
// them carry a suffix.
inline constexpr Routine<int32_t()> cheat_toggle_select_00405A98{0x00405A98};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405AB4{0x00405AB4};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405B20{0x00405B20};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405B3C{0x00405B3C};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405BA8{0x00405BA8};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405BC4{0x00405BC4};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405C30{0x00405C30};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405C4C{0x00405C4C};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405CB8{0x00405CB8};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405CD4{0x00405CD4};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405D40{0x00405D40};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405D5C{0x00405D5C};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405DC8{0x00405DC8};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405DE4{0x00405DE4};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405E50{0x00405E50};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405E6C{0x00405E6C};
inline constexpr Routine<int32_t()> cheat_toggle_select_00405ED8{0x00405ED8};
inline constexpr Routine<int32_t(uint32_t state)> cheat_toggle_update_00405EF4{0x00405EF4};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> mp_ready_update{0x00405F60};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> mp_ready_draw{0x00406130};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> mp_player_count_select{0x0040638C};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> mp_level_text{0x0040649C};
inline constexpr Routine<void(Unread, Unread)> mp_ready_open{0x0040663C};
inline constexpr Routine<void()> menu_cb_nop_00406664{0x00406664};
inline constexpr Routine<int32_t()> menu_cb_stay_0040666C{0x0040666C};
// The match setup items follow the same split as the options: a text routine takes state in the
// first slot, a step routine takes inst in the second. The third slot is unused in both kinds.
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> mp_count_text{0x00406674};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> mp_level_step{0x00406718};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> mp_time_step{0x0040676C};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> mp_time_text{0x004067C0};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> mp_score_step{0x0040682C};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> mp_score_text{0x00406880};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_004068EC{0x004068EC};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00406918{0x00406918};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> mp_shared_menu_open{0x00406944};
inline constexpr Routine<int32_t(Unread, Unread, Unread)> single_mode_reset{0x0040697C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> single_menu_enter{0x004069A4};
inline constexpr Routine<int32_t(uint32_t state, Unread, Unread)> mp_item_needs_two_pads{0x004069E0};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> mp_menu_enter{0x00406A1C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00406A80{0x00406A80};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00406AAC{0x00406AAC};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00406AD8{0x00406AD8};
// A second copy of the visibility test at 0x004051F8, and both span 0x34 bytes. Menus that refer
// to this address do not reach the first copy, so a change in behaviour has to be made for both
// entries.
inline constexpr Routine<int32_t(uint32_t state)> cheats_menu_visible_00406B04{0x00406B04};
inline constexpr Routine<int32_t(uint32_t state)> cheat9_item_visible{0x00406B38};
inline constexpr Routine<int32_t()> menu_cb_mode15{0x00406B64};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> single_pick_controller_open{0x00406B8C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> savegame_open_load_menu{0x00406C5C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> mp_match_start{0x00406E0C};
inline constexpr Routine<int32_t(Unread, Unread)> mp_all_joined{0x00406EC0};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_00406F1C{0x00406F1C};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> title_banner_draw{0x00406F48};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> title_open_main{0x00407150};
inline constexpr Routine<void()> title_idle_open{0x00407190};
inline constexpr Routine<void()> menu_cb_nop_004071A8{0x004071A8};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> title_idle_update{0x004071B0};
inline constexpr Routine<void()> briefing_open{0x004072A0};
inline constexpr Routine<void()> briefing_close{0x00407438};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> briefing_draw{0x0040745C};
inline constexpr Routine<int32_t()> menu_cb_stay_004075D0{0x004075D0};
inline constexpr Routine<int32_t(Unread, Unread, Unread)> single_start{0x004075D8};
// tally_update and tally_continue, in an order not known: one entry at both.
inline constexpr Routine<int32_t(uint32_t a0, uint32_t a1, uint32_t a2)> tally_entry{0x00407608};
// The three arguments keep neutral names and are all used slots, so the signature commits to
// neither role. Whoever settles which role each entry has should check state, inst and manager
// positions before narrowing it.
inline constexpr Routine<int32_t(uint32_t a0, uint32_t a1, uint32_t a2)> tally_entry_004077AC{0x004077AC};
// This address is listed twice, here and as player_notice_show. The routine runs for either name,
// so a fake meant for one purpose also catches calls made for the other.
inline constexpr Routine<void(uint32_t player)> level_complete{0x00407AD4};
inline constexpr Routine<void(uint32_t player)> player_notice_show{0x00407AD4};
inline constexpr Routine<int32_t()> menu_cb_stay_00407CE8{0x00407CE8};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> backdrop_draw_00407CF0{
    0x00407CF0};  // backdrop_draw (game/render/sym.h) is at 0x0028451C
inline constexpr Routine<void()> savegame_begin{0x0040896C};
inline constexpr Routine<void()> savegame_end{0x004089E8};
// A function of the same name exists in game::frontend and takes a Guest reference. This constant
// in sym names the guest address instead, and its signature lists guest arguments only, so the
// Guest parameter does not appear. Qualify the name where both namespaces are visible.
inline constexpr Routine<int32_t()> savegame_apply{0x004097EC};
// Two names for one entry, so a check of the paks and entering the menu cannot be replaced
// separately. The following line must keep the same address and signature.
inline constexpr Routine<int32_t()> savegame_check_paks{0x00409934};  // also savegame_menu_enter
inline constexpr Routine<int32_t()> savegame_menu_enter{0x00409934};
inline constexpr Routine<int32_t()> menu_cb_stay_0040BD40{0x0040BD40};
inline constexpr Routine<int32_t()> menu_cb_stay_0040BD48{0x0040BD48};
inline constexpr Routine<void()> pak_notice_timer_open{0x0040BD50};
inline constexpr Routine<int32_t()> menu_cb_stay_0040BD68{0x0040BD68};
inline constexpr Routine<int32_t()> pak_notice_timer_update{0x0040BD70};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> pak_notice_yes{0x0040BDA8};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> pak_notice_retry{0x0040BE1C};
inline constexpr Routine<int32_t()> pak_notice_no{0x0040BEAC};
inline constexpr Routine<void()> menu_cb_nop_0040BEF4{0x0040BEF4};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> pak_notice_repair{0x0040BEFC};
inline constexpr Routine<int32_t()> menu_cb_stay_0040BFB0{0x0040BFB0};
// The suffix does not mean a higher address: this entry comes before the plain pak_answer_set at
// 0x0040C04C. Look at the constant itself, not at the name, to find which comes first.
inline constexpr Routine<int32_t()> pak_answer_set_0040BFB8{0x0040BFB8};
inline constexpr Routine<int32_t()> menu_cb_mode0_controller{0x0040BFCC};
inline constexpr Routine<int32_t()> menu_cb_close_0040C044{0x0040C044};
// None of the pak_answer_set entries takes the answer as an argument, so they cannot be merged
// into one call without losing which answer is meant. Their lengths alternate too: this one spans
// 0x14 bytes, up to 0x0040C060, and the next spans 0x10.
inline constexpr Routine<int32_t()> pak_answer_set{0x0040C04C};
inline constexpr Routine<int32_t()> pak_answer_set_0040C060{0x0040C060};
inline constexpr Routine<int32_t()> pak_answer_set_0040C070{0x0040C070};
inline constexpr Routine<int32_t()> pak_answer_set_0040C084{0x0040C084};
inline constexpr Routine<int32_t()> pak_answer_set_0040C094{0x0040C094};
inline constexpr Routine<int32_t()> pak_answer_set_0040C0A8{0x0040C0A8};
// Eight close stubs stand 8 bytes apart from here to 0x0040C0F0, ending where savegame_open_menu
// begins at 0x0040C0F8. They share a signature, yet each address needs its own constant because a
// menu may refer to any of them.
inline constexpr Routine<int32_t()> menu_cb_close_0040C0B8{0x0040C0B8};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0C0{0x0040C0C0};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0C8{0x0040C0C8};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0D0{0x0040C0D0};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0D8{0x0040C0D8};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0E0{0x0040C0E0};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0E8{0x0040C0E8};
inline constexpr Routine<int32_t()> menu_cb_close_0040C0F0{0x0040C0F0};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> savegame_open_menu{0x0040C0F8};
inline constexpr Routine<int32_t()> savegame_cancel_mode{0x0040C12C};
inline constexpr Routine<void(uint32_t map)> memory_map_setup{0x0040C168};
inline constexpr Routine<void(uint32_t map)> memmap_clear{0x0040C430};
inline constexpr Routine<void()> results_rank_entries{0x0040C4E8};
inline constexpr Routine<void(uint32_t world)> results_stage_setup{0x0040C9F0};
inline constexpr Routine<void()> results_models_draw{0x0040CDB4};
inline constexpr Routine<void(uint32_t gs)> results_draw{0x0040D03C};
inline constexpr Routine<void()> results_start_cutscene{0x0040D27C};
inline constexpr Routine<int32_t()> results_line_done{0x0040D2AC};
inline constexpr Routine<void()> menu_cb_nop_0040D2F4{0x0040D2F4};
inline constexpr Routine<int32_t(Unread, uint32_t inst, Unread)> results_end_match_select{0x0040D2FC};
inline constexpr Routine<int32_t(Unread, Unread)> results_match_ended{0x0040D374};
inline constexpr Routine<int32_t(Unread, Unread)> results_menu_rank{0x0040D384};
inline constexpr Routine<void(uint32_t inst, Unread)> results_panel_draw{0x0040D3A0};
inline constexpr Routine<int32_t(Unread, Unread, Unread)> results_restart_select{0x0040D4D4};
inline constexpr Routine<int32_t(Unread, Unread)> results_menu_rank_0040D4FC{0x0040D4FC};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> results_rows_panel_draw{0x0040D518};
inline constexpr Routine<int32_t(Unread, Unread)> results_match_ended_0040D554{0x0040D554};
inline constexpr Routine<int32_t(Unread, uint32_t inst)> menu_cb_respawn_player{0x0040D564};
// This entry spans 0x30 bytes, up to 0x0040D5F0, against 0x2C for the first entries of that name.
// The shared name therefore does not prove an identical body.
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> menu_cb_open_sub_0040D5C0{0x0040D5C0};
// The signature equals that of the menu item drawers such as menu_draw_value, which lets a score
// row be drawn through the same kind of call.
inline constexpr Routine<void(uint32_t state, uint32_t item_box, Unread, uint32_t inst)> hiscore_entry_draw{0x0040D5F0};
inline constexpr Routine<int32_t(uint32_t score)> hiscore_rank_of{0x0040D84C};
inline constexpr Routine<int32_t(uint32_t score)> hiscore_qualifies{0x0040D888};
inline constexpr Routine<void(uint32_t e, uint32_t score)> hiscore_pending_set{0x0040D8CC};
// The name travels as three separate words by value, not as an address, with the score in the
// fourth place. hiscore_pending_set takes its score second, so the two argument lists are not
// interchangeable.
inline constexpr Routine<void(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t score)> hiscore_insert{0x0040D948};
inline constexpr Routine<void()> hiscore_entry_open{0x0040DA00};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> hiscore_entry_update{0x0040DA2C};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> menu_cb_draw_entry_panel_0040DB08{0x0040DB08};
inline constexpr Routine<int32_t(uint32_t state)> hiscore_item_update{0x0040DB38};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> hiscore_continue_select{0x0040DB6C};
inline constexpr Routine<int32_t(Unread, uint32_t inst, uint32_t manager)> hiscore_back_select{0x0040DBC8};
inline constexpr Routine<void(uint32_t inst)> hiscore_table_open{0x0040DC00};
inline constexpr Routine<void()> hiscore_table_close{0x0040DC80};
inline constexpr Routine<void(uint32_t inst, uint32_t manager)> hiscore_table_draw{0x0040DCA4};
inline constexpr Routine<int32_t(uint32_t inst, uint32_t manager)> hiscore_table_update{0x0040DDE4};
inline constexpr Routine<int32_t()> menu_cb_stay_0040DE68{0x0040DE68};
inline constexpr Routine<void()> text_pages_update{0x0040DE70};
inline constexpr Routine<void()> text_pages_draw{0x0040E070};
inline constexpr Routine<void()> text_pages_init{0x0040E3A4};
// Company, game, name and ext together identify a note, and pak_file_delete and pak_file_find take
// the same four in the same order. Company is 16 bits wide and game 32. The file number comes back
// through out_file, leaving the return value free for the status.
inline constexpr Routine<int32_t(uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                                 int32_t length, uint32_t out_file)>
    pak_file_allocate{0x0040F490};
// One call can report three results, through out_first, out_taken and out_last, besides its return
// value. The bank is 8 bits wide, so a larger number is cut: 0x101 would arrive as 1.
inline constexpr Routine<int32_t(uint32_t h, uint32_t table, int32_t wanted, uint32_t out_first, uint8_t bank,
                                 uint32_t out_taken, uint32_t out_last)>
    pak_pages_claim{0x0040F834};
inline constexpr Routine<int32_t(uint32_t h, int32_t page, uint32_t block, uint8_t bank)> pak_page_clear{0x0040FA00};
inline constexpr Routine<int32_t(uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext)>
    pak_file_delete{0x0040FA90};
// The page is a uint8_t here but an int32_t in pak_page_clear and pak_page_sum. A page number
// above 255 would lose its upper bits in this call, 0x105 becoming 5, while the other two would
// receive it whole.
inline constexpr Routine<int32_t(uint32_t h, uint32_t table, uint8_t page, uint32_t counter, uint8_t bank,
                                 uint32_t out_link, int32_t free_first)>
    pak_chain_release{0x0040FCBC};
inline constexpr Routine<int32_t(uint32_t h, int32_t page, uint32_t counter, uint8_t bank)> pak_page_sum{0x0040FE5C};
inline constexpr Routine<int32_t(uint32_t h, int32_t file, uint32_t state)> pak_file_state{0x0040FF30};
// The amount is written to out_bytes and counted in bytes, while the return value is separate.
// Convert before comparing it with a page count.
inline constexpr Routine<int32_t(uint32_t h, uint32_t out_bytes)> pak_free_blocks{0x00410170};
// The queue comes before h in this call, whereas the other pak routines that take h have it first.
// Both are uint32_t addresses, so the compiler does not notice a swap.
inline constexpr Routine<int32_t(uint32_t queue, uint32_t h, int32_t channel)> pak_init{0x00410468};
inline constexpr Routine<int32_t(uint32_t h)> pak_check_files{0x00410638};
inline constexpr Routine<int32_t(uint32_t h, uint32_t map)> pak_link_map_build{0x00410A74};
inline constexpr Routine<int32_t(uint32_t h, uint32_t link_high, uint32_t map)> pak_link_count{0x00410BC0};
// One entry serves both directions, chosen by mode, so a wrong mode can turn a read into a write
// over the note. Offset precedes size, and both are int32_t; data is a guest address, not a host
// pointer.
inline constexpr Routine<int32_t(uint32_t h, int32_t file, uint8_t mode, int32_t offset, int32_t size, uint32_t data)>
    pak_file_read_write{0x00410FF0};
inline constexpr Routine<int32_t(uint32_t h)> pak_repair_id{0x00411428};
inline constexpr Routine<int32_t(uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                                 uint32_t out_file)>
    pak_file_find{0x004115D8};
// The old id comes first and the new one second, both as guest addresses. Swapping them compiles
// and would make the routine work from the wrong block.
inline constexpr Routine<int32_t(uint32_t h, uint32_t old_id, uint32_t new_id)> pak_id_rebuild{0x00411750};
inline constexpr Routine<int32_t(uint32_t h, uint32_t buffer)> pak_id_restore{0x00411A38};
inline constexpr Routine<int32_t(uint32_t h)> pak_reload_id{0x00411BA8};
inline constexpr Routine<int32_t(uint32_t h, uint32_t table, uint8_t mode, uint8_t bank)> pak_inode_rw{0x00411D94};
// The result is 16 bits wide, so a sum wraps at 65536: 257 bytes of 255 add up to 65535 and still
// fit, while 258 of them make 65790 and come back as 254.
inline constexpr Routine<uint16_t(uint32_t addr, int32_t count)> pak_byte_sum{0x00412074};
// Two values are returned through addresses, the sum and its inverse, so the caller needs room for
// both before the call. It takes an id block, not h, and can therefore run on a copy in memory.
inline constexpr Routine<int32_t(uint32_t id, uint32_t out_sum, uint32_t out_inverse)> pak_id_checksum{0x004120A4};
inline constexpr Routine<int32_t(uint32_t h)> pak_check_id{0x004120EC};
// The bank is not an argument, unlike in pak_inode_rw or pak_page_clear. It has to be set in the
// state behind h before this is called.
inline constexpr Routine<int32_t(uint32_t h)> pak_select_bank{0x004121B4};

}  // namespace sym
