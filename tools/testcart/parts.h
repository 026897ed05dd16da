// The cartridge modules' own pieces that add_boot and add_menus put
// together (internal to tools/testcart).
#pragma once

#include "tools/testcart/cart.h"

namespace testcart {

// The scene Views' and the camera's constants (screen_data.cpp).
void add_screen_data(Cart& c);
// The save screens' texts, layout and panel (save_data.cpp).
void add_save_data(Cart& c);

}  // namespace testcart
