/*
 * Brings up Vulkan for the renderer and wraps calls made on the device afterwards. Gpu::create
 * makes the instance and, for a window, its surface, drops the devices that unsuitable rejects,
 * lets choose_physical_device pick from the rest, and has create_device make the logical device,
 * queue, command pool and fence. The wrappers for buffers, submission, waiting and presenting
 * share m_lost: while it is set they yield VK_ERROR_DEVICE_LOST without calling Vulkan, and their
 * failures go through check, which decides what is reported as a loss. begin_once and end_and_wait
 * are a pair around one shared fence.
 */
#include "lib/renderer/vulkan/gpu.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/renderer/port/port_changes.h"

namespace RT64::vk {

namespace {

// What the device draws into and reads: 16-bit, 32-bit and 8-bit colour
// images (4-bit ones a pixel a byte too), depth, and the texture atlas.
struct FormatNeed {
  VkFormat format;
  VkFormatFeatureFlags features;
};
constexpr VkFormatFeatureFlags kTarget = VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT |
                                         VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT |
                                         VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_BLIT_SRC_BIT |
                                         VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT |
                                         VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
// The integer format only has to be sampled and copied into, and the BGRA one blitted from with
// linear filtering and copied into, so neither is asked to be a colour attachment. A format put to
// a new use needs its feature added here, or unsuitable will accept devices that cannot do it.
constexpr FormatNeed kFormats[] = {
    {VK_FORMAT_A1R5G5B5_UNORM_PACK16, kTarget},
    {VK_FORMAT_R8G8B8A8_UNORM, kTarget},
    {VK_FORMAT_R8_UNORM, kTarget},
    {VK_FORMAT_R8G8B8A8_UINT, VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT},
    {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT |
                                   VK_FORMAT_FEATURE_TRANSFER_DST_BIT},
};

constexpr VkFormatFeatureFlags kDepthNeeds = VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT |
                                             VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;

// The depth and stencil format the device draws with, or undefined.
VkFormat depth_stencil_format(VkPhysicalDevice d) {
  // The first format that fits wins, so float depth is taken where a device offers both. The
  // answer depends on the device alone, which is why create gets the same format that unsuitable
  // accepted.
  for (VkFormat f : {VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_D24_UNORM_S8_UINT}) {
    VkFormatProperties fp;
    vkGetPhysicalDeviceFormatProperties(d, f, &fp);
    if ((fp.optimalTilingFeatures & kDepthNeeds) == kDepthNeeds) return f;
  }
  return VK_FORMAT_UNDEFINED;
}

bool has_extension(const std::vector<VkExtensionProperties>& all, const char* name) {
  for (const VkExtensionProperties& e : all) {
    if (std::strcmp(e.extensionName, name) == 0) return true;
  }
  return false;
}

std::vector<VkExtensionProperties> device_extensions(VkPhysicalDevice d) {
  uint32_t n = 0;
  // The first call only fetches the count, and the second fills the vector that was sized by it.
  vkEnumerateDeviceExtensionProperties(d, nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> all(n);
  vkEnumerateDeviceExtensionProperties(d, nullptr, &n, all.data());
  return all;
}

// The queue family that draws, computes and presents, or -1.
int32_t queue_family_of(VkPhysicalDevice d, VkSurfaceKHR surface) {
  uint32_t n = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(d, &n, nullptr);
  std::vector<VkQueueFamilyProperties> families(n);
  vkGetPhysicalDeviceQueueFamilyProperties(d, &n, families.data());
  for (uint32_t i = 0; i < n; i++) {
    // One family has to do everything because create_device makes a single queue; layout_barrier
    // can then ignore ownership transfers between families.
    const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
    if ((families[i].queueFlags & need) != need) continue;
    // Starting from true lets any family that draws and computes pass when there is no surface to
    // present to.
    VkBool32 present = VK_TRUE;
    if (surface) vkGetPhysicalDeviceSurfaceSupportKHR(d, i, surface, &present);
    if (present) return static_cast<int32_t>(i);
  }
  return -1;
}

// Why the device cannot draw for us; empty when it can.
std::string unsuitable(VkPhysicalDevice d, VkSurfaceKHR surface) {
  VkPhysicalDeviceProperties p;
  vkGetPhysicalDeviceProperties(d, &p);
  // This check comes first because the 1.3 feature structure queried next is only defined for
  // devices of that version.
  if (p.apiVersion < VK_API_VERSION_1_3) return "has no Vulkan 1.3";
  auto f13 = zeroed<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
  auto f = zeroed<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13);
  vkGetPhysicalDeviceFeatures2(d, &f);
  if (!f.features.dualSrcBlend || !f13.dynamicRendering) return "lacks dual-source blending or dynamic rendering";
  for (const FormatNeed& need : kFormats) {
    VkFormatProperties fp;
    vkGetPhysicalDeviceFormatProperties(d, need.format, &fp);
    // Comparing the masked bits with the whole need asks for every feature; a plain nonzero test
    // would pass a format that has just one of them.
    if ((fp.optimalTilingFeatures & need.features) != need.features)
      return "lacks an image format the device draws with";
  }
  if (depth_stencil_format(d) == VK_FORMAT_UNDEFINED) return "lacks a depth and stencil format";
  // Without a surface nothing is presented, so a device without the swap chain extension still
  // passes.
  if (surface && !has_extension(device_extensions(d), VK_KHR_SWAPCHAIN_EXTENSION_NAME)) return "has no swap chain";
  if (queue_family_of(d, surface) < 0) return "has no queue that draws and presents";
  return {};
}

// Whether an instance without window extensions finds any device.
bool vulkan_lists_devices() {
  // The instance is a throwaway with no extensions, destroyed before the answer is returned. An
  // instance that cannot be made counts as no device. create uses the answer to word its error,
  // not to choose anything.
  auto app = zeroed<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  app.apiVersion = VK_API_VERSION_1_1;
  auto info = zeroed<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  info.pApplicationInfo = &app;
  VkInstance instance;
  if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) return false;
  uint32_t n = 0;
  vkEnumeratePhysicalDevices(instance, &n, nullptr);
  vkDestroyInstance(instance, nullptr);
  return n > 0;
}

}  // namespace

