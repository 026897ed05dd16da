// The records and game data of what the menu drawers share: the guest words that the routines of
// game/frontend/menu_draw.h read and write.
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
