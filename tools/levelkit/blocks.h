// Big-endian building blocks of the game's ROM data: words, OffsetBlocks,
// ArrayBlocks (interleaved or planar) and records written field by field
// through the game's own record declarations.
//
// For the test cartridge and for every test that needs ROM-shaped data.
#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "lib/guest/field.h"

namespace levelkit {

using Blob = std::vector<uint8_t>;

void put_be16(Blob& b, uint16_t v);
void put_be32(Blob& b, uint32_t v);
void put_f32(Blob& b, float v);
void append(Blob& b, const Blob& more);
uint32_t be32(const Blob& b, size_t at);

// Size of an OffsetBlock's header of count entries: the count and count + 1
// offsets, rounded up to 8 bytes.
constexpr uint32_t offset_block_header(size_t count) { return (4 * static_cast<uint32_t>(count) + 15) & ~7u; }

// An OffsetBlock of the entries: count, count + 1 offsets (the last one the
// end), the header rounded up to 8 bytes, then the entries as they are.
Blob offset_block(const std::vector<Blob>& entries);
// The same with every entry started at a multiple of 8 and the end padded to 8.
Blob offset_block_padded(const std::vector<Blob>& entries);
// Offset i and the entry count of an OffsetBlock's bytes.
uint32_t block_offset(const Blob& block, uint32_t i);
uint32_t block_count(const Blob& block);

// An ArrayBlock: record size, record count, the records (size x count bytes).
Blob array_block(uint32_t record_size, const Blob& records);
// The same stored planar: byte j of record i at j x count + i after the header.
Blob planar_array_block(uint32_t record_size, const Blob& records);

// One big-endian record of a fixed size, written by the fields the game
// declares for it. Words never written stay 0.
class Record {
 public:
  explicit Record(uint32_t size) : m_bytes(size, 0) {}

  template <class T>
  Record& set(guest::Field<T> f, std::type_identity_t<T> v) {
    static_assert(std::is_arithmetic_v<T>);
    if (f.end() > m_bytes.size()) throw std::out_of_range("a field beyond its record");
    uint64_t bits;
    if constexpr (std::is_same_v<T, float>)
      bits = std::bit_cast<uint32_t>(v);
    else if constexpr (std::is_same_v<T, double>)
      bits = std::bit_cast<uint64_t>(v);
    else
      bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(v));
    for (uint32_t i = 0; i < sizeof(T); i++)
      m_bytes[f.off + i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
    return *this;
  }
  // Raw bytes at an offset (colours, packed byte rows).
  Record& bytes_at(uint32_t off, const Blob& b);

  const Blob& bytes() const { return m_bytes; }

 private:
  Blob m_bytes;
};

// The records' bytes one after the other.
Blob concat(const std::vector<Record>& records);

}  // namespace levelkit
