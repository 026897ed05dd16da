// What the per-view update shares with the View services: the View's owner
// and the floor and area-mask step, and the constants of the update.
#pragma once

#include <bit>
#include <cstdint>

#include "game/records/screen/view_camera.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::screen {

using guest::Global;

// The first Player in play whose View is v, 0 none.
uint32_t view_owner(guest::Guest& g, uint32_t v);

// While a cut-scene's window is open the floor comes from the region query;
// the floor's zone mask replaces the default while the eye is low enough
// over it (factor x height < limit) and no owner holds its zoom word.
void view_floor_step(guest::Guest& g, uint32_t v, Global<float> factor, Global<float> limit);

void shake_source_apply(guest::Guest& g, uint32_t src, float px, float py, float pz, uint32_t offset);
void view_update(guest::Guest& g, uint32_t v);

}  // namespace game::screen
