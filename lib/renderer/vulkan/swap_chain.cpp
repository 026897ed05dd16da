/*
 * Shows a finished picture in the window by clearing a swap chain image and blitting the picture
 * into it. present() drives everything: it waits for the previous copy, remakes the swap chain
 * when the window's size or m_stale calls for it, acquires an image, records and submits the copy,
 * then queues the image. One command buffer, one fence and one acquire semaphore serve every
 * picture, so a new copy must not start before the last one has finished. init() has to succeed
 * before present() is used.
 */
#include "lib/renderer/vulkan/swap_chain.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <algorithm>
#include <cstdio>

#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/presenter.h"

namespace RT64::vk {

bool SwapChain::init(Gpu& gpu) {
  m_gpu = &gpu;
  auto semaphore = zeroed<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
  auto fence = zeroed<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
  auto alloc = zeroed<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  alloc.commandPool = gpu.pool;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 1;
  // The fence starts unsignalled, so nothing may wait on it before a first submission; m_in_flight
  // stays false until then.
  return vkCreateSemaphore(gpu.device, &semaphore, nullptr, &m_acquired) == VK_SUCCESS &&
         vkCreateFence(gpu.device, &fence, nullptr, &m_done) == VK_SUCCESS &&
         vkAllocateCommandBuffers(gpu.device, &alloc, &m_cb) == VK_SUCCESS;
}

void SwapChain::release_images() {
  // Presentation may still be using these semaphores, so callers idle the device first. The images
  // belong to the swap chain and are just forgotten here.
  for (VkSemaphore s : m_rendered) vkDestroySemaphore(m_gpu->device, s, nullptr);
  m_rendered.clear();
  m_images.clear();
}

void SwapChain::destroy() {
  // A null m_gpu means init() has not run or destroy() already has. The handles below are tested
  // one by one, so a half finished init() is undone as well.
  if (!m_gpu) return;
  VkDevice d = m_gpu->device;
  vkDeviceWaitIdle(d);
  release_images();
  if (m_swapchain) vkDestroySwapchainKHR(d, m_swapchain, nullptr);
  if (m_acquired) vkDestroySemaphore(d, m_acquired, nullptr);
  if (m_done) vkDestroyFence(d, m_done, nullptr);
  if (m_cb) vkFreeCommandBuffers(d, m_gpu->pool, 1, &m_cb);
  m_swapchain = VK_NULL_HANDLE, m_acquired = VK_NULL_HANDLE, m_done = VK_NULL_HANDLE, m_cb = VK_NULL_HANDLE;
  m_gpu = nullptr;
}

bool SwapChain::recreate(uint32_t width, uint32_t height) {
  Gpu& gpu = *m_gpu;
  // The old images and semaphores are about to go, so the device must be idle. The last copy is
  // then over too, which is why m_in_flight is cleared.
  vkDeviceWaitIdle(gpu.device);
  m_in_flight = false;
  VkSurfaceCapabilitiesKHR caps;
  vkGetPhysicalDeviceSurfaceCapabilitiesKHR(gpu.physical, gpu.surface, &caps);
  uint32_t n = 0;
  vkGetPhysicalDeviceSurfaceFormatsKHR(gpu.physical, gpu.surface, &n, nullptr);
  std::vector<VkSurfaceFormatKHR> formats(n);
  vkGetPhysicalDeviceSurfaceFormatsKHR(gpu.physical, gpu.surface, &n, formats.data());
  if (formats.empty() || !(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) return false;
  // The console's colours are already encoded for the screen: a plain format, not sRGB.
  VkSurfaceFormatKHR format = formats[0];
  for (const VkSurfaceFormatKHR& f : formats) {
    if (f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) {
      format = f;
      break;
    }
  }
  vkGetPhysicalDeviceSurfacePresentModesKHR(gpu.physical, gpu.surface, &n, nullptr);
  std::vector<VkPresentModeKHR> modes(n);
  vkGetPhysicalDeviceSurfacePresentModesKHR(gpu.physical, gpu.surface, &n, modes.data());
  // The VI thread paces the game: presenting never waits for the display.
  VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
  for (VkPresentModeKHR want : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
    if (std::find(modes.begin(), modes.end(), want) != modes.end()) {
      mode = want;
      break;
    }
  }
  auto info = zeroed<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
  info.surface = gpu.surface;
  // Two images at least, unless the surface allows fewer; a maxImageCount of 0 means it sets no
  // upper limit. A minimum of 1 with no limit gives 2, a minimum of 3 gives 3.
  info.minImageCount = std::max(caps.minImageCount, 2u);
  if (caps.maxImageCount) info.minImageCount = std::min(info.minImageCount, caps.maxImageCount);
  info.imageFormat = format.format;
  info.imageColorSpace = format.colorSpace;
  info.imageExtent = {std::clamp(width, caps.minImageExtent.width, caps.maxImageExtent.width),
                      std::clamp(height, caps.minImageExtent.height, caps.maxImageExtent.height)};
  info.imageArrayLayers = 1;
  info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.preTransform = caps.currentTransform;
  info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
  if (!(caps.supportedCompositeAlpha & info.compositeAlpha)) info.compositeAlpha = VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
  info.presentMode = mode;
  info.clipped = VK_TRUE;
  // Passing the old chain retires it even when creation fails. It is therefore destroyed below on
  // both paths, and after a failure m_swapchain stays null, which makes the next present() try
  // again.
  info.oldSwapchain = m_swapchain;
  VkSwapchainKHR made;
  const VkResult r = gpu.create_swapchain(info, made);
  release_images();
  if (m_swapchain) vkDestroySwapchainKHR(gpu.device, m_swapchain, nullptr);
  m_swapchain = VK_NULL_HANDLE;
  if (r != VK_SUCCESS) return false;
  m_swapchain = made;
  m_format = format.format;
  m_extent = info.imageExtent;
  vkGetSwapchainImagesKHR(gpu.device, m_swapchain, &n, nullptr);
  m_images.resize(n);
  vkGetSwapchainImagesKHR(gpu.device, m_swapchain, &n, m_images.data());
  auto semaphore = zeroed<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
  m_rendered.resize(n);
  // A present waits on the semaphore of its own image, and acquiring that image again is what
  // shows the wait is over. A single semaphore for the whole chain could be signalled again while
  // still in use.
  for (VkSemaphore& s : m_rendered) vkCreateSemaphore(gpu.device, &semaphore, nullptr, &s);
  m_stale = false;
  return true;
}

bool SwapChain::present(const Image* src, VkRect2D region, double aspect, PresentState& state) {
  Gpu& gpu = *m_gpu;
  // m_cb and m_acquired are used again below, so the last submission has to be finished. With none
  // in flight the fence might not signal at all, so the wait is skipped.
  if (m_in_flight && gpu.wait(m_done) != VK_SUCCESS) return false;
  m_in_flight = false;
  int w = 0, h = 0;
  SDL_Vulkan_GetDrawableSize(static_cast<SDL_Window*>(gpu.window), &w, &h);
  if (w <= 0 || h <= 0) return false;  // minimised
  if (!m_swapchain || m_stale || m_extent.width != static_cast<uint32_t>(w) ||
      m_extent.height != static_cast<uint32_t>(h)) {
    if (!recreate(static_cast<uint32_t>(w), static_cast<uint32_t>(h))) return false;
    // The display the window is on now (SDL keeps its modes; this reads them only).
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(gpu.window));
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      state.displayRefreshRate = static_cast<uint32_t>(mode.refresh_rate);
    }
  }
  uint32_t index = 0;
  VkResult r = gpu.acquire(m_swapchain, m_acquired, index);
  // Out of date yields no image and leaves m_acquired unsignalled, so returning here loses
  // nothing. Suboptimal does yield an image: it is still presented, and the chain is remade at the
  // next call.
  if (r == VK_ERROR_OUT_OF_DATE_KHR) {
    m_stale = true;
    return false;
  }
  if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR) return false;
  if (r == VK_SUBOPTIMAL_KHR) m_stale = true;

  vkResetCommandBuffer(m_cb, 0);
  auto begin = zeroed<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(m_cb, &begin);
  VkImage dst = m_images[index];
  layout_barrier(m_cb, dst, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
  const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
  const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdClearColorImage(m_cb, dst, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &all);
  const PictureRect fit = fit_picture(static_cast<int>(m_extent.width), static_cast<int>(m_extent.height), aspect);
  // Without a picture the cleared image still goes through the steps below, so a black frame is
  // presented and counted.
  if (src && region.extent.width && region.extent.height && fit.w > 0 && fit.h > 0) {
    VkImageBlit blit{};
    blit.srcSubresource = blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.srcOffsets[0] = {region.offset.x, region.offset.y, 0};
    blit.srcOffsets[1] = {region.offset.x + static_cast<int32_t>(region.extent.width),
                          region.offset.y + static_cast<int32_t>(region.extent.height), 1};
    blit.dstOffsets[0] = {fit.x, fit.y, 0};
    blit.dstOffsets[1] = {fit.x + fit.w, fit.y + fit.h, 1};
    // Enlarged, pixels stay sharp as the software device's presenter shows
    // them; made smaller (a supersampled target), the samples are averaged.
    const bool enlarged =
        static_cast<uint32_t>(fit.w) >= region.extent.width && static_cast<uint32_t>(fit.h) >= region.extent.height;
    // Both sides must be at least as large as the region to count as enlarged: 640x480 shown at
    // 960x720 uses nearest, 1920x1440 shown at 960x720 uses linear. An equal size takes nearest,
    // which copies pixels exactly.
    vkCmdBlitImage(m_cb, src->image, VK_IMAGE_LAYOUT_GENERAL, dst, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit,
                   enlarged ? VK_FILTER_NEAREST : VK_FILTER_LINEAR);
  }
  layout_barrier(m_cb, dst, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
  vkEndCommandBuffer(m_cb);
  // Reset only just before the submission that signals it. If submit fails, m_in_flight is still
  // false, so the next call does not wait for a signal that will not come.
  vkResetFences(gpu.device, 1, &m_done);
  if (gpu.submit(&m_cb, 1, m_done, m_acquired, VK_PIPELINE_STAGE_TRANSFER_BIT, m_rendered[index]) != VK_SUCCESS) {
    return false;
  }
  m_in_flight = true;

  auto info = zeroed<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
  info.waitSemaphoreCount = 1;
  info.pWaitSemaphores = &m_rendered[index];
  info.swapchainCount = 1;
  info.pSwapchains = &m_swapchain;
  info.pImageIndices = &index;
  auto id = zeroed<VkPresentIdKHR>(VK_STRUCTURE_TYPE_PRESENT_ID_KHR);
  // The first id is 1, because 0 stands for no id in VK_KHR_present_id. The picture with id 7
  // waits at the end for id 6.
  const uint64_t this_id = ++m_present_id;
  if (gpu.has_present_wait) {
    id.swapchainCount = 1;
    id.pPresentIds = &this_id;
    info.pNext = &id;
  }
  // Counts the calls that reach the queue, whether or not the picture is shown; the test below
  // compares against this count.
  m_present_calls++;
  r = gpu.present(info);
  const bool shown = r == VK_SUCCESS || r == VK_SUBOPTIMAL_KHR;
  if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) m_stale = true;
  if (shown) {
    presented_frame_count.fetch_add(1);
    state.swapChainWidth = m_extent.width;
    state.swapChainHeight = m_extent.height;
  }
  const int64_t lose_at = gpu_lost_present();
  // Equality makes this happen at one call: a value of 100 loses the device right after the 100th
  // present.
  if (lose_at > 0 && m_present_calls == static_cast<uint64_t>(lose_at)) {
    fprintf(stderr, "RT64: TF_GPU_LOST: losing the Vulkan device\n");
    gpu.lose();
  }
  // One picture queued at most: wait for the one before this to reach the screen.
  if (shown && gpu.has_present_wait && this_id > 1) gpu.wait_for_present(m_swapchain, this_id - 1);
  return shown;
}

}  // namespace RT64::vk
