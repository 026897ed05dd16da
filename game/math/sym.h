// Guest addresses of the math library's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Each constant ties a guest address to a call signature. The signature leaves out the Guest& that
// the C++ body takes first: segment_side has (Guest&, seg, point) as its body but
// int32_t(uint32_t, uint32_t) here. A uint32_t may be a guest address or a plain number, so the
// compiler can't catch the two being mixed up.
inline constexpr Routine<uint32_t(uint32_t root_word, uint32_t key)> tree_find{0x002108B4};
inline constexpr Routine<void(uint32_t first_word, uint32_t root_word, uint32_t node, uint32_t parent)> tree_insert{
    0x002108FC};
inline constexpr Routine<uint32_t(uint32_t block)> block_total_size{0x00210998};
inline constexpr Routine<uint32_t(uint32_t block, int32_t i)> block_entry{0x002109BC};
inline constexpr Routine<uint32_t(uint32_t block, int32_t i, uint32_t size_out)> block_entry_sized{0x002109D0};
inline constexpr Routine<int32_t(uint32_t block, int32_t i)> block_entry_size{0x00210A00};
inline constexpr Routine<uint32_t(uint32_t table, uint32_t data, int32_t i)> block_entry_rebased{0x00210A30};
inline constexpr Routine<uint32_t(uint32_t table, uint32_t data, int32_t i, uint32_t size_out)>
    block_entry_rebased_sized{0x00210A44};
inline constexpr Routine<uint32_t(uint32_t table, int32_t i, uint32_t size_out)> block_entry_offset_sized{0x00210A74};
inline constexpr Routine<void(uint32_t block, uint32_t block_out, uint32_t size_out)> block_span{0x00210AA4};
inline constexpr Routine<uint32_t(uint32_t block)> array_block_size{0x00210AC0};
inline constexpr Routine<uint32_t(uint32_t block, uint32_t block_out, uint32_t size_out)> array_block_span{0x00210AD8};
inline constexpr Routine<uint32_t(uint32_t block, uint32_t size_out)> array_block_records{0x00210AF8};
inline constexpr Routine<void(uint32_t src, uint32_t dst, int32_t copy_back)> array_block_transpose{0x00210B14};
inline constexpr Routine<void(uint32_t mtx, uint32_t in, uint32_t out)> aabb_transform{0x00210BD8};
inline constexpr Routine<void(uint32_t out, uint32_t in)> mtx_inverse_affine{0x00210D10};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> mtx_mul_affine{0x00211120};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> mtx_mul{0x00211398};
inline constexpr Routine<void(uint32_t src, uint32_t dst, float x, float y, float z)> mtx_to_fixed_offset{0x0021179C};
inline constexpr Routine<void(uint32_t src, uint32_t dst)> mtx_to_fixed{0x00211A0C};
inline constexpr Routine<void(uint32_t out, float t, uint32_t a, uint32_t b)> quat_slerp{0x00211C3C};
inline constexpr Routine<void(uint32_t out, float t, uint32_t a, uint32_t b)> quat_slerp_nlerp{0x00211E60};
inline constexpr Routine<void(uint32_t out, uint32_t dir, float t)> vec3_random_blend{0x00212178};
inline constexpr Routine<void(uint32_t out, uint32_t dir, float t)> vec3_random_blend_x{0x002123D8};
inline constexpr Routine<void(uint32_t out, uint32_t dir, float t)> vec3_random_blend_y{0x002125C0};
inline constexpr Routine<void(uint32_t out, uint32_t dir, float t)> vec3_random_blend_z{0x002127AC};
inline constexpr Routine<uint32_t(uint32_t out, uint32_t dir)> quat_from_direction{0x00212998};
inline constexpr Routine<float(uint32_t v)> vec3_yaw{0x00212C28};
inline constexpr Routine<float(float a, float b)> angle_abs_diff{0x00212DC4};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> vec3_add{0x00213070};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> vec3_sub{0x002130A4};
inline constexpr Routine<void(uint32_t out, uint32_t v, float s)> vec3_scale{0x002130D8};
inline constexpr Routine<void(uint32_t out, float t, uint32_t a, uint32_t b)> vec3_lerp{0x00213104};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> vec3_cross{0x00213154};
inline constexpr Routine<void(uint32_t v)> vec3_normalize{0x002131B8};
inline constexpr Routine<void(uint32_t out, uint32_t p, uint32_t q, float y)> vec3_segment_at_y{0x00213240};
inline constexpr Routine<void(uint32_t out, uint32_t v, uint32_t n, float e)> vec3_reflect{0x002132BC};
inline constexpr Routine<void(uint32_t out, uint32_t v, uint32_t n)> vec3_project_plane{0x00213350};
inline constexpr Routine<void(uint32_t out, uint32_t v, uint32_t a, uint32_t b)> vec3_project_onto_normal{0x002133D8};
inline constexpr Routine<void(uint32_t out, uint32_t v, uint32_t n)> vec3_slide{0x00213538};
inline constexpr Routine<int32_t(uint32_t v, float max)> vec3_clamp_length{0x00213688};
inline constexpr Routine<void()> func_00213730{0x00213730};
inline constexpr Routine<float(uint32_t v)> vec3_pitch{0x00213738};
inline constexpr Routine<float(uint32_t p, uint32_t q)> vec3_distance_sq{0x002137F8};
inline constexpr Routine<float(uint32_t p, uint32_t q)> vec3_distance{0x00213834};
inline constexpr Routine<void(uint32_t v, float max)> vec3_limit_length{0x00213884};
inline constexpr Routine<void(uint32_t mtx)> mtx_identity{0x00213914};
inline constexpr Routine<void(uint32_t mtx)> mtx_clamp{0x00213964};
inline constexpr Routine<void(uint32_t mtx, uint32_t p, uint32_t out)> mtx_transform_point{0x002139D4};
inline constexpr Routine<void(uint32_t mtx, uint32_t in, uint32_t out, uint32_t count)> mtx_transform_points{
    0x00213A80};
