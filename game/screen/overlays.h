// The flat overlays of a View (colour rectangles, message lines, the frame
// around the viewport) and the target meter, with the constants of the
// game's data image they read.
#pragma once

#include <bit>
#include <cstdint>

#include "game/records/screen/overlays.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Global;
void view_messages_draw(guest::Guest& g, uint32_t screen, uint32_t view);
void view_border_draw(guest::Guest& g, uint32_t view);
void target_meter_draw(guest::Guest& g, uint32_t world, uint32_t view);

}  // namespace game::screen
