// Golden images of the software device's 3D path: display lists of F3DEX2
// geometry drawn into a 16 x 16 RGBA32 image and compared pixel by pixel,
// shown as one character per pixel (a legend of colours, or one channel as
// a hex digit of its top four bits).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/renderer/software_device.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using dlkit::Builder;
using dlkit::Vertex;
using gbi::kFmtCi, gbi::kFmtI, gbi::kFmtIa, gbi::kFmtRgba;
using gbi::kSiz4, gbi::kSiz8, gbi::kSiz16, gbi::kSiz32;
using kittest::KitTest;

constexpr uint32_t kW = 16, kH = 16;
constexpr uint32_t kDepth = 0x80140000, kViewport = 0x80160000, kProj = 0x80160040, kModel = 0x80160080;
constexpr uint32_t kVerts = 0x80170000, kLights = 0x80172000, kPalette = 0x80190000;
constexpr uint32_t kBg = 0x203040FF;

// Other-mode words.
constexpr uint32_t kCycle1 = 0, kCycle2 = 1u << 20;
constexpr uint32_t kPersp = 1u << 19, kBilinear = 2u << 12;
constexpr uint32_t kZBoth = gbi::kZCompare | gbi::kZUpdate;

// G_SETCOMBINE for one formula in both cycles.
struct Combine {
  uint32_t w0, w1;
};
Combine combine(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac, uint32_t ad) {
  Combine k;
  kittest::combine_words(a, b, c, d, aa, ab, ac, ad, k.w0, k.w1);
  return k;
}
// Selectors: colour a/b/d 1 TEXEL0, 2 TEXEL1, 3 PRIM, 4 SHADE, 5 ENV, 6 ONE (a, d), 15/31/7 zero;
// alpha a/b/d 1 TEXEL0, 3 PRIM, 4 SHADE, 6 ONE, 7 zero.
const Combine kShade = combine(15, 15, 31, 4, 7, 7, 7, 6);   // SHADE, alpha 1
const Combine kPrim = combine(15, 15, 31, 3, 7, 7, 7, 3);    // PRIM
const Combine kTexel0 = combine(15, 15, 31, 1, 7, 7, 7, 1);  // TEXEL0
const Combine kTexel0Opaque = combine(15, 15, 31, 1, 7, 7, 7, 6);

float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A view of the picture: one character per pixel.
using View = std::function<char(uint32_t rgba)>;
View legend(std::map<uint32_t, char> m) {
  return [m](uint32_t c) {
    auto it = m.find(c);
    return it == m.end() ? '?' : it->second;
  };
}
View channel(int shift) {
  return [shift](uint32_t c) {
    if (c == kBg) return '.';
    return "0123456789ABCDEF"[(c >> (shift + 4)) & 15];
  };
}
const View kRed = channel(24), kGreen = channel(16), kBlue = channel(8);

class Geometry : public KitTest {
 public:
  using KitTest::kTexture;
  using KitTest::rdram;

  // The image cleared to kBg and its depth to the far plane; an orthographic
  // projection maps x, y in -8..8 onto the 16 pixels (y up) and z in -8..8
  // onto the depth range (-8 nearest); identity model-view.
  Builder scene(float proj_scale = 1.0f / 8.0f) {
    dlkit::write_viewport(rdram, kViewport, kW * 2, kH * 2, 0x1FF, kW * 2, kH * 2, 0x1FF);
    const float ortho[16] = {proj_scale, 0, 0, 0, 0, proj_scale, 0, 0, 0, 0, proj_scale, 0, 0, 0, 0, 1};
    dlkit::write_matrix(rdram, kProj, ortho);
    dlkit::write_matrix(rdram, kModel, kIdentity);
    m_next_vertex = kVerts;
    Builder b;
    b.scissor(0, 0, 0, kW * 4, kH * 4).rdp_othermode(3u << 20, 0);
    b.color_image(kFmtRgba, kSiz16, kW, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.color_image(kFmtRgba, kSiz32, kW, kImage).fill_color(kBg).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    b.depth_image(kDepth);
    // Perspective-correct, as the game draws its 3D scenes: the texture
    // coordinates of these lists are the ones that mode reads.
    b.rdp_othermode(kCycle1 | kPersp, 0).pipe_sync();
    b.viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
    b.geometry_mode(0, 0);
    return b;
  }
  // A perspective projection: eye at the origin looking down -z, a 90 degree
  // field, near 1 and far 100; z = -8 fills the image with x, y in -8..8.
  void perspective() {
    const float n = 1, f = 100;
    const float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    dlkit::write_matrix(rdram, kProj, p);
  }
  // Each load gets vertices of its own: the list runs after it is built.
  void vertices(Builder& b, const std::vector<Vertex>& v) {
    dlkit::write_vertices(rdram, m_next_vertex, v);
    b.vtx(m_next_vertex, static_cast<uint32_t>(v.size()), 0);
    m_next_vertex += static_cast<uint32_t>(v.size()) * gbi::kVertexBytes;
  }
  // A 16 x 16 texture of four-texel checks, red and white (RGBA16), as tile 0.
  void checker(Builder& b, uint32_t mask = 4, uint32_t cm = 0) {
    std::vector<uint8_t> tex;
    for (uint32_t t = 0; t < 16; t++) {
      for (uint32_t s = 0; s < 16; s++) {
        const uint16_t v = (((s / 4) + (t / 4)) & 1) ? 0xF801 : 0xFFFF;
        tex.push_back(static_cast<uint8_t>(v >> 8)), tex.push_back(static_cast<uint8_t>(v));
      }
    }
    load16(b, tex, 16, 16, mask, cm);
  }
  // An RGBA16 texture of w x h texels as tile 0 (with wrap masks of mask bits).
  void load16(Builder& b, const std::vector<uint8_t>& tex, uint32_t w, uint32_t h, uint32_t mask, uint32_t cm,
              uint32_t tile = 0, uint32_t tmem = 0) {
    gmem::copy_from_host(rdram, kTexture + tmem * 8, tex.data(), tex.size());
    const uint32_t line = (w * 2 + 7) / 8;
    b.texture_image(kFmtRgba, kSiz16, w, kTexture + tmem * 8);
    b.set_tile(kFmtRgba, kSiz16, line, tmem, 7, 0, 0, 0, 0, 0, 0, 0).load_sync();
    b.load_tile(7, 0, 0, (w - 1) * 4, (h - 1) * 4).pipe_sync();
    b.set_tile(kFmtRgba, kSiz16, line, tmem, tile, 0, cm, mask, 0, cm, mask, 0);
    b.tile_size(tile, 0, 0, (w - 1) * 4, (h - 1) * 4);
  }
  // Two triangles covering x0..x1, y0..y1 (model units) at depth z, with
  // texture coordinates s0..s1, t0..t1 (texels) and one colour.
  void quad(Builder& b, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t z, float s0, float t0, float s1,
            float t1, uint32_t rgba = 0xFFFFFFFF) {
    // At texture scale 0x8000 (one half), coordinates in 1/64 texel.
    auto st = [](float v) { return static_cast<int16_t>(std::lround(v * 64)); };
    const uint8_t r = rgba >> 24, g = (rgba >> 16) & 255, bl = (rgba >> 8) & 255, a = rgba & 255;
    vertices(b, {{x0, y1, z, st(s0), st(t0), r, g, bl, a},
                 {x1, y1, z, st(s1), st(t0), r, g, bl, a},
                 {x1, y0, z, st(s1), st(t1), r, g, bl, a},
                 {x0, y0, z, st(s0), st(t1), r, g, bl, a}});
    b.tri2(0, 3, 2, 0, 2, 1);
  }
  std::vector<std::string> picture(const View& view) const {
    std::vector<std::string> out;
    for (uint32_t y = 0; y < kH; y++) {
      std::string row;
      for (uint32_t x = 0; x < kW; x++) row += view(px32(kW, static_cast<int>(x), static_cast<int>(y)));
      out.push_back(row);
    }
    return out;
  }
  uint32_t m_next_vertex = kVerts;

  static std::string show(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows) s += "      \"" + r + "\",\n";
    return s;
  }
};

