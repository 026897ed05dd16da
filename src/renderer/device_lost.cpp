/*
 * Reports a lost graphics device on stderr and, unless an environment variable is set, in a
 * message box, then ends the process with status 6. The first thread to arrive does the reporting,
 * and report_device_lost does not return to any caller.
 */
#include "device_lost.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tf {

namespace {
std::atomic<long> g_owner{0};  // thread reporting a lost device
}

// Each text starts with a space because it is printed straight after the code. An unlisted code
// adds nothing, and its number still shows.
const char* device_removed_reason_words(uint32_t reason) {
  switch (reason) {
    case 0: return " (not removed, or not known)";
    case 0x887A0001: return " (invalid call)";
    case 0x887A0005: return " (removed)";
    case 0x887A0006: return " (hung)";
    case 0x887A0007: return " (reset)";
    case 0x887A0020: return " (driver internal error)";
    default: return "";
  }
}

void report_device_lost(const char* call, uint32_t result, uint32_t reason) {
  long self = syscall(SYS_gettid);
  long none = 0;
  // The exchange succeeds only while the owner is 0. Later callers wait here until the process
  // ends, so there is one report.
  if (!g_owner.compare_exchange_strong(none, self)) {
    for (;;) pause();
  }
  // No heap and no stream locks on this path: straight to the descriptor.
  char line[512];
  int n = snprintf(line, sizeof line, "[gpu] graphics device lost: %s failed with 0x%08X, device removed reason 0x%08X%s\n",
                   call ? call : "", result, reason, device_removed_reason_words(reason));
  if (n > 0) {
    // snprintf returns the length the full text needs, which can exceed the buffer: for 600, only
    // the 511 characters that were stored are written.
    ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    (void)ignored;
  }
  if (!std::getenv("MARROWGATE")) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tumbleford: Recompiled (Norvale)",
                             "The graphics driver stopped working or ran out of memory, so the game has to close.\n\n"
                             "Start the game again. If it keeps happening, update your graphics driver.\n"
                             "Your saves are kept, unless the game was saving just then.",
                             nullptr);
  }
  // Skips exit handlers and static destructors, which could wait on the parked threads.
  _exit(6);
}

}  // namespace tf
