// The guest's colour and depth images drawn on the GPU at the configured
// scale and aspect, keyed by address as the software device's host-side
// targets are. A colour target keeps the guest bytes it last agreed with,
// so that a later difference in guest memory is known to be the CPU's
// writing and is copied in; a target is read back into guest memory where
// the game reads the image (the device decides when).
//
// Threads: the graphics thread only. A target is replaced only while no
// submitted or recorded draw uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/renderer/rdp_state.h"
#include "lib/renderer/vulkan/gpu.h"

namespace RT64::vk {

// Guest bytes from a colour image's first pixel to pixel n: 4-bit images
// hold two pixels a byte, so that n odd ends inside a byte (rounded down)
// or takes it whole (rounded up).
inline uint64_t image_bytes(uint32_t siz, uint64_t n, bool round_up) {
  const uint64_t bits = n * (4u << siz);
  return round_up ? (bits + 7) / 8 : bits / 8;
}

struct GpuTarget {
  uint32_t addr = 0;         // the console image (physical)
  uint32_t siz = 0;          // its texel size; depth images are 16-bit
  uint32_t image_width = 0;  // console pixels per row
  bool depth = false;
  PassGeometry geometry;
  uint32_t rows = 0;  // target rows
  Image image;        // in the general layout
  uint64_t last_use = 0;
  // Colour targets: the guest bytes [shadow_begin, + shadow.size()) as they
  // were when target and guest memory last agreed, and whether the target
  // was drawn since (in its first drawn_rows console rows: the scissors').
  std::vector<uint8_t> shadow;
  uint32_t shadow_begin = 0;
  bool drawn = false;
  uint32_t drawn_rows = 0;

  uint32_t image_rows() const { return rows / static_cast<uint32_t>(geometry.sy); }
  uint32_t width() const { return image.width; }
  // The guest bytes the image covers.
  uint32_t guest_begin() const { return addr; }
  uint32_t guest_end() const {
    return addr + static_cast<uint32_t>(image_bytes(siz, uint64_t{image_width} * image_rows(), true));
  }
};

// Vulkan's format for a colour image of the texel size (16-bit: 5-5-5-1; 8-bit and 4-bit: a byte a pixel).
VkFormat target_format(uint32_t siz);

class GpuTargets {
 public:
  static constexpr size_t kMaxTargets = 16;  // of each kind

  explicit GpuTargets(Gpu& gpu) : m_gpu(gpu) {}
  ~GpuTargets();
  GpuTargets(const GpuTargets&) = delete;
  GpuTargets& operator=(const GpuTargets&) = delete;

  GpuTarget* find(uint32_t addr, bool depth);
  // The target a new one of the kind would push out (none while there is room).
  GpuTarget* victim(bool depth);
  // Would get() replace an existing target?
  bool needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows,
                    bool depth);
  // The target of a console image drawn at g, holding rows console rows:
  // found, or made (or remade) from what guest memory holds, so a drawn
  // target is read back before it is remade. Null when the device cannot
  // make it.
  GpuTarget* get(const uint8_t* rdram, uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g,
                 uint32_t rows, bool depth);
  // Copies what the CPU wrote into the images since they last agreed with guest memory.
  void take_guest_writes(const uint8_t* rdram);
  // A colour target's console pixels (as readback.comp packs them) into guest memory.
  void store_to_guest(GpuTarget& t, const uint32_t* pixels, uint8_t* rdram);
  std::vector<std::unique_ptr<GpuTarget>>& all() { return m_targets; }

 private:
  // Console rows [row0, row1) of guest memory into the target, each pixel
  // repeated over its block (the margins of whole rows cleared).
  bool upload_from_guest(GpuTarget& t, const uint8_t* rdram, uint32_t row0, uint32_t row1, bool whole_rows);
  void remember_guest(GpuTarget& t, const uint8_t* rdram);

  Gpu& m_gpu;
  std::vector<std::unique_ptr<GpuTarget>> m_targets;
  uint64_t m_uses = 0;
};

}  // namespace RT64::vk
