// The Vulkan device's submissions: the recorded batches drawn target by
// target, then the targets to read back, then a wait for all of it.
#include <algorithm>
#include <chrono>
#include <cstddef>

#include "lib/renderer/vulkan/vulkan_device.h"

namespace RT64 {

using vk::zeroed;

namespace {

// Every earlier write is seen by every later access: the device's passes
// are few and large, so one full barrier between them costs little.
void full_barrier(VkCommandBuffer cb) {
  // Only writes need naming as the source access; a write after an earlier read is already ordered
  // by the stage dependency, which spans all commands.
  auto b = zeroed<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
  b.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &b, 0, nullptr,
                       0, nullptr);
}

// The scissor inside the render area; false when nothing is left.
bool clip(const VkRect2D& r, const VkExtent2D& area, VkRect2D& out) {
  // Vulkan allows no negative scissor offset and no clear outside the render area, so both edges
  // are clamped. An x offset of -8 with width 40 in an area 20 wide runs from 0 to 20. When
  // nothing is left, out is not written.
  const int32_t x0 = std::max(r.offset.x, 0), y0 = std::max(r.offset.y, 0);
  const int32_t x1 = std::min(r.offset.x + static_cast<int32_t>(r.extent.width), static_cast<int32_t>(area.width));
  const int32_t y1 = std::min(r.offset.y + static_cast<int32_t>(r.extent.height), static_cast<int32_t>(area.height));
  if (x0 >= x1 || y0 >= y1) return false;
  out = VkRect2D{{x0, y0}, {static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)}};
  return true;
}

}  // namespace

// Replays m_batches in the order they were recorded, which later draws rely on for blending and
// depth. A rendering pass stays open across batches and is replaced only when a batch needs other
// attachments; the local color, depth, area and bound describe the open pass.
void VulkanDevice::record_batches(VkCommandBuffer cb) {
  vk::GpuTarget* color = nullptr;
  vk::GpuTarget* depth = nullptr;
  bool rendering = false;
  VkExtent2D area{};
  VkPipeline bound = VK_NULL_HANDLE;
  // Closes the open pass, if there is one. The barrier must come after the pass ends, and it lets
  // the next pass or the readback see this one's results.
  auto end = [&] {
    if (!rendering) return;
    vkCmdEndRendering(cb);
    full_barrier(cb);
    rendering = false;
  };
  // Opens a pass on the given images, closing the previous one first; either image may be null.
  auto begin = [&](vk::GpuTarget* c, vk::GpuTarget* d) {
    end();
    color = c, depth = d;
    auto ca = zeroed<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    auto da = zeroed<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    // Starts at the largest value so that the minimum over the attachments present decides. A
    // color image of 640 by 480 with a depth image of 640 by 400 gives an area of 640 by 400.
    area = VkExtent2D{UINT32_MAX, UINT32_MAX};
    for (auto [t, info] : {std::pair{c, &ca}, std::pair{d, &da}}) {  // da serves depth and stencil
      if (!t) continue;
      info->imageView = t->image.view;
      info->imageLayout = VK_IMAGE_LAYOUT_GENERAL;
      // A target can be left and entered again within one submission, and keeps its contents
      // between submissions, so each pass must load what is already there.
      info->loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
      info->storeOp = VK_ATTACHMENT_STORE_OP_STORE;
      area.width = std::min(area.width, t->image.width), area.height = std::min(area.height, t->image.height);
    }
    auto info = zeroed<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, area};
    info.layerCount = 1;
    info.colorAttachmentCount = c ? 1 : 0;
    info.pColorAttachments = c ? &ca : nullptr;
    info.pDepthAttachment = d ? &da : nullptr;
    info.pStencilAttachment = d ? &da : nullptr;
    vkCmdBeginRendering(cb, &info);
    rendering = true;
    // Forces the next draw to bind its pipeline and descriptor set again.
    bound = VK_NULL_HANDLE;
    // A pass opened only to clear depth has no color image and issues no draws, so it needs
    // neither viewport nor push constants.
    if (c) {
      const VkViewport viewport{0, 0, static_cast<float>(c->image.width), static_cast<float>(c->image.height), 0, 1};
      vkCmdSetViewport(cb, 0, 1, &viewport);
      const PassGeometry& g = c->geometry;
      // The first pair scales pixels to clip space, which is 2 units across: at width 640 a pixel
      // is 2/640. The last member, the state index, is a placeholder that each draw overwrites.
      const vk::DrawPush push{{2.0f / static_cast<float>(c->image.width), 2.0f / static_cast<float>(c->image.height)},
                              {4.0f * static_cast<float>(g.sx), 4.0f * static_cast<float>(g.sy)},
                              4.0f * static_cast<float>(g.margin),
                              0};
      vkCmdPushConstants(cb, m_pipelines.draw_layout, vk::kDrawPushStages, 0, sizeof push, &push);
    }
  };

  const VkDeviceSize zero = 0;
  vkCmdBindVertexBuffers(cb, 0, 1, &m_vertex_buffer.buffer, &zero);
  for (const Batch& b : m_batches) {
    if (b.kind == Batch::kClearDepth) {
      // A clear goes into the open pass when that pass already has this depth image, whatever its
      // color image, which saves ending and restarting it.
      if (!rendering || depth != b.depth) begin(nullptr, b.depth);
      VkClearAttachment clear{VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, 0, {}};
      // The stencil is set to agree with the depth: clearing to 0.5 marks the pixels with 1, so
      // decals may draw there, while clearing to 1.0 unmarks them.
      clear.clearValue.depthStencil = {b.clear_depth, b.clear_depth < 1.0f ? 1u : 0u};  // the far plane: no surface
      VkClearRect rect{{}, 0, 1};
      if (clip(b.scissor, area, rect.rect)) vkCmdClearAttachments(cb, 1, &clear, 1, &rect);
      continue;
    }
    // A batch without depth may stay in a pass that has a depth image attached. Only a different
    // color image, or a depth image the batch does need, opens a new pass.
    if (!rendering || color != b.color || (b.depth && depth != b.depth)) begin(b.color, b.depth);
    VkRect2D scissor;
    if (!clip(b.scissor, area, scissor)) continue;
    // The pipeline must match the attachments of the open pass, so this asks whether the pass has
    // depth and not whether the batch does.
    const VkPipeline p = m_pipelines.draw({vk::target_format(color->siz), depth != nullptr, b.keep_alpha});
    if (!p) continue;
    if (p != bound) {
      vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p);
      vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, m_pipelines.draw_layout, 0, 1, &m_draw_set, 0,
                              nullptr);
      bound = p;
    }
    // Replaces just the 4 bytes of the state index; the scale and margin pushed when the pass
    // opened stay in force.
    vkCmdPushConstants(cb, m_pipelines.draw_layout, vk::kDrawPushStages, offsetof(vk::DrawPush, state), 4, &b.state);
    vkCmdSetScissor(cb, 0, 1, &scissor);
    vkCmdSetDepthTestEnable(cb, b.test);
    vkCmdSetDepthWriteEnable(cb, b.write);
    vkCmdSetDepthCompareOp(cb, b.op);
    // Depth writes mark their pixels; decals draw only on marked ones (the far plane passes no decal).
    vkCmdSetStencilTestEnable(cb, depth && (b.write || b.decal));
    // The mark is written only where both the stencil and the depth test pass, so hidden pixels of
    // a depth-writing primitive leave the stencil as it was. A decal compares for equality, other
    // primitives pass the stencil test unconditionally.
    vkCmdSetStencilOp(cb, VK_STENCIL_FACE_FRONT_AND_BACK, VK_STENCIL_OP_KEEP,
                      b.write ? VK_STENCIL_OP_REPLACE : VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP,
                      b.decal ? VK_COMPARE_OP_EQUAL : VK_COMPARE_OP_ALWAYS);
    vkCmdDraw(cb, b.count, 1, b.first, 0);
  }
  end();
}

