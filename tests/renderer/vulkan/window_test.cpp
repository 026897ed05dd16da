// The Vulkan device on a real X display (run under Xvfb with Mesa's CPU
// driver): the renderer context with api = vulkan presents what a graphics
// task drew through the window's Vulkan surface, and through a swap chain
// made again when the window grows; the window is read back from the X
// server and saved as vulkan_window.png. And the road of a lost
// device: TF_GPU_LOST takes the device away on a chosen present, the next
// checked call reports it and the report ends the process with status 6.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/guest/mem.h"
#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/vulkan/vulkan_device.h"
#include "lib/runtime/runtime.h"
#include "src/renderer/rt64_context.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/support/guest_test.h"
#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"
#include "tools/dlkit/dl.h"
#include "tests/shared/test_port.h"

namespace {

using gbi::kFmtRgba, gbi::kSiz16;

constexpr int kW = 640, kH = 480;

void build_frame(uint8_t* rdram) {
  dlkit::Builder b;
  b.color_image(kFmtRgba, kSiz16, 320, vktest::kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
  b.rdp_othermode(gbi::kCycleFill << 20, 0).fill_color(0x00110011).fill_rect(0, 0, 319 * 4, 239 * 4);  // dark blue
  b.fill_color(0xF801F801).fill_rect(20 * 4, 20 * 4, 139 * 4, 109 * 4);                                // red
  b.fill_color(0x07C107C1).fill_rect(180 * 4, 20 * 4, 299 * 4, 109 * 4);                               // green
  b.full_sync().end_dl().write(rdram, vktest::kList);
}

void set_vi_registers() {
  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 0x3202;                                 // 16-bit
  vi[1] = (vktest::kImage & 0xFFFFFF) + 320 * 2;  // one line in
  vi[2] = 320;
  vi[10] = (0x23u << 16) | (0x23u + 480);  // 240 lines
  vi[13] = 0x400;
}

// A graphics task of the list, as the runtime hands it over.
void submit(tf::renderer::RT64Context& ctx) {
  uint32_t words[16] = {1};
  words[4] = 0x80001000, words[6] = 0x80002000, words[12] = vktest::kList;
  uint8_t task[64];
  std::memcpy(task, words, 64);
  ctx.submit_display_list(task);
}

void use_vulkan() {
  rt::GraphicsConfig config = rt::get_graphics_config();
  config.api_option = 2;
  rt::set_graphics_config(config);
}

// Guest memory holding the frame's list, the VI registers showing its image, api = vulkan.
uint8_t* vulkan_frame() {
  uint8_t* rdram = tftest::fresh_guest_memory();
  build_frame(rdram);
  set_vi_registers();
  use_vulkan();
  return rdram;
}

// 0x00RRGGBB of a shot of the kW x kH window.
uint32_t pixel(const std::vector<uint8_t>& shot, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
  return (uint32_t{shot[i]} << 16) | (uint32_t{shot[i + 1]} << 8) | shot[i + 2];
}

// Presents until the window, read back into shot, shows what seen asks of
// it: the X server maps and resizes windows in its own time.
bool present_until_seen(tf::renderer::RT64Context& ctx, SDL_Window* window, std::vector<uint8_t>& shot,
                        const std::function<bool()>& seen) {
  for (int i = 0; i < 200; i++) {
    ctx.update_screen();
    SDL_PumpEvents();
    SDL_Delay(10);
    if (tftest::capture_window(window, kW, kH, shot) && seen()) return true;
  }
  return false;
}

TEST(VulkanWindow, PresentsTheImageATaskDrewThroughTheSwapChain) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window =
      SDL_CreateWindow("Tumbleford: Recompiled (Norvale)", 0, 0, kW, kH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = vulkan_frame();
  {
    testing::internal::CaptureStderr();
    // The program's services and switches, as the Port's renderer part holds them.
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ctx.is_valid());
    EXPECT_EQ(ctx.get_chosen_api(), 2);
    EXPECT_NE(printed.find("RT64: Vulkan device: "), std::string::npos) << printed;
    ASSERT_TRUE(ctx.application()->vulkan);
    submit(ctx);

    const uint64_t before = RT64::presented_frame_count.load();
    std::vector<uint8_t> shot;
    auto at = [&](int x, int y) { return pixel(shot, x, y); };
    ASSERT_TRUE(present_until_seen(ctx, window, shot, [&] { return at(80, 60) == 0xFF0000; }))
        << "the red rectangle never reached the window";
    EXPECT_GT(RT64::presented_frame_count.load(), before);
    EXPECT_EQ(ctx.application()->presentState->swapChainHeight.load(), static_cast<uint32_t>(kH));
    EXPECT_TRUE(tftest::write_png("vulkan_window.png", kW, kH, shot));
    // The 320 x 240 image fills the 640 x 480 window.
    EXPECT_EQ(at(10, 10), 0x000042u);    // dark blue
    EXPECT_EQ(at(100, 100), 0xFF0000u);  // red
    EXPECT_EQ(at(500, 100), 0x00FF00u);  // green
    ctx.shutdown();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// A window made larger gets a swap chain of its new size, the picture fitted into it.
// A picture no list drew (the CPU's own, read from guest memory at the
// console's size) is enlarged to the window with its pixels kept sharp, as
// the software device's presenter shows it: columns of one pixel alternate.
TEST(VulkanWindow, APictureFromGuestMemoryIsEnlargedWithSharpPixels) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Tumbleford: Recompiled (Norvale)", 0, 0, kW, kH, SDL_WINDOW_VULKAN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = tftest::fresh_guest_memory();
  for (uint32_t y = 0; y < 240; y++) {
    for (uint32_t x = 0; x < 320; x++)
      gmem::write_u16(rdram, vktest::kImage + (y * 320 + x) * 2, x % 2 ? 0x07C1 : 0xF801);
  }
  set_vi_registers();
  use_vulkan();
  {
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    ASSERT_TRUE(ctx.is_valid() && ctx.application()->vulkan);
    std::vector<uint8_t> shot;
    auto at = [&](int x, int y) { return pixel(shot, x, y); };
    EXPECT_TRUE(present_until_seen(ctx, window, shot, [&] { return at(200, 240) == 0xFF0000; }))
        << "the window shows " << std::hex << at(200, 240) << " where a red column lies";
    for (int x = 200; x < 208; x++) EXPECT_EQ(at(x, 240), (x / 2) % 2 ? 0x00FF00u : 0xFF0000u) << "x " << x;
    ctx.shutdown();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(VulkanWindow, AResizedWindowGetsASwapChainOfItsSize) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 240, SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = vulkan_frame();
  {
    testing::internal::CaptureStderr();
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ctx.application() && ctx.application()->vulkan);
    submit(ctx);
    const RT64::PresentState& state = *ctx.application()->presentState;
    auto present_until = [&](uint32_t w, uint32_t h) {
      for (int i = 0; i < 200; i++) {
        ctx.update_screen();
        SDL_PumpEvents();
        if (state.swapChainWidth.load() == w && state.swapChainHeight.load() == h) return true;
        SDL_Delay(10);
      }
      return false;
    };
    ASSERT_TRUE(present_until(320, 240));
    SDL_SetWindowSize(window, kW, kH);
    ASSERT_TRUE(present_until(kW, kH)) << "the swap chain stayed at " << state.swapChainWidth.load() << " x "
                                       << state.swapChainHeight.load();
    std::vector<uint8_t> shot;
    // Red and green where the picture drawn at twice its size has them (not where the smaller one did).
    EXPECT_TRUE(present_until_seen(ctx, window, shot, [&] {
      return pixel(shot, 250, 200) == 0xFF0000u && pixel(shot, 400, 180) == 0x00FF00u;
    })) << "the picture was not fitted into the larger window";
    ctx.shutdown();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// The automatic choice leaves a Vulkan device that runs on the CPU alone:
// the software device draws faster than it.
TEST(VulkanWindow, AutomaticLeavesACpuOnlyVulkanToTheSoftwareDevice) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  if (vktest::vulkan_gpu_exists()) GTEST_SKIP() << "Vulkan lists a GPU here, which the automatic choice takes.";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 240, SDL_WINDOW_VULKAN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = tftest::fresh_guest_memory();
  rt::GraphicsConfig config = rt::get_graphics_config();
  config.api_option = 0;
  rt::set_graphics_config(config);
  {
    testing::internal::CaptureStderr();
    // The program's services and switches, as the Port's renderer part holds them.
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ctx.is_valid());
    EXPECT_EQ(ctx.get_chosen_api(), 0);
    EXPECT_TRUE(ctx.application()->device);
    EXPECT_NE(printed.find("RT64: no Vulkan device to draw with, so the software device draws: "), std::string::npos)
        << printed;
    EXPECT_NE(
        printed.find(" runs on the CPU, where the software device is faster.\nRT64: software device: CPU rasteriser\n"),
        std::string::npos)
        << printed;
    ctx.shutdown();
  }
  tf::renderer::present_on_window_thread();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// Presents until the device is lost (TF_GPU_LOST=2): the third present's
// wait for the second reports the loss, and the report ends the process.
void present_until_lost() {
  setenv("TF_GPU_LOST", "2", 1);
  setenv("MARROWGATE", "1", 1);  // no message box
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(90);
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 240, SDL_WINDOW_VULKAN);
  if (!window) _exit(91);
  uint8_t* rdram = vulkan_frame();
  // The program's services and switches, as the Port's renderer part holds them.
  tftest::TestPort tp;
  tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
  tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
  if (!ctx.application() || !ctx.application()->vulkan) _exit(92);
  submit(ctx);
  for (int i = 0; i < 5; i++) ctx.update_screen();
  _exit(0);
}

TEST(VulkanWindowDeathTest, TheSecondPresentLosesTheDeviceAndTheNextWaitReportsIt) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(present_until_lost(), testing::ExitedWithCode(6),
              "RT64: TF_GPU_LOST: losing the Vulkan device\n"
              "vkWaitForFences failed with error code 0xFFFFFFFC.\n"
              "\\[gpu\\] graphics device lost: vkWaitForFences failed with 0xFFFFFFFC, device removed reason "
              "0x00000000 \\(not removed, or not known\\)\n");
}

}  // namespace
