// Level image resources (world_image_get) from pictures: frames cut into
// tiles that fit texture memory in one load, colour frames (RGBA 5551 texels
// with a 4-bit coverage plane) or intensity frames (4-bit texels).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testcart/cart.h"

namespace testcart {

struct Picture {
  uint32_t w = 0, h = 0;
  bool colour = true;            // false: an intensity picture
  std::vector<uint32_t> pixels;  // w x h, row by row: 0xRRGGBBAA, or an intensity 0..15 for intensity pictures
  uint32_t& at(uint32_t x, uint32_t y) { return pixels[y * w + x]; }
  static Picture filled(uint32_t w, uint32_t h, uint32_t rgba);
};

// An image resource of the pictures, one frame each; tiles are at most
// 32 x 32 texels (kind 0 keeps its colour and coverage planes in 4 KiB).
Blob image_resource(const std::vector<Picture>& frames);

}  // namespace testcart
