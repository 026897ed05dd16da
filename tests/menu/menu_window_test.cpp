// The settings menu and the frame-rate counter in the program's window on a
// real X display (run under Xvfb): the game window opened as the program
// opens it, the renderer context with the software device, a synthetic game
// frame, and the Port's menu drawn into it on the graphics task's road.
// The window is read back from the X server and saved here as
// menu_open.png, menu_open_320.png, fps_counter.png, controls_gamepad.png
// and controls_keyboard.png: artefacts to look at,
// not golden pixels (the installed fonts differ between machines).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"
#include "src/devices/window.h"
#include "tools/dlkit/dl.h"
#include "src/menu/settings_menu.h"
#include "src/renderer/rt64_context.h"
#include "lib/runtime/runtime.h"
#include "src/devices/device_state.h"
#include "src/settings/settings_state.h"
#include "src/startup/port_parts.h"
#include "src/startup/startup.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using namespace dlkit;
using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint32_t kImage = 0x80100000, kList = 0x80200000;

uint32_t rgba16(uint32_t r, uint32_t g, uint32_t b) { return ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | 1; }

// A stand-in for a game frame: sky bands, hills, a path and a few blocks.
void build_frame(uint8_t* rdram, uint32_t w) {
  uint32_t h = w * 3 / 4, u = w / 32;  // u: a 32nd of the width
  Builder b;
  b.color_image(kFmtRgba, kSiz16, w, kImage).scissor(0, 0, 0, w * 4, h * 4);
  b.rdp_othermode(3u << 20, 0);
  auto fill = [&](uint32_t c, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    b.fill_color(c * 0x10001u).fill_rect(x0 * 4, y0 * 4, (x1 - 1) * 4, (y1 - 1) * 4);
  };
  for (uint32_t i = 0; i < 8; i++) fill(rgba16(60 + 12 * i, 110 + 12 * i, 230), 0, i * h / 16, w, (i + 1) * h / 16);
  fill(rgba16(70, 150, 60), 0, h / 2, w, h);
  fill(rgba16(50, 120, 45), 3 * u, h / 2 - 2 * u, 12 * u, h / 2);
  fill(rgba16(190, 160, 110), 14 * u, h / 2, 18 * u, h);
  fill(rgba16(200, 60, 50), 22 * u, 13 * u, 27 * u, 18 * u);
  fill(rgba16(240, 210, 60), 5 * u, 16 * u, 8 * u, 19 * u);
  b.full_sync().end_dl();
  b.write(rdram, kList);
}

void set_vi(uint32_t w) {
  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 0x3202;  // 16-bit
  vi[1] = (kImage & 0xFFFFFF) + w * 2;
  vi[2] = w;
  vi[10] = (0x23u << 16) | (0x23u + 480);
  vi[13] = w >= 640 ? 0x800 : 0x400;
}

class MenuWindowTest : public ::testing::Test {
 protected:
  static constexpr int kW = tf::kWindowWidth, kH = tf::kWindowHeight;

  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run on an X server (tests/support/with_xvfb.sh)";
    tf::make_port_parts(port);
    tf::init_sdl_video();
    handle = tf::open_game_window(nullptr);
    rdram = tftest::fresh_guest_memory();
    tf::install_menu_overlay(port);  // as start-up does
    tf::renderer::RendererState& renderer = *port.renderer;
    ctx = std::make_unique<tf::renderer::RT64Context>(rdram, handle, false, renderer.services, renderer.switches);
    ASSERT_TRUE(ctx->is_valid());
  }
  void TearDown() override {
    ctx->shutdown();
    tf::renderer::present_on_window_thread();
    ctx.reset();
    SDL_DestroyWindow(window());
    SDL_DelEventWatch(tf::key_release_watch, &port.devices->input);
    SDL_DelEventWatch(tf::enter_key_watch, &port.devices->input);
    SDL_Quit();
  }
  // One graphics task of the game's frame, as the scheduler starts it.
  void submit_frame(uint32_t w) {
    build_frame(rdram, w);
    port.graphics_task_count.fetch_add(1);
    uint32_t words[16] = {1};
    words[4] = 0x80001000, words[6] = 0x80002000, words[12] = kList;
    uint8_t task[64];
    std::memcpy(task, words, 64);
    ctx->submit_display_list(task);
  }
  void present() {
    ctx->update_screen();
    tf::renderer::present_on_window_thread();
    SDL_PumpEvents();
  }
  // Presents until the pixel at (x, y) is no longer the sky's first band
  // colour nor black (the X server maps the window in its own time).
  bool capture_when(const std::function<bool()>& ready) {
    for (int i = 0; i < 300; i++) {
      present();
      SDL_Delay(10);
      if (tftest::capture_window(window(), kW, kH, rgb) && ready()) return true;
    }
    return false;
  }
  uint32_t at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
    return (static_cast<uint32_t>(rgb[i]) << 16) | (static_cast<uint32_t>(rgb[i + 1]) << 8) | rgb[i + 2];
  }
  int brightness(int x, int y) const {
    uint32_t c = at(x, y);
    return static_cast<int>((c >> 16) + ((c >> 8) & 255) + (c & 255));
  }

  SDL_Window* window() const { return port.devices->window.window; }

  // The program's Port, as start-up makes it: the window, the menu and the
  // renderer's services are its parts.
  tftest::TestPort tp;
  tf::Port& port = tp.port;
  rt::WindowHandle handle{};
  uint8_t* rdram = nullptr;
  std::unique_ptr<tf::renderer::RT64Context> ctx;
  std::vector<uint8_t> rgb;
};

