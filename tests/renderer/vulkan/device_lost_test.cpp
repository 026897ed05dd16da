// The Vulkan device's checked calls: each reports a lost device once, with
// its label, the VkResult as the code and 0 as the reason, after the kit's
// own message where the call has one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/vulkan/vulkan_device.h"
#include "tests/renderer/vulkan/agreement.h"

namespace {

using RT64::vk::Gpu;

// One call of the hook. The label is copied into a string, so the report does not depend on how
// long the caller's pointer lives.
struct Report {
  std::string label;
  uint32_t code, reason;
};
// Kept at namespace scope because record_loss is installed by its address and has no object or
// capture to write to.
std::vector<Report> reports;
void record_loss(const char* label, uint32_t code, uint32_t reason) { reports.push_back({label, code, reason}); }

TEST(DeviceLost, EveryCheckedCallReportsItsLabelOnce) {
  if (!vktest::vulkan_driver_exists()) GTEST_SKIP() << "No Vulkan driver is installed (Debian: mesa-vulkan-drivers).";
  std::string why;
  std::unique_ptr<RT64::VulkanDevice> device = RT64::VulkanDevice::create(nullptr, true, why);
  ASSERT_TRUE(device) << why;
  Gpu& gpu = device->gpu();
  RT64::vk::Buffer mapped;
  // Made while the device still works: the vmaMapMemory case needs an existing buffer, and
  // creation fails once the device is lost.
  ASSERT_TRUE(gpu.create_buffer(256, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true, mapped));
  // exchange hands back the hook that was installed, which the end of the test puts back.
  const RT64::DeviceLostHook before = RT64::device_lost_hook.exchange(&record_loss);
  gpu.lose();
  struct Case {
    const char* label;
    // Empty where the call prints nothing of its own; the comparison below then demands that
    // stderr stays silent.
    const char* message;  // the kit's own line before the report
    std::function<void()> call;
  };
  VkFence fence = gpu.once_fence;
  const Case cases[] = {
      {"vmaCreateBuffer", "vkCreateBuffer failed with error code 0xFFFFFFFC.\n",
       [&] {
         RT64::vk::Buffer b;
         EXPECT_FALSE(gpu.create_buffer(64, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true, b));
       }},
      {"vmaMapMemory", "vmaMapMemory failed with error code 0xFFFFFFFC.\n",
       [&] { EXPECT_EQ(gpu.map(mapped), nullptr); }},
      {"vkQueueSubmit", "vkQueueSubmit failed with error code 0xFFFFFFFC.\n",
       [&] {
         VkCommandBuffer none = VK_NULL_HANDLE;
         gpu.submit(&none, 1, fence);
       }},
      {"vkWaitForFences", "vkWaitForFences failed with error code 0xFFFFFFFC.\n", [&] { gpu.wait(fence); }},
      {"vkCreateSwapchainKHR", "vkCreateSwapchainKHR failed with error code 0xFFFFFFFC.\n",
       [&] {
         VkSwapchainKHR swapchain;
         gpu.create_swapchain(RT64::vk::zeroed<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR),
                              swapchain);
       }},
      {"vkAcquireNextImageKHR", "",
       [&] {
         uint32_t index;
         gpu.acquire(VK_NULL_HANDLE, VK_NULL_HANDLE, index);
       }},
      {"vkQueuePresentKHR", "",
       [&] { gpu.present(RT64::vk::zeroed<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR)); }},
      {"vkWaitForPresentKHR", "", [&] { gpu.wait_for_present(VK_NULL_HANDLE, 1); }},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a size of 1 counts this call's reports alone and a second report
    // from the same call would fail.
    reports.clear();
    testing::internal::CaptureStderr();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.label;
    // An ASSERT, because the lines below read reports[0], which does not exist if nothing was
    // reported.
    ASSERT_EQ(reports.size(), 1u) << c.label;
    EXPECT_EQ(reports[0].label, c.label);
    // VK_ERROR_DEVICE_LOST is -4, which as an unsigned 32-bit value is 0xFFFFFFFC, the same number
    // the messages print.
    EXPECT_EQ(reports[0].code, 0xFFFFFFFCu) << c.label;
    EXPECT_EQ(reports[0].reason, 0u) << c.label;
  }
  RT64::device_lost_hook.exchange(before);
}

TEST(DeviceLost, BuffersReportAnyFailureTheOthersOnlyALostDevice) {
  // result and any_failure are the arguments of reports_loss, and reports is the answer expected.
  // any_failure is true for buffer creation and mapping, where every error counts, and false for
  // calls that report only a lost device.
  struct Case {
    VkResult result;
    bool any_failure, reports;
  };
  // Running out of device memory is reported with any_failure set, while an out-of-date swap chain
  // is an error too but goes unreported without it. VK_SUBOPTIMAL_KHR is a positive code, a
  // success with a remark. The last row shows that a lost device is reported even when any_failure
  // is false.
  const Case cases[] = {
      {VK_SUCCESS, true, false},
      {VK_ERROR_OUT_OF_DEVICE_MEMORY, true, true},  // buffer creation and map
      {VK_ERROR_OUT_OF_DATE_KHR, false, false},     // a present to a resized window
      {VK_SUBOPTIMAL_KHR, false, false},
      {VK_ERROR_DEVICE_LOST, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RT64::vk::reports_loss(c.result, c.any_failure), c.reports) << c.result << " " << c.any_failure;
  }
}

}  // namespace
