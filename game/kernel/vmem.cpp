// Virtual-memory paging (0x0028FBE8..0x0029129C): start-up, the TLB and
// slot bookkeeping, the fault path, region registration and the paging and
// loader threads. Only the paging thread changes the regions, slots and TLB
// table; other threads reach it through its queue. Cache calls do nothing
// here and are left out.
#include "game/kernel/vmem.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/dma.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "lib/runtime/error.h"

namespace game::kernel {

namespace {

using S = PageSlot;
using T = TlbEntry;
using Rg = VmRegion;
using PR = PageRequest;
using FT = FaultedThread;
using Q = os::MessageQueue;
using namespace vmem_data;

constexpr uint8_t kNone = 0xFF;
constexpr uint16_t kNoPage = 0xFFFF;
constexpr uint32_t kNoPhys = 0xFFFFFFFF;
constexpr uint32_t kFramesPhys = guest::physical(vm::kFrames);
constexpr uint32_t kLastTlb = 23;

// The second code section: its ROM bus address, size and virtual window.
constexpr uint32_t kCodeRom = 0xB00C4000;
constexpr uint32_t kCodeBytes = 0x16EA0;
constexpr uint16_t kCodeFirstPage = 0x400;
constexpr uint16_t kCodePages = 0x80;
constexpr uint32_t kCodeVaddr = 0x00400000;
constexpr uint32_t kCodePageMask = 0x7E000;  // 256 KiB pages
constexpr uint32_t kCodeHalf = 0x40000;

// Faulted-thread causes the pager serves.
constexpr uint32_t kCauseMask = 0x7C;
constexpr uint32_t kCauseTlbA = 4, kCauseTlbB = 8;
constexpr uint32_t kBootEntry = guest::memory_map::kGameEntry;

constexpr uint32_t kRegionFlags = 3;  // pinned and persistent

uint32_t frame_phys(uint8_t slot_no) { return slot_no == kNone ? kNoPhys : kFramesPhys + vm::kPageSize * slot_no; }

uint32_t lru_head(const Guest& g) { return g.u32(vm::kLru); }

uint32_t map_byte(const Guest& g, uint32_t region, uint32_t page) {
  return g.read(region, Rg::page_map) + (page - g.read(region, Rg::first_page));
}

// Maps entry t as its two halves say (4 KiB pages).
void map_entry(Guest& g, uint32_t t) {
  uint32_t e = vm::tlb_entry(t);
  guest::call_guest(g, sym::map_tlb_hook, t, 0u, g.read(e, T::pair_page) * vm::kPageSize,
                    frame_phys(g.read(e, T::even_slot)), frame_phys(g.read(e, T::odd_slot)));
}

// The half of entry t that maps page.
Field<uint8_t> half_for(uint32_t page) { return (page & 1) == 0 ? T::even_slot : T::odd_slot; }

// The page held by slot s is no longer resident anywhere.
void forget_page(Guest& g, uint32_t s) {
  uint16_t page = g.read(s, S::page);
  if (page == kNoPage) return;
  if (uint32_t region = vmem_find_region(g, page)) g.write_u8(map_byte(g, region, page), kNone);
  g.write(s, S::page, kNoPage);
}

// The head of the LRU list, out of the list, unmapped and emptied.
uint32_t take_lru_slot(Guest& g) {
  uint32_t s = lru_head(g);
  slot_list_remove(g, vm::kLru, s);
  vmem_slot_unmap(g, s);
  forget_page(g, s);
  g.write(s, S::age, 0);
  return s;
}

void restart_thread(Guest& g, uint32_t thread) {
  g.write(thread, FT::unk_12, 2);
  os::start_thread(g, thread);
}

// A fault the pager cannot serve: wait the span of the data image, then
// restart the game from its boot entry. That entry is not in this system's
// lookup, so the lookup's fatal path ends the game here.
void fatal_fault(Guest& g, uint32_t thread, uint32_t span_word) {
  uint64_t span = g.u64(span_word);
  uint64_t start = guest::call_guest<uint64_t>(g, sym::get_time_recomp);
  while (guest::call_guest<uint64_t>(g, sym::get_time_recomp) - start < span) {
  }
  guest::call_guest(g, sym::set_interrupt_mask_recomp, 1u);
  guest::call_guest(g, kBootEntry);
  g.write_s32(kRestartWord, -1);
  restart_thread(g, thread);
}

}  // namespace

/// 0x0028FBE8 vmem_init: the paging state, the copy and mapping of the
/// second code section (above 4 MiB), the fault event and the paging thread.
void vmem_init(Guest& g) {
  uint32_t mem = guest::os::memory_size.get(g);
  uint32_t top = guest::kKseg0 + mem - vm::kCodeCopyReserve;
  if (top < guest::kKseg0 + guest::kBaseRdramSize) top = 0;
  g.fill(vm::kStateStart, 0, vm::kStateEnd - vm::kStateStart);
  g.fill(vm::kCodePageMap, kNone, kCodePages);
  //! faithful: this also leaves every slot's age at 0xFFFFFFFF.
  g.fill(vm::kSlots, kNone, S::size * vm::kSlotCount);
  guest::call_guest(g, sym::unmap_all_tlb_recomp);
  for (uint32_t t = 0; t < vm::kSlotCount; t++) {
    g.write(vm::tlb_entry(t), T::pair_page, kNoPage);
    g.write(vm::tlb_entry(t), T::even_slot, kNone);
    g.write(vm::tlb_entry(t), T::odd_slot, kNone);
  }
  g.write_u32(vm::kLru, 0);
  g.write_u32(vm::kLru + 4, 0);
  for (uint32_t i = 0; i < vm::kSlotCount; i++) {
    uint32_t s = vm::slot(i);
    g.write(s, S::next, 0);
    g.write(s, S::prev, 0);
    slot_list_push_tail(g, vm::kLru, s);
    g.write(s, S::frame, static_cast<uint8_t>(i));
  }
  os::create_queue(g, vm::kQueue, vm::kQueueBuffer, vm::kQueueCapacity);
  os::create_queue(g, vm::kFreeRequests, vm::kFreeRequestsBuffer, vm::kRequestCount);
  os::create_queue(g, vm::kLoadQueue, vm::kLoadQueueBuffer, vm::kRequestCount);
  g.write(vm::kCodeRegion, Rg::next, 0);
  g.write(vm::kCodeRegion, Rg::first_page, kCodeFirstPage);
  g.write(vm::kCodeRegion, Rg::page_count, kCodePages);
  g.write(vm::kCodeRegion, Rg::rom, kCodeRom);
  g.write(vm::kCodeRegion, Rg::page_map, vm::kCodePageMap);
  g.write_u16(vm::kNextTlb, 0);
  if (mem > 0x4FFFFFu) dma_read_sync(g, DmaRecord::base, kCodeRom, kCodeBytes, top);
  if (top != 0) {
    // Entry 0 holds the whole section for good; the pager keeps to the others.
    uint32_t phys = top - guest::kKseg0;  // top lies in KSEG0
    guest::call_guest(g, sym::map_tlb_hook, 0u, kCodePageMask, kCodeVaddr, phys, phys + kCodeHalf);
    g.write_u16(vm::kFirstTlb, 1);
    g.write_u16(vm::kNextTlb, 1);
  }
  for (uint32_t i = 0; i < vm::kRequestCount; i++) os::send(g, vm::kFreeRequests, vm::request(i), os::kBlock);
  g.write_u16(vm::kFaultMessage, static_cast<uint16_t>(VmMessage::fault));
  guest::call_guest(g, sym::set_event_message_hook, vm::kFaultEvent, vm::kQueue, vm::kFaultMessage);
  os::create_thread(g, vm::kPagerThread, vm::kPagerThreadId, sym::vmem_thread, 0, vm::kPagerStackTop,
                    vm::kPagerPriority);
  os::start_thread(g, vm::kPagerThread);
}
GUEST_ROUTINE(vmem_init);

/// 0x0028FEA8 vmem_tlb_next: the next paging TLB entry, round robin from
/// the first the pager may use; the slots it mapped lose their mapping.
uint32_t vmem_tlb_next(Guest& g) {
  uint32_t t = g.u16(vm::kNextTlb);
  g.write_u16(vm::kNextTlb, static_cast<uint16_t>(t + 1 > kLastTlb ? g.u16(vm::kFirstTlb) : t + 1));
  uint32_t e = vm::tlb_entry(t);
  for (Field<uint8_t> half : {T::even_slot, T::odd_slot}) {
    uint8_t s = g.read(e, half);
    if (s != kNone) g.write(vm::slot(s), S::tlb, kNone);
    g.write(e, half, kNone);
  }
  return t;
}
GUEST_ROUTINE(vmem_tlb_next);

/// 0x0028FF68 vmem_map_page: maps page to slot s, sharing the TLB entry of
/// its pair partner when that is mapped. map is the page's page-map byte.
/// The thread id byte is not used.
void vmem_map_page(Guest& g, uint32_t page, uint32_t s, guest::Unread, uint32_t map) {
  bool even = (page & 1) == 0;
  uint8_t partner = g.u8(even ? map + 1 : map - 1);
  uint8_t frame = g.read(s, S::frame);
  uint32_t t;
  if (partner != kNone && g.read(vm::slot(partner), S::tlb) != kNone) {
    t = g.read(vm::slot(partner), S::tlb);
    g.write(vm::tlb_entry(t), half_for(page), frame);
  } else {
    t = vmem_tlb_next(g);
    uint32_t e = vm::tlb_entry(t);
    g.write(e, half_for(page), frame);
    if (partner != kNone) {
      uint32_t p = vm::slot(partner);
      g.write(e, half_for(page ^ 1), g.read(p, S::frame));
      g.write(p, S::tlb, static_cast<uint8_t>(t));
      slot_list_remove(g, vm::kLru, p);
      slot_list_push_tail(g, vm::kLru, p);
    }
    g.write(e, T::pair_page, static_cast<uint16_t>(page & ~1u));
  }
  g.write(s, S::page, static_cast<uint16_t>(page));
  g.write(s, S::tlb, static_cast<uint8_t>(t));
  g.write_u8(map, frame);
  map_entry(g, t);
}
GUEST_ROUTINE(vmem_map_page);

/// 0x002902B8 vmem_slot_unmap: takes slot s out of its TLB entry, which keeps
/// mapping the partner page if it holds one and is freed otherwise.
void vmem_slot_unmap(Guest& g, uint32_t s) {
  uint8_t t = g.read(s, S::tlb);
  if (t == kNone) return;
  uint32_t e = vm::tlb_entry(t);
  uint16_t page = g.read(s, S::page);
  g.write(e, half_for(page), kNone);
  if (g.read(e, half_for(page ^ 1u)) != kNone) {
    map_entry(g, t);
  } else {
    guest::call_guest(g, sym::unmap_tlb_hook, static_cast<uint32_t>(t));
    g.write(e, T::pair_page, kNoPage);
  }
  g.write(s, S::tlb, kNone);
}
GUEST_ROUTINE(vmem_slot_unmap);

/// 0x00290424 vmem_page_fault: serves a TLB miss of the faulted thread. A
/// page not resident is loaded into the least recently used slot by the
/// loader (the thread stays stopped until it is in); a resident page whose
/// entry was reused is mapped again and the thread restarted. A fault
/// outside every region, or of another cause, is fatal.
void vmem_page_fault(Guest& g, guest::Unread) {
  uint32_t thread = guest::call_guest<uint32_t>(g, sym::faulted_thread_hook);
  // The port answers 0: no thread has faulted, so there is nothing to serve.
  if (thread == 0) return;
  uint32_t cause = g.read(thread, FT::cause) & kCauseMask;
  if (cause != kCauseTlbA && cause != kCauseTlbB) {
    fatal_fault(g, thread, kWaitOtherCause);
    return;
  }
  g.write(VmStats::base, VmStats::faults, g.read(VmStats::base, VmStats::faults) + 1);
  uint32_t bad = g.read(thread, FT::bad_vaddr);
  uint32_t page = bad / vm::kPageSize;
  uint32_t region = vmem_find_region(g, page);
  if (region == 0) {
    fatal_fault(g, thread, kWaitOutsideRegions);
    return;
  }
  g.write(VmStats::base, VmStats::last_fault, bad);
  uint32_t map = map_byte(g, region, page);
  uint8_t resident = g.u8(map);
  if (resident == kNone) {
    uint32_t q = os::receive_value(g, vm::kFreeRequests);
    g.write(VmStats::base, VmStats::loads, g.read(VmStats::base, VmStats::loads) + 1);
    g.write(q, PR::size, vm::kPageSize);
    g.write(q, PR::rom, g.read(region, Rg::rom) + (page - g.read(region, Rg::first_page)) * vm::kPageSize);
    uint32_t s = take_lru_slot(g);
    g.write(q, PR::slot, s);
    g.write(q, PR::page, static_cast<uint16_t>(page));
    g.write(q, PR::map, map);
    g.write(q, PR::thread, thread);
    os::send(g, vm::kLoadQueue, q, os::kBlock);
    return;
  }
  uint32_t s = vm::slot(resident);
  if (g.read(s, S::tlb) == kNone) {
    slot_list_remove(g, vm::kLru, s);
    vmem_map_page(g, page, s, guest::unread, map);
    slot_list_push_tail(g, vm::kLru, s);
  }
  restart_thread(g, thread);
}
GUEST_ROUTINE(vmem_page_fault);

/// 0x002908F0 vmem_stats_tick: ages every slot by one and writes the age
/// range (before the step), the LRU slot's age and the bytes of all regions.
/// Returns the LRU slot's age. No callers.
uint32_t vmem_stats_tick(Guest& g) {
  uint32_t oldest = 0, youngest = 0xFFFFFFFF;
  for (uint32_t i = 0; i < vm::kSlotCount; i++) {
    uint32_t age = g.read(vm::slot(i), S::age);
    if (age > oldest) oldest = age;
    if (age < youngest) youngest = age;
    g.write(vm::slot(i), S::age, age + 1);
  }
  uint32_t bytes = 0;
  for (uint32_t r = vm::kCodeRegion; r != 0; r = g.read(r, Rg::next))
    bytes += g.read(r, Rg::page_count) * vm::kPageSize;
  uint32_t lru_age = g.read(lru_head(g), S::age);
  g.write(VmStats::base, VmStats::age_max, oldest);
  g.write(VmStats::base, VmStats::age_min, youngest);
  g.write(VmStats::base, VmStats::lru_age, lru_age);
  g.write(VmStats::base, VmStats::region_bytes, bytes);
  return lru_age;
}
GUEST_ROUTINE(vmem_stats_tick);

/// 0x00290984 vmem_map_code_view: the first code window, virtual 0x00200000
/// as two 1 MiB pages of physical 0, in TLB entry 31. No callers: the port's
/// game entry makes this mapping itself.
void vmem_map_code_view(Guest& g) {
  guest::call_guest(g, sym::map_tlb_hook, 31u, 0x1FE000u, 0x00200000u, 0u, 0x100000u);
}
GUEST_ROUTINE(vmem_map_code_view);

/// 0x002909C0 vmem_region_register: a region of size bytes backed by the ROM
/// from rom, placed by the paging thread above the last region and then
/// committed and filled by the port. a1 is not read. Returns the region's
/// virtual address.
uint32_t vmem_region_register(Guest& g, uint32_t size, guest::Unread, uint32_t rom) {
  uint32_t pages = (size + 0xFFFu) / vm::kPageSize;
  uint32_t map_bytes = (pages + 1) & ~1u;
  using M = VmRegisterMessage;
  guest::GuestFrame frame(g, M::size + Q::size + 4);
  uint32_t msg = frame.addr();
  uint32_t reply = frame.addr(M::size);
  os::create_queue(g, reply, frame.addr(M::size + Q::size), 1);
  // The resource manager ignores the name label; none is passed.
  uint32_t handle = guest::call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, map_bytes + Rg::size + 4 * pages,
                                                kRegionFlags, guest::unread);
  // Registration runs at start-up, where the heap cannot be full; without a
  // record the paging state would be written through a null handle.
  if (handle == 0) {
    rt::error_report("Could not allocate the record of a virtual-memory region of %u bytes.", size);
    RT_FATAL(1);
  }
  uint32_t region = g.u32(handle);  // a handle's first word is its data pointer
  g.write(region, Rg::handle, handle);
  g.write(region, Rg::rom, rom);
  g.write(msg, M::kind, static_cast<uint16_t>(VmMessage::register_region));
  g.write(msg, M::region_size, size);
  g.write(msg, M::region, region);
  g.write(msg, M::reply_queue, reply);
  os::send(g, vm::kQueue, msg, os::kBlock);
  uint32_t vaddr = os::receive_value(g, reply);
  // The hook reads v0, s2 and s3; s2 and s3 are the caller's to keep.
  uint32_t s2 = g.gpr(reg::s2), s3 = g.gpr(reg::s3);
  g.set_v0(vaddr);
  g.set_gpr(reg::s2, size);
  g.set_gpr(reg::s3, rom);
  guest::call_guest(g, sym::vm_region_hook);
  g.set_gpr(reg::s2, s2);
  g.set_gpr(reg::s3, s3);
  return vaddr;
}
GUEST_ROUTINE(vmem_region_register);

