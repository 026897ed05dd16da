// The pieces that add_actor_levels (cart.h) puts together (internal to
// tools/testcart/actors_*.cpp).
#pragma once

#include "tools/testcart/cart.h"

namespace testcart::actors {

// The behaviour families' level (actors_families.cpp).
void add_family_level(Cart& c);

}  // namespace testcart::actors
