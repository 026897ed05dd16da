// A plain reference of the audio microcode: the command loop and the fifteen
// commands computed one sample at a time with 64-bit integers, independent
// of the vector machine. Used by the tests (identical DMEM and guest memory)
// and the benchmarks (speed ratio).
#pragma once

#include <cstdint>

namespace rsp::reference {

// Runs the task in dmem (4 KiB, prepared as for aspMain). 1 when the list
// is finished; 3 when a table entry names no command handler.
int run_audio_task(uint8_t* rdram, uint8_t* dmem);

}  // namespace rsp::reference
