// Edits of an existing Mtx44 in place: rotations, scales and translations
// applied before (in its own frame, T x M) or after (in the parent frame,
// M x T) it, read-backs of its translation and axis lengths, and exchanges
// of its y and z rows or columns.
#pragma once

#include <cstdint>

#include "game/records/math/mtx_edit.h"
#include "lib/guest/guest.h"

namespace game::math {

int32_t func_002140E0(guest::Guest& g);
void mtx_get_translation(guest::Guest& g, uint32_t mtx, uint32_t out);
void mtx_get_scale(guest::Guest& g, uint32_t mtx, uint32_t out);
void mtx_pretranslate(guest::Guest& g, uint32_t mtx, float x, float y, float z);
void mtx_add_translation(guest::Guest& g, uint32_t mtx, float x, float y, float z);
void mtx_prescale(guest::Guest& g, uint32_t mtx, float sx, float sy, float sz);
void mtx_prescale_copy(guest::Guest& g, uint32_t out, uint32_t mtx, float sx, float sy, float sz);
void mtx_postscale(guest::Guest& g, uint32_t mtx, float sx, float sy, float sz);
void mtx_rotate_x(guest::Guest& g, uint32_t mtx, float angle);
void mtx_postrotate_x(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotate_y(guest::Guest& g, uint32_t mtx, float angle);
void mtx_postrotate_y(guest::Guest& g, uint32_t mtx, float angle);
void mtx_rotate_z(guest::Guest& g, uint32_t mtx, float angle);
void mtx_postrotate_z(guest::Guest& g, uint32_t mtx, float angle);
void mtx_swap_rows_yz(guest::Guest& g, uint32_t mtx);
void mtx_copy_swap_rows_yz(guest::Guest& g, uint32_t out, uint32_t mtx);
void mtx_swap_cols_yz(guest::Guest& g, uint32_t mtx);
void mtx_copy_swap_cols_yz(guest::Guest& g, uint32_t out, uint32_t mtx);

}  // namespace game::math
