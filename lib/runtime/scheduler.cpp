/*
 * Runs each guest thread on its own host thread but lets one at a time hold the CPU: m_running
 * names the holder, and a thread's token wakes it. Calls from guest threads take m_mutex, deliver
 * pending host messages, change queues or thread states, then may hand the CPU to a ready thread
 * through switch_away. Host threads post into m_host, which is emptied at the next such call, or
 * at once when nobody runs. Ready threads sit in m_ready by priority, blocked ones in lists per
 * queue, yielding ones in m_yielders. After shutdown, threads that enter the scheduler park for
 * ever.
 */
#include "lib/runtime/scheduler.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "lib/guest/guest.h"
#include "lib/guest/os.h"
#include "src/host/thread_name.h"
#include "lib/runtime/port/thread_start.h"
#include "lib/runtime/sections.h"

namespace rt {

namespace {

// Both are set in thread_main and stay null on other host threads, which is how the methods tell a
// caller that holds no CPU.
thread_local GuestThread* t_self = nullptr;
thread_local Scheduler* t_sched = nullptr;

constexpr uint64_t kYieldTimeoutNs = 1000000;  // a yield lasts at most about 1 ms

using Q = guest::os::MessageQueue;
using ThreadRecord = guest::os::ThreadRecord;

void blocking_call_outside_thread() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    fprintf(stderr, "A blocking console call was made outside a game thread; it did not block.\n");
}

}  // namespace

Scheduler::Scheduler(uint8_t* rdram, Options options) : m_rdram(rdram), m_options(options) {}

GuestThread* Scheduler::self() { return t_self; }
Scheduler* Scheduler::of_caller() { return t_sched; }

void Scheduler::park_caller() {
  // pause returns after a handled signal, so the loop is what keeps the thread here.
  for (;;) pause();
}

// Never returns. The mutex is released first, or later scheduler calls would block on it; parked
// is set while it is still held because all_parked reads it under the mutex.
void Scheduler::park(Lock& lk) {
  if (t_self) t_self->parked = true;
  lk.unlock();
  park_caller();
}

// Needs the mutex held and does not return once shutdown is set, so the code after a call may
// assume that the scheduler is still running.
void Scheduler::check_shutdown(Lock& lk) {
  m_progress.fetch_add(1, std::memory_order_relaxed);
  if (m_shutdown) park(lk);
}

void Scheduler::set_thread_context_callback(void (*cb)(uint8_t*, recomp_context*)) {
  Lock lk(m_mutex);
  m_options.thread_context_callback = cb;
}

void Scheduler::set_thread_name_callback(std::string (*cb)(int32_t)) {
  Lock lk(m_mutex);
  m_options.thread_name = cb;
}

void Scheduler::set_timed_yields(bool timed) {
  Lock lk(m_mutex);
  m_options.timed_yields = timed;
}

// --- ready set ---

void Scheduler::make_ready(GuestThread* t) {
  // Goes behind the threads of equal priority. The caller must also take t off the wait or yield
  // list it was on, or it could be made ready twice.
  t->state = GuestThread::State::ready;
  m_ready[t->priority].push_back(t);
}

// Must run before t->priority changes, since the old priority is the key to the list that holds t.
void Scheduler::remove_ready(GuestThread* t) {
  auto it = m_ready.find(t->priority);
  if (it == m_ready.end()) return;
  auto& dq = it->second;
  dq.erase(std::remove(dq.begin(), dq.end(), t), dq.end());
}

// Relies on m_ready being ordered from the highest priority down. Emptied lists stay in the map
// and are skipped.
GuestThread* Scheduler::pop_highest() {
  for (auto& [priority, dq] : m_ready) {
    if (dq.empty()) continue;
    GuestThread* t = dq.front();
    dq.pop_front();
    return t;
  }
  return nullptr;
}

int32_t Scheduler::highest_ready_priority() const {
  for (const auto& [priority, dq] : m_ready)
    if (!dq.empty()) return priority;
  return INT32_MIN;
}

// --- the CPU token ---

