// What the renderer context needs from the in-game settings menu, which is
// not built yet: it keeps its final names and signatures, and the menu part
// replaces the bodies here. The game hold, the menu's open state and the
// debug ring come from their own parts.
#pragma once

#include <cstdint>

#include "settings/menu_state.h"
#include "startup/seams.h"
#include "tf_os/game_hold.h"

namespace tf {

// Splices the menu (while open) or the frame-rate counter into the frame's
// top-level list; graphics thread.
void draw_settings_menu(uint8_t* rdram, uint32_t dl);
// Colour image of the frame the menu was last patched into (0: none yet).
uint32_t menu_last_drawn_image();

}  // namespace tf
