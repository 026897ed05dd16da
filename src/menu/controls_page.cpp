#include "controls_page.h"

namespace tf {

int controls_page_input(SettingsMenu& menu, int action) {
  if (action == kMenuBack) menu.state().page = kMainPage;  // back to the item it was opened from
  return kMenuNothing;
}

void draw_controls_page(uint8_t* rdram, MenuListBuilder& b, int& slot_counter, SettingsMenu& menu) {
  // The page's frame and title, so that the page shows where it is.
  draw_menu_panel(b, 20.0f, 460.0f);
  textured_combine(b);
  set_prim_colour(b, 0xFFFFFFFF);
  menu.text().raster_menu_text(rdram, slot_counter, "Controls", -1, kTitleFont);
  draw_text_slot(b, slot_counter++, 34.0f, 30.0f);
}

// The page never waits for a key or a button yet.
int capture_key_binding(const char*) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  return 0;
}

int swap_pad_buttons(const char*) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  return 0;
}

void cancel_menu_capture() {}

}  // namespace tf