inline constexpr Routine<void(uint32_t mtx, uint32_t p, uint32_t out)> mtx_project_point{0x00213B4C};
inline constexpr Routine<void(uint32_t mtx, uint32_t v, uint32_t out)> mtx_rotate_vector{0x00213C74};
inline constexpr Routine<void(uint32_t mtx, uint32_t v, uint32_t out)> mtx_unrotate_vector{0x00213D08};
inline constexpr Routine<void(uint32_t mtx, float x, float y, float z)> mtx_translation{0x00213D9C};
inline constexpr Routine<void(uint32_t mtx, float sx, float sy, float sz)> mtx_scaling{0x00213DEC};
inline constexpr Routine<void(uint32_t mtx, float angle, float x, float y, float z)> mtx_rotation_axis{0x00213E3C};
inline constexpr Routine<void(uint32_t mtx, float roll, float pitch, float heading)> mtx_rotation_rph{0x00213F78};
inline constexpr Routine<int32_t()> func_002140E0{0x002140E0};
inline constexpr Routine<void(uint32_t dst, uint32_t src)> mtx_copy{0x002140F8};
inline constexpr Routine<void(uint32_t mtx, uint32_t d, float h)> mtx_flatten_onto_y{0x0021417C};
inline constexpr Routine<void(uint32_t mtx, uint32_t dir)> mtx_from_direction{0x00214208};
inline constexpr Routine<void(uint32_t mtx, uint32_t out)> mtx_get_translation{0x00214318};
inline constexpr Routine<void(uint32_t mtx, uint32_t out)> mtx_get_scale{0x00214334};
inline constexpr Routine<void(uint32_t mtx, float x, float y, float z)> mtx_pretranslate{0x002143FC};
inline constexpr Routine<void(uint32_t mtx, float x, float y, float z)> mtx_add_translation{0x00214490};
inline constexpr Routine<void(uint32_t mtx, float sx, float sy, float sz)> mtx_prescale{0x002144C4};
inline constexpr Routine<void(uint32_t out, uint32_t mtx, float sx, float sy, float sz)> mtx_prescale_copy{0x00214540};
inline constexpr Routine<void(uint32_t mtx, float sx, float sy, float sz)> mtx_postscale{0x002145F0};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotation_x{0x00214690};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotation_y{0x0021471C};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotation_z{0x002147A8};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotate_x{0x00214838};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_postrotate_x{0x00214908};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotate_y{0x00214A0C};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_postrotate_y{0x00214AE0};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_rotate_z{0x00214BE0};
inline constexpr Routine<void(uint32_t mtx, float angle)> mtx_postrotate_z{0x00214CB0};
inline constexpr Routine<void(uint32_t mtx)> mtx_swap_rows_yz{0x00214DB4};
inline constexpr Routine<void(uint32_t out, uint32_t mtx)> mtx_copy_swap_rows_yz{0x00214DE8};
inline constexpr Routine<void(uint32_t mtx)> mtx_swap_cols_yz{0x00214E68};
inline constexpr Routine<void(uint32_t out, uint32_t mtx)> mtx_copy_swap_cols_yz{0x00214EAC};
inline constexpr Routine<float(float t, float a, float b)> angle_lerp{0x00214F2C};
inline constexpr Routine<float(float a, float b)> angle_diff{0x00214FDC};
inline constexpr Routine<void(uint32_t angle)> angle_wrap{0x00215068};
inline constexpr Routine<void(uint32_t out, uint32_t a, uint32_t b)> quat_mul{0x002150E0};
inline constexpr Routine<void(uint32_t q)> quat_normalize{0x002151EC};
inline constexpr Routine<void(uint32_t q, uint32_t mtx)> quat_to_mtx{0x0021528C};
inline constexpr Routine<void(uint32_t out, float t, uint32_t a, uint32_t b)> quat_lerp{0x00215360};
inline constexpr Routine<void(uint32_t q, uint32_t target)> quat_turn_toward{0x002153C8};
inline constexpr Routine<void()> func_002154F4{0x002154F4};
inline constexpr Routine<uint32_t()> rand_seed{0x002154FC};
inline constexpr Routine<int32_t()> rand_next{0x0021551C};
inline constexpr Routine<int32_t()> rand_next2{0x00215564};
inline constexpr Routine<float(float x)> rand_float{0x002155AC};
inline constexpr Routine<float(float x)> acos_lookup{0x00215618};
inline constexpr Routine<float(float v, float a, float limit)> accelerate_clamped{0x002156DC};
inline constexpr Routine<float(float v, float rate)> approach_zero{0x002157DC};
inline constexpr Routine<float(float v, float target, float rate)> approach{0x00215844};
inline constexpr Routine<void(uint32_t value, float target, float k)> approach_smooth{0x002158AC};
inline constexpr Routine<int32_t(int32_t v, int32_t rate, int32_t limit)> accelerate_int_clamped{0x00215930};
inline constexpr Routine<float(float a)> angle_wrap_negated{0x00215974};
inline constexpr Routine<float(float a, float b)> angle_diff_negated{0x002159E4};
inline constexpr Routine<float(float a, float b)> rand_lerp{0x00215AC0};
inline constexpr Routine<int32_t(uint32_t timer)> timer_countdown{0x00215B74};
// Both points are read in full before the first write, so start or end may point into seg itself.
// From (0, 0, 0) to (3, 5, 4) the delta is (3, 5, 4) and the normal (4, 0, -3), which keeps the
// plan length of 5 and is not scaled to 1. The direction field is left as it was until one of the
// two segment_dir routines runs.
inline constexpr Routine<void(uint32_t seg, uint32_t start, uint32_t end)> segment_init{0x00215BAC};
// Needs the delta that segment_init stores. The y part is scaled by the same factor as x and z, so
// the whole vector can be longer than 1: with a unit of 1, delta (3, 5, 4) has a plan length of 5
// and gives (0.6, 1, 0.8).
inline constexpr Routine<void(uint32_t seg)> segment_dir_flat{0x00215C24};
// Writes the same direction field as segment_dir_flat, so whichever of the two ran last decides
// what a reader finds there. With a unit of 1, delta (2, 3, 6) has the squared length 49 and is
// scaled by 1/7. The zero check comes before the division and is exact, so a tiny delta is still
// scaled up.
inline constexpr Routine<void(uint32_t seg)> segment_dir_unit{0x00215CAC};
// Take a from (0, 0, 0) to (4, 0, 0), normal (0, 0, -4), and b from (1, 0, -2) to (1, 0, 6), delta
// (0, 0, 8). The divisor is -32 and the numerator 8, so s = 8 / 32 = 0.25 and the crossing is at z
// = -2 + 0.25 * 8 = 0. Nothing checks that this point lies between a's ends; calling again with a
// and b exchanged gives the parameter along a. A b with no extent in plan counts as parallel.
inline constexpr Routine<int32_t(uint32_t a, uint32_t b, uint32_t out)> segment_cross_param{0x00215D40};
// Only the sign of the dot product with the stored normal matters, so the normal's length has no
// effect. For a segment from (0, 0, 0) to (4, 0, 0) the normal is (0, 0, -4): a point at z = -2
// gives 8 and returns 1, while z = 2 gives -8 and returns 0. Exchanging start and end in
// segment_init turns the normal round and so swaps the sides.
inline constexpr Routine<int32_t(uint32_t seg, uint32_t point)> segment_side{0x00215DBC};
inline constexpr Routine<float(uint32_t packed)> rand_in_range16{0x0022718C};
// Both callbacks receive element addresses, not values. With 8 elements the range goes straight to
// qsort_short; with 9 the element at index 4 becomes the pivot. The swap callback must cope with
// two equal addresses, since the pivot is swapped with itself when no element sorts below it.
// Fewer than two elements, or a size of 0, return before any callback runs. Equal elements may
// change their order.
inline constexpr Routine<void(uint32_t first, uint32_t count, uint32_t size, uint32_t cmp, uint32_t swp)> qsort{
    0x00259320};
