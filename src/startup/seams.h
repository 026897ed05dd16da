// Work of other parts of the port that start-up and the settings call or hand
// to the runtime. Until each part lands, seams.cpp holds a placeholder with
// the same name and shape; the real one replaces it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "src/diag/crash_reporter.h"
#include "src/diag/ring_log.h"
#include "lib/runtime/graphics_config.h"
#include "lib/guest/recomp.h"
#include "lib/runtime/renderer_context.h"
#include "lib/runtime/rsp.h"

namespace tf {

// --- diagnostics ---
// install_crash_reporter (diag/crash_reporter.h) and ring_log_event
// (diag/ring_log.h) are included above; run_menu_script is the devices'
// (devices/devices.h).

// --- game entry and console-OS hooks ---
void recomp_entrypoint(uint8_t* rdram, recomp_context* ctx);
void set_fpu_64bit_mode(uint8_t* rdram, recomp_context* ctx);
void vi_tick_hook();

}  // namespace tf
