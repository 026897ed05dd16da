// The level's matrix pool: its halves and its identity matrices.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/sdk_mtx.h"
#include "game/screen/matrix_pool.h"
#include "game/screen/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::screen::MatrixPool;
using guest::call_guest;

constexpr uint32_t kBlock = 0x80300000;
constexpr uint32_t kSentinel = 0xA5A5A5A5;

class MatrixPoolTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    namespace k = game::math::sdk_mtx_data;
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
  for (const Case& c : {Case{800, 400}, Case{7, 3}, Case{1200, 600}}) {
    SCOPED_TRACE(c.count);
    const uint32_t pool = game::screen::kLevelMatrixPool;
    g.fill(kBlock, 0x5A, static_cast<uint32_t>(c.count + 1) * 64);
    g.write(pool, MatrixPool::left, static_cast<int32_t>(kSentinel));
    g.write(pool, MatrixPool::next, kSentinel);
    call_guest(g, sym::matrix_pool_init, pool, kBlock, c.count);
    EXPECT_EQ(g.read(pool, MatrixPool::base), kBlock);
    EXPECT_EQ(g.read(pool, MatrixPool::per_half), c.per_half);
    EXPECT_EQ(static_cast<uint32_t>(g.read(pool, MatrixPool::left)), kSentinel) << "left for the first reset";
    EXPECT_EQ(g.read(pool, MatrixPool::next), kSentinel);
    for (int32_t i = 0; i < c.count; i++) {
      std::vector<uint32_t> words;
      for (uint32_t w = 0; w < 16; w++) words.push_back(g.u32(kBlock + 64 * static_cast<uint32_t>(i) + 4 * w));
      ASSERT_EQ(words, identity) << "matrix " << i;
    }
    EXPECT_EQ(g.u32(kBlock + 64 * static_cast<uint32_t>(c.count)), 0x5A5A5A5Au) << "nothing past the block";
  }
}

}  // namespace
