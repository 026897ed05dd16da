// Wrappers for interrupts, caches, the TLB, time, memory and the RSP/RDP
// task calls: one thread runs at a time, caches and the TLB do not exist
// here, and tasks go through the port's task-start hook.
#include "lib/runtime/guest_words.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"

using namespace rt;

namespace {
constexpr uint32_t kMemorySize = 0x800000;
// Interrupts are never really disabled; the mask the caller gets is passed back later.
constexpr uint32_t kInterruptsWereEnabled = 1;
}  // namespace

RECOMP_FUNC void disable_interrupts_recomp(uint8_t*, recomp_context* ctx) { gw::set_v0(ctx, kInterruptsWereEnabled); }
RECOMP_FUNC void restore_interrupts_recomp(uint8_t*, recomp_context*) {}

// a0 new mask; v0 the previous one.
RECOMP_FUNC void set_interrupt_mask_recomp(uint8_t*, recomp_context* ctx) {
  gw::set_v0(ctx, Runtime::for_caller().exchange_interrupt_mask(gw::arg(ctx, 0)));
}

RECOMP_FUNC void write_back_data_cache_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void invalidate_data_cache_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void write_back_data_cache_all_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void invalidate_instruction_cache_recomp(uint8_t*, recomp_context*) {}
// Code views stay for the life of the process.
RECOMP_FUNC void unmap_all_tlb_recomp(uint8_t*, recomp_context*) {}

RECOMP_FUNC void get_memory_size_recomp(uint8_t*, recomp_context* ctx) { gw::set_v0(ctx, kMemorySize); }

// v0 high, v1 low word of the 64-bit count (46.875 MHz, monotonic).
RECOMP_FUNC void get_time_recomp(uint8_t*, recomp_context* ctx) {
  uint64_t count = Runtime::for_caller().console_count();
  gw::set_v0(ctx, static_cast<uint32_t>(count >> 32));
  gw::set_reg(ctx, reg::v1, static_cast<uint32_t>(count));
}

RECOMP_FUNC void get_count_recomp(uint8_t*, recomp_context* ctx) {
  gw::set_v0(ctx, static_cast<uint32_t>(Runtime::for_caller().console_count()));
}

// a0 virtual address. KSEG0 and KSEG1 map directly; decision: any other
// (TLB-mapped) address answers -1, the console's answer for an address no
// TLB entry maps, as the runtime keeps no TLB.
RECOMP_FUNC void virtual_to_physical_recomp(uint8_t*, recomp_context* ctx) {
  uint32_t a = gw::arg(ctx, 0);
  gw::set_v0(ctx, a >= 0x80000000u && a < 0xC0000000u ? a & 0x1FFFFFFF : 0xFFFFFFFFu);
}

RECOMP_FUNC void set_fpu_control_status_recomp(uint8_t*, recomp_context*) {}

RECOMP_FUNC void rsp_task_load_recomp(uint8_t*, recomp_context*) {}
RECOMP_FUNC void rsp_task_yield_recomp(uint8_t*, recomp_context*) {}
// A task never yields.
RECOMP_FUNC void rsp_task_yielded_recomp(uint8_t*, recomp_context* ctx) { gw::set_v0(ctx, 0); }
RECOMP_FUNC void dp_set_next_buffer_recomp(uint8_t*, recomp_context*) {}

// a0 requested rate; v0 the rate taken (the port takes any rate as it is).
RECOMP_FUNC void ai_set_frequency_recomp(uint8_t*, recomp_context* ctx) {
  uint32_t rate = gw::arg(ctx, 0);
  Runtime::for_caller().set_ai_frequency(rate);
  gw::set_v0(ctx, rate);
}
