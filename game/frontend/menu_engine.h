// The menu engine's typed routines that the front end's other files call.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::frontend {

uint32_t menu_manager_view(guest::Guest& g, uint32_t manager);
// The state record of item i of an instance.
uint32_t menu_item_state(const guest::Guest& g, uint32_t instance, int32_t i);
// Sets the item state's flag bits when `on`, else clears them.
void menu_item_set_flags(guest::Guest& g, uint32_t state, uint32_t bits, bool on);

}  // namespace game::frontend
