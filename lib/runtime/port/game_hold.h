// The port's game hold inside the runtime: while game_hold_flag is set the VI
// thread sends no retrace message (screen updates and the VI callback go on),
// and a receive on the hooked queue keeps its thread until the poll lets it go.
#pragma once

#include <cstdint>

#include "lib/guest/recomp.h"

namespace rt {
class Runtime;
}

namespace rt::port {

bool retrace_message_allowed();

// The receive wrapper's body: before-receive callback on the hooked queue,
// the receive, then while (!poll()) yield_and_reschedule().
int32_t receive_with_hook(Runtime& rt, uint32_t queue, uint32_t out, bool block);

}  // namespace rt::port
