// The Lock on the runtime stand-in: a free lock never touches its queue, a
// contended one is handed over in arrival order, lock_sync waits its turn.
#include <gtest/gtest.h>

#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/kernel/lock.h"
#include "tests/kernel/support/service_fixture.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::Lock;

constexpr uint32_t kLock = 0x80400000;

class LockTest : public rttest::RuntimeTest {
 protected:
  kerneltest::ServiceBench service{g, fakes};
  void SetUp() override {
    RuntimeTest::SetUp();
    service.set_up(*runtime);
    g.fill(kLock, 0xA5, Lock::size);
    call_guest(g, sym::lock_init, kLock);
  }
  int32_t depth() { return g.read(kLock, Lock::depth); }
};

TEST_F(LockTest, InitMakesAFreeLockOnAOneMessageQueue) {
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(g.u32(kLock + game::kernel::os::MessageQueue::capacity.off), 1u);
  EXPECT_EQ(g.u32(kLock + game::kernel::os::MessageQueue::buffer.off), kLock + Lock::msg_buf.off);
  EXPECT_EQ(count(kLock), 0u);
}

TEST_F(LockTest, TakingAndGivingAFreeLockNeverTouchesItsQueue) {
  int queue_calls = 0;
  fake(sym::send_message_recomp, [&](Guest&) { queue_calls++; });
  fake(sym::receive_message_recomp, [&](Guest&) { queue_calls++; });
  std::vector<uint8_t> before(24), after(24);
  g.copy_to_host(before.data(), kLock, 24);
  game::kernel::lock_take(g, kLock);
  EXPECT_EQ(depth(), 1);
  game::kernel::lock_give(g, kLock);
  EXPECT_EQ(depth(), 0);
  call_guest(g, sym::lock_sync, kLock);
  g.copy_to_host(after.data(), kLock, 24);
  EXPECT_EQ(queue_calls, 0);
  EXPECT_EQ(after, before);
}

// A takes the lock and waits on a gate; B and then C (higher, but later)
// queue up. Each holder waits on the gate until the test opens it once more.
TEST_F(LockTest, AContendedLockIsHandedOverInArrivalOrder) {
  uint32_t gate = make_queue(0, 4);
  auto contender = [&](const char* name) {
    return [&, name](Guest& tg) {
      game::kernel::lock_take(tg, kLock);
      service.hooks.note(std::string(name) + " holds, depth " + std::to_string(depth()));
      rttest::receive_value(tg, gate);
      game::kernel::lock_give(tg, kLock);
    };
  };
  spawn(1, 10, contender("A"), false);
  spawn(2, 10, contender("B"), false);
  spawn(3, 12, contender("C"), false);
  start_all({1, 2, 3}, 1);  // each runs as soon as it is started
  settle();
  EXPECT_EQ(service.hooks.events.lines(), (std::vector<std::string>{"A holds, depth 1"}));
  EXPECT_EQ(depth(), 3);
  for (int i = 0; i < 3; i++) {
    runtime->post(gate, 0, false, rt::MessageKind::si);
    settle();
  }
  EXPECT_EQ(service.hooks.events.lines(),
            (std::vector<std::string>{"A holds, depth 1", "B holds, depth 2", "C holds, depth 1"}));
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(count(kLock), 0u);
}

TEST_F(LockTest, SyncReturnsAfterEveryHolderAndWaiterHadItsTurn) {
  uint32_t gate = make_queue(0, 4);
  auto holder = [&](const char* name) {
    return [&, name](Guest& tg) {
      game::kernel::lock_take(tg, kLock);
      service.hooks.note(std::string(name) + " holds");
      rttest::receive_value(tg, gate);
      game::kernel::lock_give(tg, kLock);
    };
  };
  spawn(1, 10, holder("A"), false);
  spawn(2, 10, holder("B"), false);
  spawn(
      3, 12,
      [&](Guest& tg) {
        call_guest(tg, sym::lock_sync, kLock);
        service.hooks.note("sync returned");
      },
      false);
  start_all({1, 2, 3}, 1);
  settle();
  for (int i = 0; i < 2; i++) {
    runtime->post(gate, 0, false, rt::MessageKind::si);
    settle();
  }
  EXPECT_EQ(service.hooks.events.lines(), (std::vector<std::string>{"A holds", "B holds", "sync returned"}));
  EXPECT_EQ(depth(), 0);
}

}  // namespace
