// The console-OS hooks at their guest addresses, in address order. The hooks
// live in tf_port_tf_os (and the task start in tf_port_diag), which start-up
// links as plain libraries; these registrations are what executables link
// whole, and they pull the hooks in.
#include "src/diag/task_start.h"
#include "game/guest/registry.h"
#include "game/os/sym.h"
#include "src/tf_os/hooks.h"

namespace tf {

GUEST_HOOK(map_tlb_hook);
GUEST_HOOK(unmap_tlb_hook);
GUEST_HOOK(set_event_message_hook);
GUEST_HOOK(pi_dma_hook);
GUEST_HOOK(ai_next_buffer_hook);
GUEST_HOOK(ai_status_hook);
GUEST_HOOK(faulted_thread_hook);
GUEST_HOOK(pak_probe_begin_hook);
GUEST_HOOK(pak_probe_end_hook);
GUEST_HOOK(vm_region_hook);
GUEST_HOOK(widen_view_cull_hook);
GUEST_HOOK(task_start_hook);

}  // namespace tf
