// Presentation through the game window's Vulkan surface: a swap chain made
// again whenever the window's size changes, each picture scaled into the
// largest rectangle of its shape that fits, black around it.
//
// Threads: the graphics thread (Vulkan presents from any thread; SDL's
// video calls stay on the window's thread).
#pragma once

#include <cstdint>
#include <vector>

#include "lib/renderer/rt64.h"
#include "lib/renderer/vulkan/gpu.h"

namespace RT64::vk {

class SwapChain {
 public:
  bool init(Gpu& gpu);
  void destroy();
  // Presents region of src (in the general layout) at the picture's shape
  // (aspect 0 fills the window), or black without src. False when nothing
  // was presented (the window is hidden or the swap chain out of date).
  bool present(const Image* src, VkRect2D region, double aspect, PresentState& state);
  uint64_t present_calls() const { return m_present_calls; }

 private:
  bool recreate(uint32_t width, uint32_t height);
  void release_images();

  Gpu* m_gpu = nullptr;
  VkSwapchainKHR m_swapchain = VK_NULL_HANDLE;
  VkFormat m_format = VK_FORMAT_UNDEFINED;
  VkExtent2D m_extent{};
  std::vector<VkImage> m_images;
  std::vector<VkSemaphore> m_rendered;  // per image: its picture is in it
  VkSemaphore m_acquired = VK_NULL_HANDLE;
  VkFence m_done = VK_NULL_HANDLE;  // the last present's copy is finished
  VkCommandBuffer m_cb = VK_NULL_HANDLE;
  bool m_in_flight = false;
  bool m_stale = false;  // out of date or suboptimal: made again before the next picture
  uint64_t m_present_calls = 0;
  uint64_t m_present_id = 0;
};

}  // namespace RT64::vk
