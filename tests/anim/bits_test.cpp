// Block tables under construction, the bit reader and writer, quantising
// and the fixed-width arrays and streams.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "game/collision/anim_bits.h"
#include "game/collision/sym.h"
#include "tests/anim/support/anim_test.h"

namespace {

using game::guest::call_guest;

// Separate guest areas, so that a stray write in one does not disturb another. kCursor holds a
// single word, the current bit address, and kRecord takes the stream, array and quantiser records.
constexpr uint32_t kTable = 0x80100000;
constexpr uint32_t kSource = 0x80101000;
constexpr uint32_t kWords = 0x80102000;
constexpr uint32_t kCursor = 0x80103000;
constexpr uint32_t kRecord = 0x80103010;

// Wraps the bit routines so the tests read as plain calls. The two directions differ: read() goes
// through the word at kCursor and advances it, while write() is given a bit address directly and
// moves nothing.
class BitsTest : public animtest::AnimTest {
 protected:
  uint32_t bitaddr(uint32_t a) { return call_guest<uint32_t>(g, sym::bitaddr_from_ptr, a); }
  uint32_t read(uint32_t n) { return call_guest<uint32_t>(g, sym::bits_read, kCursor, n); }
  void write(uint32_t c, uint32_t n, uint32_t v) { call_guest(g, sym::bits_write, c, n, v); }
};

// A table is a count, then n + 1 offsets, then the blocks. Three entries need 4 + 4 * 4 = 20
// bytes, rounded up to 0x18 for the first block. Each append returns the block's address and
// stores its end as the next offset, so the last offset is the size of the whole table.
TEST_F(BitsTest, ABlockTableOfThreeEntriesFillsItsOffsetsInOrder) {
  // A known fill, so that bytes the routines leave alone can be recognised later.
  for (uint32_t i = 0; i < 0x100; i++) g.write_u8(kTable + i, 0xAA);
  for (uint32_t i = 0; i < 100; i++) g.write_u8(kSource + i, static_cast<uint8_t>(i));
  call_guest(g, sym::block_table_init, kTable, 3);
  EXPECT_EQ(g.u32(kTable), 3u);
  EXPECT_EQ(g.u32(kTable + 4), 0x18u);
  // Offsets not yet known hold a marker until an append replaces them, in order.
  for (uint32_t k = 1; k <= 3; k++) EXPECT_EQ(g.u32(kTable + 4 + 4 * k), 0xDEADBEEFu) << k;
  const uint32_t e0 = call_guest<uint32_t>(g, sym::block_table_append, kTable, kSource, 0x18u);
  const uint32_t e1 = call_guest<uint32_t>(g, sym::block_table_append, kTable, kSource, 100u);
  const uint32_t e2 = call_guest<uint32_t>(g, sym::block_table_append, kTable, 0u, 8u);
  EXPECT_EQ(e0, kTable + 0x18);
  EXPECT_EQ(e1, kTable + 0x30);
  // The second block starts at 0x30 and takes 100 (0x64) bytes, so the third starts at 0x94.
  EXPECT_EQ(e2, kTable + 0x94);
  EXPECT_EQ(g.u32(kTable + 8), 0x30u);
  EXPECT_EQ(g.u32(kTable + 12), 0x94u);
  EXPECT_EQ(g.u32(kTable + 16), 0x9Cu);
  for (uint32_t i = 0; i < 100; i++) ASSERT_EQ(g.u8(e1 + i), i) << "copied";
  // The last byte of the first block, checked after the second was written right behind it.
  EXPECT_EQ(g.u8(e0 + 0x17), 0x17);
  for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(g.u8(e2 + i), 0xAA) << "source 0 only reserves";
}

TEST_F(BitsTest, ATableHeaderIsRoundedUpToEightBytes) {
  struct Case {
    int32_t n;
    uint32_t first;
  };
  // Sizes before rounding are 4 + 4 * (n + 1): 32 for n = 6, 8 for n = 0 and 12 for n = 1. Only
  // the last one needs padding, to 16.
  for (const Case c : {Case{6, 0x20}, Case{0, 8}, Case{1, 0x10}}) {
    // With n = 0 the header ends at + 8, so this word lies outside it and must survive.
    g.write_u32(kTable + 8, 0x12345678);
    call_guest(g, sym::block_table_init, kTable, c.n);
    EXPECT_EQ(g.u32(kTable + 4), c.first) << c.n;
    if (c.n == 0) {
      EXPECT_EQ(g.u32(kTable + 8), 0x12345678u) << "no markers";
    }
  }
}

TEST_F(BitsTest, AFieldAcrossAWordBoundaryTakesItsLowBitsFromTheTopOfTheFirstWord) {
  g.write_u32(kWords, 0x80000000u);      // bits 30, 31: 0b10
  g.write_u32(kWords + 4, 0xFFFFFFF5u);  // low 3 bits: 0b101
  g.write_u32(kCursor, bitaddr(kWords) + 30);
  // The two bits from the first word (0b10) become the low end of the result, and the three from
  // the next word (0b101) go above them: 0b101 << 2 | 0b10.
  EXPECT_EQ(read(5), 0b10110u);
  EXPECT_EQ(g.u32(kCursor), bitaddr(kWords) + 35);
}

TEST_F(BitsTest, ReadsOfNoBitsAndOfAWholeWord) {
  g.write_u32(kWords, 0xCAFEF00Du);
  g.write_u32(kWords + 4, 0x12345678u);
  const uint32_t c = bitaddr(kWords);
  g.write_u32(kCursor, c + 3);
  EXPECT_EQ(read(0), 0u);
  EXPECT_EQ(g.u32(kCursor), c + 3) << "n = 0 leaves the cursor";
  g.write_u32(kCursor, c);
  EXPECT_EQ(read(32), 0xCAFEF00Du);
  EXPECT_EQ(read(32), 0x12345678u);
  // Starting 8 bits in, the low 24 bits are 0xCAFEF0 from the first word and the top 8 are 0x78
  // from the second. The width of 40 adds nothing to the value.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::bits_peek, c + 8, 40u), 0x78CAFEF0u) << "32 or more: 32 bits";
  g.write_u32(kCursor, c);
  // The value is dropped on purpose; only the cursor matters here. It moves by the full 40
  // although at most 32 bits can be returned.
  read(40);
  EXPECT_EQ(g.u32(kCursor), c + 40) << "the cursor moves by the width";
}

// A bit address is the byte address times 8 with the top bit kept set. It converts back to a byte
// pointer, or to an aligned word plus a bit number within it.
TEST_F(BitsTest, BitAddressesNameTheirWordAndBit) {
  const uint32_t c = bitaddr(0x80102006);
  EXPECT_EQ(c, 0x80000000u | (0x00102006u << 3));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::bitaddr_to_ptr, c + 9), 0x80102007u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::bitaddr_to_word, c + 9), 0x80102004u);
  // Byte 6 is two bytes into its word, which is bit 16, and 9 more make 25.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::bitaddr_bit, c + 9), 25u);
  // A stream that starts mid-word starts at that bit of the big-endian word.
  g.write_u32(kWords + 4, 0x00AB0000u);
  g.write_u32(kCursor, c);
  EXPECT_EQ(read(8), 0xABu);
}