struct Case {
  const char* name;
  std::function<void(Geometry&, Builder&)> build;
  View view;
  std::vector<std::string> want;
};

const std::map<uint32_t, char> kChecks = {{kBg, '.'}, {0xF8F8F8FF, 'w'}, {0xFFFFFFFF, 'w'}, {0xFF0000FF, 'r'}};

// The 16 x 16 checker of four-texel checks, one texel a pixel.
const std::vector<std::string> kChecksOneToOne = {
    "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr",
    "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww",
    "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr", "wwwwrrrrwwwwrrrr",
    "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww", "rrrrwwwwrrrrwwww",
};

constexpr uint32_t kOpaqueZ = kZBoth;                         // z compare and update, no blending
constexpr uint32_t kXlu = 0x00504240;                         // IN * A + MEM * (1 - A), forced
constexpr uint32_t kCutOut = 0x00504240 & ~gbi::kForceBlend;  // no blending, alpha compare below
constexpr uint32_t kDecal = kZBoth | (gbi::kZModeDecal << 10);

void shade_mode(Builder& b, uint32_t geom = 0) {
  b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | geom);
  b.combine(kShade.w0, kShade.w1);
}
void texture_mode(Builder& b, const Combine& k = kTexel0Opaque) {
  b.texture(0x8000, 0x8000, 0, 0, true).combine(k.w0, k.w1);
}
Vertex v(int16_t x, int16_t y, int16_t z, uint32_t rgba = 0xFFFFFFFF, int16_t s = 0, int16_t t = 0) {
  return {x,
          y,
          z,
          s,
          t,
          static_cast<uint8_t>(rgba >> 24),
          static_cast<uint8_t>(rgba >> 16),
          static_cast<uint8_t>(rgba >> 8),
          static_cast<uint8_t>(rgba)};
}

