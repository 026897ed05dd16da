// The Controls page's gamepad picture, painted from simple shapes: a white
// body with light-grey edges, grey sticks, d-pad and buttons, each control
// centred where the menu's button table (menu/pad_picture_layout.h) puts it.
// The picture is kept in the program as a run-length table; this tool writes
// that table as a C++ source file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/menu/pad_picture_layout.h"

namespace padpicture {

// 540 x 332 RGBA 5551 texels, row by row; transparent texels are 0x0000.
std::vector<uint16_t> paint_gamepad();
// Runs of equal texels in order (at most 65535 a run).
std::vector<tf::PadPictureRun> encode_runs(const std::vector<uint16_t>& texels);
// The source file the menu compiles: pad_picture_runs() over the table.
std::string runs_source(const std::vector<tf::PadPictureRun>& runs);

}  // namespace padpicture
