// Float matrix products, the affine inverse, the box transform and the
// conversion to the RSP's fixed-point matrix: guest 0x00210BD8 .. 0x00211A0C.
// Every float operation is one single-precision operation in the grouping
// written; the output of the products and conversions must not overlap an
// input.
#include "game/math/matrix.h"

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace matrix_data;

// Packs the s15.16 values of elements 2w and 2w + 1: the even element takes
// the high half of both words.
void store_fixed_pair(Guest& g, uint32_t dst, uint32_t w, uint32_t even, uint32_t odd) {
  g.write(dst, MtxFixed::word[w], (even & 0xFFFF0000u) | (odd >> 16));
  g.write(dst, MtxFixed::word[8 + w], (even << 16) | (odd & 0xFFFFu));
}

// Conversion toward zero; elements of magnitude 32768 or more at the
// standard scale saturate (the format cannot carry them).
uint32_t to_fixed(float v, float scale) { return static_cast<uint32_t>(guest::f32_to_s32(v * scale)); }

}  // namespace

/// 0x00210BD8: out = the box bounding the transform of the box in. The
/// input is copied first, so out may be in.
void aabb_transform(Guest& g, uint32_t mtx, uint32_t in, uint32_t out) {
  float lo[3], hi[3], new_lo[3], new_hi[3];
  for (uint32_t i = 0; i < 3; i++) {
    lo[i] = g.read(in, Aabb::min[i]);
    hi[i] = g.read(in, Aabb::max[i]);
  }
  for (uint32_t j = 0; j < 3; j++) new_lo[j] = new_hi[j] = g.read(mtx, Mtx44::m[12 + j]);
  for (uint32_t j = 0; j < 3; j++) {
    for (uint32_t i = 0; i < 3; i++) {
      float m = g.read(mtx, Mtx44::m[4 * i + j]);
      float a = m * lo[i];
      float b = m * hi[i];
      if (a < b) {
        new_lo[j] = new_lo[j] + a;
        new_hi[j] = new_hi[j] + b;
      } else {
        new_lo[j] = new_lo[j] + b;
        new_hi[j] = new_hi[j] + a;
      }
    }
  }
  for (uint32_t j = 0; j < 3; j++) g.write(out, Aabb::min[j], new_lo[j]);
  for (uint32_t j = 0; j < 3; j++) g.write(out, Aabb::max[j], new_hi[j]);
}
GUEST_ROUTINE(aabb_transform);

/// 0x00210D10: out = the inverse of an affine in (column 3 = 0, 0, 0, 1;
/// not read). A 3x3 part with determinant exactly 0 copies all 16 words.
void mtx_inverse_affine(Guest& g, uint32_t out, uint32_t in) {
  const Mtx44Value m = read_mtx44(g, in);
  const float det = (((((m[0] * m[5]) * m[10] - (m[0] * m[9]) * m[6]) - (m[1] * m[4]) * m[10]) + (m[4] * m[9]) * m[2]) +
                     (m[1] * m[8]) * m[6]) -
                    (m[5] * m[8]) * m[2];
  if (det == 0.0f) {
    write_mtx44(g, out, m);
    return;
  }
  const float one = g.f32(kInverseOne);
  const float r = one / det;
  Mtx44Value o{};
  o[0] = (m[5] * m[10] - m[9] * m[6]) * r;
  o[1] = (m[2] * m[9] - m[10] * m[1]) * r;
  o[2] = (m[1] * m[6] - m[5] * m[2]) * r;
  o[4] = (m[8] * m[6] - m[4] * m[10]) * r;
  o[5] = (m[0] * m[10] - m[8] * m[2]) * r;
  o[6] = (m[2] * m[4] - m[6] * m[0]) * r;
  o[8] = -(m[8] * m[5] - m[4] * m[9]) * r;
  o[9] = (m[1] * m[8] - m[0] * m[9]) * r;
  o[10] = -(m[1] * m[4] - m[0] * m[5]) * r;
  o[12] = (((((-((m[4] * m[9]) * m[14]) + (m[4] * m[10]) * m[13]) + (m[8] * m[5]) * m[14]) - (m[8] * m[6]) * m[13]) -
            (m[5] * m[12]) * m[10]) +
           (m[12] * m[9]) * m[6]) *
          r;
  o[13] = ((((((m[9] * m[0]) * m[14] - (m[0] * m[10]) * m[13]) - (m[1] * m[8]) * m[14]) + (m[8] * m[2]) * m[13]) +
            (m[1] * m[12]) * m[10]) -
           (m[12] * m[9]) * m[2]) *
          r;
  o[14] = ((m[5] * m[12]) * m[2] -
           (((((m[5] * m[0]) * m[14] - (m[6] * m[0]) * m[13]) - (m[1] * m[4]) * m[14]) + (m[2] * m[4]) * m[13]) +
            (m[1] * m[12]) * m[6])) *
          r;
  o[3] = o[7] = o[11] = 0.0f;
  o[15] = one;
  write_mtx44(g, out, o);
}
GUEST_ROUTINE(mtx_inverse_affine);

