// The device's shaders and pipelines: one drawing shader for every state
// (the states' differences are data), in a pipeline per target format,
// depth attachment and alpha blend; depth testing is dynamic state. And the
// compute shader that reads targets back at the console's resolution.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "lib/renderer/vulkan/gpu.h"

namespace RT64::vk {

struct PipelineKey {
  VkFormat color = VK_FORMAT_UNDEFINED;
  bool depth = false;       // a depth image is attached
  bool keep_alpha = false;  // the coverage is saved: memory keeps its alpha
  bool operator<(const PipelineKey& o) const {
    return std::tie(color, depth, keep_alpha) < std::tie(o.color, o.depth, o.keep_alpha);
  }
};

// Push constants of the drawing shaders: the target's extent and its
// mapping of the console's pixels, and the draw's state record.
struct DrawPush {
  float to_clip[2];  // 2 / extent
  float scale[2];    // target quarter pixels per console pixel
  float margin;      // target quarter pixels left of the console's picture
  uint32_t state;
};
inline constexpr VkShaderStageFlags kDrawPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

// Push constants of the readback shader.
struct ReadbackPush {
  int32_t geom[4];  // sx, sy, margin, texel size
  int32_t size[4];  // console pixels per row, rows
};

class Pipelines {
 public:
  bool init(Gpu& gpu);  // depth images of gpu.depth_format
  void destroy();
  VkPipeline draw(const PipelineKey& key);

  VkDescriptorSetLayout draw_set_layout = VK_NULL_HANDLE;
  VkPipelineLayout draw_layout = VK_NULL_HANDLE;
  VkDescriptorSetLayout readback_set_layout = VK_NULL_HANDLE;
  VkPipelineLayout readback_layout = VK_NULL_HANDLE;
  VkPipeline readback = VK_NULL_HANDLE;
  VkSampler sampler = VK_NULL_HANDLE;  // texel fetches only

 private:
  Gpu* m_gpu = nullptr;
  VkShaderModule m_vert = VK_NULL_HANDLE, m_frag = VK_NULL_HANDLE, m_readback = VK_NULL_HANDLE;
  std::map<PipelineKey, VkPipeline> m_draw;
};

}  // namespace RT64::vk
