// A frame built like the game's, for the benchmarks and tests of the
// software device: a ground of large triangles running into the distance
// and lit spheres of small and tiny ones at every depth, textured (32 x 32
// RGBA16, perspective-correct) and depth-tested over a cleared 320 x 240
// picture. Texel 0 times shade with alpha shade, opaque with anti-aliasing
// (full coverage inside a triangle blends nothing); with fog, a second cycle
// passes that on and the blender mixes the fog colour in by shade alpha, as
// the game's fogged surfaces do.
#pragma once

#include <cstdint>

#include "lib/guest/gbi.h"

namespace kittest {

struct GameFrame {
  // Guest addresses: the colour and depth images, the data the list points at
  // (viewport, projection, lights, texture, object matrices) and its vertices.
  static constexpr uint32_t kImage = 0x80100000, kDepth = 0x80140000, kViewport = 0x80300000, kProj = 0x80300040;
  static constexpr uint32_t kLights = 0x80300100, kTexture = 0x80301000, kModels = 0x80310000, kVerts = 0x80400000;
  static constexpr uint32_t kWidth = 320, kHeight = 240;

  int objects = 107;     // spheres of 6 bands by 15 sides, 180 triangles each
  int ground_rows = 16;  // two strips of 15 quads a row
  bool fog = false;      // two cycles, fogged
  int fog_from = 980;    // of the depth range's thousand, to 1000
  uint32_t siz = gbi::kSiz16;
  bool bilinear = true;
};

// The texture, viewport, projection and lights every such frame reads.
void write_game_frame_data(uint8_t* rdram);
// The frame's list at addr; its vertices from verts on, which it advances.
void build_game_frame(uint8_t* rdram, uint32_t addr, const GameFrame& f, uint32_t& verts);

}  // namespace kittest
