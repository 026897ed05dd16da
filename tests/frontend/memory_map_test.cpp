// The boot memory map: where the images lie by the RAM size, the blocks from
// the heap top, what is published, and a second set-up freeing the first;
// once over recording allocator fakes and once over the real resource
// manager of an 8 MiB console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/memory_map_setup.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/kernel/sys_init.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/support/guest_test.h"

namespace {

using namespace game::frontend;
using namespace game::frontend::memmap;
using game::guest::call_guest;
using guest::Guest;
using M = MemoryMap;
using Words = std::vector<uint32_t>;

// Handles are laid out upwards from here, one MemHandle apart, well away from the blocks they
// describe.
constexpr uint32_t kHandles = 0x80100000;  // the fake allocator's handles

// The fakes answer each allocation with a handle whose data word is the block's address and note
// the call in the log. The tests can then check sizes, flags and order as text, and read the
// resulting layout from the published words.
class MemoryMapTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    fake(sym::mem_alloc_at, [this](Guest& fg, guest::Unread, uint32_t addr, uint32_t size) {
      log.push_back("at " + hex(addr) + " " + hex(size));
      return handle(fg, addr);
    });
    fake(sym::mem_alloc, [this](Guest& fg, guest::Unread, uint32_t size, uint32_t flags, guest::Unread) {
      log.push_back("alloc " + hex(size) + " flags " + hex(flags));
      // Blocks are cut downwards from the heap end, but mem_alloc_at does not lower the top. In
      // the small layout the 0x40000 block is thus put at 0x803C0000, among the images. Whether
      // blocks overlap can only be tested on the real heap, as the last test does.
      m_top -= size;
      return handle(fg, m_top);
    });
    fake(sym::mem_free, [this](guest::Unread, uint32_t h) { log.push_back("free " + hex(h)); });
  }
  static std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
  }
  uint32_t handle(Guest& fg, uint32_t data) {
    // A handle address is never given out twice within a test, so the handles of a first set-up
    // differ from those of a second and the logged frees show which ones were meant.
    const uint32_t h = m_next_handle;
    m_next_handle += game::kernel::MemHandle::size_bytes;
    fg.write(h, game::kernel::MemHandle::data, data);
    return h;
  }
  void setup(uint32_t ram, uint32_t heap_end) {
    g.write(game::kernel::SysMemory::base, game::kernel::SysMemory::ram_size, ram);
    g.write(game::kernel::SysMemory::base, game::kernel::SysMemory::heap_end, heap_end);
    // Only the top starts afresh for each set-up. The handle counter runs on.
    m_top = heap_end;
    call_guest(g, sym::memory_map_setup, M::base);
  }
  // Takes two reads: the record's field holds a handle, and the handle's data word holds the block
  // address.
  uint32_t data(Field<uint32_t> f) const { return g.read(g.read(M::base, f), game::kernel::MemHandle::data); }
  Words images() const {
    return {colour_images[0].get(g), colour_images[1].get(g), colour_images[2].get(g), depth_image.get(g)};
  }
  // Works in whole words, as zero() does, so the byte count should be a multiple of 4.
  void fill(uint32_t addr, uint32_t n) {
    for (uint32_t a = addr; a < addr + n; a += 4) g.write_u32(a, 0xDEADBEEF);
  }
  bool zero(uint32_t addr, uint32_t n) const {
    for (uint32_t a = addr; a < addr + n; a += 4)
      if (g.u32(a) != 0) return false;
    return true;
  }

  std::vector<std::string> log;

 private:
  uint32_t m_next_handle = kHandles;
  uint32_t m_top = 0;
};