TEST_F(BitsTest, AWriteAcrossAWordBoundaryLeavesEveryOtherBit) {
  g.write_u32(kWords, 0x1234ABCDu);
  g.write_u32(kWords + 4, 0x8765FEDCu);
  // The low two bits of the value (0b01) fill bits 30 and 31 of the first word, and the remaining
  // four (0b1011) go to the bottom of the next.
  write(bitaddr(kWords) + 30, 6, 0b101101u);
  EXPECT_EQ(g.u32(kWords), (0x1234ABCDu & 0x3FFFFFFFu) | (0b01u << 30));
  EXPECT_EQ(g.u32(kWords + 4), (0x8765FEDCu & ~0xFu) | 0b1011u);
}

TEST_F(BitsTest, AWholeWordWriteWritesAllItsBits) {
  g.write_u32(kWords, 0x11111111u);
  write(bitaddr(kWords), 32, 0xA5A5A5A5u);
  EXPECT_EQ(g.u32(kWords), 0xA5A5A5A5u);
  // An unaligned full-width write touches both words: the top 20 bits of the first, whose low
  // 0x5A5 must stay, and the low 12 of the second.
  write(bitaddr(kWords) + 12, 32, 0xFFFFFFFFu);
  EXPECT_EQ(g.u32(kWords), 0xFFFFF5A5u);
  EXPECT_EQ(g.u32(kWords + 4) & 0xFFFu, 0xFFFu);
}

