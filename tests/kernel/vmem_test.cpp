// Virtual-memory paging on the runtime stand-in with the DMA thread and a ROM
// fixture: start-up with 8 and 4 MiB, region registration, and the demand
// paging that runs only where faults are delivered.
#include <gtest/gtest.h>

#include "game/kernel/dma.h"
#include "game/kernel/sym.h"
#include "game/kernel/vmem.h"
#include "game/records/kernel/kernel_words.h"
#include "tests/kernel/support/service_fixture.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::PageSlot;
using game::kernel::TlbEntry;
using game::kernel::VmRegion;
using game::kernel::VmStats;
using kerneltest::TlbCall;
namespace vm = game::kernel::vm;

// Stands in a TlbCall for the half of a page pair that has no frame.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr int kMain = 1;

// The paging machinery on the runtime of the fixture holding it: the
// services with the DMA thread started, and the calls the paging tests make
// on the fixture's guest threads.
struct Paging {
  explicit Paging(rttest::RuntimeParts& parts)
      : service{parts.guest.g, parts.guest.fakes}, g(parts.guest.g), threads(parts.threads), runtime(parts.runtime) {}
  // The hooks go in before the DMA thread starts, since its start-up may call them. Settling lets
  // it reach its wait; clearing event_calls then leaves only what vmem_init registers for the
  // tests to count. The PI queue and message that the hooks remember are not cleared.
  void set_up() {
    service.set_up(*runtime);
    call_guest(g, sym::dma_thread_start, game::kernel::DmaRecord::base, 4);
    threads.settle();
    service.hooks.event_calls.clear();
  }
  // Overwrites the 8 MiB that set_up stored, so this must come after set_up and before vmem_init
  // reads the word. The calling thread's priority of 10 is below the DMA thread's 20, which lets
  // transfers be served while it waits.
  void init(uint32_t memory_size) {
    guest::os::memory_size.set(g, memory_size);
    threads.run(kMain, 10, [](Guest& tg) { call_guest(tg, sym::vmem_init); });
  }
  uint32_t register_region(uint32_t size, uint32_t rom) {
    uint32_t vaddr = 0;
    threads.run(next_id++, 10, [&](Guest& tg) {
      vaddr = call_guest<uint32_t>(tg, sym::vmem_region_register, size, guest::unread, rom);
    });
    return vaddr;
  }
  // Walks the next links from the head, the least recently used slot, and turns each slot address
  // into its number. A list that loops ends the walk at kSlotCount + 1 entries, so it shows up as
  // a wrong order and not as a hang.
  std::vector<uint32_t> lru_order() {
    std::vector<uint32_t> order;
    for (uint32_t s = g.u32(vm::kLru); s != 0 && order.size() <= vm::kSlotCount; s = g.read(s, PageSlot::next))
      order.push_back((s - vm::kSlots) / PageSlot::size);
    return order;
  }
  // A stopped guest thread that has taken a TLB miss at bad_vaddr; the fault
  // event's message goes to the paging queue and the pager serves it.
  void fault_at(uint32_t bad_vaddr, uint32_t cause = 8) {
    // The thread is spawned without being started, so its "resumed" line appears only once the
    // pager has let it go.
    int id = next_id++;
    threads.spawn(
        id, 10, [this, id](Guest&) { service.hooks.note("thread " + std::to_string(id) + " resumed"); }, false);
    const uint32_t record = tftest::GuestThreads::record(id);
    g.write_u32(record + 0x120, cause);
    g.write_u32(record + 0x124, bad_vaddr);
    // Set before the message is posted, because the pager learns which thread faulted from the
    // hook that answers with this value.
    service.hooks.faulted_thread = record;
    runtime->post(vm::kQueue, vm::kFaultMessage, false, rt::MessageKind::timer);
    threads.settle();
  }
  uint32_t stat(guest::Field<uint32_t> f) { return g.read(VmStats::base, f); }