VkImageAspectFlags aspects_of(VkFormat format) {
  // These are the two formats depth_stencil_format can return. Any other format counts as colour,
  // so a depth format added there has to be added here as well.
  if (format == VK_FORMAT_D32_SFLOAT_S8_UINT || format == VK_FORMAT_D24_UNORM_S8_UINT) {
    return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
  }
  return VK_IMAGE_ASPECT_COLOR_BIT;
}

void layout_barrier(VkCommandBuffer cb, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                    VkImageLayout to) {
  // The barrier makes all earlier commands finish, and their writes visible, before any later
  // command starts, so it suits any pair of layouts without the caller naming stages. It covers
  // one mip level and one layer, which is all that create_image makes. An old layout of
  // VK_IMAGE_LAYOUT_UNDEFINED lets the driver discard the contents.
  auto b = zeroed<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  b.oldLayout = from;
  b.newLayout = to;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {aspect, 0, 1, 0, 1};
  vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &b);
}

// Returns null on failure with the reason in why. The half-built Gpu is then released by its
// destructor, which skips null handles, so each failing step must leave its handle null. Without a
// window no surface is made, and no presenting is asked of the device.
std::unique_ptr<Gpu> Gpu::create(void* window, bool cpu_devices, std::string& why) {
  std::unique_ptr<Gpu> gpu(new Gpu);
  gpu->window = window;
  std::vector<const char*> extensions;
  if (window) {
    SDL_Window* w = static_cast<SDL_Window*>(window);
    unsigned n = 0;
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_VULKAN) || !SDL_Vulkan_GetInstanceExtensions(w, &n, nullptr)) {
      // SDL makes no Vulkan window where Vulkan has no driver to offer one.
      why = vulkan_lists_devices() ? "the window has no Vulkan surface" : "Vulkan lists no device";
      return nullptr;
    }
    extensions.resize(n);
    SDL_Vulkan_GetInstanceExtensions(w, &n, extensions.data());
  }
  auto app = zeroed<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  app.pApplicationName = "Tumbleford: Recompiled (Norvale)";
  app.pEngineName = "rt64";
  app.apiVersion = VK_API_VERSION_1_3;
  auto info = zeroed<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  info.pApplicationInfo = &app;
  info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
  info.ppEnabledExtensionNames = extensions.data();
  if (vkCreateInstance(&info, nullptr, &gpu->instance) != VK_SUCCESS) {
    // A failed call need not leave a usable value in the handle, and the destructor would destroy
    // anything that is not null.
    gpu->instance = VK_NULL_HANDLE;
    why = "Vulkan could not start";
    return nullptr;
  }
  // The surface has to exist before devices are judged, since whether a queue can present depends
  // on it.
  if (window && !SDL_Vulkan_CreateSurface(static_cast<SDL_Window*>(window), gpu->instance, &gpu->surface)) {
    gpu->surface = VK_NULL_HANDLE;
    why = std::string("the window has no Vulkan surface: ") + SDL_GetError();
    return nullptr;
  }

  uint32_t n = 0;
  vkEnumeratePhysicalDevices(gpu->instance, &n, nullptr);
  std::vector<VkPhysicalDevice> all(n);
  vkEnumeratePhysicalDevices(gpu->instance, &n, all.data());
  std::vector<VkPhysicalDevice> usable;
  std::vector<PhysicalDeviceInfo> infos;
  std::string skipped;
  for (VkPhysicalDevice d : all) {
    VkPhysicalDeviceProperties p;
    vkGetPhysicalDeviceProperties(d, &p);
    std::string reason = unsuitable(d, gpu->surface);
    // A device that would otherwise do is turned down here if it runs on the CPU, unless the
    // caller allows such devices.
    if (reason.empty() && p.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU && !cpu_devices) {
      reason = "runs on the CPU, where the software device is faster";
    }
    if (!reason.empty()) {
      // Only the first rejected device is remembered, and it becomes the error if no device is
      // chosen.
      if (skipped.empty()) skipped = std::string(p.deviceName) + " " + reason;
      continue;
    }
    // Both vectors grow together, so the index chosen from infos also picks the handle in usable.
    usable.push_back(d);
    infos.push_back({p.deviceName, p.vendorID, static_cast<int32_t>(p.deviceType)});
  }
  const PhysicalDeviceChoice choice = choose_physical_device(infos, std::getenv("RT64_PREFERRED_GPU"));
  if (choice.index < 0) {
    // Three cases are told apart: Vulkan listed nothing, devices were listed but none was chosen
    // and the first rejection is quoted, or none was rejected and still none was chosen.
    why = all.empty() ? "Vulkan lists no device" : (skipped.empty() ? "no device ranks" : skipped);
    return nullptr;
  }
  gpu->physical = usable[static_cast<size_t>(choice.index)];
  vkGetPhysicalDeviceProperties(gpu->physical, &gpu->properties);
  vkGetPhysicalDeviceMemoryProperties(gpu->physical, &gpu->m_memory);
  gpu->name = gpu->properties.deviceName;
  gpu->cpu = gpu->properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
  gpu->depth_format = depth_stencil_format(gpu->physical);
  if (!gpu->create_device(why)) return nullptr;
  fprintf(stderr, "RT64: Vulkan device: %s%s\n", gpu->name.c_str(), choice.rank >= 100 ? " (gpu setting)" : "");
  return gpu;
}

