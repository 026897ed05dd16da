// Sorting through callbacks, binary searches, memory and string routines,
// bit arrays and the two numeric routines beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;
using Pair = std::pair<uint32_t, uint32_t>;

// The areas lie 64 KiB apart, so input, second buffer and outputs cannot overlap; the longest
// array sorted here, 1000 four-byte elements, takes only 4000 bytes.
constexpr uint32_t kArray = 0x80100000;
constexpr uint32_t kOther = 0x80110000;
constexpr uint32_t kOut = 0x80120000;
// Callback addresses for the fakes (free slots of code section 1).
constexpr uint32_t kCompare = 0x00410000;
constexpr uint32_t kSwap = 0x00410010;

class SortTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Logs the two guest addresses, not the values behind them, so a test can tell which slots
    // were compared even when elements are equal. The order is signed, and -1 goes back in v0 as
    // 0xFFFFFFFF.
    fake(kCompare, [this](guest::Guest& g) {
      compares.emplace_back(g.a0(), g.a1());
      int32_t a = g.s32(g.a0()), b = g.s32(g.a1());
      g.set_v0(a < b ? static_cast<uint32_t>(-1) : a > b ? 1 : 0);
    });
    fake(kSwap, [this](guest::Guest& g) {
      swaps.emplace_back(g.a0(), g.a1());
      // The first word is saved before it is overwritten. With the same address twice the word is
      // written back unchanged, which the sort needs when an element is already in its place.
      uint32_t a = g.u32(g.a0());
      g.write_u32(g.a0(), g.u32(g.a1()));
      g.write_u32(g.a1(), a);
    });
  }
  void write(const std::vector<int32_t>& v) {
    for (size_t i = 0; i < v.size(); i++) g.write_s32(at(i), v[i]);
  }
  std::vector<int32_t> read(size_t n) {
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = g.s32(at(i));
    return v;
  }
  static uint32_t at(size_t i) { return kArray + 4 * static_cast<uint32_t>(i); }
  // Element size 4 has to match the spacing in at(). The logs are not cleared here, so a second
  // sort in one test adds to them.
  void sort(size_t n) { call_guest(g, sym::qsort, kArray, static_cast<uint32_t>(n), 4u, kCompare, kSwap); }

  std::vector<Pair> compares, swaps;
};

TEST_F(SortTest, EightElementsAreSelectionSorted) {
  write({5, 3, 8, 1, 9, 2, 7, 4});
  sort(8);
  EXPECT_EQ(read(8), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9}));
  // Seven passes, each swapping its maximum to the end of the range, also
  // when it is already there; each comparison is against the current maximum.
  ASSERT_EQ(swaps.size(), 7u);
  // Pass k ends at slot 7 - k, because the k slots behind it already hold their final values: slot
  // 7 for k = 0, slot 1 for k = 6.
  for (size_t k = 0; k < 7; k++) EXPECT_EQ(swaps[k].second, at(7 - k));
  // The passes make 7 + 6 + 5 + 4 + 3 + 2 + 1 = 28 comparisons.
  EXPECT_EQ(compares.size(), 28u);
  EXPECT_EQ(compares[0], Pair(at(1), at(0)));
}