// Records one compute dispatch per target, which writes the target's drawn rows at console
// resolution into its own range of the shared readback buffer, 4 bytes a pixel. Submit later walks
// the ranges in the same order. Returns false when the buffer or a descriptor set cannot be made;
// submit then does not send the command buffer.
bool VulkanDevice::record_readbacks(VkCommandBuffer cb, const std::vector<vk::GpuTarget*>& targets) {
  VkDeviceSize bytes = 0;
  for (const vk::GpuTarget* t : targets) bytes += VkDeviceSize{t->image_width} * std::max(t->image_rows(), 1u) * 4;
  // The buffer is kept from one submission to the next and replaced only when it is too small.
  if (m_readback_buffer.size < bytes) {
    m_gpu->destroy(m_readback_buffer);
    if (!m_gpu->create_buffer(bytes, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true, m_readback_buffer)) return false;
  }
  vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, m_pipelines.readback);
  VkDeviceSize at = 0;
  for (const vk::GpuTarget* t : targets) {
    // Submit computes this row count again to find each range, so the two expressions must stay
    // the same.
    const uint32_t rows = std::min(std::max(t->drawn_rows, 1u), t->image_rows());
    const VkDeviceSize size = VkDeviceSize{t->image_width} * rows * 4;
    VkDescriptorSet set = VK_NULL_HANDLE;
    auto alloc = zeroed<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    alloc.descriptorPool = m_descriptors;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &m_pipelines.readback_set_layout;
    if (vkAllocateDescriptorSets(m_gpu->device, &alloc, &set) != VK_SUCCESS) return false;
    // Kept at once, so that submit frees the set even if a later target fails here.
    m_readback_sets.push_back(set);
    const VkDescriptorImageInfo image{m_pipelines.sampler, t->image.view, VK_IMAGE_LAYOUT_GENERAL};
    const VkDescriptorBufferInfo buffer{m_readback_buffer.buffer, at, size};
    VkWriteDescriptorSet writes[2] = {zeroed<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET),
                                      zeroed<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET)};
    writes[0].dstSet = writes[1].dstSet = set;
    writes[0].dstBinding = 0, writes[1].dstBinding = 1;
    writes[0].descriptorCount = writes[1].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    writes[0].pImageInfo = &image;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    writes[1].pBufferInfo = &buffer;
    vkUpdateDescriptorSets(m_gpu->device, 2, writes, 0, nullptr);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, m_pipelines.readback_layout, 0, 1, &set, 0, nullptr);
    const vk::ReadbackPush push{{t->geometry.sx, t->geometry.sy, t->geometry.margin, static_cast<int32_t>(t->siz)},
                                {static_cast<int32_t>(t->image_width), static_cast<int32_t>(rows), 0, 0}};
    vkCmdPushConstants(cb, m_pipelines.readback_layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof push, &push);
    // One group for every 64 pixels, rounded up: 100 pixels need 2 groups, 3200 need 50.
    vkCmdDispatch(cb, (t->image_width * rows + 63) / 64, 1, 1);
    // A storage buffer's offset must be a multiple of the device's alignment, which Vulkan limits
    // to 256 at most. A range of 400 bytes puts the next one at 512.
    at += (size + 255) & ~VkDeviceSize{255};
  }
  // Waiting on a fence does not by itself make shader writes visible to the CPU; this barrier
  // does, for the mapped memory that submit reads.
  auto b = zeroed<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
  b.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  b.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &b, 0, nullptr, 0,
                       nullptr);
  return true;
}

