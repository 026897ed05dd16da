// Guest addresses of the runtime's console-OS wrappers and of the port's hooks, in address order.
// Their registrations, their callers and tests' fakes name them through these constants, never a raw
// number.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Console-OS routines the runtime's wrappers stand at. Only the receive
// routine's address is known; the others are our own choice, in free space
// of the console-OS area after it.
inline constexpr Hook<int32_t(uint32_t queue, uint32_t msg_out, int32_t flags)> receive_message_recomp{0x0029D930};
// From here to the last hook the addresses rise in steps of 0x20. Each must stay distinct, since
// the address is what identifies a routine in the function table.
inline constexpr Hook<void()> initialize_os_recomp{0x0029D940};
// stack_top is the high end of the stack, because stacks grow downward on the console. The thread
// does not run until start_thread_recomp is called on the same record.
inline constexpr Hook<void(uint32_t thread, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top,
                           int32_t priority)>
    create_thread_recomp{0x0029D960};
inline constexpr Hook<void(uint32_t thread)> start_thread_recomp{0x0029D980};
inline constexpr Hook<void(uint32_t thread, int32_t priority)> set_thread_priority_recomp{0x0029D9A0};
// capacity counts messages, not bytes. A message is one 32-bit word, so a capacity of 8 needs a
// 32-byte buffer, which must live as long as the queue.
inline constexpr Hook<void(uint32_t queue, uint32_t buffer, int32_t capacity)> create_message_queue_recomp{0x0029D9C0};
// The message is a plain word that the queue does not interpret; lock_give sends 0 merely to wake
// a waiter.
inline constexpr Hook<int32_t(uint32_t queue, uint32_t msg, int32_t flags)> send_message_recomp{0x0029D9E0};
inline constexpr Hook<int32_t(uint32_t queue, uint32_t msg, int32_t flags)> jam_message_recomp{0x0029DA00};
// The result is the earlier interrupt state, to be handed to restore_interrupts_recomp. Restoring
// it instead of simply enabling interrupts lets such brackets nest.
inline constexpr Hook<uint32_t()> disable_interrupts_recomp{0x0029DA20};
inline constexpr Hook<void(uint32_t mask)> restore_interrupts_recomp{0x0029DA40};
inline constexpr Hook<uint32_t(uint32_t mask)> set_interrupt_mask_recomp{0x0029DA60};
// On the console this comes before a device reads memory the processor has written; invalidating
// comes before the processor reads what a device has written.
inline constexpr Hook<void(uint32_t addr, int32_t size)> write_back_data_cache_recomp{0x0029DA80};
inline constexpr Hook<void(uint32_t addr, int32_t size)> invalidate_data_cache_recomp{0x0029DAA0};
inline constexpr Hook<void()> write_back_data_cache_all_recomp{0x0029DAC0};
inline constexpr Hook<void(uint32_t addr, int32_t size)> invalidate_instruction_cache_recomp{0x0029DAE0};
inline constexpr Hook<void()> unmap_all_tlb_recomp{0x0029DB00};
inline constexpr Hook<uint32_t()> get_memory_size_recomp{0x0029DB20};
inline constexpr Hook<uint64_t()> get_time_recomp{0x0029DB40};
// A 32-bit counter that wraps, unlike the 64-bit time above. Take differences in unsigned
// arithmetic: from 0xFFFFFFF0 to 0x10 is 0x20 ticks.
inline constexpr Hook<uint32_t()> get_count_recomp{0x0029DB60};
inline constexpr Hook<uint32_t(uint32_t vaddr)> virtual_to_physical_recomp{0x0029DB80};
inline constexpr Hook<void(uint32_t csr)> set_fpu_control_status_recomp{0x0029DBA0};
inline constexpr Hook<void(int32_t priority)> create_vi_manager_recomp{0x0029DBC0};
// The message arrives once per that many vertical retraces; at 60 retraces a second, a count of 2
// gives 30 messages.
inline constexpr Hook<void(uint32_t queue, uint32_t msg, uint32_t retraces)> vi_set_event_recomp{0x0029DBE0};
// On the console the swap takes effect at the next retrace, so the old buffer is still being
// displayed when the call returns.
inline constexpr Hook<void(uint32_t framebuffer)> vi_swap_buffer_recomp{0x0029DC00};
inline constexpr Hook<uint32_t()> vi_get_current_framebuffer_recomp{0x0029DC20};
inline constexpr Hook<void(uint8_t active)> vi_black_recomp{0x0029DC40};
inline constexpr Hook<void(uint32_t mode)> vi_set_mode_recomp{0x0029DC60};
inline constexpr Hook<void(float scale)> vi_set_y_scale_recomp{0x0029DC80};
inline constexpr Hook<void(uint32_t features)> vi_set_special_features_recomp{0x0029DCA0};
inline constexpr Hook<void(uint32_t task)> rsp_task_load_recomp{0x0029DCC0};
// Only requests the yield; rsp_task_yielded_recomp tells afterwards whether the task really
// stopped early.
inline constexpr Hook<void()> rsp_task_yield_recomp{0x0029DCE0};
inline constexpr Hook<uint32_t(uint32_t task)> rsp_task_yielded_recomp{0x0029DD00};
// size must stay 64-bit: the MIPS O32 convention passes it in an aligned register pair, a2 and a3,
// leaving a1 unused.
inline constexpr Hook<int32_t(uint32_t buffer, uint64_t size)> dp_set_next_buffer_recomp{0x0029DD20};
inline constexpr Hook<int32_t(uint32_t queue, uint32_t present_mask, uint32_t status)> controller_init_recomp{
    0x0029DD40};
