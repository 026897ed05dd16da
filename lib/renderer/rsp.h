// The geometry half of the F3DEX2 microcode: matrix stack, viewport, lights,
// the 32-entry vertex buffer with transform, lighting, texture-coordinate
// generation and the game's point lights, then culling and clipping of each
// triangle before the RDP draws it. Graphics thread only.
//
// Conventions as the microcode's: row vectors (v' = v x M, translation in
// elements 12..14), a loaded matrix multiplies onto the top of the stack from
// the left; clip space as OpenGL's (visible for -w <= x, y, z <= w, y up), the
// viewport flipping y; light directions and look-at vectors in the space the
// modelview matrix maps into.
#pragma once

#include <array>
#include <cstdint>

#include "lib/guest/gbi.h"
#include "lib/renderer/rdp.h"
#include "lib/renderer/warnings.h"

namespace RT64 {

// 128 bytes (by the alignment): triangles index the slots with a shift.
struct alignas(32) RspVertex {
  float x, y, z, w;  // clip space
  float r, g, b, a;  // shade, 0..255
  float s, t;        // 1/32 texel, after the texture scale
  // kClip* bits against the guard band (and the near plane), and shifted by
  // kOutsideShift against the visible frustum: a triangle tests both at once.
  uint32_t planes;
  // The vertex as an unclipped triangle hands it to the RDP, valid while
  // screen_key matches the state's (screen_key()); 0: not mapped.
  uint32_t screen_key;
  bool screen_set;   // modify_vtx gave the screen position
  float sx, sy, sz;  // that position: console pixels, 18-bit depth
  TriVertex screen;

  static constexpr uint32_t kOutsideShift = 8;
  uint32_t clip() const { return planes & ((1u << kOutsideShift) - 1); }
  uint32_t outside() const { return planes >> kOutsideShift; }
};
static_assert(sizeof(RspVertex) == 128);

// The RSP's state between lists; rt64_rsp_reset clears it.
struct RspState {
  static constexpr int kStackDepth = 10;  // the modelview stack

  RspState();

  gbi::SegmentTable segments{};
  uint32_t geometry_mode = 0;
  uint32_t rdphalf_1 = 0, rdphalf_2 = 0;

  float modelview[kStackDepth][16];
  int top = 0;
  float projection[16];
  float mvp[16];
  bool mvp_stale = false;
  uint8_t mvp_words[64] = {};  // G_MOVEMEM's forced matrix, as it arrives

  int16_t viewport[8] = {};  // scale x, y, z, -, translation x, y, z, - (x, y in 10.2)
  uint32_t screen_gen = 1;   // counts changes of the viewport and the fog factors
  // The viewport's scale and offset of x, y in pixels and z in depth units (the fourth unused).
  alignas(16) float screen_scale[4] = {}, screen_offset[4] = {};
  std::array<uint8_t, 512> lights{};  // light memory, in the guest's byte order
  uint32_t num_lights = 0;
  int32_t clip_ratio[4] = {2, 2, 2, 2};  // negative x, negative y, positive x, positive y
  int32_t fog_multiplier = 0, fog_offset = 0;
  uint32_t persp_norm = 0xFFFF;
  gbi::TextureState texture{};
  RspVertex vertices[gbi::kVertexSlots] = {};

  uint32_t translate(uint32_t addr) const { return gbi::translate(segments, addr); }
  // What a vertex's screen mapping depends on: screen_gen and the fog bit (never 0).
  uint32_t screen_key() const { return screen_gen * 2 + ((geometry_mode & gbi::kGeomFog) ? 1 : 0); }
  void changed_screen() { screen_gen = screen_gen + 1 < (1u << 31) ? screen_gen + 1 : 1; }
};
// Process-wide, like the console's one RSP.
RspState& rsp_state();

inline constexpr uint32_t kClipNegX = 1, kClipPosX = 2, kClipNegY = 4, kClipPosY = 8, kClipNear = 16, kClipFar = 32;

class Rsp {
 public:
  Rsp(RspState& s, Rdp& rdp, Warnings& warnings) : m_s(s), m_rdp(rdp), m_warnings(warnings) {}

  // widen: how much wider than 4:3 the picture is drawn (x stays visible to
  // that multiple of w).
  void set_widen(float widen) { m_widen = widen; }

  void matrix(const uint8_t* rdram, gbi::Cmd c);
  void pop_matrix(gbi::Cmd c);
  void move_word(gbi::Cmd c);
  void move_mem(const uint8_t* rdram, gbi::Cmd c);
  void texture(gbi::Cmd c) { m_s.texture = gbi::decode_texture(c); }
  void vertices(const uint8_t* rdram, gbi::Cmd c);
  void modify_vertex(gbi::Cmd c);
  void triangle(uint32_t a, uint32_t b, uint32_t c);
  // True when the list is to end: its vertices all lie outside one plane.
  bool cull_list(gbi::Cmd c);
  // True when the vertex lies at or nearer than the depth (w1).
  bool branch_z(gbi::Cmd c);

 private:
  const float* mvp();
  float screen_z(const RspVertex& v) const;
  // To the screen: x, y, clamped z and 1 / w of a clip-space position; z / w in nz.
  void to_screen(float x, float y, float z, float w, TriVertex& out, float& nz) const;
  float fog_alpha(float nz) const;
  // A vertex the lanes did not map, or one changed since.
  [[gnu::noinline]] void map_vertex(RspVertex& v, uint32_t key) const;
  TriangleDesc desc() const;
  [[gnu::noinline]] static bool culled(const RspVertex& p, const RspVertex& q, const RspVertex& r, uint32_t geom);
  // The triangles of one that crosses a clip plane.
  [[gnu::noinline]] void emit_clipped(const RspVertex& p, const RspVertex& q, const RspVertex& r);
  [[gnu::noinline]] void emit_flat(const TriVertex& first, TriVertex t1, TriVertex t2);
  struct Lights;
  void read_lights(Lights& out) const;
  // The load's vertices four at a time (word-aligned, no texture generation, no point lights; lights null
  // when unlit); bounds: the clip planes' factors of w (-rxn, rxp, -ryn, ryp).
  void vertex_lanes(const uint8_t* rdram, uint32_t addr, uint32_t first, uint32_t n, const Lights* lights, float ss,
                    float ts, const float bounds[4]);
  void light_vertex(const Lights& lights, const float mv_pos[3], const float n[3], RspVertex& out,
                    const uint8_t rgba[4]) const;

  RspState& m_s;
  Rdp& m_rdp;
  Warnings& m_warnings;
  float m_widen = 1.0f;
};

}  // namespace RT64
