// Virtual-memory paging of the TLB-mapped regions backed by the ROM: the
// second code section at 0x00400000 and the regions the game registers above
// it. With 8 MiB the code section is copied whole and mapped once; the port
// commits and fills every registered region at once, so the demand-paging
// machinery (a paging thread, a page loader, 24 page frames) waits idle for
// faults that the platform never delivers.
#pragma once

#include <cstdint>

#include "game/kernel/os_calls.h"
#include "game/records/kernel/vmem.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Guest;

void vmem_init(Guest& g);
uint32_t vmem_tlb_next(Guest& g);
void vmem_map_page(Guest& g, uint32_t page, uint32_t slot, guest::Unread thread_id, uint32_t map);
void vmem_slot_unmap(Guest& g, uint32_t slot);
void vmem_page_fault(Guest& g, guest::Unread msg);
uint32_t vmem_stats_tick(Guest& g);
void vmem_map_code_view(Guest& g);
uint32_t vmem_region_register(Guest& g, uint32_t size, guest::Unread arg1, uint32_t rom);
void vmem_region_unregister(Guest& g, uint32_t addr);
void vmem_get_stats(Guest& g, uint32_t out);
void vmem_thread(Guest& g);
void vmem_loader_thread(Guest& g);
void slot_list_remove(Guest& g, uint32_t list, uint32_t slot);
void slot_list_push_tail(Guest& g, uint32_t list, uint32_t slot);
void slot_list_push_head(Guest& g, uint32_t list, uint32_t slot);
uint32_t vmem_find_region(Guest& g, uint32_t page);
uint32_t vmem_take_slot(Guest& g);
void vmem_handle_unregister(Guest& g, uint32_t msg);
void vmem_handle_register(Guest& g, uint32_t msg);
void vmem_page_loaded(Guest& g, uint32_t req);

}  // namespace game::kernel
