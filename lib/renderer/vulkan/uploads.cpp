/*
 * Hands out staging memory and a command buffer for copies. Callers reserve() room, fill it and
 * record the copy into commands(); finish() closes the recording, and reset() makes both reusable.
 */
#include "lib/renderer/vulkan/uploads.h"

namespace RT64::vk {

bool Uploads::init(Gpu& gpu, VkDeviceSize capacity) {
  m_gpu = &gpu;
  auto alloc = zeroed<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  alloc.commandPool = gpu.pool;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 1;
  if (vkAllocateCommandBuffers(gpu.device, &alloc, &m_cb) != VK_SUCCESS) return false;
  return gpu.create_buffer(capacity, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true, m_staging);
}

void Uploads::destroy() {
  if (!m_gpu) return;
  m_gpu->destroy(m_staging);
  if (m_cb) vkFreeCommandBuffers(m_gpu->device, m_gpu->pool, 1, &m_cb);
  m_cb = VK_NULL_HANDLE;
}

uint8_t* Uploads::reserve(VkDeviceSize bytes, VkDeviceSize& offset) {
  // Rounds up to 16 bytes: 5 used bytes put the next block at 16, 32 used bytes at 32.
  const VkDeviceSize at = (m_used + 15) & ~VkDeviceSize{15};
  if (at + bytes > m_staging.size) {
    // Growing swaps the buffer, which would invalidate pointers and copies already handed out, so
    // it is done only while nothing is staged.
    if (m_used != 0) return nullptr;
    Buffer bigger;
    if (!m_gpu->create_buffer(bytes * 2, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true, bigger)) return nullptr;
    m_gpu->destroy(m_staging);
    m_staging = bigger;
  }
  offset = at;
  m_used = at + bytes;
  return static_cast<uint8_t*>(m_staging.mapped) + at;
}

VkCommandBuffer Uploads::commands() {
  if (!m_begun) {
    auto begin = zeroed<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(m_cb, &begin);
    m_begun = true;
  }
  return m_cb;
}

VkCommandBuffer Uploads::finish() {
  if (!m_begun) return VK_NULL_HANDLE;
  // m_begun stays true, so reset() must come before commands() records again.
  vkEndCommandBuffer(m_cb);
  return m_cb;
}

void Uploads::reset() {
  m_used = 0;
  if (m_begun) vkResetCommandBuffer(m_cb, 0);
  m_begun = false;
}

}  // namespace RT64::vk
