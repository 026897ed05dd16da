// From the runtime's start to paced frames with the whole game: the real
// runtime stand-in (test mode, manual retraces) runs the port's game entry,
// the boot, the idle, main, scheduler and every other game thread and the
// main loop over the test cartridge. The kernel's own scheduler starts every
// frame through the port's task start, and a renderer that holds each
// display list for a set number of retraces paces them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/frontend/memory_map_setup.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/scheduler.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "lib/guest/os.h"
#include "lib/renderer/presenter.h"
#include "lib/renderer/rt64.h"
#include "lib/runtime/runtime.h"
#include "src/shared/port.h"
#include "tests/support/ring_events.h"
#include "tests/testcart/support/whole_game.h"

namespace {

using game::kernel::GameState;
using kerneltest::PacedTask;
namespace w = game::kernel::words;
namespace memmap = game::frontend::memmap;

class BootToFramesTest : public cartest::WholeGameTest {
 protected:
  // The ring events of one name, their first value.
  std::vector<uint32_t> events(const std::string& name) {
    std::vector<uint32_t> out;
    for (const tftest::RingEvent& e : tftest::ring_events())
      if (e.name == name) out.push_back(e.a);
    return out;
  }
  // Graphics tasks only: the audio thread's go through the same scheduler.
  std::vector<PacedTask> frames() {
    std::vector<PacedTask> out;
    for (const PacedTask& t : tasks())
      if (t.task[guest::os::Task::type.off / 4] == guest::os::kTaskGraphics) out.push_back(t);
    return out;
  }
  void expect_paced_by(int delay, const std::vector<PacedTask>& tasks, size_t from) {
    SCOPED_TRACE("delay " + std::to_string(delay));
    for (size_t i = from + 1; i < tasks.size(); i++)
      EXPECT_EQ(tasks[i].tick - tasks[i - 1].tick, delay) << "task " << i;
    for (const auto& h : w::frame_time_history) EXPECT_EQ(h.get(g), static_cast<uint32_t>(delay));
    EXPECT_EQ(w::frame_divisor.get(g), static_cast<uint32_t>(delay));
    EXPECT_FLOAT_EQ(w::frame_step.get(g), static_cast<float>(delay * 15) / w::frame_rate_base.get(g));
  }
  // The seven commands frame_begin starts every list with, from the game's own words.
  std::vector<dlkit::Cmd> expected_frame_begin(uint32_t parity) {
    const uint32_t sw = static_cast<uint32_t>(game::frontend::video::screen_width.get(g)) - 1;
    const uint32_t sh = static_cast<uint32_t>(game::frontend::video::screen_height.get(g)) - 1;
    const float k = game::kernel::data::scissor.get(g);
    const uint32_t sx = static_cast<uint32_t>(static_cast<float>(sw) * k),
                   sy = static_cast<uint32_t>(static_cast<float>(sh) * k);
    return {{0xDB060000, 0},
            {0xDE000000, game::kernel::data::kFrameStaticList1},
            {0xD9FFFFFF, 0x00800000},
            {0xDE000000, game::kernel::data::kFrameStaticList2},
            {0xFE000000, memmap::depth_image.get(g)},
            {0xDC080008, 0x800CFC08 + 16 * parity},
            {0xED000000, (sx & 0xFFF) << 12 | (sy & 0xFFF)}};
  }
};

TEST_F(BootToFramesTest, RealSchedulerPaces120RetracesOfFramesByTheRenderersDelays) {
  const uint32_t started_before = tf::process_port().graphics_task_count.load();
  boot();
  // Into a mode that builds a frame on every chance: the title screen's wait.
  ASSERT_TRUE(
      run_until([&] { return mode() != game::kernel::kModeSwitching && mode() != game::kernel::kModeFirst; }, 600));
  renderer.set_delay(2);
  run(8);  // the history fills with the new delay
  const size_t before = frames().size();
  run(60);
  const size_t first_phase = frames().size();
  {
    SCOPED_TRACE("two retraces per frame");
    expect_paced_by(2, frames(), before);
  }
  renderer.set_delay(3);
  run(12);
  const size_t second_start = frames().size();
  run(60);

  const std::vector<PacedTask> all = frames();
  EXPECT_EQ(first_phase - before, 30u) << "a frame every two retraces";
  EXPECT_EQ(all.size() - second_start, 20u) << "then every three";
  expect_paced_by(3, all, second_start);
  const uint32_t buffers[2] = {memmap::command_halves[0].get(g), memmap::command_halves[1].get(g)};
  for (size_t i = before; i < all.size(); i++) {
    const PacedTask& t = all[i];
    SCOPED_TRACE("task " + std::to_string(i));
    const uint32_t list = t.task[guest::os::Task::data_ptr.off / 4];
    ASSERT_TRUE(list == buffers[0] || list == buffers[1]);
    const uint32_t parity = list == buffers[1] ? 1 : 0;
    if (i > before) {
      EXPECT_NE(parity, all[i - 1].task[guest::os::Task::data_ptr.off / 4] == buffers[1] ? 1u : 0u)
          << "parities alternate";
    }
    ASSERT_GE(t.list.size(), 10u);
    EXPECT_EQ(std::vector<dlkit::Cmd>(t.list.begin(), t.list.begin() + 7), expected_frame_begin(parity))
        << dlkit::disasm(t.list);
    EXPECT_EQ(t.list.back(), (dlkit::Cmd{0xDF000000, 0}));
    EXPECT_EQ(t.task[guest::os::Task::data_size.off / 4], t.list.size() * 8);
  }
  EXPECT_EQ(tf::process_port().graphics_task_count.load() - started_before, all.size())
      << "every frame through the task start";

  // Each frame's done message makes the main thread build the next one.
  const std::vector<uint32_t> types = events("main msg type");
  const auto dones = std::count(types.begin(), types.end(), uint32_t{game::kernel::kMsgFrameDone});
  EXPECT_GE(static_cast<size_t>(dones) + 3, all.size()) << "at most two in flight and the boot's first one";
  EXPECT_LE(static_cast<size_t>(dones), all.size());
}

TEST_F(BootToFramesTest, ResetNoticeInjectedAtTheSchedulerEndsTheGameInModeSixteenForGood) {
  boot();
  run(200);
  // The runtime never delivers the console's reset event; it comes in by hand.
  runtime->post(game::kernel::Scheduler::base + game::kernel::Scheduler::interrupt_queue, game::kernel::kSchedPreReset,
                false, rt::MessageKind::rsp);
  ASSERT_TRUE(kerneltest::settle(*runtime, renderer));
  EXPECT_EQ(g.read(GameState::base, GameState::sound_mute), 1);
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), game::kernel::kModeSwitching);
  run(60);
  EXPECT_EQ(mode(), game::kernel::kModeSwitching);
  const size_t built = frames().size();
  run(30);
  EXPECT_EQ(frames().size(), built) << "no frame is built any more";
  EXPECT_EQ(mode(), game::kernel::kModeSwitching);
  const std::vector<uint32_t> types = events("main msg type");
  EXPECT_EQ(std::count(types.begin(), types.end(), uint32_t{game::kernel::kMsgReset}), 1);
}

