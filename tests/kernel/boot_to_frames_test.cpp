// From the runtime's start to paced frames: the real runtime stand-in (test
// mode, manual retraces) runs the game entry, boot, the idle, main and
// scheduler threads and the main loop over a fixture ROM. The kernel's own
// scheduler starts every frame through the port's task start, and a renderer
// that holds each display list for a set number of retraces paces them;
// every other subsystem is faked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "src/diag/task_start.h"
#include "src/diag/diag_state.h"
#include "tests/kernel/support/kernel_test.h"
#include "tests/kernel/support/paced_renderer.h"
#include "tests/runtime/game_entry.h"
#include "lib/runtime/port/guest_memory.h"
#include "src/tf_os/entry.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"
#include "tests/shared/test_port.h"

namespace {

using namespace kerneltest;
using kernel::GameState;
namespace fs = std::filesystem;
namespace w = kernel::words;

std::atomic<bool> g_start_asked{false};
void start_on_first_update(void*) {
  if (!g_start_asked.exchange(true)) rt::start_game(rttest::kGameId);
}

// The test main has loaded every registered routine; loading them again at
// the entry would put real routines back over this test's fakes.
void entry_keeping_fakes(uint8_t* rdram, recomp_context* ctx) {
  static const tf::EntryCalls calls{rt::map_code_view, [](uint32_t, uint32_t, uint32_t) {}};
  tf::enter_game(tf::process_port(), rdram, ctx, calls);
}

class BootToFramesTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    folder = fs::temp_directory_path() / ("tf_boot_to_frames_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    g_paced_renderer = &renderer;
    g_start_asked.store(false);
    port.os.make();
    port.diag.make(port);
  }
  void TearDown() override {
    if (runner.joinable()) {
      // Guest threads stay where they are from here, so that what the held
      // task's completion would start never reaches the fakes being removed.
      EXPECT_TRUE(settle(*runtime, renderer));
      runtime->scheduler().shutdown();
      renderer.release_all();
      runtime->request_quit();
      runner.join();
    }
    g_paced_renderer = nullptr;
    fs::remove_all(folder);
    GuestTest::TearDown();
  }

  // The runtime's start until the main thread waits in its loop.
  void boot() {
    rommaker::DataImage data;
    write_fixture_data(data);
    const std::vector<uint8_t> rom = rommaker::make_rom({}, &data);
    ASSERT_TRUE(rommaker::write_file(folder / "rom.z64", rom));
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeOptions{true, true});
    runtime->make_current();
    runtime->set_config_folder(folder);
    rt::GameEntry game = rttest::game_entry();
    game.rom_hash = rommaker::xxh3(rom);
    game.entrypoint = entry_keeping_fakes;
    game.thread_create_callback = tf::set_fpu_64bit_mode;
    game.on_init_callback = tf::set_fpu_64bit_mode;
    ASSERT_TRUE(runtime->register_game(game));
    ASSERT_EQ(runtime->select_rom(folder / "rom.z64", rttest::kGameId), 0);
    services.install(SchedulerUse::real);
    tftest::capture_ring_events();

    rt::RuntimeStartConfig config;
    config.gfx.update_gfx = start_on_first_update;
    config.events.vi_callback = tf::vi_tick_hook;
    config.renderer.create_render_context = make_paced_renderer;
    runner = std::thread([this, config] { runtime->run(config); });
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (services.calls.count("fonts_init") == 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(services.calls.count("fonts_init"), 1) << "the game did not reach its main loop";
    ASSERT_TRUE(settle(*runtime, renderer));
  }
  // Retraces, each after the renderer has let go of what is due by then.
  void run(int retraces) {
    for (int i = 0; i < retraces; i++) {
      renderer.advance();
      ASSERT_TRUE(settle(*runtime, renderer)) << "retrace " << i;
      runtime->retrace();
      ASSERT_TRUE(settle(*runtime, renderer)) << "retrace " << i;
    }
  }
  // The ring events of one name, their first value.
  std::vector<uint32_t> events(const std::string& name) {
    std::vector<uint32_t> out;
    for (const tftest::RingEvent& e : tftest::ring_events())
      if (e.name == name) out.push_back(e.a);
    return out;
  }
  void expect_paced_by(int delay, const std::vector<PacedTask>& tasks, size_t from) {
    SCOPED_TRACE("delay " + std::to_string(delay));
    for (size_t i = from + 1; i < tasks.size(); i++) EXPECT_EQ(tasks[i].tick - tasks[i - 1].tick, delay) << "task " << i;
    for (const auto& h : w::frame_time_history) EXPECT_EQ(h.get(g), static_cast<uint32_t>(delay));
    EXPECT_EQ(w::frame_divisor.get(g), static_cast<uint32_t>(delay));
    EXPECT_FLOAT_EQ(w::frame_step.get(g), static_cast<float>(delay * 15) / kFrameRate);
  }