const Case kCases[] = {
    {"a flat triangle in the primitive colour",
     [](Geometry& g, Builder& b) {
       b.combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0x30C040FF);
       g.vertices(b, {v(-6, -6, 0), v(6, -6, 0), v(-6, 6, 0)});
       b.tri1(0, 1, 2);
     },
     legend({{kBg, '.'}, {0x30C040FF, '#'}}),
     {
         "................",
         "................",
         "................",
         "..#.............",
         "..##............",
         "..###...........",
         "..####..........",
         "..#####.........",
         "..######........",
         "..#######.......",
         "..########......",
         "..#########.....",
         "..##########....",
         "..###########...",
         "................",
         "................",
     }},
    {"a shaded triangle: red rises to the right",
     [](Geometry& g, Builder& b) {
       shade_mode(b);
       g.vertices(b,
                  {v(-8, 8, 0, 0x000000FF), v(8, 8, 0, 0xFF0000FF), v(8, -8, 0, 0xFF0000FF), v(-8, -8, 0, 0x000000FF)});
       b.tri2(0, 3, 2, 0, 2, 1);
     },
     kRed,
     {
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
     }},
    {"a textured quad: the checks 1:1",
     [](Geometry& g, Builder& b) {
       texture_mode(b);
       g.checker(b);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 16, 16);
     },
     legend(kChecks), kChecksOneToOne},
    {"no perspective correction: coordinates at twice the texel count show the checks 1:1",
     [](Geometry& g, Builder& b) {
       b.othermode_h(19, 1, 0);
       texture_mode(b);
       g.checker(b);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 32, 32);
     },
     legend(kChecks), kChecksOneToOne},
    {"depth: two intersecting triangles, the nearer one shows on each side",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle1, kOpaqueZ);
       shade_mode(b, gbi::kGeomZBuffer);
       // Red nears to the right, green to the left: they cross at x = 0.
       g.vertices(
           b, {v(-8, 8, 6, 0xFF0000FF), v(8, 8, -6, 0xFF0000FF), v(8, -8, -6, 0xFF0000FF), v(-8, -8, 6, 0xFF0000FF),
               v(-8, 8, -6, 0x00FF00FF), v(8, 8, 6, 0x00FF00FF), v(8, -8, 6, 0x00FF00FF), v(-8, -8, -6, 0x00FF00FF)});
       b.tri2(0, 3, 2, 0, 2, 1).tri2(4, 7, 6, 4, 6, 5);
     },
     legend({{kBg, '.'}, {0xFF0000FF, 'R'}, {0x00FF00FF, 'G'}}),
     {
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
         "GGGGGGGGRRRRRRRR",
     }},
    {"near-plane clipping: a floor running from in front of the camera to behind it",
     [](Geometry& g, Builder& b) {
       g.perspective();
       b.combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFFFF00FF);
       // y = -2, from z = -40 (ahead) to z = +10 (behind the eye).
       g.vertices(b, {v(-4, -2, -40), v(4, -2, -40), v(4, -2, 10), v(-4, -2, 10)});
       b.tri2(0, 3, 2, 0, 2, 1);
     },
     legend({{kBg, '.'}, {0xFFFF00FF, '#'}}),
     {
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
         ".......##.......",
         ".....######.....",
         "...##########...",
         ".##############.",
         "################",
         "################",
         "################",
         "################",
     }},
    {"no culling draws both faces",
     [](Geometry& g, Builder& b) {
       b.combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFFFFFFFF);
       // Left: counter-clockwise on screen (front); right: clockwise (back).
       g.vertices(b, {v(-7, -6, 0), v(-1, -6, 0), v(-4, 6, 0), v(1, -6, 0), v(4, 6, 0), v(7, -6, 0)});
       b.tri2(0, 1, 2, 3, 4, 5);
     },
     legend({{kBg, '.'}, {0xFFFFFFFF, '#'}}),
     {
         "................",
         "................",
         "................",
         "................",
         "...##......##...",
         "...##......##...",
         "...##......##...",
         "...##......##...",
         "..####....####..",
         "..####....####..",
         "..####....####..",
         "..####....####..",
         ".######..######.",
         ".######..######.",
         "................",
         "................",
     }},
    {"back-face culling keeps the front face",
     [](Geometry& g, Builder& b) {
       b.geometry_mode(0, gbi::kGeomCullBack).combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFFFFFFFF);
       g.vertices(b, {v(-7, -6, 0), v(-1, -6, 0), v(-4, 6, 0), v(1, -6, 0), v(4, 6, 0), v(7, -6, 0)});
       b.tri2(0, 1, 2, 3, 4, 5);
     },
     legend({{kBg, '.'}, {0xFFFFFFFF, '#'}}),
     {
         "................",
         "................",
         "................",
         "................",
         "...##...........",
         "...##...........",
         "...##...........",
         "...##...........",
         "..####..........",
         "..####..........",
         "..####..........",
         "..####..........",
         ".######.........",
         ".######.........",
         "................",
         "................",
     }},
    {"front-face culling keeps the back face",
     [](Geometry& g, Builder& b) {
       b.geometry_mode(0, gbi::kGeomCullFront).combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFFFFFFFF);
       g.vertices(b, {v(-7, -6, 0), v(-1, -6, 0), v(-4, 6, 0), v(1, -6, 0), v(4, 6, 0), v(7, -6, 0)});
       b.tri2(0, 1, 2, 3, 4, 5);
     },
     legend({{kBg, '.'}, {0xFFFFFFFF, '#'}}),
     {
         "................",
         "................",
         "................",
         "................",
         "...........##...",
         "...........##...",
         "...........##...",
         "...........##...",
         "..........####..",
         "..........####..",
         "..........####..",
         "..........####..",
         ".........######.",
         ".........######.",
         "................",
         "................",
     }},
    {"a directional light from the right plus ambient on a fan of normals",
     [](Geometry& g, Builder& b) {
       shade_mode(b, gbi::kGeomLighting);
       dlkit::write_light(g.rdram, kLights, 0xC00000, 1, 0, 0);  // red, from +x
       dlkit::write_light(g.rdram, kLights + 16, 0x200000);      // ambient
       b.num_lights(1).light(1, kLights).light(2, kLights + 16);
       // A fan around the centre: normals turn from -x (unlit) through +z to +x (fully lit).
       std::vector<Vertex> fan = {dlkit::lit_vertex(0, 0, 0, 0, 0, 1)};
       for (int i = 0; i <= 4; i++) {
         const float a = 3.14159265f * static_cast<float>(i) / 4.0f;
         fan.push_back(dlkit::lit_vertex(static_cast<int16_t>(-8 + 4 * i), 8, 0, -std::cos(a), 0, std::sin(a)));
       }
       g.vertices(b, fan);
       b.tri2(0, 2, 1, 0, 3, 2).tri2(0, 4, 3, 0, 5, 4);
     },
     kRed,
     {
         "222222222468ABC.",
         ".222222224689A..",
         "..22222224689...",
         "...222222467....",
         "....2222246.....",
         ".....22224......",
         "......222.......",
         ".......2........",
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
         "................",
     }},
    {"a point light lights only the vertices within its radius",
     [](Geometry& g, Builder& b) {
       shade_mode(b, gbi::kGeomPointLights);
       // Eye space is model space here: the light sits at the upper-left corner, radius 12.
       // Slot 3 of the eight: the others are marked empty.
       for (uint32_t i = 0; i < 8; i++) {
         const uint32_t at = kLights + 64 + 16 * i;
         if (i == 3) {
           dlkit::write_point_light(g.rdram, at, -8, 8, 0, 0xF00000, 12);
         } else {
           dlkit::write_point_light(g.rdram, at, 0, 0, 0, 0, 0x8000);
         }
         b.point_light(i, at);
       }
       // A 3 x 3 grid of black vertices 8 apart.
       std::vector<Vertex> grid;
       for (int y = 0; y < 3; y++) {
         for (int x = 0; x < 3; x++)
           grid.push_back(v(static_cast<int16_t>(-8 + 8 * x), static_cast<int16_t>(8 - 8 * y), 0, 0x000000FF));
       }
       g.vertices(b, grid);
       for (uint32_t y = 0; y < 2; y++) {
         for (uint32_t x = 0; x < 2; x++) {
           const uint32_t k = y * 3 + x;
           b.tri2(k, k + 3, k + 4, k, k + 4, k + 1);
         }
       }
     },
     kRed,
     {
         "FDCBA87644332110",
         "DDBA986544332110",
         "CBBA876533332110",
         "BAA9875433332110",
         "A988765422222110",
         "8877664322221110",
         "7665544311111110",
         "6554433211110000",
         "4433221100000000",
         "4433221100000000",
         "3333221100000000",
         "3333221100000000",
         "2222211000000000",
         "1111111000000000",
         "1111111000000000",
         "0000000000000000",
     }},
    {"fog: a red floor fades to the blue fog colour with depth",
     [](Geometry& g, Builder& b) {
       // Fog in the first blender cycle, as the game's fog modes: FOG * shade alpha + IN * (1 - shade alpha).
       b.rdp_othermode(kCycle2, 0xC8000000 | 0x00100000 | gbi::kForceBlend).fog_color(0x0000FFFF);
       shade_mode(b, gbi::kGeomFog);
       b.fog(128000 / 1000, (500 - 0) * 256 / 1000);  // fog from the near plane (0) to the far plane (1000)
       // A slope from z = -8 (left, nearest) to z = 8 (right, farthest).
       g.vertices(
           b, {v(-8, 8, -8, 0xFF0000FF), v(8, 8, 8, 0xFF0000FF), v(8, -8, 8, 0xFF0000FF), v(-8, -8, -8, 0xFF0000FF)});
       b.tri2(0, 3, 2, 0, 2, 1);
     },
     kBlue,
     {
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
         "00123456789ABCDE",
     }},
    {"wrap: the checks repeat past the texture's edge",
     [](Geometry& g, Builder& b) {
       texture_mode(b);
       g.checker(b, 3, 0);  // mask 3: an 8-texel period
       g.quad(b, -8, -8, 8, 8, 0, -4, 0, 12, 1);
     },
     legend(kChecks),
     {
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
         "rrrrwwwwrrrrwwww",
     }},
    {"mirror: every other period runs backwards",
     [](Geometry& g, Builder& b) {
       texture_mode(b);
       g.checker(b, 3, gbi::kTexMirror);
       g.quad(b, -8, -8, 8, 8, 0, -4, 0, 12, 1);
     },
     legend(kChecks),
     {
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
         "wwwwwwwwrrrrrrrr",
     }},
    {"clamp: the edge texels stretch",
     [](Geometry& g, Builder& b) {
       texture_mode(b);
       g.checker(b, 0, gbi::kTexClamp);
       g.quad(b, -8, -8, 8, 8, 0, 8, 0, 24, 1);  // the right half reads past the last texel
     },
     legend(kChecks),
     {
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
         "wwwwrrrrrrrrrrrr",
     }},
    {"bilinear: a black and white 2 x 1 texture blends across the middle",
     [](Geometry& g, Builder& b) {
       b.othermode_h(12, 2, kBilinear);
       texture_mode(b);
       g.load16(b, {0x00, 0x01, 0xFF, 0xFF}, 2, 1, 0, gbi::kTexClamp);
       g.quad(b, -8, -8, 8, 8, 0, -0.5f, 0, 1.5f, 1);
     },
     kRed,
     {
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
         "0000024689BDFFFF",
     }},
    {"two cycles: TEXEL0 (columns) times TEXEL1 (rows)",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle2 | kPersp, 0);
       b.texture(0x8000, 0x8000, 0, 0, true);
       // Cycle 1: (TEXEL0 - 0) * TEXEL1 + 0, alpha 1; cycle 2: COMBINED.
       const uint32_t w0 = (1u << 20) | (2u << 15) | (7u << 12) | (7u << 9) | (15u << 5) | 31u;
       const uint32_t w1 = (15u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (7u << 15) | (7u << 12) | (6u << 9) |
                           (0u << 6) | (7u << 3) | 0u;
       b.combine(w0, w1);
       std::vector<uint8_t> col_tex, row_tex;
       for (uint32_t t = 0; t < 16; t++) {
         for (uint32_t s = 0; s < 16; s++) {
           const uint16_t c = ((s / 4) & 1) ? 0x0001 : 0xFFFF;
           const uint16_t r = ((t / 8) & 1) ? 0xF801 : 0x07FF;
           col_tex.push_back(static_cast<uint8_t>(c >> 8)), col_tex.push_back(static_cast<uint8_t>(c));
           row_tex.push_back(static_cast<uint8_t>(r >> 8)), row_tex.push_back(static_cast<uint8_t>(r));
         }
       }
       g.load16(b, col_tex, 16, 16, 4, 0, 0, 0);
       g.load16(b, row_tex, 16, 16, 4, 0, 1, 64);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 16, 16);
     },
     legend(
         {{kBg, '.'}, {0x000000FF, 'k'}, {0x00FFFFFF, 'c'}, {0xFF0000FF, 'r'}, {0x00F8F8FF, 'c'}, {0xF80000FF, 'r'}}),
     {
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "cccckkkkcccckkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
         "rrrrkkkkrrrrkkkk",
     }},
    {"opaque: the second surface replaces the first",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle1, 0).combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFF000080);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 0, 0);
       b.prim_color(0, 0, 0x0000FF80);
       g.quad(b, -4, -4, 4, 4, 0, 0, 0, 0, 0);
     },
     legend({{kBg, '.'}, {0xFF000080, 'R'}, {0x0000FF80, 'B'}}),
     {
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRBBBBBBBBRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
     }},
    {"translucent: half-alpha blue over red",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle1, 0).combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xFF0000FF);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 0, 0);
       b.rdp_othermode(kCycle1, kXlu).prim_color(0, 0, 0x0000FF80);
       g.quad(b, -4, -4, 4, 4, 0, 0, 0, 0, 0);
     },
     legend({{kBg, '.'}, {0xFF0000FF, 'R'}, {0x7F008080, 'm'}}),
     {
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRmmmmmmmmRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
     }},
    {"alpha cut-out: texels below the blend colour's alpha are dropped",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle1 | kPersp, kCutOut | gbi::kAlphaCompareThreshold).blend_color(0x00000080);
       texture_mode(b, kTexel0);
       // A 16 x 1 intensity-alpha ramp: texel s has alpha 16 s + 8.
       std::vector<uint8_t> ramp;
       for (uint32_t s = 0; s < 16; s++) ramp.push_back(0xFF), ramp.push_back(static_cast<uint8_t>(16 * s + 8));
       gmem::copy_from_host(g.rdram, g.kTexture, ramp.data(), ramp.size());
       b.texture_image(kFmtIa, kSiz16, 16, g.kTexture).set_tile(kFmtIa, kSiz16, 4, 0, 7, 0, 0, 0, 0, 0, 0, 0);
       b.load_sync().load_tile(7, 0, 0, 15 * 4, 0).pipe_sync();
       b.set_tile(kFmtIa, kSiz16, 4, 0, 0, 0, gbi::kTexClamp, 0, 0, 0, 4, 0).tile_size(0, 0, 0, 15 * 4, 0);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 16, 1);
     },
     [](uint32_t c) { return c == kBg ? '.' : ((c >> 8) == 0xFFFFFF ? '#' : '?'); },
     {
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
         "........########",
     }},
    {"decal: drawn where it lies on the surface, not where it lies behind",
     [](Geometry& g, Builder& b) {
       b.rdp_othermode(kCycle1, kOpaqueZ).geometry_mode(0, gbi::kGeomZBuffer).combine(kPrim.w0, kPrim.w1);
       b.prim_color(0, 0, 0xFF0000FF);
       g.quad(b, -8, -8, 8, 8, 0, 0, 0, 0, 0);
       b.rdp_othermode(kCycle1, kDecal).prim_color(0, 0, 0x00FF00FF);
       g.quad(b, -6, -6, 0, 6, 0, 0, 0, 0, 0);  // on the surface
       g.quad(b, 2, -6, 6, 6, 2, 0, 0, 0, 0);   // a little behind it
     },
     legend({{kBg, '.'}, {0xFF0000FF, 'R'}, {0x00FF00FF, 'G'}}),
     {
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRGGGGGGRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
         "RRRRRRRRRRRRRRRR",
     }},
};

