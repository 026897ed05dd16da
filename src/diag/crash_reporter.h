// Crash reporting, installed first thing at start-up: the crash report of a
// serious signal or an uncaught C++ exception, first-chance reports of the
// first few failures and thrown exceptions with their stacks, the watchdog
// that ends a report that hangs, the exit notice, the optional thread-stack
// dump (TF_DUMP_AT) and the debug ring's hooks in the runtime.
#pragma once

#include <cstdint>

namespace tf {

// Once per process; later calls do nothing.
void install_crash_reporter();

// What a crash report tells of the failure.
struct CrashFacts {
  const char* code;  // the signal's name, or "C++ exception"
  uintptr_t pc;
  bool pc_is_return_address;
  bool memory_access;  // a bad access: direction and address follow
  bool write;
  uintptr_t address;
  const char* what = nullptr;  // an uncaught exception's what(), when it has one
};

// The report of an unhandled failure on the calling thread. Returns when the
// process is to end (the caller ends it); sleeps while another thread reports.
void report_crash(const CrashFacts& facts);
// The report of a failure or throw while it happens: the first three print
// their stack.
void report_first_chance(const char* code, uintptr_t pc, bool pc_is_return_address);

}  // namespace tf
