// The math library's routines as the collision code calls them: by guest
// address through the runtime's lookup, so the math subsystem is the one
// place that computes them.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "lib/guest/guest.h"

namespace game::collision::calls {

using guest::call_guest;
using guest::Guest;

// Vectors pass as guest addresses, so one held in host floats must first be written to guest
// memory, such as a GuestFrame slot.
inline void vec3_sub(Guest& g, uint32_t out, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_sub, out, a, b); }
// out must be neither a nor b.
inline void vec3_cross(Guest& g, uint32_t out, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_cross, out, a, b); }
// The weight t goes second, between out and the two end points.
inline void vec3_lerp(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  call_guest(g, sym::vec3_lerp, out, t, a, b);
}
inline void vec3_reflect(Guest& g, uint32_t out, uint32_t v, uint32_t n, float e) {
  call_guest(g, sym::vec3_reflect, out, v, n, e);
}
inline void vec3_project_plane(Guest& g, uint32_t out, uint32_t v, uint32_t n) {
  call_guest(g, sym::vec3_project_plane, out, v, n);
}
inline void vec3_slide(Guest& g, uint32_t out, uint32_t v, uint32_t n) { call_guest(g, sym::vec3_slide, out, v, n); }
// Takes the address of the angle and returns nothing, so a result can only come back through guest
// memory; angle_diff takes its angles by value.
inline void angle_wrap(Guest& g, uint32_t angle) { call_guest(g, sym::angle_wrap, angle); }
inline float angle_diff(Guest& g, float a, float b) { return call_guest<float>(g, sym::angle_diff, a, b); }
inline void mem_set(Guest& g, uint32_t dst, uint32_t value, uint32_t count) {
  call_guest(g, sym::mem_set, dst, value, count);
}
inline void vec3_normalize(Guest& g, uint32_t v) { call_guest(g, sym::vec3_normalize, v); }
inline void mtx_rotation_y(Guest& g, uint32_t mtx, float angle) { call_guest(g, sym::mtx_rotation_y, mtx, angle); }
// Here out comes last, not first as in the vector wrappers; all three are uint32_t, so a swapped
// order still compiles.
inline void mtx_transform_point(Guest& g, uint32_t mtx, uint32_t p, uint32_t out) {
  call_guest(g, sym::mtx_transform_point, mtx, p, out);
}
// out = b (x) a.
inline void quat_mul(Guest& g, uint32_t out, uint32_t a, uint32_t b) { call_guest(g, sym::quat_mul, out, a, b); }
inline float acos_lookup(Guest& g, float x) { return call_guest<float>(g, sym::acos_lookup, x); }
inline float cosf(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
inline float sinf(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
// Callers guard the division around it: mover_ground_goal skips a zero t2, and with dx 3, dz 0, dh
// 4 takes the root of 9/25, scaling the step by 0.6 to length 3.
inline float sqrtf(Guest& g, float x) { return call_guest<float>(g, sym::sqrtf, x); }

}  // namespace game::collision::calls
