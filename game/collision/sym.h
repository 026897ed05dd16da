// Guest addresses of the collision code's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Ties guest entry addresses to C++ signatures, so a routine's parameter types sit beside the
// address it answers at. Guest pointers are plain uint32_t values, so a triangle, a point and an
// output address can be swapped without a type error, and argument order has to be copied with
// care. The Guest& that the C++ bodies take first is not part of a signature. Bodies such as
// floor_segment_hit are registered with GUEST_ROUTINE under the name of their constant, and
// guest::call_guest takes a constant followed by the arguments, as the surface kind queries do
// with sym::world_area_record.
inline constexpr Routine<void(uint32_t planes, uint32_t eye, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)>
    frustum_planes_build{0x0026AD00};
inline constexpr Routine<void(uint32_t plane, uint32_t p1, uint32_t p2, uint32_t p3)> plane_from_points{0x0026AFC8};
// The parameter is the return value itself, with no hit flag beside it, unlike floor_segment_hit
// and ceiling_segment_hit, which return the flag and write the parameter to t_out.
inline constexpr Routine<float(uint32_t plane, uint32_t p, uint32_t q)> plane_segment_t{0x0026B080};
inline constexpr Routine<uint32_t(uint32_t planes, uint32_t point)> point_in_frustum{0x0026B100};
inline constexpr Routine<uint32_t(uint32_t planes, int32_t n, uint32_t points)> points_in_frustum{0x0026B160};
inline constexpr Routine<uint32_t(uint32_t planes, int32_t n, uint32_t points)> points_in_frustum_no_far{0x0026B1EC};
inline constexpr Routine<uint32_t(uint32_t planes, uint32_t box)> box_in_frustum{0x0026B28C};
inline constexpr Routine<uint32_t(uint32_t plane, uint32_t box)> box_in_plane{0x0026B348};
inline constexpr Routine<void(uint32_t out, uint32_t t)> ceiling_unit_normal{0x0026B3E0};
// Works from the first vertex's ceiling height and the ceiling normal, dividing by the normal's y.
// When that y is exactly 0 the division is impossible, so the three ceiling heights are summed and
// scaled by a factor from guest data. The null triangle gives 0, which a caller cannot tell from a
// real ceiling at height 0.
inline constexpr Routine<float(uint32_t t, float x, float z)> ceiling_height{0x0026B58C};
inline constexpr Routine<void(uint32_t out, uint32_t t, float magnitude)> tri_slide_vector{0x0026B740};
inline constexpr Routine<float(uint32_t t, float x1, float z1, float x2, float z2)> tri_uphill_cos{0x0026B8CC};
inline constexpr Routine<float(uint32_t t, float x1, float z1, float x2, float z2)> tri_slope_angle{0x0026BBB8};
// The parameter is -dot(n, P - V) / dot(n, Q - P). With the plane y = 0, normal (0, 1, 0), P at y
// 10 and Q at y -30, that is -10 / -40 = 0.25. A segment starting exactly on the plane gives 0 and
// is no hit, as the lower bound is strict. t_out is written on a miss too, so test the return
// value before using it.
inline constexpr Routine<uint32_t(uint32_t t, uint32_t p, uint32_t q, uint32_t t_out)> floor_segment_hit{0x0026BEF0};
// Because the normal points down, a rising segment gives a negative dot product and passes the
// same test as a falling one does for floors. With a ceiling at 50, normal (0, -1, 0), P at y 40
// and Q at y 80, the parameter is -10 / -40 = 0.25. For the null triangle t_out keeps its old
// contents, whereas floor_segment_hit writes it even then.
inline constexpr Routine<uint32_t(uint32_t t, uint32_t p, uint32_t q, uint32_t t_out)> ceiling_segment_hit{0x0026C0E8};
inline constexpr Routine<void(uint32_t out, uint32_t t)> tri_align_quat{0x0026C310};
inline constexpr Routine<void(uint32_t out, uint32_t t)> ceiling_align_quat{0x0026C588};
inline constexpr Routine<void(uint32_t out, uint32_t t, int32_t edge)> tri_edge_quat{0x0026C6E4};
// Compare the result with zero, not with 1: the flag path returns 8 and the normal path returns 1.
// The normal path takes precedence, so when kTriSteepByNormal is set the kTriSteep bit is not
// looked at. It needs the unit normal, since a longer one would scale the value held against the
// threshold; a value equal to the threshold counts as steep.
inline constexpr Routine<uint32_t(uint32_t t)> tri_is_steep{0x0026C910};
// Triangles are stored region after region, so a running index must grow by a region's count even
// when that region does not hold the point. With counts 5 and 3, the second region starts at
// triangle 5. For y = 50 and floors at 10 and 40, the distances are 40 and 10, so the floor at 40
// wins. A floor exactly at y is passed over because the comparison is strict, and a NaN height
// fails it as well.
inline constexpr Routine<uint32_t(uint32_t skip, float x, float y, float z)> floor_below_excluding{0x0026CA80};
inline constexpr Routine<float(uint32_t a, uint32_t b)> tri_centre_distance_xz{0x0026CE18};
inline constexpr Routine<void(uint32_t box, int32_t n, uint32_t points)> bounds_of_points{0x0026CFA8};
inline constexpr Routine<void(uint32_t vertex)> collision_vertex_scale{0x0026D0AC};
// The triangles address is the fifth argument, not the fourth; the Unread slot before it has to be
// kept or the later arguments shift.
inline constexpr Routine<void(uint32_t dst, uint32_t src, uint32_t vertices, Unread, uint32_t triangles, Unread)>
    tri_build{0x0026D0F8};
