// The port's changes inside the kit: adapter choice by the gpu setting, the
// simulated device loss and the presentation helpers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "lib/guest/mem.h"
#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/presenter.h"
#include "src/renderer/rt64_context.h"
#include "lib/runtime/runtime.h"
#include "tests/support/guest_test.h"
#include "tests/shared/test_port.h"

namespace {

// The three vendor words are decided by the vendor id alone: "nvidia" fails on an adapter named
// "NVIDIA GeForce" whose id is 0x1002, while "NVIDIA" accepts "Some Adapter" with 0x10DE. Other
// settings must occur within the adapter's name, so a setting longer than the name fails. "auto",
// an empty setting and a null one match nothing, even an adapter that is itself named "auto".
TEST(GpuSetting, MatchesByVendorOrByNameIgnoringCase) {
  struct Case {
    const char* setting;
    const char* name;
    uint32_t vendor;
    bool want;
  };
  const Case cases[] = {
      {"NVIDIA", "Some Adapter", 0x10DE, true},
      {"nvidia", "NVIDIA GeForce", 0x1002, false},
      {"intel", "Arc", 0x8086, true},
      {"amd", "Radeon", 0x1002, true},
      {"auto", "auto", 0x10DE, false},
      {"", "GeForce", 0x10DE, false},
      {nullptr, "GeForce", 0x10DE, false},
      {"geforce rtx", "NVIDIA GeForce RTX 4070", 0, true},
      {"RTX 4070 Ti SUPER X", "RTX 4070", 0, false},
      {"radeon", "AMD Radeon(TM) Graphics", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RT64::matches_gpu_setting(c.setting, c.name, c.vendor), c.want)
        << (c.setting ? c.setting : "(unset)") << " / " << c.name;
  }
}

TEST(GpuSetting, TheEnvironmentIsReadAtEveryTest) {
  setenv("RT64_PREFERRED_GPU", "intel", 1);
  // The form without a setting argument takes it from RT64_PREFERRED_GPU. Changing the variable
  // between two calls in one process would expose a value kept from the first call.
  EXPECT_TRUE(RT64::matches_gpu_setting("x", 0x8086));
  setenv("RT64_PREFERRED_GPU", "amd", 1);
  EXPECT_FALSE(RT64::matches_gpu_setting("x", 0x8086));
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("RT64_PREFERRED_GPU");
}

TEST(GpuSetting, D3D12PrefersAMatchThenTheMostDedicatedMemory) {
  std::vector<RT64::AdapterInfo> adapters = {
      {"Intel UHD", 0x8086, 128}, {"GeForce A", 0x10DE, 4096}, {"Radeon", 0x1002, 8192}, {"GeForce B", 0x10DE, 4096}};
  struct Case {
    const char* setting;
    int index;
    bool matched;
  };
  // A match beats memory: "intel" takes index 0 with 128 although index 2 has 8192. "nvidia"
  // matches indices 1 and 3, both with 4096, and the earlier one wins the tie. "matrox" matches
  // nothing and falls back to the largest memory with matched false.
  const Case cases[] = {
      {"intel", 0, true}, {"nvidia", 1, true}, {"auto", 2, false}, {"geforce b", 3, true}, {"matrox", 2, false}};
  for (const Case& c : cases) {
    RT64::AdapterChoice got = RT64::choose_adapter(adapters, c.setting);
    EXPECT_EQ(got.index, c.index) << c.setting;
    EXPECT_EQ(got.matched, c.matched) << c.setting;
  }
  // An empty adapter list has no index to give, so callers must expect -1.
  EXPECT_EQ(RT64::choose_adapter({}, "auto").index, -1);
}

TEST(GpuSetting, VulkanRanksByTypeAndAddsAHundredForAMatch) {
  std::vector<RT64::PhysicalDeviceInfo> devices = {
      {"llvmpipe", 0x10005, 4}, {"Intel Iris", 0x8086, 1}, {"GeForce", 0x10DE, 2}, {"Odd", 0x1234, 9}};
  // Type 2 ranks 4 and type 1 ranks 3, so a match lifts the Intel device to 103, past the
  // unmatched GeForce at 4.
  EXPECT_EQ(RT64::choose_physical_device(devices, "auto").index, 2);
  EXPECT_EQ(RT64::choose_physical_device(devices, "auto").rank, 4);
  EXPECT_EQ(RT64::choose_physical_device(devices, "intel").index, 1);
  EXPECT_EQ(RT64::choose_physical_device(devices, "intel").rank, 103);
  EXPECT_EQ(RT64::choose_physical_device(devices, "odd").index, 2);              // unknown types are skipped
  EXPECT_EQ(RT64::choose_physical_device({{"Other", 1, 0}}, "auto").index, -1);  // rank 0 never wins
}

TEST(GpuLost, CountParsesLeadingDigits) {
  struct Case {
    const char* text;
    int64_t want;
  };
  // The sign is kept, so "-2" stays negative, and text that does not start with a number counts as
  // 0.
  const Case cases[] = {{nullptr, 0}, {"", 0}, {"3", 3}, {"12abc", 12}, {"+4", 4}, {"-2", -2}, {"x3", 0}, {"0", 0}};
  for (const Case& c : cases) EXPECT_EQ(RT64::parse_gpu_lost(c.text), c.want) << (c.text ? c.text : "(unset)");
}

TEST(Presenter, PicturesKeepTheirShapeInsideTheWindow) {
  struct Case {
    const char* name;
    int w, h;
    double aspect;
    RT64::PictureRect want;
  };
  const Case cases[] = {
      {"4:3 in 16:9", 1280, 720, 4.0 / 3.0, {160, 0, 960, 720}},
      {"4:3 in a tall window", 640, 960, 4.0 / 3.0, {0, 240, 640, 480}},
      {"16:9 in 4:3", 1280, 960, 16.0 / 9.0, {0, 120, 1280, 720}},
      {"expand fills", 1280, 720, 0, {0, 0, 1280, 720}},
      {"no window", 0, 0, 4.0 / 3.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // For 4:3 in 1280 x 720 the height limits the picture: 720 * 4 / 3 = 960 wide, leaving (1280 -
    // 960) / 2 = 160 on the left. In 640 x 960 the width limits it: 480 high, with 240 above. An
    // aspect of 0 means no fixed shape.
    RT64::PictureRect r = RT64::fit_picture(c.w, c.h, c.aspect);
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}), std::vector<int>({c.want.x, c.want.y, c.want.w, c.want.h}))
        << c.name;
  }
}

