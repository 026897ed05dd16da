// The Vulkan device's pictures: the target of the image the VI registers
// describe, presented or read back; an image no list drew (the CPU's own)
// comes from guest memory.
#include <cstring>

#include "lib/renderer/pixel.h"
#include "lib/renderer/vulkan/vulkan_device.h"

namespace RT64 {

using vk::zeroed;

// Finds the target whose picture can stand for the VI's image, or returns null so that callers
// compose the picture from guest memory instead. A match on the start address alone is not enough:
// the same address can be shown with another width or pixel size, and the target's pixels would
// then not line up with the VI's rows.
vk::GpuTarget* VulkanDevice::vi_target(const ViImage& vi) {
  if (vi.width == 0) return nullptr;
  vk::GpuTarget* t = m_targets->find(vi.start, false);
  if (!t || t->image_width != vi.width || bytes_per_pixel(t->siz) != vi.bpp) return nullptr;
  const uint32_t ax = static_cast<uint32_t>(std::max(m_out.aa_x, 1)),
                 ay = static_cast<uint32_t>(std::max(m_out.aa_y, 1));
  // Each output pixel is averaged from whole blocks of ax by ay samples, so the scale must be a
  // multiple of both. A target at sx 4 works with aa_x 2, while one at sx 3 leaves a remainder of
  // 1 and is turned down.
  if (t->geometry.sx % static_cast<int>(ax) || t->geometry.sy % static_cast<int>(ay)) return nullptr;
  return t;
}

// Copies a composed picture into m_picture through a host-visible staging buffer and waits for the
// copy. The image is kept between calls and made again only when the picture's size changes.
// Returns false when an allocation or the submission fails.
bool VulkanDevice::upload_picture(const Picture& pic) {
  vk::Gpu& gpu = *m_gpu;
  if (m_picture.width != pic.width || m_picture.height != pic.height) {
    gpu.destroy(m_picture);
    if (!gpu.create_image(pic.width, pic.height, VK_FORMAT_B8G8R8A8_UNORM,
                          VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, m_picture)) {
      return false;
    }
  }
  vk::Buffer staging;
  // The width is widened first so the product is computed in 64 bits; 640 by 480 gives 1228800
  // bytes.
  const VkDeviceSize bytes = VkDeviceSize{pic.width} * pic.height * 4;
  if (!gpu.create_buffer(bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true, staging)) return false;
  std::memcpy(staging.mapped, pic.pixels.data(), bytes);  // 0x00RRGGBB: the bytes B, G, R, 0
  VkCommandBuffer cb = gpu.begin_once();
  // Starting from the undefined layout discards the old contents, which is fine because the copy
  // below overwrites the whole image.
  vk::layout_barrier(cb, m_picture.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_GENERAL);
  // The row length and image height left at zero tell Vulkan that the buffer's rows are tightly
  // packed, as pic.pixels stores them.
  VkBufferImageCopy copy{};
  copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  copy.imageExtent = {pic.width, pic.height, 1};
  vkCmdCopyBufferToImage(cb, staging.buffer, m_picture.image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
  const bool ok = gpu.end_and_wait(cb);
  // The staging buffer may go only after the wait above, since the GPU reads from it until then.
  gpu.destroy(staging);
  return ok;
}

// Shows a drawn target directly when one matches, otherwise the picture composed from guest
// memory. Guest writes are taken in before the lookup, so that a target the CPU has since written
// into is shown with those changes.
void VulkanDevice::present(const Application& app) {
  if (!m_has_swap) return;
  const ViImage vi = vi_image(app);
  m_rdram = app.core.rdram;
  m_targets->take_guest_writes(m_rdram);
  if (vk::GpuTarget* t = vi_target(vi)) {
    // The VI's height is in console lines, so it is scaled to target rows and capped at what the
    // target holds: 240 lines at sy 2 ask for 480 rows, but a target of 400 rows gives 400.
    const uint32_t rows = std::min(vi.height * static_cast<uint32_t>(t->geometry.sy), t->rows);
    m_swap.present(&t->image, VkRect2D{{0, 0}, {t->width(), rows}}, vi.aspect, *app.presentState);
    return;
  }
  const Picture pic = compose_vi_picture(app);
  if (pic.width && upload_picture(pic)) {
    m_swap.present(&m_picture, VkRect2D{{0, 0}, {pic.width, pic.height}}, pic.aspect, *app.presentState);
  } else {
    // Reached when the composed picture is empty or its upload failed: the swap chain is still
    // called, with no image and an empty rectangle.
    m_swap.present(nullptr, VkRect2D{}, vi.aspect, *app.presentState);
  }
}

// Copies the top rows of a target, in the target's own pixel format and tightly packed, into
// bytes. On failure bytes keeps what it held.
bool VulkanDevice::read_target(vk::GpuTarget& t, uint32_t rows, std::vector<uint8_t>& bytes) {
  vk::Gpu& gpu = *m_gpu;
  const uint32_t bpp = bytes_per_pixel(t.siz);
  vk::Buffer staging;
  if (!gpu.create_buffer(VkDeviceSize{t.width()} * rows * bpp, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true, staging)) {
    return false;
  }
  VkCommandBuffer cb = gpu.begin_once();
  VkBufferImageCopy copy{};
  copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  copy.imageExtent = {t.width(), rows, 1};
  vkCmdCopyImageToBuffer(cb, t.image.image, VK_IMAGE_LAYOUT_GENERAL, staging.buffer, 1, &copy);
  const bool ok = gpu.end_and_wait(cb);
  if (ok) {
    const uint8_t* p = static_cast<const uint8_t*>(staging.mapped);
    bytes.assign(p, p + staging.size);
  }
  gpu.destroy(staging);
  return ok;
}

// Takes the same choice of source as present, but returns the pixels. A matching target that
// cannot be read gives an empty Picture, not the one composed from guest memory.
Picture VulkanDevice::picture(const Application& app) {
  const ViImage vi = vi_image(app);
  m_rdram = app.core.rdram;
  m_targets->take_guest_writes(m_rdram);
  vk::GpuTarget* t = vi_target(vi);
  if (!t) return compose_vi_picture(app);
  const uint32_t rows = std::min(vi.height * static_cast<uint32_t>(t->geometry.sy), t->rows);
  std::vector<uint8_t> bytes;
  if (!read_target(*t, rows, bytes)) return Picture{};
  const uint32_t ax = static_cast<uint32_t>(std::max(m_out.aa_x, 1)),
                 ay = static_cast<uint32_t>(std::max(m_out.aa_y, 1));
  Picture pic;
  pic.aspect = vi.aspect;
  // The division drops an incomplete last block, which keeps the sampling below inside the rows
  // read: 475 rows with ay 2 give 237 lines and use 474 rows.
  pic.width = t->width() / ax, pic.height = rows / ay;
  pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height, 0);
  const uint32_t bpp = bytes_per_pixel(t->siz);
  // Reads one sample of the target as 0x00RRGGBB, whatever its format. Four-byte pixels hold red
  // first; a one-byte pixel is repeated in all three channels, so 0x80 becomes 0x808080; two-byte
  // pixels are read low byte first, and 0x7C00 has 31 in the red field and 0 in the others.
  auto rgb = [&](uint32_t x, uint32_t y) -> uint32_t {
    const uint8_t* p = bytes.data() + (static_cast<size_t>(y) * t->width() + x) * bpp;
    if (bpp == 4) return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    if (bpp == 1) return uint32_t{p[0]} * 0x010101u;
    const uint32_t v = p[0] | (uint32_t{p[1]} << 8);  // A1R5G5B5
    return (static_cast<uint32_t>(expand5((v >> 10) & 31)) << 16) |
           (static_cast<uint32_t>(expand5((v >> 5) & 31)) << 8) | static_cast<uint32_t>(expand5(v & 31));
  };
  for (uint32_t y = 0; y < pic.height; y++) {
    for (uint32_t x = 0; x < pic.width; x++) {
      // The channels are summed apart so that none carries into its neighbour. The average rounds
      // down: four samples of 255, 255, 0 and 0 sum to 510 and give 127.
      uint32_t r = 0, g = 0, b = 0;
      for (uint32_t j = 0; j < ay; j++) {
        for (uint32_t i = 0; i < ax; i++) {
          const uint32_t c = rgb(x * ax + i, y * ay + j);
          r += c >> 16, g += (c >> 8) & 255, b += c & 255;
        }
      }
      const uint32_t n = ax * ay;
      pic.pixels[static_cast<size_t>(y) * pic.width + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
    }
  }
  return pic;
}

}  // namespace RT64
