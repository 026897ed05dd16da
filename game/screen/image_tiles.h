// The render-state set-ups of 2D drawing, the two-plane texture load of
// colour tiles and the two tile drawers (texture rectangles at a screen
// position and scale).
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

void draw2d_rect_mode(Guest& g);
void draw2d_image_mode(Guest& g, int32_t alpha);
void dl_load_texture_rgba16_i4(Guest& g, uint32_t colour, uint32_t mask, uint32_t w, uint32_t h);
void image_tile_draw_rgba16_i4(Guest& g, uint32_t colour, uint32_t mask, float x, float y, uint32_t w, uint32_t h,
                               float sx, float sy);
void dl_load_texture_i(Guest& g, uint32_t texels, uint32_t w, uint32_t h);
void image_tile_draw_i4(Guest& g, uint32_t texels, float x, float y, uint32_t w, uint32_t h, float sx, float sy);

}  // namespace game::screen
