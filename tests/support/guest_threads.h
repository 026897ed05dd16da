// Guest threads whose bodies are host callables, and message queues, made
// from the test's own thread the way the boot context makes them; the wait
// until every guest thread is blocked; the console-OS calls a body makes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "lib/guest/guest.h"
#include "lib/runtime/instance.h"
#include "tests/support/guest_test.h"

namespace tftest {

using GuestBody = std::function<void(guest::Guest&)>;

class GuestThreads {
 public:
  // Guest memory the threads and queues take.
  static constexpr uint32_t kEntryBase = 0x00210000;     // fake thread entries: one word each
  static constexpr uint32_t kRecordBase = 0x80200000;    // thread records, 0x230 each
  static constexpr uint32_t kStackTopBase = 0x80300000;  // stack tops, 0x2000 apart
  static constexpr uint32_t kQueueBase = 0x80280000;     // queue records, 0x18 each
  static constexpr uint32_t kBufferBase = 0x80290000;    // queue buffers, 0x100 each
  // Starts threads for start_all; ids from kFirstFreeId on are handed out by run(priority, body).
  static constexpr int kStarterId = 15;
  static constexpr int kFirstFreeId = 20;

  // The bodies sit as fakes at their entries; runtime is the fixture's
  // instance, made in its SetUp.
  GuestThreads(Fakes& fakes, guest::Guest& g, const std::unique_ptr<rt::Runtime>& runtime)
      : m_fakes(fakes), m_g(g), m_runtime(runtime) {}

  static uint32_t record(int id) { return kRecordBase + 0x230u * static_cast<uint32_t>(id); }
  static uint32_t stack_top(int id) { return kStackTopBase + 0x2000u * static_cast<uint32_t>(id + 1); }
  static uint32_t queue(int k) { return kQueueBase + 0x18u * static_cast<uint32_t>(k); }

  // Creates guest thread id running body at the given priority; starts it
  // unless told not to.
  void spawn(int id, int32_t priority, GuestBody body, bool start = true);
  void start(int id);
  // Starts the threads in order from a guest thread of the given priority,
  // so that none runs before the starter gives way (a high starter) or each
  // runs as soon as it is started (a low one).
  void start_all(std::vector<int> ids, int32_t priority = 255);
  // Runs body on a new guest thread (id given, or the next free one) and
  // waits until every thread is blocked.
  void run(int id, int32_t priority, GuestBody body);
  void run(int32_t priority, GuestBody body) { run(m_next_id++, priority, std::move(body)); }
  // Waits until every guest thread is blocked. When they stop making
  // progress, they are parked before the test goes on (and fails), so that
  // none touches the test's locals once it has returned.
  void settle();

  uint32_t make_queue(int k, uint32_t capacity);
  uint32_t count(uint32_t q) const;  // messages waiting in queue q

  rt::Runtime& runtime() const { return *m_runtime; }

 private:
  Fakes& m_fakes;
  guest::Guest& m_g;
  const std::unique_ptr<rt::Runtime>& m_runtime;
  int m_next_id = kFirstFreeId;
};

// A long-lived guest thread that runs the steps posted to it one at a time,
// waiting on its queue in between, as a game thread does.
class StepThread {
 public:
  explicit StepThread(GuestThreads& threads) : m_threads(threads) {}
  // The thread, started and waiting on queue k (8 messages).
  void start(int id, int32_t priority, int k);
  // Runs step on the thread and waits until every thread is blocked.
  void run(GuestBody step);
  // As run, without waiting: for steps that block on purpose.
  void post(GuestBody step);

 private:
  GuestThreads& m_threads;
  uint32_t m_queue = 0;
  std::mutex m_mutex;             // guards m_steps: the test posts while the thread takes
  std::deque<GuestBody> m_steps;  // a deque: a running step stays where it is while more are posted
};

// Calls of the console-OS wrappers from guest code.
int32_t send(guest::Guest& g, uint32_t q, uint32_t msg, bool block = true);
int32_t jam(guest::Guest& g, uint32_t q, uint32_t msg, bool block = true);
int32_t receive(guest::Guest& g, uint32_t q, uint32_t out, bool block = true);
// The message received, or -1 when none (non-blocking).
int64_t receive_value(guest::Guest& g, uint32_t q, bool block = true);

}  // namespace tftest
