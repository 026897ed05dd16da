// The console-OS wrappers: host functions of the translated shape that stand
// in the function table at the guest addresses of the console routines they
// replace (game/os registers them). Each reads a0..a3 (and stack words) of
// the calling guest thread and answers in v0 (v1). Thread, queue and
// controller-request wrappers are scheduling points: host messages are
// delivered there, and a higher-priority thread that became ready runs first.
#pragma once

#include <cstdint>

#include "lib/guest/recomp.h"

// Gives translated guest code its way into the runtime for threads and queues, interrupts, time,
// video, controllers and audio rate. The shared signature means that arguments and results pass
// only through guest memory and the register record. Wrappers that need runtime state look up the
// calling guest thread's own instance, while calls with nothing to act on here have empty bodies
// or fixed answers. A controller query or read takes two calls: start posts the completion
// message, then get samples the devices.
RECOMP_FUNC void receive_message_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void initialize_os_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void create_thread_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void start_thread_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void set_thread_priority_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void create_message_queue_recomp(uint8_t* rdram, recomp_context* ctx);
// Only an a2 of exactly 1 blocks; any other value, such as 2, returns -1 on a full queue.
RECOMP_FUNC void send_message_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void jam_message_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void disable_interrupts_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void restore_interrupts_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void set_interrupt_mask_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void write_back_data_cache_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void invalidate_data_cache_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void write_back_data_cache_all_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void invalidate_instruction_cache_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void unmap_all_tlb_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void get_memory_size_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void get_time_recomp(uint8_t* rdram, recomp_context* ctx);
// The low word wraps about every 91.6 seconds (2^32 / 46.875 MHz), so intervals need unsigned
// subtraction.
RECOMP_FUNC void get_count_recomp(uint8_t* rdram, recomp_context* ctx);
// 0x80001000 and 0xA0001000 both give 0x00001000, while 0x00001000 itself gives 0xFFFFFFFF.
RECOMP_FUNC void virtual_to_physical_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void set_fpu_control_status_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void create_vi_manager_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_set_event_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_swap_buffer_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_get_current_framebuffer_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_black_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_set_mode_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_set_y_scale_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void vi_set_special_features_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void rsp_task_load_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void rsp_task_yield_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void rsp_task_yielded_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void dp_set_next_buffer_recomp(uint8_t* rdram, recomp_context* ctx);
// Bit p of the mask stands for port p: controllers in ports 0 and 2 give 5.
RECOMP_FUNC void controller_init_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void controller_start_query_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void controller_get_query_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void controller_start_read_recomp(uint8_t* rdram, recomp_context* ctx);
// Stick values are clamped to -1..1 before scaling: 0.5 stores 40, 1.5 stores 80 and NaN stores 0.
RECOMP_FUNC void controller_get_read_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void controller_request_noop_recomp(uint8_t* rdram, recomp_context* ctx);
// The record is filled before the pak check, so it is written even on failure. Channel 4 or above
// counts as unconnected and gives 1.
RECOMP_FUNC void motor_init_recomp(uint8_t* rdram, recomp_context* ctx);
// Takes the channel from the record motor_init filled, and answers 0 even when no rumble callback
// is set.
RECOMP_FUNC void motor_start_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void motor_stop_recomp(uint8_t* rdram, recomp_context* ctx);
RECOMP_FUNC void ai_set_frequency_recomp(uint8_t* rdram, recomp_context* ctx);
