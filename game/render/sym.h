// Guest addresses of the renderer's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// The type in angle brackets is the guest signature and the braces hold the address. C++ bodies
// such as sortdraw_item_take put a Guest& before these parameters, while call_guest is given the
// Guest, the constant and then the arguments in this order. A signature edited here has to stay in
// step with the body and with the second name in the other header.
inline constexpr Routine<void(uint32_t world)> func_00201E34{
    0x00201E34};  // also world_cells_draw_shared (game/world/sym.h)
inline constexpr Routine<void(int32_t id)> set_combine_mode{0x0020B738};
inline constexpr Routine<void(int32_t id)> set_render_mode{0x0020BCC4};
inline constexpr Routine<void(uint32_t matrix, int32_t variant, int32_t alpha)> draw_shadow_quad{0x0020C2E4};
inline constexpr Routine<int32_t(uint32_t material, int32_t interpenetrating, int32_t image_read, int8_t colour_index,
                                 uint32_t load_flags)>
    material_emit{0x0020C438};
inline constexpr Routine<void(uint32_t model, float time)> model_morph_build{0x0020D288};
// Unread marks an argument the routine does not read. It still takes up a place, so request stays
// the second argument, the same shape as tex_unpack_callback.
inline constexpr Routine<void(Unread, uint32_t request)> model_prepare{0x0020D5D0};
// Same address and signature as model_prepare, so both names reach one routine, and an edit to
// either constant has to be made to both.
inline constexpr Routine<void(Unread, uint32_t request)> model_prepare_callback{0x0020D5D0};
// This routine and the next two have identical signatures and differ only in address, so the
// compiler cannot catch a call that names the wrong one.
inline constexpr Routine<void(uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                              uint32_t segment2, int8_t group, int8_t colour)>
    model_draw_tinted_1{0x0020DDA8};
inline constexpr Routine<void(uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                              uint32_t segment2, int8_t group, int8_t colour)>
    model_draw_tinted_2{0x0020E030};
inline constexpr Routine<void(uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                              uint32_t segment2, int8_t group, int8_t colour)>
    model_draw_tinted_3{0x0020E2B8};
// Takes eight arguments like the three routines above, but has no owner and ends in two colours.
// The count alone therefore does not reveal a mix-up: here the first argument is the model.
inline constexpr Routine<void(uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry, uint32_t segment2,
                              int8_t group, int8_t colour_a, int8_t colour_b)>
    model_draw_tinted_args{0x0020E540};
// The second place is unread here but is a timer in model_draw_actor_2, so the two argument lists
// line up while only the latter uses the value.
inline constexpr Routine<void(uint32_t actor, Unread, uint32_t record)> model_draw_actor{0x0020E7CC};
inline constexpr Routine<void(uint32_t actor, uint32_t timer, uint32_t record)> model_draw_actor_2{0x0020EA4C};
// A second name for the address of model_draw_actor_2. Anything registered or faked for one name
// concerns the other as well.
inline constexpr Routine<void(uint32_t actor, uint32_t timer, uint32_t record)> model_draw_flash{0x0020EA4C};
inline constexpr Routine<void()> draw_queue_flush{0x0020ED40};
inline constexpr Routine<void(int32_t interpenetrating, int32_t image_read)> draw_batches_render{0x0020F190};
// The two unread places stand where draw_queue_push has lights and geometry. They must be kept, or
// segment2 and group would move to the wrong argument positions.
inline constexpr Routine<void(uint32_t alpha, uint32_t model, uint32_t matrix, uint32_t segment1, Unread, Unread,
                              uint32_t segment2, int8_t group)>
    model_draw_flat_colour{0x0020F85C};
inline constexpr Routine<void(uint32_t model, float step)> model_morph_advance{0x0020FAD4};
inline constexpr Routine<void()> render_modes_invalidate{0x0020FB38};
inline constexpr Routine<void()> frame_render_reset{0x0020FB54};
inline constexpr Routine<void(int32_t interpenetrating, int32_t image_read)> scene_render{0x0020FBA4};
inline constexpr Routine<void(int32_t interpenetrating, int32_t image_read, uint32_t model, uint32_t matrix,
                              uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2, int8_t group,
                              int8_t colour, uint32_t load_flags)>
    model_draw_mtx{0x0020FC44};
