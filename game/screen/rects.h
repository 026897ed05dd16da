// Flat panels in the primitive colour: filled rectangles, outlines and
// bevelled boxes. Callers set the flat-colour state (draw2d_rect_mode).
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

void draw_rect_frame(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t r, int32_t gr,
                     int32_t b, int32_t a);
void draw_bevel_box(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t, int32_t sunken, int32_t r,
                    int32_t gr, int32_t b, int32_t a);
void draw_fill_rect(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r, int32_t gr, int32_t b,
                    int32_t a);

}  // namespace game::screen
