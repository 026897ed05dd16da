// Pictures of the two devices agree: scenes of the game's kinds of drawing,
// each at scale 1 and 4, 4:3 and 16:9, saved as pairs under pictures/.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lib/guest/mem.h"
#include "src/renderer/backdrop_widen.h"
#include "tests/renderer/game_modes.h"
#include "tests/renderer/vulkan/agreement.h"
#include "tests/renderer/vulkan/scenes.h"
#include "tools/dlkit/dl.h"

namespace {

using dlkit::Builder;
using gbi::kFmtRgba, gbi::kSiz16, gbi::kSiz32;
using kittest::kCombine, kittest::kRender;
using namespace vktest;

constexpr uint32_t kTwoCycle = gbi::kCycle2 << 20, kPersp = 1u << 19, kBilinear = gbi::kFilterBilinear << 12;
constexpr uint32_t kGeomLit = gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting;
constexpr uint32_t kXlu = 0x00504240;  // in * a + memory * (1 - a), forced

class Scenes : public Agreement {
 protected:
  // A triangle of the 16-byte vertices written at the next free place.
  void triangle(Builder& b, const dlkit::Vertex& v0, const dlkit::Vertex& v1, const dlkit::Vertex& v2) {
    dlkit::write_vertices(rdram, m_verts, {v0, v1, v2});
    b.vtx(m_verts, 3, 0).tri1(0, 1, 2);
    m_verts += 3 * gbi::kVertexBytes;
  }
  // A lit triangle in the screen camera's cell at (x, y), w x h pixels, at depth z.
  void cell_triangle(Builder& b, int x, int y, int w, int h, int16_t z) {
    auto at = [&](int dx, int dy, float nx, float ny, int16_t s, int16_t t) {
      return dlkit::lit_vertex(static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy), z, nx, ny, 0.8f, s, t);
    };
    triangle(b, at(2, 2, -0.5f, 0, 0, 0), at(w - 2, h / 4, 0.5f, 0.2f, 512, 0), at(w / 4, h - 2, 0, -0.5f, 0, 512));
  }
  // Lit, textured (tiles 0 and 1), fogged, the game's kinds of colours set;
  // cycle is gbi::kCycle1 or gbi::kCycle2.
  void lit_cells(Builder& b, const TexFormat& texture, uint32_t fill, uint32_t cycle) {
    write_texture(rdram, kTextures, texture);
    clear(b, fill);
    screen_camera(rdram, b);
    b.rdp_othermode((cycle << 20) | kPersp | kBilinear, 0);
    load_texture(b, kTextures, texture, 0);
    load_texture(b, kTextures, texture, 1);
    b.texture(0xFFFF, 0xFFFF, 0, 0, true).fog(0, 0xC0).geometry_mode(0, kGeomLit | gbi::kGeomFog);
    b.prim_color(0, 0x80, 0xFF8000FF).env_color(0x00FF80C0).fog_color(0x8080FFFF).blend_color(0x00000040);
  }
  void finish(Builder& b) { b.full_sync().end_dl().write(rdram, kList); }
  void check_all(const char* scene, bool color32 = false, void (*prepare)(uint8_t*, const Output&) = nullptr) {
    for (const Output& out : kOutputs) check(scene, out, color32, prepare);
  }

  uint32_t m_verts = kVerts;
};

TEST_F(Scenes, LitTexturedDepthTestedTriangles) {
  write_texture(rdram, kTextures, kTexFormats[0]);
  Builder b;
  clear(b, 0x108B108D);
  perspective_camera(rdram, b);
  b.rdp_othermode(kPersp | kBilinear, gbi::kZCompare | gbi::kZUpdate);
  combine(b, 1, 15, 4, 7, 1, 7, 4, 7);  // TEXEL0 * SHADE
  load_texture(b, kTextures, kTexFormats[0], 0);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true).geometry_mode(0, kGeomLit);
  triangle(b, dlkit::lit_vertex(-150, -120, 0, 0, 0, 1, 0, 0),
           dlkit::lit_vertex(150, -100, -60, 0.5f, 0, 0.8f, 1024, 0),
           dlkit::lit_vertex(-100, 140, -20, 0, 0.6f, 0.8f, 0, 1024));
  triangle(b, dlkit::lit_vertex(-100, 140, -20, 0, 0.6f, 0.8f, 0, 1024),
           dlkit::lit_vertex(150, -100, -60, 0.5f, 0, 0.8f, 1024, 0),
           dlkit::lit_vertex(160, 130, -100, -0.5f, 0.2f, 0.8f, 1024, 1024));
  // A second quad through the first, crossing it in depth.
  triangle(b, dlkit::lit_vertex(-200, -20, -150, 0, 0, 1, 0, 0), dlkit::lit_vertex(200, -40, 40, 0, 0, 1, 1024, 0),
           dlkit::lit_vertex(0, 120, -40, 0, 0, 1, 512, 1024));
  finish(b);
  check_all("triangles");
}

