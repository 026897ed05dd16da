// The records and game data of game/math/packed_block.h's routines (packed block): the guest words they read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// A directory of variable-size entries: count, then count + 1 offsets from
// the block's start (the count word included); the last offset is the
// block's total size, so entry i spans offsets[i] .. offsets[i + 1].
struct OffsetBlock {
  static constexpr guest::Field<uint32_t> count{0x00};
  static constexpr uint32_t offsets = 0x04;  // u32 offsets[count + 1]
  // Offsets wrap like the game's 32-bit index arithmetic.
  static constexpr guest::Field<uint32_t> offset(int32_t i) {
    return guest::Field<uint32_t>{offsets + 4u * static_cast<uint32_t>(i)};
  }
};

// Equal-size records after an 8-byte header. Interleaved (working form):
// byte j of record i at 8 + i * record_size + j. Planar (as some ROM blocks
// are stored): byte j of record i at 8 + j * record_count + i.
struct ArrayBlock {
  static constexpr guest::Field<uint32_t> record_size{0x00};  // bytes per record
  static constexpr guest::Field<uint32_t> record_count{0x04};
  static constexpr uint32_t records = 0x08;
  static constexpr uint32_t header_size = 0x08;
};

// Node of an unbalanced binary search tree whose nodes are also threaded in
// key order (equal keys in insertion order). The owner keeps the root word
// and the first-node word, both 0 for an empty tree.
struct TreeNode {
  static constexpr guest::Field<uint32_t> key{0x00};  // compared unsigned
  // 0x04..0x0F: the owner's data, never touched here
  static constexpr guest::Field<uint32_t> prev{0x10};   // previous node in key order, 0 for the first
  static constexpr guest::Field<uint32_t> next{0x14};   // next node in key order, 0 for the last
  static constexpr guest::Field<uint32_t> left{0x18};   // keys below this node's
  static constexpr guest::Field<uint32_t> right{0x1C};  // keys equal or above
  static constexpr uint32_t size = 0x20;                // the part the tree uses
};
static_assert(TreeNode::right.end() == TreeNode::size);

}  // namespace game::math
