// Guest threads: one runs at a time, the highest-priority ready one, FIFO
// among equals and among waiting receivers; switches only inside wrappers.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/runtime/runtime_fixture.h"
#include "game/os/sym.h"

namespace {

using guest::Guest;
using rttest::receive;
using rttest::receive_value;
using rttest::RuntimeTest;
using rttest::send;

using SchedulerTest = RuntimeTest;

constexpr uint32_t kPriorityWords = rttest::RuntimeTest::kDataBase;  // one priority word per thread

TEST_F(SchedulerTest, SendSwitchesToAHigherWaitingReceiverAtOnce) {
  struct Case {
    const char* name;
    int32_t receiver, sender;
    bool switches;
  };
  const Case kCases[] = {
      {"higher receiver", 20, 10, true},
      {"equal receiver", 10, 10, false},
      {"lower receiver", 5, 10, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    uint32_t q = make_queue(0, 4);
    g.write_u32(kPriorityWords + 0, static_cast<uint32_t>(c.receiver));
    g.write_u32(kPriorityWords + 4, static_cast<uint32_t>(c.sender));
    spawn(
        1, g.s32(kPriorityWords + 0),
        [&](Guest& tg) {
          log.push_back("receiver waits");
          log.push_back("received " + std::to_string(receive_value(tg, q)));
        },
        false);
    spawn(
        2, g.s32(kPriorityWords + 4),
        [&](Guest& tg) {
          send(tg, q, 7);
          log.push_back("sender goes on");
        },
        false);
    start_all({1, 2});
    settle();
    std::vector<std::string> expected =
        c.switches ? std::vector<std::string>{"receiver waits", "received 7", "sender goes on"}
                   : std::vector<std::string>{"receiver waits", "sender goes on", "received 7"};
    if (c.receiver < c.sender)
      // The lower receiver only starts once the sender has finished.
      expected = {"sender goes on", "receiver waits", "received 7"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(runtime->scheduler().live_threads(), 0);
  }
}

TEST_F(SchedulerTest, EqualPrioritiesRunInTheOrderTheyBecameReady) {
  std::vector<int> order;
  // A high starter makes three equal threads ready; none runs before it blocks.
  uint32_t q = make_queue(0, 1);
  spawn(
      9, 50,
      [&](Guest& tg) {
        for (int id = 1; id <= 3; id++) game::guest::call_guest(tg, sym::start_thread_recomp, record(id));
        order.push_back(9);
        receive(tg, q, 0);
      },
      false);
  for (int id = 3; id >= 1; id--)
    spawn(
        id, 10, [&order, id](Guest&) { order.push_back(id); }, false);
  start_thread(9);
  settle();
  EXPECT_EQ(order, (std::vector<int>{9, 1, 2, 3}));
}

TEST_F(SchedulerTest, WaitingReceiversWakeInArrivalOrder) {
  uint32_t q = make_queue(0, 4);
  std::vector<std::pair<int, int64_t>> got;
  // They start waiting in the order 1, 2, 3 (each runs as soon as the low
  // starter starts it), which is not their priority order.
  const int32_t kPriorities[] = {30, 40, 35};
  for (int id = 1; id <= 3; id++)
    spawn(
        id, kPriorities[id - 1], [&got, q, id](Guest& tg) { got.emplace_back(id, receive_value(tg, q)); }, false);
  spawn(
      4, 20,
      [q](Guest& tg) {
        for (uint32_t m = 100; m < 103; m++) send(tg, q, m);
      },
      false);
  start_all({1, 2, 3, 4}, 25);
  settle();
  EXPECT_EQ(got, (std::vector<std::pair<int, int64_t>>{{1, 100}, {2, 101}, {3, 102}}));
}

TEST_F(SchedulerTest, PriorityChangesRescheduleAtOnce) {
  std::vector<std::string> log;
  uint32_t q = make_queue(0, 1);
  spawn(
      1, 20,
      [&](Guest& tg) {
        log.push_back("main runs");
        // Raising a ready thread above the caller runs it before the call returns.
        game::guest::call_guest(tg, sym::set_thread_priority_recomp, record(2), 30u);
        log.push_back("main after raising");
        // Lowering itself below a ready thread gives way.
        game::guest::call_guest(tg, sym::set_thread_priority_recomp, 0u, 5u);
        log.push_back("main after lowering");
      },
      false);
  spawn(
      2, 10,
      [&](Guest& tg) {
        log.push_back("worker runs");
        receive(tg, q, 0);
        log.push_back("worker woken");
      },
      false);
  // The third thread waits ready below main; main lowering itself lets it run.
  spawn(
      3, 10, [&](Guest&) { log.push_back("third runs"); }, false);
  start_all({1, 2, 3});
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"main runs", "worker runs", "main after raising", "third runs",
                                           "main after lowering"}));
  EXPECT_EQ(g.u32(record(2) + guest::os::ThreadRecord::priority.off), 30u);
  send(g, q, 1, false);  // from the test thread: the CPU is free, so the worker runs now
  settle();
  EXPECT_EQ(log.back(), "worker woken");
}

