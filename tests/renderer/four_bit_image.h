// A 4-bit colour image drawn by a short list, and the bytes every device
// must leave of it in guest memory: two pixels a byte, the left one high;
// the fill word's eight nibbles picked by column, a cycle mode's red as the
// pixel's four bits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/guest/mem.h"
#include "tests/renderer/kit_fixture.h"
#include "tools/dlkit/dl.h"

namespace kittest {

inline constexpr uint32_t kFourBitWidth = 16, kFourBitRows = 4;  // 8 bytes a row, 32 in all

// Fills the 16 x 4 image with 0x12345678, then pixels 3..5 of rows 1 and 2
// with red 0xA0 in one cycle (the rectangle meets the middle of a byte at
// either end).
inline void four_bit_list(dlkit::Builder& b, uint32_t image) {
  b.color_image(gbi::kFmtI, gbi::kSiz4, kFourBitWidth, image).scissor(0, 0, 0, kFourBitWidth * 4, kFourBitRows * 4);
  b.rdp_othermode(gbi::kCycleFill << 20, 0).fill_color(0x12345678).fill_rect(0, 0, 15 * 4, 3 * 4);
  b.pipe_sync().rdp_othermode(0, 0).prim_color(0, 0, 0xA0FFFFFF);
  uint32_t c0, c1;
  combine_prim(c0, c1);
  b.combine(c0, c1).fill_rect(3 * 4, 1 * 4, 6 * 4, 3 * 4);
}
inline const std::vector<std::string> kFourBitWant = {"1234567812345678", "123AAA7812345678", "123AAA7812345678",
                                                      "1234567812345678"};

// The image's bytes in hex, a row a string.
inline std::vector<std::string> four_bit_rows(const uint8_t* rdram, uint32_t image) {
  std::vector<std::string> rows;
  for (uint32_t y = 0; y < kFourBitRows; y++) {
    std::string row;
    for (uint32_t x = 0; x < kFourBitWidth / 2; x++) {
      char hex[3];
      snprintf(hex, sizeof hex, "%02X", gmem::u8(rdram, image + y * kFourBitWidth / 2 + x));
      row += hex;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace kittest
