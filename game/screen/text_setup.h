// The 2D pass set-up (render state and text defaults, flat or on a tilted
// plane), the character maps of the five fonts and the text scale.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

using guest::Guest;

void draw2d_begin(Guest& g);
void draw2d_begin_tilted(Guest& g);
void draw2d_nop(Guest& g);
int32_t text_char_width_kind1(Guest& g, int32_t c);
void fonts_init(Guest& g, uint32_t rec);
void font_map_build(Guest& g, guest::Unread unused, uint32_t source, uint32_t map);
void text_set_scale(Guest& g, float sx, float sy);

}  // namespace game::screen
