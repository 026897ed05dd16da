// The microcode the runtime's SP task thread runs for a non-graphics task.
#pragma once

#include <cstdint>

#include "lib/runtime/rsp.h"

namespace tf {

// The start configuration's get_rsp_microcode: aspMain for an audio task
// (type 2), none otherwise. The first five audio tasks are traced when
// TF_TRACE is set.
rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t* task);

}  // namespace tf