// Random fields are written over random data, read back, and every bit outside the field is
// compared with its old value. The seed is constant, so a failing case can be repeated.
TEST_F(BitsTest, WrittenFieldsReadBackAndLeaveTheirNeighbours) {
  std::mt19937 rng(26);  // 32-bit draws
  for (int i = 0; i < 300; i++) {
    // The largest offset is 95 and the largest width 32, so a field ends at bit 127 at the latest,
    // inside the four words. The value is not masked, which leaves the writer to discard bits
    // beyond the width.
    const uint32_t offset = rng() % 96, width = 1 + rng() % 32, value = rng();
    uint32_t before[4];
    for (uint32_t& b : before) b = static_cast<uint32_t>(rng());
    for (uint32_t w = 0; w < 4; w++) g.write_u32(kWords + 4 * w, before[w]);
    const uint32_t c = bitaddr(kWords) + offset;
    write(c, width, value);
    // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined in C++.
    const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    ASSERT_EQ(call_guest<uint32_t>(g, sym::bits_peek, c, width), value & mask) << offset << " " << width;
    for (uint32_t b = 0; b < 128; b++) {
      if (b >= offset && b < offset + width) continue;
      const uint32_t now = (g.u32(kWords + 4 * (b / 32)) >> (b % 32)) & 1u;
      ASSERT_EQ(now, (before[b / 32] >> (b % 32)) & 1u) << "bit " << b << " of " << offset << " " << width;
    }
  }
}

// The argument is a count of values, not the largest value: the result is the smallest n with 2^n
// at least v. Four values fit in 2 bits and five need 3. Counts 0 and 1 need none.
TEST_F(BitsTest, BitsNeededForSmallCounts) {
  const int32_t expected[] = {0, 0, 1, 2, 2, 3};
  for (uint32_t v = 0; v < 6; v++) EXPECT_EQ(call_guest<int32_t>(g, sym::bits_needed, v), expected[v]) << v;
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_needed, 0x80000000u), 31);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_needed, 0x80000001u), 32);
}

TEST_F(BitsTest, QuantChooseCoversTheRangeInStepsOfTwiceTheTolerance) {
  call_guest(g, sym::quant_choose, kRecord, 0.0f, 1.0f, 0.25f);
  // A tolerance of 0.25 allows steps of 0.5. The range of 1.0 then has 3 levels, which take 2
  // bits.
  EXPECT_EQ(g.s32(kRecord), 2);
  EXPECT_EQ(g.f32(kRecord + 4), 0.0f);
  EXPECT_EQ(g.f32(kRecord + 8), 1.0f);
}

TEST_F(BitsTest, QuantisedValuesReadBackWithinOneStep) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3.0f, 5.0f);
  for (int i = 0; i < 200; i++) {
    const int32_t width = 1 + static_cast<int32_t>(rng() % 16);
    const float min = -3.0f, range = 8.0f, value = u(rng);
    const uint32_t c = call_guest<uint32_t>(g, sym::bitaddr_from_ptr, kWords) + rng() % 64;
    call_guest(g, sym::quant_write, c, width, min, range, value);
    const float back = call_guest<float>(g, sym::dequant_peek, c, width, min, range);
    // A width of w bits has 2^w - 1 steps across the range. At width 1 the only levels are -3 and
    // 5, so the allowed error is the full 8; at width 16 it is about 0.0001.
    ASSERT_LE(std::fabs(back - value), range / static_cast<float>((1u << width) - 1u)) << width << " " << value;
  }
}

