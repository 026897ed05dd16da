// RNC unpacking, methods 1 and 2 (0x0027D408..0x0027D9E0).
//
// Method 1 is Huffman-coded LZ77: bits come least significant first from
// 16-bit little-endian words, with literal runs stored as plain bytes in
// between; each chunk carries three Huffman tables (literal-run lengths,
// match distances, match lengths). Method 2 is a bit-stream LZ77: bits come
// most significant first from bytes interleaved with the literal and offset
// bytes.
//
// The console's decoders pass their state in fixed registers between the
// steps rnc_m1_read_table (0x0027D76C), rnc_m1_read_value (0x0027D624),
// rnc_m1_read_bits (0x0027D6D8), rnc_m1_refill (0x0027D70C),
// rnc_m1_copy_literals (0x0027D8D4) and rnc_read_be32 (0x0027D748, no
// callers); here those are the readers' members below, not guest routines.
#include "game/kernel/rnc.h"

#include <cstdio>

#include "game/guest/registry.h"
#include "game/kernel/sym.h"

namespace game::kernel {

namespace {

constexpr uint32_t kHeaderSize = 18;

constexpr uint32_t low_mask(uint32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

// --- method 1 ---

// The 32-bit bit buffer over the packed words. Its top 16 valid bits always
// hold the word at pos, the most recently appended one; literal bytes start
// at pos. Words past the packed size read as 0 (the buffer looks one word
// ahead of the last bits used).
class M1Reader {
 public:
  M1Reader(const Guest& g, uint32_t src, uint32_t packed) : m_g(g), m_src(src), m_packed(packed) { m_buf = word(0); }
  uint32_t peek() const { return m_buf; }
  uint32_t pos() const { return m_pos; }
  uint32_t bits(uint32_t n) {
    uint32_t v = m_buf & low_mask(n);
    m_buf >>= n;
    m_valid -= n;
    if (m_valid < 16) {
      m_pos += 2;
      m_buf |= word(m_pos) << m_valid;
      m_valid += 16;
    }
    return v;
  }
  // After n literal bytes from pos: the word that follows them replaces the
  // top 16 valid bits.
  void skip_literals(uint32_t n) {
    m_pos += n;
    uint32_t below = m_valid - 16;
    m_buf = (m_buf & low_mask(below)) | (word(m_pos) << below);
  }
  // Whether n literal bytes lie inside the packed data.
  bool has_bytes(uint32_t n) const { return m_pos <= m_packed && n <= m_packed - m_pos; }
  uint8_t byte(uint32_t off) const { return off < m_packed ? m_g.u8(m_src + off) : 0; }

 private:
  uint32_t word(uint32_t off) const { return byte(off) | (uint32_t{byte(off + 1)} << 8); }

  const Guest& m_g;
  uint32_t m_src, m_packed;
  uint32_t m_pos = 0;
  uint32_t m_buf = 0;
  uint32_t m_valid = 16;
};

// One of a chunk's three tables: at most 16 codes, shortest first.
struct HuffTable {
  struct Entry {
    uint32_t mask, code;  // code bit-reversed, as the reader sees it
    uint32_t length, symbol;
  };
  Entry entries[16];
  uint32_t count = 0;
};

uint32_t reverse_bits(uint32_t v, uint32_t n) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < n; i++) r |= ((v >> i) & 1u) << (n - 1 - i);
  return r;
}

// A symbol count of 0 keeps the previous table. Canonical codes: by length,
// then by symbol.
bool read_table(M1Reader& in, HuffTable& t) {
  uint32_t k = in.bits(5);
  if (k == 0) return true;
  // No packer makes more than 16 symbols: the table record has 16 entries.
  if (k > 16) return false;
  uint32_t lengths[16];
  for (uint32_t s = 0; s < k; s++) lengths[s] = in.bits(4);
  t.count = 0;
  uint32_t code = 0;
  for (uint32_t len = 1; len <= 16; len++) {
    for (uint32_t s = 0; s < k; s++) {
      if (lengths[s] != len) continue;
      t.entries[t.count++] = {low_mask(len), reverse_bits(code, len), len, s};
      code++;
    }
    code <<= 1;
  }
  return true;
}

// Symbols 0 and 1 are their value; symbol s above has s - 1 extra bits
// under its top bit.
bool read_value(M1Reader& in, const HuffTable& t, uint32_t& value) {
  uint32_t b = in.peek();
  for (uint32_t i = 0; i < t.count; i++) {
    const HuffTable::Entry& e = t.entries[i];
    if ((b & e.mask) != e.code) continue;
    in.bits(e.length);
    value = e.symbol < 2 ? e.symbol : (1u << (e.symbol - 1)) | in.bits(e.symbol - 1);
    return true;
  }
  // A code that matches no entry: no packer makes one.
  return false;
}

// --- method 2 ---

// Bits most significant first; a control byte is fetched when a bit is
// wanted and the last one is used up, so literal and offset bytes read in
// between come from the same position. Reading past the packed data marks
// the stream as malformed (and reads 0).
class M2Reader {
 public:
  M2Reader(const Guest& g, uint32_t header, uint32_t packed)
      : m_g(g), m_base(header), m_end(packed > 0xFFFFFFFFu - kHeaderSize ? 0xFFFFFFFFu : kHeaderSize + packed) {}
  bool bad() const { return m_bad; }
  uint32_t byte() {
    if (m_pos >= m_end) {
      m_bad = true;
      return 0;
    }
    return m_g.u8(m_base + m_pos++);
  }
  uint32_t bit() {
    if (m_left == 0) {
      m_cur = byte();
      m_left = 8;
    }
    m_left--;
    return (m_cur >> m_left) & 1u;
  }
  uint32_t bits(uint32_t n) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; i++) v = (v << 1) | bit();
    return v;
  }
  // A match offset: a 4-bit high part in a prefix code, then a byte.
  uint32_t offset() {
    uint32_t h = 0;
    if (bit() != 0) {
      uint32_t a = bit();
      if (bit() == 0) {
        h = a != 0 ? 1 : 2 + bit();
      } else {
        h = 4 | (a << 1) | bit();
        if (bit() == 0) h = (h << 1) | bit();
      }
    }
    return ((h << 8) | byte()) + 1;
  }

 private:
  const Guest& m_g;
  uint32_t m_base, m_end;
  uint32_t m_pos = kHeaderSize;
  uint32_t m_cur = 0, m_left = 0;
  bool m_bad = false;
};

