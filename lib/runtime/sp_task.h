// The SP task thread: runs the non-graphics RSP tasks (the audio microcode),
// one at a time, and reports each one's completion to the game.
#pragma once

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <array>
#include <atomic>
#include <thread>

#include "lib/runtime/rsp.h"

namespace rt {

class Runtime;

class SpTaskThread {
 public:
  explicit SpTaskThread(Runtime& rt) : m_rt(rt) {}
  ~SpTaskThread() { stop(); }
  SpTaskThread(const SpTaskThread&) = delete;
  SpTaskThread& operator=(const SpTaskThread&) = delete;

  void start(uint8_t* rdram);
  void stop();
  void submit(const uint8_t task[guest::os::Task::size]);
  bool idle() const { return m_pending.load() == 0; }

 private:
  using Task = std::array<uint8_t, guest::os::Task::size>;
  void run(uint8_t* rdram);

  Runtime& m_rt;
  std::thread m_thread;
  moodycamel::BlockingConcurrentQueue<Task> m_tasks;  // an all-zero-type sentinel is never queued
  std::atomic<int> m_pending{0};
  std::atomic<bool> m_stop{false};
};

}  // namespace rt
