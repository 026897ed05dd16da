/*
 * Draws the console's display lists with Vulkan. process() runs a list through the front end,
 * whose queue calls back here: record() turns each primitive into vertices and batches, with
 * take_state() writing a state record whenever the state changes, and submit() sends what has
 * gathered. Records go straight into mapped buffers and are found by index, so a submission makes
 * earlier indices useless and the current state must be taken again. Pointers to states and
 * texture entries belong to the queue and are dropped in flush().
 */
#include "lib/renderer/vulkan/vulkan_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "lib/renderer/pixel.h"
#include "lib/renderer/targets.h"
#include "lib/renderer/texture.h"

namespace RT64 {

using vk::zeroed;

using gbi::kCycleCopy, gbi::kCycleFill;
using vk::GpuState, vk::GpuTile, vk::GpuRect, vk::GpuVertex;

namespace {

// Records a submission holds at most; a list that needs more submits in parts.
constexpr uint32_t kMaxVertices = 3 * 65536;
// States that sample textures take eight tile slots each, so 4096 of them fill the tile buffer
// well before the 16384 state records run out.
constexpr uint32_t kMaxStates = 16384;
constexpr uint32_t kMaxTiles = 8 * 4096;
constexpr uint32_t kMaxRects = 16384;

// A triangle's vertices go to the GPU as the RSP hands them over.
static_assert(sizeof(TriVertex) == offsetof(GpuVertex, meta) && offsetof(TriVertex, iw) == offsetof(GpuVertex, iw) &&
              offsetof(TriVertex, s) == offsetof(GpuVertex, s) && offsetof(TriVertex, r) == offsetof(GpuVertex, r));

void copy_rgba(int32_t (&out)[4], const Rgba& c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// The order of the three words in wrap_s and wrap_t: max, mask, mirror.
int32_t wrap_word(const WrapAxis& a, int k) { return k == 0 ? a.max : (k == 1 ? a.mask : a.mirror); }

uint8_t dummy_pixels[4];  // a surface the rectangles' set-up sees as present

// The console's own pixels, one target pixel each.
PassGeometry console_geometry(const OutputConfig& out, uint32_t image_width) {
  PassGeometry g;
  g.target_width = static_cast<int>(image_width);
  g.scale_lod = out.scale_lod;
  return g;
}

}  // namespace

// On failure the half built device is destroyed on return, and why holds the reason.
std::unique_ptr<VulkanDevice> VulkanDevice::create(void* window, bool cpu_devices, std::string& why) {
  std::unique_ptr<VulkanDevice> d(new VulkanDevice);
  if (!d->init(window, cpu_devices, why)) return nullptr;
  return d;
}

bool VulkanDevice::init(void* window, bool cpu_devices, std::string& why) {
  m_gpu = vk::Gpu::create(window, cpu_devices, why);
  if (!m_gpu) return false;
  vk::Gpu& gpu = *m_gpu;
  m_targets = std::make_unique<vk::GpuTargets>(gpu);
  const VkBufferUsageFlags storage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
  // The descriptor set below needs the pipelines' set layout and sampler and the atlas's view, so
  // these come first. The && chain stops at the first failure, and the destructor cleans up what
  // was made.
  bool ok = m_pipelines.init(gpu) && m_atlas.init(gpu) && m_uploads.init(gpu, 16u << 20) &&
            gpu.create_buffer(VkDeviceSize{kMaxVertices} * sizeof(GpuVertex), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, true,
                              m_vertex_buffer) &&
            gpu.create_buffer(VkDeviceSize{kMaxStates} * sizeof(GpuState), storage, true, m_state_buffer) &&
            gpu.create_buffer(VkDeviceSize{kMaxTiles} * sizeof(GpuTile), storage, true, m_tile_buffer) &&
            gpu.create_buffer(VkDeviceSize{kMaxRects} * sizeof(GpuRect), storage, true, m_rect_buffer);
  if (!ok) {
    why = gpu.name + ": its buffers, images or shaders could not be made";
    return false;
  }
  // Readback sets are made per submission from the same pool; the drawing set once.
  const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 3 + 64},
                                        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1 + 64}};
  auto pool = zeroed<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
  // Lets readback sets be freed one at a time. Resetting the whole pool instead would take the
  // drawing set with it.
  pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
  pool.maxSets = 1 + 64;
  pool.poolSizeCount = 2;
  pool.pPoolSizes = sizes;
  vkCreateDescriptorPool(gpu.device, &pool, nullptr, &m_descriptors);
  auto alloc = zeroed<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
  alloc.descriptorPool = m_descriptors;
  alloc.descriptorSetCount = 1;
  alloc.pSetLayouts = &m_pipelines.draw_set_layout;
  if (vkAllocateDescriptorSets(gpu.device, &alloc, &m_draw_set) != VK_SUCCESS) {
    why = gpu.name + ": its descriptors could not be made";
    return false;
  }
  const VkDescriptorBufferInfo buffers[] = {{m_state_buffer.buffer, 0, VK_WHOLE_SIZE},
                                            {m_tile_buffer.buffer, 0, VK_WHOLE_SIZE},
                                            {m_rect_buffer.buffer, 0, VK_WHOLE_SIZE}};
  const VkDescriptorImageInfo atlas{m_pipelines.sampler, m_atlas.image().view, VK_IMAGE_LAYOUT_GENERAL};
  VkWriteDescriptorSet writes[4];
  // Bindings 0 to 2 are the state, tile and rectangle buffers, binding 3 the atlas. They are
  // written once, so none of these buffers or the atlas view may be replaced while the set is in
  // use.
  for (uint32_t i = 0; i < 4; i++) {
    writes[i] = zeroed<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    writes[i].dstSet = m_draw_set;
    writes[i].dstBinding = i;
    writes[i].descriptorCount = 1;
    writes[i].descriptorType = i < 3 ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER : VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    if (i < 3)
      writes[i].pBufferInfo = &buffers[i];
    else
      writes[i].pImageInfo = &atlas;
  }
  vkUpdateDescriptorSets(gpu.device, 4, writes, 0, nullptr);

  auto cb = zeroed<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  cb.commandPool = gpu.pool;
  cb.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  cb.commandBufferCount = 1;
  vkAllocateCommandBuffers(gpu.device, &cb, &m_cb);
  auto fence = zeroed<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
  vkCreateFence(gpu.device, &fence, nullptr, &m_fence);

  // The atlas lives in the general layout.
  VkCommandBuffer once = gpu.begin_once();
  vk::layout_barrier(once, m_atlas.image().image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_GENERAL);
  // Waiting here also shows that the device really executes commands, so one that does not is
  // refused at creation.
  if (!gpu.end_and_wait(once)) {
    why = gpu.name + ": it did not run a first command";
    return false;
  }
  // A failed swap chain does not fail the device; it is left without one and can still draw.
  if (window) m_has_swap = m_swap.init(gpu);
  // Done last, so the queue cannot call into a device that is not ready.
  m_front.queue.set_sink(this);
  return true;
}

