// An RNC (ProPack) packer for tests and benchmarks: methods 1 and 2, in the
// form the game's unpackers read, with the bit writers exposed so that tests
// can make streams by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rnckit {

inline constexpr size_t kHeaderSize = 18;

// Method 1's stream: bits least significant first in 16-bit little-endian
// words, literal bytes in between. A word is placed when its first bit is
// written, so literal bytes land where the unpacker's one-word look-ahead
// expects them.
class M1Writer {
 public:
  void bits(uint32_t value, uint32_t n);
  void literals(const uint8_t* p, size_t n);
  const std::vector<uint8_t>& bytes() const { return m_out; }

 private:
  std::vector<uint8_t> m_out;
  size_t m_word = 0;
  uint32_t m_used = 16;  // bits of the current word written; 16: none open
};

// One Huffman table of method 1 (at most 16 symbols; a length of 0 marks an
// absent symbol). Codes are canonical: by length, then by symbol.
class M1Code {
 public:
  explicit M1Code(std::vector<uint8_t> lengths);
  // Lengths of an optimal code for the symbol counts (16 of them).
  static M1Code from_counts(const std::vector<uint32_t>& counts);
  // The 5-bit symbol count and a 4-bit length per symbol; an empty table is
  // the count 0 alone (the unpacker keeps its previous table).
  void write_table(M1Writer& w) const;
  // value: symbol 0 or 1 itself; otherwise the symbol of its bit length and
  // the bits under its top bit. At most 32767.
  void write_value(M1Writer& w, uint32_t value) const;
  static uint32_t symbol_of(uint32_t value);

 private:
  std::vector<uint8_t> m_lengths;
  std::vector<uint32_t> m_codes;  // bit-reversed, per symbol
};

// Method 2's stream: bits most significant first in control bytes fetched
// when a bit is wanted, data bytes in between.
class M2Writer {
 public:
  void bit(uint32_t b);
  void bits(uint32_t value, uint32_t n);
  void byte(uint8_t v) { m_out.push_back(v); }
  // The offset code of a match (1..4096): high part, then the low byte.
  void offset(uint32_t offset);
  const std::vector<uint8_t>& bytes() const { return m_out; }

 private:
  std::vector<uint8_t> m_out;
  size_t m_ctrl = 0;
  uint32_t m_left = 0;
};

// The 18-byte header before a stream: "RNC", method, unpacked size, packed
// size (the stream's), then zero checksums and leeway and the chunk count.
std::vector<uint8_t> with_header(uint8_t method, uint32_t unpacked, const std::vector<uint8_t>& stream,
                                 uint8_t chunks = 1);

struct PackOptions {
  // Input bytes per chunk (method 1: at most 32767; method 2: the distance
  // between end-of-chunk codes that continue).
  size_t chunk_bytes = 0x3000;
};

// Sample data that meets every kind of item of both methods: English-like
// words, runs of one byte, random stretches and a repeating pattern.
std::vector<uint8_t> sample_data(size_t n, uint32_t seed);

std::vector<uint8_t> pack_m1(const std::vector<uint8_t>& data, const PackOptions& options = {});
std::vector<uint8_t> pack_m2(const std::vector<uint8_t>& data, const PackOptions& options = {});

}  // namespace rnckit