TEST_F(Geometry, GoldenImages) {
  for (const Case& c : kCases) {
    Builder b = scene();
    c.build(*this, b);
    run(b);
    const auto got = picture(c.view);
    EXPECT_EQ(got, c.want) << c.name << ":\n" << show(got);
  }
}

}  // namespace

// Every texture format on a 16 x 16 texture, drawn 1:1 by two triangles,
// against the texels decoded by hand: a pattern of bytes whose value at
// (s, t) is known.
struct TexFormat {
  const char* name;
  uint32_t fmt, siz;
  uint32_t tlut;  // other-mode H texture look-up: 0 none, 2 RGBA16, 3 IA16
};

uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t rgba16(uint32_t v) {
  return (expand5(v >> 11) << 24) | (expand5((v >> 6) & 31) << 16) | (expand5((v >> 1) & 31) << 8) |
         ((v & 1) ? 255 : 0);
}
uint32_t ia16(uint32_t v) { return ((v >> 8) * 0x01010100u) | (v & 255); }
uint32_t grey(uint32_t i, uint32_t a) { return i * 0x01010100u | a; }

// The palette: entry i as RGBA16 (i, 255 - i, i / 2 in five bits, alpha on even i); read as IA16 it is its two bytes.
uint16_t palette_entry(uint32_t i) {
  return static_cast<uint16_t>(((i & 31) << 11) | (((255 - i) & 31) << 6) | (((i / 2) & 31) << 1) | ((i & 1) ? 0 : 1));
}
// The texel value (index, intensity or colour bits) at (s, t).
uint32_t texel_value(uint32_t siz, uint32_t s, uint32_t t) {
  const uint32_t n = s * 7 + t * 13 + s * t;
  switch (siz) {
    case 0: return n & 15;
    case 1: return (n * 5 + 3) & 255;
    case 2: return (n * 2654435761u) >> 16;
    default: return n * 2654435761u;
  }
}

