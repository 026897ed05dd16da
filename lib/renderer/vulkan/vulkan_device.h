// The Vulkan device: the software device's display-list interpreter and
// RDP recording in front (lib/renderer/software_device), whose recorded
// primitives it takes instead of the rasteriser and draws on the GPU into
// targets at the configured scale and aspect (4-bit images, which the VI
// cannot show, at the console's resolution). A list's drawing lands in
// guest memory at the console's resolution when the list ends and wherever
// a texture load reads an image it drew; what the CPU writes into a drawn
// image is copied into its target before the next list and before a
// present.
//
// Threads: the graphics thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/renderer/presenter.h"
#include "lib/renderer/raster.h"
#include "lib/renderer/software_device.h"
#include "lib/renderer/vi_image.h"
#include "lib/renderer/vulkan/gpu.h"
#include "lib/renderer/vulkan/gpu_records.h"
#include "lib/renderer/vulkan/gpu_targets.h"
#include "lib/renderer/vulkan/pipelines.h"
#include "lib/renderer/vulkan/swap_chain.h"
#include "lib/renderer/vulkan/texture_atlas.h"
#include "lib/renderer/vulkan/uploads.h"

namespace RT64 {

class VulkanDevice final : public PrimSink {
 public:
  // window: the game's SDL_Window, or null to draw without presenting.
  // cpu_devices: a device that runs on the CPU may be chosen. Null with why
  // set when Vulkan offers no device to draw with.
  static std::unique_ptr<VulkanDevice> create(void* window, bool cpu_devices, std::string& why);
  ~VulkanDevice() override;

  // As SoftwareDevice::process: returns with the list's drawing in guest memory.
  void process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp, const OutputConfig& out);
  // Presents the image the VI registers describe.
  void present(const Application& app);
  // That picture read back (at the target's scale, its anti-aliasing samples averaged).
  Picture picture(const Application& app);
  DeviceStats stats() const;
  vk::Gpu& gpu() { return *m_gpu; }
  const vk::TextureAtlas& atlas() const { return m_atlas; }

  // Submissions, and the time the graphics thread waited for them (the rest is its own work).
  uint64_t submissions = 0, wait_ns = 0;

  void record(const Prim& p) override;
  void flush() override;
  void before_load(uint32_t addr, uint32_t bytes) override;

 private:
  struct Batch {
    enum Kind : uint8_t { kDraw, kClearDepth } kind = kDraw;
    vk::GpuTarget* color = nullptr;
    vk::GpuTarget* depth = nullptr;
    uint32_t first = 0, count = 0;  // vertices
    uint32_t state = 0;             // the primitives' record
    VkRect2D scissor{};
    bool test = false, write = false, decal = false, keep_alpha = false;
    VkCompareOp op = VK_COMPARE_OP_LESS;
    float clear_depth = 1.0f;  // kClearDepth: inside scissor
  };
  // The state of the primitives being recorded, resolved once.
  struct Current {
    const DrawState* state = nullptr;
    uint32_t index = 0;              // its record
    vk::GpuTarget* color = nullptr;  // null: nothing of it is drawn
    vk::GpuTarget* depth = nullptr;
    vk::GpuTarget* clear = nullptr;  // fills of this state clear this depth image
    float clear_depth = 1.0f;
    PassGeometry g;
    VkRect2D scissor{};
    bool test = false, write = false, decal = false, keep_alpha = false;
    VkCompareOp op = VK_COMPARE_OP_LESS;
    DrawState rect_state;          // the state as the rasteriser's set-up reads it for rectangles
    vk::GpuTile* tiles = nullptr;  // its 8 tile records; null: it samples no texels
    uint32_t placed = 0;           // the tiles whose records are written
  };

  VulkanDevice() = default;
  bool init(void* window, bool cpu_devices, std::string& why);
  bool take_state(const DrawState& s);
  // The state's tiles (a mask of them) in the atlas and their records; false when the atlas is full.
  bool place_tiles(uint32_t tiles);
  // Those the primitive samples; false when the state could not be written again.
  bool use_tiles(const Prim& p);
  // The target pixels a rectangle covers (the software device's own rule), false when none.
  bool rect_box(const Prim& p, PrimSetup& su);
  vk::GpuVertex* vertices(uint32_t n);
  void add_batch(Batch::Kind kind, uint32_t first, uint32_t count);
  bool fits(uint32_t vertices, uint32_t states, uint32_t tiles, uint32_t rects) const;
  // Room for more vertices and rectangles of the current state: what is
  // recorded is submitted when there is none, and the state written again.
  bool room(uint32_t vertices, uint32_t rects);
  // Draws everything recorded, reads back the targets marked, and waits.
  bool submit(const std::vector<vk::GpuTarget*>& readback);
  void record_batches(VkCommandBuffer cb);
  bool record_readbacks(VkCommandBuffer cb, const std::vector<vk::GpuTarget*>& targets);
  vk::GpuTarget* vi_target(const ViImage& vi);
  bool upload_picture(const Picture& pic);
  bool read_target(vk::GpuTarget& t, uint32_t rows, std::vector<uint8_t>& bytes);

  std::unique_ptr<vk::Gpu> m_gpu;
  std::unique_ptr<vk::GpuTargets> m_targets;
  vk::Pipelines m_pipelines;
  vk::TextureAtlas m_atlas;
  vk::Uploads m_uploads;
  vk::SwapChain m_swap;
  bool m_has_swap = false;

  // Host-visible records of the primitives not yet submitted.
  vk::Buffer m_vertex_buffer, m_state_buffer, m_tile_buffer, m_rect_buffer, m_readback_buffer;
  uint32_t m_vertex_count = 0, m_state_count = 0, m_tile_count = 0, m_rect_count = 0;
  std::vector<Batch> m_batches;
  bool m_open_batch = false;  // the last batch takes the current state's next draws
  VkDescriptorPool m_descriptors = VK_NULL_HANDLE;
  VkDescriptorSet m_draw_set = VK_NULL_HANDLE;
  std::vector<VkDescriptorSet> m_readback_sets;  // the submission's
  VkCommandBuffer m_cb = VK_NULL_HANDLE;
  VkFence m_fence = VK_NULL_HANDLE;
  vk::Image m_picture;  // a picture from guest memory, for the present

  SoftwareDevice m_front{1};
  Rasterizer m_setup;  // the rectangles' set-up
  Current m_cur;
  uint8_t* m_rdram = nullptr;
  OutputConfig m_out;
  // The texture entries of the queue's current flush already placed.
  std::vector<std::pair<const TexEntry*, vk::AtlasPlace>> m_placed;
};

}  // namespace RT64
