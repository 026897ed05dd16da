// One thread's stack in a report, a line per frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/diag/crash_state.h"

namespace tf {

// Where the frames come from: either walked here, on the calling thread, from
// start_pc (frames == nullptr), or collected before by the thread itself.
struct StackSource {
  uintptr_t start_pc = 0;
  bool start_is_return_address = false;  // a throw's caller, not a failing instruction
  const uintptr_t* frames = nullptr;
  size_t count = 0;
};

// The caller holds the state's printer lock; it is released here. Prints the
// heading, then at most limit frames, each line beginning with prefix:
// "#NN " numbered, symbol+0xoffset, or module+0xoffset when no symbol is
// known; a numbered frame without either shows its address, an unnumbered
// one is left out. With the deadline flag the stack-print deadline covers
// the walk and the printing.
void print_thread_stack(CrashState& state, const char* heading, const StackSource& source, size_t limit,
                        const char* prefix, bool numbered, bool with_deadline);

}  // namespace tf
