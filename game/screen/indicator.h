// A player's direction indicator: a 4-bit colour-indexed picture with its
// own palette, the square it is shown on and two grids of image 501. The
// record is embedded in the Player at +0xC60; the player code creates and
// frees it, the indicator drawing shows it.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "game/screen/image.h"

namespace game::screen {

struct PlayerIndicator {
  static constexpr Field<float> x{0x000};
  static constexpr Field<float> y{0x004};
  static constexpr Field<float> z{0x008};
  static constexpr uint32_t picture = 0x010;  // 4096 4-bit palette indices
  static constexpr uint32_t picture_bytes = 2048;
  static constexpr uint32_t palette = 0x810;  // u16[16], RGBA 5551
  static constexpr uint32_t palette_entries = 16;
  static constexpr uint32_t grids[2] = {0x830, 0x844};  // ImageGrids of image 501, frames 1 and 2
  static constexpr uint32_t square = 0x858;             // QuadVertex[4]
  static constexpr uint32_t size = square + 4 * QuadVertex::size;
};
static_assert(PlayerIndicator::picture + PlayerIndicator::picture_bytes == PlayerIndicator::palette);
static_assert(PlayerIndicator::palette + 2 * PlayerIndicator::palette_entries == PlayerIndicator::grids[0]);
static_assert(PlayerIndicator::grids[0] + ImageGrid::size == PlayerIndicator::grids[1]);
static_assert(PlayerIndicator::grids[1] + ImageGrid::size == PlayerIndicator::square);

inline constexpr int32_t kIndicatorImage = 501;
inline constexpr int32_t kIndicatorFrames[2] = {1, 2};

// Constants of the game's data image that the indicator records read.
namespace indicator_data {
inline constexpr Global<float> depth{0x800A99E0};  // the indicator's z
}  // namespace indicator_data

void player_indicator_create(guest::Guest& g, uint32_t ind, int32_t x, int32_t y);
void player_indicator_free(guest::Guest& g, uint32_t ind);
void indicator_image_clear(guest::Guest& g, uint32_t ind);

}  // namespace game::screen
