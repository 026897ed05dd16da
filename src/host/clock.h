// The host's monotonic clock and sleeps against it, and the wall clock.
#pragma once

#include <cstdint>

namespace host {

// Nanoseconds of a clock that never goes back (not related to the wall clock).
uint64_t monotonic_ns();

// Sleeps until monotonic_ns() reaches the deadline (returns at once when it
// has passed).
void sleep_until_ns(uint64_t deadline_ns);

// Seconds since 1970 by the wall clock (the clock of file times).
int64_t wall_clock_s();

}  // namespace host
