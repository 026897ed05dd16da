// TLB mappings as code views and paged regions committed and filled from the
// ROM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/page_map.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;
using testing::HasSubstr;

using tftest::readable;

// Calls the TLB map and unmap hooks and the region hook against guest memory, then checks the
// stderr text and which guest addresses became readable. MemoryHooks does the calling: a helper
// loads the arguments, captures stderr around one hook call and returns the text. Both fixtures
// hold one over the memory and registers of RuntimeTest, and their SetUp must make the Port's os
// state before a hook runs, since the hooks look it up there. Source bytes are written through
// 0x80000000 addresses and read back at the low virtual address. Region tests compare with a
// patterned ROM set in SetUp.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kVaddr = 0x00500000;

// The hooks and the Port they find their state in, called on the guest of
// the fixture holding this part.
struct MemoryHooks {
  // Binds to the fixture's pointer itself, not to its value: the part is built with the fixture,
  // before SetUp runs, so a memory pointer assigned later is still seen here.
  MemoryHooks(uint8_t*& memory, recomp_context& regs, guest::Guest& guest) : rdram(memory), ctx(regs), g(guest) {}
  void set_up() { tp.port.os.make(); }
  std::string map_tlb(uint32_t mask, uint32_t even, uint32_t odd) {
    testing::internal::CaptureStderr();
    call_guest(g, sym::map_tlb_hook, 7u, mask, kVaddr, even, odd);
    return testing::internal::GetCapturedStderr();
  }
  // The hook is called directly with its inputs in v0, s2 and s3 instead of the argument
  // registers, so call_guest can't pass them. The address is sign-extended because guest registers
  // are 64 bits wide.
  std::string vm_region(uint32_t vaddr, uint32_t size, uint32_t rom) {
    ctx.r[reg::v0] = guest::sign_extend(vaddr);
    ctx.r[reg::s2] = size;
    ctx.r[reg::s3] = rom;
    testing::internal::CaptureStderr();
    tf::vm_region_hook(rdram, &ctx);
    return testing::internal::GetCapturedStderr();
  }

  uint8_t*& rdram;
  recomp_context& ctx;
  guest::Guest& g;
  // The hooks find their state in the process's Port.
  tftest::TestPort tp;
};

class MemoryHooksTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    hooks.set_up();
  }
  MemoryHooks hooks{rdram, ctx, g};
};

// The mask covers a pair of pages, so the page size is (mask + 0x2000) / 2: 0x1E000 gives 0x20000
// / 2 = 0x10000, the smallest size here that maps.
TEST_F(MemoryHooksTest, PagesBelow64KiBAreRefusedAndLargerOnesMapBothHalves) {
  struct Case {
    const char* name;
    uint32_t mask;
    uint32_t page;
    bool maps;
  };
  const Case kCases[] = {
      {"4 KiB", 0x00000, 0x1000, false},
      {"16 KiB", 0x06000, 0x4000, false},
      {"64 KiB", 0x1E000, 0x10000, true},
      {"256 KiB", 0x7E000, 0x40000, true},
  };
  for (const Case& c : kCases) {
    // Starts from reset memory, so a page left by an earlier mask can't satisfy the checks of this
    // one.
    rt::reset_guest_memory();
    // The halves lie 0x80000 apart, so even two 0x40000 pages don't overlap.
    const uint32_t even = 0x100000, odd = 0x180000;
    g.write_u32(0x80000000 + even, 0xE0E0E0E0);
    g.write_u32(0x80000000 + odd, 0x0D0D0D0D);
    std::string err = hooks.map_tlb(c.mask, even, odd);
    char head[128];
    snprintf(head, sizeof head, "[tf] osMapTLB index=7 mask=%05X vaddr=00500000 even=00100000 odd=00180000\n", c.mask);
    EXPECT_THAT(err, HasSubstr(head)) << c.name;
    char refused[96];
    snprintf(refused, sizeof refused, "[tf] osMapTLB: page size %X is below 64KB, not mapped\n", c.page);
    if (!c.maps) {
      EXPECT_THAT(err, HasSubstr(refused)) << c.name;
      EXPECT_FALSE(readable(g.host_ptr(kVaddr))) << c.name;
      continue;
    }
    EXPECT_THAT(err, testing::Not(HasSubstr("not mapped"))) << c.name;
    // Must stop the test on failure: the reads below would touch pages that aren't there.
    ASSERT_TRUE(readable(g.host_ptr(kVaddr)) && readable(g.host_ptr(kVaddr + c.page))) << c.name;
    EXPECT_EQ(g.u32(kVaddr), 0xE0E0E0E0u) << c.name << ": the even page at the virtual address";
    EXPECT_EQ(g.u32(kVaddr + c.page), 0x0D0D0D0Du) << c.name << ": the odd page one page above";
  }
}

