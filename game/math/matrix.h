// Float matrices, the RSP's fixed-point matrix and the bounding box.
#pragma once

#include <array>
#include <cstdint>

#include "game/records/math/matrix.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

using Mtx44Value = std::array<float, 16>;

void aabb_transform(guest::Guest& g, uint32_t mtx, uint32_t in, uint32_t out);
void mtx_inverse_affine(guest::Guest& g, uint32_t out, uint32_t in);
void mtx_mul_affine(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void mtx_mul(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void mtx_to_fixed_offset(guest::Guest& g, uint32_t src, uint32_t dst, float x, float y, float z);
void mtx_to_fixed(guest::Guest& g, uint32_t src, uint32_t dst);
// The conversion of mtx_to_fixed with a given scale, pair by pair (a pair's
// two words are stored before the next pair is read); shared with the SDK's
// mtxf_to_fixed, which differs only in where its scale lives.
void mtx_to_fixed_scaled(guest::Guest& g, uint32_t src, uint32_t dst, float scale);

}  // namespace game::math