// The parameters of model_draw_mtx with colours inserted as the third, so each argument from model
// onwards sits one place later. Several neighbours are plain uint32_t addresses, and swapping two
// of them still compiles.
inline constexpr Routine<void(int32_t interpenetrating, int32_t image_read, uint32_t colours, uint32_t model,
                              uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2,
                              int8_t group, int8_t colour, uint32_t load_flags)>
    model_draw_mtx_colours{0x0020FEBC};
inline constexpr Routine<void(uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry,
                              uint32_t segment2, int8_t group, int8_t colour)>
    draw_queue_push{0x0021016C};
inline constexpr Routine<void(uint32_t key, uint32_t matrix, uint32_t lights, uint32_t geometry, int8_t group,
                              int8_t colour, uint32_t sync)>
    model_draw_by_id{0x002102C0};
// As in model_draw_flat_colour, the unread pair fills the places between segment1 and segment2 so
// that the later arguments keep their positions.
inline constexpr Routine<void(uint32_t material, int32_t render_mode, uint32_t model, uint32_t matrix,
                              uint32_t segment1, Unread, Unread, uint32_t segment2, int8_t group, int8_t colour)>
    model_draw_single_material{0x002104C8};
inline constexpr Routine<void(uint32_t model, uint32_t load_flags)> model_request_textures{0x0021071C};
inline constexpr Routine<void()> envmap_layer_begin{0x00210810};
inline constexpr Routine<void(uint32_t addr)> word_pair_reset{0x0021087C};
inline constexpr Routine<void()> draw_batches_clear{0x0021088C};
inline constexpr Routine<void()> dyn_lights_prepare{0x00215E30};
inline constexpr Routine<void(uint32_t view)> dyn_lights_emit{0x00215FA8};
inline constexpr Routine<int32_t(uint32_t box)> dyn_lights_touch_box{0x00216398};
inline constexpr Routine<int32_t(uint32_t rect)> dyn_lights_touch_rect{0x00216468};
inline constexpr Routine<void(uint32_t list, float x, float y, float z, uint32_t acc, uint32_t weight)>
    dyn_lights_sample{0x00216508};
inline constexpr Routine<void(uint32_t list)> dyn_lights_init{0x002166A8};
inline constexpr Routine<uint32_t(uint32_t list, int32_t index)> dyn_light_add{0x00216728};
inline constexpr Routine<uint32_t(uint32_t list, uint32_t def)> dyn_light_alloc{0x00216764};
inline constexpr Routine<void(uint32_t list, uint32_t s)> dyn_light_release{0x002167B8};
inline constexpr Routine<uint32_t(uint32_t list)> dyn_lights_first{0x00216818};
// The list's place is unread, so of its arguments only s tells the routine where to continue from;
// dyn_lights_first is the one that reads the list.
inline constexpr Routine<uint32_t(Unread, uint32_t s)> dyn_light_next{0x00216824};
inline constexpr Routine<void(uint32_t actor, uint32_t rec, uint32_t mtx, uint32_t colour)> func_0021A218{
    0x0021A218};  // also actor_draw_flat (game/actor/sym.h)
inline constexpr Routine<void(uint32_t volume, uint32_t placement)> light_volume_init{0x0021BEF0};
// The two out parameters are guest addresses, not C++ pointers, so a caller has to provide guest
// memory for the results and read them back from there.
inline constexpr Routine<int32_t(uint32_t volume, float x, float y, float z, uint32_t dir_out, uint32_t intensity_out)>
    light_attenuate{0x0021C280};
inline constexpr Routine<int32_t(uint32_t volume, float x, float y, float z, float nx, float ny, float nz, uint32_t mtx,
                                 uint32_t colour_out, uint32_t value_out)>
    light_volume_contribution{0x0021C528};
