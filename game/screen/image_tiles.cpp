// Render state for 2D drawing, texture loads of colour tiles and the tile
// drawers: guest 0x00266D84 .. 0x00268E18.
#include "game/screen/image_tiles.h"

#include <algorithm>

#include "game/guest/registry.h"
#include "game/render/sym.h"
#include "game/screen/draw2d_calls.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

using gbi::TileDesc;

// Render-state ids of set_combine_mode and set_render_mode.
constexpr int32_t kRectRenderMode = 21, kRectCombineMode = 25;    // flat colour
constexpr int32_t kImageCombineMode = 27, kImageRenderMode = 25;  // texel 0 x env, alpha texel 1 x env

constexpr uint32_t kLoadTile = 7;
constexpr uint32_t kMaskTmem = 0x100;  // 64-bit words: the mask sits after 2 KiB of colour
constexpr uint32_t kMaxLoadWords = 2048;
constexpr uint32_t kScaleHalf = 0x8000;  // G_TEXTURE scale 0.5 in s and t
constexpr int16_t kUnitStep = 1024;      // s5.10 texels per pixel

// Lines per 64-bit word of a block load (1.11), from the words in one row.
uint32_t block_dxt(uint32_t row_words) { return row_words == 0 ? 2048 : (2047 + row_words) / row_words; }

int16_t step_of(float scale) {
  return scale == 0.0f ? kUnitStep : static_cast<int16_t>(guest::f32_to_s32(static_cast<float>(kUnitStep) / scale));
}

// The tile's texture rectangle at (x, y); k turns screen pixels into 10.2.
void tile_rect(Guest& g, float k, float x, float y, uint32_t w, uint32_t h, float sx, float sy) {
  const float fw = static_cast<float>(static_cast<int32_t>(w)), fh = static_cast<float>(static_cast<int32_t>(h));
  const auto coord = [](float v) { return static_cast<int16_t>(guest::f32_to_s32(v)); };
  dl_append_all(g, gbi::scissored_tex_rect(coord(x * k), coord(y * k), coord((x + fw * sx) * k),
                                           coord((y + fh * sy) * k), 0, 0, 0, step_of(sx), step_of(sy)));
}

}  // namespace