void Scheduler::switch_away(Lock& lk, GuestThread* self) {
  using S = GuestThread::State;
  // The caller has already given self its new state and list, so self can come out here again; it
  // then keeps the CPU without using a token.
  GuestThread* next = pop_highest();
  if (next && next == self) {
    self->state = S::running;
    m_running = self;
    return;
  }
  bool wait = self && self->state != S::ended;
  bool timed = wait && self->state == S::yielding && m_options.timed_yields;
  // Null when nobody is ready; the CPU then stays free until a post, a clock step or a timed-out
  // yield dispatches a thread.
  m_running = next;
  if (next) next->state = S::running;
  // The next thread needs the mutex as soon as it wakes. A token released before its owner waits
  // is kept, so no wake is lost in this gap.
  lk.unlock();
  if (next) next->token.release();
  // An ended thread hands over the CPU and returns so that its host thread can finish; the lock is
  // held again on return, as on the other paths.
  if (!wait) {
    lk.lock();
    return;
  }
  wait_for_token(lk, self, timed);
}

void Scheduler::wait_for_token(Lock& lk, GuestThread* self, bool timed) {
  if (!timed) {
    self->token.acquire();
  } else if (!self->token.try_acquire_for(std::chrono::nanoseconds(kYieldTimeoutNs))) {
    // The yield timed out: become ready again, unless something already woke us.
    lk.lock();
    check_shutdown(lk);
    bool mine = false;
    // Any other state means that a host message or a clock step already made this thread ready, so
    // its token has come or will come.
    if (self->state == GuestThread::State::yielding) {
      m_yielders.erase(std::remove(m_yielders.begin(), m_yielders.end(), self), m_yielders.end());
      make_ready(self);
      if (!m_running) {
        // Cannot be null, because self was made ready just above. If self is chosen, no token is
        // released, and acquiring one below would block for ever.
        GuestThread* next = pop_highest();
        m_running = next;
        next->state = GuestThread::State::running;
        if (next == self)
          mine = true;
        else
          next->token.release();
      } else if (m_running->idle_waiting) {
        m_idle_cv.notify_all();
      }
    }
    lk.unlock();
    if (!mine) self->token.acquire();
  }
  lk.lock();
  check_shutdown(lk);
}

// A sleeping idle thread still holds the CPU and has to give it up itself, so it is notified
// instead of another thread getting a token.
void Scheduler::dispatch_if_free() {
  if (!m_running) {
    if (GuestThread* next = pop_highest()) {
      m_running = next;
      next->state = GuestThread::State::running;
      next->token.release();
    }
  } else if (m_running->idle_waiting && highest_ready_priority() >= m_running->priority) {
    m_idle_cv.notify_all();
  }
}

void Scheduler::after_wake(Lock& lk, GuestThread* self) {
  if (!self) {
    dispatch_if_free();
    return;
  }
  if (higher_ready_than(self)) {
    // Preempted: behind the other ready threads of its priority.
    make_ready(self);
    switch_away(lk, self);
  }
}

void Scheduler::scheduling_point(Lock& lk, GuestThread* self) {
  // Delivery comes first so that threads woken by host messages take part in the priority choice
  // that follows.
  if (host_pending()) deliver();
  after_wake(lk, self);
}

// --- threads ---

void Scheduler::create_thread(uint32_t record, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top,
                              int32_t priority) {
  recomp_func_t* fn = get_function(entry);
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  auto owned = std::make_unique<GuestThread>();
  GuestThread* t = owned.get();
  m_threads.push_back(std::move(owned));
  t->record = record;
  t->id = id;
  t->priority = priority;
  t->entry = fn;
  // The context points into itself, so it must stay at its address; the unique_ptr keeps it there
  // while m_threads grows.
  t->ctx.f_odd = &t->ctx.f[1];
  t->ctx.fpu_64bit_mode = 1;
  guest::Guest entry_regs(m_rdram, &t->ctx);
  entry_regs.set_gpr(reg::a0, arg);
  // decision: sp = stack top - 16 as the console OS does, so an entry that
  // spills a0..a3 into its caller's home area stays inside its own stack.
  entry_regs.set_sp(stack_top - 16);
  if (m_options.thread_context_callback) m_options.thread_context_callback(m_rdram, &t->ctx);
  m_by_record[record] = t;
  gmem::write(m_rdram, record, ThreadRecord::priority, priority);
  gmem::write(m_rdram, record, ThreadRecord::id, id);
  // The new host thread stops at its first token, which it can get only after start_thread has put
  // t in the ready set.
  std::thread(&Scheduler::thread_main, this, shared_from_this(), t).detach();
  scheduling_point(lk, self);
}