// Needs physical, surface and name to be set already. The cast of the family index relies on
// unsuitable having refused devices for which queue_family_of gives -1.
bool Gpu::create_device(std::string& why) {
  queue_family = static_cast<uint32_t>(queue_family_of(physical, surface));
  const std::vector<VkExtensionProperties> available = device_extensions(physical);
  std::vector<const char*> extensions;
  if (surface) extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);

  auto wait_features =
      zeroed<VkPhysicalDevicePresentWaitFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR);
  auto id_features = zeroed<VkPhysicalDevicePresentIdFeaturesKHR>(
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR, &wait_features);
  auto f13 = zeroed<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
  auto features = zeroed<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13);
  // Waiting for a present needs both extensions, as it names the frame by its present id. Listing
  // an extension does not mean its feature is on, so the two feature bits are queried too before
  // either is requested.
  if (surface && has_extension(available, VK_KHR_PRESENT_ID_EXTENSION_NAME) &&
      has_extension(available, VK_KHR_PRESENT_WAIT_EXTENSION_NAME)) {
    f13.pNext = &id_features;
    vkGetPhysicalDeviceFeatures2(physical, &features);
    has_present_wait = id_features.presentId && wait_features.presentWait;
    if (has_present_wait) {
      extensions.push_back(VK_KHR_PRESENT_ID_EXTENSION_NAME);
      extensions.push_back(VK_KHR_PRESENT_WAIT_EXTENSION_NAME);
    } else {
      f13.pNext = nullptr;
    }
  }
  // A second, zeroed set of structures is filled for the device, so that only the features used
  // are enabled; passing on the queried set would enable everything the device reports.
  auto enable = zeroed<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
  auto enable13 = zeroed<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
  auto enable_wait =
      zeroed<VkPhysicalDevicePresentWaitFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR);
  auto enable_id = zeroed<VkPhysicalDevicePresentIdFeaturesKHR>(
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR, &enable_wait);
  enable.pNext = &enable13;
  enable.features.dualSrcBlend = VK_TRUE;
  enable13.dynamicRendering = VK_TRUE;
  if (has_present_wait) {
    // The chain now runs from enable through enable13 and enable_id to enable_wait. The extension
    // structures join it only when their extensions are requested as well.
    enable13.pNext = &enable_id;
    enable_id.presentId = VK_TRUE;
    enable_wait.presentWait = VK_TRUE;
  }
  const float priority = 1.0f;
  auto queue_info = zeroed<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
  queue_info.queueFamilyIndex = queue_family;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  // The features travel in the chain as VkPhysicalDeviceFeatures2, in which case Vulkan requires
  // pEnabledFeatures to stay null.
  auto info = zeroed<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &enable);
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue_info;
  info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
  info.ppEnabledExtensionNames = extensions.data();
  if (vkCreateDevice(physical, &info, nullptr, &device) != VK_SUCCESS) {
    device = VK_NULL_HANDLE;
    why = name + ": its device could not be made";
    return false;
  }
  vkGetDeviceQueue(device, queue_family, 0, &queue);
  if (has_present_wait) {
    // The function belongs to an extension, so its address is asked of the device. If there is
    // none, has_present_wait goes back to false, because wait_for_present calls the pointer
    // without testing it.
    m_wait_for_present = reinterpret_cast<PFN_vkWaitForPresentKHR>(vkGetDeviceProcAddr(device, "vkWaitForPresentKHR"));
    has_present_wait = m_wait_for_present != nullptr;
  }
  auto pool_info = zeroed<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
  // Lets a command buffer from this pool be reset on its own rather than only together with the
  // whole pool.
  pool_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool_info.queueFamilyIndex = queue_family;
  vkCreateCommandPool(device, &pool_info, nullptr, &pool);
  auto fence_info = zeroed<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
  vkCreateFence(device, &fence_info, nullptr, &once_fence);
  return true;
}

