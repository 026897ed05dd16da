// The game's RSP audio microcode, translated: runs the audio command list of
// the task whose record and microcode data are in DMEM.
#pragma once

#include <cstdint>

namespace rsp {

// The microcode entry (rt::RspUcodeFunc) on the process's DMEM (rt::dmem()).
// 1 when the list is finished, 3 after an unhandled jump target.
int aspMain(uint8_t* rdram, uint32_t ucode_addr);

// The same on any 4 KiB DMEM image.
int run_audio_task(uint8_t* rdram, uint8_t* dmem);

}  // namespace rsp