// Computes a cross product for each of the three edges and rejects the point at the first negative
// one. For an edge from (0, 0) to (0, 10) in x and z, the point (3, 5) gives 30 and stays in,
// while (-3, 5) gives -30 and is out. Reversing the winding flips these signs. A triangle whose
// vertices share one x and z yields zeros throughout and so contains any finite point.
inline constexpr Routine<uint32_t(uint32_t t, float x, float z)> tri_contains_xz{0x0026D164};
inline constexpr Routine<void(uint32_t out, uint32_t t)> tri_normal{0x0026D220};
inline constexpr Routine<void(uint32_t out, uint32_t t)> tri_unit_normal{0x0026D2EC};
// Solves the plane equation for y. With the first vertex at (0, 10, 0) and normal (-1, 1, 0), the
// height at x = 4, z = 0 is (4 + 10) / 1 = 14. The normal's length cancels in the division, so
// (-2, 2, 0) gives 14 too. Call tri_contains_xz first when the answer must belong to the triangle
// itself.
inline constexpr Routine<float(uint32_t t, float x, float z)> surface_height{0x0026D42C};
inline constexpr Routine<void(uint32_t out, uint32_t t)> ceiling_normal{0x0026D580};
// Fetches the area record through a guest call each time, without the one-entry cache that
// tri_level_segment_hit keeps.
inline constexpr Routine<uint32_t(uint32_t t)> tri_surface_kind{0x0026D6AC};
// Reads a different field of the same area record as tri_surface_kind. It does not test the slope
// itself, so the caller decides which of the two applies, for instance with tri_is_steep.
inline constexpr Routine<uint32_t(uint32_t t)> tri_slope_surface_kind{0x0026D6E0};
// Crossings in both directions count, since the parameter is (level - P.y) / (Q.y - P.y). At level
// 20, going from 0 to 80 gives 20 / 80 = 0.25, and going from 50 to -70 gives -30 / -120 = 0.25.
// The level test must come after the zero check on the height change, which is the divisor. An
// out-of-range parameter is still written to t_out. The cached record is keyed by the triangle's
// address, so alternating between two triangles repeats the lookup.
inline constexpr Routine<uint32_t(uint32_t t, uint32_t p, uint32_t q, uint32_t t_out)> tri_level_segment_hit{
    0x0026D714};
