// The game's 42 combine modes and 31 render modes (both words of the ids
// that depend on anti-aliasing), each drawing a lit, textured, fogged,
// depth-tested triangle in two-cycle mode over the same triangle drawn
// opaque: every one changes the picture, and none makes the device report
// an input or mode it does not know. The span loops' forms (a pixel
// finished by the state's product and blend) draw what the whole pixel
// pipeline draws, in one cycle and two, textured and not, 16- and 32-bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/renderer/software_device.h"
#include "tests/renderer/game_modes.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using dlkit::Builder;
using gbi::kFmtRgba, gbi::kSiz16, gbi::kSiz32;
using kittest::kCombine, kittest::kRender;

constexpr uint32_t kDepth = 0x80140000, kViewport = 0x80160000, kMatrix = 0x80160040, kVerts = 0x80170000;
constexpr uint32_t kLights = 0x80172000;
constexpr uint32_t kBg = 0x123456FF;
constexpr uint32_t kRenderModeW0 = 0xE200001C;  // G_SETOTHERMODE_L, shift 3, length 29

// What the triangle's list draws with, besides the modes.
struct Scene {
  bool two_cycle = true, textured = true;
  gbi::TexelSize siz = kSiz32;
};

class Modes : public kittest::KitTest {
 protected:
  // Draws the triangle over the 8 x 8 image with the modes' two words, over
  // the same triangle drawn opaque (so that decal modes find their surface);
  // returns what the second list printed.
  std::string draw(uint32_t combine_w0, uint32_t combine_w1, uint32_t render_w1, const Scene& scene = Scene{}) {
    // Decal modes draw on the surface, the others in front of it.
    const bool decal = gbi::DepthModeBits::get(render_w1) == gbi::kZModeDecal;
    list(kCombine[28][0], kCombine[28][1], kRender[5][0], true, decal ? 0 : 1, scene);
    base = centre();
    testing::internal::CaptureStderr();
    list(combine_w0, combine_w1, render_w1, false, 0, scene);
    return testing::internal::GetCapturedStderr();
  }
  // The colour and depth images' bytes after draw.
  std::vector<uint8_t> images(const Scene& scene) const {
    std::vector<uint8_t> out;
    const uint32_t bytes = 8 * 8 * (scene.siz == kSiz32 ? 4 : 2);
    for (uint32_t i = 0; i < bytes; i++) out.push_back(gmem::u8(rdram, kImage + i));
    for (uint32_t i = 0; i < 8 * 8 * 2; i++) out.push_back(gmem::u8(rdram, kDepth + i));
    return out;
  }
  void list(uint32_t combine_w0, uint32_t combine_w1, uint32_t render_w1, bool clear, int16_t z, const Scene& scene) {
    const float identity[16] = {1.0f / 4, 0, 0, 0, 0, 1.0f / 4, 0, 0, 0, 0, 1.0f / 4, 0, 0, 0, 0, 1};
    dlkit::write_matrix(rdram, kMatrix, identity);
    dlkit::write_viewport(rdram, kViewport, 16, 16, 0x1FF, 16, 16, 0x1FF);
    dlkit::write_vertices(rdram, kVerts,
                          {dlkit::lit_vertex(-4, -4, z, 0, 0, 1, 0, 0), dlkit::lit_vertex(8, -4, z, 0, 0, 1, 512, 0),
                           dlkit::lit_vertex(-4, 8, z, 0, 0, 1, 0, 512)});
    dlkit::write_light(rdram, kLights, 0xC0C0C0, 0, 0, 1);
    dlkit::write_light(rdram, kLights + 16, 0x404040);
    for (uint32_t i = 0; i < 64; i++) gmem::write_u16(rdram, kTexture + i * 2, (i & 1) ? 0xF83F : 0x07FF);
    Builder b;
    b.scissor(0, 0, 0, 8 * 4, 8 * 4).rdp_othermode(3u << 20, 0);
    if (clear) {
      b.color_image(kFmtRgba, kSiz16, 8, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 7 * 4, 7 * 4);
      b.color_image(kFmtRgba, scene.siz, 8, kImage).fill_color(scene.siz == kSiz32 ? kBg : 0x1235A1B3);
      b.fill_rect(0, 0, 7 * 4, 7 * 4);
    }
    b.color_image(kFmtRgba, scene.siz, 8, kImage).depth_image(kDepth);
    // Perspective and bilinear, in two cycles or one.
    b.rdp_othermode((scene.two_cycle ? 1u << 20 : 0u) | (1u << 19) | (2u << 12), 0).pipe_sync();
    b.viewport(kViewport).mtx(kMatrix, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kMatrix, gbi::kMtxLoad);
    b.num_lights(1).light(1, kLights).light(2, kLights + 16).fog(0, 0xC0);  // shade alpha 0xC0
    b.geometry_mode(0,
                    gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting | gbi::kGeomFog);
    b.texture_image(kFmtRgba, kSiz16, 8, kTexture).set_tile(kFmtRgba, kSiz16, 2, 0, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_tile(7, 0, 0, 7 * 4, 7 * 4).pipe_sync();
    for (uint32_t tile = 0; tile < 2; tile++) {
      b.set_tile(kFmtRgba, kSiz16, 2, 0, tile, 0, 0, 3, 0, 0, 3, 0).tile_size(tile, 0, 0, 7 * 4, 7 * 4);
    }
    b.texture(0xFFFF, 0xFFFF, 0, 0, scene.textured);
    b.prim_color(0, 0x80, 0xFF8000FF).env_color(0x00FF80C0).fog_color(0x8080FFFF).blend_color(0x00000040);
    b.raw(combine_w0, combine_w1).raw(kRenderModeW0, render_w1);
    b.vtx(kVerts, 3, 0).tri1(0, 1, 2);
    run(b);
  }
  uint32_t centre() const { return px32(8, 3, 3); }
  uint32_t base = 0;  // the centre after the opaque pass
};

TEST_F(Modes, EveryCombineModeDraws) {
  for (int id = 0; id < 42; id++) {
    const std::string printed = draw(kCombine[id][0], kCombine[id][1], kRender[27][0]);
    EXPECT_EQ(printed.find("RT64: "), std::string::npos) << "combine mode " << id << ": " << printed;
    EXPECT_NE(centre(), base) << "combine mode " << id;
  }
}

TEST_F(Modes, EveryRenderModeDrawsWithAndWithoutAntiAliasing) {
  for (int id = 0; id < 31; id++) {
    for (int aa = 0; aa < 2; aa++) {
      const std::string printed = draw(kCombine[0][0], kCombine[0][1], kRender[id][aa]);
      EXPECT_EQ(printed.find("RT64: "), std::string::npos) << "render mode " << id << " aa " << aa << ": " << printed;
      EXPECT_NE(centre(), base) << "render mode " << id << " aa " << aa;
    }
  }
}

TEST_F(Modes, TheFormsDrawWhatThePixelPipelineDraws) {
  // Every render mode with a few combine modes (shade alone, texel times
  // shade, and others), every combine mode with the game's usual surfaces:
  // opaque, fogged and translucent.
  std::vector<std::pair<int, int>> pairs;  // combine, render
  for (int render = 0; render < 31; render++) {
    for (int combine : {0, 6, 13, 18, 28, 32}) pairs.push_back({combine, render});
  }
  for (int combine = 0; combine < 42; combine++) {
    for (int render : {5, 8, 21}) pairs.push_back({combine, render});
  }
  app->device->set_threads(1);  // set_forms restarts the drawing threads: none to restart
  int compared = 0;
  for (const auto& [combine, render] : pairs) {
    for (int aa = 0; aa < 2; aa++) {
      for (const Scene scene : {Scene{true, true, kSiz32}, Scene{true, false, kSiz16}, Scene{false, true, kSiz16},
                                Scene{false, false, kSiz32}}) {
        SCOPED_TRACE(testing::Message() << "combine " << combine << ", render " << render << ", aa " << aa
                                        << (scene.two_cycle ? ", two cycles" : ", one cycle")
                                        << (scene.textured ? ", textured" : ", untextured") << ", "
                                        << (scene.siz == kSiz32 ? 32 : 16) << "-bit");
        draw(kCombine[combine][0], kCombine[combine][1], kRender[render][aa], scene);
        const std::vector<uint8_t> with_forms = images(scene);
        app->device->queue.set_forms(false);
        draw(kCombine[combine][0], kCombine[combine][1], kRender[render][aa], scene);
        app->device->queue.set_forms(true);
        ASSERT_EQ(with_forms, images(scene));
        compared++;
      }
    }
  }
  EXPECT_EQ(compared, (31 * 6 + 42 * 3) * 2 * 4);
}

}  // namespace