void Scheduler::thread_main(std::shared_ptr<Scheduler> keep, GuestThread* t) {
  (void)keep;  // keeps this scheduler (and t) alive while the host thread exists
  t_self = t;
  t_sched = this;
  std::string name;
  {
    Lock lk(m_mutex);
    name = m_options.thread_name ? m_options.thread_name(t->id) : "Game Thread " + std::to_string(t->id);
  }
  host::set_thread_name(name.c_str());
  port::run_thread_start_hook();
  t->token.acquire();
  {
    Lock lk(m_mutex);
    check_shutdown(lk);
  }
  t->entry(m_rdram, &t->ctx);
  // A returning entry ends the thread, as the console OS's cleanup does.
  Lock lk(m_mutex);
  check_shutdown(lk);
  t->state = GuestThread::State::ended;
  auto it = m_by_record.find(t->record);
  // The same record may have been used for a newer thread since, and that thread's entry must
  // stay.
  if (it != m_by_record.end() && it->second == t) m_by_record.erase(it);
  switch_away(lk, t);
}

void Scheduler::start_thread(uint32_t record) {
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  if (host_pending()) deliver();
  auto it = m_by_record.find(record);
  // An unknown record, or a thread that was already started, is left alone. after_wake may then
  // preempt the caller before this call returns.
  if (it != m_by_record.end() && it->second->state == GuestThread::State::stopped) make_ready(it->second);
  after_wake(lk, self);
}

void Scheduler::set_thread_priority(uint32_t record, int32_t priority) {
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  if (host_pending()) deliver();
  GuestThread* t = self;
  // Record 0 means the calling thread.
  if (record != 0) {
    auto it = m_by_record.find(record);
    t = it == m_by_record.end() ? nullptr : it->second;
  }
  if (t && t->priority != priority) {
    bool ready = t->state == GuestThread::State::ready;
    // A ready thread leaves its old list before the priority changes and joins the back of the new
    // one; in other states the number alone changes.
    if (ready) remove_ready(t);
    t->priority = priority;
    if (ready) make_ready(t);
    gmem::write(m_rdram, t->record, ThreadRecord::priority, priority);
  }
  after_wake(lk, self);
}

void Scheduler::yield() {
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  if (host_pending()) deliver();
  if (!self) {
    dispatch_if_free();
    return;
  }
  // Yielders stay out of the ready set, so even lower priorities can run. A host message ends the
  // yield, or else about 1 ms of real time or, without timed yields, the clock reaching the
  // deadline.
  self->state = GuestThread::State::yielding;
  self->yield_deadline = m_virtual_now.load() + kYieldTimeoutNs;
  m_yielders.push_back(self);
  switch_away(lk, self);
}

void Scheduler::idle_loop() {
  GuestThread* self = t_self;
  if (!self) {
    fprintf(stderr, "The idle loop was entered outside a game thread.\n");
    park_caller();
  }
  Lock lk(m_mutex);
  for (;;) {
    check_shutdown(lk);
    if (host_pending()) deliver();
    // Equal priority is enough here: the idle thread queues up behind the ready one and lets it
    // run.
    if (highest_ready_priority() >= self->priority) {
      make_ready(self);
      switch_away(lk, self);
      continue;
    }
    // Tells other threads that the holder of the CPU is asleep, so that they notify m_idle_cv. The
    // wait tests its condition under the mutex.
    self->idle_waiting = true;
    m_idle_cv.wait(
        lk, [&] { return m_shutdown || m_host.size_approx() != 0 || highest_ready_priority() >= self->priority; });
    self->idle_waiting = false;
  }
}

