// The level's matrix pool: its halves, its identity matrices and the
// per-frame hand-out.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/sdk_mtx.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/matrix_pool.h"
#include "game/screen/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::screen::MatrixPool;
using game::guest::call_guest;

constexpr uint32_t kBlock = 0x80300000;
// Put into fields before a call that must not write them; finding it afterwards proves they were
// left alone.
constexpr uint32_t kSentinel = 0xA5A5A5A5;

class MatrixPoolTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    namespace k = game::math::sdk_mtx_data;
    // The identity routine reads its unit and its 16.16 scale from guest memory, which these tests
    // must supply. 1.0 x 65536 gives 0x00010000, whose integer half is 1 and fraction half 0.
    g.write_f32(k::kFixedIdentityUnit, 1.0f);
    g.write_f32(k::kFixedIdentityScale, 65536.0f);
  }
};

TEST_F(MatrixPoolTest, HalvesAndIdentityMatrices) {
  // The fixed-point identity: integer halves, then fraction halves.
  const std::vector<uint32_t> identity{0x00010000, 0, 1, 0, 0, 0x00010000, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    int32_t count, per_half;
  };
  // The odd count shows the rounding: 7 / 2 gives 3 per half, yet all seven matrices are still set
  // to identity.
  for (const Case& c : {Case{800, 400}, Case{7, 3}, Case{1200, 600}}) {
    SCOPED_TRACE(c.count);
    const uint32_t pool = game::screen::kLevelMatrixPool;
    // One matrix more than the pool owns is filled, so a write past the end changes the extra 64
    // bytes.
    g.fill(kBlock, 0x5A, static_cast<uint32_t>(c.count + 1) * 64);
    g.write(pool, MatrixPool::left, static_cast<int32_t>(kSentinel));
    g.write(pool, MatrixPool::next, kSentinel);
    call_guest(g, sym::matrix_pool_init, pool, kBlock, c.count);
    EXPECT_EQ(g.read(pool, MatrixPool::base), kBlock);
    EXPECT_EQ(g.read(pool, MatrixPool::per_half), c.per_half);
    EXPECT_EQ(static_cast<uint32_t>(g.read(pool, MatrixPool::left)), kSentinel) << "left for the first reset";
    EXPECT_EQ(g.read(pool, MatrixPool::next), kSentinel);
    // Two 16-bit halves share a word, so the ones on the diagonal fall alternately in the upper
    // half (words 0 and 5) and the lower half (words 2 and 7). The last eight words, the
    // fractions, are zero.
    for (int32_t i = 0; i < c.count; i++) {
      std::vector<uint32_t> words;
      for (uint32_t w = 0; w < 16; w++) words.push_back(g.u32(kBlock + 64 * static_cast<uint32_t>(i) + 4 * w));
      ASSERT_EQ(words, identity) << "matrix " << i;
    }
    EXPECT_EQ(g.u32(kBlock + 64 * static_cast<uint32_t>(c.count)), 0x5A5A5A5Au) << "nothing past the block";
  }
}

// A pool of 4 per half at kBlock, reset in parity p.
void reset(guest::Guest& g, uint32_t pool, uint32_t parity) {
  // The parity must be set before the reset, which uses it to choose the half that the following
  // takes come from.
  game::kernel::words::frame_parity.set(g, parity);
  call_guest(g, sym::matrix_pool_reset, pool);
}

TEST_F(MatrixPoolTest, TakesFromTheHalfOfTheFrameParity) {
  const uint32_t pool = game::screen::kLevelMatrixPool;
  // The records are written directly instead of through init. With 4 matrices of 64 bytes per
  // half, parity 0 starts at kBlock and parity 1 at kBlock + 4 x 64 = kBlock + 256.
  g.write(pool, MatrixPool::base, kBlock);
  g.write(pool, MatrixPool::per_half, 4);
  reset(g, pool, 0);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 1), kBlock + 64 * i);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 1), 0u) << "the fifth";
  EXPECT_EQ(g.read(pool, MatrixPool::left), 0);
  // The refused take did not move the pointer. It rests at the end of the first half, which is
  // also the start of the second.
  EXPECT_EQ(g.read(pool, MatrixPool::next), kBlock + 256);

  reset(g, pool, 1);
  EXPECT_EQ(g.read(pool, MatrixPool::left), 4);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 1), kBlock + 256) << "the other half";
  // Taking nothing returns the current position and changes neither field; after one take that is
  // 256 + 64 = 320.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 0), kBlock + 320) << "a take of 0";
  EXPECT_EQ(g.read(pool, MatrixPool::left), 3);
  EXPECT_EQ(g.read(pool, MatrixPool::next), kBlock + 320);
  // A take is all or nothing: a request for 4 with 3 left returns 0 and uses up none of them, so a
  // smaller request can still succeed.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 4), 0u) << "more than the three left";
  EXPECT_EQ(g.read(pool, MatrixPool::left), 3);
  EXPECT_EQ(g.read(pool, MatrixPool::next), kBlock + 320);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::matrix_pool_take, pool, 3), kBlock + 320) << "exactly the three left";
  EXPECT_EQ(g.read(pool, MatrixPool::left), 0);
}

}  // namespace