// Objects go in the reverse order of their making: the fence and pool before their device, the
// surface before the instance. The device is idle first, since nothing still in use may be
// destroyed. Buffers, images, swap chains and shader modules are not tracked here, so their owners
// must destroy them before the Gpu goes.
Gpu::~Gpu() {
  if (device) {
    vkDeviceWaitIdle(device);
    if (once_fence) vkDestroyFence(device, once_fence, nullptr);
    if (pool) vkDestroyCommandPool(device, pool, nullptr);
    vkDestroyDevice(device, nullptr);
  }
  if (surface) vkDestroySurfaceKHR(instance, surface, nullptr);
  if (instance) vkDestroyInstance(instance, nullptr);
}

// Passes the result through unchanged, so a wrapper can return it directly. any_failure is handed
// to reports_loss: buffer creation and mapping set it, while the queue, fence and swap chain calls
// do not.
VkResult Gpu::check(const char* label, VkResult r, bool any_failure) {
  if (reports_loss(r, any_failure)) report_lost_device(label, static_cast<uint32_t>(r), 0);
  return r;
}

// Returns the first type that the resource allows and that has all the wanted properties, or -1.
// With bits 0b0110 only types 1 and 2 are considered; a want of 0 accepts any allowed type.
int32_t Gpu::memory_type(uint32_t bits, VkMemoryPropertyFlags want) const {
  for (uint32_t i = 0; i < m_memory.memoryTypeCount; i++) {
    if ((bits & (1u << i)) && (m_memory.memoryTypes[i].propertyFlags & want) == want) return static_cast<int32_t>(i);
  }
  return -1;
}

