/*
 * Serialises pictures into one image resource: a frame count, a table of frame entries, then each
 * frame's data. image_resource reserves the table before any frame is written, then fills in an
 * entry as its frame is appended. frame_bytes cuts a picture into tiles, each a size header
 * followed by its texels.
 */
#include "tools/testcart/image.h"

#include <algorithm>

#include "game/records/screen/image.h"

namespace testcart {

namespace {

using game::screen::ImageFrame;
using game::screen::ImageResource;
using game::screen::ImageTile;

constexpr uint32_t kTileEdge = 32;

// Drops the low three bits of each colour and keeps alpha as one bit, set from 128 up: 0xE02020FF
// becomes 0xE109.
uint16_t rgba5551(uint32_t rgba) {
  const uint32_t r = rgba >> 24, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF, a = rgba & 0xFF;
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >= 128 ? 1 : 0));
}

// 4-bit values two to a byte, the first in the high nibble.
void put_nibbles(Blob& b, const std::vector<uint8_t>& values) {
  // An odd count leaves the last low nibble 0.
  for (size_t i = 0; i < values.size(); i += 2)
    b.push_back(static_cast<uint8_t>((values[i] & 15) << 4 | (i + 1 < values.size() ? values[i + 1] & 15 : 0)));
}

Blob frame_bytes(const Picture& p) {
  // Rounds up, so a width of 40 gives two columns, the second 8 texels wide.
  const uint32_t columns = (p.w + kTileEdge - 1) / kTileEdge, rows = (p.h + kTileEdge - 1) / kTileEdge;
  Blob b;
  put_be16(b, static_cast<uint16_t>(columns));
  put_be16(b, static_cast<uint16_t>(rows));
  put_be16(b, static_cast<uint16_t>(p.w));
  put_be16(b, static_cast<uint16_t>(p.h));
  for (uint32_t ty = 0; ty < rows; ty++) {
    for (uint32_t tx = 0; tx < columns; tx++) {
      const uint32_t x0 = tx * kTileEdge, y0 = ty * kTileEdge;
      const uint32_t w = std::min(kTileEdge, p.w - x0), h = std::min(kTileEdge, p.h - y0);
      put_be32(b, w);
      put_be32(b, h);
      // Collected per tile because a colour tile's coverage plane follows all its 16-bit texels;
      // an intensity tile has only these nibbles.
      std::vector<uint8_t> nibbles;
      for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
          const uint32_t v = p.pixels[(y0 + y) * p.w + x0 + x];
          if (p.colour) {
            put_be16(b, rgba5551(v));
            nibbles.push_back(static_cast<uint8_t>((v & 0xFF) >> 4));  // coverage from alpha
          } else {
            nibbles.push_back(static_cast<uint8_t>(v));
          }
        }
      }
      put_nibbles(b, nibbles);
    }
  }
  // Pads the frame to a multiple of four bytes, 14 to 16 for example.
  b.resize((b.size() + 3) & ~size_t{3}, 0);
  return b;
}

}  // namespace

Picture Picture::filled(uint32_t w, uint32_t h, uint32_t rgba) {
  Picture p;
  p.w = w, p.h = h;
  p.pixels.assign(w * h, rgba);
  return p;
}

Blob image_resource(const std::vector<Picture>& frames) {
  Blob b;
  put_be16(b, static_cast<uint16_t>(frames.size()));
  b.resize(ImageResource::frames + ImageResource::frame_entry_size * frames.size(), 0);
  for (size_t i = 0; i < frames.size(); i++) {
    const uint32_t entry = ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(i);
    // Offset from the resource's start, taken before the frame's bytes are appended.
    const uint32_t at = static_cast<uint32_t>(b.size());
    for (int k = 0; k < 4; k++)
      b[entry + ImageResource::frame_offset.off + k] = static_cast<uint8_t>(at >> (24 - 8 * k));
    b[entry + ImageResource::frame_kind.off] =
        frames[i].colour ? game::screen::kFrameColourMasked : game::screen::kFrameIntensity;
    const Blob f = frame_bytes(frames[i]);
    b.insert(b.end(), f.begin(), f.end());
  }
  static_assert(ImageFrame::tiles == 8 && ImageTile::texels == 8, "the writer above lays out these headers");
  return b;
}

}  // namespace testcart
