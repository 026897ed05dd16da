// Offset directories, record arrays and the threaded tree.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/packed_block.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::math::TreeNode;

// Lays out small blocks and trees in guest memory, calls the guest's routines on them and checks
// the returned addresses and the out words. A directory block is a count followed by count + 1
// offsets, the last one marking the end, so an entry's size is the next offset minus its own. An
// array block is a record size and a record count followed by the bytes. Tree nodes are linked for
// searching by key and also threaded through prev and next in key order.
constexpr uint32_t kBlock = 0x80100000;
constexpr uint32_t kData = 0x80110000;
constexpr uint32_t kOut = 0x80120000;  // two out words

class PackedBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { m_guest.set_up(); }
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void write_words(uint32_t addr, const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); i++) g.write_u32(addr + 4 * static_cast<uint32_t>(i), words[i]);
  }
};

TEST_F(PackedBlockTest, EntriesOfABlockWithAnEmptyLastEntry) {
  // Count 2, then offsets 16 and 24 and the end, 24. The header takes four words, so the first
  // entry starts at 16. Entry 0 is 24 - 16 = 8 bytes long and entry 1 is 24 - 24 = 0.
  write_words(kBlock, {2, 16, 24, 24});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry, kBlock, 0), kBlock + 16);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry, kBlock, 1), kBlock + 24);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry_sized, kBlock, 0, kOut), kBlock + 16);
  EXPECT_EQ(g.s32(kOut), 8);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry_sized, kBlock, 1, kOut), kBlock + 24);
  EXPECT_EQ(g.s32(kOut), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::block_entry_size, kBlock, 1), 0);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_total_size, kBlock), 24u);
  // One past the last entry is the block's end.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry, kBlock, 2), kBlock + 24);
}

TEST_F(PackedBlockTest, EmptyBlockReportsItsSize) {
  // With no entries the table still has its end offset, so the block is just these two words.
  write_words(kBlock, {0, 8});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_total_size, kBlock), 8u);
  call_guest(g, sym::block_span, kBlock, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), kBlock);
  EXPECT_EQ(g.u32(kOut + 4), 8u);
}

TEST_F(PackedBlockTest, RebasedEntriesAddTheTableOffsetToTheDataArea) {
  // Offsets count from the separate data area, which is why the first is 0 and not the header
  // size. Entry 2 spans 0x180 - 0x100 = 0x80 bytes and entry 1 spans 0x100 - 0x40 = 0xC0.
  write_words(kBlock, {3, 0, 0x40, 0x100, 0x180});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry_rebased, kBlock, kData, 1), kData + 0x40);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry_rebased_sized, kBlock, kData, 2, kOut), kData + 0x100);
  EXPECT_EQ(g.s32(kOut), 0x80);
  // The raw form returns the offset itself, not an address.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::block_entry_offset_sized, kBlock, 1, kOut), 0x40u);
  EXPECT_EQ(g.s32(kOut), 0xC0);
}

TEST_F(PackedBlockTest, ArrayBlockSizes) {
  // Record size 3 and count 4 make 12 bytes of records, and 20 with the two header words.
  write_words(kBlock, {3, 4});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::array_block_size, kBlock), 20u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::array_block_span, kBlock, kOut, kOut + 4), 20u);
  EXPECT_EQ(g.u32(kOut), kBlock);
  EXPECT_EQ(g.u32(kOut + 4), 20u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::array_block_records, kBlock, kOut), kBlock + 8);
  EXPECT_EQ(g.u32(kOut), 12u);
}

class TransposeTest : public PackedBlockTest {
 protected:
  // A planar block of 4 records of 3 bytes: plane j holds byte j of every
  // record, record i's byte j being 16 * i + j.
  void write_planar() {
    write_words(kBlock, {3, 4});
    // A plane is as long as the record count. Byte 1 of record 2 is 0x21 and goes to 1 * 4 + 2 = 6
    // past the header; interleaved it belongs at 2 * 3 + 1 = 7.
    for (uint32_t j = 0; j < 3; j++)
      for (uint32_t i = 0; i < 4; i++) g.write_u8(kBlock + 8 + j * 4 + i, static_cast<uint8_t>(16 * i + j));
  }
  std::vector<uint8_t> bytes(uint32_t addr, uint32_t n) {
    std::vector<uint8_t> v(n);
    g.copy_to_host(v.data(), addr, n);
    return v;
  }
  const std::vector<uint8_t> kInterleaved{0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x30, 0x31, 0x32};
};