inline constexpr Routine<void(uint32_t list, int32_t count, uint32_t lists, uint32_t mtx, uint32_t buffer,
                              int32_t per_vertex)>
    light_model_volumes{0x0021C704};
inline constexpr Routine<void(uint32_t lists, uint32_t area)> light_model_flicker_base{0x0021CC4C};
inline constexpr Routine<void(uint32_t lists, uint32_t mtx, uint32_t buffer, int32_t per_vertex)> light_model_default{
    0x0021CD5C};
inline constexpr Routine<int32_t(uint32_t box, uint32_t out, uint32_t count_out)> light_select_in_cells{0x0021CF6C};
inline constexpr Routine<void(uint32_t model, int32_t total, uint32_t buffer)> light_model_base_colours{0x0021D1E0};
inline constexpr Routine<void(uint32_t lists, uint32_t buffer)> light_model_apply{0x0021D2B8};
inline constexpr Routine<uint32_t(uint32_t model, uint32_t cell_block, uint32_t bounds, uint32_t mtx,
                                  int32_t per_vertex)>
    light_model{0x0021D414};
inline constexpr Routine<float(uint32_t volume)> light_flicker_value{0x0021D864};
// Differs from light_select_in_cells by cell_block in second place, which moves out and count_out
// along by one. All the parameters are uint32_t, so only the argument count separates the two
// calls.
inline constexpr Routine<int32_t(uint32_t box, uint32_t cell_block, uint32_t out, uint32_t count_out)>
    light_select_volumes{0x0021D900};
inline constexpr Routine<int32_t()> lights_count_all{0x0021DA68};
inline constexpr Routine<int32_t(uint32_t lists)> vertex_lists_count{0x0021DAE8};
inline constexpr Routine<void(uint32_t p, uint32_t view)> func_0022EEB4{
    0x0022EEB4};  // also player_draw_first_person_item (game/player/sym.h)
// Writes beyond the key and size: it also sets two fields of the surrounding record to 0 and a
// third to 0xFF. The handle must therefore be embedded in such a record, because on a bare key and
// size pair those writes would land in whatever follows.
inline constexpr Routine<void(uint32_t handle)> tex_handle_init{0x0024D7B8};
// Compares its arguments with those stored at the last load. The image is kept if key, image and
// both tile flags match, the palette if key and palette match, so a new palette alone leaves the
// image in place. A clamped axis gets mask 0, any other its log2 size. For kTexCi8 with log2 sizes
// 6 and 5, w * h is 2048: 1024 load words, last index 1023, 8 words per line, a dxt of (2047 + 8)
// / 8 = 256 and a render tile line of 8. Load words are capped at 0x800.
inline constexpr Routine<void(uint32_t handle, uint32_t mem, int32_t image, int32_t palette, int32_t s_scale,
                              int32_t t_scale, uint32_t s_flags, uint32_t t_flags, uint32_t shift)>
    tex_load{0x0024D7D8};
// Only writes the two fields: it starts no load, takes no reference and leaves the remembered key
// alone. The change takes effect when the handle is next given to tex_request_load or tex_load.
inline constexpr Routine<void(uint32_t handle, uint32_t key, uint32_t size)> tex_handle_set{0x0024E5BC};
// Passes the guest addresses of the handle's own key and size to the table lookup as its outputs,
// so the handle is filled in place and needs no later tex_handle_set.
inline constexpr Routine<void(uint32_t handle, int32_t index)> tex_handle_set_world{0x0024E5C8};
// The result is the mem argument of tex_load and tex_resolve. Both read its data field at once, so
// a 0 result means asking again later, not passing it on. Each successful call adds another
// reference. The handle itself is only read.
inline constexpr Routine<uint32_t(uint32_t handle, uint32_t load_flags, int32_t sync)> tex_request_load{0x0024E5F0};
// An empty resource has to be caught first, since it has no header, image or palette entries to
// look up. The counts written to desc are the limits for the image and palette indices of
// tex_load. A palette count of 0 is valid there, and no palette is then loaded.
inline constexpr Routine<void(uint32_t mem, uint32_t desc)> tex_resolve{0x0024E63C};
// Clearing the remembered key alone is enough, because tex_load requires a matching key before it
// skips either the image or the palette. This relies on real textures having a nonzero key. Code
// that overwrites TMEM by other means needs this call, or a repeated tex_load would append only a
// sync and the scale command.
inline constexpr Routine<void()> tex_cache_invalidate{0x0024E6B8};
// Not called directly by tex_request_load, which hands this constant to res_get as the callback.
// The unread first parameter keeps request in second place, where the body expects it.
inline constexpr Routine<void(Unread, uint32_t request)> tex_unpack_callback{0x0024E6C8};
inline constexpr Routine<uint32_t(uint32_t ms, uint32_t record, uint32_t mtx)> model_record_add_node{0x002606E8};
inline constexpr Routine<void(uint32_t record, uint32_t node, uint32_t verts, float u, uint32_t desc)>
    model_node_build_ring{0x00260864};
