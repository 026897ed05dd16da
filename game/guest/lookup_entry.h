// The host function the runtime's lookup holds for a registered routine.
#pragma once

#include "game/guest/registry.h"

namespace game::guest {

// The routine's registered function. In the coverage build a function that
// several guest addresses share (the same code at more than one place) is
// reached instead through a forwarding entry of each address's own, so that
// the counters tell which of the addresses the game called.
recomp_func_t* lookup_entry(const RegisteredRoutine& r);

}  // namespace game::guest