inline constexpr Routine<float(uint32_t t, int32_t edge)> tri_edge_yaw{0x0026D80C};
inline constexpr Routine<void(uint32_t out, uint32_t t, int32_t edge)> tri_edge_normal_xz{0x0026D8D4};
inline constexpr Routine<float(uint32_t t)> tri_wall_yaw{0x0026DA00};
inline constexpr Routine<void(uint32_t t)> tri_area_mark{0x0026DB28};
inline constexpr Routine<void(uint32_t t)> tri_area_unmark{0x0026DB5C};
inline constexpr Routine<void(uint32_t t, float h)> tri_area_set_height{0x0026DB90};
inline constexpr Routine<void(uint32_t t, uint32_t area)> tri_area_mark_walk{0x0026DBB8};
inline constexpr Routine<void(uint32_t t, uint32_t area)> tri_area_unmark_walk{0x0026DC3C};
// Here area follows h, while the mark and unmark walks take it directly after t.
inline constexpr Routine<void(uint32_t t, float h, uint32_t area)> tri_area_set_height_walk{0x0026DCC0};
// The output address comes last here, unlike tri_normal, tri_slide_vector and tri_edge_normal_xz,
// where it comes first. Both arguments are uint32_t, so a swapped pair compiles.
inline constexpr Routine<void(uint32_t t, uint32_t out)> tri_centre_xz{0x0026DDB0};
inline constexpr Routine<void(uint32_t t)> tri_clear_flag8000{0x0026DE94};
inline constexpr Routine<void(uint32_t t)> tri_clear_flag1000{0x0026DF28};
inline constexpr Routine<void()> geometry_stub_a{0x0026DF90};
inline constexpr Routine<void(uint32_t box, int32_t n, uint32_t points)> bounds_extend{0x0026DF98};
inline constexpr Routine<void(uint32_t bounds, int32_t n, uint32_t points)> bounds_xz_of_points{0x0026E060};
inline constexpr Routine<void(uint32_t bounds, int32_t n, uint32_t points)> bounds_xz_extend{0x0026E09C};
inline constexpr Routine<void()> geometry_stub_b{0x0026E12C};
// The record goes in the second slot; the first is Unread but still takes a position.
inline constexpr Routine<uint32_t(Unread, uint32_t record)> actor_kind1_flagged{0x00276324};
inline constexpr Routine<uint32_t(uint32_t body, float x, float y, float z, uint32_t params)> collide_move{0x00276F50};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t box, uint32_t out)> mover_box_entry{0x002776E8};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t rect, uint32_t out)> mover_rect_entry_xz{0x00277A10};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t normal, uint32_t point, uint32_t one_sided, int32_t kind,
                                  float loss, uint32_t accept_behind)>
    collide_contact{0x00277BC0};
// Shares its address with collide_contact, so a change to the address or the parameter list has to
// be made in both.
inline constexpr Routine<uint32_t(uint32_t q, uint32_t normal, uint32_t point, uint32_t one_sided, int32_t kind,
                                  float loss, uint32_t accept_behind)>
    func_00277BC0{0x00277BC0};
// Ends with the same kind, loss and accept_behind as collide_contact, but takes a centre, r, top
// and bottom in place of a normal and a point.
inline constexpr Routine<uint32_t(uint32_t q, uint32_t centre, float r, uint32_t height_check, float top, float bottom,
                                  uint32_t approach_only, int32_t kind, float loss, uint32_t accept_behind)>
    collide_contact_kind2{0x0027842C};
inline constexpr Routine<uint32_t(uint32_t q, uint32_t t, int32_t e, uint32_t p)> tri_edge_crossable{0x00278704};
inline constexpr Routine<void(uint32_t q)> mover_ground_goal{0x00278E44};
inline constexpr Routine<void(uint32_t part)> mover_pass_reset{0x0027911C};
inline constexpr Routine<void(uint32_t part, uint32_t body)> mover_apply_contact{0x00279140};
inline constexpr Routine<int32_t(uint32_t q, uint32_t triangle)> mover_snap_allowed{0x002791A8};
inline constexpr Routine<void(uint32_t quad)> quad_update_normal{0x002791F8};
inline constexpr Routine<uint32_t(uint32_t quad, uint32_t p)> quad_point_behind{0x00279260};
inline constexpr Routine<uint32_t(uint32_t quad, uint32_t a, uint32_t b)> quad_plane_separates{0x002792D0};
inline constexpr Routine<uint32_t(uint32_t quad, uint32_t a, uint32_t b, uint32_t t_out)> quad_segment_enter_t{
    0x002793B0};
inline constexpr Routine<uint32_t(uint32_t quad, uint32_t a, uint32_t b, uint32_t out)> quad_segment_intersect{
    0x00279498};