VulkanDevice::~VulkanDevice() {
  if (!m_gpu) return;
  // The queue must stop calling this object before its parts go. The device is then idled, and the
  // objects are destroyed while m_gpu still exists; handles are tested because init() may have
  // stopped half way.
  m_front.queue.set_sink(nullptr);
  vk::Gpu& gpu = *m_gpu;
  vkDeviceWaitIdle(gpu.device);
  if (m_has_swap) m_swap.destroy();
  m_targets.reset();
  m_pipelines.destroy();
  m_atlas.destroy(gpu);
  m_uploads.destroy();
  for (vk::Buffer* b : {&m_vertex_buffer, &m_state_buffer, &m_tile_buffer, &m_rect_buffer, &m_readback_buffer}) {
    gpu.destroy(*b);
  }
  gpu.destroy(m_picture);
  if (m_descriptors) vkDestroyDescriptorPool(gpu.device, m_descriptors, nullptr);
  if (m_fence) vkDestroyFence(gpu.device, m_fence, nullptr);
  if (m_cb) vkFreeCommandBuffers(gpu.device, gpu.pool, 1, &m_cb);
}

DeviceStats VulkanDevice::stats() const {
  DeviceStats s = m_front.stats;
  s.fill_rects = m_front.rdp.fill_rects;
  s.tex_rects = m_front.rdp.tex_rects;
  return s;
}

