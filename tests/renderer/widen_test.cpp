// Backdrop widening on synthetic frames: a row of identical backdrop pieces
// across one 4:3 screen, drawn with a model matrix each and one called list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/renderer/backdrop_widen.h"
#include "tests/support/guest_test.h"

namespace {

using tf::renderer::BackdropWidener;

constexpr uint32_t kList = 0x80200000, kPiece = 0x80280000, kProjection = 0x80300000, kModels = 0x80310000;
// The first byte past the 8 MiB of direct addresses; the widener's cursor counts the same place as
// 0x800000.
constexpr uint32_t kRing = 0x80800000;

// The console's s15.16 layout: integer halves in words 0..7, fractions in 8..15.
void write_fixed_matrix(uint8_t* rdram, uint32_t addr, const float m[16]) {
  // Each value is rounded to 1/65536 and split: -0.5 is 0xFFFF8000, integer half 0xFFFF and
  // fraction 0x8000. Even elements take a word's high half, so the translation's x and y share
  // word 6, and z and w word 7.
  uint32_t w[16] = {};
  for (uint32_t i = 0; i < 16; i++) {
    auto v = static_cast<int64_t>(std::lround(static_cast<double>(m[i]) * 65536.0));
    uint32_t ip = static_cast<uint32_t>(v >> 16) & 0xFFFF, fp = static_cast<uint32_t>(v) & 0xFFFF;
    unsigned shift = (i & 1) ? 0 : 16;
    w[i / 2] |= ip << shift;
    w[8 + i / 2] |= fp << shift;
  }
  for (uint32_t i = 0; i < 16; i++) gmem::write_u32(rdram, addr + i * 4, w[i]);
}

// By default 5 columns stand 40 apart with centres from -80 to 80, so the row's edges just reach
// the screen's at proj_w 100.
struct Row {
  std::vector<int> columns = std::vector<int>(5, 8);  // pieces per column
  float proj_w = 100;                                 // NDC x = x / w, so the row's edges at +-100 reach +-100 / w
  bool segmented_matrix_after_each = false;
};

// Writes the frame; returns the number of draws.
size_t build(uint8_t* rdram, const Row& row) {
  const float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, row.proj_w};
  write_fixed_matrix(rdram, kProjection, proj);
  dlkit::Builder().end_dl().write(rdram, kPiece);
  dlkit::Builder b;
  b.mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection);
  size_t n = 0;
  float spacing = 200.0f / static_cast<float>(row.columns.size());
  for (size_t c = 0; c < row.columns.size(); c++) {
    for (int k = 0; k < row.columns[c]; k++) {
      float x = -100.0f + spacing / 2 + spacing * static_cast<float>(c);
      const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 10.0f * static_cast<float>(k), -500, 1};
      uint32_t at = kModels + static_cast<uint32_t>(n) * 64;
      write_fixed_matrix(rdram, at, model);
      b.mtx(at, gbi::kMtxLoad);
      // A segment address, not a direct one, loaded between the piece's own matrix and its call.
      if (row.segmented_matrix_after_each) b.mtx(0x01000000, gbi::kMtxLoad | gbi::kMtxPush);
      b.dl(kPiece);
      n++;
    }
  }
  b.full_sync().end_dl().write(rdram, kList);
  return n;
}

std::vector<uint32_t> words(const uint8_t* rdram, uint32_t addr, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; i++) out.push_back(gmem::u32(rdram, addr + i * 4));
  return out;
}

class Widen : public ::testing::Test {
 protected:
  void SetUp() override { rdram = tftest::fresh_guest_memory(); }
  uint8_t* rdram = nullptr;
};

