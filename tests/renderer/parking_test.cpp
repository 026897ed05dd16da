// The count idle drawing threads sleep on, and the row workers built on it:
// no wake-up is lost, a wake of n leaves the other sleepers asleep, and the
// workers of a run cover every row once however often they are woken.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "lib/renderer/parking.h"
#include "lib/renderer/software_device.h"

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until pred holds; the bound only ends a test that failed.
template <class Pred>
bool eventually(Pred pred) {
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    if (pred()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return pred();
}

TEST(Parking, TwoThreadsHandTurnsBackAndForthWithoutLosingAWakeUp) {
  // Each side waits for the other's notify: a lost wake-up leaves both asleep.
  RT64::Parking ping, pong;
  std::atomic<int> turn{0};
  constexpr int kTurns = 20000;
  std::thread other([&] {
    for (int i = 0; i < kTurns; i++) {
      for (;;) {
        const uint32_t seen = ping.count();
        if (turn.load() == 2 * i + 1) break;
        ping.wait(seen);
      }
      turn.store(2 * i + 2);
      pong.notify();
    }
  });
  for (int i = 0; i < kTurns; i++) {
    turn.store(2 * i + 1);
    ping.notify();
    for (;;) {
      const uint32_t seen = pong.count();
      if (turn.load() == 2 * i + 2) break;
      pong.wait(seen);
    }
  }
  other.join();
  EXPECT_EQ(turn.load(), 2 * kTurns);
}

TEST(Parking, AWakeOfOneLeavesTheOtherSleepersAsleep) {
  RT64::Parking parking;
  const uint32_t seen = parking.count();
  std::atomic<int> woken{0};
  std::vector<std::thread> sleepers;
  for (int i = 0; i < 4; i++) {
    sleepers.emplace_back([&] {
      parking.wait(seen);
      woken++;
    });
  }
  struct Join {
    std::vector<std::thread>& threads;
    RT64::Parking& parking;
    ~Join() {
      parking.notify();
      for (auto& t : threads) t.join();
    }
  } join{sleepers, parking};
  ASSERT_TRUE(eventually([&] { return parking.sleepers() == 4; }));
  parking.notify(1);
  ASSERT_TRUE(eventually([&] { return woken.load() == 1; }));
  EXPECT_EQ(parking.sleepers(), 3u);
  EXPECT_EQ(woken.load(), 1);
  parking.notify(2);
  ASSERT_TRUE(eventually([&] { return woken.load() == 3; }));
  EXPECT_EQ(parking.sleepers(), 1u);
  parking.notify(0);  // counts, wakes no one
  EXPECT_NE(parking.count(), seen);
}

TEST(Parking, AWaitForACountAlreadyPassedReturnsAtOnce) {
  RT64::Parking parking;
  const uint32_t seen = parking.count();
  parking.notify();
  parking.wait(seen);  // would sleep for ever if it compared with a later count
  EXPECT_EQ(parking.sleepers(), 0u);
}

TEST(RowWorkers, EveryRowOnceInEveryRunHoweverManyThreads) {
  struct Case {
    const char* name;
    unsigned threads;
    uint32_t rows;
  } const kCases[] = {
      {"one thread draws alone", 1, 240},
      {"fewer rows than a band", 8, 10},
      {"many bands", 8, 960},
      {"more threads than bands", 16, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RT64::RowWorkers workers(c.threads);
    std::vector<std::atomic<int>> seen(c.rows);
    for (int run = 0; run < 200; run++) {
      workers.run(c.rows, [&](uint32_t first, uint32_t end) {
        for (uint32_t y = first; y < end; y++) seen[y]++;
      });
      // run returns only when every band is done: each row counted once more.
      for (uint32_t y = 0; y < c.rows; y++) ASSERT_EQ(seen[y].load(), run + 1) << "row " << y;
    }
  }
}

}  // namespace