void VulkanDevice::process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp, const OutputConfig& out) {
  m_rdram = rdram;
  m_out = out;
  // State pointers from the last list may be reused for new states, so the first primitive of this
  // list has to take its state afresh.
  m_cur.state = nullptr;
  m_targets->take_guest_writes(rdram);
  m_front.process(rdram, start, end, rsp, out);
  // Targets drawn by this list go to the final submission, so that their drawing reaches guest
  // memory by the end of the list.
  std::vector<vk::GpuTarget*> drawn;
  for (auto& t : m_targets->all()) {
    if (t->drawn) drawn.push_back(t.get());
  }
  submit(drawn);
}

void VulkanDevice::flush() {
  // Nothing on the CPU sees the drawing before the list ends or a load
  // reads it, so it waits for either; only the queue's storage goes.
  m_placed.clear();
  // Both hold pointers into the queue's storage. A new state or texture entry at an old address
  // would otherwise be mistaken for the old one. Recorded batches stay, as they refer to buffer
  // indices and targets.
  m_cur.state = nullptr;
}

void VulkanDevice::before_load(uint32_t addr, uint32_t bytes) {
  addr &= mem::kAddressMask;
  std::vector<vk::GpuTarget*> read;
  for (auto& t : m_targets->all()) {
    // Overlap of half-open ranges: for a target at 0x1000 to 0x2000, a load starting at 0x2000
    // does not touch it, one that starts at 0xFFF and reads two bytes does.
    if (t->drawn && addr < t->guest_end() && addr + bytes > t->guest_begin()) read.push_back(t.get());
  }
  if (!read.empty()) submit(read);
}

bool VulkanDevice::fits(uint32_t vertices, uint32_t states, uint32_t tiles, uint32_t rects) const {
  return m_vertex_count + vertices <= kMaxVertices && m_state_count + states <= kMaxStates &&
         m_tile_count + tiles <= kMaxTiles && m_rect_count + rects <= kMaxRects;
}

bool VulkanDevice::room(uint32_t vertices, uint32_t rects) {
  // States and tiles are asked for as 0 because take_state() has already reserved those of the
  // current state.
  if (fits(vertices, 0, 0, rects)) return true;
  const DrawState* s = m_cur.state;
  submit({});
  // The state's record went with the submission: write it again.
  return take_state(*s);
}

// Reserves n vertices in the mapped buffer and adds them to a batch. The caller must have had
// room() for them and must fill them before anything submits.
GpuVertex* VulkanDevice::vertices(uint32_t n) {
  GpuVertex* v = static_cast<GpuVertex*>(m_vertex_buffer.mapped) + m_vertex_count;
  if (m_open_batch) {
    m_batches.back().count += n;  // the current state's draws go on
  } else {
    add_batch(Batch::kDraw, m_vertex_count, n);
    m_open_batch = true;
  }
  m_vertex_count += n;
  return v;
}

