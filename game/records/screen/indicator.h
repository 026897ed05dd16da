// The records and game data of a player's radar: the guest words that the routines of game/screen/indicator.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/screen/image.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

struct PlayerIndicator {
  static constexpr Field<float> x{0x000};
  static constexpr Field<float> y{0x004};
  static constexpr Field<float> alpha{0x008};  // 0..255
  static constexpr uint32_t picture = 0x010;   // the blip map: 64 x 64 4-bit indices, left texel high
  static constexpr uint32_t picture_bytes = 2048;
  static constexpr uint32_t picture_row_bytes = 32;
  static constexpr uint32_t palette = 0x810;  // u16[16], RGBA 5551
  static constexpr uint32_t palette_entries = 16;
  static constexpr uint32_t grids[2] = {0x830, 0x844};  // ImageGrids of image 501, frames 1 and 2
  static constexpr uint32_t square = 0x858;             // QuadVertex[4]
  static constexpr uint32_t dial_mtx = 0x898;           // float matrix: dial and blip map
  static constexpr uint32_t arrow_mtx = 0x8D8;          // float matrix; kept while there is no target
  static constexpr Field<uint32_t> dial_fixed{0x918};   // this frame's MtxFixed of dial_mtx, 0 none
  static constexpr Field<uint32_t> arrow_fixed{0x91C};  // likewise of arrow_mtx
  static constexpr uint32_t size = 0x920;
};
static_assert(PlayerIndicator::picture + PlayerIndicator::picture_bytes == PlayerIndicator::palette);
static_assert(PlayerIndicator::palette + 2 * PlayerIndicator::palette_entries == PlayerIndicator::grids[0]);
static_assert(PlayerIndicator::grids[0] + ImageGrid::size == PlayerIndicator::grids[1]);
static_assert(PlayerIndicator::grids[1] + ImageGrid::size == PlayerIndicator::square);
static_assert(PlayerIndicator::square + 4 * QuadVertex::size == PlayerIndicator::dial_mtx);
static_assert(PlayerIndicator::dial_mtx + 64 == PlayerIndicator::arrow_mtx);
static_assert(PlayerIndicator::arrow_mtx + 64 == PlayerIndicator::dial_fixed.off);
static_assert(PlayerIndicator::arrow_fixed.end() == PlayerIndicator::size);

inline constexpr int32_t kIndicatorImage = 501;
inline constexpr int32_t kIndicatorFrames[2] = {1, 2};  // the dial, the arrow
inline constexpr int32_t kBezelFrame = 0;

// Constants of the game's data image that the indicator records read.
namespace indicator_data {

inline constexpr Global<float> start_alpha{0x800A99E0};
inline constexpr Global<float> facing_offset{0x800A9A0C};  // radians added to the player's facing
inline constexpr Global<float> dial_offset_y{0x800A9A10};
inline constexpr Global<float> dial_offset_x{0x800A9A14};
inline constexpr Global<float> depth_scale{0x800A9A18};
inline constexpr Global<float> dial_lift{0x800A9A1C};     // pixels
inline constexpr Global<float> arrow_radius{0x800A9A20};  // of the arrow's orbit, pixels
// World units to blip-map texels, and what a blip must lie within, for
// level actors and for other players.
struct BlipScale {
  Global<float> scale, offset, range_sq, radius_sq;
};
inline constexpr BlipScale kActorBlips{{0x800A9A24}, {0x800A9A28}, {0x800A9A2C}, {0x800A9A30}};
inline constexpr BlipScale kPlayerBlips{{0x800A9A34}, {0x800A9A38}, {0x800A9A3C}, {0x800A9A40}};
inline constexpr Global<float> env_alpha_factor{0x800A9A44};
}  // namespace indicator_data

// Blip kinds of radar_blip_plot are 0..8; another player's blip is
// kPlayerBlip0 + the local player's colour number (0..3).
inline constexpr int32_t kPlayerBlip0 = 5, kBlipKinds = 9;

}  // namespace game::screen