inline constexpr Routine<int32_t(uint32_t ms, uint32_t record)> model_record_update{0x00260CC4};
inline constexpr Routine<void(uint32_t node, uint32_t next, uint32_t view, uint32_t out)> model_node_facing_matrix{
    0x00260F0C};
inline constexpr Routine<void(uint32_t record)> model_record_follow_owners{0x002610B0};
inline constexpr Routine<void(uint32_t ms, uint32_t record, uint32_t view)> model_draw{0x002612CC};
inline constexpr Routine<int32_t(uint32_t record, uint32_t def, uint32_t desc)> model_record_tex_frame{0x00261908};
inline constexpr Routine<void(uint32_t ms, uint32_t object)> model_node_position{0x00261AC8};
inline constexpr Routine<void(uint32_t ms, uint32_t object)> model_records_release_owner{0x00261AC8};
inline constexpr Routine<void(uint32_t ms, uint32_t object, int32_t index)> model_record_attach{0x00261D6C};
inline constexpr Routine<void(uint32_t ms)> model_system_init{0x00261F64};
inline constexpr Routine<void(uint32_t ms)> model_system_update{0x00261FDC};
inline constexpr Routine<uint32_t(uint32_t ms, int32_t n)> model_vertex_alloc{0x00262004};
inline constexpr Routine<void(uint32_t ms)> model_vertex_buffer_flip{0x0026203C};
inline constexpr Routine<void(uint32_t ms, uint32_t view)> models_draw{0x0026206C};
inline constexpr Routine<uint32_t(uint32_t ms, uint32_t record)> model_node_alloc{0x00262180};
inline constexpr Routine<void(uint32_t ms, uint32_t record, uint32_t node)> model_node_free{0x002621CC};
inline constexpr Routine<void(uint32_t ms, uint32_t owner, uint32_t matrices)> model_records_set_transform{0x0026222C};
inline constexpr Routine<void(uint32_t ms, uint32_t object, uint32_t fixed)> model_records_place{0x002622FC};
inline constexpr Routine<void(uint32_t ms, uint32_t owner)> model_records_detach_owner{0x002623D8};
inline constexpr Routine<void(uint32_t ms)> model_records_update{0x00262470};
inline constexpr Routine<void(uint32_t record)> model_record_reload_texture{0x00262548};
inline constexpr Routine<void(uint32_t record)> model_record_detach{0x00262578};
inline constexpr Routine<void(uint32_t record, uint32_t view)> model_record_face_camera{0x002625F0};
inline constexpr Routine<void(uint32_t record, uint32_t node)> model_node_follow_owner{0x0026274C};
inline constexpr Routine<void(uint32_t ms, uint32_t record, uint32_t object, uint32_t fixed)> model_record_place{
    0x00262894};
