// A View's environment, fades, flashes and overlays, the View queries and
// the depth-buffer rectangle clear: the words and the constants of the
// game's data image they read.
#pragma once

#include <cstdint>

#include "game/records/screen/view_env.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Global;

// The View's rectangle (truncated corners) filled in the colour at the
// guest address colour, through draw_colour_rect.
void view_rect_fill(guest::Guest& g, uint32_t view, uint32_t colour);

void area_music_update(guest::Guest& g, uint32_t view);
void view_flash_step(guest::Guest& g, uint32_t view);
void view_overlays_draw(guest::Guest& g, uint32_t view);
uint32_t player_of_view(guest::Guest& g, uint32_t view);
uint32_t view_nearest(guest::Guest& g, uint32_t screen, uint32_t point);
int32_t value_step_toward(guest::Guest& g, guest::Unread unused, int32_t current, int32_t target, int32_t step);
void screen_fill_rect(guest::Guest& g, uint32_t game_state, int32_t left, int32_t right, int32_t top, int32_t bottom);

}  // namespace game::screen