inline constexpr Routine<uint32_t(uint32_t quad, float x, float y, float z)> quad_contains_point{0x002795B4};
// Coordinates go in the order of the letters in the name: y, z here, x, z for quad_contains_xz and
// x, y for quad_contains_xy. Since they are plain floats, a call with the wrong pair still
// compiles.
inline constexpr Routine<uint32_t(uint32_t quad, float y, float z)> quad_contains_yz{0x00279698};
inline constexpr Routine<uint32_t(uint32_t quad, float x, float z)> quad_contains_xz{0x00279750};
inline constexpr Routine<uint32_t(uint32_t quad, float x, float y)> quad_contains_xy{0x00279808};
inline constexpr Routine<float(uint32_t quad, float x, float z)> quad_height_at{0x002798C0};
inline constexpr Routine<void(uint32_t quad, uint32_t v)> quad_translate{0x00279980};
inline constexpr Routine<void(uint32_t quad, uint32_t points)> quad_set_from_points{0x002799EC};
inline constexpr Routine<void(uint32_t quad, uint32_t box)> quad_set_corners_0374{0x00279AB8};
inline constexpr Routine<void(uint32_t quad, uint32_t box)> quad_set_corners_2156{0x00279B84};
inline constexpr Routine<void(uint32_t quad, uint32_t box)> quad_set_corners_3267{0x00279C50};
inline constexpr Routine<void(uint32_t quad, uint32_t box)> quad_set_corners_4510{0x00279D1C};
inline constexpr Routine<void(uint32_t quad, uint32_t box)> quad_set_from_corners{0x00279DE8};
inline constexpr Routine<void(uint32_t circle, uint32_t centre, float radius)> circle_xz_set{0x00279EB4};
inline constexpr Routine<uint32_t(uint32_t circle, uint32_t p)> circle_xz_contains{0x00279EE0};
inline constexpr Routine<uint32_t(uint32_t circle, uint32_t a, uint32_t b)> circle_xz_segment_hit{0x00279F24};
// The collide_hook_ routines share the signature void(q), so one form of call fits them; a new one
// should keep to it.
inline constexpr Routine<void(uint32_t q)> collide_hook_models{0x0027A070};
inline constexpr Routine<void(uint32_t s, uint32_t tri)> collide_model_tri{0x0027A4DC};
inline constexpr Routine<void(uint32_t s, uint32_t group)> collide_model_dlist{0x0027A7B8};
inline constexpr Routine<void(uint32_t a, uint32_t b)> model_cand_swap{0x0027AB38};
// Returns a signed value, as box_cand_compare does. Held in a uint32_t, a negative result would
// turn into a large positive one and a test for less than zero would fail.
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> model_cand_compare{0x0027AB74};
inline constexpr Routine<void(uint32_t s)> collide_model_instance{0x0027AB98};
// Nine floats follow m, in three x, y, z triples: e, then t, then u.
inline constexpr Routine<void(uint32_t m, float ex, float ey, float ez, float tx, float ty, float tz, float ux,
                              float uy, float uz)>
    mtxf_look_at_guarded{0x0027AC98};
inline constexpr Routine<void(uint32_t q)> collide_hook_actors{0x0027AF50};
// The Unread second slot puts obj third, whereas collide_actor_boxes takes it second, directly
// after q.
inline constexpr Routine<uint32_t(uint32_t q, Unread, uint32_t obj, uint32_t pos, uint32_t corners, uint32_t record,
                                  int32_t part)>
    collide_box_faces{0x0027B638};
inline constexpr Routine<void(uint32_t q, uint32_t obj, uint32_t pos, uint32_t box)> collide_actor_boxes{0x0027BA74};
inline constexpr Routine<void(uint32_t q)> collide_hook_actor_boxes{0x0027BE7C};
inline constexpr Routine<void(uint32_t box, uint32_t corners)> box_corners_from_bounds{0x0027C17C};
inline constexpr Routine<void(uint32_t a, uint32_t b)> box_cand_swap{0x0027C240};
inline constexpr Routine<int32_t(uint32_t a, uint32_t b)> box_cand_compare{0x0027C27C};
inline constexpr Routine<void(uint32_t t)> collide_wall_walk{0x0027C2A0};
inline constexpr Routine<void(uint32_t q)> collide_hook_walls{0x0027C930};
inline constexpr Routine<void(uint32_t q)> collide_hook_mesh{0x0027CAD0};
inline constexpr Routine<void()> collision_results_init{0x0027D308};
inline constexpr Routine<void()> collision_result_reset{0x0027D33C};
inline constexpr Routine<void(uint32_t table)> mover_params_load{0x0027D368};
// The table and table_rom pair comes in the same order as in anim_clip_load. The two output
// addresses at the end are both uint32_t, changed_out before previous_out.
inline constexpr Routine<void(uint32_t state, uint32_t table, uint32_t table_rom, int32_t allow_switch,
                              uint32_t changed_out, uint32_t previous_out)>
    anim_clip_update{0x0027E048};
