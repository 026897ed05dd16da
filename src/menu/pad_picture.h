// The gamepad picture of the Controls page: its run-length table, its
// expansion into guest memory beyond the console's 8 MiB, and the commands
// that draw it in tiles of at most 64 x 32 texels.
#pragma once

#include <cstdint>
#include <span>

#include "src/menu/menu_list.h"
#include "src/menu/pad_picture_layout.h"

namespace tf {

// End of the picture's area: nothing is written at or past it.
inline constexpr uint32_t kMenuPadPictureEnd = kMenuPadPicture + 2 * kPadPictureTexels;
static_assert(guest::memory_map::contains(guest::memory_map::kSettingsMenu, kMenuPadPicture, 2 * kPadPictureTexels));

// The program's picture (generated: pad_picture_data.cpp).
std::span<const PadPictureRun> pad_picture_runs();

// Writes the runs' texels from the picture's start, in guest half-word order;
// a run of 0 writes nothing, and writing stops at the area's end.
void expand_pad_picture(uint8_t* rdram, std::span<const PadPictureRun> runs);
// The program's picture, once per `loaded` flag.
void load_pad_picture(uint8_t* rdram, bool& loaded);

// The picture at (142, 97.7513) in menu units, 196 units wide.
void draw_pad_picture(MenuListBuilder& b);

}  // namespace tf