void VulkanDevice::add_batch(Batch::Kind kind, uint32_t first, uint32_t count) {
  const Current& c = m_cur;
  // Closing the batch first makes the next vertices() call come back here, so vertices are not
  // added to a depth clear.
  m_open_batch = false;
  if (!m_batches.empty()) {
    Batch& b = m_batches.back();
    // A draw joins the last batch only if its vertices follow directly and every piece of state
    // matches. Clears are not merged.
    if (kind == Batch::kDraw && b.kind == Batch::kDraw && b.color == c.color && b.depth == c.depth &&
        b.first + b.count == first && b.state == c.index && b.test == c.test && b.write == c.write &&
        b.decal == c.decal && b.op == c.op && b.keep_alpha == c.keep_alpha &&
        std::memcmp(&b.scissor, &c.scissor, sizeof b.scissor) == 0) {
      b.count += count;
      return;
    }
  }
  Batch b;
  b.kind = kind;
  b.color = c.color, b.depth = c.depth;
  b.first = first, b.count = count;
  b.state = c.index;
  b.scissor = c.scissor;
  b.test = c.test, b.write = c.write, b.decal = c.decal, b.op = c.op, b.keep_alpha = c.keep_alpha;
  b.clear_depth = c.clear_depth;
  // A depth fill has no c.depth; the image to clear is in c.clear.
  if (kind == Batch::kClearDepth) b.depth = c.clear;
  m_batches.push_back(b);
}

bool VulkanDevice::place_tiles(uint32_t tiles) {
  Current& c = m_cur;
  for (uint32_t i = 0; i < 8; i++) {
    // Skips tiles the primitive does not sample and those already placed for this state, whose
    // bits are set in c.placed.
    if (!(tiles & ~c.placed & (1u << i))) continue;
    const TexEntry* e = c.state->tex[i];
    if (e) {
      vk::AtlasPlace place;
      // The same entry often serves several states. A pointer match here avoids building the atlas
      // key again; the list is emptied whenever the atlas or the queue's storage is.
      auto known = std::find_if(m_placed.begin(), m_placed.end(), [e](const auto& p) { return p.first == e; });
      if (known != m_placed.end()) {
        place = known->second;
      } else {
        // On false some tiles may already be placed. The caller then submits and takes the state
        // again, which starts c.placed from 0.
        if (!m_atlas.place(*e, m_uploads, place)) return false;
        m_placed.emplace_back(e, place);
      }
      const Tile& tl = e->tile;
      const WrapAxis ws(tl.cms, tl.masks, tl.uls, tl.lrs), wt(tl.cmt, tl.maskt, tl.ult, tl.lrt);
      GpuTile& t = c.tiles[i];
      t.place[0] = place.x, t.place[1] = place.y;
      t.place[2] = static_cast<int32_t>(place.w), t.place[3] = static_cast<int32_t>(place.h);
      t.coord[0] = static_cast<int32_t>(tl.shifts), t.coord[1] = static_cast<int32_t>(tl.shiftt);
      // Quarter texels become 1/32 texels: an upper left of 4, one texel, is stored as 32.
      t.coord[2] = static_cast<int32_t>(tl.uls << 3), t.coord[3] = static_cast<int32_t>(tl.ult << 3);
      for (int k = 0; k < 3; k++) t.wrap_s[k] = wrap_word(ws, k), t.wrap_t[k] = wrap_word(wt, k);
    }
    // Also set for a slot without an entry; its place stays at -1 and it is not looked at again.
    c.placed |= 1u << i;
  }
  return true;
}

