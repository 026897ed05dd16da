// The game entry: what game_main finds when it is called, and the fatal end
// of a code view that cannot be mapped.
#include <gtest/gtest.h>

#include "game/kernel/sym.h"
#include "tests/support/guest_test.h"
#include "src/tf_os/entry.h"
#include "tests/shared/test_port.h"

namespace {

// The end is exclusive: the last cleared word is at 0x8011FFFC, and the word at kBssEnd must
// survive.
constexpr uint32_t kBssStart = 0x800C4000, kBssEnd = 0x80120000;

class EntryTest : public tftest::GuestTest {
 protected:
  // The stack pointer and FPU state start with values that differ from the expected ones, so the
  // checks at the end cannot pass by chance.
  void SetUp() override {
    GuestTest::SetUp();
    // The runtime's start-up record: 32-bit FPU mode until the init callback.
    ctx.f_odd = &ctx.f[0];
    ctx.fpu_64bit_mode = 0;
    ctx.r[reg::sp] = 0;
  }
  // recomp_entrypoint keeps the game's memory in the process's Port.
  tftest::TestPort tp;
};

// The state is recorded while game_main runs, since that is when the game depends on it. The
// defaults are values the checks reject.
struct Seen {
  bool called = false;
  uint64_t sp = 0;
  bool bss_zero = false;
  uint32_t code_view_word = 0;
  uint8_t* game_rdram = nullptr;
};

TEST_F(EntryTest, GameMainRunsWithClearedDataTheStackAndTheCodeView) {
  // The region is filled with a nonzero pattern, so zeros found later must come from the entry.
  g.fill(kBssStart, 0xA5, kBssEnd - kBssStart);
  g.write_u32(kBssStart - 4, 0x11111111);
  g.write_u32(kBssEnd, 0x22222222);
  g.write_u32(0x80000400, 0x0BADC0DE);
  Seen seen;
  fake(sym::game_main, [&](guest::Guest& mg) {
    seen.called = true;
    seen.sp = mg.ctx()->r[reg::sp];
    seen.bss_zero = true;
    for (uint32_t a = kBssStart; a < kBssEnd; a += 4) seen.bss_zero = seen.bss_zero && mg.u32(a) == 0;
    // 0x80000400 is physical address 0x400. Finding its word at 0x00200400 shows that the view at
    // 0x00200000 starts at physical zero.
    seen.code_view_word = mg.u32(0x00200400);
    seen.game_rdram = tp.port.game_rdram.load();
  });
  tf::set_fpu_64bit_mode(rdram, &ctx);
  tf::recomp_entrypoint(rdram, &ctx);
  ASSERT_TRUE(seen.called);
  // The 32-bit address 0x803FFFA8 has its top bit set, so its sign-extended 64-bit form begins
  // with ones.
  EXPECT_EQ(seen.sp, 0xFFFFFFFF803FFFA8ull);
  EXPECT_TRUE(seen.bss_zero) << "0x800C4000..0x8011FFFF cleared";
  EXPECT_EQ(g.u32(kBssStart - 4), 0x11111111u) << "the word below is left alone";
  EXPECT_EQ(g.u32(kBssEnd), 0x22222222u) << "the word above is left alone";
  EXPECT_EQ(seen.code_view_word, 0x0BADC0DEu) << "physical memory seen through the code view";
  EXPECT_EQ(seen.game_rdram, rdram);
  EXPECT_EQ(ctx.f_odd, &ctx.f[1]);
  EXPECT_EQ(ctx.fpu_64bit_mode, 1);
}

bool refuse_view(uint32_t, uint32_t, uint32_t) { return false; }
void no_sections(uint32_t, uint32_t, uint32_t) {}

TEST_F(EntryTest, CodeViewThatCannotBeMappedEndsWithStatus1) {
  // This style starts the test program anew for the child process, which avoids forking while
  // other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fake(sym::game_main, [](guest::Guest&) { ADD_FAILURE() << "game_main must not run"; });
  const tf::EntryCalls failing{refuse_view, no_sections};
  EXPECT_EXIT(tf::enter_game(tp.port, rdram, &ctx, failing), testing::ExitedWithCode(1),
              "Failed to map the game's code view \\(TLB entry 31\\)\\.\n.*recomp_entrypoint");
}

}  // namespace