// The game draws with its render states in one cycle and in two.
struct Cycles {
  const char* suffix;
  uint32_t cycle;
};
constexpr Cycles kCycles[] = {{"", gbi::kCycle2}, {"_1cycle", gbi::kCycle1}};

// Every combine mode of the game's table, lit, textured and fogged.
TEST_F(Scenes, EveryCombineMode) {
  for (const Cycles& c : kCycles) {
    input.clear();
    m_verts = kVerts;
    Builder b;
    lit_cells(b, kTexFormats[0], 0x21092109, c.cycle);
    b.add(gbi::set_render_mode(kRender[27][0]));
    for (int id = 0; id < 42; id++) {
      b.pipe_sync().raw(kCombine[id][0], kCombine[id][1]);
      cell_triangle(b, (id % 7) * 45 + 2, (id / 7) * 40, 45, 40, 0);
    }
    finish(b);
    check_all((std::string("combiners") + c.suffix).c_str());
  }
}

// Every render mode of the game's table, anti-aliased and not, drawn over
// an opaque triangle (decal modes on it, the others in front).
TEST_F(Scenes, EveryRenderMode) {
  for (const Cycles& c : kCycles) {
    input.clear();
    m_verts = kVerts;
    Builder b;
    lit_cells(b, kTexFormats[1], 0x4A534A53, c.cycle);
    for (int id = 0; id < 31; id++) {
      for (int aa = 0; aa < 2; aa++) {
        const int cell = id * 2 + aa, x = (cell % 8) * 40, y = (cell / 8) * 30;
        const bool decal = gbi::DepthModeBits::get(kRender[id][aa]) == gbi::kZModeDecal;
        b.pipe_sync().raw(kCombine[28][0], kCombine[28][1]).add(gbi::set_render_mode(kRender[5][0]));
        cell_triangle(b, x, y + 2, 40, 28, decal ? 0 : -20);
        b.pipe_sync().raw(kCombine[0][0], kCombine[0][1]).add(gbi::set_render_mode(kRender[id][aa]));
        cell_triangle(b, x + 6, y, 34, 28, 0);
      }
    }
    finish(b);
    check_all((std::string("blenders") + c.suffix).c_str());
  }
}

// Texture rectangles of every texel format, point-sampled and bilinear,
// mirrored, clamped, in copy mode and flipped, and textured triangles.
TEST_F(Scenes, EveryTextureFormat) {
  const size_t formats = std::size(kTexFormats);
  for (size_t i = 0; i < formats; i++)
    write_texture(rdram, kTextures + static_cast<uint32_t>(i) * 0x1000, kTexFormats[i]);
  Builder b;
  clear(b, 0x5AD75AD7);
  int cell = 0;
  auto next_rect = [&](uint32_t tile, uint32_t dsdx, bool flip = false) {
    const uint32_t x = static_cast<uint32_t>(cell % 8) * 40 + 4, y = static_cast<uint32_t>(cell / 8) * 40 + 4;
    cell++;
    gbi::Cmd c = gbi::tex_rect(x * 4, y * 4, (x + 32) * 4, (y + 32) * 4, tile);
    if (flip) c.w0 = (c.w0 & 0x00FFFFFF) | (static_cast<uint32_t>(gbi::Op::tex_rect_flip) << 24);
    b.add(c).add(gbi::tex_rect_origin(0, 0)).add(gbi::tex_rect_steps(dsdx, dsdx));
  };
  combine(b, 15, 15, 31, 1, 7, 7, 7, 1);  // TEXEL0
  for (uint32_t filter : {gbi::kFilterPoint, gbi::kFilterBilinear}) {
    for (size_t i = 0; i < formats; i++) {
      const TexFormat& f = kTexFormats[i];
      b.rdp_othermode((filter << 12) | (f.tlut << 14), kXlu);
      load_texture(b, kTextures + static_cast<uint32_t>(i) * 0x1000, f, 0);
      next_rect(0, 1u << 9);  // half a texel a pixel
    }
  }
  b.rdp_othermode(kBilinear, kXlu);
  load_texture(b, kTextures, kTexFormats[0], 0, gbi::kTexMirror);
  next_rect(0, 1u << 11);
  load_texture(b, kTextures, kTexFormats[0], 0, gbi::kTexClamp);
  next_rect(0, 1u << 11);
  next_rect(0, 3u << 8, true);
  b.rdp_othermode(gbi::kCycleCopy << 20, gbi::kAlphaCompareThreshold);
  load_texture(b, kTextures, kTexFormats[0], 0);
  next_rect(0, 4u << 10);  // copy mode steps four texels at a time
  // Triangles of three formats, perspective-correct.
  perspective_camera(rdram, b);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true).geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth);
  for (size_t i : {1u, 4u, 8u}) {
    const TexFormat& f = kTexFormats[i];
    b.rdp_othermode(kPersp | kBilinear | (f.tlut << 14), kXlu);
    load_texture(b, kTextures + static_cast<uint32_t>(i) * 0x1000, f, 0);
    const int16_t x = static_cast<int16_t>(-180 + 120 * static_cast<int>(i / 3));
    const int16_t right = static_cast<int16_t>(x + 110);
    triangle(b, dlkit::Vertex{x, -150, 0, 0, 0, 255, 255, 255, 255},
             dlkit::Vertex{right, -150, -150, 1024, 0, 255, 255, 255, 255},
             dlkit::Vertex{x, -40, 0, 0, 1024, 255, 255, 255, 255});
  }
  finish(b);
  check_all("textures");
}

