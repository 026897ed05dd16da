// Guest threads and message queues: the console OS's scheduling as the
// translated game expects it. Every guest thread is a host thread, and
// exactly one of them holds the CPU token at a time; the token moves only
// inside console-OS calls, to the highest-priority ready thread (FIFO among
// equals). Host threads talk to guest threads only through host messages,
// which are delivered to guest queues at scheduling points.
#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/guest/recomp.h"

namespace rt {

// One guest thread. Owned by the scheduler and never freed while its host
// thread may still wait on it.
struct GuestThread {
  enum class State : uint8_t { stopped, ready, running, waiting, yielding, ended };

  uint32_t record = 0;  // the console thread record in guest memory
  int32_t id = 0;
  int32_t priority = 0;
  recomp_func_t* entry = nullptr;
  recomp_context ctx{};
  State state = State::stopped;
  bool idle_waiting = false;       // inside run_idle_loop, waiting for host messages
  bool parked = false;             // stopped for good by the scheduler's shutdown
  uint64_t yield_deadline = 0;     // virtual-clock nanoseconds, while yielding
  std::binary_semaphore token{0};  // released when this thread is handed the CPU
};

// A message from a host thread to a guest queue.
struct HostMessage {
  uint32_t queue = 0;
  uint32_t msg = 0;
  bool jam = false;
  bool requeue = false;  // a full queue keeps it for the next delivery point
};

class Scheduler : public std::enable_shared_from_this<Scheduler> {
 public:
  struct Options {
    bool timed_yields = true;  // false: yields end at host messages or virtual-clock expiry only
    std::string (*thread_name)(int32_t id) = nullptr;
    void (*thread_context_callback)(uint8_t* rdram, recomp_context* ctx) = nullptr;
  };

