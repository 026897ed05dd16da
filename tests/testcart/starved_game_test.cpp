// The whole game when the host falls behind: its main thread kept from its
// queue for seconds of retraces while the frames it started finish, as on a
// starved machine. The game must draw again once the main thread runs.
#include <gtest/gtest.h>

#include <atomic>

#include "game/frontend/sym.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/scheduler.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/sections.h"
#include "tests/testcart/support/whole_game.h"

namespace {

namespace w = game::kernel::words;
using game::kernel::MainQueue;

class StarvedGameTest : public cartest::WholeGameTest {
 protected:
  // The main thread stays inside its per-retrace video check, giving way to
  // every other thread, until the test lets it go: the scheduler thread goes
  // on taking retraces and sending notices into the main queue meanwhile.
  void hold_the_main_thread() {
    recomp_func_t* real = rt::get_function(sym::video_mode_refresh.addr);
    fake(sym::video_mode_refresh.addr, [this, real](guest::Guest& tg) {
      while (m_held.load()) rt::yield_and_reschedule(tg.rdram(), tg.ctx());
      real(tg.rdram(), tg.ctx());
    });
  }
  uint32_t queued() const { return g.read(MainQueue::base, guest::os::MessageQueue::count); }

  std::atomic<bool> m_held{false};
};

TEST_F(StarvedGameTest, FramesThatFinishWhileTheMainQueueIsFullAreNotLost) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  hold_the_main_thread();
  // Both frame slots taken: one frame drawing, the next waiting behind it,
  // each to finish only once the notices have filled the main queue.
  renderer.set_delay(300);
  ASSERT_TRUE(run_until(
      [&] {
        return renderer.holding() && w::free_frames.get(g) == 0 &&
               g.read(game::kernel::Scheduler::base, game::kernel::Scheduler::gfx_head) != 0;
      },
      20));
  const uint32_t frames_before = w::frame_counter.get(g);
  m_held.store(true);
  run(650);
  EXPECT_GE(queued() + game::kernel::kFrameRecordCount, MainQueue::capacity) << "the notices filled the queue";
  m_held.store(false);
  renderer.set_delay(2);
  run(300);
  // A frame every two retraces once the queue has drained.
  EXPECT_GT(w::frame_counter.get(g), frames_before + 100) << "the game draws again, at its pace";
}

}  // namespace
