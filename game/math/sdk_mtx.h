// The console SDK's matrix routines: float and fixed-point identity, the
// conversions between Mtx44 and MtxFixed, and the camera matrices
// (orthographic, perspective with its normalisation value, look-at).
#pragma once

#include <cstdint>

#include "game/records/math/sdk_mtx.h"
#include "lib/guest/guest.h"

namespace game::math {

void mtx_fixed_look_at(guest::Guest& g, uint32_t dst, float eye_x, float eye_y, float eye_z, float at_x, float at_y,
                       float at_z, float up_x, float up_y, float up_z);
// up need be neither unit length nor square to the view, since two cross products rebuild it;
// parallel to the view, or with eye equal to at, a length of 0 is divided by.
void mtxf_look_at(guest::Guest& g, uint32_t mtx, float eye_x, float eye_y, float eye_z, float at_x, float at_y,
                  float at_z, float up_x, float up_y, float up_z);
void mtx_fixed_identity(guest::Guest& g, uint32_t dst);
void mtxf_identity(guest::Guest& g, uint32_t mtx);
void mtxf_to_fixed(guest::Guest& g, uint32_t src, uint32_t dst);
// Takes dst first, unlike mtxf_to_fixed. The two must not overlap, as elements are written while
// later words of src are still unread.
void mtxf_from_fixed(guest::Guest& g, uint32_t dst, uint32_t src);
void mtx_fixed_ortho(guest::Guest& g, uint32_t dst, float left, float right, float bottom, float top, float near,
                     float far, float scale);
// With left 0 and right 320, element 12 is -320 / 320 = -1 before scale.
void mtxf_ortho(guest::Guest& g, uint32_t mtx, float left, float right, float bottom, float top, float near, float far,
                float scale);
void mtx_fixed_perspective(guest::Guest& g, uint32_t dst, uint32_t norm, float fovy, float aspect, float near,
                           float far, float scale);
// scale does not affect the value written through norm, which depends on near + far alone.
void mtxf_perspective(guest::Guest& g, uint32_t mtx, uint32_t norm, float fovy, float aspect, float near, float far,
                      float scale);

}  // namespace game::math
