// The Vulkan device the kit draws with: instance, the physical device chosen
// by type and gpu setting, one queue, and the checked call sites whose
// failures on a lost device reach the port's device-lost hook. Buffers and
// images are plain allocations of their own memory: the device keeps a
// handful of each.
//
// Threads: the graphics thread only.
#pragma once

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace RT64::vk {

// A Vulkan record of the type, everything else zero.
template <class T>
T zeroed(VkStructureType type, const void* next = nullptr) {
  T t{};
  t.sType = type;
  t.pNext = const_cast<void*>(next);
  return t;
}

struct Buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;  // host-visible buffers stay mapped
  VkDeviceSize size = 0;
  explicit operator bool() const { return buffer != VK_NULL_HANDLE; }
};

struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  uint32_t width = 0, height = 0;
  explicit operator bool() const { return image != VK_NULL_HANDLE; }
};

// The labels the device-lost hook receives.
inline constexpr const char* kLostCreateBuffer = "vmaCreateBuffer";
inline constexpr const char* kLostMapMemory = "vmaMapMemory";
inline constexpr const char* kLostPresent = "vkQueuePresentKHR";
inline constexpr const char* kLostWaitForPresent = "vkWaitForPresentKHR";
inline constexpr const char* kLostCreateSwapchain = "vkCreateSwapchainKHR";
inline constexpr const char* kLostAcquire = "vkAcquireNextImageKHR";
inline constexpr const char* kLostSubmit = "vkQueueSubmit";
inline constexpr const char* kLostWaitForFences = "vkWaitForFences";

// Whether a failed checked call reports a lost device: any failure, or
// only VK_ERROR_DEVICE_LOST (an out-of-date swap chain is no loss).
inline bool reports_loss(VkResult r, bool any_failure) {
  return r != VK_SUCCESS && (any_failure || r == VK_ERROR_DEVICE_LOST);
}

class Gpu {
 public:
  // window: the game's SDL_Window (made with SDL_WINDOW_VULKAN), or null to
  // draw without presenting. cpu_devices: whether a device that runs on the
  // CPU may be chosen. Null with why set when no device is usable.
  static std::unique_ptr<Gpu> create(void* window, bool cpu_devices, std::string& why);
  ~Gpu();
  Gpu(const Gpu&) = delete;
  Gpu& operator=(const Gpu&) = delete;

  // --- checked call sites ---
  // Reports any failure; the buffer is host-visible and mapped, or device-local.
  bool create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible, Buffer& out);
  // Maps a host-visible buffer's memory (create_buffer does); null on failure.
  void* map(Buffer& b);
  VkResult submit(const VkCommandBuffer* cbs, uint32_t count, VkFence fence, VkSemaphore wait = VK_NULL_HANDLE,
                  VkPipelineStageFlags wait_stage = 0, VkSemaphore signal = VK_NULL_HANDLE);
  VkResult wait(VkFence fence);
  VkResult create_swapchain(const VkSwapchainCreateInfoKHR& info, VkSwapchainKHR& out);
  VkResult acquire(VkSwapchainKHR swapchain, VkSemaphore ready, uint32_t& index);
  VkResult present(const VkPresentInfoKHR& info);
  // Only where the device has present waits (has_present_wait).
  VkResult wait_for_present(VkSwapchainKHR swapchain, uint64_t present_id);

  // Test switch: from now on every checked call fails as on a lost device.
  void lose() { m_lost = true; }
  bool lost() const { return m_lost; }

  // --- resources ---
  bool create_image(uint32_t width, uint32_t height, VkFormat format, VkImageUsageFlags usage, Image& out);
  void destroy(Buffer& b);
  void destroy(Image& i);
  VkShaderModule shader(const uint32_t* code, size_t bytes);
  // A command buffer for one use, begun; end_and_wait submits it and waits.
  VkCommandBuffer begin_once();
  bool end_and_wait(VkCommandBuffer cb);

  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  uint32_t queue_family = 0;
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  VkCommandPool pool = VK_NULL_HANDLE;
  VkFence once_fence = VK_NULL_HANDLE;
  VkPhysicalDeviceProperties properties{};
  std::string name;
  // Depth images: depth and a stencil bit set where a surface wrote its depth.
  VkFormat depth_format = VK_FORMAT_UNDEFINED;  // D32_SFLOAT_S8_UINT or D24_UNORM_S8_UINT
  bool cpu = false;                             // the device runs on the CPU
  bool has_present_wait = false;                // VK_KHR_present_id and VK_KHR_present_wait are on
  void* window = nullptr;

 private:
  Gpu() = default;
  int32_t memory_type(uint32_t bits, VkMemoryPropertyFlags want) const;
  // A failed call's report: any failure, or only a lost device.
  VkResult check(const char* label, VkResult r, bool any_failure);
  bool create_device(std::string& why);

  VkPhysicalDeviceMemoryProperties m_memory{};
  PFN_vkWaitForPresentKHR m_wait_for_present = nullptr;
  std::atomic<bool> m_lost{false};
};

// The aspects of an image of the format.
VkImageAspectFlags aspects_of(VkFormat format);

// An image's layout change, after every earlier write and before every later access.
void layout_barrier(VkCommandBuffer cb, VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to);

}  // namespace RT64::vk
