/*
 * Fills guest memory with test textures, matrices and lights, and appends the display list
 * commands that use them. A texture goes from write_texture to guest memory and from there into
 * TMEM by load_texture, so both need the same address and format. Palettes and camera data sit at
 * fixed addresses that the list refers to, so a second camera call over the same memory replaces
 * the first one's data. clear leaves the fill cycle set, so a scene must set its own other mode
 * before it draws.
 */
#include "tests/renderer/vulkan/scenes.h"

#include "lib/guest/mem.h"
#include "tests/renderer/vulkan/agreement.h"

namespace vktest {

using gbi::kFmtCi, gbi::kFmtIa, gbi::kFmtI, gbi::kFmtRgba, gbi::kSiz4, gbi::kSiz8, gbi::kSiz16, gbi::kSiz32;

namespace {

uint32_t bits(gbi::TexelSize siz) { return 4u << siz; }
// 64-bit words of a 16-texel row in TMEM (32-bit texels keep half of each in either bank).
uint32_t line_words(gbi::TexelSize siz) { return siz == kSiz32 ? 4 : 16 * bits(siz) / 64; }

}  // namespace

void write_texture(uint8_t* rdram, uint32_t addr, const TexFormat& f) {
  for (uint32_t y = 0; y < 16; y++) {
    for (uint32_t x = 0; x < 16; x++) {
      const uint32_t i = y * 16 + x;
      switch (f.siz) {
        case kSiz32:
          gmem::write_u32(rdram, addr + i * 4, (x * 17) << 24 | (y * 17) << 16 | ((x ^ y) * 17) << 8 | (255 - x * 16));
          break;
        case kSiz16: {
          const uint32_t v = f.fmt == kFmtIa
                                 ? (x * 17) << 8 | (255 - y * 16)
                                 : (x * 2) << 11 | (y * 2) << 6 | ((x ^ y) * 2 & 31) << 1 | ((x + y) % 3 != 0);
          gmem::write_u16(rdram, addr + i * 2, static_cast<uint16_t>(v));
          break;
        }
        case kSiz8: {
          // A CI8 texel holds its own number, so the texture reads each of the 256 palette entries
          // once.
          const uint32_t v = f.fmt == kFmtCi ? i : (f.fmt == kFmtIa ? x << 4 | y : x * 16 + y);
          gmem::write_u8(rdram, addr + i, static_cast<uint8_t>(v));
          break;
        }
        default: {
          const uint32_t v = f.fmt == kFmtCi ? (x + y) & 15 : (f.fmt == kFmtIa ? (x & 7) << 1 | (y & 1) : (x ^ y) & 15);
          const uint32_t at = addr + i / 2;
          const uint8_t old = gmem::u8(rdram, at);
          // Two texels share a byte, the even one in the high half. The other half is kept, so
          // neither write undoes its neighbour.
          gmem::write_u8(rdram, at, static_cast<uint8_t>((x & 1) ? (old & 0xF0) | v : (old & 0x0F) | v << 4));
          break;
        }
      }
    }
  }
  for (uint32_t i = 0; i < 256; i++) {
    gmem::write_u16(rdram, kPalette + i * 2,
                    static_cast<uint16_t>((i & 31) << 11 | ((i >> 3) & 31) << 6 | (31 - (i & 31)) << 1 | (i & 1)));
    gmem::write_u16(rdram, kPalette + 512 + i * 2, static_cast<uint16_t>(i << 8 | (255 - i)));
  }
}

void load_texture(dlkit::Builder& b, uint32_t addr, const TexFormat& f, uint32_t tile, uint32_t cm) {
  const uint32_t line = line_words(f.siz);
  // Each 64-bit word adds dxt to a counter that starts a new row at 2048, so a 16-bit row of 4
  // words needs 512.
  const uint32_t dxt = (2048 + line - 1) / line;
  if (f.siz == kSiz32) {
    b.texture_image(kFmtRgba, kSiz32, 1, addr).set_tile(kFmtRgba, kSiz32, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_block(7, 0, 0, 255, dxt);
  } else {
    // Narrow texels are counted as 16-bit ones: 256 texels of 4 bits load as 64, with 63 as the
    // last index.
    const uint32_t texels16 = 16 * 16 * bits(f.siz) / 16;
    b.texture_image(f.fmt, kSiz16, 1, addr).set_tile(f.fmt, kSiz16, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_block(7, 0, 0, texels16 - 1, dxt);
  }
  if (f.fmt == kFmtCi) {
    const uint32_t palette = f.tlut == gbi::kTlutIa16 ? kPalette + 512 : kPalette;
    b.texture_image(kFmtRgba, kSiz16, 1, palette).set_tile(kFmtRgba, kSiz4, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_tlut(7, 256);
  }
  b.pipe_sync();
  // CI4 takes the second group of 16 entries, so texel 5 reads entry 21 and a dropped palette
  // number would show.
  const uint32_t palette = f.fmt == kFmtCi && f.siz == kSiz4 ? 1 : 0;
  b.set_tile(f.fmt, f.siz, line, 0, tile, palette, cm, 4, 0, cm, 4, 0).tile_size(tile, 0, 0, 15 * 4, 15 * 4);
}

void combine(dlkit::Builder& b, uint32_t a, uint32_t bb, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac,
             uint32_t ad) {
  // No field is masked: a must fit 4 bits and c 5, or they spill into their neighbours.
  const uint32_t w0 = (a << 20) | (c << 15) | (aa << 12) | (ac << 9) | (a << 5) | c;
  const uint32_t w1 = (bb << 28) | (bb << 24) | (aa << 21) | (ac << 18) | (d << 15) | (ab << 12) | (ad << 9) |
                      (d << 6) | (ab << 3) | ad;
  b.combine(w0, w1);
}

void clear(dlkit::Builder& b, uint32_t fill, bool color32) {
  b.scissor(0, 0, 0, kWidth * 4, kHeight * 4).rdp_othermode(gbi::kCycleFill << 20, 0).depth_image(kDepth);
  // The depth image is filled as if it were a 16-bit colour image, two pixels a word. The picture
  // comes second, so that the colour image still points at it when the scene draws.
  b.color_image(kFmtRgba, kSiz16, kWidth, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.color_image(kFmtRgba, color32 ? kSiz32 : kSiz16, kWidth, kImage).fill_color(fill).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.pipe_sync();
}

void perspective_camera(uint8_t* rdram, dlkit::Builder& b) {
  dlkit::write_viewport(rdram, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  const float n = 10, f = 2000;
  // 0.75 is 240 / 320 and w is -z. The model matrix puts the origin at z -400, so there w is 400
  // and y from -400 to 400 fits the screen.
  const float proj[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  dlkit::write_matrix(rdram, kProjection, proj);
  const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -400, 1};
  dlkit::write_matrix(rdram, kModel, model);
  dlkit::write_light(rdram, kLights, 0xC0C0C0, 0.3f, 0.5f, 0.8f);
  dlkit::write_light(rdram, kLights + 16, 0x404040);
  b.viewport(kViewport).mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
  b.num_lights(1).light(1, kLights).light(2, kLights + 16);
}

void screen_camera(uint8_t* rdram, dlkit::Builder& b) {
  dlkit::write_viewport(rdram, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  // w stays 1, so nothing shrinks with distance: (80, 60) becomes 80 / 160 - 1 = -0.5 and 1 - 60 /
  // 120 = 0.5.
  const float proj[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1.0f / 1000, 0, -1, 1, 0, 1};
  dlkit::write_matrix(rdram, kProjection, proj);
  const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  dlkit::write_matrix(rdram, kModel, model);
  dlkit::write_light(rdram, kLights, 0xC0C0C0, 0, 0, 1);
  dlkit::write_light(rdram, kLights + 16, 0x404040);
  b.viewport(kViewport).mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
  b.num_lights(1).light(1, kLights).light(2, kLights + 16);
}

}  // namespace vktest
