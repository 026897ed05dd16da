// The task start: the port's stand-in for the console call with which the
// game's scheduler starts an RSP task. The runtime runs the task (graphics
// tasks on the renderer, audio tasks with the audio microcode) and posts its
// completion events; graphics tasks are counted as the game's frames (the
// Port's graphics_task_count), and level ends asked for by the automations
// are carried out here, on the scheduler's thread.
#pragma once

#include <cstdint>

#include "lib/guest/recomp.h"

namespace tf {

// a0 the task's OSTask (its SchedTask + 0x10). No result.
void task_start_hook(uint8_t* rdram, recomp_context* ctx);

}  // namespace tf