TEST_F(SchedulerTest, StartingAHigherThreadSwitchesToIt) {
  std::vector<std::string> log;
  spawn(
      2, 30, [&](Guest&) { log.push_back("high"); }, false);
  spawn(1, 10, [&](Guest& tg) {
    log.push_back("low before");
    game::guest::call_guest(tg, sym::start_thread_recomp, record(2));
    log.push_back("low after");
  });
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"low before", "high", "low after"}));
}

void record_context_callback(uint8_t*, recomp_context* ctx) {
  ctx->f_odd = &ctx->f[1];
  ctx->fpu_64bit_mode = 1;
  ctx->r[reg::s7] = 0x5A;  // marks the record as passed through the callback
}

TEST_F(SchedulerTest, NewThreadsGetTheArgumentTheStackBelowTheHomeAreaAndTheContextCallback) {
  runtime->scheduler().set_thread_context_callback(record_context_callback);
  uint32_t a0 = 0, sp = 0;
  uint64_t marker = 0;
  uint32_t entry = tftest::GuestThreads::kEntryBase;
  fake(entry, [&](Guest& tg) {
    a0 = tg.a0();
    sp = tg.sp();
    marker = tg.ctx()->r[reg::s7];
  });
  game::guest::call_guest(g, sym::create_thread_recomp, record(1), 1, entry, 0x1234u, stack_top(1), 10);
  EXPECT_EQ(g.u32(record(1) + guest::os::ThreadRecord::id.off), 1u);
  EXPECT_EQ(g.u32(record(1) + guest::os::ThreadRecord::priority.off), 10u);
  EXPECT_EQ(a0, 0u) << "a created thread does not run before it is started";
  start_thread(1);
  settle();
  EXPECT_EQ(a0, 0x1234u);
  EXPECT_EQ(sp, stack_top(1) - 16);
  EXPECT_EQ(marker, 0x5Au);
}

TEST_F(SchedulerTest, AHostMessageReachesAThreadThatOnlyCallsNonBlockingWrappers) {
  uint32_t q = make_queue(0, 2);
  runtime->set_vi_event(q, 666, 1);
  runtime->set_game_started(true);
  std::atomic<bool> polling{false};
  int64_t got = -1;
  spawn(1, 10, [&](Guest& tg) {
    polling.store(true);
    while ((got = receive_value(tg, q, false)) < 0) {
    }
  });
  while (!polling.load()) std::this_thread::yield();
  runtime->retrace();  // the thread holds the CPU: the message waits for its next wrapper call
  settle();
  EXPECT_EQ(got, 666);
}

// Four threads pass tokens round a ring of queues while changing their
// priorities; a probe counts the threads inside guest code between wrapper
// calls and must never see two.
TEST_F(SchedulerTest, StressNeverRunsTwoThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2500;  // 10000 messages in all
  constexpr uint32_t kTokens = 3;
  std::atomic<int> inside{0}, overlaps{0}, finished{0};
  for (int k = 0; k < kThreads; k++) make_queue(k, 8);
  for (uint32_t t = 0; t < kTokens; t++) send(g, queue(0), t, false);
  auto probe = [&] {
    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
    for (int spin = 0; spin < 50; spin++) std::atomic_signal_fence(std::memory_order_seq_cst);
    inside.fetch_sub(1);
  };
  const int32_t kPriorities[kThreads] = {10, 20, 20, 30};
  for (int k = 0; k < kThreads; k++) {
    spawn(
        k + 1, kPriorities[k],
        [&, k](Guest& tg) {
          uint32_t mine = queue(k), next = queue((k + 1) % kThreads);
          for (int r = 0; r < kRounds; r++) {
            probe();
            int64_t token = receive_value(tg, mine);
            probe();
            if (r % 2)
              rttest::jam(tg, next, static_cast<uint32_t>(token));
            else
              send(tg, next, static_cast<uint32_t>(token));
            probe();
            game::guest::call_guest(tg, sym::set_thread_priority_recomp, 0u,
                                    static_cast<uint32_t>(10 + (r * 7 + k) % 25));
          }
          finished.fetch_add(1);
        },
        false);
  }
  start_all({1, 2, 3, 4});
  settle();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(finished.load(), kThreads);
  EXPECT_EQ(count(queue(0)), kTokens);
}

// A thread that never blocks is never quiet: the wait gives up once no
// console-OS call is made for its stall time only while the thread is stuck
// in its own code, and parking stops the thread at its next call, so that a
// failed test returns without it running on.
TEST_F(SchedulerTest, AThreadThatNeverBlocksIsParkedAtItsNextCall) {
  std::atomic<uint64_t> calls{0};
  std::atomic<bool> stuck{false};
  spawn(1, 10, [&](Guest& tg) {
    for (;;) {
      while (stuck.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
      game::guest::call_guest(tg, sym::set_thread_priority_recomp, 0u, 10u);
      calls.fetch_add(1);
    }
  });
  while (calls.load() < 100) std::this_thread::yield();
  stuck.store(true);
  EXPECT_FALSE(runtime->wait_until_quiet(std::chrono::milliseconds(20)));
  stuck.store(false);
  runtime->park_guest_threads();
  EXPECT_TRUE(runtime->scheduler().all_parked());
  uint64_t parked_at = calls.load();
  for (int i = 0; i < 1000; i++) std::this_thread::yield();
  EXPECT_EQ(calls.load(), parked_at);
}

}  // namespace
