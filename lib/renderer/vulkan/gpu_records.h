// The records the Vulkan device writes for each flush, as the shaders read
// them (shaders/records.glsl declares the same; std430 layouts).
#pragma once

#include <cstdint>

namespace RT64::vk {

struct GpuState {
  // The combiner's operands by input slot: cycle 0 colour, alpha, cycle 1
  // colour, alpha; a, b, c, d colour in 5 bits each (a slot, kCombAlpha: its
  // alpha on every channel), alpha in 4 (a slot).
  uint32_t comb[4];
  int32_t prim[4], env[4], key_center[4], key_scale[4], key_width[4], blend[4], fog[4];
  int32_t consts[4];  // k4, k5, primitive LOD fraction, primitive minimum level
  uint32_t modes[4];  // other mode high and low, fill word, kState* flags
  int32_t geom[4];    // sx, sy, margin, colour image texel size
  int32_t depth[4];   // primitive z (18-bit, clamped), primitive dz, its dz4, first tile record (-1: none)
};
static_assert(sizeof(GpuState) == 192);

inline constexpr uint32_t kCombAlpha = 16;

inline constexpr uint32_t kStateScaleLod = 1, kStateTexel0 = 2, kStateTexel1 = 4, kStateLod = 8, kStateNoise = 16;

struct GpuTile {
  int32_t place[4];   // atlas x, y (x < 0: no texels), decoded width and height
  int32_t coord[4];   // shift s, shift t, s and t origin in 1/32 texel
  int32_t wrap_s[4];  // clamp maximum (-1: none), mask (-1: none), mirror bit, 0
  int32_t wrap_t[4];
};
static_assert(sizeof(GpuTile) == 64);

struct GpuRect {
  int32_t st[4];      // s and t origin in s10.10, steps per console pixel in s5.10
  int32_t origin[4];  // first target pixel x and y, tile, flipped
};

// One vertex. Triangles: the RDP's vertex as the RSP hands it over
// (console pixels, depth, 1 / w, texture coordinates, shade), mapped onto
// the target by the vertex shader; rectangles: target pixels. Meta: kind
// << 28; triangles: kTri* bits; rectangles: their record.
struct GpuVertex {
  float x, y, z, iw;
  float s, t;
  float r, g, b, a;
  uint32_t meta[2];
};
static_assert(sizeof(GpuVertex) == 48);

inline constexpr uint32_t kTriTextured = 1u << 6, kTriShaded = 1u << 7, kTriZbuffered = 1u << 8, kTriPersp = 1u << 9;

inline constexpr uint32_t kKindTriangle = 0, kKindFillRect = 1, kKindTexRect = 2, kKindTexRectFlip = 3;

}  // namespace RT64::vk
