#include "port_seams.h"

namespace tf {

// The menu never opens yet and there is no frame-rate counter to splice.
bool settings_menu_is_open() { return false; }
void draw_settings_menu(uint8_t*, uint32_t) {}
uint32_t menu_last_drawn_image() { return 0; }

// Without the hold the game's main loop is never parked.
bool menu_redraw_begin() { return false; }
void menu_redraw_release() {}

}  // namespace tf
