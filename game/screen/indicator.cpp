// Player direction indicator records: guest 0x002698B8 .. 0x0026A94C.
#include "game/screen/indicator.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/image_draw.h"

namespace game::screen {

namespace {

// The square the picture is shown on: 64 pixels, the texture's 64 texels at
// s10.5 times two.
constexpr QuadCorner kSquare[4] = {{0, 0, 0, 0}, {64, 0, 0x2000, 0}, {64, 64, 0x2000, 0x2000}, {0, 64, 0, 0x2000}};

// Entries 0..14; 0 is transparent, entry 15 keeps what the Player held there.
constexpr uint16_t kPalette[15] = {0x0000, 0xF801, 0x7801, 0x07C1, 0x03C1, 0x03FF, 0x01DF, 0xFFFF,
                                   0x7BDF, 0xFFC1, 0x7BC1, 0x423F, 0x47D1, 0xFFD1, 0xFA11};

}  // namespace

/// 0x002698B8 player_indicator_create: the two grids, the square, the
/// position, the start alpha, a cleared picture and the palette.
void player_indicator_create(Guest& g, uint32_t ind, int32_t x, int32_t y) {
  for (int i = 0; i < 2; i++)
    call_guest(g, sym::image_grid_build, kIndicatorImage, kIndicatorFrames[i], ind + PlayerIndicator::grids[i]);
  for (uint32_t i = 0; i < 4; i++)
    write_white_vertex(g, ind + PlayerIndicator::square + QuadVertex::size * i, kSquare[i], 0);
  g.write(ind, PlayerIndicator::x, static_cast<float>(x));
  g.write(ind, PlayerIndicator::y, static_cast<float>(y));
  g.write(ind, PlayerIndicator::alpha, indicator_data::start_alpha.get(g));
  indicator_image_clear(g, ind);
  for (uint32_t i = 0; i < std::size(kPalette); i++) g.write_u16(ind + PlayerIndicator::palette + 2 * i, kPalette[i]);
}
GUEST_ROUTINE(player_indicator_create);

/// 0x0026A8D8 player_indicator_free: frees the grids that were built; their
/// words stay, so a record is freed once per creation.
void player_indicator_free(Guest& g, uint32_t ind) {
  for (const uint32_t grid : PlayerIndicator::grids)
    if (g.read(ind + grid, ImageGrid::handle) != 0) image_grid_free(g, ind + grid);
}
GUEST_ROUTINE(player_indicator_free);

/// 0x0026A94C indicator_image_clear: every texel of the picture shows
/// palette entry 0.
void indicator_image_clear(Guest& g, uint32_t ind) {
  call_guest(g, sym::mem_set, ind + PlayerIndicator::picture, 0, PlayerIndicator::picture_bytes);
}
GUEST_ROUTINE(indicator_image_clear);

}  // namespace game::screen
