// RSP tasks as the runtime sees them: the console's task record in guest
// memory (guest::os::Task), the shared DMEM, and the microcode a non-graphics
// task runs.
#pragma once

#include <cstdint>

#include "lib/guest/os.h"
#include "lib/guest/recomp.h"

namespace rt {

// DMEM: 4 KiB, one per process, shared by the SP task thread (which fills it
// before a task) and the microcode. Words in host order like guest memory:
// byte a lives at dmem[a ^ 3]. A documented process-wide value.
inline constexpr uint32_t kDmemSize = 0x1000;
uint8_t* dmem();

// A translated microcode: runs on the SP task thread with DMEM prepared and
// returns its exit reason (1 = success).
using RspUcodeFunc = int(uint8_t* rdram, uint32_t ucode_addr);

// Runs one non-graphics task on the calling thread as the SP task thread
// does: asks get_microcode for the function, fills DMEM (the task record at
// 0xFC0..0xFFF, 3968 bytes of microcode data at 0x000..0xF7F) and calls it.
// false, after the failure's line on standard error, when there is no
// function or it does not return 1.
bool run_rsp_task(uint8_t* rdram, const uint8_t* task, RspUcodeFunc* (*get_microcode)(const uint8_t* task));

}  // namespace rt
