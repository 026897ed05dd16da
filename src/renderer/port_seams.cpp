#include "port_seams.h"

namespace tf {

// The menu never opens yet and there is no frame-rate counter to splice.
void draw_settings_menu(uint8_t*, uint32_t) {}
uint32_t menu_last_drawn_image() { return 0; }


}  // namespace tf