bool VulkanDevice::use_tiles(const Prim& p) {
  const Current& c = m_cur;
  if (!c.tiles) return true;
  // The tiles the primitive samples, as the texture unit picks them: its own, the next in
  // two cycles, and with LOD its mip levels and a detail tile beyond them.
  const DrawState& s = *c.state;
  const bool two_cycle = s.cycle == gbi::kCycle2;
  const bool lod =
      p.kind == PrimKind::kTriangle && p.textured && (gbi::TextureLodBits::get(s.omh) != 0 || s.combiner.uses_lod);
  const uint32_t count = lod ? std::min(p.levels + 3u, 8u) : (two_cycle ? 2u : 1u);
  const uint32_t run = (1u << count) - 1;
  // The run of tiles wraps from 7 to 0. Two tiles from tile 7: run is 3, 3 << 7 is 0x180 and 3 >>
  // 1 is 1, which leaves 0x81, tiles 7 and 0.
  const uint32_t tiles = ((run << p.tile) | (run >> (8 - p.tile))) & 0xFF;
  if (!(tiles & ~c.placed) || place_tiles(tiles)) return true;
  // The atlas is full: what is recorded reads it; then empty it and place the tiles again
  // (once: tiles that do not fit an empty atlas are left black).
  submit({});
  // Only after the submission, since the recorded draws still read the old places. The state is
  // taken again because its record and tile slots went with them; s stays valid, as the queue owns
  // it.
  m_atlas.reset();
  m_placed.clear();
  if (!take_state(s)) return false;
  if (place_tiles(tiles)) return true;
  // Drops the copies staged for the tiles that did fit, as their places are forgotten too. Marking
  // all eight as placed keeps later primitives of this state from trying again.
  m_uploads.reset();
  m_atlas.reset();
  m_placed.clear();
  m_cur.placed = 0xFF;
  for (int i = 0; i < 8; i++) m_cur.tiles[i].place[0] = -1;
  return true;
}