// hi is the address of the last element, not one past it, and must be a whole number of sizes
// above lo. size must not be 0, or the scan would never advance; qsort rules that out before it
// calls. Eight elements cost 28 compares and 7 swaps. Equal elements can change places: 2a, 2b, 1
// ends as 1, 2b, 2a, because 2a is the maximum taken first.
inline constexpr Routine<void(uint32_t lo, uint32_t hi, uint32_t size, uint32_t cmp, uint32_t swp)> qsort_short{
    0x00259514};
// The size of 8 it is registered with is two 4-byte instructions, the return and its delay slot.
inline constexpr Routine<void()> model_noop{0x00262224};
inline constexpr Routine<int32_t(uint32_t list)> choice_pick_list{0x00262CC0};
// The upper halves of a and b are dropped before the sign is taken, so 0x0001FFFF gives -1.0 and
// 40000 gives -25536.0. Writes 8 bytes at out.
inline constexpr Routine<void(uint32_t out, int32_t a, int32_t b)> vec2_from_s16{0x0026A920};
// Differs from memcpy where dst lies a little above src: here the source bytes arrive intact,
// there they repeat. count is unsigned, so a negative length passed here becomes a huge one,
// whereas memcpy ignores it.
inline constexpr Routine<void(uint32_t dst, uint32_t src, uint32_t count)> mem_move{0x0026A970};
// A value of 0x1FF fills with 0xFF, as just the low byte is used.
inline constexpr Routine<void(uint32_t dst, int32_t value, uint32_t count)> mem_set{0x0026AA3C};
// The order is unsigned, so 0xFFFFFFFF belongs at the end of the array, not before 0. In {2, 5, 5,
// 9} with key 5 the range narrows from 0..3 to 0..1 to 1..1 and the result is 1. A key above all
// elements ends on the last index, which is why the element is compared once more. count must not
// be negative.
inline constexpr Routine<int32_t(uint32_t array, int32_t count, uint32_t key)> bsearch_int_find{0x0026AA60};
// In {2, 5, 5, 9} key 5 stores 1 and 2. The search lands on the start of the run, and the end is
// then found by stepping one element at a time, so long runs cost time in proportion to their
// length. Callers must check the result before they read the two outputs.
inline constexpr Routine<int32_t(uint32_t array, int32_t count, uint32_t key, uint32_t first_out, uint32_t last_out)>
    bsearch_int{0x0026AAC8};
