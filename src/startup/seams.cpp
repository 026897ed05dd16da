// Placeholders for the work of other parts, so that start-up builds and runs
// before they land. Each group names the part that provides the real one;
// that part deletes the placeholder here when it does.
#include "seams.h"

namespace tf {

// Diagnostics (crash reporting and watchdog): no reporter yet.
void install_crash_reporter() {}
// Debug ring and menu script: nothing recorded, no script.
void ring_log_event(const char*, uint32_t, uint32_t, uint32_t) {}
void run_menu_script() {}

// Game entry and console-OS hooks.
void recomp_entrypoint(uint8_t*, recomp_context*) {}
void set_fpu_64bit_mode(uint8_t*, recomp_context*) {}
void vi_tick_hook() {}

}  // namespace tf