// Makes s the current state: picks or makes its targets, works out scissor and depth modes, and
// writes its record. False means a target could not be had. An empty scissor returns true with no
// targets, and record() then skips the primitives.
bool VulkanDevice::take_state(const DrawState& s) {
  Current& c = m_cur;
  // Null until the end, so a failure on the way leaves no half taken state to be matched by a
  // later primitive.
  c.state = nullptr;
  m_open_batch = false;
  c.color = c.depth = c.clear = nullptr;
  const Image& ci = s.cimg;
  // The scissor is in quarter pixels: a lower edge of 960 gives 241 rows.
  const uint32_t rows = (s.scissor.lry >> 2) + 1;
  // The VI shows no 4-bit image: one (drawn to serve as a texture) is drawn
  // at the console's resolution, as the software device draws it.
  const bool four_bit = ci.siz == gbi::kSiz4;
  c.g = four_bit ? console_geometry(m_out, ci.width) : hires_geometry(m_out, ci.width);
  const bool fill = s.cycle == kCycleFill;
  // The game clears its depth image by filling it as a colour image.
  const bool depth_fill = fill && (ci.addr == s.zimg || m_targets->find(ci.addr, true));
  // A depth image drawn at a larger scale has its drawing on the GPU alone:
  // a 4-bit image tests against none but one at its own scale.
  const bool depth = s.depth[0] && !depth_fill &&
                     !(four_bit && m_targets->needs_change(s.zimg, ci.width, gbi::kSiz16, c.g, rows, true));
  // Targets are made, remade or pushed out only while no recorded draw uses them; one
  // pushed out keeps its drawing in guest memory.
  auto changes = [&](uint32_t addr, uint32_t siz, bool of_depth) {
    return !m_targets->find(addr, of_depth) || m_targets->needs_change(addr, ci.width, siz, c.g, rows, of_depth);
  };
  if (changes(ci.addr, ci.siz, depth_fill) || (depth && changes(s.zimg, gbi::kSiz16, true))) {
    std::vector<vk::GpuTarget*> keep;
    // The targets that get() might push out or remake. Those holding drawing are handed to
    // submit() first; the std::find keeps one from being listed twice.
    for (vk::GpuTarget* old : {m_targets->victim(false), m_targets->victim(true), m_targets->find(ci.addr, false)}) {
      if (old && old->drawn && std::find(keep.begin(), keep.end(), old) == keep.end()) keep.push_back(old);
    }
    // Needed even when keep is empty, because recorded batches hold pointers to targets.
    if (!m_batches.empty() || !keep.empty()) submit(keep);
  }
  // A depth image made from one that was filled as a colour image: from what that fill left.
  const uint32_t new_depth = depth_fill ? ci.addr : (depth ? s.zimg : 0);
  if (new_depth && !m_targets->find(new_depth, true)) {
    vk::GpuTarget* filled = m_targets->find(new_depth, false);
    if (filled && filled->drawn) submit({filled});
  }
  if (depth_fill) {
    c.clear = m_targets->get(m_rdram, ci.addr, ci.width, gbi::kSiz16, c.g, rows, true);
    if (!c.clear) return false;
    // The fill colour's upper half is a 16-bit depth pixel; its two low bits are not part of the
    // depth and are shifted out. The farthest depth becomes exactly 1.0, the others are divided by
    // 2^18.
    const uint32_t z = z_decompress((s.fill >> 16) >> 2);
    c.clear_depth = z == kZMax ? 1.0f : static_cast<float>(z) / 262144.0f;
  } else {
    c.color = m_targets->get(m_rdram, ci.addr, ci.width, ci.siz, c.g, rows, false);
    if (!c.color) return false;
    if (depth) c.depth = m_targets->get(m_rdram, s.zimg, ci.width, gbi::kSiz16, c.g, rows, true);
    // Marks drawing that process() and before_load() must hand to submit(). The row count only
    // grows here, as a later state may have a smaller scissor.
    c.color->drawn = true;
    c.color->drawn_rows = std::max(c.color->drawn_rows, rows);
  }
  vk::GpuTarget* target = c.color ? c.color : c.clear;

  // The scissor's box as the rasteriser takes it: a fill rectangle over everything, set up.
  c.rect_state = s;
  c.rect_state.hires = c.g;
  c.rect_state.color[1] = Surface{dummy_pixels, 0, target->width(), ci.siz, target->rows};
  c.rect_state.depth[1] = Surface{};
  DrawState whole = c.rect_state;
  // Fill mode and a rectangle up to 0xFFF, beyond 1023 pixels, leave the scissor and the target as
  // the limits, so the set-up's bounds are the scissor box in target pixels.
  whole.cycle = kCycleFill;
  Prim all;
  all.kind = PrimKind::kFillRect;
  all.rect.area = gbi::Rect{0, 0, 0xFFF, 0xFFF};
  all.rect.s = all.rect.t = all.rect.dsdx = all.rect.dtdy = 0;
  all.state = &whole;
  PrimSetup su;
  m_setup.forget();
  m_setup.set_up(all, 1, su);
  m_setup.forget();
  // Nothing can be drawn through this scissor. The state still becomes current, so its other
  // primitives are skipped without repeating this work.
  if (su.empty) {
    c.color = c.depth = c.clear = nullptr;
    c.state = &s;
    return true;
  }
  c.scissor =
      VkRect2D{{su.bx0, su.by0}, {static_cast<uint32_t>(su.bx1 - su.bx0), static_cast<uint32_t>(su.by1 - su.by0)}};
  // Copy and fill modes neither test nor write depth and do not keep coverage.
  const bool cycles = s.cycle < kCycleCopy;
  c.test = c.depth && cycles && (s.oml & gbi::kZCompare);
  c.write = c.depth && cycles && (s.oml & gbi::kZUpdate);
  const uint32_t zmode = gbi::DepthModeBits::get(s.oml);
  c.op = zmode == gbi::kZModeInter || zmode == gbi::kZModeDecal ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_LESS;
  c.decal = c.test && zmode == gbi::kZModeDecal;
  c.keep_alpha = cycles && gbi::CoverageDestBits::get(s.oml) == gbi::kCoverageSave;
  // A depth clear needs just the scissor and the clear value, so no state record is written.
  if (depth_fill) {
    c.state = &s;
    return true;
  }

  // Room is made before the counts below serve as indices, because a submission starts them again.
  if (!fits(0, 1, s.needs_texels ? 8 : 0, 0)) submit({});
  GpuState gs{};
  const CombinerProgram& cp = s.combiner;
  for (int cycle = 0; cycle < 2; cycle++) {
    for (int k = 0; k < 4; k++) {
      // The combiner's offsets become input numbers, packed 5 bits apart for colour and 4 for
      // alpha. An offset of 12 is input 3; for k = 2 it lands at bit 10 of the colour word and bit
      // 8 of the alpha word.
      const uint32_t rgb =
          static_cast<uint32_t>(cp.rgb_at[cycle][k] / 4) | (cp.rgb_alpha[cycle][k] ? vk::kCombAlpha : 0);
      gs.comb[cycle * 2] |= rgb << (5 * k);
      gs.comb[cycle * 2 + 1] |= static_cast<uint32_t>(cp.alpha_at[cycle][k] / 4) << (4 * k);
    }
  }
  copy_rgba(gs.prim, s.prim), copy_rgba(gs.env, s.env), copy_rgba(gs.key_center, s.key_center);
  copy_rgba(gs.key_scale, s.key_scale), copy_rgba(gs.key_width, s.key_width);
  copy_rgba(gs.blend, s.blend), copy_rgba(gs.fog, s.fog);
  gs.consts[0] = s.k4, gs.consts[1] = s.k5;
  gs.consts[2] = static_cast<int32_t>(s.prim_lod), gs.consts[3] = static_cast<int32_t>(s.prim_min_level);
  gs.modes[0] = s.omh, gs.modes[1] = s.oml, gs.modes[2] = s.fill;
  gs.modes[3] = (c.g.scale_lod ? vk::kStateScaleLod : 0) | (cp.uses_texel0 ? vk::kStateTexel0 : 0) |
                (cp.uses_texel1 ? vk::kStateTexel1 : 0) | (cp.uses_lod ? vk::kStateLod : 0) |
                (cp.uses_noise ? vk::kStateNoise : 0);
  gs.geom[0] = c.g.sx, gs.geom[1] = c.g.sy, gs.geom[2] = c.g.margin, gs.geom[3] = static_cast<int32_t>(ci.siz);
  gs.depth[0] = static_cast<int32_t>(std::min(s.prim_z << 3, kZMax));
  gs.depth[1] = static_cast<int32_t>(s.prim_dz);
  gs.depth[2] = static_cast<int32_t>(dz_compress(s.prim_dz));
  // Tiles are placed in the atlas as primitives sample them.
  c.tiles = nullptr;
  c.placed = 0;
  gs.depth[3] = -1;
  if (s.needs_texels) {
    // Eight slots are reserved together and stay reachable through c.tiles, so place_tiles() can
    // fill them later. With 16 tiles in use, depth[3] is 16 and tile 3 lies at slot 19.
    c.tiles = static_cast<GpuTile*>(m_tile_buffer.mapped) + m_tile_count;
    for (int i = 0; i < 8; i++) {
      c.tiles[i] = GpuTile{};
      c.tiles[i].place[0] = -1;
    }
    gs.depth[3] = static_cast<int32_t>(m_tile_count);
    m_tile_count += 8;
  }
  // The index batches and vertices are drawn with, taken before the count moves on.
  c.index = m_state_count;
  static_cast<GpuState*>(m_state_buffer.mapped)[m_state_count++] = gs;
  c.state = &s;
  return true;
}

