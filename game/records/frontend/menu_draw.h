// The records and game data of menu draw: the guest words the routines of
// game/frontend/menu_draw.h read and write, described once.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::frontend {

// Frame 0 of image `id` through image_frame_size; 0 by 0 for a missing
// image, which writes nothing.
struct ImageSize {
  int32_t w, h;
};

}  // namespace game::frontend