inline constexpr Routine<uint32_t(uint32_t ms, uint32_t owner, int32_t id)> model_record_find{0x00262940};
inline constexpr Routine<void(uint32_t ms, uint32_t view)> models_draw_records{0x00262980};
// Takes the list alone, whereas list_init, as sortdraw_block_init calls it, is also given the
// offsets of the link fields. The two kinds of initialiser cannot be swapped.
inline constexpr Routine<void(uint32_t list)> model_list_init{0x002629D8};
inline constexpr Routine<void(uint32_t list, uint32_t member)> model_list_prepend{0x002629E8};
inline constexpr Routine<void(uint32_t list, uint32_t member)> model_list_append{0x00262A30};
inline constexpr Routine<void(uint32_t list, uint32_t member)> model_list_remove{0x00262A78};
// Size comes before count and both are int32_t, so reversing them compiles without complaint.
inline constexpr Routine<void(uint32_t pair, uint32_t first, int32_t size, int32_t count)> model_pool_build{0x00262AD8};
inline constexpr Routine<uint32_t(uint32_t pair)> model_pool_take{0x00262B64};
inline constexpr Routine<void(uint32_t pair, uint32_t record)> model_pool_give_back{0x00262C1C};
inline constexpr Routine<void(uint32_t item, uint32_t view)> sortdraw_item_draw{0x00281F40};
inline constexpr Routine<void(uint32_t block, uint32_t view)> sortdraw_view_update{0x002829A4};
inline constexpr Routine<void(uint32_t block, uint32_t view)> sortdraw_view_items{0x00282D34};
// Must run before the first sortdraw_item_take, which reads the free list's head. Pushing at the
// tail makes the first four takes return items 0, 1, 2 and 3. Running it again also frees the
// active items, since both lists are emptied before the items are pushed.
inline constexpr Routine<void(uint32_t block)> sortdraw_block_init{0x00282F90};
// Takes an item, not the block. An item that comes from sortdraw_item_take has to be tested for 0
// before it is used here.
inline constexpr Routine<void(uint32_t item, uint32_t def, uint32_t bit)> sortdraw_item_setup{0x00283008};
inline constexpr Routine<int32_t(uint32_t item, uint32_t mask, float ground, int32_t below, float lowered,
                                 uint32_t view)>
    sortdraw_item_step{0x00283048};
// With all four items active the result is 0 and neither list changes. Otherwise the item is
// unlinked before it is pushed, as both lists use the same link fields. The kind mask is left to
// the caller.
inline constexpr Routine<uint32_t(uint32_t block)> sortdraw_item_take{0x0028319C};
// The item must be on this block's active list, because that is the list it is removed from. It
// goes to the head, so it is the next one taken: after taking items 0 and 1 and releasing 0, the
// next take returns 0 again, not 2. The kind mask is not changed.
inline constexpr Routine<void(uint32_t block, uint32_t item)> sortdraw_item_release{0x002831E8};
inline constexpr Routine<void(uint32_t a, uint32_t b)> sortdraw_swap{0x00283228};
// Shares its signature with sortdraw_cmp_below, so the name chosen at the call is all that decides
// which comparison runs.
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> sortdraw_cmp_above{0x0028323C};
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> sortdraw_cmp_below{0x00283268};
inline constexpr Routine<void()> backdrop_load{0x00283E58};
inline constexpr Routine<void()> backdrop_build_vertices{0x00283F9C};
// The unread seventh place has to stay, or side would no longer be the eighth argument.
inline constexpr Routine<void(uint32_t vtx, float x, float y, float z, float w, float hstep, Unread, int32_t side)>
    backdrop_tile_vertices{0x00284280};
inline constexpr Routine<void(uint32_t mtx)> backdrop_draw{0x0028451C};
inline constexpr Routine<void()> backdrop_reset{0x00284A60};
inline constexpr Routine<void()> backdrop_free{0x00284A80};
inline constexpr Routine<void(uint32_t mtx, uint32_t camera)> backdrop_update{0x00284AD0};
// The two unread places keep inst as the fourth argument; func_00401EA0 below has the same four
// places but reads only state.
inline constexpr Routine<void(uint32_t state, Unread, Unread, uint32_t inst)> func_00401AA8{
    0x00401AA8};  // also menu_draw_model_item (game/frontend/sym.h)
inline constexpr Routine<void(uint32_t state, Unread, Unread, Unread)> func_00401EA0{
    0x00401EA0};  // also menu_draw_pickup_item (game/frontend/sym.h)

}  // namespace sym
