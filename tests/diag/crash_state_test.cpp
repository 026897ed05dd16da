// The watchdog's deadlines, its verdict and the stack-printer lock, on tick
// stamps given by the test.
#include <gtest/gtest.h>

#include "src/diag/crash_state.h"
#include "src/diag/device_lost.h"
#include "src/host/process.h"

namespace {

using tf::CrashState;
using tf::StackPrinterLock;

// Armed at 1000 with a limit of 15000, the deadline is exactly 15000 old at 16000, which is not
// yet over; 16001 is the first tick that expires it.
TEST(Deadline, ExpiresOnceWhenMoreThanTheLimitHasPassed) {
  tf::Deadline d(15000);
  EXPECT_FALSE(d.active());
  EXPECT_FALSE(d.expired(1000000));
  d.arm(1000);
  EXPECT_TRUE(d.active());
  EXPECT_FALSE(d.expired(16000)) << "exactly the limit";
  EXPECT_TRUE(d.expired(16001));
  EXPECT_FALSE(d.expired(99999)) << "reported once";
  EXPECT_TRUE(d.active()) << "an expired deadline keeps the watchdog busy";
  d.clear();
  EXPECT_FALSE(d.active());
  d.arm(5000);
  // The clock value may be older than the stamp. An unsigned 4999 - 5000 would wrap to a huge age,
  // so a stamp ahead of the clock has to count as not expired.
  EXPECT_FALSE(d.expired(4999)) << "armed after the watchdog read its clock";
  EXPECT_TRUE(d.active());
}

// A verdict of 0 means nothing is armed, and -1 that something is armed but has not run out. 4 and
// 6 are the statuses the process ends with when a crash report or a device-lost report hangs.
TEST(Watchdog, VerdictFollowsTheDeadlines) {
  struct Case {
    const char* name;
    bool device_lost, crash_report, stack_print;
    uint64_t now;
    int verdict;
  };
  // Every armed deadline is stamped at 1000.
  const Case cases[] = {
      {"nothing armed: wait for the event", false, false, false, 90000, 0},
      {"a report still within its time", false, true, false, 16000, -1},
      {"crash report over 15 s", false, true, false, 16001, 4},
      {"stack print within 60 s", false, false, true, 61000, -1},
      {"stack print over 60 s", false, false, true, 61001, 4},
      {"device lost over 15 s", true, false, false, 16001, 6},
      {"device lost wins over a crash report", true, true, false, 16001, 6},
  };
  for (const Case& c : cases) {
    // Each case needs a new state, as an expired deadline reports itself only once.
    CrashState s;
    if (c.device_lost) s.device_lost.arm(1000);
    if (c.crash_report) s.crash_report.arm(1000);
    if (c.stack_print) s.stack_print.arm(1000);
    EXPECT_EQ(s.watchdog_verdict(c.now), c.verdict) << c.name;
  }
}

TEST(Watchdog, ACompletedReportLetsItWaitAgain) {
  CrashState s;
  s.arm(s.device_lost);  // stamped with the tick count
  EXPECT_EQ(s.watchdog_verdict(host::tick_count_ms()), -1);
  s.device_lost.clear();
  EXPECT_EQ(s.watchdog_verdict(host::tick_count_ms()), 0);
}

TEST(StackPrinterLock, OneHolderAtATimeAndItsOwnRetryIsTold) {
  StackPrinterLock lock;
  // 7 and 8 stand for two threads. The holder's second wait has to return, since waiting for its
  // own release would never end.
  EXPECT_EQ(lock.wait(7), StackPrinterLock::kTaken) << "free: taken at once";
  EXPECT_EQ(lock.try_take(7), StackPrinterLock::kHeldBySelf);
  EXPECT_EQ(lock.wait(7), StackPrinterLock::kHeldBySelf) << "a fault inside the printer does not wait for itself";
  EXPECT_EQ(lock.try_take(8), StackPrinterLock::kHeldByOther);
  lock.release();
  EXPECT_EQ(lock.try_take(8), StackPrinterLock::kTaken);
  EXPECT_STREQ(StackPrinterLock::failure_words(StackPrinterLock::kHeldBySelf), "fault inside the stack printer");
  EXPECT_STREQ(StackPrinterLock::failure_words(StackPrinterLock::kHeldByOther), "another thread is printing a stack");
}

TEST(DeviceLost, ReasonWords) {
  struct Case {
    uint32_t reason;
    const char* words;
  };
  const Case cases[] = {{0, " (not removed, or not known)"},
                        {0x887A0001, " (invalid call)"},
                        {0x887A0005, " (removed)"},
                        {0x887A0006, " (hung)"},
                        {0x887A0007, " (reset)"},
                        {0x887A0020, " (driver internal error)"},
                        {0xFFFFFFFC, ""}};
  // The words begin with a space because the report prints them straight after the number, as in
  // "0x887A0006 (hung)".
  for (const Case& c : cases) EXPECT_STREQ(tf::device_removed_reason_words(c.reason), c.words) << c.reason;
}

}  // namespace