// Mip-mapped surfaces as the game's mip-mapped materials draw them: texture
// LOD on, four levels (32 to 4 texels a side) in tiles 0 to 3, blended by
// the LOD fraction in the first cycle; a floor running into the distance
// passes through every level, plainly, sharpened and with a detail tile.
// The tiles past the last level repeat it.
TEST_F(Scenes, MipMappedFloors) {
  constexpr uint32_t kLevels = 4;
  const uint16_t hues[kLevels][2] = {{0xF801, 0x7801}, {0x07C1, 0x03C1}, {0x003F, 0x001F}, {0xFFC1, 0x7BC1}};
  Builder b;
  clear(b, 0x39CF39CF);
  perspective_camera(rdram, b);
  uint32_t tmem = 0;
  for (uint32_t k = 0; k < kLevels; k++) {
    const uint32_t side = 32 >> k, addr = kTextures + k * 0x1000, line = side * 2 / 8;
    for (uint32_t y = 0; y < side; y++) {
      for (uint32_t x = 0; x < side; x++)
        gmem::write_u16(rdram, addr + (y * side + x) * 2, hues[k][((x ^ y) >> 1) & 1]);
    }
    b.texture_image(kFmtRgba, kSiz16, 1, addr).set_tile(kFmtRgba, kSiz16, 0, tmem, 7, 0, 0, 0, 0, 0, 0, 0);
    b.load_sync().load_block(7, 0, 0, side * side - 1, (2048 + line - 1) / line).pipe_sync();
    b.set_tile(kFmtRgba, kSiz16, line, tmem, k, 0, 0, 5 - k, k, 0, 5 - k, k)
        .tile_size(k, 0, 0, (side - 1) * 4, (side - 1) * 4);
    tmem += side * line;
  }
  for (uint32_t k = kLevels; k < 7; k++) {
    b.set_tile(kFmtRgba, kSiz16, 1, tmem - 4, k, 0, 0, 2, 3, 0, 2, 3).tile_size(k, 0, 0, 3 * 4, 3 * 4);
  }
  b.texture(0xFFFF, 0xFFFF, kLevels - 1, 0, true).geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth);
  b.raw(kCombine[5][0], kCombine[5][1]).add(gbi::set_render_mode(kRender[27][0]));
  for (uint32_t detail = 0; detail < 3; detail++) {
    b.pipe_sync().rdp_othermode(kTwoCycle | kPersp | kBilinear | (1u << 16) | (detail << 17), 0);
    const int16_t x0 = static_cast<int16_t>(-330 + 220 * static_cast<int>(detail)), x1 = static_cast<int16_t>(x0 + 210);
    const dlkit::Vertex near_left{x0, -100, 300, 0, 0, 255, 255, 255, 255},
        near_right{x1, -100, 300, 2048, 0, 255, 255, 255, 255};
    const dlkit::Vertex far_left{x0, -100, -1500, 0, 8192, 255, 255, 255, 255};
    const dlkit::Vertex far_right{x1, -100, -1500, 2048, 8192, 255, 255, 255, 255};
    triangle(b, near_left, near_right, far_left);
    triangle(b, far_left, near_right, far_right);
  }
  finish(b);
  check_all("mipmaps");
}

