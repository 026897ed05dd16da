// What the renderer context needs from parts of the port that are not built
// yet: the in-game settings menu and the game hold. Each keeps its final name
// and signature; its own part replaces the body here.
#pragma once

#include <cstdint>

namespace tf {

// --- in-game settings menu ---
// True while the menu is open (any thread).
bool settings_menu_is_open();
// Splices the menu (while open) or the frame-rate counter into the frame's
// top-level list; graphics thread.
void draw_settings_menu(uint8_t* rdram, uint32_t dl);
// Colour image of the frame the menu was last patched into (0: none yet).
uint32_t menu_last_drawn_image();

// --- game hold ---
// Under hold_mutex: menu_redraw_active = main_loop_parked; returns it.
bool menu_redraw_begin();
// Under hold_mutex: menu_redraw_active = false.
void menu_redraw_release();

}  // namespace tf
