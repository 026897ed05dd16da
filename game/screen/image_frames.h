// Frames of level images: the lookup by frame number and the size query.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::screen {

void image_frame(guest::Guest& g, uint32_t handle, int32_t frame, uint32_t out_addr, uint32_t out_kind);
void image_frame_size(guest::Guest& g, int32_t id, int32_t frame, uint32_t out_width, uint32_t out_height);

}  // namespace game::screen
