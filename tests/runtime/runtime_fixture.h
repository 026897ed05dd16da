// A fresh runtime instance per test in test mode (manual retraces, virtual
// clock), with helpers to make guest threads and queues from the test's own
// thread, the way the boot context does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/guest/call.h"
#include "game/guest/sym.h"
#include "lib/guest/os.h"
#include "lib/runtime/instance.h"
#include "tests/support/guest_test.h"

namespace rttest {

inline constexpr uint32_t kEntryBase = 0x00210000;     // fake thread entries: one word each
inline constexpr uint32_t kRecordBase = 0x80200000;    // thread records, one after the other
inline constexpr uint32_t kStackTopBase = 0x80300000;  // stack tops, 0x2000 apart
inline constexpr uint32_t kQueueBase = 0x80280000;     // queue records, one after the other
inline constexpr uint32_t kBufferBase = 0x80290000;    // queue buffers, 0x100 each
inline constexpr uint32_t kDataBase = 0x802A0000;      // test data words

class RuntimeTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    runtime = std::make_unique<rt::Runtime>(options());
    runtime->set_rdram(rdram);
    runtime->make_current();
    runtime->configure(start_config());
    runtime->start_service_threads(rdram, rt::WindowHandle{});
  }
  void TearDown() override {
    EXPECT_TRUE(runtime->wait_until_quiet()) << "guest threads still busy at the end of the test";
    runtime.reset();
    GuestTest::TearDown();
  }
  virtual rt::RuntimeOptions options() { return rt::RuntimeOptions{true, true}; }
  // No renderer, no microcode, no input unless a test gives them.
  virtual rt::RuntimeStartConfig start_config() { return {}; }

  static uint32_t record(int id) { return kRecordBase + guest::os::ThreadRecord::size * static_cast<uint32_t>(id); }
  static uint32_t stack_top(int id) { return kStackTopBase + 0x2000u * static_cast<uint32_t>(id + 1); }
  static uint32_t queue(int k) { return kQueueBase + guest::os::MessageQueue::size * static_cast<uint32_t>(k); }

  // Creates guest thread id running body at the given priority; starts it
  // unless told not to.
  void spawn(int id, int32_t priority, std::function<void(guest::Guest&)> body, bool start = true) {
    uint32_t entry = kEntryBase + 4u * static_cast<uint32_t>(id);
    fake(entry, std::move(body));
    guest::call_guest(g, sym::create_thread_recomp, record(id), id, entry, 0u, stack_top(id), priority);
    if (start) start_thread(id);
  }
  void start_thread(int id) { guest::call_guest(g, sym::start_thread_recomp, record(id)); }
  // Starts the threads in order from a guest thread of the given priority,
  // so that none runs before the starter gives way (a high starter) or each
  // runs as soon as it is started (a low one).
  static constexpr int kStarterId = 15;
  void start_all(std::vector<int> ids, int32_t priority = 255) {
    spawn(kStarterId, priority, [this, ids](guest::Guest& tg) {
      for (int id : ids) guest::call_guest(tg, sym::start_thread_recomp, record(id));
    });
  }

  uint32_t make_queue(int k, uint32_t capacity) {
    guest::call_guest(g, sym::create_message_queue_recomp, queue(k), kBufferBase + 0x100u * static_cast<uint32_t>(k),
                      capacity);
    return queue(k);
  }
  uint32_t count(uint32_t q) { return g.u32(q + guest::os::MessageQueue::count.off); }

  void settle() { ASSERT_TRUE(runtime->wait_until_quiet()); }

  std::unique_ptr<rt::Runtime> runtime;
};

// Calls of the console-OS wrappers from guest code.
inline int32_t send(guest::Guest& g, uint32_t q, uint32_t msg, bool block = true) {
  return guest::call_guest<int32_t>(g, sym::send_message_recomp, q, msg, block ? 1u : 0u);
}
inline int32_t jam(guest::Guest& g, uint32_t q, uint32_t msg, bool block = true) {
  return guest::call_guest<int32_t>(g, sym::jam_message_recomp, q, msg, block ? 1u : 0u);
}
inline int32_t receive(guest::Guest& g, uint32_t q, uint32_t out, bool block = true) {
  return guest::call_guest<int32_t>(g, sym::receive_message_recomp, q, out, block ? 1u : 0u);
}
// The message received, or -1 when none (non-blocking).
inline int64_t receive_value(guest::Guest& g, uint32_t q, bool block = true) {
  guest::GuestFrame frame(g, 8);
  if (receive(g, q, frame.addr(), block) != 0) return -1;
  return g.u32(frame.addr());
}

}  // namespace rttest
