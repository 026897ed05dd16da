// Drawing level image frames on screen (texture rectangles), through vertex
// grids, and numbers with the digit image; raw level pictures in strips.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

void image_draw_scaled(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float fraction, int32_t horizontal);
void number_draw(Guest& g, int32_t value, float x, float y, float sx, float sy, int32_t right_align, int32_t shadow,
                 int32_t min_digits);
void image_draw(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre);
void image_grid_draw(Guest& g, int32_t id, int32_t frame, uint32_t grid);
void image_grid_build(Guest& g, int32_t id, int32_t frame, uint32_t grid);
void image_grid_free(Guest& g, uint32_t grid);
void tile_grid_draw_scaled(Guest& g, uint32_t frame, float x, float y, float sx, float sy);
void image_grid_draw_frame(Guest& g, uint32_t frame, uint32_t grid);
void tile_grid_draw_i4(Guest& g, uint32_t frame, float x, float y, float sx, float sy);
void image_grid_draw_i4(Guest& g, uint32_t frame, uint32_t grid);
void digit_buffer_draw(Guest& g, int32_t direction, int32_t n, float x, float y, float sx, float sy);
void extent_record_init(Guest& g, uint32_t rec, float a, float b);
// A raw level picture (RawImage) in strips of texture rectangles.
void image_draw_indexed(Guest& g, int32_t id, int32_t alpha, int32_t x, int32_t y);

}  // namespace game::screen
