// A fresh runtime instance per test, with the guest threads and queues a
// test makes from its own thread, the way the boot context does.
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

// The runtime side of a test as a member part: the guest part, a fresh
// runtime instance with its service threads, and the test's guest threads.
struct RuntimeParts {
  static constexpr uint32_t kDataBase = 0x802A0000;  // test data words

  void set_up(rt::RuntimeOptions options, rt::RuntimeStartConfig config) {
    set_up_instance(options, std::move(config));
    runtime->start_service_threads(guest.rdram, rt::WindowHandle{});
  }
  // As set_up, without starting the service threads: for tests of the
  // configuration before they exist.
  void set_up_instance(rt::RuntimeOptions options, rt::RuntimeStartConfig config) {
    guest.set_up();
    runtime = std::make_unique<rt::Runtime>(options);
    runtime->set_rdram(guest.rdram);
    runtime->make_current();
    runtime->configure(std::move(config));
  }
  // Fails the test when guest threads are still busy, and parks them so that
  // none outlives it.
  void tear_down() {
    if (runtime && !runtime->scheduler().all_parked() && !runtime->wait_until_quiet()) {
      ADD_FAILURE() << "guest threads still busy at the end of the test";
      runtime->park_guest_threads();
    }
    runtime.reset();
    guest.tear_down();
  }

  tftest::GuestParts guest;
  std::unique_ptr<rt::Runtime> runtime;
  tftest::GuestThreads threads{guest.fakes, guest.g, runtime};
};

// The names the tests use for a RuntimeParts' pieces, declared as members of
// the fixture that holds it (see TFTEST_GUEST_NAMES).
#define RTTEST_RUNTIME_NAMES(part)                                                                              \
  TFTEST_GUEST_NAMES((part).guest);                                                                             \
  std::unique_ptr<rt::Runtime>& runtime = (part).runtime;                                                       \
  ::tftest::GuestThreads& threads = (part).threads;                                                             \
  static uint32_t record(int id) { return ::tftest::GuestThreads::record(id); }                                 \
  static uint32_t queue(int k) { return ::tftest::GuestThreads::queue(k); }                                     \
  void spawn(int id, int32_t priority, ::tftest::GuestBody body, bool start = true) {                           \
    threads.spawn(id, priority, std::move(body), start);                                                        \
  }                                                                                                             \
  void start_thread(int id) { threads.start(id); }                                                              \
  void start_all(std::vector<int> ids, int32_t priority = 255) { threads.start_all(std::move(ids), priority); } \
  uint32_t make_queue(int k, uint32_t capacity) { return threads.make_queue(k, capacity); }                     \
  uint32_t count(uint32_t q) { return threads.count(q); }                                                       \
  void settle() { threads.settle(); }                                                                           \
  static_assert(true, "ends the member list")

// A fresh runtime instance per test in test mode (manual retraces, virtual
// clock).
class RuntimeTest : public ::testing::Test {
 public:
  static constexpr uint32_t kDataBase = RuntimeParts::kDataBase;

 protected:
  void SetUp() override { m_runtime.set_up(options(), start_config()); }
  void TearDown() override { m_runtime.tear_down(); }
  virtual rt::RuntimeOptions options() { return rt::RuntimeOptions{true, true}; }
  // No renderer, no microcode, no input unless a test gives them.
  virtual rt::RuntimeStartConfig start_config() { return {}; }

  RuntimeParts m_runtime;
  RTTEST_RUNTIME_NAMES(m_runtime);
  static uint32_t stack_top(int id) { return ::tftest::GuestThreads::stack_top(id); }
};

}  // namespace rttest