TEST_F(Geometry, TrianglesSampleEveryTextureFormat) {
  const TexFormat formats[] = {
      {"CI4, RGBA16 palette", kFmtCi, kSiz4, 2},
      {"CI4, IA16 palette", kFmtCi, kSiz4, 3},
      {"CI8, RGBA16 palette", kFmtCi, kSiz8, 2},
      {"CI8, IA16 palette", kFmtCi, kSiz8, 3},
      {"I4", kFmtI, kSiz4, 0},
      {"I8", kFmtI, kSiz8, 0},
      {"IA4", kFmtIa, kSiz4, 0},
      {"IA8", kFmtIa, kSiz8, 0},
      {"IA16", kFmtIa, kSiz16, 0},
      {"RGBA16", kFmtRgba, kSiz16, 0},
      {"RGBA32", kFmtRgba, kSiz32, 0},
  };
  std::vector<uint8_t> pal;
  for (uint32_t i = 0; i < 256; i++)
    pal.push_back(static_cast<uint8_t>(palette_entry(i) >> 8)), pal.push_back(static_cast<uint8_t>(palette_entry(i)));
  gmem::copy_from_host(rdram, kPalette, pal.data(), pal.size());
  for (const TexFormat& f : formats) {
    // The texture's bytes, row after row, and the colours it stands for.
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> want;
    for (uint32_t t = 0; t < 16; t++) {
      for (uint32_t s = 0; s < 16; s++) {
        const uint32_t v = texel_value(f.siz, s, t);
        uint32_t c;
        switch (f.siz) {
          case 0:
            if (f.siz == 0 && (s & 1))
              bytes.back() |= static_cast<uint8_t>(v);
            else
              bytes.push_back(static_cast<uint8_t>(v << 4));
            c = f.fmt == kFmtCi
                    ? 0
                    : (f.fmt == kFmtIa ? grey(((v >> 1) << 5) | ((v >> 1) << 2) | ((v >> 1) >> 1), (v & 1) * 255)
                                       : grey(v * 17, v * 17));
            if (f.fmt == kFmtCi) c = f.tlut == 3 ? ia16(palette_entry(v)) : rgba16(palette_entry(v));
            break;
          case 1:
            bytes.push_back(static_cast<uint8_t>(v));
            if (f.fmt == kFmtCi)
              c = f.tlut == 3 ? ia16(palette_entry(v)) : rgba16(palette_entry(v));
            else
              c = f.fmt == kFmtIa ? grey((v >> 4) * 17, (v & 15) * 17) : grey(v, v);
            break;
          case 2:
            bytes.push_back(static_cast<uint8_t>(v >> 8)), bytes.push_back(static_cast<uint8_t>(v));
            c = f.fmt == kFmtIa ? ia16(v) : rgba16(v);
            break;
          default:
            for (int k = 3; k >= 0; k--) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
            c = v;
            break;
        }
        want.push_back(c);
      }
    }
    gmem::copy_from_host(rdram, kTexture, bytes.data(), bytes.size());
    Builder b = scene();
    // The combined alpha is the texel's, and nothing blends: the image keeps it.
    texture_mode(b, kTexel0);
    if (f.tlut) {
      b.othermode_h(14, 2, f.tlut << 14);
      b.texture_image(kFmtRgba, kSiz16, 256, kPalette).set_tile(kFmtRgba, kSiz4, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0);
      b.load_sync().load_tlut(7, 256).pipe_sync();
    }
    // 4-bit texels load as 8-bit ones of half the width.
    const uint32_t load_siz = f.siz == kSiz4 ? kSiz8 : f.siz, load_w = f.siz == kSiz4 ? 8 : 16;
    const uint32_t line = (16u << f.siz) / 2 / 8;  // 64-bit words a row
    b.texture_image(static_cast<gbi::ImageFormat>(f.fmt), static_cast<gbi::TexelSize>(load_siz), load_w, kTexture);
    b.set_tile(static_cast<gbi::ImageFormat>(f.fmt), static_cast<gbi::TexelSize>(load_siz), line, 0, 7, 0, 0, 0, 0, 0,
               0, 0);
    b.load_sync().load_tile(7, 0, 0, (load_w - 1) * 4, 15 * 4).pipe_sync();
    b.set_tile(static_cast<gbi::ImageFormat>(f.fmt), static_cast<gbi::TexelSize>(f.siz), line, 0, 0, 0, 0, 4, 0, 0, 4,
               0);
    b.tile_size(0, 0, 0, 15 * 4, 15 * 4);
    quad(b, -8, -8, 8, 8, 0, 0, 0, 16, 16);
    run(b);
    int wrong = 0;
    for (uint32_t i = 0; i < 256 && wrong < 4; i++) {
      const uint32_t got = px32(kW, static_cast<int>(i % 16), static_cast<int>(i / 16));
      if (got != want[i]) {
        ADD_FAILURE() << f.name << " at (" << i % 16 << ", " << i / 16 << "): " << std::hex << got << " want "
                      << want[i];
        wrong++;
      }
    }
  }
}

// A checkerboard floor tilted away from the camera, against the projection
// worked out exactly: the texel each pixel shows is the one under the ray
// through the pixel's sample point (its upper-left corner). Pixels whose
// exact texel lies within 0.05 texel of a check's edge are not compared.
TEST_F(Geometry, PerspectiveCorrectTexturingOfATiltedQuad) {
  Builder b = scene();
  perspective();
  b.othermode_h(19, 1, kPersp);
  texture_mode(b);
  checker(b);
  // The floor y = -4 from z = -4 (near, the image's bottom) to z = -20, x in -8..8; s across, t into the distance.
  vertices(b, {v(-8, -4, -20, 0xFFFFFFFF, 0, 0), v(8, -4, -20, 0xFFFFFFFF, 16 * 64, 0),
               v(8, -4, -4, 0xFFFFFFFF, 16 * 64, 16 * 64), v(-8, -4, -4, 0xFFFFFFFF, 0, 16 * 64)});
  b.tri2(0, 3, 2, 0, 2, 1);
  run(b);
  int compared = 0;
  for (int y = 0; y < static_cast<int>(kH); y++) {
    for (int x = 0; x < static_cast<int>(kW); x++) {
      // The ray through (x, y): ndc = (x / 8 - 1, 1 - y / 8); on the plane y = -4 the eye distance is -4 / ndc_y.
      const double nx = x / 8.0 - 1.0, ny = 1.0 - y / 8.0;
      if (ny >= 0) continue;
      const double depth = -4.0 / ny;  // -z
      if (depth < 4 || depth > 20) continue;
      const double wx = nx * depth;
      if (wx < -8 || wx >= 8) continue;
      const double s = (wx + 8) / 16 * 16, t = (depth - 4) / 16 * 16;  // t: 0 at the near edge
      const double tt = 16 - t;                                        // the far edge has t = 0
      auto near_edge = [](double c) { return std::fabs(c / 4 - std::round(c / 4)) * 4 < 0.05; };
      if (near_edge(s) || near_edge(tt)) continue;
      const bool red = ((static_cast<int>(s) / 4 + static_cast<int>(tt) / 4) & 1) != 0;
      EXPECT_EQ(px32(kW, x, y), red ? 0xFF0000FFu : 0xFFFFFFFFu) << "(" << x << ", " << y << ")";
      compared++;
    }
  }
  EXPECT_GT(compared, 40);
}