  kerneltest::ServiceBench service;
  // Thread 1 belongs to init, so ids start at 2. Each registration and each fault takes a new one,
  // and the expected "thread N resumed" lines depend on that count.
  int next_id = 2;

 private:
  Guest& g;
  tftest::GuestThreads& threads;
  // A reference to the pointer and not to the runtime, so that a runtime stored there after this
  // object is constructed is the one used.
  const std::unique_ptr<rt::Runtime>& runtime;
};

// The paging fixture; the parameterised suites give it their parameter
// interface as Extra, so that they are this fixture and not children of it.
template <class... Extra>
class VmemFixture : public rttest::RuntimeTest, public Extra... {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    paging.set_up();
  }
  // Declared ahead of service, which is bound to a member of it.
  Paging paging{m_runtime};
  kerneltest::ServiceBench& service = paging.service;
};

struct InitCase {
  const char* name;
  uint32_t memory_size;
  bool copied;
};
using VmemInitTest = VmemFixture<::testing::WithParamInterface<InitCase>>;

// With 8 MiB the section is copied to the top 512 KiB and mapped in entry 0;
// with 4 MiB nothing is copied or mapped. Either way the paging machinery
// waits idle.
TEST_P(VmemInitTest, SetsUpPagingAndTheSecondCodeSection) {
  const InitCase& c = GetParam();
  paging.init(c.memory_size);
  if (c.copied) {
    uint32_t total = 0;
    // The copy may come in several transfers, but each has to start where the previous one ended,
    // in the ROM and in RAM alike, and together they must cover the whole section.
    for (const kerneltest::DmaCall& d : service.hooks.dma_calls) {
      EXPECT_EQ(d.rom, 0xB00C4000 + total);
      EXPECT_EQ(d.ram, 0x80780000 + total);
      total += d.size;
    }
    EXPECT_EQ(total, 0x16EA0u);
    EXPECT_EQ(service.first_mismatch(0x80780000, 0xC4000, 0x16EA0), -1);
    ASSERT_EQ(service.hooks.tlb_maps.size(), 1u);
    // One entry maps two 256 KiB pages: 0x00400000 to physical 0x780000, and 0x00440000 to
    // 0x7C0000.
    EXPECT_EQ(service.hooks.tlb_maps[0], (TlbCall{0, 0x7E000, 0x00400000, 0x780000, 0x7C0000}));
    EXPECT_EQ(g.u32(0x00416A78), service.rom_word(0xC4000 + 0x16A78)) << "the section's data through its mapping";
    // The copied section is only 0x16EA0 bytes long and never reaches the upper page, so a marker
    // written through the direct address and read back through the mapped one proves that half.
    g.write_u32(0x807C0010, 0x12345678);
    EXPECT_EQ(g.u32(0x00440010), 0x12345678u) << "the upper 256 KiB page";
  } else {
    EXPECT_TRUE(service.hooks.dma_calls.empty());
    EXPECT_TRUE(service.hooks.tlb_maps.empty());
  }
  // Entry 0 stays with the code section when it is mapped, so paging hands out entries from 1;
  // otherwise it starts from 0.
  EXPECT_EQ(g.u16(vm::kFirstTlb), c.copied ? 1 : 0);
  EXPECT_EQ(g.u16(vm::kNextTlb), c.copied ? 1 : 0);
  // The idle paging machinery.
  EXPECT_EQ(g.read(vm::kCodeRegion, VmRegion::first_page), 0x400);
  // Pages are 4 KiB: 0x400 is address 0x00400000, and 0x80 pages end at 0x00480000, where the
  // first registered region goes.
  EXPECT_EQ(g.read(vm::kCodeRegion, VmRegion::page_count), 0x80);
  EXPECT_EQ(g.read(vm::kCodeRegion, VmRegion::rom), 0xB00C4000u);
  EXPECT_EQ(g.read(vm::kCodeRegion, VmRegion::page_map), vm::kCodePageMap);
  // A page map has one byte per page: the number of the slot holding it, or 0xFF when the page is
  // not resident. This is the last byte of the code region's map.
  EXPECT_EQ(g.u8(vm::kCodePageMap + 0x7F), 0xFF);
  std::vector<uint32_t> in_order;
  // An idle slot owns its frame but holds no page and no TLB entry, which the all-ones values
  // mark.
  for (uint32_t i = 0; i < vm::kSlotCount; i++) {
    in_order.push_back(i);
    EXPECT_EQ(g.read(vm::slot(i), PageSlot::page), 0xFFFF);
    EXPECT_EQ(g.read(vm::slot(i), PageSlot::frame), i);
    EXPECT_EQ(g.read(vm::slot(i), PageSlot::tlb), 0xFF);
    EXPECT_EQ(g.read(vm::tlb_entry(i), TlbEntry::pair_page), 0xFFFF);
  }
  // The list starts in slot order, which is why the first fault after start-up takes slot 0.
  EXPECT_EQ(paging.lru_order(), in_order);
  EXPECT_EQ(count(vm::kFreeRequests), vm::kRequestCount);
  // All requests begin in the free queue, in order; a served fault has to return its request
  // there.
  for (uint32_t i = 0; i < vm::kRequestCount; i++) EXPECT_EQ(g.u32(vm::kFreeRequestsBuffer + 4 * i), vm::request(i));
  ASSERT_EQ(service.hooks.event_calls.size(), 1u);
  EXPECT_EQ(service.hooks.event_calls[0], (kerneltest::EventCall{12, vm::kQueue, vm::kFaultMessage}));
  EXPECT_EQ(g.s32(vm::kPagerThread + guest::os::ThreadRecord::priority.off), 147);
  EXPECT_EQ(g.s32(vm::kLoaderThread + guest::os::ThreadRecord::priority.off), 148);
}
INSTANTIATE_TEST_SUITE_P(Memory, VmemInitTest,
                         ::testing::Values(InitCase{"EightMiB", 0x800000, true}, InitCase{"FourMiB", 0x400000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RegionCase {
  const char* name;
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> vaddrs;
};
using VmemRegionTest = VmemFixture<::testing::WithParamInterface<RegionCase>>;

TEST_P(VmemRegionTest, RegionsFollowEachOtherFromTheNextEvenPage) {
  const RegionCase& c = GetParam();
  paging.init(0x800000);
  // Forgets the start-up's calls, so that entry i of allocs belongs to region i.
  service.hooks.allocs.clear();
  service.hooks.region_calls.clear();
  uint32_t rom = 0x100000;
  for (size_t i = 0; i < c.sizes.size(); i++) {
    // The page map is padded to an even number of bytes. A size of 0x36DCC gives 55 pages and 56
    // map bytes, so the allocation is 56 + 24 + 4 * 55 = 300 bytes: the 24-byte record, the map
    // right behind it, and four bytes a page.
    uint32_t size = c.sizes[i], pages = (size + 0xFFF) / 0x1000, map_bytes = (pages + 1) & ~1u;
    EXPECT_EQ(paging.register_region(size, rom), c.vaddrs[i]);
    ASSERT_EQ(service.hooks.allocs.size(), i + 1);
    EXPECT_EQ(service.hooks.allocs[i].size, map_bytes + 24 + 4 * pages);
    EXPECT_EQ(service.hooks.allocs[i].flags, 3u);
    EXPECT_EQ(service.hooks.region_calls.back(), (kerneltest::RegionCall{c.vaddrs[i], size, rom}));
    uint32_t region = g.u32(service.hooks.allocs[i].handle);
    EXPECT_EQ(g.read(region, VmRegion::first_page), c.vaddrs[i] / 0x1000);
    EXPECT_EQ(g.read(region, VmRegion::page_count), pages);
    EXPECT_EQ(g.read(region, VmRegion::rom), rom);
    EXPECT_EQ(g.read(region, VmRegion::handle), service.hooks.allocs[i].handle);
    EXPECT_EQ(g.read(region, VmRegion::page_map), region + 24);
    // The last map byte, which is the padding byte when the page count is odd, is filled as well.
    EXPECT_EQ(g.u8(region + 24 + map_bytes - 1), 0xFF);
    EXPECT_EQ(g.u32(c.vaddrs[i]), service.rom_word(rom)) << "committed and filled by the port";
    rom += 0x100000;
  }
  // The code region heads the list, and the regions must follow in address order with a zero link
  // at the end.
  uint32_t r = g.read(vm::kCodeRegion, VmRegion::next);
  for (size_t i = 0; i < c.sizes.size(); i++) {
    EXPECT_EQ(r, g.u32(service.hooks.allocs[i].handle)) << "region " << i << " in address order";
    r = g.read(r, VmRegion::next);
  }
  EXPECT_EQ(r, 0u);
}
// A TLB entry covers an even page and the odd one after it, so starting on even pages keeps two
// regions out of one entry. In the first case 0x480 + 0x37 pages is 0x4B7, which moves up to
// 0x4B8; in the second 0x482 is already even and is used as it is, while 0x483 moves up to 0x484.
INSTANTIATE_TEST_SUITE_P(Sizes, VmemRegionTest,
                         ::testing::Values(RegionCase{"SoundRegions", {0x36DCC, 0x10CD48}, {0x00480000, 0x004B8000}},
                                           RegionCase{"AfterAnEvenPageCountRightAfterIt",
                                                      {0x2000, 0x1000, 0x1000},
                                                      {0x00480000, 0x00482000, 0x00484000}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A region of four pages registered after an 8 MiB start-up, with the
// calls of the start-up forgotten.
class PagingTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    paging.set_up();
    paging.init(0x800000);
    ASSERT_EQ(paging.register_region(0x4000, kRegionRom), 0x00480000u);
    // Takes the first recorded allocation as the region's, so nothing may be allocated before the
    // registration. allocs is not cleared afterwards because the unregistering test compares the
    // freed handle with it.
    region = g.u32(service.hooks.allocs.at(0).handle);
    service.hooks.dma_calls.clear();
    service.hooks.tlb_maps.clear();
    service.hooks.events.clear();
  }
  static constexpr uint32_t kRegionRom = 0x300000;
  Paging paging{m_runtime};
  // Both references are bound into paging, so they must be declared after it.
  kerneltest::ServiceBench& service = paging.service;
  int& next_id = paging.next_id;
  uint32_t region = 0;
};

TEST_F(PagingTest, AFaultLoadsThePageIntoTheLeastRecentlyUsedSlotAndMapsIt) {
  paging.fault_at(0x00481234);
  // The fault address rounds down to page 0x481, one page into the region, so the load comes from
  // one page into its ROM range. Slot 0 heads the list and its frame is the first.
  EXPECT_EQ(service.hooks.dma_calls, (std::vector<kerneltest::DmaCall>{{kRegionRom + 0x1000, vm::kFrames, 0x1000}}));
  EXPECT_EQ(service.first_mismatch(vm::kFrames, kRegionRom + 0x1000, 0x1000), -1);
  // Entry 1 is the first one free after the code section's entry 0. The entry's address is that of
  // the pair, 0x00480000, and since only its odd page is resident the even half stays empty.
  EXPECT_EQ(service.hooks.tlb_maps, (std::vector<TlbCall>{{1, 0, 0x00480000, kNone, 0x108000}}));
  // The zero is slot number 0, recorded for the region's second page, and not an empty mark.
  EXPECT_EQ(g.u8(g.read(region, VmRegion::page_map) + 1), 0);
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::page), 0x481);
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::tlb), 1);
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::age), 0u);
  EXPECT_EQ(g.read(vm::tlb_entry(1), TlbEntry::pair_page), 0x480);
  EXPECT_EQ(g.read(vm::tlb_entry(1), TlbEntry::even_slot), 0xFF);
  EXPECT_EQ(g.read(vm::tlb_entry(1), TlbEntry::odd_slot), 0);
  // The slot just used moves to the back, which leaves slot 1 as the next to be taken.
  EXPECT_EQ(paging.lru_order().front(), 1u);
  EXPECT_EQ(paging.lru_order().back(), 0u);
  EXPECT_EQ(paging.stat(VmStats::faults), 1u);
  EXPECT_EQ(paging.stat(VmStats::loads), 1u);
  EXPECT_EQ(paging.stat(VmStats::last_fault), 0x00481234u);
  EXPECT_EQ(service.hooks.events.lines().back(), "thread 3 resumed");
  EXPECT_EQ(g.u16(service.hooks.faulted_thread + 0x12), 2);
  // The load's request is back in the free queue.
  EXPECT_EQ(count(vm::kFreeRequests), vm::kRequestCount);
}

