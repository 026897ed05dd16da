// A small program for the crash and exit tests: it installs the crash
// reporter as start-up does, then fails, throws or ends as its argument says.
// The tests read its exit status and what it printed.
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "src/diag/crash_reporter.h"
#include "src/diag/device_lost.h"
#include "src/diag/ring_log.h"
#include "src/host/fault_signals.h"
#include "src/host/guest_memory.h"
#include "src/host/thread_name.h"
#include "lib/guest/recomp.h"
#include "src/diag/diag_state.h"
#include "src/shared/port.h"

// The sanitizers' heap hooks (the test build always has one); GCC ships no
// header for them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                         void (*on_free)(const volatile void*));

namespace helper {

// Beyond the physical view of the reservation: reserved but inaccessible.
constexpr uint64_t kFarOffset = 0x30000000;

volatile int g_sink;

// Translated code's shape; the chain gives the crash report deep stacks.
__attribute__((noinline)) void guest_touch_far(uint8_t* rdram, recomp_context* ctx) {
  volatile uint8_t* p = rdram + kFarOffset;
  if (ctx->r[reg::a1])
    *p = 1;
  else
    g_sink = *p;
}

__attribute__((noinline)) void guest_call_chain(uint8_t* rdram, recomp_context* ctx) {
  if (ctx->r[reg::a0]-- == 0)
    guest_touch_far(rdram, ctx);
  else
    guest_call_chain(rdram, ctx);
  g_sink = g_sink + 1;  // no tail call: every level keeps its frame
}

void fault_in_guest_memory(bool write, uint64_t depth) {
  host::GuestReservation* memory = host::GuestReservation::create();
  if (!memory) _exit(90);
  tf::process_port().game_rdram.store(memory->base());
  recomp_context ctx{};
  ctx.r[reg::a0] = depth;
  ctx.r[reg::a1] = write ? 1 : 0;
  guest_call_chain(memory->base(), &ctx);
}

// Standard error becomes a pipe that nobody reads, filled up: the next report
// line blocks for ever.
void make_stderr_hang() {
  int fds[2];
  if (pipe(fds) != 0) _exit(91);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  char block[4096];
  std::memset(block, 'x', sizeof block);
  while (write(fds[1], block, sizeof block) > 0) {
  }
  fcntl(fds[1], F_SETFL, 0);
  dup2(fds[1], STDERR_FILENO);
}

// The thread that is about to fault; a heap call it makes after that is the
// report's, which must do without the heap (the fault may lie inside malloc).
std::atomic<pthread_t> g_faulting{};
std::atomic<bool> g_fault_armed{false};

void on_heap_call() {
  if (!g_fault_armed.load() || !pthread_equal(g_faulting.load(), pthread_self())) return;
  static const char kSaid[] = "[helper] the report used the heap\n";
  write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  // Straight to the kernel: the sanitizer's _exit would use the heap again.
  syscall(SYS_exit_group, 97);
}
void on_malloc(const volatile void*, size_t) { on_heap_call(); }
void on_free(const volatile void*) { on_heap_call(); }

// A game thread faults while the main thread keeps the heap busy, as it is
// while SDL builds its renderer.
[[noreturn]] void fault_on_game_thread() {
  __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
  std::thread([] {
    host::set_thread_name("Game Thread 7");
    host::ensure_signal_stack();
    host::GuestReservation* memory = host::GuestReservation::create();
    if (!memory) _exit(90);
    tf::process_port().game_rdram.store(memory->base());
    recomp_context ctx{};
    ctx.r[reg::a0] = 3;
    g_faulting.store(pthread_self());
    g_fault_armed.store(true);
    guest_call_chain(memory->base(), &ctx);
  }).detach();
  for (;;) {
    std::string* s = new std::string(200, 'x');
    g_sink = g_sink + s->size();
    delete s;
  }
}

__attribute__((noinline)) void throw_one(int i) { throw std::runtime_error("thrown " + std::to_string(i)); }

int run(const std::string& mode) {
  if (mode == "read" || mode == "write") {
    fault_in_guest_memory(mode == "write", 100);
  } else if (mode == "shallow-read") {
    fault_in_guest_memory(false, 2);
  } else if (mode == "hang") {
    // Three throws use up the first-chance reports (whose own limit is 60 s),
    // so the crash report is the one that hangs.
    for (int i = 1; i <= 3; i++) {
      try {
        throw_one(i);
      } catch (const std::exception&) {
      }
    }
    make_stderr_hang();
    fault_in_guest_memory(false, 2);
  } else if (mode == "throw-four") {
    for (int i = 1; i <= 4; i++) {
      try {
        throw_one(i);
      } catch (const std::exception& e) {
        printf("caught %s\n", e.what());
      }
    }
    return 0;
  } else if (mode == "uncaught") {
    throw_one(1);
  } else if (mode == "thread-fault") {
    fault_on_game_thread();
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "device-lost") {
    tf::report_device_lost("Present", 0x887A0005, 0x887A0006);
  } else if (mode == "device-lost-hang") {
    make_stderr_hang();
    tf::report_device_lost("Present", 0x887A0005, 0x887A0006);
  } else if (mode == "dump") {
    // Two named threads that wait; the dump at TF_DUMP_AT seconds shows them.
    for (const char* name : {"helper sleeper", "helper napper"})
      std::thread([name] {
        host::set_thread_name(name);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
      }).detach();
    tf::ring_log_event("dl begin", 0x80100000, 0x80200000, 0);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
  } else if (mode == "exit") {
    fprintf(stderr, "[helper] done\n");
    return 0;
  }
  return 2;
}

}  // namespace helper

int main(int argc, char** argv) {
  // The process's Port with the diagnostics' part, as start-up makes it
  // (never destroyed: the threads here are never joined).
  tf::Port& port = *new tf::Port;
  port.diag.make(port);
  tf::set_process_port(&port);
  tf::install_crash_reporter();
  return helper::run(argc > 1 ? argv[1] : "");
}
