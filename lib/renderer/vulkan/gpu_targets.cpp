/*
 * Holds host images of the guest's colour and depth images and moves pixels between them and guest
 * memory. get finds a target, or makes one and fills it from guest memory through
 * upload_from_guest. For colour targets remember_guest then copies the guest bytes into a shadow;
 * take_guest_writes compares it with guest memory to find rows to upload again, and store_to_guest
 * writes a target's pixels back. The shadow has to be renewed after either transfer, or the next
 * comparison would see the old difference again.
 */
#include "lib/renderer/vulkan/gpu_targets.h"

#include <algorithm>
#include <cstring>

#include "lib/renderer/pixel.h"
#include "lib/renderer/rdram.h"
#include "lib/renderer/targets.h"

namespace RT64::vk {

namespace {

// Rows are made for a 4:3 picture at least, in steps of 16, as the software device's targets are.
uint32_t rows_for(uint32_t image_width, uint32_t rows) { return (std::max(rows, image_width * 3 / 4) + 15) & ~15u; }

// A guest pixel in the target's format: for depth images the depth (a
// float, or 24-bit in the low bits of a word) and the stencil bit of a
// surface (none at the far plane, which a clear leaves).
struct Texel {
  // The caller copies only as many leading bytes as the target has per texel; the rest stay zero.
  uint8_t bytes[4];
  uint8_t stencil;
};
Texel guest_to_target(const GpuTarget& t, VkFormat depth_format, const uint8_t* rdram, uint32_t index) {
  Texel out{};
  if (t.depth) {
    // The depth sits in the upper 14 bits of the guest's 16-bit word; the low 2 are dropped.
    const uint32_t z = z_decompress(mem::u16(rdram, t.addr + index * 2) >> 2);
    // The far plane becomes exactly 1.0, which dividing an 18-bit depth by 2^18 never reaches.
    // Other depths scale: z 131072 gives 0.5, which in D24 is 8388608.
    const double d = z == kZMax ? 1.0 : static_cast<double>(z) / 262144.0;
    if (depth_format == VK_FORMAT_D24_UNORM_S8_UINT) {
      const auto d24 = static_cast<uint32_t>(d * 16777215.0 + 0.5);
      std::memcpy(out.bytes, &d24, 4);
    } else {
      const auto f = static_cast<float>(d);
      std::memcpy(out.bytes, &f, 4);
    }
    out.stencil = z == kZMax ? 0 : 1;
  } else if (t.siz == gbi::kSiz16) {
    const uint16_t v = mem::u16(rdram, t.addr + index * 2);
    // The guest keeps alpha in bit 0, the Vulkan format in bit 15: 0xF801, opaque red, becomes
    // 0xFC00.
    const uint16_t a1r5g5b5 = static_cast<uint16_t>(((v & 1) << 15) | (v >> 1));
    std::memcpy(out.bytes, &a1r5g5b5, 2);
  } else if (t.siz == gbi::kSiz32) {
    const uint32_t v = mem::u32(rdram, t.addr + index * 4);
    // Written byte by byte, so that red comes first whatever the host's byte order.
    out.bytes[0] = static_cast<uint8_t>(v >> 24), out.bytes[1] = static_cast<uint8_t>(v >> 16);
    out.bytes[2] = static_cast<uint8_t>(v >> 8), out.bytes[3] = static_cast<uint8_t>(v);
  } else if (t.siz == gbi::kSiz4) {
    const uint32_t n = (mem::u8(rdram, t.addr + index / 2) >> nibble_shift(index)) & 15;
    out.bytes[0] = static_cast<uint8_t>(n * 17);  // as the blender reads it
  } else {
    out.bytes[0] = mem::u8(rdram, t.addr + index);
  }
  return out;
}

// The word-aligned guest range [begin, end) of an image, inside the RCP's reach.
void guest_words(const GpuTarget& t, uint32_t& begin, uint32_t& end) {
  begin = t.guest_begin() & mem::kAddressMask & ~3u;
  // Rounded up to a word and capped at the end of the address range: 0x1001 becomes 0x1004. An
  // image whose end wraps below its start gets an empty range.
  end = std::min((t.guest_end() & mem::kAddressMask) + 3, mem::kAddressMask + 1) & ~3u;
  if (end < begin) end = begin;
}

}  // namespace

VkFormat target_format(uint32_t siz) {
  if (siz == gbi::kSiz16) return VK_FORMAT_A1R5G5B5_UNORM_PACK16;
  if (siz == gbi::kSiz32) return VK_FORMAT_R8G8B8A8_UNORM;
  return VK_FORMAT_R8_UNORM;
}

GpuTargets::~GpuTargets() {
  // Image has no destructor of its own, and m_gpu is a reference, so the Gpu has to outlive this
  // object.
  for (auto& t : m_targets) m_gpu.destroy(t->image);
}

// A colour and a depth target may share an address, so the kind is part of the search. last_use is
// left alone; only get counts as a use.
GpuTarget* GpuTargets::find(uint32_t addr, bool depth) {
  for (auto& t : m_targets) {
    if (t->addr == addr && t->depth == depth) return t.get();
  }
  return nullptr;
}

// get removes the victim before it adds a target, so it never takes a kind above kMaxTargets and
// testing for equality is enough.
GpuTarget* GpuTargets::victim(bool depth) {
  size_t kind = 0;
  GpuTarget* oldest = nullptr;  // the least recently used one of the kind
  for (auto& p : m_targets) {
    if (p->depth != depth) continue;
    kind++;
    if (!oldest || p->last_use < oldest->last_use) oldest = p.get();
  }
  return kind == kMaxTargets ? oldest : nullptr;
}

// False when nothing is held at the address. A target with more rows than asked for is kept. For
// depth, siz has to be kSiz16, which get stores, or an unchanged target counts as different.
bool GpuTargets::needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows,
                              bool depth) {
  const GpuTarget* t = find(addr, depth);
  return t &&
         !(t->image_width == image_width && t->siz == siz && same_geometry(t->geometry, g) && t->image_rows() >= rows);
}