// G_CULLDL ends the list it is in (a called list returns to its caller) when
// its vertices all lie beyond one plane of the view, and only then.
TEST_F(Geometry, CullListEndsTheListWhenEveryVertexIsBeyondOnePlane) {
  struct CullCase {
    const char* name;
    std::vector<Vertex> probe;
    bool culled;
  };
  const CullCase cases[] = {
      {"all left of the view", {v(-30, -4, 0), v(-20, -4, 0), v(-30, 4, 0), v(-20, 4, 0)}, true},
      {"all above the view", {v(-4, 20, 0), v(4, 20, 0), v(-4, 30, 0), v(4, 30, 0)}, true},
      {"all nearer than the near plane", {v(-4, -4, -12), v(4, -4, -12), v(-4, 4, -12), v(4, 4, -12)}, true},
      {"all beyond the far plane", {v(-4, -4, 12), v(4, -4, 12), v(-4, 4, 12), v(4, 4, 12)}, true},
      {"outside, but left and right: no one plane", {v(-30, -4, 0), v(30, -4, 0), v(-30, 4, 0), v(30, 4, 0)}, false},
      {"one vertex inside", {v(-30, -4, 0), v(-20, -4, 0), v(-30, 4, 0), v(0, 0, 0)}, false},
  };
  constexpr uint32_t kSub = kList + 0x1000;
  for (const CullCase& c : cases) {
    Builder b = scene();
    b.combine(kPrim.w0, kPrim.w1);
    // The called list: the probe, the cull, then a green square on the left half.
    Builder sub;
    dlkit::write_vertices(rdram, kVerts + 0x800, c.probe);
    sub.vtx(kVerts + 0x800, 4, 0).cull_dl(0, 3);
    sub.prim_color(0, 0, 0x00FF00FF);
    dlkit::write_vertices(rdram, kVerts + 0x900, {v(-8, -8, 0), v(0, -8, 0), v(0, 8, 0), v(-8, 8, 0)});
    sub.vtx(kVerts + 0x900, 4, 4).tri2(4, 5, 6, 4, 6, 7).end_dl();
    sub.write(rdram, kSub);
    // The caller goes on after it: a red square on the right half.
    b.dl(kSub).prim_color(0, 0, 0xFF0000FF);
    dlkit::write_vertices(rdram, kVerts + 0xA00, {v(0, -8, 0), v(8, -8, 0), v(8, 8, 0), v(0, 8, 0)});
    b.vtx(kVerts + 0xA00, 4, 0).tri2(0, 1, 2, 0, 2, 3);
    run(b);
    EXPECT_EQ(px32(kW, 4, 8), c.culled ? kBg : 0x00FF00FFu) << c.name;
    EXPECT_EQ(px32(kW, 12, 8), 0xFF0000FFu) << c.name << ": the caller goes on";
  }
}

// G_BRANCH_Z branches (for good, not a call) when the vertex's screen depth,
// in the viewport's units as 16.16, is at or nearer than the word.
TEST_F(Geometry, BranchZBranchesWhenTheVertexIsAtOrNearerThanTheDepth) {
  struct BranchCase {
    int16_t z;           // the vertex's model z (-8 nearest, 8 farthest)
    uint32_t threshold;  // 16.16 viewport depth units; z = 0 lies at 0x1FF
    bool taken;
  };
  const BranchCase cases[] = {
      {0, 0x01FF0000, true},   // equal
      {0, 0x01FEFFFF, false},  // just beyond
      {-4, 0x01FF0000, true},  // nearer
      {4, 0x01FF0000, false},  // farther
      {4, 0x02FF0000, true},   // farther, under a farther depth
  };
  constexpr uint32_t kTarget = kList + 0x1000;
  for (const BranchCase& c : cases) {
    Builder b = scene();
    b.combine(kPrim.w0, kPrim.w1);
    Builder target;
    target.prim_color(0, 0, 0x00FF00FF);
    dlkit::write_vertices(rdram, kVerts + 0x900, {v(-8, -8, 0), v(8, -8, 0), v(8, 8, 0), v(-8, 8, 0)});
    target.vtx(kVerts + 0x900, 4, 4).tri2(4, 5, 6, 4, 6, 7).end_dl();
    target.write(rdram, kTarget);
    vertices(b, {v(0, 0, c.z)});
    b.branch_z(kTarget, 0, c.threshold);
    // Falling through draws red.
    b.prim_color(0, 0, 0xFF0000FF);
    vertices(b, {v(-8, -8, 0), v(8, -8, 0), v(8, 8, 0), v(-8, 8, 0)});
    b.tri2(0, 1, 2, 0, 2, 3);
    run(b);
    EXPECT_EQ(px32(kW, 8, 8), c.taken ? 0x00FF00FFu : 0xFF0000FFu) << "z " << c.z << " against " << c.threshold;
  }
}

// Texture-coordinate generation: s and t from the normal against the look-at
// X and Y directions, (dot + 1) / 2 across the texture (env-map), or the
// angle's share of a half turn (linear). A texture whose texel (s, t) holds
// red 8 s and green 8 t shows the coordinates a flat triangle gets.
TEST_F(Geometry, TextureGenerationPlacesTheTextureByTheNormal) {
  struct GenCase {
    float nx, ny, nz;
    bool linear;
    uint32_t s, t;  // the texel
  };
  const GenCase cases[] = {
      {0, 0, 1, false, 8, 8},                                         // across both directions: the middle
      {0, 0, 1, true, 8, 8},         {0.6f, 0.8f, 0, false, 12, 14},  // (1.6, 1.8) / 2 of 16 texels
      {0.6f, 0.8f, 0, true, 11, 12},                                  // 1 - acos(0.6) / pi, 1 - acos(0.8) / pi
      {-0.6f, 0, 0.8f, false, 3, 8}, {-0.6f, 0, 0.8f, true, 4, 8},
  };
  std::vector<uint8_t> tex;
  for (uint32_t t = 0; t < 16; t++) {
    for (uint32_t s = 0; s < 16; s++) {
      const uint16_t c = static_cast<uint16_t>((s << 12) | (t << 7) | 1);  // five-bit red 2 s, green 2 t
      tex.push_back(static_cast<uint8_t>(c >> 8)), tex.push_back(static_cast<uint8_t>(c));
    }
  }
  dlkit::write_light(rdram, kLights, 0, 1, 0, 0);       // look-at X
  dlkit::write_light(rdram, kLights + 16, 0, 0, 1, 0);  // look-at Y
  for (const GenCase& c : cases) {
    Builder b = scene();
    load16(b, tex, 16, 16, 4, 0);
    b.look_at(kLights, kLights + 16);
    // At a texture scale of 1/64 the generated 0..32768 covers the 16 texels.
    b.texture(0x400, 0x400, 0, 0, true).combine(kTexel0Opaque.w0, kTexel0Opaque.w1);
    b.geometry_mode(0, gbi::kGeomTextureGen | (c.linear ? gbi::kGeomTextureGenLinear : 0));
    vertices(b, {dlkit::lit_vertex(-8, -8, 0, c.nx, c.ny, c.nz), dlkit::lit_vertex(8, -8, 0, c.nx, c.ny, c.nz),
                 dlkit::lit_vertex(0, 8, 0, c.nx, c.ny, c.nz)});
    b.tri1(0, 1, 2);
    run(b);
    const uint32_t got = px32(kW, 8, 8);
    EXPECT_EQ(((got >> 24) >> 3) / 2, c.s) << (c.linear ? "linear " : "env-map ") << c.nx << " " << c.ny << " " << c.nz;
    EXPECT_EQ((((got >> 16) & 255) >> 3) / 2, c.t)
        << (c.linear ? "linear " : "env-map ") << c.nx << " " << c.ny << " " << c.nz;
  }
}