TEST_F(Widen, ARowOfFortyGetsOneCopyOnEachSide) {
  size_t n = build(rdram, Row{});
  ASSERT_EQ(n, 40u);
  // One projection command, two commands a draw and the full sync, at two words each: 164 words
  // for 40 draws.
  std::vector<uint32_t> before = words(rdram, kList, static_cast<uint32_t>(2 * (2 + 2 * n)));
  BackdropWidener w;
  w.widen(rdram, kList, 1.333f);
  // A draw takes 184 bytes of the ring: 14 list words (56 bytes) and two matrices of 64.
  EXPECT_EQ(w.cursor(), 0x800000u + 40 * 184);

  // Every call now goes to its own generated list; nothing else changed.
  std::vector<uint32_t> after = words(rdram, kList, static_cast<uint32_t>(before.size()));
  for (size_t i = 0; i < n; i++) {
    size_t call_w1 = 2 * (2 + 2 * i) + 1;
    EXPECT_EQ(after[call_w1], kRing + static_cast<uint32_t>(i) * 184) << i;
    // The checked word is put back, so that the comparison after the loop proves no other word
    // changed.
    after[call_w1] = before[call_w1];
  }
  EXPECT_EQ(after, before);

  // The first piece: column 0 at x = -80; the row is 5 x 40 = 200 long.
  const uint32_t m0 = kModels;
  // The piece is drawn first under the matrix the main list loaded. Loading that matrix again at
  // the end leaves later commands the state they would have had.
  std::vector<uint32_t> list = {
      0xDE000000, kPiece,                           //
      0xDA380003, kRing + 56,  0xDE000000, kPiece,  // left copy
      0xDA380003, kRing + 120, 0xDE000000, kPiece,  // right copy
      0xDA380003, m0,                               // its own matrix again
      0xDF000000, 0,
  };
  EXPECT_EQ(words(rdram, kRing, 14), list);
  std::vector<uint32_t> own = words(rdram, m0, 16);
  std::vector<uint32_t> left = own, right = own;
  // The copies stand one row length to either side: -80 - 200 = -280, which is 0xFEE8 in 16 bits,
  // and -80 + 200 = 120, which is 0x78.
  left[6] = 0xFEE80000;   // x -280, y 0
  right[6] = 0x00780000;  // x 120
  EXPECT_EQ(words(rdram, kRing + 56, 16), left);
  EXPECT_EQ(words(rdram, kRing + 120, 16), right);
  EXPECT_EQ(own[7], 0xFE0C0001u);  // z -500, w 1: kept in the copies
}

TEST_F(Widen, RowsThatAreNotFullScreenBackdropsAreLeftAlone) {
  struct Case {
    const char* name;
    Row row;
  };
  auto columns = [](std::vector<int> c) {
    Row r;
    r.columns = std::move(c);
    return r;
  };
  Row narrow;
  narrow.proj_w = 200;  // edges at +-0.5
  Row behind;
  behind.proj_w = 1;  // w not above 1 at the edges
  Row segmented;
  segmented.segmented_matrix_after_each = true;
  // The 3 columns hold 42 calls and the last uneven row 41, more than the 40 that are enough
  // above, so the count is not what rules them out.
  const Case cases[] = {
      {"39 calls", columns({8, 8, 8, 8, 7})},
      {"3 columns", columns({14, 14, 14})},
      {"one piece per column", columns(std::vector<int>(40, 1))},
      {"columns of different sizes", columns({8, 8, 8, 8, 9})},
      {"span inside +-0.6", narrow},
      {"projection w of 1", behind},
      {"segmented matrix clears the pending one", segmented},
  };
  for (const Case& c : cases) {
    gmem::fill(rdram, kList, 0, 0x4000);
    size_t n = build(rdram, c.row);
    // Three commands a draw fits the segmented case; for the others the count runs past the list's
    // end into the memory cleared above.
    uint32_t count = static_cast<uint32_t>(2 * (2 + 3 * n));
    std::vector<uint32_t> before = words(rdram, kList, count);
    BackdropWidener w;
    w.widen(rdram, kList, 1.333f);
    EXPECT_EQ(words(rdram, kList, count), before) << c.name;
    EXPECT_EQ(w.cursor(), BackdropWidener::kRingStart) << c.name;
  }
}

// After the first pass the calls lead into the ring. Taking them for new draws would copy the
// copies and move the cursor, so the list, the ring and the cursor are all compared.
TEST_F(Widen, ASecondPassOverThePatchedListChangesNothing) {
  build(rdram, Row{});
  BackdropWidener w;
  w.widen(rdram, kList, 1.333f);
  std::vector<uint32_t> list = words(rdram, kList, 200), ring = words(rdram, kRing, 40 * 46);
  uint32_t cursor = w.cursor();
  w.widen(rdram, kList, 1.333f);
  EXPECT_EQ(words(rdram, kList, 200), list);
  EXPECT_EQ(words(rdram, kRing, 40 * 46), ring);
  EXPECT_EQ(w.cursor(), cursor);
}

