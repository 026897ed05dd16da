// Which device draws: the api setting, the devices Vulkan lists and the gpu
// setting decide, and every choice but a found Vulkan device says in one
// line why the software device draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "lib/renderer/rt64.h"
#include "lib/renderer/vulkan/vulkan_device.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/support/guest_test.h"

namespace {

using UC = RT64::UserConfiguration;

// Keeps the application alive beside the text its setup printed, so a test can check the device
// that was made and the line that announced it.
struct Chosen {
  std::unique_ptr<RT64::Application> app;
  std::string printed;
};

// An application without a window, set up for the API.
Chosen set_up(UC::GraphicsAPI api) {
  RT64::RendererCoreInfo core;
  core.rdram = tftest::fresh_guest_memory();
  Chosen s;
  s.app = std::make_unique<RT64::Application>(core, RT64::RendererAppConfig{});
  s.app->userConfig.graphicsAPI = api;
  // The capture spans the setup call alone, so printed holds that call's stderr and nothing from
  // building the application. The tests that compare the whole text rely on this.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RT64::rt64_application_setup(s.app.get(), 0), RT64::Application::SetupResult::Success);
  s.printed = testing::internal::GetCapturedStderr();
  return s;
}

class ApiChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test body from running, so no test needs its own driver
    // check.
    if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  }
};

TEST_F(ApiChoice, VulkanDrawsWithTheDeviceVulkanOffersAndSaysWhich) {
  const Chosen s = set_up(UC::GraphicsAPI::Vulkan);
  ASSERT_TRUE(s.app->vulkan);
  EXPECT_FALSE(s.app->device);
  EXPECT_EQ(s.app->chosenAPI, UC::GraphicsAPI::Vulkan);
  // rfind with position 0 can match only at the start, which makes this a prefix test; the device
  // name that follows differs between machines.
  EXPECT_EQ(s.printed.rfind("RT64: Vulkan device: ", 0), 0u) << s.printed;
  EXPECT_EQ(s.printed.find("gpu setting"), std::string::npos) << s.printed;
}

TEST_F(ApiChoice, AMatchingGpuSettingIsMarkedInTheLine) {
  setenv("RT64_PREFERRED_GPU", "PIPE", 1);  // part of llvmpipe's name, in another case
  const Chosen s = set_up(UC::GraphicsAPI::Vulkan);
  // Unset before the first ASSERT or skip can leave the test, so the setting never reaches a later
  // one.
  unsetenv("RT64_PREFERRED_GPU");
  ASSERT_TRUE(s.app->vulkan);
  const std::string& name = s.app->vulkan->gpu().name;
  if (name.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "the device is " << name << ", not Mesa's CPU driver";
  EXPECT_EQ(s.printed, "RT64: Vulkan device: " + name + " (gpu setting)\n");
}

TEST_F(ApiChoice, AutomaticWithoutAWindowDrawsOnTheCpu) {
  const Chosen s = set_up(UC::GraphicsAPI::Automatic);
  EXPECT_FALSE(s.app->vulkan);
  ASSERT_TRUE(s.app->device);
  EXPECT_EQ(s.app->chosenAPI, UC::GraphicsAPI::Automatic);
  EXPECT_EQ(s.printed, "RT64: software device: CPU rasteriser\n");
}

TEST_F(ApiChoice, Direct3D12SaysOnceItIsNotOnLinuxAndChoosesAutomatically) {
  const Chosen s = set_up(UC::GraphicsAPI::D3D12);
  EXPECT_TRUE(s.app->device);
  // The request for D3D12 is replaced by Automatic, not by the name of the device that ends up
  // drawing.
  EXPECT_EQ(s.app->chosenAPI, UC::GraphicsAPI::Automatic);
  EXPECT_EQ(s.printed,
            "RT64: Direct3D 12 is not available on Linux; the graphics API is chosen automatically.\n"
            "RT64: software device: CPU rasteriser\n");
}

// With no Vulkan driver to load, api = vulkan falls back in one line.
void vulkan_without_a_driver() {
  // Runs in the death test's child process, so the changed environment ends with it and the parent
  // keeps its drivers.
  setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
  const Chosen s = set_up(UC::GraphicsAPI::Vulkan);
  // set_up captured the setup's stderr, so it is written out again for EXPECT_EXIT to match.
  fputs(s.printed.c_str(), stderr);
  // Leaves without running destructors or exit handlers; the exit code tells the parent whether
  // the software device alone was made.
  _exit(s.app->device && !s.app->vulkan ? 0 : 1);
}

TEST_F(ApiChoice, WithoutAVulkanDriverTheSoftwareDeviceDrawsAfterOneLine) {
  // The threadsafe style starts the test binary afresh for the child instead of only forking, so
  // it inherits no threads or loaded Vulkan state from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(vulkan_without_a_driver(), testing::ExitedWithCode(0),
              "^RT64: no Vulkan device to draw with, so the software device draws: Vulkan (could not start|lists no "
              "device)\\.\nRT64: software device: CPU rasteriser\n$");
}

}  // namespace
