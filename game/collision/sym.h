// Guest addresses of the collision code's named routines (subsystem 9), in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

namespace sym {

inline constexpr uint32_t frustum_planes_build = 0x0026AD00;
inline constexpr uint32_t plane_from_points = 0x0026AFC8;
inline constexpr uint32_t plane_segment_t = 0x0026B080;
inline constexpr uint32_t point_in_frustum = 0x0026B100;
inline constexpr uint32_t points_in_frustum = 0x0026B160;
inline constexpr uint32_t points_in_frustum_no_far = 0x0026B1EC;
inline constexpr uint32_t box_in_frustum = 0x0026B28C;
inline constexpr uint32_t box_in_plane = 0x0026B348;
inline constexpr uint32_t ceiling_unit_normal = 0x0026B3E0;
inline constexpr uint32_t ceiling_height = 0x0026B58C;
inline constexpr uint32_t tri_slide_vector = 0x0026B740;
inline constexpr uint32_t tri_uphill_cos = 0x0026B8CC;
inline constexpr uint32_t tri_slope_angle = 0x0026BBB8;
inline constexpr uint32_t floor_segment_hit = 0x0026BEF0;
inline constexpr uint32_t ceiling_segment_hit = 0x0026C0E8;
inline constexpr uint32_t tri_align_quat = 0x0026C310;
inline constexpr uint32_t ceiling_align_quat = 0x0026C588;
inline constexpr uint32_t tri_edge_quat = 0x0026C6E4;
inline constexpr uint32_t tri_is_steep = 0x0026C910;
inline constexpr uint32_t floor_below_excluding = 0x0026CA80;
inline constexpr uint32_t tri_centre_distance_xz = 0x0026CE18;
inline constexpr uint32_t bounds_of_points = 0x0026CFA8;
inline constexpr uint32_t collision_vertex_scale = 0x0026D0AC;
inline constexpr uint32_t tri_build = 0x0026D0F8;
inline constexpr uint32_t tri_contains_xz = 0x0026D164;
inline constexpr uint32_t tri_normal = 0x0026D220;
inline constexpr uint32_t tri_unit_normal = 0x0026D2EC;
inline constexpr uint32_t surface_height = 0x0026D42C;
inline constexpr uint32_t ceiling_normal = 0x0026D580;
inline constexpr uint32_t tri_surface_kind = 0x0026D6AC;
inline constexpr uint32_t tri_slope_surface_kind = 0x0026D6E0;
inline constexpr uint32_t tri_level_segment_hit = 0x0026D714;
inline constexpr uint32_t tri_edge_yaw = 0x0026D80C;
inline constexpr uint32_t tri_edge_normal_xz = 0x0026D8D4;
inline constexpr uint32_t tri_wall_yaw = 0x0026DA00;
inline constexpr uint32_t tri_area_mark = 0x0026DB28;
inline constexpr uint32_t tri_area_unmark = 0x0026DB5C;
inline constexpr uint32_t tri_area_set_height = 0x0026DB90;
inline constexpr uint32_t tri_area_mark_walk = 0x0026DBB8;
inline constexpr uint32_t tri_area_unmark_walk = 0x0026DC3C;
inline constexpr uint32_t tri_area_set_height_walk = 0x0026DCC0;
inline constexpr uint32_t tri_centre_xz = 0x0026DDB0;
inline constexpr uint32_t tri_clear_flag8000 = 0x0026DE94;
inline constexpr uint32_t tri_clear_flag1000 = 0x0026DF28;
inline constexpr uint32_t geometry_stub_a = 0x0026DF90;
inline constexpr uint32_t bounds_extend = 0x0026DF98;
inline constexpr uint32_t bounds_xz_of_points = 0x0026E060;
inline constexpr uint32_t bounds_xz_extend = 0x0026E09C;
inline constexpr uint32_t geometry_stub_b = 0x0026E12C;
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
inline constexpr uint32_t anim_clip_events = 0x0027EB74;
inline constexpr uint32_t anim_clip_event_count = 0x0027EBA0;
inline constexpr uint32_t anim_set_last_frame = 0x0027EBCC;
inline constexpr uint32_t anim_sample_channel = 0x0027ED98;
inline constexpr uint32_t block_table_init = 0x00281150;
inline constexpr uint32_t block_table_append = 0x00281198;

}  // namespace sym