TEST_F(TransposeTest, PlanarBecomesInterleaved) {
  write_planar();
  // The last argument selects the copy back: 0 leaves the result in kData alone, 1 also writes it
  // over the source.
  call_guest(g, sym::array_block_transpose, kBlock, kData, 0);
  EXPECT_EQ(g.u32(kData), 3u);
  EXPECT_EQ(g.u32(kData + 4), 4u);
  EXPECT_EQ(bytes(kData + 8, 12), kInterleaved);
  // Planar data has record 1's byte 0 here; interleaved data would have 0x01.
  EXPECT_EQ(g.u8(kBlock + 8 + 1), 0x10) << "the source stays planar";
}

TEST_F(TransposeTest, CopyBackReplacesTheSource) {
  write_planar();
  call_guest(g, sym::array_block_transpose, kBlock, kData, 1);
  EXPECT_EQ(g.u32(kBlock), 3u);
  EXPECT_EQ(g.u32(kBlock + 4), 4u);
  EXPECT_EQ(bytes(kBlock + 8, 12), kInterleaved);
}

TEST_F(TransposeTest, NoRecordsOrNoBytesCopiesOnlyTheHeader) {
  const struct {
    const char* name;
    uint32_t size, count;
  } kCases[] = {{"record size 0", 0, 4}, {"record count 0", 3, 0}};
  for (const auto& c : kCases) {
    write_words(kBlock, {c.size, c.count, 0x11111111});
    // The word behind each header differs between the two blocks, so a stray copy in either
    // direction would show.
    write_words(kData, {0, 0, 0xAAAAAAAA});
    call_guest(g, sym::array_block_transpose, kBlock, kData, 1);
    EXPECT_EQ(g.u32(kData), c.size) << c.name;
    EXPECT_EQ(g.u32(kData + 4), c.count) << c.name;
    EXPECT_EQ(g.u32(kData + 8), 0xAAAAAAAAu) << c.name;
    EXPECT_EQ(g.u32(kBlock + 8), 0x11111111u) << c.name << ": copy back takes only the header";
  }
}

class TreeTest : public tftest::GuestTest {
 protected:
  static constexpr uint32_t kFirst = 0x80100000;
  static constexpr uint32_t kRoot = 0x80100004;
  static constexpr uint32_t kNodes = 0x80100100;

  // Links a node the way an owner does: tree_find gives the parent, 0 in an empty tree, and
  // tree_insert attaches the node there. The key must be stored first, since tree_insert gets only
  // the node, and the parent must be looked up again after any other insertion.
  uint32_t insert(uint32_t index, uint32_t key) {
    uint32_t node = kNodes + index * TreeNode::size;
    g.write(node, TreeNode::key, key);
    g.write_u32(node + 4, 0xDA7A0000 + index);  // the owner's data
    uint32_t parent = call_guest<uint32_t>(g, sym::tree_find, kRoot, key);
    call_guest(g, sym::tree_insert, kFirst, kRoot, node, parent);
    return node;
  }
};

TEST_F(TreeTest, InsertionsKeepKeyOrderAndFindReturnsTheLinkPoint) {
  // The repeated 30 must go behind the earlier one. 0x90000000 must come last, which holds only if
  // keys compare as unsigned.
  const uint32_t keys[] = {50, 30, 70, 30, 60, 10, 0x90000000};
  std::vector<uint32_t> nodes;
  for (uint32_t i = 0; i < 7; i++) nodes.push_back(insert(i, keys[i]));

  // In order: 10, the first 30, the second 30, 50, 60, 70, 0x90000000.
  const std::vector<uint32_t> expected{nodes[5], nodes[1], nodes[3], nodes[0], nodes[4], nodes[2], nodes[6]};
  EXPECT_EQ(g.u32(kFirst), nodes[5]);
  std::vector<uint32_t> forward;
  uint32_t prev = 0;
  for (uint32_t n = g.u32(kFirst); n != 0; n = g.read(n, TreeNode::next)) {
    // The first node has prev 0; after that prev must name the node just left, so both threads are
    // checked in one walk.
    EXPECT_EQ(g.read(n, TreeNode::prev), prev);
    forward.push_back(n);
    prev = n;
  }
  EXPECT_EQ(forward, expected);
  for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(g.u32(nodes[i] + 4), 0xDA7A0000 + i) << "owner data untouched";

  // No node has key 65. The search goes from 50 to 70 to 60 and ends there, so 60 is the node to
  // link under.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tree_find, kRoot, 65), nodes[4]);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tree_find, kRoot, 30), nodes[1]) << "the first 30 met from the root";
}

TEST_F(TreeTest, EmptyTreeFindsNothing) { EXPECT_EQ(call_guest<uint32_t>(g, sym::tree_find, kRoot, 5), 0u); }

}  // namespace
