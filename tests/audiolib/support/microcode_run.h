// Offers: a list the library built in the test's guest memory, run on the
// audio microcode aspMain (or its scalar reference) over that same memory.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace audiotest {

// Runs the list (guest address, n commands) on aspMain (or its scalar
// reference) over the test's own guest memory; the microcode data image goes
// to image_at. Returns the executor's result.
int run_on_microcode(guest::Guest& g, uint32_t list, int32_t n, uint32_t image_at, bool reference = false);

}  // namespace audiotest
