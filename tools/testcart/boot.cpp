// The boot data of the game's data image: what the kernel's start-up reads
// before the first game mode runs.
#include "tools/testcart/cart.h"

namespace testcart {

void add_boot(Cart&) {}

}  // namespace testcart
