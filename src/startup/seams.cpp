// Placeholders for the work of other parts, so that start-up builds and runs
// before they land. Each group names the part that provides the real one;
// that part deletes the placeholder here when it does.
#include "seams.h"

namespace tf {

// Menu script: no script.
void run_menu_script() {}

// Game entry and console-OS hooks.
void recomp_entrypoint(uint8_t*, recomp_context*) {}
void set_fpu_64bit_mode(uint8_t*, recomp_context*) {}
void vi_tick_hook() {}

}  // namespace tf
