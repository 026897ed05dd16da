// The front-end menus that boot reaches: title, main, options and the save
// screens, with their callback slots, fonts and images.
#include "tools/testcart/cart.h"

namespace testcart {

void add_menus(Cart&) {}

}  // namespace testcart
