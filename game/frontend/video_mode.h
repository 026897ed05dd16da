// The video mode: the picture size the rest of the game draws for, the mode
// tables of the game's data and the console display modes they pick. The
// kernel's retrace handling refreshes the mode every notice; the options
// menu cycles it.
#pragma once

#include <cstdint>

#include "game/records/frontend/video_mode.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;

void video_mode_select(guest::Guest& g);
void video_mode_apply(guest::Guest& g, int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty);
void video_mode_set(guest::Guest& g, int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t tx, int32_t ty);

}  // namespace game::frontend