/// 0x00290A90 vmem_region_unregister: takes the region at addr out of the
/// paging system and frees its record. No callers.
void vmem_region_unregister(Guest& g, uint32_t addr) {
  using M = VmUnregisterMessage;
  guest::GuestFrame frame(g, M::size + Q::size + 4);
  uint32_t msg = frame.addr();
  uint32_t reply = frame.addr(M::size);
  os::create_queue(g, reply, frame.addr(M::size + Q::size), 1);
  g.write(msg, M::kind, static_cast<uint16_t>(VmMessage::unregister));
  g.write(msg, M::address, addr);
  g.write(msg, M::reply_queue, reply);
  os::send(g, vm::kQueue, msg, os::kBlock);
  uint32_t region = os::receive_value(g, reply);
  if (region != 0) guest::call_guest(g, sym::mem_free, guest::unread, g.read(region, Rg::handle));
}
GUEST_ROUTINE(vmem_region_unregister);

/// 0x00290B08 vmem_get_stats: copies the 32 bytes of the statistics to out.
void vmem_get_stats(Guest& g, uint32_t out) { g.copy(out, VmStats::base, VmStats::size); }
GUEST_ROUTINE(vmem_get_stats);

/// 0x00290B58 vmem_thread: starts the page loader, then serves the paging
/// queue for ever; messages of an unknown kind are ignored.
void vmem_thread(Guest& g) {
  os::create_thread(g, vm::kLoaderThread, vm::kLoaderThreadId, sym::vmem_loader_thread, 0, vm::kLoaderStackTop,
                    vm::kLoaderPriority);
  os::start_thread(g, vm::kLoaderThread);
  for (;;) {
    uint32_t msg = os::receive_value(g, vm::kQueue);
    switch (static_cast<VmMessage>(g.u16(msg))) {
      case VmMessage::page_loaded: vmem_page_loaded(g, msg); break;
      case VmMessage::fault: vmem_page_fault(g, guest::unread); break;
      case VmMessage::unregister: vmem_handle_unregister(g, msg); break;
      case VmMessage::register_region: vmem_handle_register(g, msg); break;
      default: break;
    }
  }
}
GUEST_ROUTINE(vmem_thread);

