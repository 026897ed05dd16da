// Offers: front-end pictures through the real 2D drawing and the software
// RDP: 5 x 7 glyph fonts for the printer's font kinds, a display list that
// clears a 320 x 240 colour image and draws into it, and the image as PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "lib/guest/guest.h"
#include "tests/screen/support/draw2d_services.h"

namespace frontendtest {

inline constexpr uint32_t kPictureImage = 0x80400000;
inline constexpr uint32_t kPictureWidth = 320, kPictureHeight = 240;

// Upper-case letters, digits and a few signs (six pixels apart, space four)
// in the maps and level images of each font kind.
void add_glyph_fonts(screentest::Draw2dServices& services, guest::Guest& g, std::initializer_list<int32_t> kinds);

// Clears the image to black, runs draw (which appends to the frame's display
// list), ends the list and renders it with the software RDP.
void render_picture(guest::Guest& g, const std::function<void()>& draw);

// The image's pixel (RGBA 5551) and the image as an RGB PNG.
uint16_t picture_pixel(const guest::Guest& g, uint32_t x, uint32_t y);
void save_picture(const guest::Guest& g, const std::string& file);

}  // namespace frontendtest
