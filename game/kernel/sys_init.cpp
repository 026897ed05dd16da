// sys_init (0x0021DB50).
#include "game/kernel/sys_init.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/kernel/dma.h"
#include "game/kernel/heap.h"
#include "game/kernel/vmem.h"
#include "game/kernel/worker.h"

namespace game::kernel {

static_assert(DmaRecord::base + DmaRecord::size == SysMemory::base);
static_assert(SysMemory::base + SysMemory::size == WorkerRecord::base);

/// 0x0021DB50 sys_init: sizes, clears and creates the game heap, then starts
/// the worker, the DMA thread, paging and the resource manager.
void sys_init(Guest& g) {
  uint32_t ram = guest::call_guest<uint32_t>(g, sym::get_memory_size_recomp);
  uint32_t end = guest::kKseg0 + ram - (ram == guest::kBaseRdramSize ? 0 : vm::kCodeCopyReserve);
  g.write(SysMemory::base, SysMemory::ram_size, ram);
  g.write(SysMemory::base, SysMemory::heap_end, end);
  guest::call_guest(g, sym::mem_set, kGameHeapStart, 0, end - kGameHeapStart);
  heap_init(g, kGameHeap, kGameHeapStart, end - kGameHeapStart);
  worker_start(g, WorkerRecord::base, kWorkerThreadId);
  dma_thread_start(g, DmaRecord::base, kDmaThreadId);
  vmem_init(g);
  guest::call_guest(g, sym::res_init, guest::unread, kResourceLoaderThreadId);
}
GUEST_ROUTINE(sys_init);

}  // namespace game::kernel