TEST_F(SortTest, NineElementsPartitionAroundTheMiddle) {
  write({5, 3, 8, 1, 9, 2, 7, 4, 6});
  sort(9);
  EXPECT_EQ(read(9), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_FALSE(swaps.empty());
  // The middle of nine slots is 9 / 2 = 4, which holds the value 9 here. It is swapped with slot 0
  // before any partitioning, so the pivot is also the largest element, an uneven split that must
  // still end up sorted.
  EXPECT_EQ(swaps[0], Pair(at(4), at(0)));
  EXPECT_EQ(compares[0], Pair(at(1), at(0))) << "compared with the pivot at the first slot";
}

TEST_F(SortTest, AllEqualElementsTerminate) {
  write(std::vector<int32_t>(100, 42));
  sort(100);
  EXPECT_EQ(read(100), std::vector<int32_t>(100, 42));
  // At least one swap gets the same address twice, so a swap callback must cope with identical
  // pointers.
  EXPECT_TRUE(std::any_of(swaps.begin(), swaps.end(), [](const Pair& p) { return p.first == p.second; }));
}

TEST_F(SortTest, RandomArraysAreSorted) {
  std::mt19937 rng(5);
  // The sizes cover the empty array, one element, a short range, and 9 and 10 just above the
  // eight-element case. With only 50 possible values, from -25 to 24, the arrays of 64 and more
  // must contain duplicates.
  for (size_t n : {0, 1, 2, 9, 10, 17, 64, 257, 1000}) {
    std::vector<int32_t> v(n);
    for (auto& x : v) x = static_cast<int32_t>(rng() % 50) - 25;
    write(v);
    sort(n);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(read(n), v) << n << " elements";
  }
}

TEST_F(SortTest, NothingHappensBelowTwoElementsOrForSizeZero) {
  // The two values are out of order, so sorting them would have to call the callbacks; empty logs
  // then prove an early return.
  write({2, 1});
  sort(1);
  call_guest(g, sym::qsort, kArray, 2u, 0u, kCompare, kSwap);
  EXPECT_TRUE(compares.empty());
  EXPECT_TRUE(swaps.empty());
}

TEST_F(SortTest, ShortSortOfARange) {
  write({9, 4, 7, 1, 0});
  // Takes the addresses of the first and last element, both inclusive. Slots 1 to 3 are sorted,
  // while 9 and 0 outside them stay, although 0 is the smallest value.
  call_guest(g, sym::qsort_short, at(1), at(3), 4u, kCompare, kSwap);
  EXPECT_EQ(read(5), (std::vector<int32_t>{9, 1, 4, 7, 0}));
}

class MemTest : public tftest::GuestTest {
 protected:
  void put(uint32_t addr, const std::vector<uint8_t>& b) { g.copy_from_host(addr, b.data(), b.size()); }
  std::vector<uint8_t> get(uint32_t addr, size_t n) {
    std::vector<uint8_t> b(n);
    g.copy_to_host(b.data(), addr, n);
    return b;
  }
  // The extra byte copies the terminating zero, at which strlen and strchr stop.
  void put_string(uint32_t addr, const char* s) { g.copy_from_host(addr, s, std::strlen(s) + 1); }
  // As 7 is odd, the values do not repeat within 256 bytes, so in these 32 and 64 byte buffers a
  // byte copied from the wrong place always shows.
  static std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
  }
};

TEST_F(MemTest, BinarySearches) {
  // Key 3 fills indices 1 to 3, which separates finding some match from finding the first one.
  for (uint32_t i = 0; i < 5; i++) g.write_u32(kArray + 4 * i, std::vector<uint32_t>{1, 3, 3, 3, 7}[i]);
  g.write_u32(kOut, 0xEEEE);
  g.write_u32(kOut + 4, 0xEEEE);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int_find, kArray, 5, 3u), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int_find, kArray, 5, 4u), -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int_find, kArray, 0, 1u), -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int, kArray, 5, 4u, kOut, kOut + 4), 0);
  EXPECT_EQ(g.u32(kOut), 0xEEEEu) << "nothing written";
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int, kArray, 0, 1u, kOut, kOut + 4), 0);
  // The two outputs are the first and last index of the equal keys, both inclusive: 1 and 3 for
  // key 3, and 4 twice for the single 7.
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int, kArray, 5, 3u, kOut, kOut + 4), 1);
  EXPECT_EQ(g.s32(kOut), 1);
  EXPECT_EQ(g.s32(kOut + 4), 3);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int, kArray, 5, 7u, kOut, kOut + 4), 1);
  EXPECT_EQ(g.s32(kOut), 4);
  EXPECT_EQ(g.s32(kOut + 4), 4);

  // Keys compare unsigned: 0xFFFFFFFF sorts after 1.
  g.write_u32(kArray, 1);
  g.write_u32(kArray + 4, 0xFFFFFFFF);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bsearch_int_find, kArray, 2, 0xFFFFFFFFu), 1);
}

TEST_F(MemTest, SetOnAnUnalignedRange) {
  put(kArray, std::vector<uint8_t>(16, 0xAA));
  // Only the low byte 0x34 of the value is stored. The range covers bytes 3 to 9, so neither its
  // start nor its end is on a word boundary.
  call_guest(g, sym::mem_set, kArray + 3, 0x1234, 7u);
  std::vector<uint8_t> e(16, 0xAA);
  std::fill(e.begin() + 3, e.begin() + 10, 0x34);
  EXPECT_EQ(get(kArray, 16), e);
  call_guest(g, sym::mem_set, kArray + 1, 0, 0u);
  EXPECT_EQ(get(kArray, 16), e) << "count 0 writes nothing";
}

TEST_F(MemTest, MoveOverlappingRangesInBothDirections) {
  const struct {
    const char* name;
    uint32_t dst, src, count;
  } kCases[] = {
      {"up by one byte", 1, 0, 29}, {"down by one byte", 0, 1, 29},     {"up by a word", 4, 0, 24},
      {"down by a word", 0, 4, 24}, {"unaligned, disjoint", 3, 37, 13}, {"same range", 5, 5, 10},
      {"count 0", 2, 9, 0},
  };
  for (const auto& c : kCases) {
    const std::vector<uint8_t> before = pattern(64);
    put(kArray, before);
    std::vector<uint8_t> expected = before;
    // The host's result is built from an untouched second buffer, so overlap cannot spoil it.
    // Comparing all 64 bytes also catches writes outside the destination.
    std::memmove(expected.data() + c.dst, before.data() + c.src, c.count);
    call_guest(g, sym::mem_move, kArray + c.dst, kArray + c.src, c.count);
    EXPECT_EQ(get(kArray, 64), expected) << c.name;
  }
}