// Rounds up to whole bytes: 8 bits need 15 / 8 = 1 byte, 9 bits need 16 / 8 = 2, and 0 bits need
// none.
inline constexpr Routine<int32_t(int32_t bits)> bit_array_bytes{0x0026ABB4};
// Bit 10 is mask 0x04 of byte 1, counting from the lowest bit. The array's length is not passed
// in, so the caller must keep i within it.
inline constexpr Routine<int32_t(uint32_t array, int32_t i)> bit_test{0x0026ABC8};
// Reads the byte, changes one bit and writes it back, so the other seven bits survive: clearing
// bit 2 of 0x0F leaves 0x0B. A value of 2 sets the bit just as 1 does.
inline constexpr Routine<void(uint32_t array, int32_t i, int32_t value)> bit_assign{0x0026AC00};
// Two calls with the same i restore the byte: bit 2 takes 0x0B to 0x0F and back.
inline constexpr Routine<void(uint32_t array, int32_t i)> bit_toggle{0x0026AC54};
// Any t below 0 gives the result of t = 0, and any t above the limit that of the limit. The call
// to cosf also overwrites the word at 0(sp).
inline constexpr Routine<float(float t)> ease_cosine{0x0026AC8C};
inline constexpr Routine<uint32_t(float f)> float_to_hi16{0x0027E020};
inline constexpr Routine<float(uint32_t w)> hi16_to_float{0x0027E030};
// An exponent field of 155 or more means |x| >= 2^28, infinities and NaNs included, and returns
// the fixed out-of-range value. The half period is subtracted as a high and a low part in two
// steps; joining them into one product would change the low bits of the result.
inline constexpr Routine<float(float x)> cosf{0x002997A0};
inline constexpr Routine<void(uint32_t dst, float eye_x, float eye_y, float eye_z, float at_x, float at_y, float at_z,
                              float up_x, float up_y, float up_z)>
    mtx_fixed_look_at{0x002998A8};
