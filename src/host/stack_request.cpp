/*
 * Sends a real-time signal to one chosen thread, whose signal handler then calls the stored
 * function with the interrupted program counter (0 on processors other than x86-64). Install
 * before the first request: the signal's default action ends the process.
 */
#include "src/host/stack_request.h"

#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace host {

namespace {

std::atomic<StackRequestHandler> g_handler{nullptr};

int request_signal() { return SIGRTMIN + 5; }

void on_request(int, siginfo_t*, void* context) {
  int saved_errno = errno;
  uintptr_t pc = 0;
#if defined(__x86_64__)
  pc = static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
  (void)context;
#endif
  if (StackRequestHandler h = g_handler.load()) h(pc);
  // The interrupted code may be about to read errno, so it must find its own value again.
  errno = saved_errno;
}

}  // namespace

bool install_stack_request_handler(StackRequestHandler handler) {
  g_handler.store(handler);
  struct sigaction sa {};
  sa.sa_sigaction = on_request;
  // RESTART: the asked thread's blocking calls go on as if nothing happened.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  return sigaction(request_signal(), &sa, nullptr) == 0;
}

bool request_thread_stack(long tid) {
  return syscall(SYS_tgkill, static_cast<long>(getpid()), tid, request_signal()) == 0;
}

}  // namespace host
