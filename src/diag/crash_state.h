// What the crash, first-chance and device-lost reports and the watchdog share:
// deadlines on tick stamps, the owners of the reports and the lock that lets
// one stack print at a time. Only atomics: the reports run inside signal
// handlers and take no mutex.
#pragma once

#include <atomic>
#include <cstdint>

#include "src/host/wake_event.h"

namespace tf {

// A report's time limit. The stamp is 0 while inactive, -1 once expired, else
// the tick count (ms) at which it was armed.
class Deadline {
 public:
  explicit constexpr Deadline(uint64_t limit_ms) : m_limit(limit_ms) {}
  void arm(uint64_t now_ms) { m_stamp.store(now_ms == 0 ? 1 : static_cast<int64_t>(now_ms)); }
  void clear() { m_stamp.store(0); }
  // Armed or expired: the watchdog keeps watching.
  bool active() const { return m_stamp.load() != 0; }
  // True once: when more than the limit has passed since arming (the stamp
  // then becomes -1).
  bool expired(uint64_t now_ms);

 private:
  std::atomic<int64_t> m_stamp{0};
  uint64_t m_limit;
};

// Who prints a stack now (a thread id, 0 when free).
class StackPrinterLock {
 public:
  static constexpr int kTaken = 0;
  static constexpr int kHeldByOther = 1;
  static constexpr int kHeldBySelf = 2;

  int try_take(long self);
  // Tries every 5 ms for up to 3000 ms while another thread holds it.
  int wait(long self);
  void release() { m_holder.exchange(0); }
  // Words of kHeldBySelf and kHeldByOther for the "no stack" lines.
  static const char* failure_words(int result);

 private:
  std::atomic<long> m_holder{0};
};

struct CrashState {
  static constexpr uint64_t kDeviceLostLimitMs = 15000;
  static constexpr uint64_t kCrashReportLimitMs = 15000;
  static constexpr uint64_t kStackPrintLimitMs = 60000;

  Deadline device_lost{kDeviceLostLimitMs};
  Deadline crash_report{kCrashReportLimitMs};
  Deadline stack_print{kStackPrintLimitMs};
  std::atomic<long> device_lost_owner{0};  // the thread reporting a lost device
  std::atomic<long> crash_owner{0};        // the first thread in the crash report
  StackPrinterLock printer;
  int first_chance_count = 0;  // changed only under the printer lock
  host::WakeEvent watchdog_event;

  // Stamps the deadline with the tick count and wakes the watchdog.
  void arm(Deadline& d);
  // The watchdog's look at the deadlines: 6 or 4, the status to end the
  // process with; 0 when none is active (wait for the event); -1 when one is
  // running (look again in 250 ms).
  int watchdog_verdict(uint64_t now_ms);
};

// The process's own.
CrashState& crash_state();

}  // namespace tf
