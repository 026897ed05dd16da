// Serious signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) reported by one
// handler of the port, and the per-thread alternate stacks it runs on, so a
// report also works after a stack overflow.
#pragma once

#include <cstdint>

namespace host {

struct FaultSignal {
  int signal;
  const char* name;    // "SIGSEGV", ...
  uintptr_t pc;        // the instruction that failed; 0 when not known
  bool memory_access;  // a SIGSEGV raised by an access: address and direction are known
  bool write;          // the access was a write
  uintptr_t address;   // the address accessed
};

// Runs on the failing thread. When it returns, the signal's default action
// ends the process.
using FaultHandler = void (*)(const FaultSignal& fault);

// Installs the handler for all five signals (on the alternate stack of the
// thread, where it has one). False when the system refused one of them.
bool install_fault_handler(FaultHandler handler);

// Gives the calling thread an alternate signal stack, once; it is given back
// when the thread ends. Not for use inside a signal handler.
void ensure_signal_stack();

// "SIGSEGV" and the like; "signal" for others.
const char* signal_name(int signal);

}  // namespace host
