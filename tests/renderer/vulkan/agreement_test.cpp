// Pictures of the two devices agree: scenes of the game's kinds of drawing,
// each at scale 1 and 4, 4:3 and 16:9.
#include <gtest/gtest.h>

#include <cmath>

#include "lib/guest/mem.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tools/dlkit/dl.h"

namespace {

using dlkit::Builder;
using gbi::kFmtRgba, gbi::kSiz16, gbi::kSiz32;
using vktest::kOutputs;

constexpr uint32_t kViewport = 0x80300000, kProjection = 0x80300040, kModel = 0x80300080, kLights = 0x80300100;
constexpr uint32_t kTexture = 0x80310000, kVerts = 0x80400000;

// Combine words of one (A - B) * C + D in both cycles.
void combine(Builder& b, uint32_t a, uint32_t bb, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac,
             uint32_t ad) {
  const uint32_t w0 = (a << 20) | (c << 15) | (aa << 12) | (ac << 9) | (a << 5) | c;
  const uint32_t w1 = (bb << 28) | (bb << 24) | (aa << 21) | (ac << 18) | (d << 15) | (ab << 12) | (ad << 9) |
                      (d << 6) | (ab << 3) | ad;
  b.combine(w0, w1);
}

// A camera over a 320 x 240 screen looking down -z, lit from above.
void camera(uint8_t* rdram, Builder& b) {
  dlkit::write_viewport(rdram, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  const float n = 10, f = 2000;
  const float proj[16] = {0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  dlkit::write_matrix(rdram, kProjection, proj);
  const float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -400, 1};
  dlkit::write_matrix(rdram, kModel, model);
  dlkit::write_light(rdram, kLights, 0xC0C0C0, 0.3f, 0.5f, 0.8f);
  dlkit::write_light(rdram, kLights + 16, 0x404040);
  b.viewport(kViewport).mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
  b.num_lights(1).light(1, kLights).light(2, kLights + 16);
}

// Depth far, the picture cleared to a colour.
void clear(Builder& b, uint32_t colour_fill) {
  b.scissor(0, 0, 0, 320 * 4, 240 * 4).rdp_othermode(3u << 20, 0);
  b.color_image(kFmtRgba, kSiz16, 320, vktest::kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.depth_image(vktest::kDepth);
  b.color_image(kFmtRgba, kSiz16, 320, vktest::kImage).fill_color(colour_fill).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.pipe_sync();
}

class Scenes : public vktest::Agreement {};

TEST_F(Scenes, ShadedAndTexturedTriangles) {
  for (uint32_t i = 0; i < 32 * 32; i++) {
    gmem::write_u16(rdram, kTexture + i * 2, ((i % 32) / 4 + i / 128) & 1 ? 0xF83F : 0xFFC1);
  }
  Builder b;
  clear(b, 0x108B108D);
  camera(rdram, b);
  b.rdp_othermode((1u << 19) | (2u << 12), gbi::kZCompare | gbi::kZUpdate);
  combine(b, 1, 15, 4, 7, 1, 7, 4, 7);  // TEXEL0 * SHADE
  b.texture_image(kFmtRgba, kSiz16, 32, kTexture).set_tile(kFmtRgba, kSiz16, 8, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 31 * 4, 31 * 4).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true);
  b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting);
  dlkit::write_vertices(rdram, kVerts,
                        {dlkit::lit_vertex(-150, -120, 0, 0, 0, 1, 0, 0), dlkit::lit_vertex(150, -100, -60, 0.5f, 0, 0.8f, 2048, 0),
                         dlkit::lit_vertex(-100, 140, -20, 0, 0.6f, 0.8f, 0, 2048),
                         dlkit::lit_vertex(160, 130, -100, -0.5f, 0.2f, 0.8f, 2048, 2048)});
  b.vtx(kVerts, 4, 0).tri2(0, 1, 2, 2, 1, 3);
  b.full_sync().end_dl().write(rdram, vktest::kList);
  for (const vktest::Output& out : kOutputs) check("triangles", out);
}

}  // namespace
