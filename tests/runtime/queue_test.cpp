// Message queues in the console's 24-byte layout: send, jam, receive, the
// count word the game reads, and host messages with the requeue flags.
#include <string>
#include <vector>

#include "tests/runtime/runtime_fixture.h"

namespace {

using guest::Guest;
using rttest::jam;
using rttest::receive_value;
using rttest::RuntimeTest;
using rttest::send;

class QueueTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    rt::RuntimeStartConfig c;
    const uint8_t kFlags[rt::kMessageKinds] = {1, 1, 1, 0, 0, 0, 1};  // the port's flags
    std::copy(std::begin(kFlags), std::end(kFlags), c.message_requeue_flags);
    return c;
  }
};

// From the test's own thread (no guest thread holds the CPU), each step and
// the count word after it.
TEST_F(QueueTest, SendJamAndReceiveKeepTheCountWordCurrent) {
  uint32_t q = make_queue(0, 3);
  EXPECT_EQ(count(q), 0u);
  EXPECT_EQ(g.u32(q + guest::os::MessageQueue::capacity.off), 3u);
  struct Step {
    const char* name;
    char op;  // s send, j jam, r receive
    uint32_t msg;
    int64_t result;  // send/jam: 0 or -1; receive: the message or -1
    uint32_t count;
  };
  const Step kSteps[] = {
      {"receive from empty", 'r', 0, -1, 0},
      {"send 1", 's', 1, 0, 1},
      {"send 2", 's', 2, 0, 2},
      {"jam 9 ahead of both", 'j', 9, 0, 3},
      {"send to a full queue", 's', 4, -1, 3},
      {"jam to a full queue", 'j', 5, -1, 3},
      {"receive the jammed one first", 'r', 0, 9, 2},
      {"then the oldest sent", 'r', 0, 1, 1},
      {"send wraps round the buffer", 's', 3, 0, 2},
      {"receive 2", 'r', 0, 2, 1},
      {"receive 3", 'r', 0, 3, 0},
      {"empty again", 'r', 0, -1, 0},
  };
  for (const Step& s : kSteps) {
    int64_t r = s.op == 's'   ? send(g, q, s.msg, false)
                : s.op == 'j' ? jam(g, q, s.msg, false)
                              : receive_value(g, q, false);
    EXPECT_EQ(r, s.result) << s.name;
    EXPECT_EQ(count(q), s.count) << s.name;
  }
}

std::vector<std::string> g_lock_log;
void lock_taken() { g_lock_log.push_back("taken"); }
void lock_given() { g_lock_log.push_back("given"); }

// A queue used as a lock: only a receive that got its message takes it, and
// only a send (or jam) that went gives it back; other queues run no hook.
TEST_F(QueueTest, TheLockHooksRunWhenTheLockQueuesMessageIsTakenAndGivenBack) {
  uint32_t lock = make_queue(0, 1), other = make_queue(1, 4);
  g_lock_log.clear();
  rt::set_lock_queue_hooks(lock, lock_taken, lock_given);
  struct Step {
    const char* name;
    char op;  // s send, j jam, r receive
    uint32_t queue;
    std::vector<std::string> log;
  };
  const Step kSteps[] = {
      {"nothing to take", 'r', lock, {}},
      {"given", 's', lock, {"given"}},
      {"given again to a full queue", 's', lock, {"given"}},
      {"taken", 'r', lock, {"given", "taken"}},
      {"jammed back", 'j', lock, {"given", "taken", "given"}},
      {"another queue", 's', other, {"given", "taken", "given"}},
      {"from another queue", 'r', other, {"given", "taken", "given"}},
  };
  for (const Step& st : kSteps) {
    if (st.op == 's')
      send(g, st.queue, 1, false);
    else if (st.op == 'j')
      jam(g, st.queue, 1, false);
    else
      receive_value(g, st.queue, false);
    EXPECT_EQ(g_lock_log, st.log) << st.name;
  }
  rt::set_lock_queue_hooks(0, nullptr, nullptr);
  receive_value(g, lock, false);
  EXPECT_EQ(g_lock_log.size(), 3u) << "no hooks once they are taken off";
}

TEST_F(QueueTest, BlockingSendWaitsForRoom) {
  uint32_t q = make_queue(0, 1);
  std::vector<std::string> log;
  spawn(
      1, 20,
      [&](Guest& tg) {
        send(tg, q, 1);
        log.push_back("sent 1");
        send(tg, q, 2);  // full: waits for the receiver
        log.push_back("sent 2");
      },
      false);
  spawn(
      2, 10,
      [&](Guest& tg) {
        log.push_back("receiver runs");
        int64_t first = receive_value(tg, q);  // makes room: the waiting sender (higher) runs at once
        log.push_back("got " + std::to_string(first));
        log.push_back("got " + std::to_string(receive_value(tg, q)));
      },
      false);
  start_all({1, 2});
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"sent 1", "receiver runs", "sent 2", "got 1", "got 2"}));
  EXPECT_EQ(count(q), 0u);
}

TEST_F(QueueTest, AFullQueueKeepsAFlaggedHostMessageAndDropsAnUnflaggedOne) {
  uint32_t q = make_queue(0, 1);
  ASSERT_EQ(send(g, q, 1, false), 0);
  runtime->post(q, 667, false, rt::MessageKind::rsp);  // flagged: kept for later
  runtime->post(q, 666, false, rt::MessageKind::vi);   // not flagged: lost
  EXPECT_EQ(count(q), 1u);
  EXPECT_EQ(receive_value(g, q, false), 1);
  // Room is made; the kept message goes in at the next delivery point.
  EXPECT_EQ(receive_value(g, q, false), 667);
  EXPECT_EQ(receive_value(g, q, false), -1);
}

TEST_F(QueueTest, AHostMessageWakesABlockedReceiver) {
  uint32_t q = make_queue(0, 4);
  std::vector<int64_t> got;
  spawn(1, 10, [&](Guest& tg) {
    got.push_back(receive_value(tg, q));
    got.push_back(receive_value(tg, q));
  });
  settle();
  EXPECT_TRUE(got.empty());
  // Every guest thread is blocked, so the message lands at once.
  runtime->post(q, 5, false, rt::MessageKind::si);
  settle();
  EXPECT_EQ(got, (std::vector<int64_t>{5}));
  runtime->post(q, 6, false, rt::MessageKind::ai);
  settle();
  EXPECT_EQ(got, (std::vector<int64_t>{5, 6}));
}

TEST_F(QueueTest, AJammedHostMessageGoesAheadOfQueuedOnes) {
  uint32_t q = make_queue(0, 4);
  send(g, q, 1, false);
  rt::send_message_from_host(q, 9, true, rt::MessageKind::timer);
  EXPECT_EQ(count(q), 2u);
  EXPECT_EQ(receive_value(g, q, false), 9);
  EXPECT_EQ(receive_value(g, q, false), 1);
}

}  // namespace
