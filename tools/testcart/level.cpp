// The world's shared data and the level. A stand-in until the level lands:
// every main entry an empty offset block.
#include "tools/testcart/cart.h"

namespace testcart {

void add_level(Cart& c) {
  for (uint32_t i = 0; i < kMainEntries; i++)
    if (!main_entry_assembled(i)) c.set_main_entry(i, offset_block({}));
}

}  // namespace testcart