TEST_F(MemTest, CopyUnalignedAndEmpty) {
  put(kArray, pattern(32));
  put(kOther, std::vector<uint8_t>(32, 0));
  // Source and destination are misaligned by different amounts, 2 and 1, so no single offset
  // aligns both. The return value is the destination, also for n = 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::memcpy, kOther + 1, kArray + 2, 19), kOther + 1);
  std::vector<uint8_t> e(32, 0);
  std::copy_n(pattern(32).begin() + 2, 19, e.begin() + 1);
  EXPECT_EQ(get(kOther, 32), e);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::memcpy, kOther, kArray, 0), kOther);
  EXPECT_EQ(get(kOther, 32), e) << "n = 0 copies nothing";
}

TEST_F(MemTest, StringRoutines) {
  put_string(kArray + 1, "abc");
  EXPECT_EQ(call_guest<uint32_t>(g, sym::strchr, kArray + 1, static_cast<int32_t>('c')), kArray + 3);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::strchr, kArray + 1, static_cast<int32_t>('z')), 0u);
  // Searching for 0 finds the terminator itself, at offset 1 + 3, rather than returning null.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::strchr, kArray + 1, 0), kArray + 4);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::strchr, kArray + 1, 0x100 + 'b'), kArray + 2) << "compared as a byte";
  EXPECT_EQ(call_guest<int32_t>(g, sym::strlen, kArray + 1), 3);
  put_string(kOther + 3, "");
  EXPECT_EQ(call_guest<int32_t>(g, sym::strlen, kOther + 3), 0);
}

TEST_F(MemTest, BitArrays) {
  EXPECT_EQ(call_guest<int32_t>(g, sym::bit_array_bytes, 0), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bit_array_bytes, 8), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bit_array_bytes, 9), 2);

  // Bit n is in byte n / 8 under the mask 1 << (n % 8), so bit 9 is 0x02 of byte 1.
  g.write_u8(kArray + 1, 0x02);
  EXPECT_EQ(call_guest<int32_t>(g, sym::bit_test, kArray, 9), 1) << "bit 1 of byte 1";
  EXPECT_EQ(call_guest<int32_t>(g, sym::bit_test, kArray, 8), 0);
  // Any nonzero value sets just one bit: 7 turns on 0x80 for bit 15 and leaves 0x02 alone, giving
  // 0x82.
  call_guest(g, sym::bit_assign, kArray, 15, 7);
  EXPECT_EQ(g.u8(kArray + 1), 0x82);
  call_guest(g, sym::bit_assign, kArray, 9, 0);
  EXPECT_EQ(g.u8(kArray + 1), 0x80);
  call_guest(g, sym::bit_toggle, kArray, 0);
  call_guest(g, sym::bit_toggle, kArray, 15);
  EXPECT_EQ(g.u8(kArray), 0x01);
  EXPECT_EQ(g.u8(kArray + 1), 0x00);
  EXPECT_EQ(g.u8(kArray + 2), 0x00);
}

TEST_F(MemTest, Vec2FromLowHalves) {
  // Only the low 16 bits count, read as signed: 0x8000 becomes -32768 and 0x0005 becomes 5,
  // whatever the upper halves hold.
  call_guest(g, sym::vec2_from_s16, kOut, 0x00018000, 0x7FFF0005);
  EXPECT_EQ(g.f32(kOut), -32768.0f);
  EXPECT_EQ(g.f32(kOut + 4), 5.0f);
}

TEST_F(MemTest, EaseCosineClampsItsArgument) {
  mathtest::write_trig_data(g);
  // The routine reads its constants from guest memory, so they must be there before the first
  // call. The expected results fit (1 - cos(pi * t)) / 2, which is 0.5 at t = 0.5.
  g.write_f32(0x800A9AA8, 1.0f);
  g.write_f32(0x800A9AAC, static_cast<float>(M_PI));
  g.write_f32(0x800A9AB0, 1.0f);
  g.write_f32(0x800A9AB4, 0.5f);
  auto ease = [&](float t) { return call_guest<float>(g, sym::ease_cosine, t); };
  EXPECT_NEAR(ease(0.0f), 0.0f, 1e-6);
  EXPECT_NEAR(ease(0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(ease(1.0f), 1.0f, 1e-6);
  // Without clamping, the cosine would give about 1 at t = -3 and about 0 at t = 4, the opposite
  // of what is expected, so these arguments cannot pass by periodicity.
  EXPECT_EQ(ease(-3.0f), ease(0.0f));
  EXPECT_EQ(ease(4.0f), ease(1.0f));
}

}  // namespace