// Output with its bounds: a match is copied byte by byte in ascending order
// from offset bytes back, so an overlap repeats the pattern.
class Output {
 public:
  Output(Guest& g, uint32_t dst, uint32_t capacity) : m_g(g), m_dst(dst), m_capacity(capacity) {}
  uint32_t written() const { return m_out; }
  bool room(uint32_t n) const { return n <= m_capacity - m_out; }
  void put(uint8_t v) { m_g.write_u8(m_dst + m_out++, v); }
  bool copy_match(uint32_t offset, uint32_t count) {
    if (offset == 0 || offset > m_out || !room(count)) return false;
    for (uint32_t i = 0; i < count; i++, m_out++) m_g.write_u8(m_dst + m_out, m_g.u8(m_dst + m_out - offset));
    return true;
  }

 private:
  Guest& m_g;
  uint32_t m_dst, m_capacity;
  uint32_t m_out = 0;
};

void report_malformed(uint32_t src, const RncResult& r, uint32_t unpacked) {
  if (r.malformed)
    fprintf(stderr, "[tf] The packed data at 0x%08X is malformed; unpacking stopped after %u of %u bytes.\n", src,
            r.written, unpacked);
}

}  // namespace

RncResult rnc_decode_m1(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked) {
  M1Reader in(g, src, packed);
  Output out(g, dst, unpacked);
  auto stop = [&] { return RncResult{out.written(), true}; };
  HuffTable literal_runs, distances, lengths;
  in.bits(2);
  do {
    if (!read_table(in, literal_runs) || !read_table(in, distances) || !read_table(in, lengths)) return stop();
    uint32_t sub_chunks = in.bits(16);
    for (uint32_t i = 0; i < sub_chunks; i++) {
      uint32_t run = 0;
      if (!read_value(in, literal_runs, run)) return stop();
      if (run != 0) {
        if (!in.has_bytes(run) || !out.room(run)) return stop();
        for (uint32_t k = 0; k < run; k++) out.put(in.byte(in.pos() + k));
        in.skip_literals(run);
      }
      if (i + 1 == sub_chunks) break;
      uint32_t distance = 0, length = 0;
      if (!read_value(in, distances, distance) || !read_value(in, lengths, length)) return stop();
      if (!out.copy_match(distance + 1, length + 2)) return stop();
    }
  } while (in.pos() < packed);
  return {out.written(), false};
}

