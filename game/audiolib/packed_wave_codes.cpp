// The packed stream's bit reader, code-tree walker and block side
// information (0x002A1FE8 .. 0x002A25C0). The decoder trusts its stream: the
// ROM is checked at start-up, so widths, patterns and the cursor stay within
// the data as the game's encoder wrote them.
#include "game/audiolib/packed_wave.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"

namespace game::audiolib {

namespace {

using S = PackedWaveState;
using E = PackedCodeTableEntry;

uint16_t mask(const Guest& g, uint32_t bits) { return g.u16(packed::mask_table + 2 * bits); }

uint32_t entry_at(uint32_t i) { return packed::code_list + i * E::size; }

bool entry_done(const Guest& g, uint32_t entry, int32_t i) {
  return g.read(entry, E::start) + g.read(entry, E::length) <= i;
}

}  // namespace

/// 0x002A1FE8 packed_wave_read_bits: a0 s16 destination, a1 width 0..16,
/// a2 count, a3 sign-extend flag, stack the state; returns 1. A field spans
/// at most two stream words.
int32_t packed_wave_read_bits(Guest& g, uint32_t dst, uint16_t width, uint16_t count, int32_t sign, uint32_t state) {
  uint32_t cursor = g.read(state, S::cursor);
  uint32_t k = packed::bits_left.get(g);
  uint32_t buffer = packed::bit_buffer.get(g);
  if (k == 0) {
    buffer = g.u16(cursor);
    cursor += 2;
    k = 16;
  }
  const uint32_t w = width;
  const uint16_t mw = mask(g, w);
  const uint16_t sw = g.u16(packed::sign_table + 2 * w);
  for (uint32_t j = 0; j < count; j++) {
    uint32_t value;
    if (k >= w) {
      value = (buffer >> (k - w)) & mw;
      k -= w;
    } else {
      const uint32_t n = w - k;
      value = (buffer & mask(g, k)) << n;
      buffer = g.u16(cursor);
      cursor += 2;
      value |= (buffer >> (16 - n)) & mask(g, n);
      k = 16 - n;
    }
    if (sign != 0 && (value & sw) != 0) value |= ~static_cast<uint32_t>(mw);
    g.write_u16(dst + 2 * j, static_cast<uint16_t>(value));
  }
  packed::bit_buffer.set(g, static_cast<uint16_t>(buffer));
  packed::bits_left.set(g, static_cast<uint16_t>(k));
  g.write(state, S::cursor, cursor);
  return 1;
}
GUEST_ROUTINE(packed_wave_read_bits);

/// 0x002A21BC packed_wave_huff_decode: a0 the first code-table entry, a1 s16
/// destination, a2 count, a3 s16 that receives how many entries were left
/// behind, stack the state. Returns the values decoded, or -1 when a bit
/// read fails. The walker's buffer and bit count carry across calls.
int32_t packed_wave_huff_decode(Guest& g, uint32_t entry, uint32_t dst, uint16_t count, uint32_t left_out,
                                uint32_t state) {
  const uint32_t tree_buffer_addr = packed::tree_buffer.addr;
  uint32_t book = g.read(entry, E::book);
  uint32_t tree = g.read(book, PackedCodeBook::tree);
  uint32_t node = 0;
  int32_t i = 0;
  int16_t left = 0;
  g.write_s16(left_out, 0);
  auto value_at = [&](int32_t at) { return dst + 2 * static_cast<uint32_t>(at); };

  while (i < count) {
    uint32_t bits = packed::tree_bits.get(g);
    if (bits == 0) {
      if (packed_wave_read_bits(g, tree_buffer_addr, 16, 1, 0, state) < 0) return -1;
      packed::tree_bits.set(g, 16);
      continue;
    }
    const uint32_t buffer = packed::tree_buffer.get(g);
    packed::tree_bits.set(g, static_cast<uint16_t>(bits - 1));
    packed::tree_buffer.set(g, static_cast<uint16_t>(buffer << 1));
    const uint32_t at = tree + node * PackedTreeNode::size;
    node = (buffer & 0x8000) != 0 ? g.read(at, PackedTreeNode::one_child) : g.read(at, PackedTreeNode::zero_child);
    const uint32_t next = tree + node * PackedTreeNode::size;
    if (g.read(next, PackedTreeNode::zero_child) != kLeafMark) continue;

    const uint16_t v = g.read(next, PackedTreeNode::one_child);
    node = 0;
    const uint16_t cls = v & kLeafClass;
    if (cls == 0 || cls == kLeafNegative) {
      g.write_u16(value_at(i++), v);
    } else if (v == kLeafEscape) {
      const uint32_t b = packed::tree_buffer.get(g);
      const uint32_t k = packed::tree_bits.get(g);
      if (packed_wave_read_bits(g, tree_buffer_addr, g.read(book, PackedCodeBook::escape_width), 1, 0, state) < 0)
        return -1;
      const uint32_t wide = packed::tree_buffer.get(g);
      g.write_u16(value_at(i++), static_cast<uint16_t>((wide >> k) | b));
      packed::tree_buffer.set(g, static_cast<uint16_t>(wide << (16 - k)));
    } else if (cls == kLeafRun) {
      const uint32_t pattern = g.read(book, PackedCodeBook::patterns) + (v & 0xFFu) * PackedPattern::size;
      const int32_t n = g.read(pattern, PackedPattern::count);
      for (int32_t j = 0; j < n; j++) {
        g.write_u16(value_at(i++), static_cast<uint16_t>(g.u32(pattern + PackedPattern::words + 4u * j)));
      }
    } else if (cls == kLeafEnd) {
      for (; i < count; i++) g.write_u16(value_at(i), 0);
      while (entry_done(g, entry, count)) {
        entry += E::size;
        g.write_s16(left_out, ++left);
      }
      return count;
    }
    if (entry_done(g, entry, i)) {
      entry += E::size;
      g.write_s16(left_out, ++left);
      book = g.read(entry, E::book);
      tree = g.read(book, PackedCodeBook::tree);
    }
  }
  return i;
}
GUEST_ROUTINE(packed_wave_huff_decode);

/// 0x002A25C0 packed_wave_read_block: a0 the state; the band scale indexes
/// (raw on the stream's first block, coded deltas after) and the 256
/// coefficients. 1, or -1 when a pass decodes fewer values than it needs.
int32_t packed_wave_read_block(Guest& g, uint32_t state) {
  guest::GuestFrame frame(g, 8);
  const uint32_t left = frame.addr();
  uint32_t entry = 0;
  if (packed::started.get(g) == 0) {
    packed::started.set(g, 1);
    packed_wave_read_bits(g, state + S::band_index, 6, kPackedBands, 0, state);
    for (uint32_t b = 0; b < kPackedBands; b++)
      g.write_u16(packed::prev_index + 2 * b, g.u16(state + S::band_index + 2 * b));
    for (entry = 0; g.read(entry_at(entry), E::kind) != 0; entry++) {
    }
  } else {
    if (packed_wave_huff_decode(g, entry_at(0), state + S::band_index, kPackedBands, left, state) != kPackedBands)
      return -1;
    for (uint32_t b = 0; b < kPackedBands; b++) {
      const auto idx = static_cast<uint16_t>(g.u16(state + S::band_index + 2 * b) + g.u16(packed::prev_index + 2 * b));
      g.write_u16(state + S::band_index + 2 * b, idx);
      g.write_u16(packed::prev_index + 2 * b, idx);
    }
    entry = static_cast<uint32_t>(g.s16(left));
  }
  if (packed_wave_huff_decode(g, entry_at(entry), state + S::coefficients, kPackedBlockSamples, left, state) !=
      kPackedBlockSamples)
    return -1;
  return 1;
}
GUEST_ROUTINE(packed_wave_read_block);

}  // namespace game::audiolib
