// Guest addresses of the screen and view code's named routines, in address order. Their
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

inline constexpr Routine<void(uint32_t world, uint32_t v)> target_meter_draw{0x00200630};
inline constexpr Routine<void(uint32_t game_state, int32_t left, int32_t right, int32_t top, int32_t bottom)>
    screen_fill_rect{0x00206AC8};
inline constexpr Routine<void(Unread, uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom)>
    draw_colour_rect{0x002095F8};
inline constexpr Routine<void(uint32_t pool, uint32_t block, int32_t count)> matrix_pool_init{0x002595D0};
inline constexpr Routine<void(uint32_t pool)> matrix_pool_reset{0x00259638};
inline constexpr Routine<uint32_t(uint32_t pool, int32_t k)> matrix_pool_take{0x00259668};
inline constexpr Routine<int32_t(uint32_t c)> shake_channel_step{0x0025A838};
inline constexpr Routine<void(uint32_t src, float px, float py, float pz, uint32_t offset)> shake_source_apply{
    0x0025A998};
inline constexpr Routine<void(uint32_t v)> view_init{0x0025AB7C};
inline constexpr Routine<void(uint32_t v)> view_flash_step{0x0025ADA8};
inline constexpr Routine<void(uint32_t v)> view_overlays_draw{0x0025AF1C};
inline constexpr Routine<void(uint32_t v)> area_music_update{0x0025B0C4};
inline constexpr Routine<void(uint32_t v)> view_update{0x0025B77C};
inline constexpr Routine<void(uint32_t v)> view_frame_setup{0x0025C61C};
inline constexpr Routine<void(uint32_t v, uint32_t world)> view_draw_world{0x0025CDE8};
inline constexpr Routine<void(uint32_t s, int32_t views)> scene_reset{0x0025D0D0};
inline constexpr Routine<void(Unread)> views_layout{0x0025D364};
inline constexpr Routine<void(uint32_t v, int32_t w, int32_t h, int32_t x, int32_t y)> view_rect_slide{0x0025D5A0};
inline constexpr Routine<void(uint32_t v, int32_t w, int32_t h, int32_t x, int32_t y)> view_viewport_approach{
    0x0025D5A0};
inline constexpr Routine<void(uint32_t s)> screen_update{0x0025D728};
inline constexpr Routine<void(uint32_t s, uint32_t world)> screen_render{0x0025DC6C};
inline constexpr Routine<void(uint32_t v)> view_border_draw{0x0025E214};
inline constexpr Routine<void(uint32_t s, uint32_t v)> view_messages_draw{0x0025EDC0};
inline constexpr Routine<void(uint32_t c)> view_camera_reset{0x0025F0B4};
inline constexpr Routine<void()> view_nop{0x0025F11C};
inline constexpr Hook<void(uint32_t view, int32_t person_mode, float heading, float pitch, float heading_offset,
                           float roll, float pivot_x, float pivot_y, float pivot_z, float eye_height, float qx,
                           float qy, float qz, float qw, uint32_t floor_surface, float fov_blend, float fov_target)>
    view_set_camera{0x0025F124};
inline constexpr Routine<uint32_t(uint32_t out, uint32_t v)> view_get_position{0x0025F2B4};
inline constexpr Routine<void(uint32_t v, int32_t mode)> view_set_camera_mode{0x0025F2D8};
inline constexpr Routine<void(uint32_t v)> view_camera_defaults{0x0025F318};
inline constexpr Routine<void(uint32_t v)> view_flash_draw{0x0025F354};
inline constexpr Routine<void(uint32_t v, uint32_t peak, uint32_t r, uint32_t gr, uint32_t b, uint32_t rise,
                              uint32_t hold, uint32_t decay)>
    view_flash_start{0x0025F3D0};
inline constexpr Routine<void(uint32_t v, uint32_t r, uint32_t gr, uint32_t b)> view_fog_colour_get{0x0025F410};
inline constexpr Routine<void(uint32_t v, uint32_t point, uint32_t sx, uint32_t sy)> view_project_point{0x0025F438};
inline constexpr Routine<uint32_t(uint32_t v)> player_of_view{0x0025F4D8};
inline constexpr Routine<void(uint32_t v, float sx, float sy, float sz, float radius, int32_t mode, float ox, float oy,
                              float oz)>
    view_shake_start{0x0025F510};