  // The entry, the hooks and the task start find their state in the
  // process's Port.
  tftest::TestPort tp;
  tf::Port& port = tp.port;
  fs::path folder;
  PacedRenderer renderer;
  std::unique_ptr<rt::Runtime> runtime;
  std::thread runner;
  KernelServices services{fakes};
};

TEST_F(BootToFramesTest, RealSchedulerPaces120RetracesOfFramesByTheRenderersDelays) {
  const uint32_t started_before = port.graphics_task_count.load();
  boot();
  renderer.set_delay(2);
  run(60);
  const size_t first_phase = renderer.tasks().size();
  {
    SCOPED_TRACE("two retraces per frame");
    expect_paced_by(2, renderer.tasks(), 0);
  }
  renderer.set_delay(3);
  run(60);

  EXPECT_EQ(runtime->scheduler().live_threads(), 3) << "idle, main and the scheduler";
  EXPECT_EQ(g.read(GameState::base, GameState::mode), 1);
  const std::vector<PacedTask> tasks = renderer.tasks();
  EXPECT_EQ(first_phase, 30u) << "a frame every two retraces";
  EXPECT_EQ(tasks.size() - first_phase, 20u) << "then every three";
  expect_paced_by(3, tasks, first_phase);
  for (size_t i = 0; i < tasks.size(); i++) {
    const PacedTask& t = tasks[i];
    SCOPED_TRACE("task " + std::to_string(i));
    ASSERT_EQ(t.task[guest::os::Task::type.off / 4], guest::os::kTaskGraphics);
    const uint32_t list = t.task[guest::os::Task::data_ptr.off / 4];
    ASSERT_TRUE(list == kListBuffers[0] || list == kListBuffers[1]);
    const uint32_t parity = list == kListBuffers[1] ? 1 : 0;
    EXPECT_EQ(parity, i % 2 == 0 ? 1u : 0u) << "parities alternate from 1";
    ASSERT_GE(t.list.size(), 10u);
    EXPECT_EQ(std::vector<dlkit::Cmd>(t.list.begin(), t.list.begin() + 7), expected_frame_begin(parity))
        << dlkit::disasm(t.list);
    EXPECT_EQ(t.list[7], (dlkit::Cmd{kDrawMarker, 1}));
    EXPECT_EQ(t.list.back(), (dlkit::Cmd{0xDF000000, 0}));
    EXPECT_EQ(t.task[guest::os::Task::data_size.off / 4], t.list.size() * 8);
  }
  EXPECT_EQ(port.graphics_task_count.load() - started_before, tasks.size()) << "every frame through the task start";

  // Each frame's done message makes the main thread submit the next one.
  int frame_dones = 0, retraces = 0;
  bool awaiting_submit = false;
  for (const tftest::RingEvent& e : tftest::ring_events()) {
    if (e.name == "main msg type") {
      EXPECT_FALSE(awaiting_submit) << "a frame_done without a new frame";
      frame_dones += e.a == kernel::kMsgFrameDone;
      retraces += e.a == kernel::kMsgRetrace;
      awaiting_submit = e.a == kernel::kMsgFrameDone;
    } else if (e.name == "sched msg" && e.a == kernel::kSchedNewTasks) {
      awaiting_submit = false;
    }
  }
  EXPECT_EQ(retraces, 120);
  EXPECT_EQ(static_cast<size_t>(frame_dones), tasks.size() - 1) << "the last frame still runs";
  const std::vector<uint32_t> parities = services.frame_done_parities();
  ASSERT_EQ(parities.size(), tasks.size() - 1);
  for (size_t i = 0; i < parities.size(); i++) EXPECT_EQ(parities[i], i % 2 == 0 ? 1u : 0u) << i;
}

TEST_F(BootToFramesTest, ResetNoticeInjectedAtTheSchedulerEndsTheGameInModeSixteenForGood) {
  boot();
  renderer.set_delay(2);
  run(20);
  // The runtime never delivers the console's reset event; it comes in by hand.
  runtime->post(kernel::Scheduler::base + kernel::Scheduler::interrupt_queue, kernel::kSchedPreReset, false,
                rt::MessageKind::rsp);
  ASSERT_TRUE(settle(*runtime, renderer));
  EXPECT_EQ(g.read(GameState::base, GameState::sound_mute), 1);
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), kernel::kModeSwitching);
  run(40);
  EXPECT_EQ(g.read(GameState::base, GameState::mode), kernel::kModeSwitching);
  const size_t tasks = renderer.tasks().size();
  run(20);
  EXPECT_EQ(renderer.tasks().size(), tasks) << "no frame is built any more";
  EXPECT_EQ(g.read(GameState::base, GameState::mode), kernel::kModeSwitching);
  const std::vector<uint32_t> types = events("main msg type");
  EXPECT_EQ(std::count(types.begin(), types.end(), uint32_t{kernel::kMsgReset}), 1);
}

}  // namespace
