/*
 * Builds the Vulkan objects used for drawing and for reading targets back. init makes the shader
 * modules, the layouts, the compute pipeline and the sampler, and has to succeed before draw is
 * called. draw builds a graphics pipeline the first time its key is asked for and keeps it in
 * m_draw until destroy. The colour format, the presence of depth and the alpha rule are fixed in
 * each pipeline and come from the key, while viewport, scissor and most depth and stencil state
 * are left to the command buffer.
 */
#include "lib/renderer/vulkan/pipelines.h"

#include <cstddef>
#include <cstdint>

#include "lib/renderer/vulkan/gpu_records.h"

namespace RT64::vk {

namespace spirv {
#include "lib/renderer/vulkan/shaders/draw_frag.h"
#include "lib/renderer/vulkan/shaders/draw_vert.h"
#include "lib/renderer/vulkan/shaders/readback_comp.h"
}  // namespace spirv

namespace {

// The bindings are read during the call only, so the caller's array may be a local one.
VkDescriptorSetLayout set_layout(VkDevice device, const VkDescriptorSetLayoutBinding* bindings, uint32_t n) {
  auto info = zeroed<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
  info.bindingCount = n;
  info.pBindings = bindings;
  VkDescriptorSetLayout layout = VK_NULL_HANDLE;
  vkCreateDescriptorSetLayout(device, &info, nullptr, &layout);
  return layout;
}

// One descriptor set, number 0, and one push constant range of push bytes from offset 0. Code that
// pushes constants has to name the same stages as given here.
VkPipelineLayout pipeline_layout(VkDevice device, VkDescriptorSetLayout set, VkShaderStageFlags stage, uint32_t push) {
  VkPushConstantRange range{stage, 0, push};
  auto info = zeroed<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
  info.setLayoutCount = 1;
  info.pSetLayouts = &set;
  info.pushConstantRangeCount = 1;
  info.pPushConstantRanges = &range;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  vkCreatePipelineLayout(device, &info, nullptr, &layout);
  return layout;
}

}  // namespace

bool Pipelines::init(Gpu& gpu) {
  // Set before anything can fail, because destroy does nothing while m_gpu is null and would leave
  // a half-finished init's objects behind.
  m_gpu = &gpu;
  VkDevice d = gpu.device;
  m_vert = gpu.shader(spirv::kDrawVert, sizeof spirv::kDrawVert);
  m_frag = gpu.shader(spirv::kDrawFrag, sizeof spirv::kDrawFrag);
  m_readback = gpu.shader(spirv::kReadbackComp, sizeof spirv::kReadbackComp);
  if (!m_vert || !m_frag || !m_readback) return false;

  const VkShaderStageFlags frag = VK_SHADER_STAGE_FRAGMENT_BIT;
  // Binding numbers and types have to match the shaders' declarations. Only the fragment stage is
  // listed, so the vertex shader cannot read these; a new binding also needs the count passed to
  // set_layout raised.
  const VkDescriptorSetLayoutBinding draw_bindings[] = {
      {0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, frag, nullptr},
      {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, frag, nullptr},
      {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, frag, nullptr},
      {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, frag, nullptr},
  };
  draw_set_layout = set_layout(d, draw_bindings, 4);
  draw_layout = pipeline_layout(d, draw_set_layout, kDrawPushStages, sizeof(DrawPush));
  const VkShaderStageFlags comp = VK_SHADER_STAGE_COMPUTE_BIT;
  // The compute shader samples its source image, which is why colour targets are created with
  // sampled usage, and puts its result in a storage buffer.
  const VkDescriptorSetLayoutBinding readback_bindings[] = {
      {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, comp, nullptr},
      {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, comp, nullptr},
  };
  readback_set_layout = set_layout(d, readback_bindings, 2);
  readback_layout = pipeline_layout(d, readback_set_layout, comp, sizeof(ReadbackPush));

  auto compute = zeroed<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
  compute.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                   nullptr,
                   0,
                   VK_SHADER_STAGE_COMPUTE_BIT,
                   m_readback,
                   "main",
                   nullptr};
  compute.layout = readback_layout;
  if (vkCreateComputePipelines(d, VK_NULL_HANDLE, 1, &compute, nullptr, &readback) != VK_SUCCESS) return false;

  auto s = zeroed<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
  // Nearest filtering hands the shaders stored texels unblended. The zeroed LOD range confines
  // sampling to the first mip level.
  s.magFilter = s.minFilter = VK_FILTER_NEAREST;
  s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  s.addressModeU = s.addressModeV = s.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  return vkCreateSampler(d, &s, nullptr, &sampler) == VK_SUCCESS;
}

// The GPU must have finished with all of these objects. A second call returns at once, since m_gpu
// is cleared at the end.
void Pipelines::destroy() {
  if (!m_gpu) return;
  VkDevice d = m_gpu->device;
  // Entries may be null where a build failed; Vulkan ignores a null pipeline here.
  for (auto& [key, p] : m_draw) vkDestroyPipeline(d, p, nullptr);
  m_draw.clear();
  if (readback) vkDestroyPipeline(d, readback, nullptr);
  if (sampler) vkDestroySampler(d, sampler, nullptr);
  for (VkPipelineLayout l : {draw_layout, readback_layout}) {
    if (l) vkDestroyPipelineLayout(d, l, nullptr);
  }
  for (VkDescriptorSetLayout l : {draw_set_layout, readback_set_layout}) {
    if (l) vkDestroyDescriptorSetLayout(d, l, nullptr);
  }
  // The modules live this long because draw can need the vertex and fragment ones for a new key at
  // any time.
  for (VkShaderModule m : {m_vert, m_frag, m_readback}) {
    if (m) vkDestroyShaderModule(d, m, nullptr);
  }
  m_gpu = nullptr;
}

