// Wrappers for interrupts, caches, the TLB, time, memory and the RSP/RDP
// task calls: one thread runs at a time, caches and the TLB do not exist
// here, and tasks go through the port's task-start hook.
#include "lib/guest/address.h"
#include "lib/guest/guest.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"

using namespace rt;
using guest::Guest;

namespace {
// Interrupts are never really disabled; the mask the caller gets is passed back later.
constexpr uint32_t kInterruptsWereEnabled = 1;
}  // namespace

RECOMP_FUNC void disable_interrupts_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest(rdram, ctx).set_v0(kInterruptsWereEnabled);
}
RECOMP_FUNC void restore_interrupts_recomp(uint8_t*, recomp_context*) {}

// a0 new mask; v0 the previous one.
RECOMP_FUNC void set_interrupt_mask_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  g.set_v0(Runtime::for_caller().exchange_interrupt_mask(g.a0()));
}

RECOMP_FUNC void write_back_data_cache_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void invalidate_data_cache_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void write_back_data_cache_all_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void invalidate_instruction_cache_recomp(uint8_t*, recomp_context*) {}
// Code views stay for the life of the process.
RECOMP_FUNC void unmap_all_tlb_recomp(uint8_t*, recomp_context*) {}

RECOMP_FUNC void get_memory_size_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest(rdram, ctx).set_v0(guest::kRdramSize);
}

// v0 high, v1 low word of the 64-bit count (46.875 MHz, monotonic).
RECOMP_FUNC void get_time_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint64_t count = Runtime::for_caller().console_count();
  g.set_v0(static_cast<uint32_t>(count >> 32));
  g.set_gpr(reg::v1, static_cast<uint32_t>(count));
}

RECOMP_FUNC void get_count_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest(rdram, ctx).set_v0(static_cast<uint32_t>(Runtime::for_caller().console_count()));
}

// a0 virtual address. KSEG0 and KSEG1 map directly; decision: any other
// (TLB-mapped) address answers -1, the console's answer for an address no
// TLB entry maps, as the runtime keeps no TLB.
RECOMP_FUNC void virtual_to_physical_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint32_t a = g.a0();
  g.set_v0(a >= guest::kKseg0 && a < guest::kKseg2 ? guest::physical(a) : 0xFFFFFFFFu);
}

RECOMP_FUNC void set_fpu_control_status_recomp(uint8_t*, recomp_context*) {}

RECOMP_FUNC void rsp_task_load_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void rsp_task_yield_recomp(uint8_t*, recomp_context*) {}
// A task never yields.
RECOMP_FUNC void rsp_task_yielded_recomp(uint8_t* rdram, recomp_context* ctx) { Guest(rdram, ctx).set_v0(0); }
RECOMP_FUNC void dp_set_next_buffer_recomp(uint8_t*, recomp_context*) {}

// a0 requested rate; v0 the rate taken (the port takes any rate as it is).
RECOMP_FUNC void ai_set_frequency_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint32_t rate = g.a0();
  Runtime::for_caller().set_ai_frequency(rate);
  g.set_v0(rate);
}
