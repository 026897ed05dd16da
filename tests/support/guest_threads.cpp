/*
 * Builds guest threads out of host callables: a body becomes a fake at an entry address derived
 * from the thread's id, and the console-OS calls then create and start a thread there. StepThread
 * keeps one such thread alive in a loop that receives step numbers from a queue and runs the
 * matching callables.
 */
#include "tests/support/guest_threads.h"

#include "game/os/os_calls.h"

namespace tftest {

void GuestThreads::spawn(int id, int32_t priority, GuestBody body, bool start_now) {
  // One word per id keeps the entries apart: id 20 enters at 0x00210050.
  uint32_t entry = kEntryBase + 4u * static_cast<uint32_t>(id);
  m_fakes.fake(entry, std::move(body));
  game::os::create_thread(m_g, record(id), id, entry, 0u, stack_top(id), priority);
  if (start_now) start(id);
}

void GuestThreads::start(int id) { game::os::start_thread(m_g, record(id)); }

void GuestThreads::settle() {
  if (m_runtime->wait_until_quiet()) return;
  m_runtime->park_guest_threads();
  FAIL() << "the guest threads stopped making progress; they were parked";
}

void GuestThreads::start_all(std::vector<int> ids, int32_t priority) {
  // The ids are copied into the body, which may still run after start_all has returned.
  spawn(kStarterId, priority, [ids](guest::Guest& tg) {
    for (int id : ids) game::os::start_thread(tg, record(id));
  });
}

void GuestThreads::run(int id, int32_t priority, GuestBody body) {
  spawn(id, priority, std::move(body));
  settle();
}

uint32_t GuestThreads::make_queue(int k, uint32_t capacity) {
  game::os::create_queue(m_g, queue(k), kBufferBase + 0x100u * static_cast<uint32_t>(k), capacity);
  return queue(k);
}

uint32_t GuestThreads::count(uint32_t q) const { return m_g.u32(q + guest::os::MessageQueue::count.off); }

void StepThread::start(int id, int32_t priority, int k) {
  m_queue = m_threads.make_queue(k, 8);
  m_threads.spawn(id, priority, [this](guest::Guest& tg) {
    for (;;) {
      auto i = static_cast<size_t>(receive_value(tg, m_queue));
      GuestBody* step;
      {
        // The lock covers only the lookup, not the step, so the test can post more while a step
        // runs or blocks.
        std::lock_guard lk(m_mutex);
        step = &m_steps[i];
      }
      (*step)(tg);
    }
  });
  m_threads.settle();
}

void StepThread::post(GuestBody step) {
  size_t i;
  {
    std::lock_guard lk(m_mutex);
    // Stored before its index is sent, so the thread finds the step when the message arrives.
    // Steps are not removed after running, which keeps the indices valid.
    m_steps.push_back(std::move(step));
    i = m_steps.size() - 1;
  }
  m_threads.runtime().post(m_queue, static_cast<uint32_t>(i), false, rt::MessageKind::si);
}

void StepThread::run(GuestBody step) {
  post(std::move(step));
  m_threads.settle();
}

int32_t send(guest::Guest& g, uint32_t q, uint32_t msg, bool block) { return game::os::send(g, q, msg, block); }
int32_t jam(guest::Guest& g, uint32_t q, uint32_t msg, bool block) { return game::os::jam(g, q, msg, block); }
int32_t receive(guest::Guest& g, uint32_t q, uint32_t out, bool block) { return game::os::receive(g, q, out, block); }
// The result is wider than a message so that 0xFFFFFFFF, a valid message, stays distinct from -1.
int64_t receive_value(guest::Guest& g, uint32_t q, bool block) {
  guest::GuestFrame frame(g, 8);
  if (receive(g, q, frame.addr(), block) != 0) return -1;
  return g.u32(frame.addr());
}

}  // namespace tftest
