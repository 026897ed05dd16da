/*
 * Recognises the byte order by the first four bytes and swaps the whole image in place.
 */
#include "lib/runtime/rom_byte_order.h"

#include <utility>

namespace rt {

bool rom_to_big_endian(std::span<uint8_t> image) {
  if (image.size() < 4) return false;
  const uint8_t* w = image.data();
  if (w[0] == 0x80 && w[1] == 0x37 && w[2] == 0x12 && w[3] == 0x40) return true;  // .z64
  if (w[0] == 0x37 && w[1] == 0x80 && w[2] == 0x40 && w[3] == 0x12) {             // .v64
    // 37 80 40 12 becomes 80 37 12 40; an odd last byte stays where it is.
    for (size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return true;
  }
  if (w[0] == 0x40 && w[1] == 0x12 && w[2] == 0x37 && w[3] == 0x80) {  // .n64
    // Reverses whole words only; one to three bytes left over are not moved.
    for (size_t i = 0; i + 3 < image.size(); i += 4) {
      std::swap(image[i], image[i + 3]);
      std::swap(image[i + 1], image[i + 2]);
    }
    return true;
  }
  return false;
}

}  // namespace rt