// Sends the pending uploads and the recorded batches, waits for the GPU, then stores the requested
// targets in guest memory. The wait is what allows the host-visible records to be refilled from
// the start afterwards. With nothing to send it returns true and leaves the current state's record
// in place.
bool VulkanDevice::submit(const std::vector<vk::GpuTarget*>& readback) {
  if (m_batches.empty() && readback.empty() && !m_uploads.pending()) return true;
  vk::Gpu& gpu = *m_gpu;
  bool ok = true;
  {
    vkResetCommandBuffer(m_cb, 0);
    auto begin = zeroed<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(m_cb, &begin);
    full_barrier(m_cb);  // the uploads before anything reads them
    record_batches(m_cb);
    ok = readback.empty() || record_readbacks(m_cb, readback);
    vkEndCommandBuffer(m_cb);
  }
  if (ok) {
    VkCommandBuffer cbs[2];
    uint32_t n = 0;
    // The uploads go first in the submission, so the barrier at the head of m_cb covers them and
    // the draws sample finished textures.
    if (VkCommandBuffer uploads = m_uploads.finish()) cbs[n++] = uploads;
    cbs[n++] = m_cb;
    vkResetFences(gpu.device, 1, &m_fence);
    ok = gpu.submit(cbs, n, m_fence) == VK_SUCCESS;
    // The clock starts after the submit call, so wait_ns holds only the time spent on the fence.
    const auto before = std::chrono::steady_clock::now();
    ok = ok && gpu.wait(m_fence) == VK_SUCCESS;
    wait_ns += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before).count());
    submissions++;
  }
  if (ok) {
    // Walks the readback buffer with the same row counts and 256-byte steps that record_readbacks
    // used; any difference would store one target's pixels from another's range.
    VkDeviceSize at = 0;
    for (vk::GpuTarget* t : readback) {
      const uint32_t rows = std::min(std::max(t->drawn_rows, 1u), t->image_rows());
      t->drawn_rows = rows;
      m_targets->store_to_guest(
          *t, reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(m_readback_buffer.mapped) + at), m_rdram);
      at += (VkDeviceSize{t->image_width} * rows * 4 + 255) & ~VkDeviceSize{255};
    }
  }
  // Runs after the wait, when the GPU has finished with the sets, and also when recording the
  // readbacks failed partway.
  if (!m_readback_sets.empty()) {
    vkFreeDescriptorSets(gpu.device, m_descriptors, static_cast<uint32_t>(m_readback_sets.size()),
                         m_readback_sets.data());
    m_readback_sets.clear();
  }
  // Reached on failure too: what was recorded is dropped and not sent again. The counts return to
  // zero together with the batches, because batches refer to vertices and states by index.
  m_uploads.reset();
  m_batches.clear();
  m_open_batch = false;
  m_vertex_count = m_state_count = m_tile_count = m_rect_count = 0;
  m_cur.state = nullptr;  // its record went with the rest: the next primitive writes it again
  return ok;
}

}  // namespace RT64
