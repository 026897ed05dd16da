// The Controls page of the settings menu (page 1): where its actions and its
// drawing plug into the menu. Until its rows exist, back returns to the main
// list and the page shows only its panel and title.
#pragma once

#include <cstdint>

#include "settings_menu.h"

namespace tf {

// An action 1..6 on the page (mutex held); a MenuResult.
int controls_page_input(SettingsMenu& menu, int action);
// Draws the page, taking text slots from slot_counter on (mutex held).
void draw_controls_page(uint8_t* rdram, MenuListBuilder& b, int& slot_counter, SettingsMenu& menu);

}  // namespace tf