/// 0x00211120: out = a * b as affine matrices; column 3 of a and b is not
/// read, out's column 3 is (0, 0, 0, the constant one).
void mtx_mul_affine(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  auto A = [&](uint32_t k) { return g.read(a, Mtx44::m[k]); };
  auto B = [&](uint32_t k) { return g.read(b, Mtx44::m[k]); };
  for (uint32_t i = 0; i < 3; i++)
    for (uint32_t j = 0; j < 3; j++)
      g.write(out, Mtx44::m[4 * i + j], (A(4 * i) * B(j) + A(4 * i + 1) * B(4 + j)) + A(4 * i + 2) * B(8 + j));
  for (uint32_t j = 0; j < 3; j++)
    g.write(out, Mtx44::m[12 + j], ((A(12) * B(j) + A(13) * B(4 + j)) + A(14) * B(8 + j)) + B(12 + j));
  g.write(out, Mtx44::m[3], 0.0f);
  g.write(out, Mtx44::m[7], 0.0f);
  g.write(out, Mtx44::m[11], 0.0f);
  g.write(out, Mtx44::m[15], g.f32(kAffineOne));
}
GUEST_ROUTINE(mtx_mul_affine);

/// 0x00211398: out = a * b, full 4x4, each sum left to right.
void mtx_mul(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  auto A = [&](uint32_t k) { return g.read(a, Mtx44::m[k]); };
  auto B = [&](uint32_t k) { return g.read(b, Mtx44::m[k]); };
  for (uint32_t i = 0; i < 4; i++)
    for (uint32_t j = 0; j < 4; j++)
      g.write(out, Mtx44::m[4 * i + j],
              ((A(4 * i) * B(j) + A(4 * i + 1) * B(4 + j)) + A(4 * i + 2) * B(8 + j)) + A(4 * i + 3) * B(12 + j));
}
GUEST_ROUTINE(mtx_mul);

/// 0x0021179C: mtx_to_fixed with its own scale, adding (x, y, z) to the
/// translation in fixed point (each term truncated on its own).
void mtx_to_fixed_offset(Guest& g, uint32_t src, uint32_t dst, float x, float y, float z) {
  const float scale = g.f32(kOffsetScale);
  const float offset[3] = {x, y, z};
  uint32_t v[16];
  for (uint32_t k = 0; k < 16; k++) {
    v[k] = to_fixed(g.read(src, Mtx44::m[k]), scale);
    if (k >= 12 && k <= 14) v[k] += to_fixed(offset[k - 12], scale);
  }
  for (uint32_t w = 0; w < 8; w++) store_fixed_pair(g, dst, w, v[2 * w], v[2 * w + 1]);
}
GUEST_ROUTINE(mtx_to_fixed_offset);

/// 0x00211A0C: converts all 16 elements to s15.16 (toward zero) with the
/// scale from the game's data, pair by pair.
void mtx_to_fixed(Guest& g, uint32_t src, uint32_t dst) { mtx_to_fixed_scaled(g, src, dst, g.f32(kFixedScale)); }
GUEST_ROUTINE(mtx_to_fixed);

void mtx_to_fixed_scaled(Guest& g, uint32_t src, uint32_t dst, float scale) {
  for (uint32_t w = 0; w < 8; w++) {
    uint32_t even = to_fixed(g.read(src, Mtx44::m[2 * w]), scale);
    uint32_t odd = to_fixed(g.read(src, Mtx44::m[2 * w + 1]), scale);
    store_fixed_pair(g, dst, w, even, odd);
  }
}

}  // namespace game::math
