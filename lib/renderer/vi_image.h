// The image the VI registers describe: where it starts in guest memory, its
// size, and its shape on screen by the published configuration.
#pragma once

#include <cstdint>

#include "lib/renderer/rt64.h"

namespace RT64 {

struct ViImage {
  uint32_t start = 0;              // physical address of its first pixel
  uint32_t width = 0, height = 0;  // width 0: a blank screen
  uint32_t bpp = 0;                // 2 or 4
  double aspect = 4.0 / 3.0;       // 0 fills the window
};

// The origin points one line into the frame; the shown lines are the
// vertical extent in half-lines, halved, times the scale (2.10).
ViImage vi_image(const Application& app);

}  // namespace RT64
