#include "tests/testcart/support/whole_game.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "game/records/actor/actor.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/player/player_manager.h"
#include "rsp.nv/aspMain.h"
#include "src/diag/diag_state.h"
#include "src/tf_os/entry.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"
#include "src/tf_os/pak_block_io.h"
#include "tests/runtime/game_entry.h"
#include "tests/support/ring_events.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/level.h"
#include "tools/testcart/menus.h"

namespace cartest {

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_start_asked{false};
void start_on_first_update(void*) {
  if (!g_start_asked.exchange(true)) rt::start_game(rttest::kGameId);
}

// The controllers: what the test set, on the first `g_pads_connected`
// ports; no other port answers.
constexpr int kPorts = 4;
std::mutex g_pad_mutex;  // guards g_pads (the test sets them, the scheduler thread reads them)
struct PadState {
  uint16_t buttons = 0;
  float x = 0, y = 0;
};
std::array<PadState, kPorts> g_pads;
std::atomic<int> g_pads_connected{1};

bool pad_connected(int port) { return port >= 0 && port < g_pads_connected.load(); }

bool read_pad(int port, uint16_t* buttons, float* x, float* y) {
  if (!pad_connected(port)) return false;
  std::lock_guard lock(g_pad_mutex);
  *buttons = g_pads[port].buttons;
  *x = g_pads[port].x;
  *y = g_pads[port].y;
  return true;
}
// A standard controller on each connected port, with its accessory on port 0
// only: a rumble pak unless the test chose otherwise, as the port reports every pad.
std::atomic<uint32_t> g_accessory{cartest::kRumblePak};
uint64_t device_info(int port) {
  if (!pad_connected(port)) return 0;
  return port == 0 ? (uint64_t{g_accessory.load()} << 32) | 1 : 1;
}

rt::RspUcodeFunc* audio_microcode(const uint8_t*) { return rsp::aspMain; }

// The audio output: buffers queue up and play out at the game's rate, one
// retrace's worth per retrace of the test, so the audio thread waits for
// them as it does for a real device.
std::atomic<uint64_t> g_audio_frames{0};
std::atomic<int32_t> g_audio_peak{0};  // the loudest sample queued since the test last asked
void queue_samples(int16_t* samples, size_t count) {
  int32_t peak = 0;
  for (size_t i = 0; i < count; i++) peak = std::max(peak, std::abs(int32_t{samples[i]}));
  int32_t was = g_audio_peak.load();
  while (peak > was && !g_audio_peak.compare_exchange_weak(was, peak)) {
  }
  g_audio_frames += count / 2;
}
size_t frames_remaining() { return static_cast<size_t>(g_audio_frames.load()); }
void play_one_retrace(uint32_t rate) {
  const uint64_t step = (rate + 59) / 60;
  uint64_t have = g_audio_frames.load();
  while (!g_audio_frames.compare_exchange_weak(have, have > step ? have - step : 0)) {
  }
}

}  // namespace

const std::vector<uint8_t>& cart_image() {
  static const std::vector<uint8_t> image = testcart::make_cart().image();
  return image;
}

