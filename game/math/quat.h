// Unit quaternions for orientations: product, normalisation, conversion to
// a matrix, interpolation, a per-frame turn and the rotation of +z onto a
// direction.
#pragma once

#include <cstdint>

#include "game/records/math/quat.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

void quat_slerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void quat_slerp_nlerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
uint32_t quat_from_direction(guest::Guest& g, uint32_t out, uint32_t dir);
void quat_mul(guest::Guest& g, uint32_t out, uint32_t a, uint32_t b);
void quat_normalize(guest::Guest& g, uint32_t q);
void quat_to_mtx(guest::Guest& g, uint32_t q, uint32_t mtx);
void quat_lerp(guest::Guest& g, uint32_t out, float t, uint32_t a, uint32_t b);
void quat_turn_toward(guest::Guest& g, uint32_t q, uint32_t target);

}  // namespace game::math
