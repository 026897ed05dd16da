// Reading and sizing the OffsetBlocks of texture and model resources.
#pragma once

#include <cstdint>

#include "game/records/math/packed_block.h"
#include "lib/guest/guest.h"

namespace game::render {

using game::math::OffsetBlock;

inline uint32_t block_count(const guest::Guest& g, uint32_t block) { return g.read(block, OffsetBlock::count); }
inline uint32_t block_at(const guest::Guest& g, uint32_t block, int32_t i) {
  return block + g.read(block, OffsetBlock::offset(i));
}
inline uint32_t block_size_of(const guest::Guest& g, uint32_t block, int32_t i) {
  return g.read(block, OffsetBlock::offset(i + 1)) - g.read(block, OffsetBlock::offset(i));
}
// Bytes of the header of a block of count entries as the game builds one:
// the count and count + 1 offsets, rounded up to 8.
constexpr uint32_t block_header_size(uint32_t count) { return (4 * count + 15) & ~7u; }
static_assert(block_header_size(7) == 0x28 && block_header_size(2) == 0x10);

}  // namespace game::render