inline constexpr Routine<void(uint32_t state, uint32_t delta, uint32_t heading_delta, uint32_t record)> anim_advance{
    0x0027E330};
inline constexpr Routine<uint32_t(uint32_t state, uint32_t refs)> anim_frame_refs{0x0027E828};
inline constexpr Routine<void(uint32_t state)> anim_state_init{0x0027EAC0};
inline constexpr Routine<void(uint32_t state)> anim_clip_release{0x0027EAE4};
inline constexpr Routine<uint32_t(uint32_t state)> anim_clip_ready{0x0027EB14};
inline constexpr Routine<uint32_t(uint32_t state)> anim_clip_header{0x0027EB40};
inline constexpr Routine<uint32_t(uint32_t state)> anim_clip_events{0x0027EB74};
inline constexpr Routine<int32_t(uint32_t state)> anim_clip_event_count{0x0027EBA0};
inline constexpr Routine<void(uint32_t state)> anim_set_last_frame{0x0027EBCC};
inline constexpr Routine<float(uint32_t state, float time)> anim_yaw_at{0x0027EBF0};
inline constexpr Routine<uint32_t(uint32_t state, uint32_t table, uint32_t table_rom, int32_t index)> anim_clip_load{
    0x0027EC9C};
inline constexpr Routine<void(uint32_t state, int32_t channel, float time, uint32_t out)> anim_sample_channel{
    0x0027ED98};
inline constexpr Routine<void(uint32_t state, int32_t channel, float time, uint32_t out)> anim_sample_rotation{
    0x0027EF9C};
inline constexpr Routine<void(uint32_t cursor, uint32_t out, int32_t frames)> key_decode_fixed{0x0027F224};
inline constexpr Routine<int32_t(uint32_t stream, uint32_t table, int32_t n, int32_t components, int32_t frames,
                                 int32_t radius, int32_t codec)>
    anim_tracks_decode{0x0027F3C4};
// The request address is the second argument, after an Unread slot.
inline constexpr Routine<void(Unread, uint32_t request)> anim_clip_convert{0x0027F6E8};
inline constexpr Routine<void(uint32_t reader)> curve_load_segment{0x0027FE1C};
inline constexpr Routine<void(uint32_t reader, uint32_t cursor)> curve_open{0x00280058};
inline constexpr Routine<float(uint32_t reader, float time)> curve_eval{0x002801E0};
inline constexpr Routine<void(uint32_t cursor, int32_t width, float min, float range, float value)> stream_write_quant{
    0x002803E4};
