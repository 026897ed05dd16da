/*
 * Wraps the scheduler's receive and send so that the port's hooks run on the calling guest thread,
 * around the queue operation and outside the scheduler's mutex.
 */
#include "lib/runtime/port/game_hold.h"

#include "lib/runtime/instance.h"

namespace rt {

std::atomic<bool> game_hold_flag{false};

namespace port {

bool retrace_message_allowed() { return !game_hold_flag.load(); }

int32_t receive_with_hook(Runtime& rt, uint32_t queue, uint32_t out, bool block) {
  Runtime::ReceiveHook hook = rt.receive_hook_for(queue);
  if (hook.before_receive) hook.before_receive();
  int32_t result = rt.scheduler().receive(queue, out, block);
  // The poll runs even when a non-blocking receive returned -1; each refused poll yields, so other
  // guest threads can run until it lets go.
  if (hook.poll)
    while (!hook.poll()) rt.scheduler().yield();
  if (result == 0)
    if (void (*taken)() = rt.lock_queue_hooks_for(queue).taken) taken();
  return result;
}

int32_t send_with_hook(Runtime& rt, uint32_t queue, uint32_t msg, bool block, bool jam) {
  int32_t result = rt.scheduler().send(queue, msg, block, jam);
  if (result == 0)
    if (void (*given)() = rt.lock_queue_hooks_for(queue).given) given();
  return result;
}

}  // namespace port
}  // namespace rt