// Returns the cached pipeline or builds it on the spot, so the first draw with a key bears the
// cost of compiling. Null when the build failed.
VkPipeline Pipelines::draw(const PipelineKey& key) {
  if (auto it = m_draw.find(key); it != m_draw.end()) return it->second;
  const VkPipelineShaderStageCreateInfo stages[] = {
      {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, m_vert, "main",
       nullptr},
      {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT, m_frag, "main",
       nullptr},
  };
  const VkVertexInputBindingDescription binding{0, sizeof(GpuVertex), VK_VERTEX_INPUT_RATE_VERTEX};
  // Each attribute takes neighbouring fields of GpuVertex: location 1 reads z and iw from byte 8,
  // location 3 the four shade values from byte 24, location 4 both meta words from byte 40.
  // Reordering the struct changes what the shader receives. meta is an integer format, so its bits
  // arrive unconverted.
  const VkVertexInputAttributeDescription attributes[] = {
      {0, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(GpuVertex, x)},
      {1, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(GpuVertex, z)},
      {2, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(GpuVertex, s)},
      {3, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(GpuVertex, r)},
      {4, 0, VK_FORMAT_R32G32_UINT, offsetof(GpuVertex, meta)},
  };
  auto input = zeroed<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
  input.vertexBindingDescriptionCount = 1;
  input.pVertexBindingDescriptions = &binding;
  input.vertexAttributeDescriptionCount = 5;
  input.pVertexAttributeDescriptions = attributes;
  auto assembly =
      zeroed<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
  assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
  auto viewport = zeroed<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
  // The counts are fixed here although the rectangles themselves are dynamic.
  viewport.viewportCount = viewport.scissorCount = 1;
  auto raster =
      zeroed<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  raster.cullMode = VK_CULL_MODE_NONE;  // the RSP has culled
  raster.lineWidth = 1.0f;
  auto multisample =
      zeroed<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  auto depth =
      zeroed<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
  // Replaced by the dynamic compare op, as the depth test and write switches are, so the command
  // buffer has to set all three.
  depth.depthCompareOp = VK_COMPARE_OP_LESS;
  // Stencil bit 1 marks pixels a surface wrote its depth to; decals need it (stencil state is dynamic).
  depth.front = {VK_STENCIL_OP_KEEP, VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_ALWAYS, 1, 1, 1};
  // Nothing is culled, so both windings reach the stencil and need the same state. The operations
  // are dynamic; the compare mask, write mask and reference, all 1, stay as given here.
  depth.back = depth.front;
  // out_color + memory * out_factor; the alpha is the blender's input, or memory's when the coverage is saved.
  VkPipelineColorBlendAttachmentState blend{};
  // Dual-source blending: the factor is the fragment shader's second colour output, with one value
  // per channel. An out_color of 0.25 with factor 0.5 over memory 0.8 gives 0.25 + 0.4 = 0.65.
  blend.blendEnable = VK_TRUE;
  blend.srcColorBlendFactor = VK_BLEND_FACTOR_ONE;
  blend.dstColorBlendFactor = VK_BLEND_FACTOR_SRC1_COLOR;
  blend.colorBlendOp = VK_BLEND_OP_ADD;
  // Blend factors are baked into the pipeline, so keep_alpha needs a pipeline of its own.
  blend.srcAlphaBlendFactor = key.keep_alpha ? VK_BLEND_FACTOR_ZERO : VK_BLEND_FACTOR_ONE;
  blend.dstAlphaBlendFactor = key.keep_alpha ? VK_BLEND_FACTOR_ONE : VK_BLEND_FACTOR_ZERO;
  blend.alphaBlendOp = VK_BLEND_OP_ADD;
  blend.colorWriteMask =
      VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  auto blending = zeroed<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
  blending.attachmentCount = 1;
  blending.pAttachments = &blend;
  // A command buffer has to set every state listed here before it draws. The count below has to
  // follow the list.
  const VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT,          VK_DYNAMIC_STATE_SCISSOR,
                                           VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE, VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE,
                                           VK_DYNAMIC_STATE_DEPTH_COMPARE_OP,  VK_DYNAMIC_STATE_STENCIL_TEST_ENABLE,
                                           VK_DYNAMIC_STATE_STENCIL_OP};
  auto dynamic = zeroed<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
  dynamic.dynamicStateCount = 7;
  dynamic.pDynamicStates = dynamic_states;
  // Takes the place of a render pass: these formats have to match the attachments that rendering
  // is begun with. Depth and stencil share one combined format; without depth both are undefined
  // and the pipeline has neither.
  auto rendering = zeroed<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
  rendering.colorAttachmentCount = 1;
  rendering.pColorAttachmentFormats = &key.color;
  rendering.depthAttachmentFormat = key.depth ? m_gpu->depth_format : VK_FORMAT_UNDEFINED;
  rendering.stencilAttachmentFormat = rendering.depthAttachmentFormat;

  // The attachment formats reach the pipeline through the pNext chain, and the render pass handle
  // stays null.
  auto info = zeroed<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rendering);
  info.stageCount = 2;
  info.pStages = stages;
  info.pVertexInputState = &input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &multisample;
  info.pDepthStencilState = &depth;
  info.pColorBlendState = &blending;
  info.pDynamicState = &dynamic;
  info.layout = draw_layout;
  VkPipeline p = VK_NULL_HANDLE;
  if (vkCreateGraphicsPipelines(m_gpu->device, VK_NULL_HANDLE, 1, &info, nullptr, &p) != VK_SUCCESS) p = VK_NULL_HANDLE;
  // A failure is stored as well: later calls with the key get null without another attempt.
  m_draw.emplace(key, p);
  return p;
}

}  // namespace RT64::vk
