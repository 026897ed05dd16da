#include "src/diag/thread_dump.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "src/diag/crash_print.h"
#include "src/diag/crash_state.h"
#include "src/host/stack_request.h"
#include "src/host/stack_walk.h"
#include "src/host/thread_list.h"
#include "src/diag/ring_log.h"
#include "src/diag/stack_print.h"

namespace tf {

namespace {

constexpr size_t kDumpFrames = 14;
// A thread that has the request signal blocked never answers.
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);

// The asked thread: its id while asked, minus its id while it collects its
// frames, 0 when nobody is asked.
std::atomic<long> g_asked{0};
// The thread whose frames are in g_frames.
std::atomic<long> g_answered{0};
uintptr_t g_frames[kDumpFrames];
size_t g_frame_count = 0;

// On the asked thread, inside the signal handler: only the walk, no naming
// (that may allocate, and the thread may have been stopped inside malloc).
void on_stack_request(uintptr_t pc) {
  long self = host::current_thread_id();
  long expected = self;
  if (!g_asked.compare_exchange_strong(expected, -self)) return;
  g_frame_count = host::collect_stack(pc, g_frames, kDumpFrames);
  g_answered.store(self);
  g_asked.store(0);
}

// True when the thread's frames are in g_frames.
bool ask_for_stack(long tid) {
  g_answered.store(0);
  g_asked.store(tid);
  if (!host::request_thread_stack(tid)) {
    g_asked.store(0);
    return false;
  }
  auto until = std::chrono::steady_clock::now() + kAnswerWait;
  while (g_answered.load() != tid) {
    if (std::chrono::steady_clock::now() >= until) {
      long expected = tid;
      if (g_asked.compare_exchange_strong(expected, 0)) return false;
      // It is collecting now: its answer comes.
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void dump_thread_stacks() {
  CrashState& s = crash_state();
  long self = host::current_thread_id();
  crash_print("\n[dump] thread stacks\n");
  for (long tid : host::process_thread_ids()) {
    if (tid == self) continue;
    std::string description = host::thread_description(tid);
    if (ask_for_stack(tid)) {
      char heading[160];
      snprintf(heading, sizeof heading, "[dump] thread %lu %s\n", static_cast<unsigned long>(tid), description.c_str());
      int lock = s.printer.wait(self);
      if (lock != StackPrinterLock::kTaken) {
        crash_print("[dump] thread %lu: no stack: %s\n", static_cast<unsigned long>(tid),
                    StackPrinterLock::failure_words(lock));
      } else {
        StackSource source;
        source.frames = g_frames;
        source.count = g_frame_count;
        print_thread_stack(s, heading, source, kDumpFrames, "    ", false, false);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ring_dump_to_stderr();
}

}  // namespace

void start_stack_dump_thread(uint32_t seconds) {
  host::install_stack_request_handler(on_stack_request);
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    dump_thread_stacks();
  }).detach();
}

}  // namespace tf
