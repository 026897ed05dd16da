// The console-OS hooks at their guest addresses, in address order. The hooks
// live in tf_port_tf_os (and the task start in tf_port_diag), which start-up
// links as plain libraries; these registrations are what executables link
// whole, and they pull the hooks in.
#include "src/diag/task_start.h"
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "src/tf_os/hooks.h"

namespace tf {

GUEST_HOOK(sym::map_tlb_hook, map_tlb_hook);
GUEST_HOOK(sym::unmap_tlb_hook, unmap_tlb_hook);
GUEST_HOOK(sym::set_event_message_hook, set_event_message_hook);
GUEST_HOOK(sym::pi_dma_hook, pi_dma_hook);
GUEST_HOOK(sym::ai_next_buffer_hook, ai_next_buffer_hook);
GUEST_HOOK(sym::ai_status_hook, ai_status_hook);
GUEST_HOOK(sym::faulted_thread_hook, faulted_thread_hook);
GUEST_HOOK(sym::pak_probe_begin_hook, pak_probe_begin_hook);
GUEST_HOOK(sym::pak_probe_end_hook, pak_probe_end_hook);
GUEST_HOOK(sym::vm_region_hook, vm_region_hook);
GUEST_HOOK(sym::widen_view_cull_hook, widen_view_cull_hook);
GUEST_HOOK(sym::task_start_hook, task_start_hook);

}  // namespace tf