TEST_F(PagingTest, PartnerPagesShareOneEntryAndAResidentPageIsMappedAgain) {
  paging.fault_at(0x00481234);
  paging.fault_at(0x00480010);  // the even partner: next LRU slot, same entry
  EXPECT_EQ(service.hooks.dma_calls.back(), (kerneltest::DmaCall{kRegionRom, vm::kFrames + 0x1000, 0x1000}));
  EXPECT_EQ(service.hooks.tlb_maps.back(), (TlbCall{1, 0, 0x00480000, 0x109000, 0x108000}));
  EXPECT_EQ(g.read(vm::slot(1), PageSlot::tlb), 1);
  EXPECT_EQ(g.read(vm::tlb_entry(1), TlbEntry::even_slot), 1);

  // The odd page loses its mapping but stays resident; its next fault maps
  // it again without a load.
  call_guest(g, sym::vmem_slot_unmap, vm::slot(0));
  EXPECT_EQ(service.hooks.tlb_maps.back(), (TlbCall{1, 0, 0x00480000, 0x109000, kNone}));
  size_t loads = service.hooks.dma_calls.size();
  paging.fault_at(0x00481000);
  EXPECT_EQ(service.hooks.dma_calls.size(), loads);
  EXPECT_EQ(service.hooks.tlb_maps.back(), (TlbCall{1, 0, 0x00480000, 0x109000, 0x108000}));
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::tlb), 1);
  // Mapping a resident page counts as a use, so slot 0 goes behind slot 1 again.
  EXPECT_EQ(paging.lru_order().back(), 0u);
  EXPECT_EQ(paging.stat(VmStats::faults), 3u);
  EXPECT_EQ(paging.stat(VmStats::loads), 2u);
  // The third fault resumes its thread with no DMA line before it. Ids start at 3 because
  // registering the region used 2.
  EXPECT_EQ(service.hooks.events.lines(),
            (std::vector<std::string>{"dma 301000 1000", "thread 3 resumed", "dma 300000 1000", "thread 4 resumed",
                                      "thread 5 resumed"}));
}

TEST_F(PagingTest, UnregisteringDropsTheRegionsPagesAndFreesItsRecord) {
  paging.fault_at(0x00481234);
  // The region is named by its start address. Entry, slot and list link must all be cleared, or
  // page 0x481 would still seem resident in slot 0.
  threads.run(next_id++, 10, [](Guest& tg) { call_guest(tg, sym::vmem_region_unregister, 0x00480000u); });
  EXPECT_EQ(service.hooks.tlb_unmaps, (std::vector<uint32_t>{1}));
  EXPECT_EQ(g.read(vm::tlb_entry(1), TlbEntry::pair_page), 0xFFFF);
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::page), 0xFFFF);
  EXPECT_EQ(g.read(vm::slot(0), PageSlot::tlb), 0xFF);
  // It was the only registered region, so the code region is left with no successor.
  EXPECT_EQ(g.read(vm::kCodeRegion, VmRegion::next), 0u);
  EXPECT_EQ(service.hooks.frees, (std::vector<uint32_t>{service.hooks.allocs.at(0).handle}));
}

}  // namespace
