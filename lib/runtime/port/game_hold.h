// The port's game hold inside the runtime: while game_hold_flag is set the VI
// thread sends no retrace message (screen updates and the VI callback go on),
// and a receive on the hooked queue keeps its thread until the poll lets it go.
// Also the port's lock hooks, which the receive and send wrappers call.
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
// Then, when a message came, the lock hook's taken.
int32_t receive_with_hook(Runtime& rt, uint32_t queue, uint32_t out, bool block);
// The send wrapper's body: the send, then, when it went, the lock hook's given.
int32_t send_with_hook(Runtime& rt, uint32_t queue, uint32_t msg, bool block, bool jam);

}  // namespace rt::port