inline constexpr Routine<uint32_t(uint32_t state)> anim_clip_data{0x00280544};
inline constexpr Routine<void(uint32_t refs, int32_t channel, uint32_t out)> frame_refs_translation{0x00280554};
inline constexpr Routine<void(uint32_t refs, int32_t channel, uint32_t out)> frame_refs_rotation{0x002805F8};
inline constexpr Routine<float(float x, uint32_t n)> quant_fraction{0x002806DC};
// The parameter t comes first, before the two ends; std::lerp takes it last, so arguments cannot
// be carried over in the same order.
inline constexpr Routine<float(float t, float a, float b)> lerp_f{0x002806F8};
inline constexpr Routine<uint32_t(uint32_t addr)> bitaddr_from_ptr{0x0028070C};
inline constexpr Routine<uint32_t(uint32_t c)> bitaddr_to_ptr{0x0028072C};
inline constexpr Routine<uint32_t(uint32_t c)> bitaddr_to_word{0x0028074C};
inline constexpr Routine<uint32_t(uint32_t c, uint32_t n)> bits_peek{0x0028076C};
// Has the same C++ types as bits_write_next, which takes a cursor where this takes c. The compiler
// cannot tell a mix-up of the two, so check which kind of value the caller holds.
inline constexpr Routine<void(uint32_t c, uint32_t n, uint32_t value)> bits_write{0x002807CC};
inline constexpr Routine<uint32_t(uint32_t cursor, uint32_t n)> bits_read{0x00280860};
inline constexpr Routine<void(uint32_t cursor, uint32_t n, uint32_t value)> bits_write_next{0x002808D0};
// The float after min is named max here but range in quant_write, dequant_read and the array
// initialisers. Check which one a caller holds before passing it on.
inline constexpr Routine<void(uint32_t out, float min, float max, float tolerance)> quant_choose{0x00280974};
inline constexpr Routine<float(uint32_t c, int32_t width, float min, float range)> dequant_peek{0x00280A54};
inline constexpr Routine<void(uint32_t c, int32_t width, float min, float range, float value)> quant_write{0x00280B04};
inline constexpr Routine<float(uint32_t cursor, int32_t width, float min, float range)> dequant_read{0x00280C28};
inline constexpr Routine<void(uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count)>
    qarray_init{0x00280D14};
// Returns a float, while uarray_get and sarray_get return uint32_t, although the three
// initialisers take identical argument lists. Pair each getter with its own initialiser, as the
// types will not catch a mismatch.
inline constexpr Routine<float(uint32_t rec, int32_t i)> qarray_get{0x00280D44};
inline constexpr Routine<void(uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count)>
    uarray_init{0x00280E20};
inline constexpr Routine<uint32_t(uint32_t rec, int32_t i)> uarray_get{0x00280E50};
inline constexpr Routine<void(uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count)>
    sarray_init{0x00280EC4};
inline constexpr Routine<uint32_t(uint32_t rec, int32_t i)> sarray_get{0x00280EF4};
// Takes a cursor where qarray_init takes a start, and has no count argument.
inline constexpr Routine<void(uint32_t rec, uint32_t cursor, int32_t width, float min, float range)> qstream_init{
    0x00280F74};
inline constexpr Routine<float(uint32_t rec)> qstream_read{0x00280FA0};
inline constexpr Routine<void(uint32_t rec, int32_t k)> qstream_skip{0x00281098};
inline constexpr Routine<uint32_t(uint32_t cursor, uint32_t n)> bitstream_read{0x002810B4};
inline constexpr Routine<void(uint32_t cursor, uint32_t n)> bitstream_skip{0x00281124};
// Reader and time match curve_eval, but two further Unread slots follow, so the two constants are
// not interchangeable in a call.
inline constexpr Routine<float(uint32_t reader, float time, Unread, Unread)> curve_sample{0x00281134};
inline constexpr Routine<void(uint32_t table, int32_t n)> block_table_init{0x00281150};
inline constexpr Routine<uint32_t(uint32_t table, uint32_t src, uint32_t size)> block_table_append{0x00281198};
inline constexpr Routine<void(uint32_t cursor, uint32_t out, int32_t frames)> key_decode_curve{0x00281228};
inline constexpr Routine<void(uint32_t cursor, uint32_t out, int32_t frames)> key_decode_raw{0x002812E0};
inline constexpr Routine<int32_t(uint32_t stored, uint32_t converted)> anim_tracks_decode_all{0x00281350};
inline constexpr Routine<uint32_t(uint32_t reader)> curve_data_start{0x002814C0};
inline constexpr Routine<void(uint32_t reader, uint32_t frame)> curve_seek{0x002814CC};
inline constexpr Routine<int32_t(float tolerance)> bits_for_tolerance{0x00281600};
inline constexpr Routine<float(uint32_t c0_bits, uint32_t c1_bits, uint32_t c2_bits, uint32_t c3_bits, Unread, float d)>
    cubic_eval{0x00281668};
inline constexpr Routine<uint32_t(uint32_t c)> bitaddr_bit{0x002816C0};
// The count comes back as int32_t, the type of the width parameters in the quant routines, while
// bits_peek and bits_read take their n as uint32_t.
inline constexpr Routine<int32_t(uint32_t v)> bits_needed{0x002816C8};

}  // namespace sym