inline constexpr Routine<void(uint32_t mtx, float eye_x, float eye_y, float eye_z, float at_x, float at_y, float at_z,
                              float up_x, float up_y, float up_z)>
    mtxf_look_at{0x00299B38};
inline constexpr Routine<void(uint32_t dst)> mtx_fixed_identity{0x00299DB0};
inline constexpr Routine<void(uint32_t mtx)> mtxf_identity{0x00299E9C};
inline constexpr Routine<void(uint32_t src, uint32_t dst)> mtxf_to_fixed{0x00299EEC};
// Shares its address and signature with mtxf_from_fixed below, so a changed address must be
// changed in both.
inline constexpr Routine<void(uint32_t dst, uint32_t src)> frame_parity{0x00299F84};
inline constexpr Routine<void(uint32_t dst, uint32_t src)> mtxf_from_fixed{0x00299F84};
inline constexpr Routine<void(uint32_t dst, float left, float right, float bottom, float top, float near, float far,
                              float scale)>
    mtx_fixed_ortho{0x0029A020};
inline constexpr Routine<void(uint32_t mtx, float left, float right, float bottom, float top, float near, float far,
                              float scale)>
    mtxf_ortho{0x0029A15C};
inline constexpr Routine<void(uint32_t dst, uint32_t norm, float fovy, float aspect, float near, float far,
                              float scale)>
    mtx_fixed_perspective{0x0029A280};
inline constexpr Routine<void(uint32_t mtx, uint32_t norm, float fovy, float aspect, float near, float far,
                              float scale)>
    mtxf_perspective{0x0029A42C};
// The range tests use the exponent and the top fraction bit together: 1.0 gives 254 and takes the
// direct polynomial, 1.5 gives 255 and is reduced, and 310 stands for 2^28. The sign bit is left
// out of the test. Returning tiny arguments unchanged also keeps -0 as -0.
inline constexpr Routine<float(float x)> sinf{0x0029A5B8};
// Unlike cosf and sinf it writes nothing to the guest stack.
inline constexpr Routine<float(float x)> sqrtf{0x0029A738};
// Unread marks arguments that the empty body takes but never looks at.
inline constexpr Routine<void(Unread, Unread, Unread)> assert_report{0x0029D238};
inline constexpr Routine<uint32_t()> fpu_get_csr{0x002A0198};
inline constexpr Routine<int32_t(uint32_t buf, uint32_t fmt, ...)> sprintf{0x002A0570};
inline constexpr Routine<uint32_t(uint32_t dst, uint32_t src, int32_t n)> sprintf_copy{0x002A05C8};
// With A B C D at 100, copying 3 bytes to 101 leaves A A A A. The distance dst - src is unsigned,
// so a dst below src wraps to a large number and takes the block copy. A count of 0 or less copies
// nothing and still returns dst.
inline constexpr Routine<uint32_t(uint32_t dst, uint32_t src, int32_t n)> memcpy{0x002A05F0};
// The match is tested before the terminator, which is what lets c = 0 succeed. A c of 0x141 looks
// for 0x41.
inline constexpr Routine<uint32_t(uint32_t s, int32_t c)> strchr{0x002A0618};
// There is no upper limit: the scan runs until it reads a 0 byte.
inline constexpr Routine<int32_t(uint32_t s)> strlen{0x002A0650};
inline constexpr Routine<int32_t(uint32_t out_fn, uint32_t state, uint32_t fmt, uint32_t va)> print_engine{0x002A0678};
inline constexpr Routine<void(uint32_t field, uint32_t va_ptr, uint8_t conversion, uint32_t prefix)> print_field{
    0x002A0BBC};
