// Guest memory layout: bytes at A^3, half-words at A^2, words in host order,
// 64-bit values high word first, byte ranges in guest order.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "lib/guest/mem.h"
#include "tests/support/guest_test.h"

namespace {

using tftest::GuestTest;

class MemTest : public GuestTest {};

TEST_F(MemTest, WordLayoutPutsBytesAtXor3AndHalvesAtXor2) {
  g.write_u32(0x80001000, 0x11223344);
  EXPECT_EQ(g.u8(0x80001000), 0x11);
  EXPECT_EQ(g.u8(0x80001001), 0x22);
  EXPECT_EQ(g.u8(0x80001003), 0x44);
  EXPECT_EQ(g.u16(0x80001000), 0x1122);
  EXPECT_EQ(g.u16(0x80001002), 0x3344);
  // The copy bypasses the accessors and looks at the host's own bytes. On a little-endian host
  // 0x11 is the word's last byte, which is why guest byte 0 is found at A^3.
  uint32_t host_word;
  std::memcpy(&host_word, g.host_ptr(0x80001000), 4);
  EXPECT_EQ(host_word, 0x11223344u) << "words are stored in host order";

  // Only bytes 5 to 7 are written, so the leading 00 in the expected word relies on the memory
  // being zero beforehand. The halfword -2 supplies FFFE.
  g.write_u8(0x80001005, 0xAB);
  g.write_s16(0x80001006, -2);
  EXPECT_EQ(g.u32(0x80001004), 0x00ABFFFEu);
  EXPECT_EQ(g.s8(0x80001005), static_cast<int8_t>(0xAB));
  EXPECT_EQ(g.s16(0x80001006), -2);
}

TEST_F(MemTest, SixtyFourBitValuesKeepTheHighWordFirst) {
  // Each half is a host-order word of its own, with the high one at the lower address. A plain
  // 8-byte host copy on a little-endian machine would exchange the halves.
  g.write_u64(0x80002000, 0x0102030405060708ull);
  EXPECT_EQ(g.u32(0x80002000), 0x01020304u);
  EXPECT_EQ(g.u32(0x80002004), 0x05060708u);
  // -1.5 as a double is 0xBFF8000000000000, so the sign and exponent must be in the first word and
  // the second must be 0.
  g.write_f64(0x80002008, -1.5);
  EXPECT_EQ(g.u32(0x80002008), 0xBFF80000u);
  EXPECT_EQ(g.u32(0x8000200C), 0u);
  EXPECT_EQ(g.f64(0x80002008), -1.5);
  g.write_f32(0x80002010, 0.5f);
  EXPECT_EQ(g.u32(0x80002010), 0x3F000000u);
}

TEST_F(MemTest, AddressesWrapModuloFourGiB) {
  // 0x00200000 (a TLB-virtual address) lies 2.5 GiB above rdram.
  EXPECT_EQ(gmem::host_ptr(rdram, 0x00200000), rdram + 0x80200000ull);
  // The offset is the address minus 0x80000000 in unsigned 32-bit arithmetic, so the base gives 0
  // and the address just below it gives 0xFFFFFFFF instead of -1. Only pointers are compared;
  // nothing is read through them.
  EXPECT_EQ(gmem::host_ptr(rdram, 0x80000000), rdram);
  EXPECT_EQ(gmem::host_ptr(rdram, 0x7FFFFFFF), rdram + 0xFFFFFFFFull);
}

// A sample record that is never instantiated: its members are constants that pair an offset with a
// type, and the address is given at each access.
struct Rec {
  static constexpr guest::Field<int16_t> kind{0x02};
  static constexpr guest::Field<uint32_t> owner{0x04};
  static constexpr guest::Field<float> speed{0x08};
  static constexpr guest::ArrayField<uint8_t, 4> flags{0x0C};
};

TEST_F(MemTest, FieldsCarryTheirWidthAndSign) {
  const uint32_t rec = 0x80003000;
  g.write(rec, Rec::kind, -7);
  g.write(rec, Rec::owner, 0x80123456u);
  g.write(rec, Rec::speed, 2.25f);
  // Element 3 of the byte array lies at 0x0C + 3 = 0x0F, the address read back raw below; the
  // array ends one past it, at 0x10.
  g.write(rec, Rec::flags[3], 0x5A);
  EXPECT_EQ(g.read(rec, Rec::kind), -7);
  EXPECT_EQ(g.u16(rec + 2), 0xFFF9);
  EXPECT_EQ(g.read(rec, Rec::owner), 0x80123456u);
  EXPECT_EQ(g.read(rec, Rec::speed), 2.25f);
  EXPECT_EQ(g.u8(rec + 0x0F), 0x5A);
  EXPECT_EQ(Rec::flags.end(), 0x10u);
}

TEST_F(MemTest, BitRangesOfAWord) {
  using Mode = guest::Bits<4, 2>;
  EXPECT_EQ(Mode::mask, 0x30u);
  // The range is cleared before the value goes in: 0xFFFFFFFF without 0x30 is 0xFFFFFFCF, and 1 <<
  // 4 makes it 0xFFFFFFDF. Without the clearing the old ones would remain.
  EXPECT_EQ(Mode::set(0xFFFFFFFF, 1), 0xFFFFFFDFu);
  EXPECT_EQ(Mode::get(0x20), 2u);
  EXPECT_EQ(Mode::set(0, 7), 0x30u) << "values wider than the range are cut";
  // A full-width range is an edge case because 1u << 32 is undefined. The extra parentheses keep
  // the macro from splitting its arguments at the template's comma.
  EXPECT_EQ((guest::Bits<0, 32>::mask), 0xFFFFFFFFu);
}

TEST_F(MemTest, BigEndianStreamReadsAtAnyAlignment) {
  const uint8_t bytes[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03};
  g.copy_from_host(0x80004001, bytes, sizeof bytes);
  EXPECT_EQ(gmem::be_u32(rdram, 0x80004001), 0xDEADBEEFu);
  EXPECT_EQ(gmem::be_u16(rdram, 0x80004003), 0xBEEFu);
  // The reader moves on by exactly the size it read and never aligns: 1 + 2 + 4 = 7 bytes take it
  // from 0x80004001 to 0x80004008.
  gmem::Reader r(rdram, 0x80004001);
  EXPECT_EQ(r.u8(), 0xDE);
  EXPECT_EQ(r.u16(), 0xADBE);
  EXPECT_EQ(r.u32(), 0xEF010203u);
  EXPECT_EQ(r.addr(), 0x80004008u);
}

// Copies of every length and alignment agree with a byte-by-byte model.
TEST_F(MemTest, ByteRangeCopiesHonourTheLayoutAtEveryAlignment) {
  std::vector<uint8_t> src(64);
  // The source bytes are 1 to 64, so none can be mistaken for the guard values 0xEE and 0x77.
  std::iota(src.begin(), src.end(), 1);
  for (uint32_t off = 0; off < 4; off++) {
    for (size_t n = 0; n <= 40; n++) {
      const uint32_t at = 0x80005000 + off;
      g.fill(0x80005000, 0xEE, 64);
      g.copy_from_host(at, src.data(), n);
      for (size_t i = 0; i < n; i++) ASSERT_EQ(g.u8(at + i), src[i]) << off << " " << n << " " << i;
      ASSERT_EQ(g.u8(at + n), 0xEE) << "no byte past the range";
      // At offset 0 the byte before lies outside the block filled with 0xEE, so there is nothing
      // known to compare.
      if (off) {
        ASSERT_EQ(g.u8(at - 1), 0xEE) << "no byte before the range";
      }
      // The extra byte is a guard against writing too much, and it also keeps the buffer non-empty
      // when n is 0.
      std::vector<uint8_t> back(n + 1, 0x77);
      g.copy_to_host(back.data(), at, n);
      for (size_t i = 0; i < n; i++) ASSERT_EQ(back[i], src[i]);
      ASSERT_EQ(back[n], 0x77);
    }
  }
}

TEST_F(MemTest, GuestCopyMovesOverlappingRangesInBothDirections) {
  struct Case {
    const char* name;
    uint32_t dst_off, src_off, n;
  };
  const Case cases[] = {
      {"aligned forward overlap", 8, 0, 40},
      {"aligned backward overlap", 0, 8, 40},
      {"unaligned forward overlap", 3, 0, 37},
      {"unaligned backward overlap", 0, 5, 37},
      {"same alignment odd start", 9, 1, 30},
      {"disjoint", 100, 0, 33},
      {"zero length", 4, 0, 0},
  };
  for (const Case& c : cases) {
    uint8_t model[160];
    // Since 7 is odd, i * 7 + 1 does not repeat within 256 steps, so all 160 bytes differ and any
    // misplaced one is noticed.
    for (int i = 0; i < 160; i++) model[i] = static_cast<uint8_t>(i * 7 + 1);
    g.copy_from_host(0x80006000, model, sizeof model);
    std::memmove(model + c.dst_off, model + c.src_off, c.n);
    g.copy(0x80006000 + c.dst_off, 0x80006000 + c.src_off, c.n);
    // The whole block is compared, not just the destination, so a stray write on either side of
    // the range also fails.
    for (int i = 0; i < 160; i++) ASSERT_EQ(g.u8(0x80006000 + i), model[i]) << c.name << " byte " << i;
  }
}

TEST_F(MemTest, FillSetsExactlyTheRange) {
  g.fill(0x80007000, 0x11, 16);
  // The range covers bytes 3 to 11: the last byte of one word, then two whole words. Bytes 2 and
  // 12 must keep 0x11.
  g.fill(0x80007003, 0xA5, 9);
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(g.u8(0x80007000 + i), (i >= 3 && i < 12) ? 0xA5 : 0x11) << i;
}

}  // namespace