// The picture the VI registers show, read as the renderer reads it, starts
// with the first line of the frame being shown, in every one of the three
// colour images: the game's adjusted display mode points the VI one line in.
TEST_F(BootToFramesTest, TheShownPictureStartsWithTheShownFramesFirstLine) {
  boot();
  run(60);
  uint32_t regs[rt::vi_reg::count] = {};
  RT64::RendererCoreInfo core;
  core.rdram = rdram;
  core.vi_status = &regs[rt::vi_reg::status], core.vi_origin = &regs[rt::vi_reg::origin];
  core.vi_width = &regs[rt::vi_reg::width], core.vi_v_start = &regs[rt::vi_reg::v_start];
  core.vi_y_scale = &regs[rt::vi_reg::y_scale];
  const RT64::Application app(core, RT64::RendererAppConfig{});
  std::set<uint32_t> shown;
  for (int i = 0; i < 12 && shown.size() < 3; i++) {
    run(1);
    std::copy_n(rt::get_vi_registers(), rt::vi_reg::count, regs);
    // The colour image the origin points into.
    uint32_t fb = 0;
    for (const auto& image : memmap::colour_images) {
      const uint32_t at = image.get(g) & 0x1FFFFFFF, origin = regs[rt::vi_reg::origin];
      if (origin >= at && origin <= at + 320 * 2) fb = image.get(g);
    }
    ASSERT_NE(fb, 0u) << "the origin lies in no colour image";
    shown.insert(fb);
    // A known first line: a colour per pixel.
    for (uint32_t x = 0; x < 320; x++) g.write_u16(fb + 2 * x, static_cast<uint16_t>(0x8001 | (x << 1)));
    const RT64::Picture pic = RT64::compose_vi_picture(app);
    ASSERT_EQ(pic.width, 320u);
    ASSERT_GE(pic.height, 1u);
    int wrong = 0;
    for (uint32_t x = 0; x < 320; x++) {
      const uint16_t p = static_cast<uint16_t>(0x8001 | (x << 1));
      const uint32_t r = (p >> 11) & 31, gr = (p >> 6) & 31, b = (p >> 1) & 31;
      const uint32_t want = ((r << 3 | r >> 2) << 16) | ((gr << 3 | gr >> 2) << 8) | (b << 3 | b >> 2);
      wrong += (pic.pixels[x] & 0xFFFFFF) != want;
    }
    EXPECT_EQ(wrong, 0) << "first line of the frame at " << std::hex << fb;
  }
  EXPECT_EQ(shown.size(), 3u) << "the three colour images are shown in turn";
}

}  // namespace