inline constexpr Routine<int32_t(uint32_t v, float x, float y, float z)> view_point_visible{0x0025F590};
inline constexpr Routine<void(uint32_t v)> view_emit_projection{0x0025F5BC};
inline constexpr Routine<void(uint32_t v)> view_emit_2d_projection{0x0025F604};
inline constexpr Routine<void(uint32_t v)> view_emit_ortho_projection{0x0025F604};
inline constexpr Routine<float(uint32_t v, uint32_t point)> view_distance{0x0025F634};
inline constexpr Routine<void(uint32_t v, float speed)> fade_start_in{0x0025F67C};
inline constexpr Routine<void(uint32_t v, float speed)> fade_start_out{0x0025F68C};
inline constexpr Routine<void(uint32_t s)> screen_init{0x0025F69C};
inline constexpr Routine<void(uint32_t s)> views_level_reset{0x0025F734};
inline constexpr Routine<uint32_t(uint32_t s)> view_acquire{0x0025F7A8};
inline constexpr Routine<void(uint32_t s, uint32_t v)> view_release{0x0025F800};
inline constexpr Routine<void(uint32_t s, float sx, float sy, float sz, float radius, int32_t mode, float x, float y,
                              float z)>
    shake_source_start{0x0025F840};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t point)> view_nearest{0x0025F928};
inline constexpr Routine<float(uint32_t s, uint32_t point)> views_mean_distance{0x0025FA28};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t v, uint32_t text)> view_message_add{0x0025FAF0};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t v, uint32_t text, float time)> view_message_add_timed{
    0x0025FBCC};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t v, uint32_t text, int32_t key, float time)>
    view_message_set_keyed{0x0025FCCC};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t v, uint32_t text, int32_t number, float time)>
    view_message_add_number{0x0025FE14};
inline constexpr Routine<void(uint32_t v)> view_items_reset{0x0025FF24};
inline constexpr Routine<void(uint32_t v)> view_sortdraw_init{0x0025FF24};
inline constexpr Routine<uint32_t(uint32_t s, uint32_t v)> view_message_take{0x0025FF40};
inline constexpr Routine<void(uint32_t s, uint32_t v, uint32_t m)> view_message_free{0x0025FFE0};
inline constexpr Routine<void(uint32_t m)> view_message_clear{0x00260024};
inline constexpr Routine<void(uint32_t m)> view_message_reset{0x00260024};
inline constexpr Routine<void(uint32_t c)> shake_channel_clear{0x00260030};
inline constexpr Routine<void(uint32_t c, float strength, int32_t mode)> shake_channel_set{0x00260044};
inline constexpr Routine<float(uint32_t c)> shake_channel_offset{0x00260060};
inline constexpr Routine<void(uint32_t src)> shake_source_reset{0x002600D4};
inline constexpr Routine<void(uint32_t src, float sx, float sy, float sz, float radius, int32_t mode, float x, float y,
                              float z)>
    shake_source_set{0x0026012C};
inline constexpr Routine<int32_t(uint32_t src)> shake_source_step{0x0026018C};
inline constexpr Routine<void(uint32_t v, uint32_t out)> view_area_jitter{0x002601E8};
inline constexpr Routine<void()> view_nop_00260310{0x00260310};
inline constexpr Routine<void(uint32_t v)> view_area_mask_update{0x00260318};
inline constexpr Routine<void(uint32_t s, int32_t n)> views_alloc{0x00260434};
inline constexpr Routine<void(uint32_t s, int32_t n)> messages_alloc{0x002604A8};
inline constexpr Routine<void(uint32_t s)> views_free{0x00260514};
inline constexpr Routine<void(uint32_t s)> messages_free{0x00260578};
inline constexpr Routine<int32_t(Unread, int32_t current, int32_t target, int32_t step)> value_step_toward{0x002605C0};
inline constexpr Routine<void(uint32_t v)> view_fade_draw{0x00260610};
inline constexpr Routine<void(uint32_t rec)> quad_vertices_alloc{0x00264888};
inline constexpr Routine<void(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t r, int32_t gr,
                              int32_t b, int32_t a)>
    draw_rect_frame{0x00264998};
inline constexpr Routine<void(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t sunken, int32_t r,
                              int32_t gr, int32_t b, int32_t a)>
    draw_bevel_box{0x00264BD8};
inline constexpr Routine<void(int32_t id, int32_t frame, int32_t x, int32_t y, float fraction, int32_t horizontal)>
    image_draw_scaled{0x00265084};
inline constexpr Routine<void(int32_t value, float x, float y, float sx, float sy, int32_t right_align, int32_t shadow,
                              int32_t min_digits)>
    number_draw{0x00265C38};
inline constexpr Routine<void()> draw2d_begin{0x0026603C};
inline constexpr Routine<void()> draw2d_begin_tilted{0x00266170};
inline constexpr Routine<int32_t(uint32_t text)> text_measure{0x002663B4};
inline constexpr Routine<void(uint32_t text, float x, float y)> text_draw{0x0026647C};
inline constexpr Routine<void(uint32_t text, float x, float y)> text_draw_quads{0x002666B4};
inline constexpr Routine<void(uint32_t text, int32_t x, int32_t y, int32_t alpha)> text_print{0x00266924};
inline constexpr Routine<void(uint32_t text, int32_t x, int32_t y, int32_t alpha)> text_print_alt{0x00266B64};
inline constexpr Routine<void(uint32_t colour, uint32_t mask, uint32_t w, uint32_t h)> dl_load_texture_rgba16_i4{
    0x00266D84};
