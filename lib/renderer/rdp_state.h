// The RDP's state as the rasteriser sees it: colours, tiles, images, and the
// snapshot of everything a primitive needs, taken when it is recorded so
// that the worker threads draw it later exactly as it was set.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "lib/guest/gbi.h"

namespace RT64 {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;  // 0..255
};

struct Tile {
  uint32_t fmt = 0, siz = 0;
  uint32_t line = 0;  // row stride in 64-bit words
  uint32_t tmem = 0;  // start in 64-bit words
  uint32_t palette = 0;
  uint32_t cms = 0, cmt = 0;  // bit 0 mirror, bit 1 clamp
  uint32_t masks = 0, maskt = 0, shifts = 0, shiftt = 0;
  uint32_t uls = 0, ult = 0, lrs = 0, lrt = 0;  // 10.2 texels
  bool operator==(const Tile&) const = default;
};

struct Image {
  uint32_t fmt = 0, siz = 0, width = 0;
  uint32_t addr = 0;  // physical
  bool operator==(const Image&) const = default;
};

struct ScissorBox {
  uint32_t ulx = 0, uly = 0, lrx = 0, lry = 0;  // 10.2
  bool operator==(const ScissorBox&) const = default;
};

inline constexpr uint32_t kTmemBytes = 4096;

// Bytes of one pixel of a colour image (4-bit images count as 1).
inline uint32_t bytes_per_pixel(uint32_t siz) { return siz == gbi::kSiz32 ? 4 : (siz == gbi::kSiz16 ? 2 : 1); }
inline constexpr int kPasses = 2;  // 0: guest memory at the console's resolution; 1: the host target

// How a pass maps the console's pixels onto its image.
struct PassGeometry {
  int sx = 1, sy = 1;      // target pixels per console pixel
  int margin = 0;          // target pixels left of the console's picture (a wider aspect)
  int target_width = 0;    // target pixels per row (for rectangles and scissors reaching the edge)
  bool scale_lod = false;  // texture LOD as at the console's resolution
  bool operator==(const PassGeometry&) const = default;
};

// An image the pixel pipeline reads and writes: guest memory, or a host-side
// target kept in the same layout.
struct Surface {
  uint8_t* base = nullptr;
  uint32_t addr = 0;   // pixel (0, 0)
  uint32_t width = 0;  // pixels per row
  uint32_t siz = gbi::kSiz16;
  uint32_t rows = 0;  // rows that exist (a target's height); 0: no limit (guest memory)
  explicit operator bool() const { return base != nullptr; }
};

// One tile's texels as the texture unit reads them, decoded once from a
// snapshot of TMEM (in the guest's byte order). Decoding is lazy: the first
// worker that samples the tile decodes it, the others wait for it.
struct TexEntry {
  Tile tile;
  uint32_t tlut = 0;              // other-mode H texture look-up field
  uint32_t tmem_version = 0;      // which TMEM contents
  const uint8_t* tmem = nullptr;  // the snapshot, alive until the queue is drawn
  // The wrapped coordinates of the tile lie in w x h; texels are 0xRRGGBBAA.
  uint32_t w = 0, h = 0;
  bool direct = false;        // too large to decode: sampled from the snapshot
  std::atomic<int> state{0};  // 0 not decoded, 1 decoding, 2 ready
  std::vector<uint32_t> texels;

  void ensure_decoded();
};

// The combiner's four operands per channel and cycle as indices into the
// pixel's input table (kInput* slots times 4 plus the channel).
struct CombinerProgram {
  uint8_t op[2][4][4];  // [cycle][r g b a][a b c d]
  // The same operands by slot, where the colour channels read one slot's
  // r, g, b (or its alpha three times) and alpha reads a slot's alpha, as
  // every selector does: [cycle][a b c d].
  bool by_slot = false;
  int16_t rgb_at[2][4], alpha_at[2][4];  // the slots' first input (slot * 4); not char, which any store may alias
  bool rgb_alpha[2][4];                  // the colour channels read the slot's alpha
  bool uses_texel0 = false, uses_texel1 = false, uses_shade = false, uses_lod = false, uses_noise = false;
};

// Slots of the pixel's combiner inputs; each holds r, g, b, a.
enum CombinerInput : uint8_t {
  kInCombined,
  kInTexel0,
  kInTexel1,
  kInPrim,
  kInShade,
  kInEnv,
  kInOne,
  kInZero,
  kInNoise,
  kInKeyCenter,
  kInKeyScale,
  kInConvertK4,
  kInConvertK5,
  kInLodFraction,
  kInPrimLodFraction,
  kInputSlots
};

// Everything about the RDP a primitive reads, fixed when it is recorded.
struct DrawState {
  uint32_t omh = 0, oml = 0;
  uint32_t combine_hi = 0, combine_lo = 0;
  Rgba prim, env, blend, fog;
  uint32_t fill = 0;
  uint32_t prim_lod = 0, prim_min_level = 0;
  Rgba key_center, key_scale, key_width;  // key width in 4.8
  int32_t k4 = 0, k5 = 0;
  Image cimg;
  uint32_t zimg = 0;
  ScissorBox scissor;
  uint32_t prim_z = 0, prim_dz = 0;
  std::array<Tile, 8> tiles{};
  std::array<TexEntry*, 8> tex{};  // null where no texture state was taken

  // Derived when recorded.
  Surface color[kPasses], depth[kPasses];  // null: the pass draws nothing of it
  PassGeometry hires;                      // pass 1's mapping
  CombinerProgram combiner;
  uint32_t cycle = 0;
  bool needs_texels = false;
};

}  // namespace RT64
