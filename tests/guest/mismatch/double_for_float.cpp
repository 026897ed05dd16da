// Must not compile: ceiling_height takes floats, and 1.0 is a double.
#include "game/collision/sym.h"
#include "game/guest/call.h"

float height(guest::Guest& g, uint32_t t) { return game::guest::call_guest(g, sym::ceiling_height, t, 1.0, 2.0f); }