// Depth: opaque surfaces through each other, a decal on one, an
// interpenetrating one, fog by distance, and a rectangle at a primitive depth.
TEST_F(Scenes, DepthDecalsAndFog) {
  write_texture(rdram, kTextures, kTexFormats[0]);
  Builder b;
  clear(b, 0x39CF39CF);
  perspective_camera(rdram, b);
  b.rdp_othermode(kTwoCycle | kPersp | kBilinear, 0).fog(2000, -1500).fog_color(0xA0C0E0FF);
  load_texture(b, kTextures, kTexFormats[0], 0);
  load_texture(b, kTextures, kTexFormats[0], 1);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true).geometry_mode(0, kGeomLit | gbi::kGeomFog);
  b.raw(kCombine[0][0], kCombine[0][1]).add(gbi::set_render_mode(kRender[5][0]));
  const dlkit::Vertex floor[] = {
      dlkit::lit_vertex(-300, -100, 100, 0, 1, 0, 0, 0), dlkit::lit_vertex(300, -100, 100, 0, 1, 0, 2048, 0),
      dlkit::lit_vertex(-300, -100, -900, 0, 1, 0, 0, 2048), dlkit::lit_vertex(300, -100, -900, 0, 1, 0, 2048, 2048)};
  triangle(b, floor[0], floor[1], floor[2]);
  triangle(b, floor[2], floor[1], floor[3]);
  triangle(b, dlkit::lit_vertex(-200, -150, -300, 0, 0, 1, 0, 0), dlkit::lit_vertex(200, -150, -100, 0, 0, 1, 1024, 0),
           dlkit::lit_vertex(0, 150, -400, 0, 0, 1, 512, 1024));
  // A decal on the floor, and a surface that passes through the wall.
  b.pipe_sync().raw(kCombine[28][0], kCombine[28][1]).add(gbi::set_render_mode(kRender[7][0]));
  triangle(b, floor[0], floor[1], floor[2]);
  b.pipe_sync().raw(kCombine[0][0], kCombine[0][1]).add(gbi::set_render_mode(kRender[8][0]));
  triangle(b, dlkit::lit_vertex(-250, 50, -150, 0, 0, 1, 0, 0), dlkit::lit_vertex(250, 30, -450, 0, 0, 1, 1024, 0),
           dlkit::lit_vertex(-100, 130, -260, 0, 0, 1, 0, 1024));
  // A rectangle at a primitive depth, behind the wall's near half.
  b.pipe_sync().rdp_othermode(kBilinear, gbi::kZCompare | (1u << 2) | kXlu).prim_depth(0x7E00, 0);
  combine(b, 15, 15, 31, 1, 7, 7, 7, 1);
  b.add(gbi::tex_rect(100 * 4, 40 * 4, 220 * 4, 200 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(1u << 8, 1u << 8));
  finish(b);
  check_all("depth");
}

// Rectangles: fills with two colours in the fill word, a narrow scissor,
// blended fills in one cycle, offset texture rectangles and a triangle in
// fill mode; on 16-bit and 32-bit pictures.
void rectangles(Builder& b, bool color32) {
  clear(b, color32 ? 0x204060FF : 0x21092109, color32);
  b.fill_color(color32 ? 0xF0802080 : 0xF80107C1).fill_rect(10 * 4, 10 * 4, 100 * 4, 60 * 4);
  b.fill_color(color32 ? 0x30F0F0FF : 0x07FF07FF).fill_rect(0, 200 * 4, 319 * 4, 239 * 4);  // edge to edge
  b.scissor(0, 40 * 4, 70 * 4, 280 * 4, 180 * 4)
      .fill_color(color32 ? 0xFFFF00FF : 0xFFC1FFC1)
      .fill_rect(0, 100 * 4, 319 * 4, 120 * 4);
  b.scissor(0, 0, 0, kWidth * 4, kHeight * 4).pipe_sync();
  b.rdp_othermode(0, kXlu).prim_color(0, 0, 0x2080FF80);
  combine(b, 15, 15, 31, 3, 7, 7, 7, 3);  // PRIMITIVE
  b.fill_rect(50 * 4 + 1, 30 * 4 + 3, 250 * 4 + 2, 150 * 4 + 1).pipe_sync();
}