void Scheduler::reschedule() {
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  scheduling_point(lk, self);
}

// --- queues ---

void Scheduler::create_queue(uint32_t queue, uint32_t buffer, uint32_t capacity) {
  Lock lk(m_mutex);
  gmem::write(m_rdram, queue, Q::waiting_receiver, 0);
  gmem::write(m_rdram, queue, Q::waiting_sender, 0);
  gmem::write(m_rdram, queue, Q::count, 0);
  gmem::write(m_rdram, queue, Q::first, 0);
  gmem::write(m_rdram, queue, Q::capacity, capacity);
  gmem::write(m_rdram, queue, Q::buffer, buffer);
}

// No message or slot is reserved for the woken thread; it tries again in queue_call and may have
// to wait once more.
void Scheduler::wake_first(std::deque<GuestThread*>& list) {
  if (list.empty()) return;
  GuestThread* t = list.front();
  list.pop_front();
  make_ready(t);
}

bool Scheduler::push(uint32_t queue, uint32_t msg, bool jam) {
  uint32_t count = gmem::read(m_rdram, queue, Q::count);
  uint32_t cap = gmem::read(m_rdram, queue, Q::capacity);
  // Also refuses a capacity of 0, which the remainders below could not divide by.
  if (count >= cap) return false;
  uint32_t first = gmem::read(m_rdram, queue, Q::first) % cap;
  uint32_t buffer = gmem::read(m_rdram, queue, Q::buffer);
  // With capacity 4, first 3 and count 2 the slot is 5 % 4 = 1. A jam steps first back to 6 % 4 =
  // 2 and writes there, so its message is received next.
  uint32_t slot = (first + count) % cap;
  if (jam) {
    first = (first + cap - 1) % cap;
    slot = first;
    gmem::write(m_rdram, queue, Q::first, first);
  }
  gmem::write_u32(m_rdram, buffer + 4 * slot, msg);
  gmem::write(m_rdram, queue, Q::count, count + 1);
  auto it = m_waiters.find(queue);
  if (it != m_waiters.end()) wake_first(it->second.receivers);
  return true;
}

bool Scheduler::pop(uint32_t queue, uint32_t out) {
  uint32_t count = gmem::read(m_rdram, queue, Q::count);
  if (count == 0) return false;
  uint32_t cap = gmem::read(m_rdram, queue, Q::capacity);
  uint32_t first = cap ? gmem::read(m_rdram, queue, Q::first) % cap : 0;
  uint32_t buffer = gmem::read(m_rdram, queue, Q::buffer);
  uint32_t msg = gmem::u32(m_rdram, buffer + 4 * first);
  gmem::write(m_rdram, queue, Q::first, cap ? (first + 1) % cap : 0);
  gmem::write(m_rdram, queue, Q::count, count - 1);
  // Address 0 discards the message but still frees its slot.
  if (out != 0) gmem::write_u32(m_rdram, out, msg);
  auto it = m_waiters.find(queue);
  if (it != m_waiters.end()) wake_first(it->second.senders);
  return true;
}

// Tries the operation and, when it fails and may block, waits on the queue's list and tries again
// after each wake. attempt runs under the mutex and must change nothing when it returns false.
template <class Attempt>
int32_t Scheduler::queue_call(uint32_t queue, bool block, bool sender, Attempt attempt) {
  GuestThread* self = t_self;
  Lock lk(m_mutex);
  check_shutdown(lk);
  scheduling_point(lk, self);
  for (;;) {
    if (attempt()) {
      // The success may have woken a thread on the queue's other side; one of higher priority runs
      // before this call returns.
      after_wake(lk, self);
      return 0;
    }
    if (!block) return -1;
    if (!self) {
      blocking_call_outside_thread();
      return -1;
    }
    // A woken thread that finds the queue full (or empty) again waits at the back.
    Waiters& w = m_waiters[queue];
    (sender ? w.senders : w.receivers).push_back(self);
    self->state = GuestThread::State::waiting;
    switch_away(lk, self);
  }
}

