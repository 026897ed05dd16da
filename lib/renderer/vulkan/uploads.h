// Host memory and a command buffer for the copies one submission makes
// before it draws (texture tiles into the atlas): written while primitives
// are recorded, executed first when the submission goes.
#pragma once

#include "lib/renderer/vulkan/gpu.h"

namespace RT64::vk {

class Uploads {
 public:
  bool init(Gpu& gpu, VkDeviceSize capacity);
  void destroy();
  // Room for bytes; null when it does not fit beside what is already staged
  // (submit first). An empty stage grows to fit.
  uint8_t* reserve(VkDeviceSize bytes, VkDeviceSize& offset);
  VkBuffer buffer() const { return m_staging.buffer; }
  // The copies' command buffer, begun on first use since the last reset.
  VkCommandBuffer commands();
  bool pending() const { return m_begun; }
  // Ends the command buffer for submission; null when nothing was recorded.
  VkCommandBuffer finish();
  // After the submission completed.
  void reset();

 private:
  Gpu* m_gpu = nullptr;
  Buffer m_staging;
  VkDeviceSize m_used = 0;
  VkCommandBuffer m_cb = VK_NULL_HANDLE;
  bool m_begun = false;
};

}  // namespace RT64::vk
