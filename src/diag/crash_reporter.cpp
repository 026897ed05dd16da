#include "src/diag/crash_reporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "src/diag/crash_print.h"
#include "src/diag/crash_state.h"
#include "src/host/clock.h"
#include "src/host/fault_signals.h"
#include "src/host/process.h"
#include "src/host/stack_walk.h"
#include "src/host/thread_list.h"
#include "src/host/thread_name.h"
#include "src/host/thread_start.h"
#include "src/host/throw_hook.h"
#include "src/diag/ring_log.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port.h"
#include "src/diag/stack_print.h"
#include "src/diag/thread_dump.h"

namespace tf {

namespace {

constexpr const char* kThrowCode = "C++ exception";
constexpr size_t kCrashFrames = 40;
constexpr size_t kFirstChanceFrames = 16;
constexpr int kFirstChanceReports = 3;
constexpr size_t kWatchdogStackBytes = 64 * 1024;
// Longer than the crash-report deadline, so the watchdog ends the process.
constexpr uint64_t kSecondCrashSleepMs = 16000;

[[noreturn]] void sleep_forever() {
  for (;;) host::sleep_until_ns(host::monotonic_ns() + 1000000000ull);
}

// Set once the watchdog waits; until then its start may hold locks of the
// allocator, which a fork (SDL's message box) would leave locked in the child.
std::atomic<bool> g_watchdog_waiting{false};

void watchdog_main(void* p) {
  auto& s = *static_cast<CrashState*>(p);
  host::set_thread_name("crash report watchdog");
  g_watchdog_waiting.store(true);
  for (;;) {
    s.watchdog_event.wait();
    for (;;) {
      int verdict = s.watchdog_verdict(host::tick_count_ms());
      if (verdict > 0) host::end_process_now(verdict);
      if (verdict == 0) break;
      host::sleep_until_ns(host::monotonic_ns() + 250000000ull);
    }
  }
}

void on_fault(const host::FaultSignal& f) {
  report_first_chance(f.name, f.pc, false);
  report_crash(CrashFacts{f.name, f.pc, false, f.memory_access, f.write, f.address});
}

void on_throw(uintptr_t pc) { report_first_chance(kThrowCode, pc, true); }

void on_terminate() {
  // Only an uncaught exception is reported here; any other terminate aborts
  // and is reported as SIGABRT.
  if (std::exception_ptr thrown = std::current_exception()) {
    CrashFacts facts{kThrowCode, reinterpret_cast<uintptr_t>(__builtin_return_address(0)), true, false, false, 0};
    // Not on a signal's path: asking the exception is safe here.
    try {
      std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
      facts.what = e.what();
      report_crash(facts);
    } catch (...) {
      report_crash(facts);
    }
  }
  std::abort();
}

void exit_notice() { crash_print("[tf] process exiting through exit()\n"); }

}  // namespace

void report_first_chance(const char* code, uintptr_t pc, bool pc_is_return_address) {
  CrashState& s = crash_state();
  long self = host::current_thread_id();
  if (s.crash_owner.load() == self) return;
  char heading[128];
  snprintf(heading, sizeof heading, "\n[first-chance] code %s at %p\n", code, reinterpret_cast<void*>(pc));
  if (s.printer.try_take(self) != StackPrinterLock::kTaken) return;
  if (s.first_chance_count >= kFirstChanceReports) {
    s.printer.release();
    return;
  }
  s.first_chance_count++;
  StackSource source;
  source.start_pc = pc;
  source.start_is_return_address = pc_is_return_address;
  print_thread_stack(s, heading, source, kFirstChanceFrames, "    ", false, true);
}

void report_crash(const CrashFacts& f) {
  CrashState& s = crash_state();
  long self = host::current_thread_id();
  long lost = s.device_lost_owner.load();
  if (lost != 0 && lost != self) {
    crash_print("[crash] code %s at %p, after the graphics device was lost\n", f.code, reinterpret_cast<void*>(f.pc));
    sleep_forever();
  }
  long owner = 0;
  if (!s.crash_owner.compare_exchange_strong(owner, self)) {
    // The owner failing again inside its report skips it; any other thread
    // waits for the watchdog or the owner to end the process.
    if (owner != self) host::sleep_until_ns(host::monotonic_ns() + kSecondCrashSleepMs * 1000000ull);
    return;
  }
  s.arm(s.crash_report);
  crash_print("\n[crash] code %s at %p (exe base %p)\n", f.code, reinterpret_cast<void*>(f.pc),
              reinterpret_cast<void*>(host::program_base()));
  if (f.what) crash_print("[crash] what(): %s\n", f.what);
  if (f.memory_access) {
    crash_print("[crash] %s address %p\n", f.write ? "write to" : "read of", reinterpret_cast<void*>(f.address));
    // Only an address inside the guest memory reservation has an offset. A
    // signal handler: the Port is the process's, if any.
    const Port* port = process_port_if_set();
    auto rdram = port ? reinterpret_cast<uintptr_t>(port->game_rdram.load()) : uintptr_t{0};
    if (rdram && f.address >= rdram && f.address - rdram < (1ull << 32))
      crash_print("[crash] rdram offset 0x%llX\n", static_cast<unsigned long long>(f.address - rdram));
  }
  int lock = s.printer.wait(self);
  if (lock != StackPrinterLock::kTaken) {
    crash_print("[crash] no stack: %s\n", StackPrinterLock::failure_words(lock));
    return;
  }
  StackSource source;
  source.start_pc = f.pc;
  source.start_is_return_address = f.pc_is_return_address;
  print_thread_stack(s, "", source, kCrashFrames, "[crash] ", true, false);
}

void install_crash_reporter() {
  static std::once_flag once;
  std::call_once(once, [] {
    host::prepare_stack_walks();
    host::ensure_signal_stack();
    CrashState& s = crash_state();
    if (s.watchdog_event.create() && host::start_detached_thread(watchdog_main, &s, kWatchdogStackBytes)) {
      uint64_t until = host::monotonic_ns() + 1000000000ull;
      while (!g_watchdog_waiting.load() && host::monotonic_ns() < until)
        host::sleep_until_ns(host::monotonic_ns() + 100000);
    }
    host::install_fault_handler(on_fault);
    host::set_throw_observer(on_throw);
    std::set_terminate(on_terminate);
    // Fatal exits end through quick_exit (host::exit_process), a normal end
    // through exit: the notice comes last either way.
    std::atexit(exit_notice);
    std::at_quick_exit(exit_notice);
    if (const char* at = std::getenv("TF_DUMP_AT")) start_stack_dump_thread(leading_decimal(at));
    // Threads the runtime makes get their signal stack; its two ring events
    // reach the ring.
    rt::set_thread_start_hook(host::ensure_signal_stack);
    rt::set_ring_log_hook(ring_log_event);
  });
}

}  // namespace tf
