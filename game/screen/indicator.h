// A player's radar: a 64 x 64 map of blips (4-bit colour indices with their
// own palette), the square it is shown on, the grids of the dial and the
// arrow (image 501) and their matrices. The record is embedded in the Player
// at +0xC60; the player code creates and frees it and runs the radar's
// update and draw once per frame while the player is in play.
#pragma once

#include <cstdint>

#include "game/records/screen/image.h"
#include "game/records/screen/indicator.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

void player_indicator_create(guest::Guest& g, uint32_t ind, int32_t x, int32_t y);
void radar_blip_plot(guest::Guest& g, uint32_t ind, int32_t kind, int32_t x, int32_t y);
void player_indicator_update(guest::Guest& g, uint32_t ind, uint32_t player);
void player_indicator_draw(guest::Guest& g, uint32_t ind, uint32_t view);
void player_indicator_free(guest::Guest& g, uint32_t ind);
void indicator_image_clear(guest::Guest& g, uint32_t ind);

}  // namespace game::screen