/// 0x00290C44 vmem_loader_thread: reads each requested page into its slot's
/// frame through the DMA thread, unless it became resident meanwhile, and
/// sends the request back to the paging thread.
void vmem_loader_thread(Guest& g) {
  //! faithful: the loader makes a one-message queue it never uses.
  guest::GuestFrame frame(g, Q::size + 4);
  os::create_queue(g, frame.addr(), frame.addr(Q::size), 1);
  for (;;) {
    uint32_t q = os::receive_value(g, vm::kLoadQueue);
    if (g.u8(g.read(q, PR::map)) == kNone) {
      uint32_t dst = vm::kFrames + vm::kPageSize * g.read(g.read(q, PR::slot), S::frame);
      dma_read_sync(g, DmaRecord::base, g.read(q, PR::rom), (g.read(q, PR::size) + 1) & ~1u, dst);
    }
    g.write(q, PR::kind, static_cast<uint16_t>(VmMessage::page_loaded));
    os::send(g, vm::kQueue, q, os::kBlock);
  }
}
GUEST_ROUTINE(vmem_loader_thread);

/// 0x00290D2C slot_list_remove: unlinks slot s; its own links stay.
void slot_list_remove(Guest& g, uint32_t list, uint32_t s) {
  uint32_t prev = g.read(s, S::prev), next = g.read(s, S::next);
  if (prev != 0)
    g.write(prev, S::next, next);
  else
    g.write_u32(list, next);
  if (next != 0)
    g.write(next, S::prev, prev);
  else
    g.write_u32(list + 4, prev);
}
GUEST_ROUTINE(slot_list_remove);

