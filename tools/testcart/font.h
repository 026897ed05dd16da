// The cartridge's bitmap font: 5 x 7 glyphs drawn here, in a 16 x 8 cell
// (a 4-bit tile loads as whole 8-byte texture lines only from 16 texels
// across), as the font image (one intensity frame per glyph) and the
// character-map source rows {code, width, glyph} that fonts_init reads.
#pragma once

#include <cstdint>

#include "tools/testcart/cart.h"

namespace testcart {

inline constexpr uint32_t kGlyphWidth = 16, kGlyphHeight = 8;  // the frames' size
inline constexpr int8_t kGlyphAdvance = 6;                     // pixels per character
inline constexpr int8_t kSpaceAdvance = 4;

// The font image resource.
Blob font_image();
// The digit image: the font's glyphs of 0 to 9, a frame each.
Blob digit_image();
// The source rows, ended by the 0xFF row; lower case shares the capitals.
Blob font_map_rows();

}  // namespace testcart