// The block begins at 0x80400000 - 0x96000 = 0x8036A000 and holds four images of 0x25800 bytes
// each, with the depth image last. As all four share one block, the depth handle stays 0.
TEST_F(MemoryMapTest, SmallConsoleKeepsFourImagesUnderTheHeapTop) {
  fill(0x8036A000, kSmallBlockSize);
  setup(0x400000, 0x80400000);
  EXPECT_EQ(images(), (Words{0x8036A000, 0x8038F800, 0x803B5000, 0x803DA800}));
  EXPECT_EQ(data(M::image_block), 0x8036A000u);
  EXPECT_EQ(g.read(M::base, M::depth_block), 0u);
  EXPECT_EQ(g.u32(0x8036A000), 0xDEADBEEFu);  // not cleared
  EXPECT_EQ(g.u32(0x803DA800 + kSmallImageSize - 4), 0xDEADBEEFu);
  EXPECT_EQ(log, (std::vector<std::string>{"at 8036A000 96000", "alloc 40000 flags 23", "alloc A000 flags 23",
                                           "alloc 21000 flags 23"}));
}

TEST_F(MemoryMapTest, LargeConsolePlacesZeroedImagesNearTheEndOfRam) {
  // The fill runs from the first colour image to the end of the depth image, including the gap
  // from 0x806FD200 to 0x80700000 between the two blocks. A set-up that cleared one single range
  // would be caught by the word checked in that gap.
  fill(0x80600000, 0x154600);
  setup(0x800000, 0x80780000);
  // The colour images lie 0x54600 apart, together 0xFD200 bytes, while the depth image has a block
  // and a handle of its own.
  EXPECT_EQ(images(), (Words{0x80600000, 0x80654600, 0x806A8C00, 0x80700000}));
  EXPECT_EQ(data(M::image_block), 0x80600000u);
  EXPECT_EQ(data(M::depth_block), 0x80700000u);
  EXPECT_TRUE(zero(0x80600000, kLargeColourSize));
  EXPECT_TRUE(zero(0x80700000, kLargeDepthSize));
  EXPECT_EQ(g.u32(0x80600000 + kLargeColourSize), 0xDEADBEEFu);  // only the blocks
  EXPECT_EQ(log, (std::vector<std::string>{"at 80700000 54600", "at 80600000 FD200", "alloc 40000 flags 23",
                                           "alloc A000 flags 23", "alloc 21000 flags 23"}));
}

TEST_F(MemoryMapTest, SixMebibytesIsTheFirstLargeSize) {
  struct Case {
    uint32_t ram;
    uint32_t first_image;
  };
  // The small layout sits under the heap top, the large one under the end of RAM.
  for (const Case& c : {Case{0x5FFFFF, 0x80580000 - kSmallBlockSize}, Case{0x600000, 0x80400000}}) {
    SCOPED_TRACE(c.ram);
    log.clear();
    setup(c.ram, 0x80580000);
    EXPECT_EQ(colour_images[0].get(g), c.first_image);
    EXPECT_EQ(g.read(M::base, M::depth_block) == 0, c.ram < kLargeRam);
  }
}

TEST_F(MemoryMapTest, PublishesTheBlocks) {
  setup(0x400000, 0x80400000);
  EXPECT_EQ(g.read(M::base, M::ready), 1);
  EXPECT_EQ(command_halves[0].get(g), data(M::command_block));
  // The command block of 0x40000 bytes is split in the middle, so the second half begins 0x20000
  // into it.
  EXPECT_EQ(command_halves[1].get(g), data(M::command_block) + 0x20000);
  EXPECT_EQ(output.get(g), data(M::output_block));
  EXPECT_EQ(output_size.get(g), 0xA000u);
  EXPECT_EQ(sound_heap.get(g), data(M::sound_block));
  EXPECT_EQ(sound_heap_size.get(g), 0x21000u);
}

