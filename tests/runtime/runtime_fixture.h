// A fresh runtime instance per test in test mode (manual retraces, virtual
// clock), with the guest threads and queues a test makes from its own
// thread, the way the boot context does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "lib/guest/os.h"
#include "lib/runtime/instance.h"
#include "tests/support/guest_test.h"
#include "tests/support/guest_threads.h"

namespace rttest {

using tftest::jam;
using tftest::receive;
using tftest::receive_value;
using tftest::send;

class RuntimeTest : public ::testing::Test {
 public:
  static constexpr uint32_t kDataBase = 0x802A0000;  // test data words

 protected:
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    runtime = std::make_unique<rt::Runtime>(options());
    runtime->set_rdram(rdram);
    runtime->make_current();
    runtime->configure(start_config());
    runtime->start_service_threads(rdram, rt::WindowHandle{});
  }
  void TearDown() override {
    if (!runtime->scheduler().all_parked() && !runtime->wait_until_quiet()) {
      ADD_FAILURE() << "guest threads still busy at the end of the test";
      runtime->park_guest_threads();
    }
    runtime.reset();
    m_guest.tear_down();
  }
  virtual rt::RuntimeOptions options() { return rt::RuntimeOptions{true, true}; }
  // No renderer, no microcode, no input unless a test gives them.
  virtual rt::RuntimeStartConfig start_config() { return {}; }

  // The names of the threads part, as the tests use them.
  static uint32_t record(int id) { return tftest::GuestThreads::record(id); }
  static uint32_t stack_top(int id) { return tftest::GuestThreads::stack_top(id); }
  static uint32_t queue(int k) { return tftest::GuestThreads::queue(k); }
  void spawn(int id, int32_t priority, tftest::GuestBody body, bool start = true) {
    threads.spawn(id, priority, std::move(body), start);
  }
  void start_thread(int id) { threads.start(id); }
  void start_all(std::vector<int> ids, int32_t priority = 255) { threads.start_all(std::move(ids), priority); }
  uint32_t make_queue(int k, uint32_t capacity) { return threads.make_queue(k, capacity); }
  uint32_t count(uint32_t q) { return threads.count(q); }
  void settle() { threads.settle(); }

  std::unique_ptr<rt::Runtime> runtime;
  tftest::GuestThreads threads{fakes, g, runtime};
};

}  // namespace rttest
