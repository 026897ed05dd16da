// The model objects' drawing in the Views, in its typed form.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::player {

void object_draw_shadow(guest::Guest& g, uint32_t object, guest::Unread unused);
void object_draw(guest::Guest& g, uint32_t object, uint32_t view);
void objects_draw(guest::Guest& g, uint32_t pool, uint32_t view);
float object_range_scale(guest::Guest& g, uint32_t object, float distance);
void object_draw_model(guest::Guest& g, uint32_t object);

}  // namespace game::player