RncResult rnc_decode_m2(Guest& g, uint32_t header, uint32_t dst) {
  uint32_t unpacked = gmem::be_u32(g.rdram(), header + 4);
  uint32_t packed = gmem::be_u32(g.rdram(), header + 8);
  M2Reader in(g, header, packed);
  Output out(g, dst, unpacked);
  auto stop = [&] { return RncResult{out.written(), true}; };
  auto match = [&](uint32_t count, uint32_t offset) { return !in.bad() && out.copy_match(offset, count); };
  in.bits(2);
  for (;;) {
    if (in.bad()) return stop();
    if (in.bit() == 0) {  // 0: one literal byte
      uint8_t b = static_cast<uint8_t>(in.byte());
      if (in.bad() || !out.room(1)) return stop();
      out.put(b);
      continue;
    }
    if (in.bit() == 0) {  // 10a0: 4 or 5; 10a1z: 6 to 8, or 9 for a literal run
      uint32_t a = in.bit();
      uint32_t count = 4 + a;
      if (in.bit() != 0) {
        count = ((3 + a) << 1) + in.bit();
        if (count == 9) {
          uint32_t run = (in.bits(4) + 3) * 4;
          if (in.bad() || !out.room(run)) return stop();
          for (uint32_t k = 0; k < run; k++) {
            uint8_t b = static_cast<uint8_t>(in.byte());
            if (in.bad()) return stop();
            out.put(b);
          }
          continue;
        }
      }
      uint32_t offset = in.offset();
      if (!match(count, offset)) return stop();
      continue;
    }
    if (in.bit() == 0) {  // 110: 2 bytes, offset one byte
      uint32_t offset = in.byte() + 1;
      if (!match(2, offset)) return stop();
      continue;
    }
    if (in.bit() == 0) {  // 1110: 3 bytes
      uint32_t offset = in.offset();
      if (!match(3, offset)) return stop();
      continue;
    }
    uint32_t b = in.byte();  // 1111 b: b + 8 bytes, or with b = 0 the end of a chunk
    if (b != 0) {
      uint32_t offset = in.offset();
      if (!match(b + 8, offset)) return stop();
      continue;
    }
    uint32_t more = in.bit();
    if (in.bad()) return stop();
    if (more == 0) return {out.written(), false};
  }
}

/// 0x0027D408 rnc_unpack_m1: a0 first packed byte (header + 18), a1
/// destination, a2 packed size, a3 unpacked size.
void rnc_unpack_m1(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked) {
  rnc_m1_decode(g, src, dst, packed, unpacked);
}
GUEST_ROUTINE(rnc_unpack_m1);

/// 0x0027D478 rnc_m1_decode: the method-1 decoder, with rnc_unpack_m1's
/// arguments.
void rnc_m1_decode(Guest& g, uint32_t src, uint32_t dst, uint32_t packed, uint32_t unpacked) {
  report_malformed(src - kHeaderSize, rnc_decode_m1(g, src, dst, packed, unpacked), unpacked);
}
GUEST_ROUTINE(rnc_m1_decode);

/// 0x0027D8F4 rnc_nop.
void rnc_nop(Guest&) {}
GUEST_ROUTINE(rnc_nop);

/// 0x0027D938 rnc_unpack_m2: a0 header, a1 destination; the sizes are taken
/// from the header (a2 and a3 are not read). Returns 0.
uint32_t rnc_unpack_m2(Guest& g, uint32_t header, uint32_t dst, guest::Unread, guest::Unread) {
  rnc_m2_decode(g, header, dst);
  return 0;
}
GUEST_ROUTINE(rnc_unpack_m2);

/// 0x0027D9E0 rnc_m2_decode: the method-2 decoder; a0 header, a1 destination.
void rnc_m2_decode(Guest& g, uint32_t header, uint32_t dst) {
  report_malformed(header, rnc_decode_m2(g, header, dst), gmem::be_u32(g.rdram(), header + 4));
}
GUEST_ROUTINE(rnc_m2_decode);

}  // namespace game::kernel