/// 0x00290D80 slot_list_push_tail.
void slot_list_push_tail(Guest& g, uint32_t list, uint32_t s) {
  uint32_t tail = g.u32(list + 4);
  g.write(s, S::next, 0);
  g.write(s, S::prev, tail);
  if (tail != 0)
    g.write(tail, S::next, s);
  else
    g.write_u32(list, s);
  g.write_u32(list + 4, s);
}
GUEST_ROUTINE(slot_list_push_tail);

/// 0x00290DB0 slot_list_push_head. No callers.
void slot_list_push_head(Guest& g, uint32_t list, uint32_t s) {
  uint32_t head = g.u32(list);
  g.write(s, S::prev, 0);
  g.write(s, S::next, head);
  if (head != 0)
    g.write(head, S::prev, s);
  else
    g.write_u32(list + 4, s);
  g.write_u32(list, s);
}
GUEST_ROUTINE(slot_list_push_head);

/// 0x00290DE0 vmem_find_region: the region holding page, or 0.
uint32_t vmem_find_region(Guest& g, uint32_t page) {
  for (uint32_t r = vm::kCodeRegion; r != 0; r = g.read(r, Rg::next)) {
    uint32_t first = g.read(r, Rg::first_page);
    if (page >= first && page < first + g.read(r, Rg::page_count)) return r;
  }
  return 0;
}
GUEST_ROUTINE(vmem_find_region);

