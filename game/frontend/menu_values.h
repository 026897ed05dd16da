// Menu values: the record that tells where an item's number lives, its type,
// range and step, and how it is shown.
#pragma once

#include <cstdint>

#include "game/records/frontend/menu_values.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;

float menu_value_get(guest::Guest& g, uint32_t state);
void menu_value_set(guest::Guest& g, uint32_t state, float v);
uint32_t menu_format_value(guest::Guest& g, uint32_t state);

}  // namespace game::frontend
