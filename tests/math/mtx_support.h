// Matrix values for the matrix tests: the identity and the bit patterns of
// a matrix (to tell -0.0 from 0.0 and to compare NaNs).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "game/math/matrix.h"

namespace mathtest {

inline constexpr game::math::Mtx44Value kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline std::vector<uint32_t> bits(const game::math::Mtx44Value& m) {
  std::vector<uint32_t> b;
  for (float f : m) b.push_back(std::bit_cast<uint32_t>(f));
  return b;
}

}  // namespace mathtest
