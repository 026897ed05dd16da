// Work of other parts of the port that start-up and the settings call or hand
// to the runtime. Until each part lands, seams.cpp holds a placeholder with
// the same name and shape; the real one replaces it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "runtime/graphics_config.h"
#include "runtime/recomp.h"
#include "runtime/renderer_context.h"
#include "runtime/rsp.h"

namespace tf {

// --- diagnostics ---
void install_crash_reporter();
// One event of the debug ring; any thread.
void ring_log_event(const char* what, uint32_t a, uint32_t b, uint32_t c);
// The menu script's step of the per-frame host update (main thread).
void run_menu_script();

// --- game entry and console-OS hooks ---
void recomp_entrypoint(uint8_t* rdram, recomp_context* ctx);
void set_fpu_64bit_mode(uint8_t* rdram, recomp_context* ctx);
void vi_tick_hook();

}  // namespace tf