GpuTarget* GpuTargets::get(const uint8_t* rdram, uint32_t addr, uint32_t image_width, uint32_t siz,
                           const PassGeometry& g, uint32_t rows, bool depth) {
  if (depth) siz = gbi::kSiz16;
  GpuTarget* t = find(addr, depth);
  if (t && !needs_change(addr, image_width, siz, g, rows, depth)) {
    t->last_use = ++m_uses;
    return t;
  }
  if (!t) {
    // Room is made before the new target is added: with its last_use of 0, victim would otherwise
    // pick the new one.
    if (GpuTarget* old = victim(depth)) {
      m_gpu.destroy(old->image);
      m_targets.erase(std::find_if(m_targets.begin(), m_targets.end(), [old](auto& p) { return p.get() == old; }));
    }
    m_targets.push_back(std::make_unique<GpuTarget>());
    t = m_targets.back().get();
  }
  // A grown target keeps what it holds when nothing else changed.
  const bool keep = t->image && t->image_width == image_width && t->siz == siz && same_geometry(t->geometry, g);
  const uint32_t width = static_cast<uint32_t>(g.target_width);
  // A 320-pixel-wide image asked for 100 rows gets 240, and with sy 2 an image 480 target rows
  // high.
  const uint32_t new_rows = rows_for(image_width, rows) * static_cast<uint32_t>(g.sy);
  Image image;
  const VkImageUsageFlags usage = (depth ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                         : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT) |
                                  VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  if (width == 0 ||
      !m_gpu.create_image(width, new_rows, depth ? m_gpu.depth_format : target_format(siz), usage, image)) {
    // On failure a target that existed before goes too, so pointers to it from earlier calls are
    // dead.
    m_gpu.destroy(t->image);
    m_targets.erase(std::find_if(m_targets.begin(), m_targets.end(), [t](auto& p) { return p.get() == t; }));
    return nullptr;
  }
  VkCommandBuffer cb = m_gpu.begin_once();
  layout_barrier(cb, image.image, aspects_of(image.format), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL);
  const uint32_t kept_rows = keep ? t->image_rows() : 0;
  if (keep) {
    VkImageCopy copy{};
    copy.srcSubresource = copy.dstSubresource = {aspects_of(image.format), 0, 0, 1};
    // With keep set, only a lack of rows can have led here, so the new image is taller and the old
    // extent fits. t->rows is still the old height at this point.
    copy.extent = {width, t->rows, 1};
    vkCmdCopyImage(cb, t->image.image, VK_IMAGE_LAYOUT_GENERAL, image.image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
  }
  m_gpu.end_and_wait(cb);
  // The wait above comes first because the copy reads the old image. The fields below are set
  // before the upload, which takes its sizes and format from t.
  m_gpu.destroy(t->image);
  t->image = image;
  t->addr = addr, t->siz = siz, t->image_width = image_width, t->depth = depth, t->geometry = g;
  t->rows = new_rows;
  t->last_use = ++m_uses;
  t->drawn = false, t->drawn_rows = 0;  // it holds what guest memory does
  // Rows before kept_rows came with the copy, so guest memory fills only the rest; when nothing
  // was kept, that is every row.
  upload_from_guest(*t, rdram, kept_rows, t->image_rows(), true);
  if (!depth) remember_guest(*t, rdram);
  return t;
}

// Builds the rows in a mapped buffer and copies them in one submission. With whole_rows the copy
// spans the target's full width; otherwise it starts at the margin and covers the console image
// only, so the margins keep what was drawn there. False when the buffer or the submission fails.
bool GpuTargets::upload_from_guest(GpuTarget& t, const uint8_t* rdram, uint32_t row0, uint32_t row1, bool whole_rows) {
  if (row0 >= row1) return true;
  const PassGeometry& g = t.geometry;
  const uint32_t sx = static_cast<uint32_t>(g.sx), sy = static_cast<uint32_t>(g.sy);
  // Colour images: one plane of their texels; depth images: depth, then stencil.
  const uint32_t bpp = t.depth ? 4 : bytes_per_pixel(t.siz);
  const uint32_t x0 = whole_rows ? 0 : static_cast<uint32_t>(g.margin);
  const uint32_t cols = whole_rows ? t.width() : std::min(t.image_width * sx, t.width() - x0);
  const uint32_t rows = (row1 - row0) * sy;
  // The stencil plane follows the depth plane: for 640 by 480 texels it starts at byte 1228800.
  const VkDeviceSize plane = VkDeviceSize{cols} * rows * bpp, stencil_plane = t.depth ? VkDeviceSize{cols} * rows : 0;
  Buffer staging;
  if (!m_gpu.create_buffer(plane + stencil_plane, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true, staging)) return false;
  uint8_t* out = static_cast<uint8_t*>(staging.mapped);
  std::memset(out, 0, staging.size);
  // Not cleared between rows: each row fills the same columns, so the margins keep their zeros.
  std::vector<uint8_t> line(static_cast<size_t>(cols) * bpp, 0), stencil(t.depth ? cols : 0, 0);
  for (uint32_t y = row0; y < row1; y++) {
    for (uint32_t x = 0; x < t.image_width; x++) {
      const Texel px = guest_to_target(t, m_gpu.depth_format, rdram, y * t.image_width + x);
      // The pixel's first column within the copy: with margin 40 and sx 2, pixel 3 lands at 46 in
      // whole rows and at 6 otherwise.
      const uint32_t first = static_cast<uint32_t>(g.margin) - x0 + x * sx;
      for (uint32_t k = 0; k < sx && first + k < cols; k++) {
        std::memcpy(&line[(first + k) * bpp], px.bytes, bpp);
        if (t.depth) stencil[first + k] = px.stencil;
      }
    }
    for (uint32_t j = 0; j < sy; j++) {
      const size_t row = (y - row0) * sy + j;
      std::memcpy(out + row * line.size(), line.data(), line.size());
      if (t.depth) std::memcpy(out + plane + row * cols, stencil.data(), cols);
    }
  }
  VkCommandBuffer cb = m_gpu.begin_once();
  VkBufferImageCopy copies[2] = {};
  for (VkBufferImageCopy& copy : copies) {
    copy.imageOffset = {static_cast<int32_t>(x0), static_cast<int32_t>(row0 * sy), 0};
    copy.imageExtent = {cols, rows, 1};
  }
  // A copy region may name only one of depth and stencil, so a depth image takes two regions over
  // the same area. Colour images use the first alone.
  copies[0].imageSubresource = {
      t.depth ? static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_DEPTH_BIT) : aspects_of(t.image.format), 0, 0, 1};
  copies[1].imageSubresource = {VK_IMAGE_ASPECT_STENCIL_BIT, 0, 0, 1};
  copies[1].bufferOffset = plane;
  vkCmdCopyBufferToImage(cb, staging.buffer, t.image.image, VK_IMAGE_LAYOUT_GENERAL, t.depth ? 2 : 1, copies);
  const bool ok = m_gpu.end_and_wait(cb);
  m_gpu.destroy(staging);
  return ok;
}

