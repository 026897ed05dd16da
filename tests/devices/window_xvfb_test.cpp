// The game window on a real X display (run under Xvfb): the runtime opens it
// through the devices' callbacks, the X server lists it with its title at
// 1280 x 960, and closing it the way a window manager does ends the run with
// status 0. Saves window_screenshot.png here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/fake_renderer.h"
#include "tests/runtime/game_entry.h"
#include "src/devices/window.h"
#include "src/startup/port_devices.h"
#include "src/startup/port_parts.h"
#include "tools/rommaker/rom.h"
#include "lib/runtime/instance.h"
#include "src/startup/startup.h"
#include "tests/devices/x_window.h"

namespace {

namespace fs = std::filesystem;

void game_entry_returns(uint8_t*, recomp_context*) {}

// The run of the program from the runtime's start, with a renderer that
// draws nothing; the child's exit status is the run's.
[[noreturn]] void run_game(const fs::path& folder) {
  static tftest::FakeRendererState renderer;
  tftest::g_fake_renderer = &renderer;
  rommaker::write_file(folder / "rom.z64", rommaker::make_rom({}));
  rt::Runtime runtime;
  runtime.make_current();
  runtime.set_config_folder(folder);
  rt::GameEntry e = rttest::game_entry();
  e.entrypoint = game_entry_returns;
  if (!runtime.register_game(e) || runtime.select_rom(folder / "rom.z64", rttest::kGameId) != 0) _exit(3);
  // The devices' callbacks run on the process's Port, as start-up makes it.
  tf::Port& port = *new tf::Port;
  tf::set_process_port(&port);
  tf::make_port_parts(port);
  rt::RuntimeStartConfig c;
  c.renderer.create_render_context = tftest::make_fake_renderer;
  c.input.get_input = tf::read_controller_state;
  c.input.set_rumble = tf::set_controller_motor;
  c.input.get_connected_device_info = tf::controller_connected_info;
  c.gfx.create_gfx = tf::init_sdl_video;
  c.gfx.create_window = tf::open_game_window;
  c.gfx.update_gfx = tf::per_frame_host_update;
  runtime.run(c);
  _exit(0);
}

std::string run_command(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  return out;
}

// Waits for the child's end; kills it when it hangs (a safety bound only).
int wait_for(pid_t child) {
  for (int i = 0; i < 600; i++) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(50000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(GameWindow, OpensWithItsTitleAt1280x960AndClosingItEndsTheRunWithStatus0) {
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "run on an X server (tests/support/with_xvfb.sh)";
  fs::path folder = fs::temp_directory_path() / ("tf_window_test_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) run_game(folder);

  std::string id = run_command("timeout 30 xdotool search --sync --name '^Tumbleford: Recompiled [(]Norvale[)]$'");
  ASSERT_FALSE(id.empty()) << "no window titled " << tf::kProgramTitle;
  unsigned long w = std::stoul(id);
  std::string listed = run_command("xwininfo -root -tree");
  EXPECT_NE(listed.find(std::string("\"") + tf::kProgramTitle + "\": (\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("1280x960+"), std::string::npos) << listed;
  std::string info = run_command("xwininfo -id " + std::to_string(w));
  EXPECT_NE(info.find("Width: 1280\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 960\n"), std::string::npos) << info;

  EXPECT_TRUE(tftest::save_window_png(w, 1280, 960, "window_screenshot.png"));
  EXPECT_TRUE(tftest::ask_window_to_close(w));
  EXPECT_EQ(wait_for(child), 0);
  fs::remove_all(folder);
}

}  // namespace