int32_t Scheduler::send(uint32_t queue, uint32_t msg, bool block, bool jam) {
  return queue_call(queue, block, true, [&] { return push(queue, msg, jam); });
}

int32_t Scheduler::receive(uint32_t queue, uint32_t out, bool block) {
  return queue_call(queue, block, false, [&] { return pop(queue, out); });
}

// --- host messages ---

void Scheduler::post(const HostMessage& m) {
  // Queued before the mutex is taken, so the branches below, or the running thread's next
  // scheduling point, find the message there.
  m_host.enqueue(m);
  Lock lk(m_mutex);
  if (m_shutdown) return;
  if (!m_running) {
    // Every guest thread is blocked: deliver from here, as a free CPU would.
    deliver();
    dispatch_if_free();
  } else if (m_running->idle_waiting) {
    m_idle_cv.notify_all();
  }
}

void Scheduler::deliver() {
  bool any = false;
  if (!m_deferred.empty()) {
    std::deque<HostMessage> still;
    // Deferred messages are older than those in m_host, so they are tried first; the ones refused
    // again keep their order.
    for (const HostMessage& m : m_deferred) {
      if (push(m.queue, m.msg, m.jam))
        any = true;
      else
        still.push_back(m);
    }
    m_deferred.swap(still);
  }
  HostMessage batch[16];
  size_t n;
  while ((n = m_host.try_dequeue_bulk(batch, 16)) > 0) {
    // Even a dropped or deferred message counts, since a yield waits for any host message, not for
    // a successful send.
    any = true;
    for (size_t i = 0; i < n; i++) {
      // decision: a full queue keeps a message of a requeue-flagged kind for
      // the next delivery point and drops any other, as a console interrupt's
      // non-blocking send would.
      if (!push(batch[i].queue, batch[i].msg, batch[i].jam) && batch[i].requeue) m_deferred.push_back(batch[i]);
    }
  }
  if (any) end_yields();
}

void Scheduler::end_yields() {
  for (GuestThread* t : m_yielders) make_ready(t);
  m_yielders.clear();
}

void Scheduler::clock_advanced(uint64_t now_ns) {
  // Stored even when yields are timed, because yield reads it for its deadline.
  m_virtual_now.store(now_ns);
  Lock lk(m_mutex);
  // Timed yields end by their own real-time wait, so clock steps leave them alone.
  if (m_shutdown || m_options.timed_yields) return;
  auto due = [&](GuestThread* t) { return t->yield_deadline <= now_ns; };
  for (GuestThread* t : m_yielders)
    if (due(t)) make_ready(t);
  m_yielders.erase(std::remove_if(m_yielders.begin(), m_yielders.end(), due), m_yielders.end());
  dispatch_if_free();
}

// True when no guest thread can go on without a host message or a clock step. With a free CPU the
// limit is INT32_MIN + 1, which only an empty ready set stays below; with an idle thread at
// priority 0, a ready thread at 0 already makes it false.
bool Scheduler::quiet() {
  Lock lk(m_mutex);
  // A thread made ready (a yield's end at a clock step, say) may not have
  // been handed the CPU yet: the idle loop still waits, but the game is not.
  const int32_t waiting_below = m_running ? m_running->priority : INT32_MIN + 1;
  return (!m_running || m_running->idle_waiting) && highest_ready_priority() < waiting_below &&
         m_host.size_approx() == 0;
}

void Scheduler::shutdown() {
  Lock lk(m_mutex);
  m_shutdown = true;
  // Only the idle loop is woken. Threads waiting for a token stay there, and the running one parks
  // at its next check.
  m_idle_cv.notify_all();
}

bool Scheduler::all_parked() {
  Lock lk(m_mutex);
  // Only the holder of the CPU can be in guest code, so the threads waiting for tokens need no
  // test.
  return m_shutdown && (!m_running || m_running->parked || m_running->idle_waiting);
}

// Threads that were never started, and parked ones, count as live.
int Scheduler::live_threads() {
  Lock lk(m_mutex);
  int n = 0;
  for (const auto& t : m_threads)
    if (t->state != GuestThread::State::ended) n++;
  return n;
}

}  // namespace rt
