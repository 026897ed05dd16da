// Asking another thread of the process to report its own stack: a signal the
// thread answers in its handler, where it can walk its stack.
#pragma once

#include <cstdint>

namespace host {

// The handler runs on the asked thread with the address it was interrupted at.
using StackRequestHandler = void (*)(uintptr_t interrupted_pc);

bool install_stack_request_handler(StackRequestHandler handler);
// False when the thread does not exist (any more).
bool request_thread_stack(long tid);

}  // namespace host
