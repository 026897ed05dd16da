// The records and game data of float matrices: the guest words that the routines of game/math/matrix.h read and write.
#pragma once

#include <array>
#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// 16 floats, element k = 4 * row + column. Points are row vectors multiplied
// on the left, so the translation is elements 12..14 and an affine matrix
// has elements 3, 7, 11 = 0 and 15 = 1.
struct Mtx44 {
  static constexpr guest::ArrayField<float, 16> m{0x00};
  static constexpr uint32_t size = 0x40;
};
static_assert(Mtx44::m.end() == Mtx44::size);

// The G_MTX operand: each element as s15.16 (element * 65536), integer
// halves of all 16 first, then the fraction halves. As words, word w holds
// the integer halves of elements 2w (high) and 2w + 1 (low), word 8 + w
// their fraction halves.
struct MtxFixed {
  static constexpr guest::ArrayField<int16_t, 16> int_part{0x00};
  static constexpr guest::ArrayField<uint16_t, 16> frac_part{0x20};
  static constexpr guest::ArrayField<uint32_t, 16> word{0x00};
  static constexpr uint32_t size = 0x40;
};
static_assert(MtxFixed::frac_part.end() == MtxFixed::size);

struct Aabb {
  static constexpr guest::ArrayField<float, 3> min{0x00};  // x, y, z
  static constexpr guest::ArrayField<float, 3> max{0x0C};
  static constexpr uint32_t size = 0x18;
};
static_assert(Aabb::max.end() == Aabb::size);

using Mtx44Value = std::array<float, 16>;
inline Mtx44Value read_mtx44(const guest::Guest& g, uint32_t mtx) {
  Mtx44Value v;
  for (uint32_t k = 0; k < 16; k++) v[k] = g.read(mtx, Mtx44::m[k]);
  return v;
}
inline void write_mtx44(guest::Guest& g, uint32_t mtx, const Mtx44Value& v) {
  for (uint32_t k = 0; k < 16; k++) g.write(mtx, Mtx44::m[k], v[k]);
}

// Constants of the game's data image that the routines of matrix.cpp read.
namespace matrix_data {

inline constexpr uint32_t kInverseOne = 0x800A7948;   // float 1: numerator of 1/det and element 15
inline constexpr uint32_t kAffineOne = 0x800A7958;    // float 1: element 15 of an affine product
inline constexpr uint32_t kOffsetScale = 0x800A795C;  // float 16.16 scale of mtx_to_fixed_offset
inline constexpr uint32_t kFixedScale = 0x800A7960;   // float 16.16 scale of mtx_to_fixed
}  // namespace matrix_data

}  // namespace game::math
