// Host-side targets: the colour and depth images of the guest drawn again at
// the configured scale and aspect, keyed by the image's address. They keep
// the guest's pixel layout, so a colour image that later serves as the depth
// buffer (the game clears depth by filling it as a colour image) is the same
// target. Graphics thread only; a target is resized or replaced only while
// the draw queue is empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/renderer/raster.h"

namespace RT64 {

// What the host-side pass draws at: the configured scale, supersampling for
// anti-aliasing, and the picture's aspect.
struct OutputConfig {
  int scale = 1;           // relative to the console's 320 x 240
  int aa_x = 1, aa_y = 1;  // samples per output pixel
  double aspect = 4.0 / 3.0;
  bool scale_lod = true;
  bool hires() const { return scale > 1 || aa_x > 1 || aa_y > 1 || aspect > 4.0 / 3.0 + 1e-6; }
  bool operator==(const OutputConfig&) const = default;
};

// The mapping of a console image of the given width: wider images (the
// console's high-resolution modes) scale less, a wider aspect adds margins.
PassGeometry hires_geometry(const OutputConfig& out, uint32_t image_width);

struct Target {
  uint32_t addr = 0;     // the console image (physical)
  uint32_t siz = 0;      // texel size of its pixels
  uint32_t image_width = 0;  // console pixels per row
  PassGeometry geometry;     // how it maps the console's pixels
  uint32_t width = 0, rows = 0;  // target pixels
  std::vector<uint8_t> pixels;
  uint64_t last_use = 0;

  Surface surface() { return Surface{pixels.data(), 0, width, siz, rows}; }
  uint32_t image_rows() const { return rows / static_cast<uint32_t>(geometry.sy); }
};

class Targets {
 public:
  static constexpr size_t kMaxTargets = 16;

  // The target of a console image for the geometry, created, or replaced when
  // it was made for another width, size or geometry, and grown to hold rows
  // console rows. changed tells whether an existing target had to change.
  Target* get(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows,
              bool& changed);
  // Would get() change an existing target?
  bool needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows) const;
  const Target* find(uint32_t addr) const;
  void clear() { m_targets.clear(); }
  size_t size() const { return m_targets.size(); }

 private:
  std::vector<std::unique_ptr<Target>> m_targets;
  uint64_t m_uses = 0;
};

bool same_geometry(const PassGeometry& a, const PassGeometry& b);

}  // namespace RT64