// Overwrites out without freeing it, so a buffer still held there must be destroyed first. On
// failure out is empty again. A host-visible buffer comes back mapped, and its memory is coherent,
// so writes need no flush.
bool Gpu::create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible, Buffer& out) {
  out = Buffer{};
  auto info = zeroed<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkCreateBuffer(device, &info, nullptr, &out.buffer);
  if (r == VK_SUCCESS) {
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device, out.buffer, &req);
    const VkMemoryPropertyFlags want = host_visible
                                           ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                                           : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    // Cached memory is tried first because the CPU reads uncached memory slowly; the line below
    // falls back to coherent memory without it. Device-local buffers start at -1 and go straight
    // to that second search.
    int32_t type = host_visible ? memory_type(req.memoryTypeBits, want | VK_MEMORY_PROPERTY_HOST_CACHED_BIT) : -1;
    if (type < 0) type = memory_type(req.memoryTypeBits, want);
    auto alloc = zeroed<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = static_cast<uint32_t>(type);
    // With no fitting type the allocation is skipped, so the -1 cast to an index is never used,
    // and the failure takes the same path as a real lack of memory.
    r = type < 0 ? VK_ERROR_OUT_OF_DEVICE_MEMORY : vkAllocateMemory(device, &alloc, nullptr, &out.memory);
    if (r == VK_SUCCESS) r = vkBindBufferMemory(device, out.buffer, out.memory, 0);
  }
  if (r != VK_SUCCESS) {
    fprintf(stderr, "vkCreateBuffer failed with error code 0x%X.\n", static_cast<uint32_t>(r));
    destroy(out);
    check(kLostCreateBuffer, r, true);
    return false;
  }
  out.size = size;
  if (host_visible && !map(out)) {
    destroy(out);
    return false;
  }
  return true;
}

// Maps the whole allocation and leaves it mapped for the life of the buffer. destroy has no unmap
// call because freeing the memory ends the mapping.
void* Gpu::map(Buffer& b) {
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkMapMemory(device, b.memory, 0, VK_WHOLE_SIZE, 0, &b.mapped);
  if (r != VK_SUCCESS) {
    b.mapped = nullptr;
    fprintf(stderr, "vmaMapMemory failed with error code 0x%X.\n", static_cast<uint32_t>(r));
    check(kLostMapMemory, r, true);
  }
  return b.mapped;
}

VkResult Gpu::submit(const VkCommandBuffer* cbs, uint32_t count, VkFence fence, VkSemaphore wait,
                     VkPipelineStageFlags wait_stage, VkSemaphore signal) {
  auto info = zeroed<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
  info.commandBufferCount = count;
  info.pCommandBuffers = cbs;
  // Null semaphores leave the counts at zero, so a submission without them neither waits nor
  // signals. The info may point at the parameters because vkQueueSubmit reads it before returning.
  if (wait) {
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &wait;
    info.pWaitDstStageMask = &wait_stage;
  }
  if (signal) {
    info.signalSemaphoreCount = 1;
    info.pSignalSemaphores = &signal;
  }
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkQueueSubmit(queue, 1, &info, fence);
  if (r != VK_SUCCESS) {
    fprintf(stderr, "vkQueueSubmit failed with error code 0x%X.\n", static_cast<uint32_t>(r));
    check(kLostSubmit, r, false);
  }
  return r;
}

VkResult Gpu::wait(VkFence fence) {
  // There is no time limit, so this returns only once the fence is signalled or an error occurs. A
  // fence that was never submitted would block it forever.
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX);
  if (r != VK_SUCCESS) {
    fprintf(stderr, "vkWaitForFences failed with error code 0x%X.\n", static_cast<uint32_t>(r));
    check(kLostWaitForFences, r, false);
  }
  return r;
}

VkResult Gpu::create_swapchain(const VkSwapchainCreateInfoKHR& info, VkSwapchainKHR& out) {
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkCreateSwapchainKHR(device, &info, nullptr, &out);
  if (r != VK_SUCCESS) {
    // Clearing the handle keeps the caller from using or destroying a swap chain that was not
    // made.
    out = VK_NULL_HANDLE;
    fprintf(stderr, "vkCreateSwapchainKHR failed with error code 0x%X.\n", static_cast<uint32_t>(r));
    check(kLostCreateSwapchain, r, false);
  }
  return r;
}

// Prints nothing, since results such as VK_ERROR_OUT_OF_DATE_KHR are ordinary when a window
// changes; the caller has to look at the returned value. While m_lost is set, index is left
// untouched.
VkResult Gpu::acquire(VkSwapchainKHR swapchain, VkSemaphore ready, uint32_t& index) {
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST
                      : vkAcquireNextImageKHR(device, swapchain, UINT64_MAX, ready, VK_NULL_HANDLE, &index);
  return check(kLostAcquire, r, false);
}

VkResult Gpu::present(const VkPresentInfoKHR& info) {
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : vkQueuePresentKHR(queue, &info);
  return check(kLostPresent, r, false);
}

