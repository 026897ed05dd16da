// Packed data blocks of the game's resources and the threaded binary tree
// kept beside them.
#pragma once

#include <cstdint>

#include "game/records/math/packed_block.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::math {

// Searches and extends a key-ordered tree, and finds entries in blocks through offset tables or
// record headers. For a new key, tree_find's result is the parent to hand to tree_insert, 0
// meaning an empty tree. A match and a would-be parent are returned alike, so the caller must
// compare the node's key.
uint32_t tree_find(guest::Guest& g, uint32_t root_word, uint32_t key);
void tree_insert(guest::Guest& g, uint32_t first_word, uint32_t root_word, uint32_t node, uint32_t parent);
uint32_t block_total_size(guest::Guest& g, uint32_t block);
uint32_t block_entry(guest::Guest& g, uint32_t block, int32_t i);
uint32_t block_entry_sized(guest::Guest& g, uint32_t block, int32_t i, uint32_t size_out);
int32_t block_entry_size(guest::Guest& g, uint32_t block, int32_t i);
uint32_t block_entry_rebased(guest::Guest& g, uint32_t table, uint32_t data, int32_t i);
uint32_t block_entry_rebased_sized(guest::Guest& g, uint32_t table, uint32_t data, int32_t i, uint32_t size_out);
uint32_t block_entry_offset_sized(guest::Guest& g, uint32_t table, int32_t i, uint32_t size_out);
void block_span(guest::Guest& g, uint32_t block, uint32_t block_out, uint32_t size_out);
uint32_t array_block_size(guest::Guest& g, uint32_t block);
uint32_t array_block_span(guest::Guest& g, uint32_t block, uint32_t block_out, uint32_t size_out);
uint32_t array_block_records(guest::Guest& g, uint32_t block, uint32_t size_out);
// With record_size 2 and record_count 3, planar bytes a0 a1 a2 b0 b1 b2 become a0 b0 a1 b1 a2 b2.
void array_block_transpose(guest::Guest& g, uint32_t src, uint32_t dst, int32_t copy_back);

}  // namespace game::math
