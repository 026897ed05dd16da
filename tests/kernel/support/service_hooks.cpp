/*
 * Puts recording fakes in place of the port's hooks, each doing enough of the work for guest code
 * to go on: copying ROM bytes, posting messages, mapping views. The event fake remembers the queue
 * and message registered for the PI event; the DMA fake posts to them at once, or leaves that to
 * complete_held_transfer while transfers are held. The fakes capture this object, so it must
 * outlive their use.
 */
#include "tests/kernel/support/service_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/kernel/dma.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"
#include "lib/runtime/port/guest_memory.h"

namespace kerneltest {

namespace {
constexpr uint32_t kCartBase = 0x10000000;
constexpr uint32_t kHandles = 0x80500000;    // fake MemHandles, 40 bytes each
constexpr uint32_t kAllocData = 0x80510000;  // their data
constexpr uint32_t kNoPage = 0xFFFFFFFF;
}  // namespace

std::string hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// With nothing held the assertion returns from this helper alone, so the count stays at zero and
// the calling test goes on.
void ServiceHooks::complete_held_transfer(rt::Runtime& runtime) {
  ASSERT_GT(held_transfers, 0);
  held_transfers--;
  runtime.post(m_pi_queue, m_pi_msg, false, rt::MessageKind::pi);
}

void ServiceHooks::install(guest::Guest& g, Allocator allocator) {
  game::kernel::thread_priorities::cart_dma.set(g, kDmaPriority);
  game::kernel::thread_priorities::worker.set(g, kWorkerPriority);
  game::kernel::thread_priorities::worker_raised.set(g, kWorkerRaisedPriority);
  guest::os::memory_size.set(g, 0x800000);

  // As the port's hook: a0 direction, a1 cartridge address, a2 RAM, a3 size;
  // copies, then posts the PI event's message.
  m_fakes.fake(sym::pi_dma_hook, [this](guest::Guest& tg) {
    DmaCall c{tg.a1(), tg.a2(), tg.a3()};
    dma_calls.push_back(c);
    note("dma " + hex(c.rom) + " " + hex(c.size));
    // Only direction 0 copies, though other directions are recorded too. The mask makes bus
    // addresses and plain offsets alike: 0xB00C4000 becomes 0x100C4000, and 0x300000 becomes
    // 0x10300000.
    if (tg.a0() == 0) rt::copy_from_rom(tg.rdram(), c.ram, (c.rom & 0x0FFFFFFF) | kCartBase, c.size);
    if (hold_transfers)
      held_transfers++;
    else if (m_pi_queue != 0)
      rt::send_message(tg.rdram(), tg.ctx(), m_pi_queue, m_pi_msg);
    tg.set_v0(0);
  });
  m_fakes.fake(sym::set_event_message_hook, [this](guest::Guest& tg) {
    event_calls.push_back({tg.a0(), tg.a1(), tg.a2()});
    if (tg.a0() == game::kernel::kPiEvent) {
      m_pi_queue = tg.a1();
      m_pi_msg = tg.a2();
    }
  });
  // Records the call and, as the port's hook, maps pages of 64 KiB and more
  // as views.
  m_fakes.fake(sym::map_tlb_hook,
               [this](int32_t index, uint32_t page_mask, uint32_t vaddr, uint32_t even, uint32_t odd) {
                 TlbCall c{static_cast<uint32_t>(index), page_mask, vaddr, even, odd};
                 tlb_maps.push_back(c);
                 // The mask spans a pair of pages, so 0x7E000 gives pages of 0x40000 bytes, while
                 // 0 gives 0x1000, which is recorded but not mapped as a view.
                 uint32_t page = (c.mask + 0x2000) / 2;
                 if (page < 0x10000) return;
                 if (c.even != kNoPage) {
                   EXPECT_TRUE(rt::map_code_view(c.vaddr, c.even, page));
                 }
                 if (c.odd != kNoPage) {
                   EXPECT_TRUE(rt::map_code_view(c.vaddr + page, c.odd, page));
                 }
               });
  m_fakes.fake(sym::unmap_tlb_hook, [this](guest::Guest& tg) { tlb_unmaps.push_back(tg.a0()); });
  m_fakes.fake(sym::faulted_thread_hook, [this](guest::Guest& tg) { tg.set_v0(faulted_thread); });
  // As the port's hook: v0 address, s2 size, s3 ROM offset; commits and fills.
  m_fakes.fake(sym::vm_region_hook, [this](guest::Guest& tg) {
    RegionCall c{tg.v0(), tg.gpr(reg::s2), tg.gpr(reg::s3)};
    region_calls.push_back(c);
    uint32_t rounded = (c.size + 0xFFF) & ~0xFFFu;
    EXPECT_TRUE(rt::commit_vm_region(c.vaddr, rounded));
    const auto rom_size = static_cast<uint32_t>(rt::rom_size());
    // A region may reach past the end of the ROM: only the bytes that exist are copied, and none
    // if it starts at or beyond the end.
    uint32_t have = c.rom < rom_size ? std::min<uint32_t>(rounded, rom_size - c.rom) : 0;
    rt::copy_from_rom(tg.rdram(), c.vaddr, c.rom + kCartBase, have);
  });
  if (allocator == Allocator::real) return;
  // A bump allocator: each handle's first word is its 16-aligned data.
  m_fakes.fake(sym::mem_alloc, [this](guest::Guest& tg) {
    // The count of recorded allocations picks the handle, so a test that clears allocs gets the
    // first handle again, while the data addresses keep rising.
    uint32_t handle = kHandles + 40 * static_cast<uint32_t>(allocs.size());
    tg.write_u32(handle, kAllocData + m_alloc_next);
    m_alloc_next += (tg.a1() + 15) & ~15u;
    allocs.push_back({tg.a1(), tg.a2(), handle});
    tg.set_v0(handle);
  });
  m_fakes.fake(sym::mem_free, [this](guest::Guest& tg) { frees.push_back(tg.a1()); });
}

}  // namespace kerneltest
