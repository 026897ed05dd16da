// Host-side targets: the colour and depth images of the guest drawn again at
// the configured scale and aspect, keyed by the image's address. They keep
// the guest's pixel layout, so a colour image that later serves as the depth
// buffer (the game clears depth by filling it as a colour image) is the same
// target. Each keeps a copy of its console image as the device left it in
// guest memory: the pixels that differ were written by the CPU, and are read
// into the target again before it is drawn into or shown. Graphics thread
// only; a target is resized or replaced only while the draw queue is empty.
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
  uint32_t addr = 0;             // the console image (physical)
  uint32_t siz = 0;              // texel size of its pixels
  uint32_t image_width = 0;      // console pixels per row
  PassGeometry geometry;         // how it maps the console's pixels
  uint32_t width = 0, rows = 0;  // target pixels
  std::vector<uint8_t> pixels;
  uint64_t last_use = 0;
  // The console image's words in guest memory (from the word holding its
  // first pixel) as the device last left them or last read them.
  std::vector<uint8_t> seen;
  bool drawn = false;  // drawn into since seen was taken

  Surface surface() { return Surface{pixels.data(), 0, width, siz, rows}; }
  uint32_t image_rows() const { return rows / static_cast<uint32_t>(geometry.sy); }
};

class Targets {
 public:
  static constexpr size_t kMaxTargets = 16;

  // The target of a console image for the geometry, created, or replaced when
  // it was made for another width, size or geometry, and grown to hold rows
  // console rows; what it gains is read from guest memory. changed tells
  // whether an existing target had to change.
  Target* get(const uint8_t* rdram, uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g,
              uint32_t rows, bool& changed);
  // Would get() change an existing target?
  bool needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows) const;
  const Target* find(uint32_t addr) const;
  Target* find(uint32_t addr);
  // The console pixels guest memory holds apart from what the target was
  // last seen to hold there (what the CPU wrote), scaled into the target.
  static void read_written(const uint8_t* rdram, Target& t);
  // After drawing: every target drawn into takes guest memory as seen.
  void drawn_seen(const uint8_t* rdram);
  void clear() { m_targets.clear(); }
  size_t size() const { return m_targets.size(); }

 private:
  std::vector<std::unique_ptr<Target>> m_targets;
  uint64_t m_uses = 0;
};

bool same_geometry(const PassGeometry& a, const PassGeometry& b);

}  // namespace RT64