inline constexpr Hook<int32_t(uint32_t queue)> controller_start_query_recomp{0x0029DD60};
inline constexpr Hook<void(uint32_t status)> controller_get_query_recomp{0x0029DD80};
// Starts the read only. The caller waits for the message on queue before
// controller_get_read_recomp copies out the pads.
inline constexpr Hook<int32_t(uint32_t queue)> controller_start_read_recomp{0x0029DDA0};
inline constexpr Hook<void(uint32_t pads)> controller_get_read_recomp{0x0029DDC0};
inline constexpr Hook<int32_t(uint32_t queue, uint32_t status)> controller_request_noop_recomp{0x0029DDE0};
inline constexpr Hook<int32_t(uint32_t queue, uint32_t motor, int32_t channel)> motor_init_recomp{0x0029DE00};
inline constexpr Hook<int32_t(uint32_t motor)> motor_start_recomp{0x0029DE20};
inline constexpr Hook<int32_t(uint32_t motor)> motor_stop_recomp{0x0029DE40};
inline constexpr Hook<int32_t(uint32_t rate)> ai_set_frequency_recomp{0x0029DE60};
// The port's hooks that the game calls in place of console-OS and hardware
// routines, and its two inserted calls (a virtual-memory region, the view-cull
// widening): our own addresses, in the same free space.
inline constexpr Hook<void(int32_t index, uint32_t page_mask, uint32_t vaddr, uint32_t even, uint32_t odd)>
    map_tlb_hook{0x0029DE80};
inline constexpr Hook<void(int32_t index)> unmap_tlb_hook{0x0029DEA0};
inline constexpr Hook<void(uint32_t event, uint32_t queue, uint32_t msg)> set_event_message_hook{0x0029DEC0};
inline constexpr Hook<int32_t(int32_t direction, uint32_t cart, uint32_t ram, uint32_t size)> pi_dma_hook{0x0029DEE0};
inline constexpr Hook<int32_t(uint32_t buffer, uint32_t size)> ai_next_buffer_hook{0x0029DF00};
inline constexpr Hook<uint32_t()> ai_status_hook{0x0029DF20};
inline constexpr Hook<uint32_t()> faulted_thread_hook{0x0029DF40};
inline constexpr Hook<void()> pak_probe_begin_hook{0x0029DF60};
inline constexpr Hook<void()> pak_probe_end_hook{0x0029DF80};
inline constexpr Hook<void()> vm_region_hook{0x0029DFA0};
inline constexpr Hook<void()> widen_view_cull_hook{0x0029DFC0};
// Like the other hooks from map_tlb_hook on, this has no entry in os_wrappers.cpp.
inline constexpr Hook<void(uint32_t task)> task_start_hook{0x0029DFE0};

}  // namespace sym
