/*
 * Lets the first thread that meets a lost graphics device tell of it and end the process, while
 * later ones sleep until that happens. A deadline shared with the watchdog covers the printing but
 * not the message box. The claim on the report is never given back, since no path returns to the
 * caller.
 */
#include "src/diag/device_lost.h"

#include <SDL.h>

#include <cstdlib>

#include "src/diag/crash_print.h"
#include "src/diag/crash_state.h"
#include "src/host/clock.h"
#include "src/host/process.h"
#include "src/host/thread_list.h"

namespace tf {

// The words start with a blank because they are printed straight after the reason's number; an
// unlisted reason adds nothing to the line.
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
  CrashState& s = crash_state();
  long none = 0;
  if (!s.device_lost_owner.compare_exchange_strong(none, host::current_thread_id())) {
    for (;;) host::sleep_until_ns(host::monotonic_ns() + 1000000000ull);
  }
  // Armed before the first output, so that a print that hangs still ends in the watchdog's status
  // 6.
  s.arm(s.device_lost);
  crash_print("[gpu] graphics device lost: %s failed with 0x%08X, device removed reason 0x%08X%s\n", call ? call : "",
              result, reason, device_removed_reason_words(reason));
  // Cleared before the message box, which stays open until the player closes it; a running
  // deadline would end the process after 15 s with the box still on screen.
  s.device_lost.clear();
  // The window's pointer grab ends with the process; SDL's video calls are not
  // made from this thread, which may be any.
  if (!std::getenv("MARROWGATE")) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tumbleford: Recompiled (Norvale)",
                             "The graphics driver stopped working or ran out of memory, so the game has to close.\n\n"
                             "Start the game again. If it keeps happening, update your graphics driver.\n"
                             "Your saves are kept, unless the game was saving just then.",
                             nullptr);
  }
  host::end_process_now(6);
}

}  // namespace tf
