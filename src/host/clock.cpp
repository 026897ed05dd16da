/*
 * Wraps the system's monotonic and wall clocks as plain integers.
 */
#include "src/host/clock.h"

#include <cerrno>
#include <ctime>

namespace host {

uint64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void sleep_until_ns(uint64_t deadline_ns) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(deadline_ns / 1000000000ull);
  ts.tv_nsec = static_cast<long>(deadline_ns % 1000000000ull);
  // The deadline is absolute, so sleeping again after a signal does not lengthen the wait. The
  // error is the return value, not errno.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

int64_t wall_clock_s() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace host
