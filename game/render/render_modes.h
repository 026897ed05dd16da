// The cached combine-mode and render-mode setters.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

void set_combine_mode(guest::Guest& g, int32_t id);
void set_render_mode(guest::Guest& g, int32_t id);

}  // namespace game::render
