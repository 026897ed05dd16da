// Guest addresses of the collision code's named routines (subsystem 9), in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

namespace sym {

inline constexpr uint32_t frustum_planes_build = 0x0026AD00;
inline constexpr uint32_t plane_segment_t = 0x0026B080;
inline constexpr uint32_t point_in_frustum = 0x0026B100;
inline constexpr uint32_t box_in_frustum = 0x0026B28C;
inline constexpr uint32_t ceiling_height = 0x0026B58C;
inline constexpr uint32_t tri_align_quat = 0x0026C310;
inline constexpr uint32_t ceiling_align_quat = 0x0026C588;
inline constexpr uint32_t tri_is_steep = 0x0026C910;
inline constexpr uint32_t tri_centre_distance_xz = 0x0026CE18;
inline constexpr uint32_t bounds_of_points = 0x0026CFA8;
inline constexpr uint32_t collision_vertex_scale = 0x0026D0AC;
inline constexpr uint32_t tri_build = 0x0026D0F8;
inline constexpr uint32_t tri_contains_xz = 0x0026D164;
inline constexpr uint32_t tri_normal = 0x0026D220;
inline constexpr uint32_t surface_height = 0x0026D42C;
inline constexpr uint32_t tri_surface_kind = 0x0026D6AC;
inline constexpr uint32_t tri_slope_surface_kind = 0x0026D6E0;
inline constexpr uint32_t tri_edge_yaw = 0x0026D80C;
inline constexpr uint32_t tri_wall_yaw = 0x0026DA00;
inline constexpr uint32_t tri_area_mark = 0x0026DB28;
inline constexpr uint32_t tri_area_unmark = 0x0026DB5C;
inline constexpr uint32_t tri_centre_xz = 0x0026DDB0;
inline constexpr uint32_t tri_clear_flag8000 = 0x0026DE94;
inline constexpr uint32_t tri_clear_flag1000 = 0x0026DF28;
inline constexpr uint32_t bounds_xz_of_points = 0x0026E060;
inline constexpr uint32_t bounds_xz_extend = 0x0026E09C;
inline constexpr uint32_t collide_move = 0x00276F50;
inline constexpr uint32_t collide_contact = 0x00277BC0;
inline constexpr uint32_t func_00277BC0 = 0x00277BC0;
inline constexpr uint32_t tri_edge_crossable = 0x00278704;
inline constexpr uint32_t quad_plane_separates = 0x002792D0;
inline constexpr uint32_t quad_segment_intersect = 0x00279498;
inline constexpr uint32_t quad_contains_xz = 0x00279750;
inline constexpr uint32_t quad_height_at = 0x002798C0;
inline constexpr uint32_t quad_set_from_points = 0x002799EC;
inline constexpr uint32_t collision_results_init = 0x0027D308;
inline constexpr uint32_t anim_clip_update = 0x0027E048;
inline constexpr uint32_t anim_advance = 0x0027E330;
inline constexpr uint32_t anim_frame_refs = 0x0027E828;
inline constexpr uint32_t anim_state_init = 0x0027EAC0;
inline constexpr uint32_t anim_clip_release = 0x0027EAE4;
inline constexpr uint32_t anim_clip_ready = 0x0027EB14;
inline constexpr uint32_t anim_clip_header = 0x0027EB40;
inline constexpr uint32_t anim_clip_events = 0x0027EB74;
inline constexpr uint32_t anim_clip_event_count = 0x0027EBA0;
inline constexpr uint32_t anim_set_last_frame = 0x0027EBCC;
inline constexpr uint32_t anim_yaw_at = 0x0027EBF0;
inline constexpr uint32_t anim_clip_load = 0x0027EC9C;
inline constexpr uint32_t anim_sample_channel = 0x0027ED98;
inline constexpr uint32_t anim_sample_rotation = 0x0027EF9C;
inline constexpr uint32_t key_decode_fixed = 0x0027F224;
inline constexpr uint32_t anim_tracks_decode = 0x0027F3C4;
inline constexpr uint32_t anim_clip_convert = 0x0027F6E8;
inline constexpr uint32_t curve_load_segment = 0x0027FE1C;
inline constexpr uint32_t curve_open = 0x00280058;
inline constexpr uint32_t curve_eval = 0x002801E0;
inline constexpr uint32_t stream_write_quant = 0x002803E4;
inline constexpr uint32_t anim_clip_data = 0x00280544;
inline constexpr uint32_t frame_refs_translation = 0x00280554;
inline constexpr uint32_t frame_refs_rotation = 0x002805F8;
inline constexpr uint32_t quant_fraction = 0x002806DC;
inline constexpr uint32_t lerp_f = 0x002806F8;
inline constexpr uint32_t bitaddr_from_ptr = 0x0028070C;
inline constexpr uint32_t bitaddr_to_ptr = 0x0028072C;
inline constexpr uint32_t bitaddr_to_word = 0x0028074C;
inline constexpr uint32_t bits_peek = 0x0028076C;
inline constexpr uint32_t bits_write = 0x002807CC;
inline constexpr uint32_t bits_read = 0x00280860;
inline constexpr uint32_t bits_write_next = 0x002808D0;
inline constexpr uint32_t quant_choose = 0x00280974;
inline constexpr uint32_t dequant_peek = 0x00280A54;
inline constexpr uint32_t quant_write = 0x00280B04;
inline constexpr uint32_t dequant_read = 0x00280C28;
inline constexpr uint32_t qarray_init = 0x00280D14;
inline constexpr uint32_t qarray_get = 0x00280D44;
inline constexpr uint32_t uarray_init = 0x00280E20;
inline constexpr uint32_t uarray_get = 0x00280E50;
inline constexpr uint32_t sarray_init = 0x00280EC4;
inline constexpr uint32_t sarray_get = 0x00280EF4;
inline constexpr uint32_t qstream_init = 0x00280F74;
inline constexpr uint32_t qstream_read = 0x00280FA0;
inline constexpr uint32_t qstream_skip = 0x00281098;
inline constexpr uint32_t bitstream_read = 0x002810B4;
inline constexpr uint32_t bitstream_skip = 0x00281124;
inline constexpr uint32_t curve_sample = 0x00281134;
inline constexpr uint32_t block_table_init = 0x00281150;
inline constexpr uint32_t block_table_append = 0x00281198;
inline constexpr uint32_t key_decode_curve = 0x00281228;
inline constexpr uint32_t key_decode_raw = 0x002812E0;
inline constexpr uint32_t anim_tracks_decode_all = 0x00281350;
inline constexpr uint32_t curve_data_start = 0x002814C0;
inline constexpr uint32_t curve_seek = 0x002814CC;
inline constexpr uint32_t bits_for_tolerance = 0x00281600;
inline constexpr uint32_t cubic_eval = 0x00281668;
inline constexpr uint32_t bitaddr_bit = 0x002816C0;
inline constexpr uint32_t bits_needed = 0x002816C8;

}  // namespace sym
