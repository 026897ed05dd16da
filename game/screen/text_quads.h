// The text quad buffer of the TextState and the glyphs and image frames
// drawn as textured quads from it.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

void quad_vertices_alloc(Guest& g, uint32_t rec);
void glyph_quad_draw(Guest& g, uint32_t frame, int16_t x, int16_t y, float sx, float sy);
void quad_vertices_free(Guest& g, uint32_t rec);
void image_draw_quad(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy);

}  // namespace game::screen