void GpuTargets::remember_guest(GpuTarget& t, const uint8_t* rdram) {
  uint32_t begin, end;
  guest_words(t, begin, end);
  t.shadow_begin = begin;
  t.shadow.assign(rdram + begin, rdram + end);
}

void GpuTargets::take_guest_writes(const uint8_t* rdram) {
  for (auto& p : m_targets) {
    GpuTarget& t = *p;
    if (t.depth || t.shadow.empty()) continue;
    const uint32_t rows = t.image_rows();
    auto changed = [&](uint32_t y) {
      // The words holding the row's pixels (4-bit rows of an odd width meet inside a byte).
      const uint64_t first = uint64_t{y} * t.image_width, end = first + t.image_width;
      // Row 1 of a 4-bit image 5 pixels wide covers bytes 2 to 4, which at a word-aligned address
      // widens to bytes 0 to 7. Rows sharing a word are therefore marked together. Clamping to the
      // shadow keeps the comparison inside it.
      const uint32_t b =
          std::max((t.addr + static_cast<uint32_t>(image_bytes(t.siz, first, false))) & ~3u, t.shadow_begin);
      const uint32_t e = std::min((t.addr + static_cast<uint32_t>(image_bytes(t.siz, end, true)) + 3) & ~3u,
                                  t.shadow_begin + static_cast<uint32_t>(t.shadow.size()));
      return b < e && std::memcmp(rdram + b, t.shadow.data() + (b - t.shadow_begin), e - b) != 0;
    };
    bool any = false;
    for (uint32_t y = 0; y < rows;) {
      if (!changed(y)) {
        y++;
        continue;
      }
      uint32_t end = y + 1;
      while (end < rows && changed(end)) end++;
      upload_from_guest(t, rdram, y, end, false);
      any = true;
      y = end;
    }
    // Only after the last run: renewing the shadow earlier would hide changed rows further down.
    if (any) remember_guest(t, rdram);
  }
}

