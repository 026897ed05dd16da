// From the runtime's start to graphics tasks: the real runtime stand-in (test
// mode, manual retraces) runs the game entry, boot, the idle and main threads
// and the main loop over a fixture ROM, with every other subsystem faked and a
// fake scheduler that answers each frame at the next retrace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kernel/kernel_test.h"
#include "runtime/game_entry.h"
#include "runtime/port/guest_memory.h"
#include "tf_os/entry.h"
#include "tf_os/hooks.h"

namespace {

using namespace kerneltest;
using kernel::FrameRecord;
using kernel::GameState;
namespace fs = std::filesystem;

std::atomic<bool> g_start_asked{false};
void start_on_first_update(void*) {
  if (!g_start_asked.exchange(true)) rt::start_game(rttest::kGameId);
}

class BootToFramesTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    folder = fs::temp_directory_path() / ("tf_boot_to_frames_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    GuestTest::TearDown();
  }
  fs::path folder;
};

// The test main has loaded every registered routine; loading them again at
// the entry would put real routines back over this test's fakes.
void entry_keeping_fakes(uint8_t* rdram, recomp_context* ctx) {
  static const tf::EntryCalls calls{rt::map_code_view, [](uint32_t, uint32_t, uint32_t) {}};
  tf::enter_game(rdram, ctx, calls);
}

TEST_F(BootToFramesTest, RuntimeRunsTheBootAndTheMainLoopInto120RetracesOfFrames) {
  rommaker::DataImage data;
  put_fixture_data(data);
  const std::vector<uint8_t> rom = rommaker::make_rom({}, &data);
  ASSERT_TRUE(rommaker::write_file(folder / "rom.z64", rom));

  rt::Runtime runtime(rt::RuntimeOptions{true, true});
  runtime.make_current();
  runtime.set_config_folder(folder);
  rt::GameEntry game = rttest::game_entry();
  game.rom_hash = rommaker::xxh3(rom);
  game.entrypoint = entry_keeping_fakes;
  game.thread_create_callback = tf::set_fpu_64bit_mode;
  game.on_init_callback = tf::set_fpu_64bit_mode;
  ASSERT_TRUE(runtime.register_game(game));
  ASSERT_EQ(runtime.select_rom(folder / "rom.z64", rttest::kGameId), 0);
  KernelServices services(fakes);
  services.install(true);
  capture_ring_events();
  tf::os_hook_state().reset();

  rt::RuntimeStartConfig config;
  config.gfx.update_gfx = start_on_first_update;
  config.events.vi_callback = tf::vi_tick_hook;
  std::thread runner([&] { runtime.run(config); });
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (services.count("fonts_init") == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bool booted = services.count("fonts_init") == 1 && runtime.wait_until_quiet();
  for (int i = 0; booted && i < 120; i++) {
    runtime.retrace();
    booted = runtime.wait_until_quiet();
  }
  runtime.request_quit();
  runner.join();
  ASSERT_TRUE(booted) << "the game did not reach its main loop, or a retrace did not settle";

  EXPECT_EQ(runtime.scheduler().live_threads(), 3) << "idle, main and the scheduler";
  EXPECT_EQ(g.read(GameState::base, GameState::mode), 1);
  const std::vector<SubmittedTask> tasks = services.tasks();
  ASSERT_GE(tasks.size(), 120u) << "two frames in flight, answered every retrace";
  for (size_t i = 0; i < tasks.size(); i++) {
    const SubmittedTask& t = tasks[i];
    SCOPED_TRACE("task " + std::to_string(i));
    ASSERT_EQ(t.task[rt::ostask::type / 4], rt::kTaskGraphics);
    const uint32_t list = t.task[rt::ostask::data_ptr / 4];
    ASSERT_TRUE(list == kListBuffers[0] || list == kListBuffers[1]);
    const uint32_t parity = list == kListBuffers[1] ? 1 : 0;
    EXPECT_EQ(parity, i % 2 == 0 ? 1u : 0u) << "parities alternate from 1";
    EXPECT_EQ(t.record, frame_record(static_cast<uint32_t>(i + 1) % 3)) << "records rotate from record 1";
    ASSERT_GE(t.list.size(), 10u);
    EXPECT_EQ(std::vector<dlkit::Cmd>(t.list.begin(), t.list.begin() + 7), expected_frame_begin(parity))
        << dlkit::disasm(t.list);
    EXPECT_EQ(t.list[7], (dlkit::Cmd{kDrawMarker, 1}));
    EXPECT_EQ(t.list.back(), (dlkit::Cmd{0xDF000000, 0}));
    EXPECT_EQ(t.task[rt::ostask::data_size / 4], t.list.size() * 8);
  }
  int retraces_logged = 0;
  for (const RingEvent& e : ring_events()) retraces_logged += e.name == "main msg type" && e.a == 1;
  EXPECT_EQ(retraces_logged, 120);
}

}  // namespace
