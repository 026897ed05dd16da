// Edge cases of the commands, each checked on the vector machine and on the
// scalar reference.
#include <gtest/gtest.h>

#include "tests/rsp/commands_fixture.h"

namespace rsptest {
namespace {

// Runs short command lists and checks the exact bytes they leave in DMEM and guest memory, once on
// the vector machine and once on the scalar reference. A test fills the list, and run() prepares
// memory and executes it. Tests that need their own samples call prepare() and execute()
// separately, because prepare() marks the whole sample space and would overwrite samples set
// earlier.
class Commands : public CommandTest {};
INSTANTIATE_TEST_SUITE_P(MachineAndReference, Commands, ::testing::Values(false, true), implementation_name);

TEST_P(Commands, ClearBufferWorksInWholeSixteenByteSteps) {
  struct Case {
    const char* name;
    uint32_t addr;
    uint16_t bytes;
    uint32_t cleared;
  };
  const Case cases[] = {{"count 0", kBufA, 0, 0},
                        {"count 1", kBufA, 1, 16},
                        {"count 17", kBufA, 17, 32},
                        {"8-byte aligned", kBufA + 8, 16, 16}};
  for (const Case& c : cases) {
    list = {};
    list.clear_buffer(off(c.addr), c.bytes);
    run();
    // The window starts 16 bytes before the buffer to catch a clear that begins too early. The
    // mark is zero only where an address ends in 0x49, which does not occur here, so a zero means
    // cleared.
    for (uint32_t a = kBufA - 16; a < kBufA + 64; a++) {
      bool inside = a >= c.addr && a < c.addr + c.cleared;
      ASSERT_EQ(mem.d8(a), inside ? 0 : marked(a)) << c.name << " at 0x" << std::hex << a;
    }
  }
}

TEST_P(Commands, MoveDmemCopiesWholeBlocksInOrder) {
  // 20 bytes round up to two blocks of 16, so bytes 32 to 47 must keep their marks.
  list.move_dmem(off(kBufA), off(kBufB), 20);
  run();
  for (uint32_t i = 0; i < 48; i++) {
    ASSERT_EQ(mem.d8(kBufB + i), i < 32 ? marked(kBufA + i) : marked(kBufB + i)) << i;
  }
  // Eight bytes upward: the second block starts with what the first wrote.
  list = {};
  list.move_dmem(off(kBufA), off(kBufA + 8), 32);
  run();
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(mem.d8(kBufA + 8 + i), marked(kBufA + i));
    // Block one has already put bytes 8 to 15 at 16 to 23, where block two starts reading, so they
    // appear again at 24. A copy that read its whole source first would give bytes 16 to 23 here.
    EXPECT_EQ(mem.d8(kBufA + 24 + i), marked(kBufA + 8 + i));
    EXPECT_EQ(mem.d8(kBufA + 32 + i), marked(kBufA + 24 + i));
  }
}

TEST_P(Commands, InterleaveSixteenBytesWritesEightPairs) {
  list.set_buffers(0, off(kBufC), 16);
  list.interleave(off(kBufA), off(kBufB));
  prepare();
  fill_samples(kBufA, 8, 100, 1);
  fill_samples(kBufB, 8, -100, -1);
  ASSERT_EQ(execute(), 1);
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(s(kBufC + 4 * i), 100 + i);
    EXPECT_EQ(s(kBufC + 4 * i + 2), -100 - i);
  }
  // The count is per input: 16 bytes from each side make 32 bytes of output, and the next byte
  // stays marked.
  EXPECT_EQ(mem.d8(kBufC + 32), marked(kBufC + 32));
}

TEST_P(Commands, LoadAndSaveIgnoreTheLowThreeAddressBitsAndMoveExactCounts) {
  for (uint32_t i = 0; i < 16; i++) mem.set_g8(kState + i, static_cast<uint8_t>(0xC0 + i));
  // Five bytes are moved each way. Both addresses end in 5 and are rounded down, to kState and
  // kState + 0x100.
  list.set_buffers(off(kBufA), off(kBufA), 5);
  list.load_buffer(kState + 5);
  list.save_buffer(kState + 0x105);
  run();
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(mem.d8(kBufA + i), i < 5 ? 0xC0 + i : marked(kBufA + i)) << i;
    EXPECT_EQ(mem.g8(kState + 0x100 + i), i < 5 ? 0xC0 + i : 0) << i;
  }
}

TEST_P(Commands, SetVolumeVariantsWriteTheirFields) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t field;
    uint32_t w1_field;  // 0: none
  };
  const Case cases[] = {{"start left", 0x06, 0x366, 0},
                        {"start right", 0x04, 0x368, 0},
                        {"left target and rate", 0x02, 0x370, 0x372},
                        {"right target and rate", 0x00, 0x376, 0x378},
                        {"dry and wet gain", 0x08, 0x37C, 0}};
  for (const Case& c : cases) {
    list = {};
    list.set_volume(c.flags, 0x1234, 0xABCD5678);
    prepare();
    ASSERT_EQ(execute(), 1);
    EXPECT_EQ(mem.d16(c.field), 0x1234) << c.name;
    if (c.w1_field) {
      EXPECT_EQ(mem.d32(c.w1_field), 0xABCD5678u) << c.name;
    }
    if (c.flags == 0x08) {
      // This variant uses only the low half of the second word here: 0xABCD5678 leaves 0x5678.
      EXPECT_EQ(mem.d16(0x37E), 0x5678) << c.name;
    }
  }
}

TEST_P(Commands, LeftVolumeAfterSetLoopOverwritesTheLoopAddress) {
  list.set_segment(4, 0x100000);
  list.set_loop(0x04000040);
  run();
  // Segment 4 starts at 0x100000, so 0x04000040 resolves to 0x100040.
  EXPECT_EQ(mem.d32(0x370), 0x100040u);
  list.set_volume(0x02, 0x7777, 0x00018000);
  run();
  // The list was not emptied, so set_loop runs again before the volume. The target 0x7777 then
  // covers the address's upper half, and the rate's upper half, 0x0001, its lower.
  EXPECT_EQ(mem.d32(0x370), 0x77770001u);
}

}  // namespace
}  // namespace rsptest