void GpuTargets::store_to_guest(GpuTarget& t, const uint32_t* pixels, uint8_t* rdram) {
  // Guest rows past drawn_rows are left untouched. pixels holds one word per console pixel, row
  // after row without gaps.
  const uint32_t rows = std::min(t.drawn_rows, t.image_rows());
  const uint32_t n = rows * t.image_width;
  uint32_t i = 0;
  if (t.siz == gbi::kSiz32 && !(t.addr & 3)) {
    std::memcpy(rdram + (t.addr & mem::kAddressMask), pixels, static_cast<size_t>(n) * 4);  // words in host order
    i = n;
  } else if (t.siz == gbi::kSiz16 && !(t.addr & 3)) {
    // Two pixels a word, the left one in the high half.
    for (; i + 1 < n; i += 2) mem::write_u32(rdram, t.addr + i * 2, (pixels[i] << 16) | (pixels[i + 1] & 0xFFFF));
  }
  // Takes what the word-wise paths left: addresses off a word boundary, 8-bit and 4-bit images,
  // and the last pixel of an odd 16-bit count. With 3 pixels the pair loop stops at i = 2.
  for (; i < n; i++) {
    if (t.siz == gbi::kSiz16) {
      mem::write_u16(rdram, t.addr + i * 2, static_cast<uint16_t>(pixels[i]));
    } else if (t.siz == gbi::kSiz32) {
      mem::write_u32(rdram, t.addr + i * 4, pixels[i]);
    } else if (t.siz == gbi::kSiz4) {
      write_nibble(Surface{rdram, t.addr, t.image_width, gbi::kSiz4, 0}, i,
                   pixels[i]);  // the other pixel of its byte kept
    } else {
      mem::write_u8(rdram, t.addr + i, static_cast<uint8_t>(pixels[i]));
    }
  }
  t.drawn = false;
  t.drawn_rows = 0;
  // The shadow has to include these writes, or take_guest_writes would take them for the CPU's and
  // upload them again.
  remember_guest(t, rdram);
}

}  // namespace RT64::vk
