// Offers: synthetic level images (frames of tiles), raw pictures, character
// maps and the data-image values 2D drawing reads, for the tests of 2D
// drawing and of everything that draws HUDs, menus and text.
//
// Everything is written into guest memory at addresses the caller gives; the
// services (draw2d_services.h) place them in their arena.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/data_image.h"

namespace screentest {

// --- the data image ---
inline constexpr float kCoordScale = 4.0f;    // screen pixels to 10.2, both tile kinds
inline constexpr float kCentring = 0.5f;      // image_draw's
inline constexpr float kCountStep = 1.0f;     // every count-down step of image_draw
inline constexpr float kNumberShadow = 2.0f;  // number_draw's shadow offset
inline constexpr int16_t kDigitWidths[10] = {10, 6, 10, 10, 11, 10, 10, 9, 10, 10};
inline constexpr float kPrintCentring = 0.5f;      // text_print's
inline constexpr float kPrintAltCentring = 0.25f;  // text_print_alt's: apart, so a mix-up shows
inline constexpr float kRawBytesPerBit = 0.125f;   // both factors of the raw pictures
inline constexpr float kIndicatorAlpha = 200.0f;
void write_draw2d_data(tftest::DataImageWriter d);

// --- image resources ---
struct TileSpec {
  uint32_t w, h;
};
struct FrameSpec {
  uint8_t kind = 1;  // 0 colour with mask, other values intensity
  uint16_t columns = 1, rows = 1;
  uint16_t width = 0, height = 0;  // the whole picture, for centring
  std::vector<TileSpec> tiles;     // columns x rows of them, row by row
};
// One intensity frame of a single w x h tile.
FrameSpec glyph_frame(uint32_t w, uint32_t h);

struct BuiltImage {
  uint32_t resource = 0;
  std::vector<uint32_t> frames;              // frame addresses
  std::vector<std::vector<uint32_t>> tiles;  // per frame, tile addresses
  uint32_t end = 0;                          // first byte after the resource
};
// The resource at `at`; texel bytes follow a pattern of their offset.
BuiltImage write_image(guest::Guest& g, uint32_t at, const std::vector<FrameSpec>& frames);
// Bytes write_image takes.
uint32_t image_size(const std::vector<FrameSpec>& frames);

// --- raw pictures ---
struct RawSpec {
  uint16_t w, h, bits;
};
uint32_t raw_image_size(const RawSpec& r);
// Returns the address of the texels (+6).
uint32_t write_raw_image(guest::Guest& g, uint32_t at, const RawSpec& r);

// --- character maps ---
// Every entry of every map: no glyph, width 0 (as fonts_init leaves codes
// its tables do not name).
void clear_char_maps(guest::Guest& g);
void put_char(guest::Guest& g, int32_t kind, uint8_t c, uint8_t glyph, int8_t width);

}  // namespace screentest
