// The runtime's console-OS wrappers in the function table, at the guest
// addresses of the console routines they replace. The receive routine's
// address is the game's; every other address here is our own choice, in
// free space of the console-OS area right after it (game/os/sym.h).
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "lib/runtime/os_wrappers.h"

GUEST_WRAPPER(receive_message_recomp);
GUEST_WRAPPER(initialize_os_recomp);
GUEST_WRAPPER(create_thread_recomp);
GUEST_WRAPPER(start_thread_recomp);
GUEST_WRAPPER(set_thread_priority_recomp);
GUEST_WRAPPER(create_message_queue_recomp);
GUEST_WRAPPER(send_message_recomp);
GUEST_WRAPPER(jam_message_recomp);
GUEST_WRAPPER(disable_interrupts_recomp);
GUEST_WRAPPER(restore_interrupts_recomp);
GUEST_WRAPPER(set_interrupt_mask_recomp);
GUEST_WRAPPER(write_back_data_cache_recomp);
GUEST_WRAPPER(invalidate_data_cache_recomp);
GUEST_WRAPPER(write_back_data_cache_all_recomp);
GUEST_WRAPPER(invalidate_instruction_cache_recomp);
GUEST_WRAPPER(unmap_all_tlb_recomp);
GUEST_WRAPPER(get_memory_size_recomp);
GUEST_WRAPPER(get_time_recomp);
GUEST_WRAPPER(get_count_recomp);
GUEST_WRAPPER(virtual_to_physical_recomp);
GUEST_WRAPPER(set_fpu_control_status_recomp);
GUEST_WRAPPER(create_vi_manager_recomp);
GUEST_WRAPPER(vi_set_event_recomp);
GUEST_WRAPPER(vi_swap_buffer_recomp);
GUEST_WRAPPER(vi_get_current_framebuffer_recomp);
GUEST_WRAPPER(vi_black_recomp);
GUEST_WRAPPER(vi_set_mode_recomp);
GUEST_WRAPPER(vi_set_y_scale_recomp);
GUEST_WRAPPER(vi_set_special_features_recomp);
GUEST_WRAPPER(rsp_task_load_recomp);
GUEST_WRAPPER(rsp_task_yield_recomp);
GUEST_WRAPPER(rsp_task_yielded_recomp);
GUEST_WRAPPER(dp_set_next_buffer_recomp);
GUEST_WRAPPER(controller_init_recomp);
GUEST_WRAPPER(controller_start_query_recomp);
GUEST_WRAPPER(controller_get_query_recomp);
GUEST_WRAPPER(controller_start_read_recomp);
GUEST_WRAPPER(controller_get_read_recomp);
GUEST_WRAPPER(controller_request_noop_recomp);
GUEST_WRAPPER(motor_init_recomp);
GUEST_WRAPPER(motor_start_recomp);
GUEST_WRAPPER(motor_stop_recomp);
GUEST_WRAPPER(ai_set_frequency_recomp);
