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

}  // namespace tf
