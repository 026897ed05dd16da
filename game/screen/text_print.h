// Bitmap text: measuring and drawing byte strings in the five fonts, and the
// printers that add alignment, colour and a drop shadow.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

int32_t text_measure(Guest& g, uint32_t text);
void text_draw(Guest& g, uint32_t text, float x, float y);
void text_draw_quads(Guest& g, uint32_t text, float x, float y);
void text_print(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha);
void text_print_alt(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha);
void text_set_colour(Guest& g, int32_t r, int32_t gr, int32_t b);
int32_t text_char_width(Guest& g, int32_t c);

}  // namespace game::screen
