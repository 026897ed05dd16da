/*
 * Runs kernel service code on guest threads against a generated ROM image, with fakes in place of
 * the port's hooks. SetUp loads the image, the priority words and the memory size, then registers
 * the fakes, which log their arguments in vectors that a test reads once run_on_thread has
 * settled. A cartridge transfer copies its bytes at once; its completion message goes to the queue
 * last registered for the PI event, either directly or, while hold_transfers is set, through
 * complete_held_transfer.
 */
#include "tests/kernel/service_fixture.h"

#include <algorithm>
#include <cstdio>

#include "game/guest/sym.h"
#include "game/kernel/dma.h"
#include "game/kernel/kernel_words.h"
#include "game/kernel/thread_priorities.h"
#include "tools/rommaker/rom.h"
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

const std::vector<uint8_t>& ServiceTest::rom() {
  static const std::vector<uint8_t> image = rommaker::make_rom();
  return image;
}

uint32_t ServiceTest::rom_word(uint32_t o) {
  const std::vector<uint8_t>& r = rom();
  return (uint32_t{r[o]} << 24) | (uint32_t{r[o + 1]} << 16) | (uint32_t{r[o + 2]} << 8) | r[o + 3];
}

// The result is an offset from ram, not an address. The ROM side is indexed without a bounds
// check, so rom_offset + n must stay within the image.
int64_t ServiceTest::first_mismatch(uint32_t ram, uint32_t rom_offset, uint32_t n) const {
  const std::vector<uint8_t>& r = rom();
  for (uint32_t i = 0; i < n; i++)
    if (g.u8(ram + i) != r[rom_offset + i]) return i;
  return -1;
}

void ServiceTest::SetUp() {
  RuntimeTest::SetUp();
  runtime->set_rom_for_tests(rom());
  kernel::thread_priorities::cart_dma.set(g, kDmaPriority);
  kernel::thread_priorities::worker.set(g, kWorkerPriority);
  kernel::thread_priorities::worker_raised.set(g, kWorkerRaisedPriority);
  guest::os::memory_size.set(g, 0x800000);
  install_hooks();
}

void ServiceTest::run_on_thread(int id, int32_t priority, std::function<void(guest::Guest&)> body) {
  spawn(id, priority, std::move(body));
  settle();
}

// The bytes were copied when the transfer was held, so only the message is still owed. ASSERT_GT
// returns from this function on failure, which keeps the count from going below 0.
void ServiceTest::complete_held_transfer() {
  ASSERT_GT(held_transfers, 0);
  held_transfers--;
  runtime->post(m_pi_queue, m_pi_msg, false, rt::MessageKind::pi);
}

void ServiceTest::install_hooks() {
  // As the port's hook: a0 direction, a1 cartridge address, a2 RAM, a3 size;
  // copies, then posts the PI event's message.
  fake(sym::pi_dma_hook, [this](guest::Guest& tg) {
    DmaCall c{tg.a1(), tg.a2(), tg.a3()};
    dma_calls.push_back(c);
    note("dma " + hex(c.rom) + " " + hex(c.size));
    // Forces the top four address bits to the cartridge base, so 0x00001000 and 0xB0001000 both
    // read from 0x10001000. Other directions copy nothing but are still logged and answered.
    if (tg.a0() == 0) rt::copy_from_rom(tg.rdram(), c.ram, (c.rom & 0x0FFFFFFF) | kCartBase, c.size);
    if (hold_transfers)
      held_transfers++;
    else if (m_pi_queue != 0)
      rt::send_message(tg.rdram(), tg.ctx(), m_pi_queue, m_pi_msg);
    tg.set_v0(0);
  });
  fake(sym::set_event_message_hook, [this](guest::Guest& tg) {
    event_calls.push_back({tg.a0(), tg.a1(), tg.a2()});
    if (tg.a0() == kernel::kPiEvent) {
      m_pi_queue = tg.a1();
      m_pi_msg = tg.a2();
    }
  });
  // Records the call and, as the port's hook, maps pages of 64 KiB and more
  // as views.
  fake(sym::map_tlb_hook, [this](guest::Guest& tg) {
    TlbCall c{tg.a0(), tg.a1(), tg.a2(), tg.a3(), tg.stack_arg(4), tg.stack_arg(5)};
    tlb_maps.push_back(c);
    // The mask covers an even/odd pair of pages: 0x1E000 gives 0x20000 / 2 = 0x10000, the smallest
    // size mapped here, while mask 0 gives 4 KiB and is only recorded.
    uint32_t page = (c.mask + 0x2000) / 2;
    if (page < 0x10000) return;
    if (c.even != kNoPage) {
      EXPECT_TRUE(rt::map_code_view(c.vaddr, c.even, page));
    }
    if (c.odd != kNoPage) {
      EXPECT_TRUE(rt::map_code_view(c.vaddr + page, c.odd, page));
    }
  });
  fake(sym::unmap_tlb_hook, [this](guest::Guest& tg) { tlb_unmaps.push_back(tg.a0()); });
  fake(sym::faulted_thread_hook, [this](guest::Guest& tg) { tg.set_v0(faulted_thread); });
  // As the port's hook: v0 address, s2 size, s3 ROM offset; commits and fills.
  fake(sym::vm_region_hook, [this](guest::Guest& tg) {
    RegionCall c{tg.v0(), tg.gpr(reg::s2), tg.gpr(reg::s3)};
    region_calls.push_back(c);
    uint32_t rounded = (c.size + 0xFFF) & ~0xFFFu;
    EXPECT_TRUE(rt::commit_vm_region(c.vaddr, rounded));
    // The whole rounded size is read, cut at the end of the image. An offset past the end gives 0,
    // since the subtraction would otherwise wrap to a huge count.
    uint32_t have = c.rom < rom().size() ? std::min<uint32_t>(rounded, static_cast<uint32_t>(rom().size()) - c.rom) : 0;
    rt::copy_from_rom(tg.rdram(), c.vaddr, c.rom + kCartBase, have);
  });
  if (!fakes_allocator()) return;
  // A bump allocator: each handle's first word is its 16-aligned data.
  fake(sym::mem_alloc, [this](guest::Guest& tg) {
    // The number of earlier allocations picks the handle, so it must be computed before the
    // push_back below: the first is 0x80500000, the second 0x80500028.
    uint32_t handle = kHandles + 40 * static_cast<uint32_t>(allocs.size());
    tg.write_u32(handle, kAllocData + m_alloc_next);
    // A request of 20 bytes advances the data by 32. Frees are only recorded, so data is never
    // handed out again.
    m_alloc_next += (tg.a1() + 15) & ~15u;
    allocs.push_back({tg.a1(), tg.a2(), handle});
    tg.set_v0(handle);
  });
  fake(sym::mem_free, [this](guest::Guest& tg) { frees.push_back(tg.a1()); });
}

}  // namespace kerneltest
