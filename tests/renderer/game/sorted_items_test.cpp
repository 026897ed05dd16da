// The sorted-item block: its free and active lists and the kind mask.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/render/sorted_items.h"
#include "game/render/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using game::kernel::ListHeader;
using game::render::SortedItem;
using game::render::SortedItemBlock;

// Guest address of the block under test; the helpers below add the block's offsets to it.
constexpr uint32_t kBlock = 0x80300000;

class SortedItemsTest : public tftest::GuestTest {
 protected:
  // Follows the links from the head until 0 and returns the item addresses in list order. The
  // limit of 8, twice the number of items, ends the walk on a list that loops, so the comparison
  // fails instead of the test hanging.
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    for (uint32_t r = g.read(list, ListHeader::head); r != 0 && out.size() < 8; r = g.read(r, SortedItem::link_next))
      out.push_back(r);
    return out;
  }
  uint32_t item(uint32_t i) const { return SortedItemBlock::item(kBlock, i); }
  uint32_t free_list() const { return kBlock + SortedItemBlock::free_items; }
  uint32_t active_list() const { return kBlock + SortedItemBlock::active_items; }
  // Takes every 4-byte word from free_items up to, but not including, kind_mask. Two such
  // snapshots show whether a call changed anything in that range.
  std::vector<uint32_t> headers() const {
    std::vector<uint32_t> w;
    for (uint32_t off = SortedItemBlock::free_items; off < SortedItemBlock::kind_mask.off; off += 4)
      w.push_back(g.u32(kBlock + off));
    return w;
  }
};

TEST_F(SortedItemsTest, InitFreesTheFourInAddressOrderAndTakesHandThemOut) {
  // The filler makes sure that the zeros checked below were written by the init and were not in
  // memory before.
  g.fill(kBlock, 0x5A, SortedItemBlock::size);
  call_guest(g, sym::sortdraw_block_init, kBlock);
  EXPECT_EQ(walk(free_list()), (std::vector<uint32_t>{item(0), item(1), item(2), item(3)}));
  EXPECT_EQ(g.read(free_list(), ListHeader::count), 4);
  EXPECT_EQ(g.read(free_list(), ListHeader::next_offset), 4u);
  EXPECT_EQ(g.read(active_list(), ListHeader::prev_offset), 0u);
  EXPECT_EQ(g.read(active_list(), ListHeader::head), 0u);
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::active_count), 0);
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::kind_mask), 0);

  // Takes come from the head of the free list and join the end of the active list, so both walks
  // show items 0 to 3 in the same order.
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(call_guest<uint32_t>(g, sym::sortdraw_item_take, kBlock), item(i));
  EXPECT_EQ(walk(active_list()), (std::vector<uint32_t>{item(0), item(1), item(2), item(3)}));
  // With all four items taken, a fifth take must return 0 and leave these words as they are.
  const std::vector<uint32_t> before = headers();
  EXPECT_EQ(call_guest<uint32_t>(g, sym::sortdraw_item_take, kBlock), 0u) << "none free";
  EXPECT_EQ(headers(), before) << "an empty take changes nothing";
}

// Two takes leave items 2 and 3 free. Releasing item 1 must give 1, 2, 3; a push at the tail would
// give 2, 3, 1. The active count drops from 2 to 1.
TEST_F(SortedItemsTest, ReleasePushesAtTheFreeHead) {
  call_guest(g, sym::sortdraw_block_init, kBlock);
  call_guest<uint32_t>(g, sym::sortdraw_item_take, kBlock);
  call_guest<uint32_t>(g, sym::sortdraw_item_take, kBlock);
  call_guest(g, sym::sortdraw_item_release, kBlock, item(1));
  EXPECT_EQ(walk(free_list()), (std::vector<uint32_t>{item(1), item(2), item(3)}));
  EXPECT_EQ(walk(active_list()), (std::vector<uint32_t>{item(0)}));
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::active_count), 1);
}

}  // namespace
