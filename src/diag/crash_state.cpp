/*
 * Holds failure reports to time limits and lets one thread at a time print a stack. Arming a
 * deadline wakes the watchdog, which passes in its clock reading for a verdict. A deadline that
 * has run out then gives the process its exit status.
 */
#include "src/diag/crash_state.h"

#include "src/host/clock.h"
#include "src/host/process.h"

namespace tf {

namespace {
constinit CrashState g_state;
}

CrashState& crash_state() { return g_state; }

bool Deadline::expired(uint64_t now_ms) {
  int64_t stamp = m_stamp.load();
  if (stamp == 0 || stamp == -1) return false;
  // The watchdog reads its clock before the stamp: a report armed since then
  // is younger than now, not 2^64 ms old.
  if (static_cast<uint64_t>(stamp) >= now_ms || now_ms - static_cast<uint64_t>(stamp) <= m_limit) return false;
  // Fails when the report cleared its deadline after the load above, so one that ended just in
  // time does not count as expired.
  return m_stamp.compare_exchange_strong(stamp, -1);
}

int StackPrinterLock::try_take(long self) {
  long none = 0;
  if (m_holder.compare_exchange_strong(none, self)) return kTaken;
  // The failed exchange has put the holder's id into none.
  return none == self ? kHeldBySelf : kHeldByOther;
}

int StackPrinterLock::wait(long self) {
  uint64_t start = host::tick_count_ms();
  for (;;) {
    int r = try_take(self);
    if (r != kHeldByOther) return r;
    if (host::tick_count_ms() - start >= 3000) return kHeldByOther;
    host::sleep_until_ns(host::monotonic_ns() + 5000000);
  }
}

const char* StackPrinterLock::failure_words(int result) {
  return result == kHeldBySelf ? "fault inside the stack printer" : "another thread is printing a stack";
}

void CrashState::arm(Deadline& d) {
  // The stamp comes before the signal: a watchdog woken first could find nothing active and go
  // back to waiting.
  d.arm(host::tick_count_ms());
  watchdog_event.signal();
}

int CrashState::watchdog_verdict(uint64_t now_ms) {
  if (device_lost.expired(now_ms)) return 6;
  if (crash_report.expired(now_ms) || stack_print.expired(now_ms)) return 4;
  if (!device_lost.active() && !crash_report.active() && !stack_print.active()) return 0;
  return -1;
}

}  // namespace tf
