// Model resources: preparation at load and vertex morphs.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

void model_morph_build(guest::Guest& g, uint32_t model, float time);
void model_prepare_callback(guest::Guest& g, guest::Unread, uint32_t request);

}  // namespace game::render
