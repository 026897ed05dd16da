// Decoded texture tiles on the GPU: one image of 8-bit RGBA texels that
// holds every tile the recent lists drew with, each decoded from TMEM once
// and found again by what it was decoded from (its tile's format, size,
// layout and palette, the look-up mode and a hash of the TMEM contents).
// When the image is full it is emptied, after the draws that read it.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "lib/renderer/rdp_state.h"
#include "lib/renderer/vulkan/gpu.h"
#include "lib/renderer/vulkan/uploads.h"

namespace RT64::vk {

struct AtlasPlace {
  int32_t x = -1, y = 0;  // x < 0: nothing decoded
  uint32_t w = 0, h = 0;  // the tile's wrapped coordinates lie in w x h
};

class TextureAtlas {
 public:
  static constexpr uint32_t kSize = 2048;
  static constexpr uint32_t kMaxSide = 1024;  // a tile's mask reaches 2^10

  bool init(Gpu& gpu);
  void destroy(Gpu& gpu);
  // Where the entry's texels lie, decoded and staged for upload when they
  // are new. False when the image (or the stage) is full: submit what reads
  // it, reset, and ask again.
  bool place(const TexEntry& e, Uploads& uploads, AtlasPlace& out);
  // Forgets every tile; only while nothing in flight reads the image.
  void reset();
  const Image& image() const { return m_image; }

  uint64_t decoded = 0, hits = 0;  // tiles decoded, and found already there

 private:
  struct Key {
    uint64_t tmem_hash;
    uint32_t fmt, siz, line, tmem, palette, tlut, w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  bool allocate(uint32_t w, uint32_t h, int32_t& x, int32_t& y);
  uint64_t tmem_hash(const TexEntry& e);

  Image m_image;  // kept in the general layout
  std::unordered_map<Key, AtlasPlace, KeyHash> m_places;
  // Shelves: rows of tiles, filled left to right.
  uint32_t m_shelf_y = 0, m_shelf_h = 0, m_shelf_x = 0;
  // The last snapshot hashed, by its TMEM version.
  uint32_t m_hashed_version = 0;
  uint64_t m_hash = 0;
};

}  // namespace RT64::vk
