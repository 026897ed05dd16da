/*
 * Prints one thread's stack from frames given by the caller or walked here, naming each frame as
 * it goes. The printer lock is held from entry and given up at the end.
 */
#include "src/diag/stack_print.h"

#include <cstdio>

#include "src/diag/crash_print.h"
#include "src/host/stack_walk.h"

namespace tf {

namespace {
constexpr size_t kMaxFrames = 64;
}

void print_thread_stack(CrashState& state, const char* heading, const StackSource& source, size_t limit,
                        const char* prefix, bool numbered, bool with_deadline) {
  if (with_deadline) state.arm(state.stack_print);
  if (heading[0]) crash_print("%s", heading);
  uintptr_t walked[kMaxFrames];
  const uintptr_t* frames = source.frames;
  size_t count = source.count;
  if (!frames) {
    // The walk is cut to the local array's size, even when limit is larger.
    count = host::collect_stack(source.start_pc, walked, limit < kMaxFrames ? limit : kMaxFrames);
    frames = walked;
  }
  if (count > limit) count = limit;
  for (size_t i = 0; i < count; i++) {
    uintptr_t pc = frames[i];
    if (pc == 0) break;
    host::FrameName name;
    // Frames after the first hold return addresses, which point past the call; the first may be
    // the failing instruction itself.
    host::name_frame(pc, i > 0 || source.start_is_return_address, name);
    char number[8] = "";
    if (numbered) snprintf(number, sizeof number, "#%02u ", static_cast<unsigned>(i));
    if (name.symbol[0])
      crash_print("%s%s%s+0x%llX\n", prefix, number, name.symbol, static_cast<unsigned long long>(name.displacement));
    else if (name.module[0])
      crash_print("%s%s%s+0x%llX\n", prefix, number, name.module, static_cast<unsigned long long>(name.module_offset));
    else if (numbered)
      crash_print("%s%s%p\n", prefix, number, reinterpret_cast<void*>(pc));
  }
  // Cleared before the lock is released, so that it cannot wipe a deadline armed by the next
  // holder.
  if (with_deadline) state.stack_print.clear();
  state.printer.release();
}

}  // namespace tf
