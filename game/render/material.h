// The material-state emitter of the model draws.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

int32_t material_emit(guest::Guest& g, uint32_t material, int32_t interpenetrating, int32_t image_read,
                      int8_t colour_index, uint32_t load_flags);

}  // namespace game::render
