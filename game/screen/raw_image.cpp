// Raw level pictures drawn 1:1 in texture-rectangle strips of at most
// 64 x 32 texels, each loaded on its own: guest 0x00268248.
#include "game/guest/registry.h"
#include "game/records/kernel/resource.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/image_draw.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

using namespace gbi;

constexpr uint32_t kLoadTile = 7;
constexpr uint32_t kPaletteTmem = 0x100;  // 64-bit words: the upper half of texture memory
constexpr uint32_t kStripRows = 32;
constexpr uint32_t kWideStrip = 64, kNarrowStrip = 32;
constexpr uint32_t kScaleHalf = 0x8000;
constexpr uint32_t kUnitSteps = 0x0400;  // s5.10: one texel per pixel

// Colour = texel 0, alpha = primitive alpha, in both cycles; the translucent
// surface render mode in both cycles (blend by the incoming alpha, no depth).
constexpr uint32_t kCombineHigh = 0xFFFFFF, kCombineLow = 0xFFFCF67B;
constexpr uint32_t kTranslucentRenderMode = 0x00504240;

void append_state(Guest& g, int32_t alpha) {
  dl_append(g, pipe_sync());
  dl_append(g, set_cycle_type(kCycle1));
  dl_append(g, texture(kScaleHalf, kScaleHalf, 0, 0, true));
  dl_append(g, set_texture_filter(kFilterBilinear));
  dl_append(g, set_texture_persp(false));
  dl_append(g, set_combine(kCombineHigh, kCombineLow));
  dl_append(g, set_render_mode(kTranslucentRenderMode));
  dl_append(g, set_prim_color(0xFF, 0xFF, 0xFFFFFF00u | static_cast<uint32_t>(alpha)));
}

void load_palette(Guest& g, uint32_t palette, uint32_t colours) {
  dl_append(g, set_texture_lut(kTlutRgba16));
  dl_append(g, set_texture_image(kFmtRgba, kSiz16, 1, palette));
  dl_append(g, tile_sync());
  dl_append(g, set_tile(TileDesc{.tmem = kPaletteTmem, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_tlut(kLoadTile, colours));
  dl_append(g, pipe_sync());
}

// One strip of sw x sh texels through the load tile into tile 0; w is the
// picture's width in texels.
void load_strip(Guest& g, uint32_t bits, uint32_t addr, uint32_t w, uint32_t sw, uint32_t sh) {
  const uint32_t lrs = (sw - 1) << 2, lrt = (sh - 1) << 2;
  if (bits == 8 || bits == 16) {
    const TexelSize siz = bits == 8 ? kSiz8 : kSiz16;
    const ImageFormat fmt = bits == 8 ? kFmtCi : kFmtRgba;
    const uint32_t line = bits == 8 ? sw / 8 : sw / 4;
    dl_append(g, set_texture_image(fmt, siz, w, addr));
    dl_append(g, set_tile(TileDesc{.fmt = fmt, .siz = siz, .line = line, .tile = kLoadTile}));
    dl_append(g, load_sync());
    dl_append(g, load_tile(kLoadTile, 0, 0, lrs, lrt));
    dl_append(g, pipe_sync());
    dl_append(g, set_tile(TileDesc{.fmt = fmt, .siz = siz, .line = line}));
    dl_append(g, set_tile_size(0, 0, 0, lrs, lrt));
  } else if (bits == 4) {
    // Two 4-bit texels load as one 8-bit one.
    dl_append(g, set_texture_image(kFmtCi, kSiz8, w / 2, addr));
    dl_append(g, set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz8, .line = sw / 16, .tile = kLoadTile}));
    dl_append(g, load_sync());
    dl_append(g, load_tile(kLoadTile, 0, 0, ((sw - 1) & 0x7FF) << 1, lrt));
    dl_append(g, pipe_sync());
    dl_append(g, set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz4, .line = sw / 16}));
    dl_append(g, set_tile_size(0, 0, 0, ((sw - 1) & 0x3FF) << 2, lrt));
  }
}

}  // namespace

/// 0x00268248 image_draw_indexed: the raw level picture id with its
/// top-left corner at (x, y) screen pixels, drawn with the given alpha.
/// Corners are masked to 10 bits, not clamped. No routine of the game calls
/// it directly.
void image_draw_indexed(Guest& g, int32_t id, int32_t alpha, int32_t x, int32_t y) {
  const uint32_t handle = level_resource(g, id);
  if (handle == 0) return;
  touch(g, handle);
  append_state(g, alpha);
  const uint32_t image = g.read(handle, kernel::MemHandle::data);
  const uint32_t w = g.read(image, RawImage::w), h = g.read(image, RawImage::h), bits = g.read(image, RawImage::bits);
  const uint32_t texels = image + RawImage::texels;
  if (bits == 4 || bits == 8) {
    load_palette(g, texels + (bits == 4 ? (w * h) / 2 : w * h), bits == 4 ? 16 : 256);
  } else if (bits == 16) {
    dl_append(g, set_texture_lut(kTlutNone));
  }
  const float row_bytes_per_bit = image_data::raw_row_bytes.get(g);
  const float column_bytes_per_bit = image_data::raw_column_bytes.get(g);
  const uint32_t row_bytes =
      static_cast<uint32_t>(guest::f32_to_s32(static_cast<float>(w) * row_bytes_per_bit * static_cast<float>(bits)));
  uint32_t band = texels;
  for (uint32_t r = 0; r < h; r += kStripRows, band += kStripRows * row_bytes) {
    const uint32_t rows_left = h - r;
    const uint32_t sh = rows_left <= kStripRows ? rows_left : kStripRows;
    for (uint32_t c = 0; static_cast<int32_t>(w - c) > 0;) {
      const uint32_t sw = static_cast<int32_t>(w - c) > 63 && bits != 32 ? kWideStrip : kNarrowStrip;
      const uint32_t addr = band + static_cast<uint32_t>(guest::f32_to_s32(
                                       static_cast<float>(c) * column_bytes_per_bit * static_cast<float>(bits)));
      load_strip(g, bits, addr, w, sw, sh);
      const uint32_t left = x + c, top = y + r;
      dl_append(g, tex_rect(fixed_coord(left), fixed_coord(top), fixed_coord(left + sw), fixed_coord(top + sh), 0));
      dl_append(g, tex_rect_origin(0, 0));
      dl_append(g, tex_rect_steps(kUnitSteps, kUnitSteps));
      c += sw;
    }
  }
  release(g, handle);
}
GUEST_ROUTINE(image_draw_indexed);

}  // namespace game::screen
