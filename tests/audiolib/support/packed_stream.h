// Offers: an encoder of packed wave streams for tests. Books are code trees
// built from code strings, with their patterns; the code list decides which
// book each value is coded with, as the decoder walks it. Blocks are given as
// leaf symbols; the encoder keeps one continuous bit sequence (tree reads and
// escapes take the next bits of it) and returns the values each block holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"

namespace audiotest {

struct PackedCode {
  std::string bits;  // "0110": the path from the root, most significant first
  uint16_t leaf;
};

struct PackedBookSpec {
  std::vector<PackedCode> codes;
  std::vector<std::vector<int16_t>> patterns;  // by pattern number, at most 64 values each
};

struct PackedEntrySpec {
  uint32_t kind;
  int32_t start, length;
  uint32_t book;  // index into the books
};

// One leaf of a block; an escape (0x900) carries the next 16 bits.
struct PackedSym {
  uint16_t leaf;
  uint16_t escape = 0;
};

class PackedStreamEncoder {
 public:
  PackedStreamEncoder(std::vector<PackedBookSpec> books, std::vector<PackedEntrySpec> entries);

  // Band scale indexes go raw on the first block and as deltas after, each a
  // literal of the delta pass's book when it has one, else an escape. Returns
  // the 256 coefficients the block decodes to.
  std::vector<int16_t> block(const std::array<uint16_t, 16>& index, const std::vector<PackedSym>& coefficients);

  // The code list at its guest address, the books, trees and patterns from
  // `tables`; the stream (header, words, padding for the walker's read-ahead)
  // at `stream`.
  void write_tables(guest::Guest& g, uint32_t tables) const;
  void write_stream(guest::Guest& g, uint32_t stream, uint32_t rate) const;

 private:
  struct Node {
    uint16_t zero = 0, one = 0;
  };
  void put_bits(uint32_t value, uint32_t width);
  void put_leaf(uint32_t entry, uint16_t leaf);
  const PackedCode* find_code(uint32_t entry, uint16_t leaf) const;
  // Codes one pass from `entry`; returns the entry the decoder is left at.
  uint32_t pass(uint32_t entry, const std::vector<PackedSym>& syms, int32_t count, std::vector<int16_t>& out);
  bool done(uint32_t entry, int32_t i) const;

  std::vector<PackedBookSpec> books_;
  std::vector<std::vector<Node>> trees_;
  std::vector<PackedEntrySpec> entries_;
  std::vector<bool> bits_;
  std::array<uint16_t, 16> prev_{};
  uint32_t blocks_ = 0;
};

}  // namespace audiotest