/// 0x00290E28 vmem_take_slot: the least recently used slot, out of the list
/// and emptied. No callers.
uint32_t vmem_take_slot(Guest& g) { return take_lru_slot(g); }
GUEST_ROUTINE(vmem_take_slot);

/// 0x00290EF4 vmem_handle_unregister: the paging thread's side of
/// vmem_region_unregister. Unlinks the region, drops its resident pages and
/// replies with its record (0 when no registered region starts there).
void vmem_handle_unregister(Guest& g, uint32_t msg) {
  using M = VmUnregisterMessage;
  uint32_t page = g.read(msg, M::address) / vm::kPageSize;
  uint32_t prev = vm::kCodeRegion;
  uint32_t r = g.read(prev, Rg::next);
  while (r != 0 && g.read(r, Rg::first_page) != page) {
    prev = r;
    r = g.read(r, Rg::next);
  }
  if (r != 0) {
    g.write(prev, Rg::next, g.read(r, Rg::next));
    uint32_t map = g.read(r, Rg::page_map);
    for (uint32_t i = 0; i < g.read(r, Rg::page_count); i++) {
      uint8_t s = g.u8(map + i);
      if (s == kNone) continue;
      vmem_slot_unmap(g, vm::slot(s));
      g.write(vm::slot(s), S::page, kNoPage);
    }
  }
  os::send(g, g.read(msg, M::reply_queue), r, os::kBlock);
}
GUEST_ROUTINE(vmem_handle_unregister);

