/*
 * Assembles big-endian blocks by appending to byte vectors. The put_ functions and append do the
 * basic writing, and offset_block and array_block add headers in front of finished entries, so
 * blocks can be nested by passing one as an entry of another. be32 reads back what they wrote.
 */
#include "tools/levelkit/blocks.h"

namespace levelkit {

namespace {

constexpr size_t round8(size_t n) { return (n + 7) & ~size_t{7}; }

}  // namespace

void put_be16(Blob& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void put_be32(Blob& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

void put_f32(Blob& b, float v) { put_be32(b, std::bit_cast<uint32_t>(v)); }

void append(Blob& b, const Blob& more) { b.insert(b.end(), more.begin(), more.end()); }

// Checked access makes a block that is too short throw std::out_of_range.
uint32_t be32(const Blob& b, size_t at) {
  return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

Blob offset_block(const std::vector<Blob>& entries) {
  Blob b;
  const uint32_t header = offset_block_header(entries.size());
  put_be32(b, static_cast<uint32_t>(entries.size()));
  uint32_t at = header;
  put_be32(b, at);
  // Offsets count from the start of the block. Entries of 5 and 3 bytes have a 16-byte header and
  // offsets 16, 21 and 24, the last being the end.
  for (const Blob& e : entries) put_be32(b, at += static_cast<uint32_t>(e.size()));
  b.resize(header, 0);
  for (const Blob& e : entries) append(b, e);
  return b;
}

Blob offset_block_padded(const std::vector<Blob>& entries) {
  std::vector<Blob> padded = entries;
  for (Blob& e : padded) e.resize(round8(e.size()), 0);
  return offset_block(padded);
}

uint32_t block_offset(const Blob& block, uint32_t i) { return be32(block, 4 + 4 * size_t{i}); }
uint32_t block_count(const Blob& block) { return be32(block, 0); }

Blob array_block(uint32_t record_size, const Blob& records) {
  // The zero test comes first because the remainder by zero is undefined.
  if (record_size == 0 || records.size() % record_size != 0)
    throw std::invalid_argument("records that are not a whole number of their size");
  Blob b;
  put_be32(b, record_size);
  put_be32(b, static_cast<uint32_t>(records.size() / record_size));
  append(b, records);
  return b;
}

Blob planar_array_block(uint32_t record_size, const Blob& records) {
  // This call also validates the sizes, so the division below never sees a zero record_size.
  // Header and length stay the same for both layouts.
  Blob b = array_block(record_size, records);
  const size_t count = records.size() / record_size;
  // Two records A0 A1 and B0 B1 end up as A0 B0 A1 B1 after the 8-byte header.
  for (size_t i = 0; i < count; i++)
    for (size_t j = 0; j < record_size; j++) b[8 + j * count + i] = records[i * record_size + j];
  return b;
}

Record& Record::bytes_at(uint32_t off, const Blob& b) {
  // The check comes before the copy, so a record that throws is left unchanged.
  if (off + b.size() > m_bytes.size()) throw std::out_of_range("bytes beyond their record");
  std::copy(b.begin(), b.end(), m_bytes.begin() + off);
  return *this;
}

Blob concat(const std::vector<Record>& records) {
  Blob b;
  for (const Record& r : records) append(b, r.bytes());
  return b;
}

}  // namespace levelkit
