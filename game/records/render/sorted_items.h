// The records and game data of the sorted-item block every View embeds: the guest words that the routines of
// game/render/sorted_items.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/render/records.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::render {

struct SortedItem {
  static constexpr Field<uint32_t> link_prev{0x000};
  static constexpr Field<uint32_t> link_next{0x004};
  static constexpr Field<uint32_t> def{0x00C};       // its SortedItemDef (44 bytes, level data)
  static constexpr Field<uint16_t> kind_bit{0x010};  // 1 << the def's index in the level's table
  static constexpr uint32_t texture = 0x014;         // TexHandle
  static constexpr Field<float> scroll_u{0x01C};
  static constexpr Field<float> scroll_v{0x020};
  static constexpr uint32_t vertices = 0x028;  // 2 x 240 bytes by frame_parity: four triangles of three vertices
  static constexpr uint32_t vertex_half = 240;
  static constexpr Field<float> fade{0x208};  // 0 invisible
  static constexpr Field<float> anim_phase{0x20C};
  static constexpr Field<float> height{0x210};  // world y of the plane
  static constexpr uint32_t size = 536;
};
static_assert(SortedItem::texture + TexHandle::size_bytes == SortedItem::scroll_u.off);
static_assert(SortedItem::vertices + 2 * SortedItem::vertex_half == SortedItem::fade.off);
static_assert(SortedItem::height.end() + 4 == SortedItem::size);

struct SortedItemBlock {
  static constexpr uint32_t items = 0x000;  // kItemCount SortedItems
  static constexpr uint32_t kItemCount = 4;
  static constexpr uint32_t free_items = 0x860;    // ListHeader, links at item +0 / +4
  static constexpr uint32_t active_items = 0x874;  // ListHeader of the same kind
  static constexpr Field<int32_t> active_count{0x884};
  static constexpr Field<uint16_t> kind_mask{0x888};  // bit i: an item of kind i is active
  static constexpr uint32_t size = 2192;
  static constexpr uint32_t item(uint32_t block, uint32_t i) { return block + items + i * SortedItem::size; }
};
static_assert(SortedItemBlock::items + SortedItemBlock::kItemCount * SortedItem::size == SortedItemBlock::free_items);
static_assert(SortedItemBlock::free_items + kernel::ListHeader::size == SortedItemBlock::active_items);
static_assert(SortedItemBlock::active_items + kernel::ListHeader::count.off == SortedItemBlock::active_count.off);
static_assert(SortedItemBlock::kind_mask.end() <= SortedItemBlock::size);

}  // namespace game::render