/// 0x00290FF4 vmem_handle_register: the paging thread's side of
/// vmem_region_register. The region goes after the last one, from the next
/// even page, with no page resident; replies with its virtual address.
void vmem_handle_register(Guest& g, uint32_t msg) {
  using M = VmRegisterMessage;
  uint32_t region = g.read(msg, M::region);
  uint32_t pages = (g.read(msg, M::region_size) + 0xFFFu) / vm::kPageSize;
  g.write(region, Rg::page_map, region + Rg::size);
  uint32_t last = vm::kCodeRegion;
  while (g.read(last, Rg::next) != 0) last = g.read(last, Rg::next);
  uint32_t base = (g.read(last, Rg::first_page) + g.read(last, Rg::page_count) + 1u) & ~1u;
  g.write(region, Rg::first_page, static_cast<uint16_t>(base));
  g.write(region, Rg::page_count, static_cast<uint16_t>(pages));
  g.write(region, Rg::next, 0);
  g.write(last, Rg::next, region);
  g.fill(region + Rg::size, kNone, (pages + 1) & ~1u);
  os::send(g, g.read(msg, M::reply_queue), base * vm::kPageSize, os::kBlock);
}
GUEST_ROUTINE(vmem_handle_register);

/// 0x002910B0 vmem_page_loaded: maps a loaded page (or, when another fault
/// brought it in meanwhile, gives the slot back for reuse first), restarts
/// the faulted thread and frees the request.
void vmem_page_loaded(Guest& g, uint32_t q) {
  uint32_t s = g.read(q, PR::slot);
  uint32_t thread = g.read(q, PR::thread);
  if (g.u8(g.read(q, PR::map)) == kNone) {
    slot_list_push_tail(g, vm::kLru, s);
    vmem_map_page(g, g.read(q, PR::page), s, guest::unread, g.read(q, PR::map));
  } else {
    slot_list_push_head(g, vm::kLru, s);
  }
  restart_thread(g, thread);
  os::send(g, vm::kFreeRequests, q, os::kBlock);
}
GUEST_ROUTINE(vmem_page_loaded);

/// 0x0029129C: empty in this build. No callers.
void func_0029129C(Guest&) {}
GUEST_ROUTINE(func_0029129C);

}  // namespace game::kernel
