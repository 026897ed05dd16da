// A level floor for benchmarks of moves: a grid of n x n unit squares at
// height 0 (two triangles each, ceiling 20), walled all round by its open
// edges, and the triangle under a point.
#pragma once

#include <cstdint>

#include "tests/collision/support/mesh_builder.h"

namespace benchtool {

inline colltest::MeshSpec grid_spec(int32_t n) {
  colltest::MeshSpec spec;
  for (int32_t j = 0; j <= n; j++)
    for (int32_t i = 0; i <= n; i++) spec.vertex(i, 0, j, 20);
  auto at = [n](int32_t i, int32_t j) { return static_cast<uint16_t>(j * (n + 1) + i); };
  for (int32_t j = 0; j < n; j++)
    for (int32_t i = 0; i < n; i++) {
      spec.triangle(0, 0, at(i, j), at(i, j + 1), at(i + 1, j));
      spec.triangle(0, 0, at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
  return spec;
}

inline uint32_t grid_floor(const colltest::Mesh& m, int32_t n, float x, float z) {
  const int32_t i = static_cast<int32_t>(x), j = static_cast<int32_t>(z);
  const bool upper = (x - static_cast<float>(i)) + (z - static_cast<float>(j)) > 1.0f;
  return m.triangle(static_cast<uint32_t>(2 * (j * n + i) + (upper ? 1 : 0)));
}

}  // namespace benchtool