fs::path WholeGameTest::folder() {
  // The cartridge and its kept copy take 32 MiB; every test process makes
  // one folder, so it goes with the process.
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("tf_whole_game_" + std::to_string(getpid()));
    Folder() {
      fs::remove_all(path);
      fs::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Folder f;
  return f.path;
}

void WholeGameTest::SetUp() {
  m_guest.set_up();
  kerneltest::g_paced_renderer = &renderer;
  g_start_asked.store(false);
  g_accessory.store(kRumblePak);
  connect_pads(1);
  release_pads();
}

void WholeGameTest::set_accessory(uint32_t accessory) { g_accessory.store(accessory); }

void WholeGameTest::stop() {
  if (!runner.joinable()) return;
  // No guest thread of this boot touches guest memory once it is stopped:
  // the next boot clears and fills it again. (A game that no longer
  // settles is only told to stop.)
  const bool settled = kerneltest::settle(*runtime, renderer);
  EXPECT_TRUE(settled);
  if (settled)
    runtime->park_guest_threads();
  else
    runtime->scheduler().shutdown();
  renderer.release_all();
  runtime->request_quit();
  runner.join();
}

void WholeGameTest::TearDown() {
  stop();
  kerneltest::g_paced_renderer = nullptr;
  game::frontend::set_pak_block_io(nullptr);
  m_guest.tear_down();
}

void WholeGameTest::boot() {
  const std::vector<uint8_t>& rom = cart_image();
  ASSERT_TRUE(rommaker::write_file(folder() / "testcart.z64", rom));
  runtime = std::make_unique<rt::Runtime>(rt::RuntimeOptions{true, true});
  runtime->make_current();
  runtime->set_config_folder(folder());
  rt::GameEntry game = rttest::game_entry();
  game.rom_hash = rommaker::xxh3(rom);
  game.entrypoint = tf::recomp_entrypoint;
  game.thread_create_callback = tf::set_fpu_64bit_mode;
  game.on_init_callback = tf::set_fpu_64bit_mode;
  ASSERT_TRUE(runtime->register_game(game));
  ASSERT_EQ(runtime->select_rom(folder() / "testcart.z64", rttest::kGameId), 0);
  m_port.port.os.make();
  m_port.port.diag.make(m_port.port);
  if (m_pak_io)
    game::frontend::set_pak_block_io(m_pak_io.get());
  else
    tf::install_pak_block_io(*m_port.port.os, folder());
  tftest::capture_ring_events();

  rt::RuntimeStartConfig config;
  config.gfx.update_gfx = start_on_first_update;
  config.events.vi_callback = tf::vi_tick_hook;
  config.renderer.create_render_context = kerneltest::make_paced_renderer;
  config.rsp.get_rsp_microcode = audio_microcode;
  config.input.get_input = read_pad;
  config.input.get_connected_device_info = device_info;
  config.audio.queue_samples = queue_samples;
  config.audio.get_frames_remaining = frames_remaining;
  g_audio_frames.store(0);
  g_audio_peak.store(0);
  runner = std::thread([this, config] { runtime->run(config); });
  renderer.set_delay(2);
  // The main thread's start-up ends in its loop, which then waits for
  // retraces. Guest memory is read only once the entry has copied the game
  // in, and only while every guest thread waits.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!runtime->game_entered() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(runtime->game_entered()) << "the game's entry did not return";
  for (;;) {
    ASSERT_TRUE(kerneltest::settle(*runtime, renderer));
    if (mode() == game::kernel::kModeSwitching || std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(mode(), game::kernel::kModeSwitching) << "the main thread did not finish its start-up";
}

void WholeGameTest::reboot() {
  stop();
  runtime.reset();
  tftest::fresh_guest_memory();
  g_start_asked.store(false);
  release_pads();
  m_pak = std::make_unique<tf::ControllerPak>(tf::PakConfig{folder(), false, {}});
  m_pak_io = std::make_unique<tf::ControllerPakBlockIo>(*m_pak);
  boot();
}

void WholeGameTest::run(int retraces) {
  // A game that no longer settles would cost the settle timeout per retrace.
  for (int i = 0; i < retraces && !HasFatalFailure(); i++) {
    renderer.advance();
    ASSERT_TRUE(kerneltest::settle(*runtime, renderer)) << "retrace " << i;
    play_one_retrace(runtime->ai_frequency());
    runtime->retrace();
    ASSERT_TRUE(kerneltest::settle(*runtime, renderer)) << "retrace " << i;
  }
}

void WholeGameTest::pad(uint16_t buttons, float x, float y) { pad_on(0, buttons, x, y); }

void WholeGameTest::pad_on(int port, uint16_t buttons, float x, float y) {
  ASSERT_TRUE(port >= 0 && port < kPorts) << "port " << port;
  std::lock_guard lock(g_pad_mutex);
  g_pads[port] = {buttons, x, y};
}

void WholeGameTest::release_pads() {
  std::lock_guard lock(g_pad_mutex);
  g_pads = {};
}

void WholeGameTest::connect_pads(int n) {
  ASSERT_TRUE(n >= 1 && n <= kPorts) << n << " controllers";
  g_pads_connected.store(n);
}

void WholeGameTest::press(uint16_t buttons, int retraces) { press_on(0, buttons, retraces); }

void WholeGameTest::press_on(int port, uint16_t buttons, int retraces) {
  pad_on(port, buttons);
  run(retraces);
  pad_on(port, 0);
  run(retraces);
}

int32_t WholeGameTest::take_audio_peak() { return g_audio_peak.exchange(0); }

int32_t WholeGameTest::mode() const { return g.read(game::kernel::GameState::base, game::kernel::GameState::mode); }

bool WholeGameTest::menu_active(uint32_t descriptor) const {
  using namespace game::frontend;
  const uint32_t m = g.read(kRootMenuManager, MenuManager::head);
  return m && g.read(m, MenuInstance::descriptor) == descriptor && g.read(m, MenuInstance::state) == kActive &&
         g.read(game::kernel::GameState::base, game::kernel::GameState::fade_state) == 0;
}

uint32_t WholeGameTest::player() const {
  return g.read(game::player::PlayerManager::base, game::player::PlayerManager::play_head);
}

void WholeGameTest::to_main_menu() {
  namespace tm = testcart::menus;
  constexpr uint16_t kStart = 0x1000;
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kTitle); }, 600));
  press(kStart);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kMain); }, 120));
}

void WholeGameTest::start_game() {
  namespace tm = testcart::menus;
  constexpr uint16_t kA = 0x8000;
  boot();
  ASSERT_NO_FATAL_FAILURE(to_main_menu());
  press(kA);
  ASSERT_TRUE(run_until([&] { return menu_active(tm::kSingle); }, 120));
  press(kA);
  ASSERT_TRUE(run_until([&] { return mode() == game::kernel::kModePlay && player() != 0; }, 240)) << "mode " << mode();
  run(60);  // the fade-in
}

void WholeGameTest::walk_into_the_first_levels_exit(int limit) {
  namespace lv = testcart::level;
  using game::actor::Actor;
  constexpr uint16_t kCUp = 0x0008;
  auto at = [&](uint32_t k) { return g.read(player(), Actor::position[k]); };
  const float dx = (lv::kExitMinX + 100.0f) - at(0), dz = (lv::kExitMaxZ - 100.0f) - at(2);
  g.write(player(), Actor::heading, std::atan2(-dx, -dz));
  pad(kCUp);
  EXPECT_TRUE(run_until([&] { return mode() != game::kernel::kModePlay; }, limit))
      << "the player stopped at (" << at(0) << ", " << at(2) << ")";
  pad(0);
}

}  // namespace cartest
