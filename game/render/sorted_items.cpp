// The sorted-item block's lists: guest 0x00282F90, 0x0028319C and 0x002831E8.
#include "game/render/sorted_items.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/render/sym.h"

namespace game::render {

using guest::call_guest;
using guest::Guest;

/// 0x00282F90 sortdraw_block_init: a0 SortedItemBlock. Empties both lists
/// and puts the four items on the free list in address order, mask 0. The
/// items' textures are only referenced, so nothing is freed.
void sortdraw_block_init(Guest& g, uint32_t block) {
  const uint32_t prev = SortedItem::link_prev.off, next = SortedItem::link_next.off;
  call_guest(g, sym::list_init, block + SortedItemBlock::active_items, prev, next);
  call_guest(g, sym::list_init, block + SortedItemBlock::free_items, prev, next);
  for (uint32_t i = 0; i < SortedItemBlock::kItemCount; i++)
    call_guest(g, sym::list_push_tail, block + SortedItemBlock::free_items, SortedItemBlock::item(block, i));
  g.write(block, SortedItemBlock::kind_mask, 0);
}
GUEST_ROUTINE(sortdraw_block_init);

/// 0x0028319C sortdraw_item_take: a0 SortedItemBlock. Moves the free list's
/// head to the tail of the active list and returns it; 0 when none is free.
uint32_t sortdraw_item_take(Guest& g, uint32_t block) {
  const uint32_t item = g.read(block + SortedItemBlock::free_items, kernel::ListHeader::head);
  if (item == 0) return 0;
  call_guest(g, sym::list_remove, block + SortedItemBlock::free_items, item);
  call_guest(g, sym::list_push_tail, block + SortedItemBlock::active_items, item);
  return item;
}
GUEST_ROUTINE(sortdraw_item_take);

/// 0x002831E8 sortdraw_item_release: a0 SortedItemBlock, a1 an active item;
/// back at the head of the free list.
void sortdraw_item_release(Guest& g, uint32_t block, uint32_t item) {
  call_guest(g, sym::list_remove, block + SortedItemBlock::active_items, item);
  call_guest(g, sym::list_push_head, block + SortedItemBlock::free_items, item);
}
GUEST_ROUTINE(sortdraw_item_release);

}  // namespace game::render