TEST_F(BitsTest, StreamWritesAdvanceAndQuantStreamsReadThemBack) {
  g.write_u32(kCursor, bitaddr(kWords));
  // Four fields of 3 bits, so the cursor ends 12 bits on. Three bits give steps of 1/7, which
  // cannot hold 0.5 exactly; hence the tolerance when it is read back.
  for (float v : {0.0f, 1.0f, 0.5f, 0.25f}) call_guest(g, sym::stream_write_quant, kCursor, 3, 0.0f, 1.0f, v);
  EXPECT_EQ(g.u32(kCursor), bitaddr(kWords) + 12);
  call_guest(g, sym::qstream_init, kRecord, bitaddr(kWords), 3, 0.0f, 1.0f);
  EXPECT_EQ(call_guest<float>(g, sym::qstream_read, kRecord), 0.0f);
  // Skips by elements, not bits: the 1 passes over a whole 3-bit field. Two reads and one skip
  // leave the record's cursor at bit 9.
  call_guest(g, sym::qstream_skip, kRecord, 1);
  EXPECT_NEAR(call_guest<float>(g, sym::qstream_read, kRecord), 0.5f, 1.0f / 7);
  EXPECT_EQ(g.u32(kRecord), bitaddr(kWords) + 9);
}

// Reads the same three 5-bit values through each kind of array. The range 0 to 31 makes one
// quantising step equal 1, so 16 dequantises to 16.
TEST_F(BitsTest, ArrayElementsSignedUnsignedAndDequantised) {
  animtest::BitStreamWriter w;
  for (uint32_t v : {3u, 31u, 16u}) w.put(v, 5);
  put_stream(kWords, w);
  const uint32_t start = bitaddr(kWords);
  call_guest(g, sym::uarray_init, kRecord, start, 5, 0.0f, 31.0f, 3);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::uarray_get, kRecord, 1), 31u);
  call_guest(g, sym::qarray_init, kRecord, start, 5, 0.0f, 31.0f, 3);
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::qarray_get, kRecord, 2), 16.0f);
  call_guest(g, sym::sarray_init, kRecord, start, 5, 0.0f, 31.0f, 3);
  EXPECT_EQ(g.s32(kRecord + 16), 3) << "count stored";
  // The signed getter sets all bits above the width without looking at the field's own top bit. A
  // stored 3 therefore comes back as 3 - 32 = -29, not 3.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::sarray_get, kRecord, 0), 0xFFFFFFE3u) << "set whatever the top bit";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::sarray_get, kRecord, 2), 0xFFFFFFF0u);
}

TEST_F(BitsTest, BitsForTolerance) {
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_for_tolerance, 1.0f), 0) << "at the limit";
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_for_tolerance, 0.25f), 2) << "1 / 0.5 + 1 = 3 levels";
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_for_tolerance, 0.5f), 1);
  // This tolerance would call for about 5 * 10^11 levels, or 39 bits, so the result is held at 32.
  EXPECT_EQ(call_guest<int32_t>(g, sym::bits_for_tolerance, 1e-12f), 32) << "ends at the widest field";
}

TEST_F(BitsTest, CubicEvalTakesItsCoefficientsAsBitPatterns) {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  // The constant term comes first: 1 + 2 * 2 + 3 * 4 + 4 * 8 = 49. Taken in the opposite order the
  // same coefficients would give 26.
  EXPECT_EQ(call_guest<float>(g, sym::cubic_eval, bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), guest::unread, 2.0f),
            49.0f);
}

}  // namespace
