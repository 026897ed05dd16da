// The game's shared three-component vector and its routines.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

struct Vec3 {
  static constexpr guest::Field<float> x{0x00};
  static constexpr guest::Field<float> y{0x04};  // the world's vertical axis
  static constexpr guest::Field<float> z{0x08};
  static constexpr uint32_t size = 0x0C;
};
static_assert(Vec3::z.end() == Vec3::size);

// A Vec3 held on the host while a routine works on it.
struct Vec3Value {
  float x, y, z;
};
inline Vec3Value read_vec3(const guest::Guest& g, uint32_t v) {
  return {g.read(v, Vec3::x), g.read(v, Vec3::y), g.read(v, Vec3::z)};
}
inline void write_vec3(guest::Guest& g, uint32_t v, Vec3Value c) {
  g.write(v, Vec3::x, c.x);
  g.write(v, Vec3::y, c.y);
  g.write(v, Vec3::z, c.z);
}

void vec3_add(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_sub(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_scale(guest::Guest& g, uint32_t out, uint32_t v, float s);
void vec3_lerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void vec3_cross(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void vec3_normalize(guest::Guest& g, uint32_t v);
void vec3_segment_at_y(guest::Guest& g, uint32_t out, uint32_t p, uint32_t q, float y);
void vec3_reflect(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n, float e);
void vec3_project_plane(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n);
void vec3_project_onto_normal(guest::Guest& g, uint32_t out, uint32_t v, uint32_t a, uint32_t b);
void vec3_slide(guest::Guest& g, uint32_t out, uint32_t v, uint32_t n);
int32_t vec3_clamp_length(guest::Guest& g, uint32_t v, float max);
void func_00213730(guest::Guest& g);
float vec3_distance_sq(guest::Guest& g, uint32_t p, uint32_t q);
float vec3_distance(guest::Guest& g, uint32_t p, uint32_t q);
void vec3_limit_length(guest::Guest& g, uint32_t v, float max);

// Constants of the game's data image that the routines of vector.cpp read.
namespace vector_data {
inline constexpr uint32_t kUnitLength = 0x800A7A2C;  // float: length vec3_normalize scales to
inline constexpr uint32_t kNormalLength = 0x800A7A30;  // float: length of the plane normal in vec3_project_onto_normal
}  // namespace vector_data

}  // namespace game::math
