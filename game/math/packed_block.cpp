// Packed data blocks and the threaded tree: guest 0x002108B4 .. 0x00210B14.
// No routine validates a block, an index or a pointer; all address and size
// arithmetic is 32-bit and wraps.
#include "game/math/packed_block.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sort_mem.h"

namespace game::math {

using guest::Guest;

namespace {

uint32_t entry_offset(const Guest& g, uint32_t block, int32_t i) { return g.read(block, OffsetBlock::offset(i)); }

int32_t entry_size(const Guest& g, uint32_t block, int32_t i) {
  return static_cast<int32_t>(entry_offset(g, block, i + 1) - entry_offset(g, block, i));
}

uint32_t array_bytes(const Guest& g, uint32_t block) {
  return g.read(block, ArrayBlock::record_size) * g.read(block, ArrayBlock::record_count);
}

}  // namespace

/// 0x002108B4: the first node met from the root that holds key, else the
/// last node visited (where key would be linked), 0 for an empty tree.
uint32_t tree_find(Guest& g, uint32_t root_word, uint32_t key) {
  uint32_t last = 0;
  for (uint32_t node = g.u32(root_word); node != 0;) {
    uint32_t k = g.read(node, TreeNode::key);
    if (k == key) return node;
    last = node;
    node = key < k ? g.read(node, TreeNode::left) : g.read(node, TreeNode::right);
  }
  return last;
}
GUEST_ROUTINE(tree_find);

/// 0x002108FC: links node under parent (0: as the only node) and threads it
/// into the key order. The parent's child slot on the node's side must be
/// empty, which tree_find's result for a new key guarantees.
void tree_insert(Guest& g, uint32_t first_word, uint32_t root_word, uint32_t node, uint32_t parent) {
  g.write(node, TreeNode::left, 0);
  g.write(node, TreeNode::right, 0);
  if (parent == 0) {
    g.write_u32(root_word, node);
    g.write_u32(first_word, node);
    g.write(node, TreeNode::prev, 0);
    g.write(node, TreeNode::next, 0);
    return;
  }
  if (g.read(node, TreeNode::key) < g.read(parent, TreeNode::key)) {
    g.write(parent, TreeNode::left, node);
    uint32_t before = g.read(parent, TreeNode::prev);
    g.write(node, TreeNode::next, parent);
    g.write(node, TreeNode::prev, before);
    if (before != 0) g.write(before, TreeNode::next, node);
    g.write(parent, TreeNode::prev, node);
    if (g.u32(first_word) == parent) g.write_u32(first_word, node);
  } else {
    g.write(parent, TreeNode::right, node);
    uint32_t after = g.read(parent, TreeNode::next);
    g.write(node, TreeNode::next, after);
    if (after != 0) g.write(after, TreeNode::prev, node);
    g.write(node, TreeNode::prev, parent);
    g.write(parent, TreeNode::next, node);
  }
}
GUEST_ROUTINE(tree_insert);

/// 0x00210998: offsets[count], through block_span into two words of its
/// own stack frame.
uint32_t block_total_size(Guest& g, uint32_t block) {
  guest::GuestFrame frame(g, 8);
  block_span(g, block, frame.addr(0), frame.addr(4));
  return g.u32(frame.addr(4));
}
GUEST_ROUTINE(block_total_size);

/// 0x002109BC: block + offsets[i]; i = count gives the block's end.
uint32_t block_entry(Guest& g, uint32_t block, int32_t i) { return block + entry_offset(g, block, i); }
GUEST_ROUTINE(block_entry);

/// 0x002109D0: block + offsets[i], with the entry's size stored as an s32.
uint32_t block_entry_sized(Guest& g, uint32_t block, int32_t i, uint32_t size_out) {
  g.write_s32(size_out, entry_size(g, block, i));
  return block + entry_offset(g, block, i);
}
GUEST_ROUTINE(block_entry_sized);

/// 0x00210A00: offsets[i + 1] - offsets[i].
int32_t block_entry_size(Guest& g, uint32_t block, int32_t i) { return entry_size(g, block, i); }
GUEST_ROUTINE(block_entry_size);

/// 0x00210A30: data + table.offsets[i]: the table describes an area that
/// lies elsewhere.
uint32_t block_entry_rebased(Guest& g, uint32_t table, uint32_t data, int32_t i) {
  return data + entry_offset(g, table, i);
}
GUEST_ROUTINE(block_entry_rebased);

/// 0x00210A44: data + table.offsets[i], with the entry's size stored.
uint32_t block_entry_rebased_sized(Guest& g, uint32_t table, uint32_t data, int32_t i, uint32_t size_out) {
  g.write_s32(size_out, entry_size(g, table, i));
  return data + entry_offset(g, table, i);
}
GUEST_ROUTINE(block_entry_rebased_sized);

/// 0x00210A74: the raw offset table.offsets[i] (no base added), with the
/// entry's size stored.
uint32_t block_entry_offset_sized(Guest& g, uint32_t table, int32_t i, uint32_t size_out) {
  g.write_s32(size_out, entry_size(g, table, i));
  return entry_offset(g, table, i);
}
GUEST_ROUTINE(block_entry_offset_sized);

/// 0x00210AA4: stores the block's address and its total size.
void block_span(Guest& g, uint32_t block, uint32_t block_out, uint32_t size_out) {
  g.write_u32(block_out, block);
  g.write_u32(size_out, entry_offset(g, block, static_cast<int32_t>(g.read(block, OffsetBlock::count))));
}
GUEST_ROUTINE(block_span);

/// 0x00210AC0: record_size * record_count + 8.
uint32_t array_block_size(Guest& g, uint32_t block) { return array_bytes(g, block) + ArrayBlock::header_size; }
GUEST_ROUTINE(array_block_size);

/// 0x00210AD8: stores the block's address and its total size; returns the
/// size too.
uint32_t array_block_span(Guest& g, uint32_t block, uint32_t block_out, uint32_t size_out) {
  uint32_t size = array_bytes(g, block) + ArrayBlock::header_size;
  g.write_u32(block_out, block);
  g.write_u32(size_out, size);
  return size;
}
GUEST_ROUTINE(array_block_span);

/// 0x00210AF8: the first record's address; stores the records' byte count.
uint32_t array_block_records(Guest& g, uint32_t block, uint32_t size_out) {
  g.write_u32(size_out, array_bytes(g, block));
  return block + ArrayBlock::records;
}
GUEST_ROUTINE(array_block_records);

/// 0x00210B14: writes an interleaved copy of the planar block src at dst
/// (header included, dst in ascending order); with copy_back the copy then
/// replaces src, dst being scratch. dst must not overlap src.
void array_block_transpose(Guest& g, uint32_t src, uint32_t dst, int32_t copy_back) {
  memcpy(g, dst, src, ArrayBlock::header_size);
  int32_t size = static_cast<int32_t>(g.read(src, ArrayBlock::record_size));
  int32_t count = static_cast<int32_t>(g.read(src, ArrayBlock::record_count));
  uint32_t out = dst + ArrayBlock::records;
  for (int32_t i = 0; i < count; i++) {
    for (int32_t j = 0; j < size; j++) {
      uint32_t plane_byte = static_cast<uint32_t>(j) * static_cast<uint32_t>(count) + static_cast<uint32_t>(i);
      g.write_u8(out++, g.u8(src + ArrayBlock::records + plane_byte));
    }
  }
  if (copy_back != 0) memcpy(g, src, dst, size * count + static_cast<int32_t>(ArrayBlock::header_size));
}
GUEST_ROUTINE(array_block_transpose);

}  // namespace game::math
