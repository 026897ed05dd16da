// sys_init on the runtime stand-in: the heap's size from the memory size, the
// cleared range, and the service threads and paging started in order.
#include <gtest/gtest.h>

#include "game/kernel/dma.h"
#include "game/kernel/heap.h"
#include "game/kernel/sym.h"
#include "game/kernel/sys_init.h"
#include "game/kernel/vmem.h"
#include "game/kernel/worker.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "tests/kernel/support/invariants.h"
#include "tests/kernel/support/service_fixture.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::SysMemory;
using kerneltest::hex;

// The name becomes part of the test's name, so it is limited to letters, digits and underscores.
struct Case {
  const char* name;
  uint32_t memory_size;
  uint32_t heap_end;
  uint16_t first_tlb;  // 1 when the code section was copied and mapped
};

class SysInitTest : public rttest::RuntimeTest, public ::testing::WithParamInterface<Case> {
 protected:
  kerneltest::ServiceBench service{g, fakes};
  void SetUp() override {
    RuntimeTest::SetUp();
    service.set_up(*runtime);
    uint32_t size = GetParam().memory_size;
    // set_up has just stored 8 MiB in this word, so the case's own size has to be written after
    // it. The faked size query below gives the same answer.
    guest::os::memory_size.set(g, size);
    fake(sym::get_memory_size_recomp, [size](Guest& tg) { tg.set_v0(size); });
    // The heap range is where the test threads live: record, don't clear.
    fake(sym::mem_set, [this](Guest& tg) {
      service.hooks.note("mem_set " + hex(tg.a0()) + " " + hex(tg.a1()) + " " + hex(tg.a2()));
    });
    fake(sym::res_init,
         [this](guest::Unread, int32_t id) { service.hooks.note("res_init " + hex(static_cast<uint32_t>(id))); });
  }
};

TEST_P(SysInitTest, SizesTheHeapAndStartsTheServices) {
  const Case& c = GetParam();
  // Priority 10 is below the worker's 15 and the DMA thread's 20, so the service threads can run
  // as soon as they are started and ready.
  threads.run(1, 10, [](Guest& tg) { call_guest(tg, sym::sys_init); });
  EXPECT_EQ(g.read(SysMemory::base, SysMemory::ram_size), c.memory_size);
  EXPECT_EQ(g.read(SysMemory::base, SysMemory::heap_end), c.heap_end);
  // front and back below need at least one line. Only those two are compared, so DMA lines logged
  // between them do not matter.
  ASSERT_FALSE(service.hooks.events.lines().empty());
  EXPECT_EQ(service.hooks.events.lines().front(),
            "mem_set 80120000 0 " + hex(c.heap_end - game::kernel::kGameHeapStart));
  EXPECT_EQ(service.hooks.events.lines().back(), "res_init 5");
  EXPECT_EQ(kerneltest::heap_faults(g, game::kernel::kGameHeap, c.heap_end), "");
  // The fresh heap is a single free block at its start, offering the whole range less 32 bytes.
  EXPECT_EQ(g.read(game::kernel::kGameHeap, game::kernel::Heap::first_block), game::kernel::kGameHeapStart);
  EXPECT_EQ(g.read(game::kernel::kGameHeapStart, game::kernel::HeapBlock::free_size),
            c.heap_end - game::kernel::kGameHeapStart - 32);
  // The priorities checked here are those that the hooks wrote into the priority words, so they
  // show that each service thread was started from its own word.
  EXPECT_EQ(g.u32(game::kernel::WorkerRecord::base + guest::os::ThreadRecord::id.off), 3u);
  EXPECT_EQ(g.s32(game::kernel::WorkerRecord::base + guest::os::ThreadRecord::priority.off),
            kerneltest::ServiceHooks::kWorkerPriority);
  EXPECT_EQ(g.u32(game::kernel::DmaRecord::base + guest::os::ThreadRecord::id.off), 4u);
  EXPECT_EQ(g.s32(game::kernel::DmaRecord::base + guest::os::ThreadRecord::priority.off),
            kerneltest::ServiceHooks::kDmaPriority);
  EXPECT_EQ(g.u16(game::kernel::vm::kFirstTlb), c.first_tlb);
  EXPECT_EQ(g.u32(game::kernel::vm::kPagerThread + guest::os::ThreadRecord::id.off), 99u);
}

// With 8 MiB the heap stops 0x80000 bytes short of the end of memory: 0x80800000 - 0x80000 =
// 0x80780000. With 4 MiB it runs to the very end, 0x80400000.
INSTANTIATE_TEST_SUITE_P(Memory, SysInitTest,
                         ::testing::Values(Case{"EightMiBKeepsTheTop512KiBOut", 0x800000, 0x80780000, 1},
                                           Case{"FourMiBUsesAllOfIt", 0x400000, 0x80400000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
