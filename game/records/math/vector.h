// The records and game data of the game's shared three-component vector and its routines: the guest words that the
// routines of game/math/vector.h read and write.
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

// Constants of the game's data image that the routines of vector.cpp read.
namespace vector_data {

inline constexpr uint32_t kUnitLength = 0x800A7A2C;    // float: length vec3_normalize scales to
inline constexpr uint32_t kNormalLength = 0x800A7A30;  // float: length of the plane normal in vec3_project_onto_normal
}  // namespace vector_data

}  // namespace game::math
