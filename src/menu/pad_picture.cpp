/*
 * Expands the run-length gamepad picture into guest memory and draws it as a grid of textured
 * rectangles. load_pad_picture must have filled the memory before the renderer runs the commands
 * from draw_pad_picture, since these refer to the texels by address.
 */
#include "src/menu/pad_picture.h"

#include <algorithm>
#include <cmath>

#include "lib/guest/gbi.h"
#include "lib/guest/mem.h"

namespace tf {

namespace {

// 64 x 32 texels of 2 bytes are 4096 bytes, the whole of the RDP's texture memory.
constexpr int kTileWidth = 64, kTileHeight = 32;
// Neighbouring tiles share a texel column or row, so the bilinear filter
// meets no seam.
constexpr int kTileStepX = kTileWidth - 1, kTileStepY = kTileHeight - 1;

// Colour and alpha from texel 0 (both cycles).
constexpr gbi::Cmd kPictureCombine = gbi::set_combine(0xFFFFFF, 0xFFFCF279);

// A device pixel of the picture's rectangle as its 10.2 field (12 bits).
uint32_t rect_field(long px) {
  if (px < 0) return 0;
  // 1024 x 4 would need a 13th bit, so pixels from there on take the largest field value.
  if (px >= 1024) return 4095;
  return static_cast<uint32_t>(px) * 4;
}

// Texels per pixel with 10 fraction bits: 63 texels over 30 pixels give 2150, about 2.1. The pixel
// count must not be 0; draw_pad_picture skips empty rectangles before calling.
uint32_t texture_step(int texels, long pixels) {
  long step = std::lround(static_cast<double>(texels) * 1024.0 / static_cast<double>(pixels));
  return static_cast<uint32_t>(std::clamp(step, 1L, 0x7FFFL));
}

}  // namespace

void expand_pad_picture(uint8_t* rdram, std::span<const PadPictureRun> runs) {
  uint32_t a = kMenuPadPicture;
  for (const PadPictureRun& run : runs) {
    for (uint32_t k = 0; k < run.count; k++) {
      // Checked for each texel, so a run that crosses the end is cut there. Runs that stop short
      // leave the rest of the area as it was.
      if (a >= kMenuPadPictureEnd) return;
      gmem::write_u16(rdram, a, run.texel);
      a += 2;
    }
  }
}

void load_pad_picture(uint8_t* rdram, bool& loaded) {
  // The flag is the only record of the expansion; if the guest memory is replaced or overwritten,
  // it must be cleared for the picture to be written again.
  if (loaded) return;
  expand_pad_picture(rdram, pad_picture_runs());
  loaded = true;
}

void draw_pad_picture(MenuListBuilder& b) {
  b.append(kPictureCombine);
  float s = b.scale;
  // Rounds the absolute position, not a tile's width, so the texel shared by two tiles lands on
  // the same pixel and their rectangles meet exactly.
  auto device_x = [&](int texel) {
    return std::lround((static_cast<float>(texel) / kPadTexelsPerUnit + kPadPictureLeft) * s);
  };
  auto device_y = [&](int texel) {
    return std::lround((static_cast<float>(texel) / kPadTexelsPerUnit + kPadPictureTop) * s);
  };
  // The steps give 11 rows of 9 tiles. The last column starts at texel 504 and is 36 wide; the
  // last row starts at 310 and is 22 high.
  for (int t = 0; t < kPadPictureHeight; t += kTileStepY) {
    int c = std::min(kPadPictureHeight - t, kTileHeight);
    for (int u = 0; u < kPadPictureWidth; u += kTileStepX) {
      int g = std::min(kPadPictureWidth - u, kTileWidth);
      // The tile's texels in 10.2.
      const uint32_t uls = static_cast<uint32_t>(4 * u), ult = static_cast<uint32_t>(4 * t);
      // The last texel is inclusive, hence the - 1: a full first tile ends at 4 x 63 = 252.
      const uint32_t lrs = static_cast<uint32_t>(4 * (u + g - 1)), lrt = static_cast<uint32_t>(4 * (t + c - 1));
      const uint32_t width = static_cast<uint32_t>(kPadPictureWidth);
      b.append(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16, width, kMenuPadPicture));
      // 64 texels a line.
      b.append(gbi::set_tile({.fmt = gbi::kFmtRgba, .siz = gbi::kSiz16, .line = 16, .tmem = 0, .tile = 7}));
      b.append(gbi::load_sync());
      b.append(gbi::load_tile(7, uls, ult, lrs, lrt));
      b.append(gbi::pipe_sync());
      b.append(gbi::set_tile({.fmt = gbi::kFmtRgba,
                              .siz = gbi::kSiz16,
                              .line = 16,
                              .tmem = 0,
                              .tile = 0,
                              .cmt = gbi::kTexClamp,
                              .cms = gbi::kTexClamp}));
      b.append(gbi::set_tile_size(0, uls, ult, lrs, lrt));
      long x0 = device_x(u), x1 = device_x(u + g - 1), y0 = device_y(t), y1 = device_y(t + c - 1);
      // At a small scale a tile can round to no pixels; skipping it also keeps texture_step from
      // dividing by 0.
      if (x0 >= x1 || y0 >= y1) continue;
      b.append(gbi::tex_rect(rect_field(x0), rect_field(y0), rect_field(x1), rect_field(y1), 0));
      // The origin has 5 fraction bits and counts from the picture's corner, as the tile size
      // does: the second column starts at 63 x 32 = 2016.
      b.append(gbi::tex_rect_origin(static_cast<uint32_t>(32 * u), static_cast<uint32_t>(32 * t)));
      b.append(gbi::tex_rect_steps(texture_step(g - 1, x1 - x0), texture_step(c - 1, y1 - y0)));
    }
  }
}

}  // namespace tf