inline constexpr Routine<void(uint32_t colour, uint32_t mask, uint32_t w, uint32_t h)> tile_load_two_plane{0x00266D84};
inline constexpr Routine<void(uint32_t colour, uint32_t mask, float x, float y, uint32_t w, uint32_t h, float sx,
                              float sy)>
    image_tile_draw_rgba16_i4{0x002670CC};
inline constexpr Routine<void(uint32_t colour, uint32_t mask, float x, float y, uint32_t w, uint32_t h, float sx,
                              float sy)>
    tile_draw_scaled{0x002670CC};
inline constexpr Routine<void(uint32_t texels, uint32_t w, uint32_t h)> dl_load_texture_i{0x00267360};
inline constexpr Routine<void(uint32_t texels, float x, float y, uint32_t w, uint32_t h, float sx, float sy)>
    image_tile_draw_i4{0x002674E8};
inline constexpr Routine<void(uint32_t texels, float x, float y, uint32_t w, uint32_t h, float sx, float sy)>
    tile_draw_i4_scaled{0x002674E8};
inline constexpr Routine<void(int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre)>
    image_draw{0x0026777C};
inline constexpr Routine<void(uint32_t frame, int16_t x, int16_t y, float sx, float sy)> glyph_quad_draw{0x00267B98};
inline constexpr Routine<void(int32_t id, int32_t frame, uint32_t grid)> image_grid_draw{0x00267D94};
inline constexpr Routine<void(int32_t id, int32_t frame, uint32_t grid)> image_grid_build{0x00268010};
inline constexpr Routine<void(int32_t id, int32_t alpha, int32_t x, int32_t y)> image_draw_indexed{0x00268248};
inline constexpr Routine<int32_t(int32_t c)> text_char_width_kind1{0x002689B0};
inline constexpr Routine<void(uint32_t rec)> fonts_init{0x002689CC};
inline constexpr Routine<void()> hud_slide_reset{0x00268A64};
inline constexpr Routine<void()> hud_slide_step{0x00268A84};
inline constexpr Routine<void()> draw2d_nop{0x00268B60};
inline constexpr Routine<void(uint32_t rec)> quad_vertices_free{0x00268B68};
inline constexpr Routine<void(uint32_t handle, int32_t frame, uint32_t out_addr, uint32_t out_kind)> image_frame{
    0x00268BA4};
inline constexpr Routine<void(int32_t id, int32_t frame, uint32_t out_width, uint32_t out_height)> image_frame_size{
    0x00268C08};
inline constexpr Routine<void()> draw2d_rect_mode{0x00268CA0};
inline constexpr Routine<void(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t gr, int32_t b,
                              int32_t a)>
    draw_fill_rect{0x00268D00};
inline constexpr Routine<void(int32_t r, int32_t gr, int32_t b)> text_set_colour{0x00268DE8};
inline constexpr Routine<void(float sx, float sy)> text_set_scale{0x00268E00};
inline constexpr Routine<void(int32_t alpha)> draw2d_image_mode{0x00268E18};
inline constexpr Routine<int32_t(int32_t c)> text_char_width{0x00268F20};
inline constexpr Routine<void(uint32_t grid)> image_grid_free{0x00268FDC};
inline constexpr Routine<void(uint32_t frame, float x, float y, float sx, float sy)> tile_grid_draw_scaled{0x00269004};
inline constexpr Routine<void(uint32_t frame, uint32_t grid)> image_grid_draw_frame{0x002691CC};
inline constexpr Routine<void(uint32_t frame, float x, float y, float sx, float sy)> image_frame_draw_i4{0x00269310};
inline constexpr Routine<void(uint32_t frame, float x, float y, float sx, float sy)> tile_grid_draw_i4{0x00269310};
inline constexpr Routine<void(uint32_t frame, uint32_t grid)> image_grid_draw_i4{0x002694B8};
inline constexpr Routine<void(Unread, uint32_t source, uint32_t map)> font_map_build{0x002695E8};
inline constexpr Routine<void(int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy)> image_draw_quad{
    0x0026965C};
inline constexpr Routine<void(int32_t direction, int32_t n, float x, float y, float sx, float sy)> digit_buffer_draw{
    0x0026972C};
inline constexpr Routine<void(uint32_t rec, float a, float b)> extent_record_init{0x00269888};
inline constexpr Routine<void(uint32_t ind, int32_t x, int32_t y)> player_indicator_create{0x002698B8};
inline constexpr Routine<void(uint32_t ind, int32_t kind, int32_t x, int32_t y)> radar_blip_plot{0x00269A74};
inline constexpr Routine<void(uint32_t ind, uint32_t player)> player_indicator_update{0x00269DC0};
inline constexpr Routine<void(uint32_t ind, uint32_t view)> player_indicator_draw{0x0026A408};
inline constexpr Routine<void(uint32_t ind)> player_indicator_free{0x0026A8D8};
inline constexpr Routine<void(uint32_t ind)> indicator_image_clear{0x0026A94C};

}  // namespace sym
