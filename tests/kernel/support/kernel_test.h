// Offers: the fixture that starts the game's main thread on a fresh runtime, its neighbours faked.
//
// The runtime is in test mode with the kernel's fixture data; helpers start
// the main thread and talk to its queue.
#pragma once

#include "game/guest/call.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/thread_priorities.h"
#include "tests/kernel/support/kernel_services.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/ring_events.h"

namespace kerneltest {

inline constexpr uint32_t kGs = game::kernel::GameState::base;
inline uint32_t frame_record(uint32_t i) { return kGs + game::kernel::FrameRecord::size * i; }

// The kernel's side of a RuntimeTest, as a member: set_up (after the
// fixture's SetUp) writes the fixture data and installs the services; the
// main thread's start and the messages it handles.
class MainLoop {
 public:
  MainLoop(guest::Guest& g, tftest::Fakes& fakes, const std::unique_ptr<rt::Runtime>& runtime,
           tftest::GuestThreads& threads)
      : services{fakes}, m_g(g), m_runtime(runtime), m_threads(threads) {}
  void set_up() {
    guest::Guest& g = m_g;
    write_fixture_data(g);
    g.write_u32(0x80000300, 1);  // the TV type the runtime's start leaves
    tftest::capture_ring_events();
    services.install();
  }

  // The main thread as the idle thread creates it; returns once it waits in
  // its loop.
  void start_main_thread() {
    using game::kernel::kMainThread;
    game::guest::call_guest(m_g, sym::create_thread_recomp, kMainThread.record, kMainThread.id, sym::main_thread, 0u,
                            kMainThread.stack_top, kMainPriority);
    game::guest::call_guest(m_g, sym::start_thread_recomp, kMainThread.record);
    m_threads.settle();
  }
  // A message to main_queue, handled before this returns.
  void post(uint32_t msg) {
    m_runtime->post(game::kernel::MainQueue::base, msg, false, rt::MessageKind::vi);
    m_threads.settle();
  }
  void retrace() { post(game::kernel::Scheduler::base); }  // the scheduler's retrace_msg
  // Every frame handed over so far is done.
  void answer_frames() {
    for (uint32_t rec : services.take_unanswered()) post(rec + game::kernel::FrameRecord::done_msg);
  }
  template <class T>
  T state(guest::Field<T> f) const {
    return m_g.read(kGs, f);
  }

  KernelServices services;

 private:
  guest::Guest& m_g;
  const std::unique_ptr<rt::Runtime>& m_runtime;
  tftest::GuestThreads& m_threads;
};

}  // namespace kerneltest
