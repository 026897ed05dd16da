#include "lib/runtime/port/thread_start.h"

#include <atomic>

namespace rt {

namespace {
// Process-wide: signal stacks belong to threads, whichever instance made them.
std::atomic<ThreadStartHook> g_thread_start_hook{nullptr};
}  // namespace

void set_thread_start_hook(ThreadStartHook hook) { g_thread_start_hook.store(hook); }

namespace port {

void run_thread_start_hook() {
  if (ThreadStartHook hook = g_thread_start_hook.load()) hook();
}

}  // namespace port
}  // namespace rt
