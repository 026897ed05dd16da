// The runtime's console-OS wrappers in the function table, at the guest
// addresses of the console routines they replace. The receive routine's
// address is the game's; every other address here is our own choice, in
// free space of the console-OS area right after it (game/os/sym.h).
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "lib/runtime/os_wrappers.h"

GUEST_WRAPPER(sym::receive_message_recomp, receive_message_recomp);
GUEST_WRAPPER(sym::initialize_os_recomp, initialize_os_recomp);
GUEST_WRAPPER(sym::create_thread_recomp, create_thread_recomp);
GUEST_WRAPPER(sym::start_thread_recomp, start_thread_recomp);
GUEST_WRAPPER(sym::set_thread_priority_recomp, set_thread_priority_recomp);
GUEST_WRAPPER(sym::create_message_queue_recomp, create_message_queue_recomp);
GUEST_WRAPPER(sym::send_message_recomp, send_message_recomp);
GUEST_WRAPPER(sym::jam_message_recomp, jam_message_recomp);
GUEST_WRAPPER(sym::disable_interrupts_recomp, disable_interrupts_recomp);
GUEST_WRAPPER(sym::restore_interrupts_recomp, restore_interrupts_recomp);
GUEST_WRAPPER(sym::set_interrupt_mask_recomp, set_interrupt_mask_recomp);
GUEST_WRAPPER(sym::write_back_data_cache_recomp, write_back_data_cache_recomp);
GUEST_WRAPPER(sym::invalidate_data_cache_recomp, invalidate_data_cache_recomp);
GUEST_WRAPPER(sym::write_back_data_cache_all_recomp, write_back_data_cache_all_recomp);
GUEST_WRAPPER(sym::invalidate_instruction_cache_recomp, invalidate_instruction_cache_recomp);
GUEST_WRAPPER(sym::unmap_all_tlb_recomp, unmap_all_tlb_recomp);
GUEST_WRAPPER(sym::get_memory_size_recomp, get_memory_size_recomp);
GUEST_WRAPPER(sym::get_time_recomp, get_time_recomp);
GUEST_WRAPPER(sym::get_count_recomp, get_count_recomp);
GUEST_WRAPPER(sym::virtual_to_physical_recomp, virtual_to_physical_recomp);
GUEST_WRAPPER(sym::set_fpu_control_status_recomp, set_fpu_control_status_recomp);
GUEST_WRAPPER(sym::create_vi_manager_recomp, create_vi_manager_recomp);
GUEST_WRAPPER(sym::vi_set_event_recomp, vi_set_event_recomp);
GUEST_WRAPPER(sym::vi_swap_buffer_recomp, vi_swap_buffer_recomp);
GUEST_WRAPPER(sym::vi_get_current_framebuffer_recomp, vi_get_current_framebuffer_recomp);
GUEST_WRAPPER(sym::vi_black_recomp, vi_black_recomp);
GUEST_WRAPPER(sym::vi_set_mode_recomp, vi_set_mode_recomp);
GUEST_WRAPPER(sym::vi_set_y_scale_recomp, vi_set_y_scale_recomp);
GUEST_WRAPPER(sym::vi_set_special_features_recomp, vi_set_special_features_recomp);
GUEST_WRAPPER(sym::rsp_task_load_recomp, rsp_task_load_recomp);
GUEST_WRAPPER(sym::rsp_task_yield_recomp, rsp_task_yield_recomp);
GUEST_WRAPPER(sym::rsp_task_yielded_recomp, rsp_task_yielded_recomp);
GUEST_WRAPPER(sym::dp_set_next_buffer_recomp, dp_set_next_buffer_recomp);
GUEST_WRAPPER(sym::controller_init_recomp, controller_init_recomp);
GUEST_WRAPPER(sym::controller_start_query_recomp, controller_start_query_recomp);
GUEST_WRAPPER(sym::controller_get_query_recomp, controller_get_query_recomp);
GUEST_WRAPPER(sym::controller_start_read_recomp, controller_start_read_recomp);
GUEST_WRAPPER(sym::controller_get_read_recomp, controller_get_read_recomp);
GUEST_WRAPPER(sym::controller_request_noop_recomp, controller_request_noop_recomp);
GUEST_WRAPPER(sym::motor_init_recomp, motor_init_recomp);
GUEST_WRAPPER(sym::motor_start_recomp, motor_start_recomp);
GUEST_WRAPPER(sym::motor_stop_recomp, motor_stop_recomp);
GUEST_WRAPPER(sym::ai_set_frequency_recomp, ai_set_frequency_recomp);
