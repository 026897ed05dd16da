// Unit quaternions for orientations: product, normalisation, conversion to
// a matrix, interpolation, a per-frame turn and the rotation of +z onto a
// direction.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// (x, y, z) the vector part, w the scalar part; the identity is (0, 0, 0, 1).
struct Quat {
  static constexpr guest::Field<float> x{0x00};
  static constexpr guest::Field<float> y{0x04};
  static constexpr guest::Field<float> z{0x08};
  static constexpr guest::Field<float> w{0x0C};
  static constexpr uint32_t size = 0x10;
};
static_assert(Quat::w.end() == Quat::size);

struct QuatValue {
  float x, y, z, w;
};
inline QuatValue read_quat(const guest::Guest& g, uint32_t q) {
  return {g.read(q, Quat::x), g.read(q, Quat::y), g.read(q, Quat::z), g.read(q, Quat::w)};
}
inline void write_quat(guest::Guest& g, uint32_t q, QuatValue v) {
  g.write(q, Quat::x, v.x);
  g.write(q, Quat::y, v.y);
  g.write(q, Quat::z, v.z);
  g.write(q, Quat::w, v.w);
}

void quat_slerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void quat_slerp_nlerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
uint32_t quat_from_direction(guest::Guest& g, uint32_t out, uint32_t dir);
void quat_mul(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void quat_normalize(guest::Guest& g, uint32_t q);
void quat_to_mtx(guest::Guest& g, uint32_t q, uint32_t mtx);
void quat_lerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void quat_turn_toward(guest::Guest& g, uint32_t q, uint32_t target);

}  // namespace game::math