// An odd half of 0xFFFFFFFF means no page. The even page still maps at 0x00500000, while
// 0x00510000, where the odd one would begin, stays unreadable.
TEST_F(MemoryHooksTest, AMissingHalfIsNotMapped) {
  g.write_u32(0x80100000, 0xE0E0E0E0);
  hooks.map_tlb(0x1E000, 0x100000, kNone);
  EXPECT_EQ(g.u32(kVaddr), 0xE0E0E0E0u);
  EXPECT_FALSE(readable(g.host_ptr(kVaddr + 0x10000)));
}

TEST_F(MemoryHooksTest, UnmappingOnlyPrintsAndLeavesTheView) {
  hooks.map_tlb(0x1E000, 0x100000, kNone);
  testing::internal::CaptureStderr();
  call_guest(g, sym::unmap_tlb_hook, 3u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[tf] osUnmapTLB index=3 (ignored)\n");
  EXPECT_TRUE(readable(g.host_ptr(kVaddr)));
}

class VmRegionTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    hooks.set_up();
    rom.resize(0x40000);
    // The i >> 8 term shifts the pattern from one 256-byte run to the next, as i * 7 alone repeats
    // every 256 bytes. A copy that starts 0x100 off is therefore noticed.
    for (size_t i = 0; i < rom.size(); i++) rom[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    runtime->set_rom_for_tests(rom);
  }
  // The region's bytes equal the ROM from offset for n bytes, then zeros to end.
  void expect_filled(uint32_t vaddr, uint32_t rom_offset, uint32_t n, uint32_t end, const char* name) {
    // Stops at the first wrong byte, so one bad copy gives one failure instead of thousands.
    for (uint32_t i = 0; vaddr + i < end; i++) {
      uint8_t want = i < n ? rom[rom_offset + i] : 0;
      if (g.u8(vaddr + i) != want) {
        ADD_FAILURE() << name << ": byte " << i << " is " << int(g.u8(vaddr + i)) << ", not " << int(want);
        return;
      }
    }
  }
  MemoryHooks hooks{rdram, ctx, g};
  std::vector<uint8_t> rom;
};

TEST_F(VmRegionTest, RegionAboveTheCodeViewsIsCommittedAndFilledFromTheRom) {
  std::string err = hooks.vm_region(0x00480000, 0x2345, 0x1230);
  EXPECT_EQ(err, "[tf] vm region: vaddr=00480000 size=2345 rom=1230\n");
  ASSERT_TRUE(readable(g.host_ptr(0x00480000)));
  // The size rounds up to 0x3000; the rest of the 64 KiB page stays zero.
  expect_filled(0x00480000, 0x1230, 0x3000, 0x00490000, "inside the image");
}

TEST_F(VmRegionTest, RegionReachingPastTheImageGetsWhatTheImageHas) {
  hooks.vm_region(0x004A0000, 0x3000, 0x3F000);
  // The image is 0x40000 long, so from 0x3F000 it has 0x1000 bytes left for a region of 0x3000.
  // The check runs on to 0x004A4000, one 4 KiB step past the region, which must be zero too.
  expect_filled(0x004A0000, 0x3F000, 0x1000, 0x004A4000, "image ends inside the region");
  hooks.vm_region(0x004C0000, 0x1000, 0x40000);
  EXPECT_TRUE(readable(g.host_ptr(0x004C0000))) << "committed even with nothing to copy";
  expect_filled(0x004C0000, 0, 0, 0x004C1000, "offset at the image's end");
}

TEST_F(VmRegionTest, RegionTouchingTheCodeViewsIsRefused) {
  struct Case {
    const char* name;
    uint32_t vaddr, size;
  };
  // In the second case 0x001FF000 + 0x1001 = 0x00200001, so a single byte reaches the view at
  // 0x00200000; that is enough to refuse the whole region.
  const Case kCases[] = {{"inside the paged window", 0x00470000, 0x1000},
                         {"ends just inside the first view", 0x001FF000, 0x1001}};
  for (const Case& c : kCases) {
    std::string err = hooks.vm_region(c.vaddr, c.size, 0);
    EXPECT_THAT(err, HasSubstr("[tf] vm region overlaps a code view, not mapped\n")) << c.name;
    EXPECT_FALSE(readable(g.host_ptr(c.vaddr))) << c.name;
  }
}

}  // namespace