TEST(Presenter, TheViRegistersDescribeThePicture) {
  uint8_t* rdram = tftest::fresh_guest_memory();
  uint32_t vi[14] = {};
  RT64::RendererCoreInfo core;
  core.rdram = rdram;
  // The core holds pointers into vi, so the values stored after the application is built are the
  // ones it reads.
  core.vi_status = &vi[0], core.vi_origin = &vi[1], core.vi_width = &vi[2], core.vi_v_start = &vi[10];
  core.vi_y_scale = &vi[13];
  RT64::Application app(core, {});
  // A 4 x 3 16-bit frame at 0x100000; the origin points one line in.
  for (uint32_t i = 0; i < 12; i++)
    gmem::write_u16(rdram, 0x80100000 + i * 2, static_cast<uint16_t>(i == 5 ? 0xF801 : 0x003F));
  // The vertical range 0x10 to 0x16 is 6 half-lines, so 3 lines at a scale of 0x400, which is 1.0.
  vi[0] = 2, vi[1] = 0x100000 + 8, vi[2] = 4, vi[10] = (0x10 << 16) | 0x16, vi[13] = 0x400;
  RT64::Picture p = RT64::compose_vi_picture(app);
  ASSERT_EQ(p.width, 4u);
  ASSERT_EQ(p.height, 3u);
  // The red pixel was written fifth from 0x100000 and must stay at index 5. A picture starting at
  // the origin register, 4 pixels later, would show it at index 1.
  EXPECT_EQ(p.pixels[5], 0xFF0000u);
  EXPECT_EQ(p.pixels[0], 0x0000FFu);
  EXPECT_DOUBLE_EQ(p.aspect, 4.0 / 3.0);
  vi[0] = 0;  // blank
  EXPECT_EQ(RT64::compose_vi_picture(app).width, 0u);
}

TEST(Presenter, NoFrameIsCountedWithoutAWindow) {
  // The counter is shared by the process, so the test compares with its earlier value and not with
  // zero.
  uint64_t before = RT64::presented_frame_count.load();
  RT64::rt64_present_pending();
  EXPECT_EQ(RT64::presented_frame_count.load(), before);
}

// The whole road of a lost device: the N-th present takes the device away,
// the next one's check reports it and the report ends the process with 6.
void present_until_lost() {
  setenv("TF_GPU_LOST", "2", 1);
  setenv("MARROWGATE", "1", 1);
  // Set-up failures leave with codes of their own, 90 and 91, so they cannot pass for the expected
  // 6.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(90);
  SDL_Window* w = SDL_CreateWindow("t", 0, 0, 64, 48, 0);
  if (!w) _exit(91);
  uint8_t* rdram = tftest::fresh_guest_memory();
  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 2, vi[1] = 0x100000 + 16, vi[2] = 8;
  // The program's services and switches, as the Port's renderer part holds them.
  tftest::TestPort tp;
  tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
  tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{w, 1}, false, renderer.services, renderer.switches);
  // Five rounds are more than the loss needs. If it is never reported, the loop runs out and the
  // exit code 0 fails the test.
  for (int i = 0; i < 5; i++) {
    ctx.update_screen();
    tf::renderer::present_on_window_thread();
  }
  _exit(0);
}

TEST(GpuLostDeathTest, TheThirdPresentReportsTheLossAndEndsTheProcess) {
  // In this style the child process starts the test program afresh, so it does not inherit a fork
  // of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(present_until_lost(), testing::ExitedWithCode(6),
              "RT64: TF_GPU_LOST: removing the D3D12 device\n"
              "\\[gpu\\] graphics device lost: Present failed with 0x887A0005, device removed reason 0x887A0005 "
              "\\(removed\\)\n");
}

}  // namespace