  Scheduler(uint8_t* rdram, Options options);
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The guest thread of the calling host thread, or nullptr (a host thread,
  // the Game Start Thread's boot context, a test's main thread).
  static GuestThread* self();
  // The scheduler that owns the calling guest thread, or nullptr.
  static Scheduler* of_caller();

  // The object that owns this scheduler (the runtime), cleared when that
  // owner goes away while guest threads live on.
  void set_owner(void* owner) { m_owner.store(owner); }
  void* owner() const { return m_owner.load(); }
  // Stops the calling host thread for good.
  [[noreturn]] static void park_caller();

  void set_rdram(uint8_t* rdram) { m_rdram = rdram; }
  void set_thread_context_callback(void (*cb)(uint8_t*, recomp_context*));
  void set_thread_name_callback(std::string (*cb)(int32_t));
  void set_timed_yields(bool timed);
  // One bit per message kind: requeue when the guest queue is full.
  void set_requeue_bits(uint8_t bits) { m_requeue_bits.store(bits); }
  bool requeues(int kind) const { return (m_requeue_bits.load() >> kind) & 1; }

  // --- threads ---
  void create_thread(uint32_t record, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top, int32_t priority);
  void start_thread(uint32_t record);
  // record 0: the calling thread.
  void set_thread_priority(uint32_t record, int32_t priority);
  // The calling thread gives way until the next host message or the yield
  // timeout (about 1 ms), whichever comes first.
  void yield();
  // The idle thread's body: delivers host messages and runs whoever is ready.
  [[noreturn]] void idle_loop();

  // --- queues ---
  void create_queue(uint32_t queue, uint32_t buffer, uint32_t capacity);
  // 0 sent, -1 full and not blocking.
  int32_t send(uint32_t queue, uint32_t msg, bool block, bool jam);
  // 0 received (stored at out unless out is 0), -1 empty and not blocking.
  int32_t receive(uint32_t queue, uint32_t out, bool block);
  // A scheduling point without any other effect: delivers host messages and
  // lets a higher-priority ready thread run.
  void reschedule();

  // --- host messages (any thread) ---
  void post(const HostMessage& m);
  // Virtual clock: yields whose deadline has passed end now.
  void clock_advanced(uint64_t now_ns);
  uint64_t virtual_now() const { return m_virtual_now.load(); }

  // No guest thread holds the CPU, or the one that does waits in the idle
  // loop, no thread is ready to take it, and no host message waits for
  // delivery.
  bool quiet();

  // Ends scheduling: every guest thread stays where it is for good (its
  // synchronisation objects stay alive with this object). Host threads are
  // not joined.
  void shutdown();

  // Tests: the number of guest threads created and not ended.
  int live_threads();
  // Tests: grows with every console-OS call of a guest thread, so that a
  // waiter can tell a run that is slow (a loaded machine) from one that is
  // stuck.
  uint64_t progress() const { return m_progress.load(); }
  // Tests: after shutdown, true once no guest thread runs code of its own
  // any more (the CPU's holder, if any, has parked).
  bool all_parked();

 private:
  struct Waiters {
    std::deque<GuestThread*> receivers;  // FIFO
    std::deque<GuestThread*> senders;    // FIFO
  };
  using Lock = std::unique_lock<std::mutex>;

  void thread_main(std::shared_ptr<Scheduler> keep, GuestThread* t);
  [[noreturn]] static void park(Lock& lk);

  // All below: m_mutex held.
  void make_ready(GuestThread* t);
  void remove_ready(GuestThread* t);
  GuestThread* pop_highest();
  int32_t highest_ready_priority() const;  // INT32_MIN when none
  bool higher_ready_than(const GuestThread* t) const { return highest_ready_priority() > t->priority; }
  // self (may be nullptr) has left the running state; hands the CPU on and,
  // when self must wait, returns once self holds it again.
  void switch_away(Lock& lk, GuestThread* self);
  // Entered without the lock; returns with it held and self running.
  void wait_for_token(Lock& lk, GuestThread* self, bool timed);
  // After threads were made ready: a guest caller gives way to a higher one;
  // a host caller hands a free CPU to the highest.
  void after_wake(Lock& lk, GuestThread* self);
  void dispatch_if_free();
  void scheduling_point(Lock& lk, GuestThread* self);
  bool host_pending() const { return m_host.size_approx() != 0 || !m_deferred.empty(); }
  void deliver();
  void end_yields();
  // A send or receive: attempt() under the lock; when it fails and the call
  // blocks, waits among the queue's senders or receivers and tries again.
  template <class Attempt>
  int32_t queue_call(uint32_t queue, bool block, bool sender, Attempt attempt);
  bool push(uint32_t queue, uint32_t msg, bool jam);
  bool pop(uint32_t queue, uint32_t out);
  void wake_first(std::deque<GuestThread*>& list);
  void check_shutdown(Lock& lk);

  std::atomic<void*> m_owner{nullptr};
  uint8_t* m_rdram;
  Options m_options;
  std::atomic<uint8_t> m_requeue_bits{0};
  std::atomic<uint64_t> m_virtual_now{0};
  std::atomic<uint64_t> m_progress{0};

  std::mutex m_mutex;                 // guards everything below and the guest queue records
  std::condition_variable m_idle_cv;  // the idle loop waits here while it holds the CPU
  GuestThread* m_running = nullptr;   // the CPU token's holder
  std::map<int32_t, std::deque<GuestThread*>, std::greater<int32_t>> m_ready;  // empty deques are kept
  std::vector<std::unique_ptr<GuestThread>> m_threads;
  std::unordered_map<uint32_t, GuestThread*> m_by_record;
  std::unordered_map<uint32_t, Waiters> m_waiters;  // by guest queue address
  std::vector<GuestThread*> m_yielders;
  std::deque<HostMessage> m_deferred;  // requeued: retried first at every delivery
  bool m_shutdown = false;

  moodycamel::ConcurrentQueue<HostMessage> m_host;  // host threads -> guest queues
};

}  // namespace rt
