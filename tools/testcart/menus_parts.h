// The front-end menu modules' own pieces that add_menus puts together
// (internal to tools/testcart).
#pragma once

#include "tools/testcart/cart.h"

namespace testcart {

// The pause menu and what follows the last life (menus_play.cpp).
void add_play_menus(Cart& c);

}  // namespace testcart