TEST_F(Widen, ARowNeedingMoreThanFourMebibytesIsSkipped) {
  Row big;
  // 8400 draws at 504 bytes are 4233600, above the 4194304 of four mebibytes; at 184 bytes they
  // are 1545600. The refused row must stay unpatched, as the second call widens the same list.
  big.columns = std::vector<int>(60, 140);  // 8400 draws
  build(rdram, big);
  uint32_t first_call = kList + 8 * 2 + 4;
  BackdropWidener w;
  w.widen(rdram, kList, 6.0f);  // three copies a side: 504 bytes a draw
  EXPECT_EQ(gmem::u32(rdram, first_call), kPiece);
  EXPECT_EQ(w.cursor(), BackdropWidener::kRingStart);
  w.widen(rdram, kList, 1.333f);  // one copy a side fits
  EXPECT_EQ(gmem::u32(rdram, first_call), kRing);
}

TEST_F(Widen, TheRingWrapsBackToEightMebibytes) {
  build(rdram, Row{});
  // Only 256 bytes are left before 0xC00000, room for one draw of 184 but not for the row's 7360.
  // The whole row starts again at the ring's beginning, the first draw included.
  BackdropWidener w(0xBFFF00);
  w.widen(rdram, kList, 1.333f);
  EXPECT_EQ(gmem::u32(rdram, kList + 8 * 2 + 4), kRing);
  EXPECT_EQ(w.cursor(), 0x800000u + 40 * 184);
}

TEST_F(Widen, WiderWindowsGetMoreCopies) {
  struct Case {
    float factor;
    uint32_t per_draw;
  };
  // near 1, span 2: 1.02 x factor up to 3 needs one copy, up to 5 two, beyond three.
  const Case cases[] = {{0.9f, 0}, {1.333f, 184}, {2.9f, 184}, {3.0f, 344}, {4.8f, 344}, {5.0f, 504}};
  // With the 1.02 margin 2.9 comes to 2.958, still under 3, while 3.0 comes to 3.06 and needs a
  // second copy; 5.0 comes to 5.1 and needs a third. The list is built anew because each pass
  // patches its calls.
  for (const Case& c : cases) {
    build(rdram, Row{});
    BackdropWidener w;
    w.widen(rdram, kList, c.factor);
    EXPECT_EQ(w.cursor() - BackdropWidener::kRingStart, 40 * c.per_draw) << c.factor;
  }
}

// Both ends of the range are tried, then the ring's first address and a segment address, which
// must not count as direct.
TEST(WidenHelpers, DirectAddressesAreTheGamesEightMebibytes) {
  EXPECT_TRUE(tf::renderer::is_direct_address(0x80000000));
  EXPECT_TRUE(tf::renderer::is_direct_address(0x807FFFFF));
  EXPECT_FALSE(tf::renderer::is_direct_address(0x80800000));
  EXPECT_FALSE(tf::renderer::is_direct_address(0x06000000));
}

// x is 3 * 2 = 6 and w is 4, which gives 1.5. At w 1 the result is 1000 and not 6, so a w of
// exactly 1 already counts as too small.
TEST(WidenHelpers, ProjectionNeedsWAboveOne) {
  const float m[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4};
  EXPECT_FLOAT_EQ(tf::renderer::project_ndc_x(m, 3, 0, 0), 1.5f);
  const float flat[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_FLOAT_EQ(tf::renderer::project_ndc_x(flat, 3, 0, 0), 1000.0f);
}

// Draws 1 and 3 share list 1, and 0 and 2 share list 3. Each pair must keep its order, which a
// sort that is not stable could swap.
TEST(WidenHelpers, SortKeepsCommandOrderWithinAList) {
  std::vector<tf::renderer::WidenDraw> d(5);
  const uint32_t lists[] = {3, 1, 3, 1, 2};
  for (size_t i = 0; i < 5; i++) d[i].called_list = lists[i];
  std::vector<uint32_t> order = {0, 1, 2, 3, 4};
  tf::renderer::sort_draws_by_list(d, order);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 4, 0, 2}));
}

}  // namespace