TEST_F(Scenes, Rectangles16And32Bit) {
  write_texture(rdram, kTextures, kTexFormats[0]);
  for (bool color32 : {false, true}) {
    input.clear();
    m_verts = kVerts;
    Builder b;
    rectangles(b, color32);
    combine(b, 15, 15, 31, 1, 7, 7, 7, 1);
    b.rdp_othermode(kBilinear, kXlu);
    load_texture(b, kTextures, kTexFormats[0], 0);
    b.add(gbi::tex_rect(130 * 4 + 2, 160 * 4 + 1, 300 * 4, 230 * 4, 0))
        .add(gbi::tex_rect_origin(48, 80))
        .add(gbi::tex_rect_steps(700, 300));
    screen_camera(rdram, b);
    b.rdp_othermode(gbi::kCycleFill << 20, 0)
        .fill_color(color32 ? 0x8040C0FF : 0x842F842F)
        .geometry_mode(0, gbi::kGeomShade);
    cell_triangle(b, 200, 10, 100, 80, 0);
    finish(b);
    check_all(color32 ? "rects32" : "rects16", color32);
  }
}

// Backdrops: a row of one piece repeated across the 4:3 screen, widened
// for 16:9 by the port as it is before the kit draws.
constexpr uint32_t kPiece = 0x80280000, kPieceVerts = 0x80281000, kRows = 0x80290000;

void widen_for(uint8_t* rdram, const Output& out) {
  if (!out.wide) return;
  tf::renderer::BackdropWidener w;
  w.widen(rdram, kList, static_cast<float>((16.0 / 9.0) / (4.0 / 3.0)));
}

TEST_F(Scenes, WidenedBackdrop) {
  write_texture(rdram, kTextures, kTexFormats[0]);
  // A piece: a 40 x 30 textured quad.
  dlkit::write_vertices(rdram, kPieceVerts,
                        {{-20, -15, 0, 0, 512, 255, 255, 255, 255},
                         {20, -15, 0, 512, 512, 255, 255, 255, 255},
                         {-20, 15, 0, 0, 0, 255, 255, 255, 255},
                         {20, 15, 0, 512, 0, 255, 255, 255, 255}});
  Builder piece;
  piece.vtx(kPieceVerts, 4, 0).tri2(0, 1, 2, 2, 1, 3).end_dl().write(rdram, kPiece);
  // x / 100 on screen: 5 columns 40 apart reach -1..1; rows of 8 from the bottom.
  const float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100};
  dlkit::write_matrix(rdram, kProjection, proj);
  Builder b;
  clear(b, 0x00010001);
  dlkit::write_viewport(rdram, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  b.viewport(kViewport).mtx(kProjection, gbi::kMtxLoad | gbi::kMtxProjection);
  b.rdp_othermode(kBilinear, 0);
  combine(b, 15, 15, 31, 1, 7, 7, 7, 6);  // TEXEL0, opaque
  load_texture(b, kTextures, kTexFormats[0], 0);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true).geometry_mode(0, gbi::kGeomShade);
  uint32_t at = kRows;
  for (int column = 0; column < 5; column++) {
    for (int row = 0; row < 8; row++) {
      const float model[16] = {1,
                               0,
                               0,
                               0,
                               0,
                               1,
                               0,
                               0,
                               0,
                               0,
                               1,
                               0,
                               -80.0f + 40.0f * static_cast<float>(column),
                               -105.0f + 30.0f * static_cast<float>(row),
                               0,
                               1};
      dlkit::write_matrix(rdram, at, model);
      b.mtx(at, gbi::kMtxLoad).dl(kPiece);
      at += 64;
    }
  }
  finish(b);
  check_all("backdrop", false, widen_for);
}

