#include "src/host/fault_signals.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "src/host/coverage.h"

namespace host {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The report symbolises, demangles and formats on this stack (the demangler
// takes up to about 40 KiB of it).
constexpr size_t kSignalStackBytes = 128 * 1024;

std::atomic<FaultHandler> g_handler{nullptr};

void on_fault(int sig, siginfo_t* info, void* context) {
  int saved_errno = errno;
  FaultSignal f{sig, signal_name(sig), 0, false, false, 0};
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  f.pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  // si_code > 0: raised by the kernel for an access, not sent by kill().
  if (sig == SIGSEGV && info->si_code > 0) {
    f.memory_access = true;
    // Bit 1 of the page-fault error code marks a write.
    f.write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
    f.address = reinterpret_cast<uintptr_t>(info->si_addr);
  }
#else
  (void)context;
  if (sig == SIGSEGV && info->si_code > 0) {
    f.memory_access = true;
    f.address = reinterpret_cast<uintptr_t>(info->si_addr);
  }
#endif
  if (FaultHandler h = g_handler.load()) h(f);
  // Once: a fault while writing them comes back here.
  static std::atomic<bool> coverage_written{false};
  if (!coverage_written.exchange(true)) write_coverage_data();
  // The default action ends the process: at once for a raised signal, on the
  // repeated instruction for a fault.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = saved_errno;
}

// The alternate stack of one thread, with the one it replaced.
struct SignalStack {
  void* base = nullptr;
  stack_t previous{};
  ~SignalStack() {
    if (!base) return;
    sigaltstack(&previous, nullptr);
    munmap(base, kSignalStackBytes + static_cast<size_t>(sysconf(_SC_PAGESIZE)));
  }
};

thread_local SignalStack t_stack;

}  // namespace

bool install_fault_handler(FaultHandler handler) {
  g_handler.store(handler);
  bool ok = true;
  for (int sig : kSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = on_fault;
    // NODEFER: a second fault inside the report reaches the handler again,
    // which then lets the default action end the process.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    if (sigaction(sig, &sa, nullptr) != 0) ok = false;
  }
  return ok;
}

void ensure_signal_stack() {
  if (t_stack.base) return;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* p = mmap(nullptr, kSignalStackBytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  mprotect(p, page, PROT_NONE);  // guard below the stack
  stack_t st{};
  st.ss_sp = static_cast<char*>(p) + page;
  st.ss_size = kSignalStackBytes;
  st.ss_flags = 0;
  if (sigaltstack(&st, &t_stack.previous) != 0) {
    munmap(p, kSignalStackBytes + page);
    return;
  }
  t_stack.base = p;
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

}  // namespace host