// The panel's colour (18 1A 24) in a 16-bit frame, doubled into the window.
bool is_panel(uint32_t c) { return c == 0x18182100u || c == 0x181821u; }

TEST_F(MenuWindowTest, TheMenuOpenOverTheGamesFrame) {
  for (uint32_t w : {640u, 320u}) {
    set_vi(w);
    if (!port.menu->is_open()) port.menu->input(tf::kMenuOpenClose);
    ASSERT_TRUE(port.menu->is_open());
    // Volume selected, so that a row with a value carries the highlight.
    port.menu->input(tf::kMenuDown);
    port.menu->input(tf::kMenuDown);
    submit_frame(w);
    // Menu (400, 332) lies in the panel clear of any text: (1067, 885) in the window.
    bool seen = capture_when([&] { return is_panel(at(1067, 885)); });
    EXPECT_TRUE(tftest::write_png(w == 640 ? "menu_open.png" : "menu_open_320.png", kW, kH, rgb));
    ASSERT_TRUE(seen) << "the menu's panel never reached the window; at it " << std::hex << at(1067, 885);
    EXPECT_EQ(port.menu->last_drawn_image(), kImage);
    EXPECT_GT(brightness(20, 20), brightness(1067, 885)) << "the game's sky beside the panel";
    port.menu->input(tf::kMenuOpenClose);
  }
}

TEST_F(MenuWindowTest, TheControlsPageOnBothTabs) {
  set_vi(640);
  if (!port.menu->is_open()) port.menu->input(tf::kMenuOpenClose);
  port.menu->input(tf::kMenuDown);  // Controls
  port.menu->input(tf::kMenuSelect);
  // "L3 (press)" selected: its leader in blue and a ring around the stick.
  for (int i = 0; i < 4; i++) port.menu->input(tf::kMenuDown);
  // Menu (240.4, 134) is the picture's white body above the centre button,
  // and panel between the keyboard tab's columns: (641, 357) in the window.
  submit_frame(640);
  bool seen = capture_when([&] { return brightness(641, 357) > 600; });
  EXPECT_TRUE(tftest::write_png("controls_gamepad.png", kW, kH, rgb));
  EXPECT_TRUE(seen) << "the gamepad picture never reached the window; at it " << std::hex << at(641, 357);

  for (int i = 0; i < 4; i++) port.menu->input(tf::kMenuUp);  // the tab row
  port.menu->input(tf::kMenuRight);
  port.menu->input(tf::kMenuDown);  // "Next kid/gadget"
  port.menu->input(tf::kMenuDown);
  submit_frame(640);
  seen = capture_when([&] { return is_panel(at(641, 357)); });
  EXPECT_TRUE(tftest::write_png("controls_keyboard.png", kW, kH, rgb));
  EXPECT_TRUE(seen) << "the keyboard tab never reached the window; at (641, 357) " << std::hex << at(641, 357);
  port.menu->input(tf::kMenuOpenClose);
}

TEST_F(MenuWindowTest, TheFrameRateCounterOverTheGamesFrame) {
  set_vi(640);
  {
    std::lock_guard<std::mutex> lock(port.settings->menu_mutex);
    port.settings->record.fps_counter = true;
  }
  // A little over a second of frames, so that the box shows two rates.
  uint32_t start = tf::menu_clock_ms();
  while (tf::menu_clock_ms() - start < 1300) {
    submit_frame(640);
    present();
    SDL_Delay(16);
  }
  // The box (4, 3) to (126, 16) in menu units; inside it, left of its text.
  bool seen = capture_when([&] { return brightness(14, 20) < 200 && brightness(400, 20) > 300; });
  EXPECT_TRUE(tftest::write_png("fps_counter.png", kW, kH, rgb));
  ASSERT_TRUE(seen) << std::hex << at(14, 20);
  EXPECT_GT(brightness(400, 80), 300) << "beside the box the sky shows";
  std::lock_guard<std::mutex> lock(port.settings->menu_mutex);
  port.settings->record.fps_counter = false;
}

}  // namespace
