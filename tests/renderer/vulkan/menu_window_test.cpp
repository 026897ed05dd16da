// The program's window with the Vulkan device on a real X display (run under
// Xvfb with Mesa's CPU driver): the window opened as the program opens it,
// the renderer context with api = vulkan, a synthetic game frame, and the
// settings menu spliced into it on the graphics task's road, presented
// through the window's swap chain. Saved as vulkan_menu_open.png: an
// artefact to look at (the installed fonts differ between machines).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/runtime/runtime.h"
#include "src/devices/window.h"
#include "src/menu/settings_menu.h"
#include "src/renderer/rt64_context.h"
#include "src/devices/device_state.h"
#include "src/startup/port_parts.h"
#include "tests/shared/test_port.h"
#include "src/startup/startup.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/support/guest_test.h"
#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"
#include "tools/dlkit/dl.h"

namespace {

using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint32_t kWidth = 640, kHeight = 480;

uint32_t rgba16(uint32_t r, uint32_t g, uint32_t b) { return ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | 1; }

// A stand-in for a game frame: sky bands over green, a path and two blocks.
void build_frame(uint8_t* rdram) {
  const uint32_t w = kWidth, h = kHeight, u = w / 32;
  dlkit::Builder b;
  b.color_image(kFmtRgba, kSiz16, w, vktest::kImage)
      .scissor(0, 0, 0, w * 4, h * 4)
      .rdp_othermode(gbi::kCycleFill << 20, 0);
  auto fill = [&](uint32_t c, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    b.fill_color(c * 0x10001u).fill_rect(x0 * 4, y0 * 4, (x1 - 1) * 4, (y1 - 1) * 4);
  };
  for (uint32_t i = 0; i < 8; i++) fill(rgba16(60 + 12 * i, 110 + 12 * i, 230), 0, i * h / 16, w, (i + 1) * h / 16);
  fill(rgba16(70, 150, 60), 0, h / 2, w, h);
  fill(rgba16(190, 160, 110), 14 * u, h / 2, 18 * u, h);
  fill(rgba16(200, 60, 50), 22 * u, 13 * u, 27 * u, 18 * u);
  fill(rgba16(240, 210, 60), 5 * u, 16 * u, 8 * u, 19 * u);
  b.full_sync().end_dl().write(rdram, vktest::kList);
}

TEST(VulkanMenuWindow, TheSettingsMenuOverAFramePresentedByTheVulkanDevice) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "run on an X server (tests/support/with_xvfb.sh)";
  // The program's Port, as start-up makes it: the window, the menu and the
  // renderer's services are its parts.
  tftest::TestPort tp;
  tf::Port& port = tp.port;
  tf::make_port_parts(port);
  tf::init_sdl_video();
  const rt::WindowHandle handle = tf::open_game_window(nullptr);
  SDL_Window* const window = port.devices->window.window;
  ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_VULKAN) << "the game window has no Vulkan surface";
  uint8_t* rdram = tftest::fresh_guest_memory();
  tf::install_menu_overlay(port);
  rt::GraphicsConfig config = rt::get_graphics_config();
  config.api_option = 2;  // api = vulkan
  rt::set_graphics_config(config);
  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 0x3202, vi[1] = (vktest::kImage & 0xFFFFFF) + kWidth * 2, vi[2] = kWidth;
  vi[10] = (0x23u << 16) | (0x23u + 480), vi[13] = 0x800;
  {
    tf::renderer::RT64Context ctx(rdram, handle, false, port.renderer->services, port.renderer->switches);
    ASSERT_TRUE(ctx.is_valid());
    ASSERT_TRUE(ctx.application()->vulkan);
    if (!port.menu->is_open()) port.menu->input(tf::kMenuOpenClose);
    port.menu->input(tf::kMenuDown);
    port.menu->input(tf::kMenuDown);
    const int w = tf::kWindowWidth, h = tf::kWindowHeight;
    std::vector<uint8_t> rgb;
    auto at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 3;
      return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    };
    // The menu's panel (18 1A 24 in a 16-bit frame), clear of any text at (1067, 885).
    bool seen = false;
    for (int i = 0; i < 300 && !seen; i++) {
      build_frame(rdram);
      port.graphics_task_count.fetch_add(1);
      uint32_t words[16] = {1};
      words[4] = 0x80001000, words[6] = 0x80002000, words[12] = vktest::kList;
      uint8_t task[64];
      std::memcpy(task, words, 64);
      ctx.submit_display_list(task);
      ctx.update_screen();
      SDL_PumpEvents();
      SDL_Delay(10);
      seen = tftest::capture_window(window, w, h, rgb) && (at(1067, 885) == 0x181821u);
    }
    EXPECT_TRUE(tftest::write_png("vulkan_menu_open.png", w, h, rgb));
    ASSERT_TRUE(seen) << "the menu's panel never reached the window; at it " << std::hex << at(1067, 885);
    const uint32_t sky = at(20, 20);
    EXPECT_GT((sky & 255) + ((sky >> 8) & 255), 200u) << "the game's sky beside the panel";
    port.menu->input(tf::kMenuOpenClose);
    ctx.shutdown();
  }
  SDL_DestroyWindow(window);
  SDL_DelEventWatch(tf::key_release_watch, &port.devices->input);
  SDL_DelEventWatch(tf::enter_key_watch, &port.devices->input);
  SDL_Quit();
}

}  // namespace