// The texture LOD's choice of tiles and fraction, seen through a trilinear
// 2-cycle combine, (TEXEL1 - TEXEL0) * LOD_FRACTION + TEXEL0, over tiles
// whose one texel is 32 times their number: the red channel is 32 (tile +
// fraction). The base tile is 1, with 3 levels; a quad of 16 pixels spans
// the given texels, so the LOD is texels / 16.
TEST_F(Geometry, TextureLodPicksTilesAndFractionByModeAndLevel) {
  struct LodCase {
    const char* name;
    bool lod;
    uint32_t detail;
    float texels;
    uint32_t min_level;
    uint32_t red;
  };
  const LodCase cases[] = {
      {"LOD off: the fraction is the LOD itself", false, gbi::kDetailClamp, 8, 0, 48},  // 32 + 32 * 127 / 256
      {"magnified, clamp: the base tile", true, gbi::kDetailClamp, 8, 0, 32},
      {"magnified, sharpen: away from the next level", true, gbi::kDetailSharpen, 8, 0, 16},  // fraction -127
      {"magnified, detail: towards the detail tile", true, gbi::kDetailDetail, 8, 0, 48},     // fraction 127
      {"magnified, detail: at least the minimum level", true, gbi::kDetailDetail, 14.4f, 200, 57},
      {"level 1", true, gbi::kDetailClamp, 32, 0, 64},
      {"half way to level 2", true, gbi::kDetailClamp, 48, 0, 80},  // fraction 128
      {"level 1, detail: one tile on", true, gbi::kDetailDetail, 32, 0, 96},
  };
  // Tile k: one I8 texel of 32 k, from TMEM word k, clamped.
  std::vector<uint8_t> tex;
  for (uint32_t k = 0; k < 8; k++) tex.insert(tex.end(), 8, static_cast<uint8_t>(32 * k));
  for (const LodCase& c : cases) {
    Builder b = scene();
    gmem::copy_from_host(rdram, kTexture, tex.data(), tex.size());
    b.texture_image(kFmtI, kSiz8, 8, kTexture).set_tile(kFmtI, kSiz8, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0).load_sync();
    b.load_tile(7, 0, 0, 7 * 4, 7 * 4).pipe_sync();
    for (uint32_t k = 0; k < 7; k++) {
      b.set_tile(kFmtI, kSiz8, 1, k, k, 0, gbi::kTexClamp, 0, 0, gbi::kTexClamp, 0, 0).tile_size(k, 0, 0, 0, 0);
    }
    b.rdp_othermode(kCycle2 | kPersp | (c.lod ? 1u << 16 : 0) | (c.detail << 17), 0);
    // Cycle 0: (TEXEL1 - TEXEL0) * LOD_FRACTION + TEXEL0, alpha 1; cycle 1: COMBINED.
    const uint32_t w0 = (2u << 20) | (13u << 15) | (7u << 12) | (7u << 9) | (15u << 5) | 31u;
    const uint32_t w1 = (1u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (1u << 15) | (7u << 12) | (6u << 9) |
                        (0u << 6) | (7u << 3) | 0u;
    b.combine(w0, w1).prim_color(c.min_level, 0, 0);
    b.texture(0x8000, 0x8000, 3, 1, true);
    quad(b, -8, -8, 8, 8, 0, 0, 0, c.texels, c.texels);
    run(b);
    EXPECT_EQ(px32(kW, 8, 8) >> 24, c.red) << c.name;
  }
}

// Without a depth test the last triangle over a pixel wins: many overlapping
// triangles, more than one chunk of them, come out the same on one drawing
// thread and on several, so every worker draws its strips in list order.
TEST_F(Geometry, ManyOverlappingTrianglesDrawInListOrderOnAnyNumberOfThreads) {
  auto draw = [&](uint32_t threads) {
    RT64::rt64_device_set_threads(app.get(), threads);
    Builder b = scene();
    b.combine(kPrim.w0, kPrim.w1);
    std::vector<Vertex> verts;
    for (int i = 0; i < 30; i++) {
      const auto x = static_cast<int16_t>(i % 7 - 9), y = static_cast<int16_t>(i % 5 - 8);  // overlapping
      verts.push_back(v(x, y, 0)), verts.push_back(v(static_cast<int16_t>(x + 12), y, 0));
      verts.push_back(v(x, static_cast<int16_t>(y + 14), 0));
    }
    dlkit::write_vertices(rdram, kVerts, verts);  // 30 triangles, loaded ten at a time
    for (int n = 0; n < 2000; n++) {
      const int first = (n % 3) * 30;
      if (n % 10 == 0) b.vtx(kVerts + static_cast<uint32_t>(first) * gbi::kVertexBytes, 30, 0);
      b.prim_color(0, 0,
                   0x01000000u * static_cast<uint32_t>(n & 255) + 0x00FF00FFu * static_cast<uint32_t>(n / 256 + 1));
      const auto t = static_cast<uint32_t>(n % 10) * 3;
      b.tri1(t, t + 1, t + 2);
    }
    run(b);
    std::vector<uint32_t> px;
    for (uint32_t y = 0; y < kH; y++) {
      for (uint32_t x = 0; x < kW; x++) px.push_back(px32(kW, static_cast<int>(x), static_cast<int>(y)));
    }
    return px;
  };
  const auto one = draw(1);
  EXPECT_EQ(draw(4), one);
  EXPECT_EQ(draw(8), one);
  EXPECT_NE(std::count(one.begin(), one.end(), kBg), static_cast<long>(one.size())) << "something was drawn";
}

// Images that share memory but lay their rows out otherwise (another start,
// or another pixel size from the same start): the rows of one image that a
// drawing thread's band holds lie in other bands of the other. Each case's
// memory comes out as on one thread: with the strips drawn in one fixed
// order (the workers held), and by every worker.
TEST_F(Geometry, ImagesSharingMemoryInOtherRowsDrawAsOnOneThread) {
  struct Case {
    const char* name;
    std::function<void(Geometry&, Builder&)> build;
  };
  const Case cases[] = {
      {"a fogged perspective floor in a 16-bit image from the 32-bit image's middle row",
       [](Geometry& g, Builder& b) {
         g.perspective();
         b.color_image(kFmtRgba, kSiz16, kW, kImage + kW * kH * 2);
         // Fog colour by shade alpha over the combined colour, forced, in one cycle.
         const uint32_t fog_blend = (3u << 30) | (2u << 26) | (3u << 28) | (2u << 24);
         b.rdp_othermode(kCycle1 | kPersp | kBilinear, fog_blend | gbi::kForceBlend | kZBoth);
         b.fog_color(0x8090A0FF);
         texture_mode(b, combine(1, 15, 4, 7, 7, 7, 7, 4));  // TEXEL0 * SHADE, alpha SHADE
         g.checker(b);
         b.geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomFog);
         b.fog(128000 / 300, (500 - 700) * 256 / 300);
         g.vertices(b, {v(-8, -4, -60, 0xFFC080FF, 0, 0), v(8, -4, -60, 0x80FFC0FF, 16 * 64, 0),
                        v(8, -4, -3, 0xC080FFFF, 16 * 64, 16 * 64), v(-8, -4, -3, 0xFFFFFFFF, 0, 16 * 64)});
         b.tri2(0, 3, 2, 0, 2, 1);
       }},
      {"a 32-bit triangle over a 16-bit fill of the same start",
       [](Geometry& g, Builder& b) {
         b.rdp_othermode(3u << 20, 0).color_image(kFmtRgba, kSiz16, kW, kImage);
         b.fill_color(0x07C107C1).fill_rect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
         b.rdp_othermode(kCycle1, 0).pipe_sync().color_image(kFmtRgba, kSiz32, kW, kImage);
         b.combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0xC03020FF);
         g.vertices(b, {v(-8, -8, 0), v(8, -8, 0), v(-8, 8, 0)});
         b.tri1(0, 1, 2);
       }},
  };
  for (const Case& c : cases) {
    auto draw = [&](uint32_t threads, bool held) {
      RT64::rt64_device_set_threads(app.get(), threads);
      app->device->queue.hold_workers(held);
      Builder b = scene();
      c.build(*this, b);
      run(b);
      app->device->queue.hold_workers(false);
      std::vector<uint32_t> words;  // the 32-bit image's memory, which both images lie in
      for (uint32_t y = 0; y < kH; y++) {
        for (uint32_t x = 0; x < kW; x++) words.push_back(px32(kW, static_cast<int>(x), static_cast<int>(y)));
      }
      return words;
    };
    const auto one = draw(1, false);
    EXPECT_EQ(draw(8, true), one) << c.name << ", strips in one order";
    EXPECT_EQ(draw(8, false), one) << c.name << ", every worker";
    EXPECT_GT(std::count(one.begin(), one.end(), kBg), 0) << c.name << ": some of the clear shows";
    EXPECT_LT(std::count(one.begin(), one.end(), kBg), static_cast<long>(one.size()))
        << c.name << ": something was drawn";
  }
}