bool VulkanDevice::rect_box(const Prim& p, PrimSetup& su) {
  Prim q = p;
  q.state = &m_cur.rect_state;
  // rect_state keeps one address while take_state() rewrites it, so the set-up must not rely on
  // what it knew of that address.
  m_setup.forget();
  m_setup.set_up(q, 1, su);
  return !su.empty;
}

void VulkanDevice::record(const Prim& p) {
  if (m_gpu->lost()) return;
  // One state serves many primitives, so a pointer comparison is enough to skip the work. After a
  // failure the next primitive tries again.
  if (p.state != m_cur.state && !take_state(*p.state)) {
    m_cur.state = nullptr;
    return;
  }
  Current& c = m_cur;
  const DrawState& s = *p.state;
  if (!c.color && !c.clear) return;
  if (p.kind == PrimKind::kTriangle) {
    if (s.cycle == kCycleCopy || !c.color) return;  // the RDP draws no triangles in copy mode
    // Both calls may submit and restart the buffers, so vertices() comes after them. A submission
    // by use_tiles() only leaves more room than was asked for.
    if (!room(3, 0) || !use_tiles(p)) return;
    const uint32_t meta0 = vk::kKindTriangle << 28;
    // Tile in bits 0 to 2, levels in bits 3 to 5, flags above: tile 2 with 5 levels gives 2 + 40 =
    // 42.
    const uint32_t meta1 = (p.tile & 7u) | ((p.levels & 7u) << 3) | (p.textured ? vk::kTriTextured : 0) |
                           (p.shaded ? vk::kTriShaded : 0) | (p.zbuffered ? vk::kTriZbuffered : 0) |
                           (gbi::TexturePerspBits::get(s.omh) ? vk::kTriPersp : 0);
    GpuVertex* out = vertices(3);
    for (int i = 0; i < 3; i++) {
      std::memcpy(&out[i], &p.v[i], sizeof(TriVertex));  // the vertex shader maps them onto the target
      out[i].meta[0] = meta0, out[i].meta[1] = meta1;
    }
    return;
  }
  const bool tex = p.kind != PrimKind::kFillRect;
  if ((s.cycle == kCycleFill && tex) || (s.cycle == kCycleCopy && !tex)) return;  // they draw nothing
  PrimSetup su;
  if (!rect_box(p, su)) return;
  if (c.clear) {
    // A depth clear inside the rectangle's pixels.
    const VkRect2D scissor = c.scissor;
    // add_batch() copies the current scissor, so the rectangle stands in for it during the call.
    // The state's own scissor is put back for the primitives that follow.
    c.scissor =
        VkRect2D{{su.bx0, su.by0}, {static_cast<uint32_t>(su.bx1 - su.bx0), static_cast<uint32_t>(su.by1 - su.by0)}};
    add_batch(Batch::kClearDepth, 0, 0);
    c.scissor = scissor;
    return;
  }
  if (!room(6, tex ? 1 : 0) || (tex && !use_tiles(p))) return;
  uint32_t meta1 = 0;
  uint32_t kind = vk::kKindFillRect;
  if (tex) {
    kind = p.kind == PrimKind::kTexRectFlip ? vk::kKindTexRectFlip : vk::kKindTexRect;
    GpuRect& r = static_cast<GpuRect*>(m_rect_buffer.mapped)[m_rect_count];
    // Start coordinates in 1/32 texel become 1/1024 texel, the unit of the steps: one texel, 32,
    // turns into 1024.
    r.st[0] = p.rect.s * 32, r.st[1] = p.rect.t * 32;
    r.st[2] = s.cycle == kCycleCopy ? p.rect.dsdx >> 2 : p.rect.dsdx;  // copy mode steps four pixels at a time
    r.st[3] = p.rect.dtdy;
    r.origin[0] = su.first_x, r.origin[1] = su.first_y, r.origin[2] = p.tile;
    r.origin[3] = p.kind == PrimKind::kTexRectFlip;
    // The vertices carry the index of this rectangle's record; a fill rectangle has none and keeps
    // 0.
    meta1 = m_rect_count++;
  }
  GpuVertex* out = vertices(6);
  const float x0 = static_cast<float>(su.bx0), x1 = static_cast<float>(su.bx1);
  const float y0 = static_cast<float>(su.by0), y1 = static_cast<float>(su.by1);
  // Two triangles that share the diagonal from top right to bottom left. The corners are whole
  // target pixels, already cut to the scissor by rect_box().
  const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 6; i++) {
    out[i] = GpuVertex{};
    out[i].x = corners[i][0], out[i].y = corners[i][1];
    out[i].meta[0] = kind << 28, out[i].meta[1] = meta1;
  }
}

}  // namespace RT64