// A picture drawn into a small image, then read as a texture: the Vulkan
// device reads its drawing back for the load.
TEST_F(Scenes, RenderToTexture) {
  constexpr uint32_t kOffscreen = 0x801A0000;  // past the depth image
  Builder b;
  clear(b, 0x00010001);
  b.color_image(kFmtRgba, kSiz16, 32, kOffscreen).scissor(0, 0, 0, 32 * 4, 32 * 4);
  b.fill_color(0x07C107C1).fill_rect(0, 0, 31 * 4, 31 * 4);
  b.fill_color(0xF801F801).fill_rect(4 * 4, 4 * 4, 20 * 4, 12 * 4);
  b.fill_color(0x003F003F).fill_rect(10 * 4, 16 * 4, 28 * 4, 28 * 4).pipe_sync();
  b.color_image(kFmtRgba, kSiz16, kWidth, kImage).scissor(0, 0, 0, kWidth * 4, kHeight * 4);
  b.rdp_othermode(kBilinear, 0);
  combine(b, 15, 15, 31, 1, 7, 7, 7, 6);
  b.texture_image(kFmtRgba, kSiz16, 32, kOffscreen).set_tile(kFmtRgba, kSiz16, 8, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 31 * 4, 31 * 4).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
  b.add(gbi::tex_rect(20 * 4, 20 * 4, 148 * 4, 148 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(1u << 8, 1u << 8));
  b.add(gbi::tex_rect(170 * 4, 40 * 4, 300 * 4, 200 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(3u << 8, 1u << 8));
  finish(b);
  check_all("render_to_texture");
}

// A 4-bit picture drawn into a small image (fills of eight nibbles, an
// opaque and a translucent rectangle, a shaded triangle), then read as an
// I4 texture: the Vulkan device draws it at the console's resolution, as
// the software device does, and reads it back for the load.
TEST_F(Scenes, RenderToTextureFourBit) {
  constexpr uint32_t kOffscreen = 0x801A0000;  // past the depth image
  Builder b;
  clear(b, 0x00010001);
  b.color_image(gbi::kFmtI, gbi::kSiz4, 32, kOffscreen).scissor(0, 0, 0, 32 * 4, 32 * 4);
  b.fill_color(0x02468ACE).fill_rect(0, 0, 31 * 4, 31 * 4);
  b.fill_color(0xFFFFFFFF).fill_rect(3 * 4, 2 * 4, 12 * 4, 9 * 4);
  b.pipe_sync().rdp_othermode(0, 0).prim_color(0, 0, 0x60FFFFFF);
  combine(b, 15, 15, 31, 3, 7, 7, 7, 3);  // PRIMITIVE
  b.fill_rect(17 * 4, 2 * 4, 30 * 4, 12 * 4);
  b.pipe_sync().rdp_othermode(0, kXlu).prim_color(0, 0, 0xF0F0F080);
  b.fill_rect(6 * 4 + 2, 6 * 4, 25 * 4, 20 * 4 + 2);
  screen_camera(rdram, b);
  b.pipe_sync().rdp_othermode(0, 0).geometry_mode(0, gbi::kGeomShade | gbi::kGeomShadingSmooth);
  combine(b, 15, 15, 31, 4, 7, 7, 7, 4);  // SHADE
  triangle(b, dlkit::Vertex{1, 31, 0, 0, 0, 255, 0, 0, 255}, dlkit::Vertex{31, 29, 0, 0, 0, 255, 0, 0, 255},
           dlkit::Vertex{12, 14, 0, 0, 0, 0, 0, 0, 255});
  // The picture: the image as a 32 x 32 I4 texture, four pixels a texel and bilinear.
  b.pipe_sync().color_image(kFmtRgba, kSiz16, kWidth, kImage).scissor(0, 0, 0, kWidth * 4, kHeight * 4);
  combine(b, 15, 15, 31, 1, 7, 7, 7, 6);  // TEXEL0, opaque
  b.texture_image(gbi::kFmtI, kSiz16, 1, kOffscreen).set_tile(gbi::kFmtI, kSiz16, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_block(7, 0, 0, 255, 1024).pipe_sync();  // 512 bytes, two words a row
  b.set_tile(gbi::kFmtI, gbi::kSiz4, 2, 0, 0, 0, 0, 5, 0, 0, 5, 0).tile_size(0, 0, 0, 31 * 4, 31 * 4);
  b.rdp_othermode(0, 0);
  b.add(gbi::tex_rect(20 * 4, 20 * 4, 148 * 4, 148 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(1u << 8, 1u << 8));
  b.pipe_sync().rdp_othermode(kBilinear, 0);
  b.add(gbi::tex_rect(170 * 4, 40 * 4, 300 * 4, 200 * 4, 0))
      .add(gbi::tex_rect_origin(0, 0))
      .add(gbi::tex_rect_steps(1u << 8, 3u << 7));
  finish(b);
  check_all("render_to_texture_4bit");
}

}  // namespace