inline constexpr Routine<void(uint32_t field, uint8_t conversion)> print_integer{0x002A1028};
inline constexpr Routine<void(uint32_t result, int64_t num, int64_t den)> s64_divmod{0x002A1278};
// Neither argument is used and nothing is written, so the caller's print state stays as it was.
inline constexpr Routine<void(Unread, Unread)> print_float{0x002A1300};
inline constexpr uint32_t func_002A3468 = 0x002A3468;
inline constexpr uint32_t func_002A349C = 0x002A349C;
inline constexpr uint32_t func_002A34C8 = 0x002A34C8;
inline constexpr uint32_t func_002A34FC = 0x002A34FC;
inline constexpr uint32_t func_002A3534 = 0x002A3534;
inline constexpr uint32_t func_002A3568 = 0x002A3568;
inline constexpr uint32_t func_002A36B8 = 0x002A36B8;
inline constexpr uint32_t func_002A36F4 = 0x002A36F4;
inline constexpr uint32_t func_002A3730 = 0x002A3730;
inline constexpr uint32_t func_002A3808 = 0x002A3808;
inline constexpr uint32_t func_002A3980 = 0x002A3980;
inline constexpr uint32_t func_002A39BC = 0x002A39BC;
inline constexpr uint32_t func_002A3ACC = 0x002A3ACC;
inline constexpr uint32_t func_002A3B40 = 0x002A3B40;
inline constexpr uint32_t func_002A3BB4 = 0x002A3BB4;
inline constexpr uint32_t func_002A3C9C = 0x002A3C9C;
inline constexpr uint32_t func_002A3E2C = 0x002A3E2C;
inline constexpr uint32_t func_002A3EF4 = 0x002A3EF4;
inline constexpr uint32_t func_002A3F64 = 0x002A3F64;
inline constexpr uint32_t func_002A4180 = 0x002A4180;
inline constexpr uint32_t func_002A427C = 0x002A427C;
inline constexpr uint32_t func_002A43DC = 0x002A43DC;
inline constexpr uint32_t func_002A460C = 0x002A460C;
inline constexpr uint32_t func_002A462C = 0x002A462C;
inline constexpr uint32_t func_002A4714 = 0x002A4714;
inline constexpr uint32_t func_002A47C8 = 0x002A47C8;
inline constexpr uint32_t func_002A497C = 0x002A497C;
inline constexpr uint32_t func_002A49D0 = 0x002A49D0;
inline constexpr uint32_t func_002A4A50 = 0x002A4A50;
inline constexpr uint32_t func_002A4B68 = 0x002A4B68;
inline constexpr uint32_t func_002A4C80 = 0x002A4C80;
inline constexpr uint32_t func_002A4D60 = 0x002A4D60;
inline constexpr uint32_t func_002A4EDC = 0x002A4EDC;
inline constexpr uint32_t func_002A5054 = 0x002A5054;
inline constexpr uint32_t func_002A5120 = 0x002A5120;
// The entry before ends at 0x002A5120 + 172 = 0x002A51CC, so this one starts 4 bytes later.
inline constexpr uint32_t func_002A51D0 = 0x002A51D0;
inline constexpr uint32_t func_002A51F8 = 0x002A51F8;
inline constexpr uint32_t func_002A520C = 0x002A520C;
inline constexpr uint32_t func_002A5230 = 0x002A5230;
inline constexpr uint32_t func_002A5244 = 0x002A5244;
inline constexpr uint32_t func_002A5268 = 0x002A5268;
inline constexpr uint32_t func_002A5314 = 0x002A5314;
inline constexpr uint32_t func_002A5330 = 0x002A5330;
inline constexpr uint32_t func_002A534C = 0x002A534C;
inline constexpr uint32_t func_002A5358 = 0x002A5358;
inline constexpr uint32_t func_002A5364 = 0x002A5364;
inline constexpr uint32_t func_002A53E8 = 0x002A53E8;
// Its 1160 bytes end at 0x002A5C3C, 4 bytes before s64_div.
inline constexpr uint32_t func_002A57B4 = 0x002A57B4;
inline constexpr Routine<int64_t(int64_t a, int64_t b)> s64_div{0x002A5C40};
inline constexpr Routine<int64_t(int64_t a, int64_t b)> s64_mod{0x002A6230};
inline constexpr Routine<uint64_t(uint64_t a, uint64_t b)> u64_div{0x002A67A8};
inline constexpr Routine<uint64_t(uint64_t a, uint64_t b)> u64_mod{0x002A6D30};
inline constexpr Routine<int32_t(int64_t a, int64_t b)> s64_compare{0x002A7228};
inline constexpr Routine<float(int64_t v)> s64_to_float{0x002A7270};

}  // namespace sym