// More primitives of one state than the draw queue holds at once: it draws
// what it has and goes on, and the last triangle still lands on top.
TEST_F(Geometry, AListLongerThanTheQueueDrawsInFull) {
  Builder b = scene();
  b.combine(kPrim.w0, kPrim.w1).prim_color(0, 0, 0x00FF00FF);
  vertices(b, {v(-8, -8, 0), v(8, -8, 0), v(8, 8, 0), v(-8, 8, 0)});
  for (int i = 0; i < 140000; i++) b.tri2(0, 1, 2, 0, 2, 3);
  b.prim_color(0, 0, 0xFF0000FF).tri1(0, 1, 2);
  run(b);
  EXPECT_EQ(px32(kW, 12, 12), 0xFF0000FFu);  // the last triangle's half
  EXPECT_EQ(px32(kW, 4, 4), 0x00FF00FFu);
}

// A fogged floor in two cycles (texel 0 times shade, passed on; the blender
// mixing the fog colour in by the fog's shade alpha), drawn by the pixel loop
// made for that form and by the general one (which an alpha compare against
// a blend alpha of 0 takes, without changing a pixel): the same picture, in
// 32-bit and 16-bit images, with point and bilinear sampling.
TEST_F(Geometry, FoggedTwoCycleSurfacesMatchTheGeneralPixelPipeline) {
  for (const uint32_t filter : {0u, kBilinear}) {
    for (const gbi::TexelSize siz : {kSiz32, kSiz16}) {
      auto draw = [&](bool general, bool fogged) {
        Builder b = scene();
        perspective();
        b.color_image(kFmtRgba, siz, kW, kImage);
        const uint32_t fog_blend = (3u << 30) | (2u << 26) | (0u << 22) | (0u << 18),
                       pass = (0u << 28) | (0u << 24) | (1u << 20) | (1u << 16);
        b.rdp_othermode(kCycle2 | kPersp | filter, fog_blend | pass | kZBoth | gbi::kAaEnable | gbi::kImageRead |
                                                       gbi::kAlphaFromCoverage |
                                                       (general ? gbi::kAlphaCompareThreshold : 0));
        b.blend_color(0x00000000).fog_color(0x8090A0FF);
        uint32_t w0, w1;
        // Cycle 0: TEXEL0 * SHADE, alpha SHADE; cycle 1: COMBINED.
        w0 = (1u << 20) | (4u << 15) | (7u << 12) | (7u << 9) | (15u << 5) | 31u;
        w1 = (15u << 28) | (15u << 24) | (7u << 21) | (7u << 18) | (7u << 15) | (7u << 12) | (4u << 9) | (0u << 6) |
             (7u << 3) | 0u;
        b.texture(0x8000, 0x8000, 0, 0, true).combine(w0, w1);
        checker(b);
        b.geometry_mode(0,
                        gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | (fogged ? gbi::kGeomFog : 0));
        b.fog(128000 / 300, (500 - 700) * 256 / 300);
        vertices(b, {v(-8, -4, -60, 0xFFC080FF, 0, 0), v(8, -4, -60, 0x80FFC0FF, 16 * 64, 0),
                     v(8, -4, -3, 0xC080FFFF, 16 * 64, 16 * 64), v(-8, -4, -3, 0xFFFFFFFF, 0, 16 * 64)});
        b.tri2(0, 3, 2, 0, 2, 1);
        run(b);
        std::vector<uint32_t> px;
        for (uint32_t y = 0; y < kH; y++) {
          for (uint32_t x = 0; x < kW; x++) {
            px.push_back(siz == kSiz32 ? px32(kW, static_cast<int>(x), static_cast<int>(y))
                                       : px16(kW, static_cast<int>(x), static_cast<int>(y)));
          }
        }
        return px;
      };
      const auto fast = draw(false, true);
      EXPECT_EQ(fast, draw(true, true)) << "filter " << filter << " size " << siz;
      EXPECT_NE(fast, draw(false, false)) << "the fog shows";
    }
  }
}
