// Boot: GameState's start values, the unit quad, and game_main starting the
// idle thread, which starts the main thread and lowers its own priority.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/kernel/support/kernel_test.h"
#include "lib/runtime/port/guest_memory.h"
#include "src/tf_os/entry.h"
#include "tests/shared/test_port.h"
#include "game/kernel/sym.h"

namespace {

using namespace kerneltest;
using game::guest::call_guest;
using game::kernel::GameState;

// Calls the guest's boot routines and checks the memory and call log they leave behind. The first
// two tests call one routine directly on the fixture's own guest context; the third enters through
// the port and lets the created threads run until they settle. Memory to be checked is first set
// to values other than the expected ones, so a field nobody wrote cannot pass.
class BootTest : public rttest::RuntimeTest {
 protected:
  kerneltest::MainLoop main_loop{g, fakes, runtime, threads};
  void SetUp() override {
    RuntimeTest::SetUp();
    main_loop.set_up();
  }
};

TEST_F(BootTest, UnitQuadIsFourWhiteVerticesOfASquareInTheXZPlane) {
  const uint32_t quad = game::kernel::words::kUnitQuadVertices;
  // The quad takes 4 x 16 = 0x40 bytes, and the 0x10 bytes filled beyond it are the guard for the
  // overrun check at the end.
  g.fill(quad, 0xCC, 0x50);
  call_guest(g, sym::unit_quad_init);
  struct Vertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
  };
  // The corners go round the square: s grows with x and t grows as z falls, so corner (-1, 1) has
  // (0, 0) and the opposite corner (1, -1) has (0x400, 0x400).
  const Vertex kWant[4] = {
      {-1, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0x400, 0}, {1, 0, -1, 0, 0x400, 0x400}, {-1, 0, -1, 0, 0, 0x400}};
  for (uint32_t i = 0; i < 4; i++) {
    // Vertices are 16 bytes apart: six halfwords at offsets 0 to 10, then four colour bytes at 12,
    // compared as one word.
    const uint32_t v = quad + 16 * i;
    EXPECT_EQ(g.s16(v + 0), kWant[i].x) << i;
    EXPECT_EQ(g.s16(v + 2), kWant[i].y) << i;
    EXPECT_EQ(g.s16(v + 4), kWant[i].z) << i;
    EXPECT_EQ(g.u16(v + 6), kWant[i].flag) << i;
    EXPECT_EQ(g.s16(v + 8), kWant[i].s) << i;
    EXPECT_EQ(g.s16(v + 10), kWant[i].t) << i;
    EXPECT_EQ(g.u32(v + 12), 0xFFFFFFFFu) << i << ": colour 255, 255, 255, 255";
  }
  for (uint32_t a = quad + 0x40; a < quad + 0x50; a++) EXPECT_EQ(g.u8(a), 0xCC) << "nothing beyond 0x800CF8DF";
}

TEST_F(BootTest, GameStateInitSetsTheKernelFieldsAndCallsTheServicesInOrder) {
  g.write(kGs, GameState::sound_mute, 1);
  g.write(kGs, GameState::pause_menus, 2);
  g.write(kGs, GameState::paused, 3);
  game::kernel::words::display_list_head.set(g, 0x80400000);
  call_guest(g, sym::game_state_init, kGs);
  EXPECT_EQ(main_loop.state(GameState::sound_mute), 0);
  EXPECT_EQ(main_loop.state(GameState::pause_menus), 0);
  EXPECT_EQ(main_loop.state(GameState::paused), 0);
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), 0u);
  // The whole vector is compared, so a swapped, repeated or additional logged call fails as well.
  EXPECT_EQ(main_loop.services.calls.lines(),
            (std::vector<std::string>{"game_options_init", "mtx_fixed_identity", "cutscene_init"}));
  // Offset 16 + 8 is s of the second vertex, one of the quad's nonzero values.
  EXPECT_EQ(g.s16(game::kernel::words::kUnitQuadVertices + 8 + 16), 0x400) << "the unit quad is built";
}

void loaded_already(uint32_t, uint32_t, uint32_t) {}

TEST_F(BootTest, EntryAndGameMainLeaveTheIdleAndMainThreadsAtTheirPriorities) {
  // The test's lookup holds the fakes; the entry must not reload the sections over them.
  const tf::EntryCalls calls{rt::map_code_view, loaded_already};
  // Neither start value equals the expected 0, so the checks fail if the main thread never ran.
  std::atomic<int64_t> main_arg{-1};
  std::atomic<int32_t> mode_seen{-2};
  // Nothing sends to this queue, so the fake main thread blocks on it; if it returned, the count
  // of two live threads would no longer hold.
  const uint32_t idle_queue = make_queue(0, 1);
  fake(sym::main_thread, [&](guest::Guest& mg) {
    main_arg.store(mg.a0());
    mode_seen.store(mg.read(kGs, GameState::mode));
    rttest::receive_value(mg, idle_queue);  // stays alive
  });
  g.fill(kGs, 0x77, GameState::size);
  tftest::TestPort tp;
  tf::enter_game(tp.port, rdram, &ctx, calls);
  settle();
  EXPECT_EQ(runtime->scheduler().live_threads(), 2);
  EXPECT_EQ(static_cast<int32_t>(g.u32(game::kernel::kIdleThread.record + guest::os::ThreadRecord::priority.off)),
            kIdleLowPriority);
  EXPECT_EQ(static_cast<int32_t>(g.u32(game::kernel::kIdleThread.record + guest::os::ThreadRecord::id.off)), 0);
  EXPECT_EQ(static_cast<int32_t>(g.u32(game::kernel::kMainThread.record + guest::os::ThreadRecord::priority.off)),
            kMainPriority);
  EXPECT_EQ(static_cast<int32_t>(g.u32(game::kernel::kMainThread.record + guest::os::ThreadRecord::id.off)), 1);
  EXPECT_EQ(main_arg.load(), 0) << "the main thread gets the idle thread's argument";
  EXPECT_EQ(mode_seen.load(), 0) << "GameState is cleared; mode stays 0 until the main thread sets -1";
  EXPECT_EQ(main_loop.state(GameState::mode_request), 0);
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.0f);
}

}  // namespace
