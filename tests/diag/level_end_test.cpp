// Level ends at the task start: autoplay's requests and the forced end,
// carried out by the game's level end routine on the borrowed thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "src/diag/level_end.h"
#include "game/frontend/sym.h"
#include "tests/support/guest_test.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// This word holds the address of the player's record; 0 means that no player is in play.
constexpr uint32_t kFirstPlayerInPlay = 0x800CE358;
constexpr uint32_t kPlayer = 0x80250000;
// The clock given to LevelEnd counts nanoseconds, so times in milliseconds are multiplied by this.
constexpr int64_t kMs = 1000000;

class LevelEndTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    tftest::GuestTest::SetUp();
    // The game's routine is replaced by one that only notes a0, so a test sees how many ends there
    // were and for which player.
    fake(sym::player_notice_show, [this](guest::Guest& fg) { ended.push_back(fg.a0()); });
  }
  // The LevelEnd shares the fixture's request flag and reads clock_ns through this object at each
  // call, so a test can change both after making it. It must not outlive the fixture.
  tf::LevelEnd make(int64_t forced_after_ms) {
    return tf::LevelEnd(request, forced_after_ms, [this] { return clock_ns; });
  }

  std::atomic<bool> request{false};
  // The clock does not start at 0, so a limit measured from zero instead of from the first task
  // start would come 5000 ms early and fail the tests.
  int64_t clock_ns = 5000 * kMs;
  std::vector<uint32_t> ended;  // a0 of each level end
};

// The request is taken when it is carried out: the second task start after it finds the flag
// cleared and ends nothing.
TEST_F(LevelEndTest, ARequestEndsTheLevelOfTheFirstPlayerInPlay) {
  tf::LevelEnd e = make(0);
  g.write_u32(kFirstPlayerInPlay, kPlayer);
  e.after_task_start(g);
  EXPECT_TRUE(ended.empty());
  request.store(true);
  e.after_task_start(g);
  e.after_task_start(g);
  EXPECT_EQ(ended, std::vector<uint32_t>{kPlayer});
  EXPECT_FALSE(request.load());
}

// Taking the request does not depend on a player, so a player who appears afterwards is not hit by
// an old request.
TEST_F(LevelEndTest, ARequestWithNoPlayerInPlayIsDropped) {
  tf::LevelEnd e = make(0);
  request.store(true);
  e.after_task_start(g);
  EXPECT_FALSE(request.load()) << "taken";
  g.write_u32(kFirstPlayerInPlay, kPlayer);
  e.after_task_start(g);
  EXPECT_TRUE(ended.empty()) << "not kept for later";
}

// Unlike a request, the forced end stays pending when its time comes without a player: due at
// 60000 ms, it happens at 61000 ms, and the message gives that real time. After that it is spent.
TEST_F(LevelEndTest, TheForcedEndComesOnceAfterItsTimeAndOnlyWithAPlayerInPlay) {
  tf::LevelEnd e = make(60000);
  struct Step {
    const char* name;
    int64_t since_first_ms;
    uint32_t player;
    size_t ends;
  } const steps[] = {
      {"first task start", 0, kPlayer, 0},
      {"just before its time", 59999, kPlayer, 0},
      {"its time, no player in play", 60000, 0, 0},
      {"a player in play", 61000, kPlayer, 1},
      {"only once", 90000, kPlayer, 1},
  };
  const int64_t first = clock_ns;
  CaptureStderr();
  for (const Step& s : steps) {
    clock_ns = first + s.since_first_ms * kMs;
    g.write_u32(kFirstPlayerInPlay, s.player);
    e.after_task_start(g);
    EXPECT_EQ(ended.size(), s.ends) << s.name;
  }
  EXPECT_EQ(GetCapturedStderr(), "[tf] level end forced at 61000 ms, player 80250000\n");
}

// A limit of 0 or below turns the forced end off, even with a player in play and 100 seconds gone
// by.
TEST_F(LevelEndTest, NoForcedEndBelowOneMillisecond) {
  for (int64_t after : {int64_t{0}, int64_t{-5}}) {
    tf::LevelEnd e = make(after);
    g.write_u32(kFirstPlayerInPlay, kPlayer);
    e.after_task_start(g);
    clock_ns += 100000 * kMs;
    e.after_task_start(g);
  }
  EXPECT_TRUE(ended.empty());
}

// end_level runs the game's routine on a thread that is in the middle of its own work, so the
// registers must all come back, as must the status, the float mode and the f_odd pointer.
TEST_F(LevelEndTest, TheBorrowedThreadsWholeRegisterRecordComesBack) {
  // Each register gets its own value, so one restored from the wrong place would show. r0 is left
  // out because it is always zero on MIPS.
  for (int i = 1; i < 32; i++) ctx.r[i] = 0xFFFFFFFF80000000ull + static_cast<uint64_t>(i) * 0x100;
  // The stack pointer must be a real guest stack address, sign extended to 64 bits like other
  // 32-bit values in these registers.
  ctx.r[reg::sp] = guest::sign_extend(tftest::kTestStackTop);
  for (int i = 0; i < 32; i++) ctx.f[i].u64 = 0x3FF0000000000000ull + static_cast<uint64_t>(i);
  ctx.status_reg = 0x2400FF01;
  const recomp_context before = ctx;
  // The game's routine uses every register it likes.
  fake(sym::player_notice_show, [this](guest::Guest& fg) {
    ended.push_back(fg.a0());
    recomp_context& c = *fg.ctx();
    for (int i = 1; i < 32; i++) c.r[i] = 0x1234 + static_cast<uint64_t>(i);
    for (FprSlot& f : c.f) f.u64 = 0xDEADBEEFDEADBEEFull;
    c.status_reg = 0;
    c.fpu_64bit_mode = 0;
    c.f_odd = nullptr;
  });
  tf::end_level(g, kPlayer);
  EXPECT_EQ(ended, std::vector<uint32_t>{kPlayer});
  for (int i = 0; i < 32; i++) {
    EXPECT_EQ(ctx.r[i], before.r[i]) << "r" << i;
    EXPECT_EQ(ctx.f[i].u64, before.f[i].u64) << "f" << i;
  }
  EXPECT_EQ(ctx.f_odd, before.f_odd);
  EXPECT_EQ(ctx.status_reg, before.status_reg);
  EXPECT_EQ(ctx.fpu_64bit_mode, before.fpu_64bit_mode);
}

}  // namespace
