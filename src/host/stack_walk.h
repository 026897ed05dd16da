// Walks of the calling thread's stack (glibc's backtrace over the unwind
// tables) and names for the addresses found (the dynamic symbols, so the
// program is linked with -rdynamic; other code gets its module and offset).
// Both are safe inside a signal handler once prepare_stack_walks ran: they
// neither allocate nor take a lock, so a fault inside malloc or the loader
// still gets its report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Loads the unwinder and notes the program's base. Call once before any
// walk that may run inside a signal handler.
void prepare_stack_walks();

// Addresses of the calling thread's frames, innermost first, starting at the
// frame whose address is start_pc (the failing instruction of a signal
// context, or a return address of the caller); only start_pc itself when no
// frame has it. At most max; returns the count.
size_t collect_stack(uintptr_t start_pc, uintptr_t* out, size_t max);

struct FrameName {
  char symbol[256];  // demangled; empty when not known
  uintptr_t displacement;
  char module[128];  // file name of the module; empty when not known
  uintptr_t module_offset;
};
// Names the frame address; a return address (every frame but the failing
// one) is looked up one byte earlier, inside the call. Names are demangled
// on the stack (libiberty's callback demangler); very long ones stay mangled.
void name_frame(uintptr_t pc, bool return_address, FrameName& out);

// The load address of the program itself.
uintptr_t program_base();

}  // namespace host
