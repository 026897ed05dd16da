// Guest memory: code views alias physical memory, committed regions are
// private pages, both on the 64 KiB grid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/runtime/port/guest_memory.h"
#include "tests/support/guest_test.h"
#include "tests/support/page_map.h"

namespace {

using tftest::readable;

// Adds nothing to the base fixture; the name only groups the tests, which reach guest memory
// through the inherited g.
class GuestMemoryTest : public tftest::GuestTest {};

TEST_F(GuestMemoryTest, CodeViewAliasesPhysicalMemory) {
  // The view puts physical offset 0 at 0x00200000, so 0x00200123 and 0x80000123 name the same
  // byte. The second pair writes from the physical side: 0x80100000 is offset 0x100000, seen at
  // 0x00300000.
  ASSERT_TRUE(rt::map_code_view(0x00200000, 0, 0x200000));
  g.write_u8(0x00200123, 0x5C);
  EXPECT_EQ(g.u8(0x80000123), 0x5C);
  g.write_u32(0x80100000, 0xA1B2C3D4);
  EXPECT_EQ(g.u32(0x00300000), 0xA1B2C3D4u);
}

// Each call breaks one rule and keeps the other two, so a refusal can only come from the rule it
// names.
TEST_F(GuestMemoryTest, MisalignedOrSmallViewsAreRefusedAndMapNothing) {
  EXPECT_FALSE(rt::map_code_view(0x00500000, 0, 0x1000)) << "4 KiB size";
  EXPECT_FALSE(rt::map_code_view(0x00501000, 0, 0x10000)) << "address off the 64 KiB grid";
  EXPECT_FALSE(rt::map_code_view(0x00500000, 0x8000, 0x10000)) << "offset off the grid";
  EXPECT_FALSE(readable(g.host_ptr(0x00500000)));
  EXPECT_FALSE(readable(g.host_ptr(0x00501000)));
}

TEST_F(GuestMemoryTest, LaterViewAtAnAddressReplacesTheEarlierOne) {
  g.write_u32(0x80010000, 111);
  g.write_u32(0x80020000, 222);
  ASSERT_TRUE(rt::map_code_view(0x00600000, 0x10000, 0x10000));
  EXPECT_EQ(g.u32(0x00600000), 111u);
  // Maps over the live view with no unmap in between; reading 222 shows that the address now leads
  // to offset 0x20000.
  ASSERT_TRUE(rt::map_code_view(0x00600000, 0x20000, 0x10000));
  EXPECT_EQ(g.u32(0x00600000), 222u);
}

TEST_F(GuestMemoryTest, CommitLeavesCommittedPagesAsTheyAre) {
  ASSERT_TRUE(rt::commit_vm_region(0x00480000, 0x10000));
  g.write_u32(0x00480010, 0xFEEDu);
  EXPECT_EQ(g.u32(0x80080010), 0u) << "committed pages are private, not physical memory";
  // The range 0x00478000 to 0x00497FFF is widened to whole pages, 0x00470000 to 0x0049FFFF. The
  // middle page is already committed and must keep its 0xFEED, while the pages on both sides are
  // new.
  ASSERT_TRUE(rt::commit_vm_region(0x00478000, 0x20000)) << "overlaps the committed page";
  EXPECT_EQ(g.u32(0x00480010), 0xFEEDu);
  EXPECT_TRUE(readable(g.host_ptr(0x00470000)));
  EXPECT_TRUE(readable(g.host_ptr(0x00490000)));
}

TEST_F(GuestMemoryTest, OneByteRegionCommitsOne64KiBPage) {
  ASSERT_TRUE(rt::commit_vm_region(0x004A1234, 1));
  EXPECT_TRUE(readable(g.host_ptr(0x004A0000)));
  EXPECT_TRUE(readable(g.host_ptr(0x004AFFFF)));
  EXPECT_FALSE(readable(g.host_ptr(0x004B0000)));
  EXPECT_FALSE(readable(g.host_ptr(0x0049FFFF)));
}

TEST_F(GuestMemoryTest, ResetGivesPagesBackBetweenTests) {
  g.write_u32(0x80300000, 5);
  ASSERT_TRUE(rt::commit_vm_region(0x00480000, 0x10000));
  rt::reset_guest_memory();
  EXPECT_EQ(g.u32(0x80300000), 0u);
  EXPECT_FALSE(readable(g.host_ptr(0x00480000)));
  ASSERT_TRUE(rt::commit_vm_region(0x00480000, 0x10000)) << "the set of committed pages is reset too";
  // The return value alone would not show a page skipped because it was still listed as committed,
  // so the page itself is probed.
  EXPECT_TRUE(readable(g.host_ptr(0x00480000)));
}

}  // namespace
