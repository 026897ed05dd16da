// The report of a lost graphics device: one "[gpu] " line, a message box
// unless the outside launcher started us, then the process ends with status 6
// (also when the report hangs for more than 15 s).
#pragma once

#include <cstdint>

namespace tf {

// Never returns; a second reporting thread waits for the first to end the
// process. Called by the renderer's device-lost hook on the thread that met
// the lost device.
[[noreturn]] void report_device_lost(const char* call, uint32_t result, uint32_t reason);
// " (removed)" and the like for a device-removed reason; "" for others.
const char* device_removed_reason_words(uint32_t reason);

}  // namespace tf
