// The records and game data of the video mode: the guest words that the routines of game/frontend/video_mode.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;

// One entry of a mode table (game data).
struct VideoModeEntry {
  static constexpr Field<int32_t> width{0x00};  // pixels
  static constexpr Field<int32_t> height{0x04};
  static constexpr Field<int32_t> x_offset{0x08};
  static constexpr Field<int32_t> y_offset{0x0C};
  static constexpr Field<int32_t> x_trim{0x10};
  static constexpr Field<int32_t> y_trim{0x14};
  static constexpr Field<int32_t> flag{0x18};  // picks the display mode variant and feature bits
  static constexpr uint32_t size = 28;
};

// The console's display mode record; only the words the picture window
// adjustment rewrites. Halves: start in the high 16 bits, end in the low.
struct DisplayMode {
  static constexpr Field<uint32_t> width{0x08};
  static constexpr Field<uint32_t> x_window{0x1C};
  static constexpr Field<uint32_t> x_scale{0x20};
  static constexpr Field<uint32_t> field1_origin{0x28};
  static constexpr Field<uint32_t> field1_y_scale{0x2C};  // low half the vertical scale
  static constexpr Field<uint32_t> field1_y_window{0x30};
  static constexpr Field<uint32_t> field2_origin{0x3C};
  static constexpr Field<uint32_t> field2_y_scale{0x40};
  static constexpr Field<uint32_t> field2_y_window{0x44};
  static constexpr uint32_t size = 80;
};

namespace video {

inline constexpr Global<int32_t> screen_width{0x800BD998};  // picture size in pixels
inline constexpr Global<int32_t> screen_height{0x800BD99C};
// Chosen entry of the mode table, -1 until the first refresh chooses one.
inline constexpr Global<int32_t> video_mode_index{0x800BD9A0};
inline constexpr Global<int32_t> video_mode_applied{0x800BD9A4};  // index at the last refresh that selected
// Frames until a changed mode is programmed; while non-zero the frame
// build covers the picture and counts it down.
inline constexpr Global<int32_t> video_mode_countdown{0x800BD9A8};
// Three copies of the entry's flag: the first is the render-mode setter's
// anti-aliasing switch, the second picks the display mode variant.
inline constexpr Global<int32_t> video_mode_flags[3] = {{0x800BD9AC}, {0x800BD9B0}, {0x800BD9B8}};
inline constexpr Global<int32_t> mode_counts[2] = {{0x800BD9C0}, {0x800BD9C4}};  // entries of table 1 and 2
inline constexpr Global<uint16_t> display_mode_number{0x801058F0};               // chosen by the last video_mode_set
inline constexpr uint32_t kDisplayModeCopy = 0x801058F8;                         // the adjusted DisplayMode
static_assert(video_mode_flags[2].addr + 4 < mode_counts[0].addr);
}  // namespace video
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, video::screen_width.addr,
                                          video::mode_counts[1].addr + 4 - video::screen_width.addr));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, video::display_mode_number.addr,
                                          video::kDisplayModeCopy + DisplayMode::size -
                                              video::display_mode_number.addr));

// The game's data.
namespace video_data {

inline constexpr uint32_t kModeTable1 = 0x800BD9C8;  // television types 1 and 2, five entries
inline constexpr uint32_t kModeTable2 = 0x800BDA54;  // television type 0
inline constexpr uint32_t kModeNames[4] = {0x800BDAEC, 0x800BDAF4, 0x800BDB00, 0x800BDB18};
// Per television group 8 entries of 4 bytes; the u16 at +2 numbers a display mode.
inline constexpr uint32_t kDisplayModeNumbers = 0x800BDB2C;
inline constexpr uint32_t kDisplayModeGroupSize = 32, kDisplayModeNumberSize = 4, kDisplayModeNumberAt = 2;
inline constexpr uint32_t kDisplayModes = 0x800B3898;  // DisplayMode records by number
static_assert(kModeTable1 + 5 * VideoModeEntry::size == kModeTable2);
constexpr uint32_t display_mode(uint32_t number) { return kDisplayModes + number * DisplayMode::size; }
}  // namespace video_data

// Display mode variants: +5 for a picture wider than 320, +2 with the flag.
inline constexpr int32_t kWideVariant = 5, kFlagVariant = 2, kNarrowWidth = 320;
// Pixel budgets of a picture: 4 MiB consoles hold 320 x 240 at most.
inline constexpr uint32_t kSmallRam = 0x400000;
inline constexpr int32_t kSmallPixelLimit = 76800, kLargePixelLimit = 172800;
inline constexpr int32_t kCycleCountdown = 4;
// Display feature bits, in the order they are set.
inline constexpr uint32_t kFeatureFlagged = 0x40, kFeatureUnflagged = 0x80, kFeatureSecond = 0x20, kFeatureThird = 0x02;

}  // namespace game::frontend
