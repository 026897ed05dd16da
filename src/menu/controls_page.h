// The Controls page of the settings menu (page 1): its actions on the two
// tabs' rows, and its drawing (a tab bar, the keyboard bindings in two
// columns or the gamepad picture with a labelled leader line to every
// control, a hint, two buttons and a note). The key and button capture are
// SettingsMenu's own operations.
#pragma once

#include <cstdint>

#include "src/menu/settings_menu.h"

namespace tf {

// An action 1..6 on the page (mutex held); a MenuResult.
int controls_page_input(SettingsMenu& menu, int action);
// Draws the page, taking text slots from slot_counter on (mutex held).
void draw_controls_page(uint8_t* rdram, MenuListBuilder& b, int& slot_counter, SettingsMenu& menu);

// A leader line in pieces, left out where it crosses another control of the
// picture; the control at (target_x, target_y) is its own and never cuts it.
void draw_leader_line(MenuListBuilder& b, float x0, float y0, float x1, float y1, float thickness, float target_x,
                      float target_y);

}  // namespace tf
