// A vertex the device has already mapped to the screen for one triangle is
// drawn as it is now by the next: G_MODIFYVTX, a new viewport and the fog
// settings in between show, and flat shading takes the first vertex's colour.
#include <functional>
#include <vector>

#include "lib/renderer/software_device.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using dlkit::Builder;
using dlkit::Vertex;
using gbi::kFmtRgba, gbi::kSiz16, gbi::kSiz32;

constexpr uint32_t kW = 16, kH = 16;
constexpr uint32_t kDepth = 0x80140000, kViewport = 0x80160000, kSmallViewport = 0x80160020;
constexpr uint32_t kMatrix = 0x80160040, kVerts = 0x80170000;
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF;

// 16 x 16 pixels for x, y in -8..8 (y up); z in -8..8 onto the depth range (-8 nearest).
Vertex v(int16_t x, int16_t y, int16_t z, uint32_t rgba) {
  return {x,
          y,
          z,
          0,
          0,
          static_cast<uint8_t>(rgba >> 24),
          static_cast<uint8_t>(rgba >> 16),
          static_cast<uint8_t>(rgba >> 8),
          static_cast<uint8_t>(rgba)};
}

struct Probe {
  int x, y;
  uint32_t rgba;
};
struct ReuseCase {
  const char* name;
  // Loads the slots and draws once; then changes something and draws the
  // same slots again.
  std::function<void(uint8_t* rdram, Builder&)> build;
  std::vector<Probe> want;
};

class VertexReuse : public kittest::KitTest {
 protected:
  Builder scene() {
    dlkit::write_viewport(rdram, kViewport, kW * 2, kH * 2, 0x1FF, kW * 2, kH * 2, 0x1FF);
    dlkit::write_viewport(rdram, kSmallViewport, kW, kH, 0x1FF, kW, kH, 0x1FF);  // the top-left quarter
    const float ortho[16] = {0.125f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1};
    dlkit::write_matrix(rdram, kMatrix, ortho);
    Builder b;
    b.scissor(0, 0, 0, kW * 4, kH * 4).rdp_othermode(3u << 20, 0);
    b.color_image(kFmtRgba, kSiz16, kW, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.color_image(kFmtRgba, kSiz32, kW, kImage).fill_color(0x203040FF).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.depth_image(kDepth).rdp_othermode(0, 0).pipe_sync();
    b.viewport(kViewport).mtx(kMatrix, gbi::kMtxLoad | gbi::kMtxProjection);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    dlkit::write_matrix(rdram, kMatrix + 0x40, identity);
    b.mtx(kMatrix + 0x40, gbi::kMtxLoad);
    uint32_t w0, w1;
    kittest::combine_words(15, 15, 31, 4, 7, 7, 7, 6, w0, w1);  // SHADE, alpha 1
    b.combine(w0, w1);
    b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth);
    return b;
  }
};

// The whole picture in one colour, slots 0..3, at depth z.
void square(uint8_t* rdram, Builder& b, uint32_t at, int16_t z, uint32_t rgba) {
  dlkit::write_vertices(rdram, at, {v(-8, -8, z, rgba), v(8, -8, z, rgba), v(8, 8, z, rgba), v(-8, 8, z, rgba)});
  b.vtx(at, 4, 0);
}
void quad(Builder& b) { b.tri2(0, 1, 2, 0, 2, 3); }
void prim(Builder& b, uint32_t rgba) {
  uint32_t w0, w1;
  kittest::combine_prim(w0, w1);
  b.combine(w0, w1).prim_color(0, 0, rgba);
}
// Fog in the first blender cycle: FOG * shade alpha + IN * (1 - shade alpha), towards blue.
void fog_blender(Builder& b) { b.rdp_othermode(1u << 20, 0xC8000000 | 0x00100000 | gbi::kForceBlend).fog_color(kBlue); }

const ReuseCase kCases[] = {
    {"the colour",
     [](uint8_t* m, Builder& b) {
       square(m, b, kVerts, 0, kWhite);
       quad(b);
       for (uint32_t i = 0; i < 4; i++) b.modify_vtx(gbi::kModifyVtxRgba, i, kGreen);
       quad(b);
     },
     {{8, 8, kGreen}, {1, 14, kGreen}}},
    {"the screen position",
     [](uint8_t* m, Builder& b) {
       square(m, b, kVerts, 0, kWhite);
       quad(b);
       // The top-left quarter, in 10.2 pixels.
       const uint32_t corners[4][2] = {{0, 8}, {8, 8}, {8, 0}, {0, 0}};
       for (uint32_t i = 0; i < 4; i++) {
         b.modify_vtx(gbi::kModifyVtxXyScreen, i, gbi::halves(corners[i][0] * 4, corners[i][1] * 4));
       }
       prim(b, kGreen);
       quad(b);
     },
     {{3, 3, kGreen}, {12, 12, kWhite}}},
    {"the screen depth",
     [](uint8_t* m, Builder& b) {
       b.rdp_othermode(0, gbi::kZCompare | gbi::kZUpdate);
       b.geometry_mode(0, gbi::kGeomZBuffer);
       square(m, b, kVerts + 0x100, 0, kRed);
       quad(b);
       square(m, b, kVerts, 4, kWhite);  // behind the red one: not drawn
       quad(b);
       for (uint32_t i = 0; i < 4; i++) b.modify_vtx(gbi::kModifyVtxZScreen, i, 0);  // the nearest
       prim(b, kGreen);
       quad(b);
     },
     {{8, 8, kGreen}}},
    {"the viewport",
     [](uint8_t* m, Builder& b) {
       square(m, b, kVerts, 0, kWhite);
       quad(b);
       b.viewport(kSmallViewport);
       prim(b, kGreen);
       quad(b);
     },
     {{3, 3, kGreen}, {12, 12, kWhite}, {3, 12, kWhite}}},
    {"fog turned on",
     [](uint8_t* m, Builder& b) {
       fog_blender(b);
       b.fog(0, 255);
       square(m, b, kVerts, 0, kRed & 0xFFFFFF00);  // shade alpha 0: no fog yet
       quad(b);
       b.geometry_mode(0, gbi::kGeomFog);
       quad(b);
     },
     {{8, 8, kBlue}}},
    {"the fog factors",
     [](uint8_t* m, Builder& b) {
       fog_blender(b);
       b.geometry_mode(0, gbi::kGeomFog).fog(0, 0);
       square(m, b, kVerts, 0, kRed);
       quad(b);
       b.fog(0, 255);
       quad(b);
     },
     {{8, 8, kBlue}}},
    {"flat shading: the first vertex's colour",
     [](uint8_t* m, Builder& b) {
       b.geometry_mode(gbi::kGeomShadingSmooth, 0);
       dlkit::write_vertices(m, kVerts,
                             {v(-8, -8, 0, kRed), v(8, -8, 0, kGreen), v(8, 8, 0, kBlue), v(-8, 8, 0, kGreen)});
       b.vtx(kVerts, 4, 0);
       b.tri2(0, 1, 2, 1, 3, 0);
     },
     {{14, 10, kRed}, {13, 12, kRed}, {2, 12, kGreen}}},
};

TEST_F(VertexReuse, TheSecondTriangleDrawsTheVertexAsItIsNow) {
  for (const ReuseCase& c : kCases) {
    Builder b = scene();
    c.build(rdram, b);
    run(b);
    for (const Probe& p : c.want) {
      EXPECT_EQ(px32(kW, p.x, p.y), p.rgba) << c.name << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

}  // namespace
