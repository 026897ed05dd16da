/*
 * Decodes texture tiles on the CPU and packs them into one image in rows. place() looks a tile up
 * by its key; on a miss it allocates a rectangle, writes the texels to the upload stage and
 * records the copy that the next submission runs before its draws. A false result asks the caller
 * to submit, reset() and try again.
 */
#include "lib/renderer/vulkan/texture_atlas.h"

#include <xxhash.h>

#include <algorithm>

#include "lib/renderer/texture.h"

namespace RT64::vk {

namespace {

// The tile's wrapped coordinates lie below this, as the texture unit wraps them.
uint32_t side(const WrapAxis& a) { return static_cast<uint32_t>(a.mask >= 0 ? a.mask + 1 : a.max + 1); }

}  // namespace

// Hashes the raw bytes, which works because Key has no padding: 8 bytes and eight 4-byte fields. A
// field that added padding would let equal keys hash differently.
size_t TextureAtlas::KeyHash::operator()(const Key& k) const { return XXH3_64bits(&k, sizeof k); }

bool TextureAtlas::init(Gpu& gpu) {
  return gpu.create_image(kSize, kSize, VK_FORMAT_R8G8B8A8_UINT,
                          VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, m_image);
}

void TextureAtlas::destroy(Gpu& gpu) { gpu.destroy(m_image); }

void TextureAtlas::reset() {
  m_places.clear();
  m_shelf_y = m_shelf_h = m_shelf_x = 0;
}

bool TextureAtlas::allocate(uint32_t w, uint32_t h, int32_t& x, int32_t& y) {
  // A tile that would cross the right edge starts a new shelf below the tallest tile of this one:
  // at x 2000 a 64 wide tile would end at 2064, past 2048.
  if (m_shelf_x + w > kSize) {
    m_shelf_y += m_shelf_h;
    m_shelf_x = m_shelf_h = 0;
  }
  if (m_shelf_y + h > kSize) return false;
  x = static_cast<int32_t>(m_shelf_x), y = static_cast<int32_t>(m_shelf_y);
  m_shelf_x += w;
  m_shelf_h = std::max(m_shelf_h, h);
  return true;
}

uint64_t TextureAtlas::tmem_hash(const TexEntry& e) {
  // Remembers one hash, so a run of tiles from the same TMEM version hashes the memory once.
  if (e.tmem_version != m_hashed_version) {
    m_hash = XXH3_64bits(e.tmem, kTmemBytes);
    m_hashed_version = e.tmem_version;
  }
  return m_hash;
}

bool TextureAtlas::place(const TexEntry& e, Uploads& uploads, AtlasPlace& out) {
  const Tile& tl = e.tile;
  // An axis with mask 31 gives 32 texels; one without a mask and with max 63 gives 64.
  const uint32_t w = side(WrapAxis(tl.cms, tl.masks, tl.uls, tl.lrs));
  const uint32_t h = side(WrapAxis(tl.cmt, tl.maskt, tl.ult, tl.lrt));
  out = AtlasPlace{};
  if (w > kMaxSide || h > kMaxSide || !e.tmem) return true;  // wider than any mask: left black
  const Key key{tmem_hash(e), tl.fmt, tl.siz, tl.line, tl.tmem, tl.palette, e.tlut, w, h};
  if (auto it = m_places.find(key); it != m_places.end()) {
    hits++;
    out = it->second;
    return true;
  }
  int32_t x, y;
  if (!allocate(w, h, x, y)) return false;
  VkDeviceSize offset;
  // Reserved before buffer() is read below, since an empty stage may replace its buffer to grow.
  uint8_t* texels = uploads.reserve(VkDeviceSize{w} * h * 4, offset);
  if (!texels) return false;
  for (uint32_t t = 0; t < h; t++) {
    for (uint32_t s = 0; s < w; s++, texels += 4) {
      const Rgba c = tmem_texel(e.tmem, tl, e.tlut, static_cast<int>(s), static_cast<int>(t));
      texels[0] = static_cast<uint8_t>(c.r), texels[1] = static_cast<uint8_t>(c.g);
      texels[2] = static_cast<uint8_t>(c.b), texels[3] = static_cast<uint8_t>(c.a);
    }
  }
  VkBufferImageCopy copy{};
  copy.bufferOffset = offset;
  copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  copy.imageOffset = {x, y, 0};
  copy.imageExtent = {w, h, 1};
  vkCmdCopyBufferToImage(uploads.commands(), uploads.buffer(), m_image.image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
  decoded++;
  out = AtlasPlace{x, y, w, h};
  m_places.emplace(key, out);
  return true;
}

}  // namespace RT64::vk
