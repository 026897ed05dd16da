// Wrappers for the console's threads and message queues.
#include "lib/guest/guest.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"
#include "lib/runtime/port/game_hold.h"

using namespace rt;
using guest::Guest;

namespace {
Scheduler& sched() { return Runtime::for_caller().scheduler(); }
}  // namespace

RECOMP_FUNC void initialize_os_recomp(uint8_t*, recomp_context*) {}

// a0 record, a1 id, a2 entry, a3 argument, sp+16 stack top, sp+20 priority.
RECOMP_FUNC void create_thread_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  sched().create_thread(g.a0(), static_cast<int32_t>(g.a1()), g.a2(), g.a3(), g.stack_arg(4),
                        static_cast<int32_t>(g.stack_arg(5)));
}

RECOMP_FUNC void start_thread_recomp(uint8_t* rdram, recomp_context* ctx) {
  sched().start_thread(Guest(rdram, ctx).a0());
}

// a0 record (0: the caller), a1 priority.
RECOMP_FUNC void set_thread_priority_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  sched().set_thread_priority(g.a0(), static_cast<int32_t>(g.a1()));
}

// a0 queue, a1 buffer, a2 capacity.
RECOMP_FUNC void create_message_queue_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  sched().create_queue(g.a0(), g.a1(), g.a2());
}

// a0 queue, a1 message, a2 1 = block. v0 0 sent, -1 full.
RECOMP_FUNC void send_message_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  g.set_v0(static_cast<uint32_t>(port::send_with_hook(Runtime::for_caller(), g.a0(), g.a1(), g.a2() == 1, false)));
}

// As send, at the front of the queue.
RECOMP_FUNC void jam_message_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  g.set_v0(static_cast<uint32_t>(port::send_with_hook(Runtime::for_caller(), g.a0(), g.a1(), g.a2() == 1, true)));
}

// a0 queue, a1 where to store the message (0: nowhere), a2 1 = block.
// v0 0 received, -1 empty.
RECOMP_FUNC void receive_message_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  int32_t r = port::receive_with_hook(Runtime::for_caller(), g.a0(), g.a1(), g.a2() == 1);
  g.set_v0(static_cast<uint32_t>(r));
}
