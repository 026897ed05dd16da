// The records the device writes for each flush, shared by its shaders.
// Layouts are std430; vulkan/gpu_records.h declares the same on the host.

// One recorded RDP state.
struct State {
  uvec4 comb;        // the combiner's operands by input slot: cycle 0 colour, alpha, cycle 1 colour, alpha (kComb*)
  ivec4 prim, env, key_center, key_scale, key_width, blend, fog;
  ivec4 consts;      // k4, k5, primitive LOD fraction, primitive minimum level
  uvec4 modes;       // other mode high and low, fill word, flags (kState*)
  ivec4 geom;        // target pixels per console pixel x and y, margin, colour image texel size
  ivec4 depth;       // primitive z (18-bit, clamped), primitive dz, its dz4, first tile record (-1: none)
};

// A tile as the texture unit reads it: decoded texels in the atlas.
struct Tile {
  ivec4 place;   // atlas x, y (x < 0: no texels), decoded width and height
  ivec4 coord;   // shift s, shift t, s origin and t origin in 1/32 texel
  ivec4 wrap_s;  // clamp maximum (-1: none), mask (-1: none), mirror bit
  ivec4 wrap_t;
};

// A rectangle's texture coordinates.
struct Rect {
  ivec4 st;      // s and t origin in s10.10, steps per console pixel in s5.10
  ivec4 origin;  // the rectangle's first target pixel x and y, tile, flipped
};

// Combiner operands a, b, c, d: colour 5 bits each (a slot, kCombAlpha: its
// alpha on every channel), alpha 4 bits each (a slot).
const uint kCombAlpha = 16u;

// State flags (modes.w).
const uint kStateScaleLod = 1u;  // texture LOD as at the console's resolution
const uint kStateTexel0 = 2u, kStateTexel1 = 4u, kStateLod = 8u, kStateNoise = 16u;  // the combiner reads them

// Push constants: the target's mapping and the state of the draw's primitives.
layout(push_constant) uniform Push {
  vec2 to_clip;  // 2 / target extent
  vec2 scale;    // target quarter pixels per console pixel, x and y
  float margin;  // in target quarter pixels
  uint state;    // its record
} push;

// v_meta.x: kind << 28.
const uint kKindTriangle = 0u, kKindFillRect = 1u, kKindTexRect = 2u, kKindTexRectFlip = 3u;