/// 0x00266D84 dl_load_texture_rgba16_i4: two block loads through tile 7,
/// leaving tile 0 as the w x h RGBA16 colour at TMEM 0 and tile 1 as the I4
/// mask at TMEM word 0x100. Also tile_load_two_plane.
void dl_load_texture_rgba16_i4(Guest& g, uint32_t colour, uint32_t mask, uint32_t w, uint32_t h) {
  using namespace gbi;
  const uint32_t area = w * h, lrs = (w - 1) << 2, lrt = (h - 1) << 2;
  // The mask, loaded as 16-bit words four texels at a time.
  dl_append(g, set_texture_image(kFmtI, kSiz16, 1, mask));
  dl_append(g, set_tile(TileDesc{.fmt = kFmtI, .siz = kSiz16, .tmem = kMaskTmem, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_block(kLoadTile, 0, 0, std::min((area + 3) / 4, kMaxLoadWords) - 1, block_dxt(w / 16)));
  dl_append(g, pipe_sync());
  dl_append(g, set_tile(TileDesc{.fmt = kFmtI, .siz = kSiz4, .line = (w / 2 + 7) / 8, .tmem = kMaskTmem}));
  dl_append(g, set_tile_size(0, 0, 0, lrs, lrt));
  // The colour, then the two render tiles.
  dl_append(g, set_texture_image(kFmtRgba, kSiz16, 1, colour));
  dl_append(g, set_tile(TileDesc{.fmt = kFmtRgba, .siz = kSiz16, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_block(kLoadTile, 0, 0, std::min(area - 1, kMaxLoadWords - 1), block_dxt(w / 4)));
  dl_append(g, pipe_sync());
  dl_append(g, set_tile(TileDesc{.fmt = kFmtRgba, .siz = kSiz16, .line = (2 * w + 7) / 8}));
  dl_append(g, set_tile_size(0, 0, 0, lrs, lrt));
  //! faithful: this line is w/16 rounded down, unlike the mask load's (w/2 + 7)/8.
  dl_append(g, set_tile(TileDesc{.fmt = kFmtI, .siz = kSiz4, .line = w / 16, .tmem = kMaskTmem, .tile = 1}));
  dl_append(g, set_tile_size(1, 0, 0, lrs, lrt));
}
GUEST_ROUTINE(dl_load_texture_rgba16_i4);

/// 0x002670CC image_tile_draw_rgba16_i4: one colour tile with its mask at
/// (x, y), scaled. Also tile_draw_scaled.
void image_tile_draw_rgba16_i4(Guest& g, uint32_t colour, uint32_t mask, float x, float y, uint32_t w, uint32_t h,
                               float sx, float sy) {
  const float k = image_data::rgba16_coord_scale.get(g);
  dl_load_texture_rgba16_i4(g, colour, mask, w, h);
  tile_rect(g, k, x, y, w, h, sx, sy);
}
GUEST_ROUTINE(image_tile_draw_rgba16_i4);

/// 0x00267360 dl_load_texture_i: one block load through tile 7, leaving tile
/// 0 as the w x h I4 texture at TMEM 0 (wrapping, unmasked).
void dl_load_texture_i(Guest& g, uint32_t texels, uint32_t w, uint32_t h) {
  using namespace gbi;
  dl_append(g, set_texture_image(kFmtI, kSiz16, 1, texels));
  dl_append(g, set_tile(TileDesc{.fmt = kFmtI, .siz = kSiz16, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_block(kLoadTile, 0, 0, std::min((w * h + 3) / 4, kMaxLoadWords) - 1, block_dxt(w / 16)));
  dl_append(g, pipe_sync());
  dl_append(g, set_tile(TileDesc{.fmt = kFmtI, .siz = kSiz4, .line = (w / 2 + 7) / 8}));
  dl_append(g, set_tile_size(0, 0, 0, (w - 1) << 2, (h - 1) << 2));
}
GUEST_ROUTINE(dl_load_texture_i);

/// 0x002674E8 image_tile_draw_i4: one intensity tile at (x, y), scaled. Also
/// tile_draw_i4_scaled.
void image_tile_draw_i4(Guest& g, uint32_t texels, float x, float y, uint32_t w, uint32_t h, float sx, float sy) {
  const float k = image_data::i4_coord_scale.get(g);
  load_texture_i(g, texels, w, h);
  tile_rect(g, k, x, y, w, h, sx, sy);
}
GUEST_ROUTINE(image_tile_draw_i4);

/// 0x00268CA0 draw2d_rect_mode: one-cycle flat-colour rectangles.
void draw2d_rect_mode(Guest& g) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  call_guest(g, sym::set_render_mode, kRectRenderMode);
  call_guest(g, sym::set_combine_mode, kRectCombineMode);
}
GUEST_ROUTINE(draw2d_rect_mode);

/// 0x00268E18 draw2d_image_mode: two-cycle images in white with the given
/// alpha, bilinear, without palette or perspective correction.
void draw2d_image_mode(Guest& g, int32_t alpha) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
  call_guest(g, sym::set_combine_mode, kImageCombineMode);
  call_guest(g, sym::set_render_mode, kImageRenderMode);
  dl_append(g, gbi::set_env_color(static_cast<uint32_t>(alpha) | 0xFFFFFF00u));
  dl_append(g, gbi::texture(kScaleHalf, kScaleHalf, 0, 0, true));
  dl_append(g, gbi::set_texture_lut(gbi::kTlutNone));
  dl_append(g, gbi::set_texture_persp(false));
  dl_append(g, gbi::set_texture_filter(gbi::kFilterBilinear));
}
GUEST_ROUTINE(draw2d_image_mode);

}  // namespace game::screen
