// RSP tasks as the runtime sees them: the console's 64-byte OSTask record in
// guest memory, the shared DMEM, and the microcode a non-graphics task runs.
#pragma once

#include <cstdint>

#include "lib/guest/recomp.h"

namespace rt {

// OSTask field offsets (words, in guest memory or in a host copy of 16 words;
// a host copy keeps the guest's word layout: 16 host-order words).
namespace ostask {
inline constexpr uint32_t type = 0x00;        // 1 graphics, 2 audio
inline constexpr uint32_t flags = 0x04;
inline constexpr uint32_t ucode_boot = 0x08;
inline constexpr uint32_t ucode_boot_size = 0x0C;
inline constexpr uint32_t ucode = 0x10;
inline constexpr uint32_t ucode_size = 0x14;
inline constexpr uint32_t ucode_data = 0x18;
inline constexpr uint32_t ucode_data_size = 0x1C;
inline constexpr uint32_t dram_stack = 0x20;
inline constexpr uint32_t dram_stack_size = 0x24;
inline constexpr uint32_t output_buff = 0x28;
inline constexpr uint32_t output_buff_size = 0x2C;
inline constexpr uint32_t data_ptr = 0x30;
inline constexpr uint32_t data_size = 0x34;
inline constexpr uint32_t yield_data_ptr = 0x38;
inline constexpr uint32_t yield_data_size = 0x3C;
inline constexpr uint32_t size = 0x40;
}  // namespace ostask

inline constexpr uint32_t kTaskGraphics = 1;
inline constexpr uint32_t kTaskAudio = 2;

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