TEST_F(MemoryMapTest, SecondSetupFreesTheFirstHandles) {
  setup(0x800000, 0x80780000);
  // The handles are read out before the second set-up, which replaces them in the record.
  Words held;
  for (Field<uint32_t> f : kMemoryMapHandles) held.push_back(g.read(M::base, f));
  log.clear();
  setup(0x800000, 0x80780000);
  // Must be an assertion that stops the test, since the next line takes five entries from the log
  // without a further check.
  ASSERT_GE(log.size(), 5u);
  std::vector<std::string> frees(log.begin(), log.begin() + 5);
  std::vector<std::string> want;
  for (uint32_t h : held) want.push_back("free " + hex(h));
  // All five handles have to be freed, in the order of kMemoryMapHandles, before the first new
  // allocation is logged.
  EXPECT_EQ(frees, want);
  // A small console's depth word is 0 and not freed.
  setup(0x400000, 0x80400000);
  log.clear();
  setup(0x400000, 0x80400000);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("free", 0) == 0; }), 4);
}

TEST_F(MemoryMapTest, ClearZeroesTheRecordOnly) {
  setup(0x400000, 0x80400000);
  const uint32_t first = colour_images[0].get(g);
  log.clear();
  // Clearing does not free: the handles are simply forgotten, and the published image addresses
  // keep their values. Blocks still held at this point can no longer be released through the
  // record.
  call_guest(g, sym::memmap_clear, M::base);
  for (uint32_t o = 0; o < M::size; o += 4) EXPECT_EQ(g.u32(M::base + o), 0u) << o;
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(colour_images[0].get(g), first);
}

// The real heap and handles of an 8 MiB console.
using MemoryMapHeapTest = kerneltest::ResourceTest;

TEST_F(MemoryMapHeapTest, LargeLayoutOnTheRealHeap) {
  for (uint32_t a = 0x80600000; a < 0x80754600; a += 4) g.write_u32(a, 0xDEADBEEF);
  g.write(game::kernel::SysMemory::base, game::kernel::SysMemory::ram_size, 0x800000u);
  on_main([](Guest& tg) {
    // The clear comes first so that the set-up finds zeros in the record and has no handles to
    // free.
    call_guest(tg, sym::memmap_clear, M::base);
    call_guest(tg, sym::memory_map_setup, M::base);
  });
  EXPECT_EQ(colour_images[0].get(g), 0x80600000u);
  EXPECT_EQ(colour_images[1].get(g), 0x80654600u);
  EXPECT_EQ(colour_images[2].get(g), 0x806A8C00u);
  EXPECT_EQ(depth_image.get(g), 0x80700000u);
  bool zeroed = true;
  // Checks the two image blocks and leaves out the gap between them, which the set-up does not
  // clear. The loop ends at the first word that is not 0.
  for (uint32_t a = 0x80600000; a < 0x80754600 && zeroed; a += 4)
    if (a < 0x80600000 + kLargeColourSize || a >= 0x80700000) zeroed = g.u32(a) == 0;
  EXPECT_TRUE(zeroed);
  for (Field<uint32_t> f : kMemoryMapHandles) {
    const uint32_t h = g.read(M::base, f);
    ASSERT_NE(h, 0u);
    // Both flags must be set on each block, so the masked value is compared with the full mask and
    // not just with 0.
    EXPECT_EQ(g.read(h, game::kernel::MemHandle::flags) & (game::kernel::MH_PINNED | game::kernel::MH_PERSIST),
              game::kernel::MH_PINNED | game::kernel::MH_PERSIST);
  }
  // The heap-top blocks do not overlap the fixed images.
  for (const auto& [a, n] : std::vector<std::pair<uint32_t, uint32_t>>{{command_halves[0].get(g), kCommandBlockSize},
                                                                       {output.get(g), kOutputSize},
                                                                       {sound_heap.get(g), kSoundHeapSize}})
    EXPECT_TRUE(a + n <= 0x80600000u || a >= 0x80754600u) << std::hex << a;
  EXPECT_EQ(faults(), "");

  // A second set-up frees the first blocks, so the fixed places are free again.
  on_main([](Guest& tg) { call_guest(tg, sym::memory_map_setup, M::base); });
  EXPECT_EQ(colour_images[0].get(g), 0x80600000u);
  EXPECT_EQ(depth_image.get(g), 0x80700000u);
  EXPECT_EQ(faults(), "");
}

}  // namespace
