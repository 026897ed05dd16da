// The HUD slide: how far the player HUD has moved off the screen and where
// it is going. Game code starts a slide by writing the state; the frame
// builder steps it once per frame.
#pragma once

#include <cstdint>

#include "game/records/screen/hud_slide.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Global;
using guest::Guest;

void hud_slide_reset(Guest& g);
void hud_slide_step(Guest& g);

}  // namespace game::screen