VkResult Gpu::wait_for_present(VkSwapchainKHR swapchain, uint64_t present_id) {
  // Call this only while has_present_wait is true, as the function pointer is null otherwise. The
  // id is the one attached to the present being waited for.
  VkResult r = m_lost ? VK_ERROR_DEVICE_LOST : m_wait_for_present(device, swapchain, present_id, UINT64_MAX);
  return check(kLostWaitForPresent, r, false);
}

// Makes a 2D image with one mip level, one layer and one sample, plus a view of it. Its layout
// starts undefined, so it needs a transition such as layout_barrier before use. Failure shows only
// in the return value: nothing is printed or passed to check.
bool Gpu::create_image(uint32_t width, uint32_t height, VkFormat format, VkImageUsageFlags usage, Image& out) {
  out = Image{};
  auto info = zeroed<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  if (vkCreateImage(device, &info, nullptr, &out.image) != VK_SUCCESS) {
    out.image = VK_NULL_HANDLE;
    return false;
  }
  VkMemoryRequirements req;
  vkGetImageMemoryRequirements(device, out.image, &req);
  int32_t type = memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  // Any type the image allows will do when none of them is device-local; the image then works from
  // slower memory.
  if (type < 0) type = memory_type(req.memoryTypeBits, 0);
  auto alloc = zeroed<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
  alloc.allocationSize = req.size;
  alloc.memoryTypeIndex = static_cast<uint32_t>(type);
  if (type < 0 || vkAllocateMemory(device, &alloc, nullptr, &out.memory) != VK_SUCCESS) {
    out.memory = VK_NULL_HANDLE;
    destroy(out);
    return false;
  }
  vkBindImageMemory(device, out.image, out.memory, 0);
  auto view = zeroed<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
  view.image = out.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  // A depth and stencil image gets both aspects in its view, which suits an attachment; sampling
  // it would need a view of a single aspect.
  view.subresourceRange = {aspects_of(format), 0, 1, 0, 1};
  vkCreateImageView(device, &view, nullptr, &out.view);
  out.format = format;
  out.width = width, out.height = height;
  return true;
}

// The GPU must have finished with the buffer. Null handles are skipped and the struct is cleared,
// so half-made buffers and repeated calls do no harm.
void Gpu::destroy(Buffer& b) {
  if (b.buffer) vkDestroyBuffer(device, b.buffer, nullptr);
  if (b.memory) vkFreeMemory(device, b.memory, nullptr);
  b = Buffer{};
}

void Gpu::destroy(Image& i) {
  // The view refers to the image and the image to its memory, so they are released in that order.
  if (i.view) vkDestroyImageView(device, i.view, nullptr);
  if (i.image) vkDestroyImage(device, i.image, nullptr);
  if (i.memory) vkFreeMemory(device, i.memory, nullptr);
  i = Image{};
}

VkShaderModule Gpu::shader(const uint32_t* code, size_t bytes) {
  auto info = zeroed<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
  // The size is in bytes, not words, and Vulkan requires a multiple of four. The caller owns the
  // module and has to destroy it.
  info.codeSize = bytes;
  info.pCode = code;
  VkShaderModule m = VK_NULL_HANDLE;
  vkCreateShaderModule(device, &info, nullptr, &m);
  return m;
}

// Returns a command buffer that is already recording. It must be handed to end_and_wait, which
// submits it and gives it back to the pool.
VkCommandBuffer Gpu::begin_once() {
  auto alloc = zeroed<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  alloc.commandPool = pool;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 1;
  VkCommandBuffer cb = VK_NULL_HANDLE;
  vkAllocateCommandBuffers(device, &alloc, &cb);
  auto begin = zeroed<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(cb, &begin);
  return cb;
}

bool Gpu::end_and_wait(VkCommandBuffer cb) {
  vkEndCommandBuffer(cb);
  // The previous use left the fence signalled, and a submission needs it unsignalled. As there is
  // one fence for all such work, two of these submissions must not overlap.
  vkResetFences(device, 1, &once_fence);
  // The wait runs only if the submission succeeded; otherwise nothing would signal the fence and
  // the wait would not end.
  bool ok = submit(&cb, 1, once_fence) == VK_SUCCESS && wait(once_fence) == VK_SUCCESS;
  vkFreeCommandBuffers(device, pool, 1, &cb);
  return ok;
}

}  // namespace RT64::vk
