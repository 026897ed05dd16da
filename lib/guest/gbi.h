// Display-list words: the commands of the game's graphics microcode (F3DEX2)
// and the RDP commands it passes on, as the one vocabulary of everyone who
// writes or reads a list (game code, the renderer, the port's tracer, widener
// and menu, tools/dlkit). A command is two words; its opcode is the top byte
// of the first. Encoders build a command from its arguments, decoders give
// the arguments back. Rectangle, scissor and tile coordinates are 10.2 fixed
// point (pixels x 4) in 12-bit fields.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "lib/guest/address.h"
#include "lib/guest/field.h"
#include "lib/guest/mem.h"

namespace gbi {

using guest::Bits;

enum class Op : uint8_t {
  // The microcode's own commands.
  vtx = 0x01,
  modify_vtx = 0x02,
  cull_dl = 0x03,
  branch_z = 0x04,
  tri1 = 0x05,
  tri2 = 0x06,
  quad = 0x07,
  line3d = 0x08,
  texture = 0xD7,
  pop_mtx = 0xD8,
  geometry_mode = 0xD9,
  mtx = 0xDA,
  move_word = 0xDB,
  move_mem = 0xDC,
  load_ucode = 0xDD,
  dl = 0xDE,
  end_dl = 0xDF,
  noop = 0xE0,
  rdp_half_1 = 0xE1,
  set_other_mode_l = 0xE2,
  set_other_mode_h = 0xE3,
  // RDP commands; the microcode keeps rdp_half_2 for itself, like rdp_half_1.
  tex_rect = 0xE4,
  tex_rect_flip = 0xE5,
  load_sync = 0xE6,
  pipe_sync = 0xE7,
  tile_sync = 0xE8,
  full_sync = 0xE9,
  set_key_gb = 0xEA,
  set_key_r = 0xEB,
  set_convert = 0xEC,
  set_scissor = 0xED,
  set_prim_depth = 0xEE,
  rdp_set_other_mode = 0xEF,
  load_tlut = 0xF0,
  rdp_half_2 = 0xF1,
  set_tile_size = 0xF2,
  load_block = 0xF3,
  load_tile = 0xF4,
  set_tile = 0xF5,
  fill_rect = 0xF6,
  set_fill_color = 0xF7,
  set_fog_color = 0xF8,
  set_blend_color = 0xF9,
  set_prim_color = 0xFA,
  set_env_color = 0xFB,
  set_combine = 0xFC,
  set_texture_image = 0xFD,
  set_depth_image = 0xFE,
  set_color_image = 0xFF,
};

// True for the commands the microcode hands to the RDP as they are.
constexpr bool is_rdp_command(Op op) { return op >= Op::tex_rect && op != Op::rdp_half_2; }

// The F3DEX2 name of an opcode ("G_VTX"), "G_UNKNOWN" for others.
constexpr const char* op_name(uint8_t opcode) {
  switch (static_cast<Op>(opcode)) {
    case Op::vtx: return "G_VTX";
    case Op::modify_vtx: return "G_MODIFYVTX";
    case Op::cull_dl: return "G_CULLDL";
    case Op::branch_z: return "G_BRANCH_Z";
    case Op::tri1: return "G_TRI1";
    case Op::tri2: return "G_TRI2";
    case Op::quad: return "G_QUAD";
    case Op::line3d: return "G_LINE3D";
    case Op::texture: return "G_TEXTURE";
    case Op::pop_mtx: return "G_POPMTX";
    case Op::geometry_mode: return "G_GEOMETRYMODE";
    case Op::mtx: return "G_MTX";
    case Op::move_word: return "G_MOVEWORD";
    case Op::move_mem: return "G_MOVEMEM";
    case Op::load_ucode: return "G_LOAD_UCODE";
    case Op::dl: return "G_DL";
    case Op::end_dl: return "G_ENDDL";
    case Op::noop: return "G_NOOP";
    case Op::rdp_half_1: return "G_RDPHALF_1";
    case Op::set_other_mode_l: return "G_SETOTHERMODE_L";
    case Op::set_other_mode_h: return "G_SETOTHERMODE_H";
    case Op::tex_rect: return "G_TEXRECT";
    case Op::tex_rect_flip: return "G_TEXRECTFLIP";
    case Op::load_sync: return "G_RDPLOADSYNC";
    case Op::pipe_sync: return "G_RDPPIPESYNC";
    case Op::tile_sync: return "G_RDPTILESYNC";
    case Op::full_sync: return "G_RDPFULLSYNC";
    case Op::set_key_gb: return "G_SETKEYGB";
    case Op::set_key_r: return "G_SETKEYR";
    case Op::set_convert: return "G_SETCONVERT";
    case Op::set_scissor: return "G_SETSCISSOR";
    case Op::set_prim_depth: return "G_SETPRIMDEPTH";
    case Op::rdp_set_other_mode: return "G_RDPSETOTHERMODE";
    case Op::load_tlut: return "G_LOADTLUT";
    case Op::rdp_half_2: return "G_RDPHALF_2";
    case Op::set_tile_size: return "G_SETTILESIZE";
    case Op::load_block: return "G_LOADBLOCK";
    case Op::load_tile: return "G_LOADTILE";
    case Op::set_tile: return "G_SETTILE";
    case Op::fill_rect: return "G_FILLRECT";
    case Op::set_fill_color: return "G_SETFILLCOLOR";
    case Op::set_fog_color: return "G_SETFOGCOLOR";
    case Op::set_blend_color: return "G_SETBLENDCOLOR";
    case Op::set_prim_color: return "G_SETPRIMCOLOR";
    case Op::set_env_color: return "G_SETENVCOLOR";
    case Op::set_combine: return "G_SETCOMBINE";
    case Op::set_texture_image: return "G_SETTIMG";
    case Op::set_depth_image: return "G_SETZIMG";
    case Op::set_color_image: return "G_SETCIMG";
  }
  return "G_UNKNOWN";
}

// --- fields ---------------------------------------------------------------

using Opcode = Bits<24, 8>;
using Low24 = Bits<0, 24>;  // the rest of w0 where a command takes it whole
using HighHalf = Bits<16, 16>;
using LowHalf = Bits<0, 16>;

// 10.2 coordinates, x above y: both words of rectangles, the scissor and the
// tile commands.
using CoordX = Bits<12, 12>;
using CoordY = Bits<0, 12>;
using TileNumber = Bits<24, 3>;  // w1 of the tile, load and texture-rectangle commands

// Vertices and triangles: vertex indices are stored doubled.
using VtxCount = Bits<12, 8>;
using VtxEnd = Bits<1, 7>;  // index after the last vertex loaded
using TriA = Bits<17, 7>;
using TriB = Bits<9, 7>;
using TriC = Bits<1, 7>;
using ModifyVtxWhere = Bits<16, 8>;
using ModifyVtxIndex = Bits<1, 15>;

using TexturePad = Bits<16, 8>;  // ignored by the microcode; some of the game's lists fill it
using TextureLevel = Bits<11, 3>;
using TextureTile = Bits<8, 3>;
using TextureOn = Bits<1, 7>;

// Culling a list by its bounding vertices, and branching on a vertex's depth:
// vertex indices stored doubled (branch_z also keeps the index times 5).
using CullFirst = Bits<0, 16>;
using CullLast = Bits<0, 16>;
using BranchZVertex = Bits<0, 12>;
using BranchZVertex5 = Bits<12, 12>;

// (bytes - 1) / 8 of the data a matrix or move-memory command fetches.
using FetchLength = Bits<19, 5>;
using MtxParams = Bits<0, 8>;   // kMtx* flags with kMtxPush inverted, as the microcode takes them
using MoveIndex = Bits<16, 8>;  // move word: which table
using MoveWordOffset = Bits<0, 16>;
using MoveMemOffset = Bits<8, 8>;  // in 8-byte units
using MoveMemIndex = Bits<0, 8>;
using DlBranch = Bits<16, 8>;  // 0 call (pushes the return), 1 branch

using OtherModeShift = Bits<8, 8>;   // 32 - shift - length
using OtherModeLength = Bits<0, 8>;  // length - 1

using ScissorMode = Bits<24, 8>;
using PrimMinLevel = Bits<8, 8>;
using PrimLodFraction = Bits<0, 8>;

// Chroma key: set_key_r's w1 and set_key_gb's two words (widths 4.8, centre
// and scale 8 bits).
using KeyWidthR = Bits<16, 12>;
using KeyCenterR = Bits<8, 8>;
using KeyScaleR = Bits<0, 8>;
using KeyWidthG = Bits<12, 12>;
using KeyWidthB = Bits<0, 12>;
using KeyCenterG = Bits<24, 8>;
using KeyScaleG = Bits<16, 8>;
using KeyCenterB = Bits<8, 8>;
using KeyScaleB = Bits<0, 8>;
// set_convert: six signed 9-bit factors; k2 straddles the two words.
using ConvertK0 = Bits<13, 9>;
using ConvertK1 = Bits<4, 9>;
using ConvertK2High = Bits<0, 4>;
using ConvertK2Low = Bits<27, 5>;
using ConvertK3 = Bits<18, 9>;
using ConvertK4 = Bits<9, 9>;
using ConvertK5 = Bits<0, 9>;

// Combiner inputs of set_combine, (a - b) * c + d for colour and alpha in
// cycles 0 and 1: in the high word (w0's low 24 bits) ...
using CombineA0 = Bits<20, 4>;
using CombineC0 = Bits<15, 5>;
using CombineAlphaA0 = Bits<12, 3>;
using CombineAlphaC0 = Bits<9, 3>;
using CombineA1 = Bits<5, 4>;
using CombineC1 = Bits<0, 5>;
// ... and in the low word (w1).
using CombineB0 = Bits<28, 4>;
using CombineB1 = Bits<24, 4>;
using CombineAlphaA1 = Bits<21, 3>;
using CombineAlphaC1 = Bits<18, 3>;
using CombineD0 = Bits<15, 3>;
using CombineAlphaB0 = Bits<12, 3>;
using CombineAlphaD0 = Bits<9, 3>;
using CombineD1 = Bits<6, 3>;
using CombineAlphaB1 = Bits<3, 3>;
using CombineAlphaD1 = Bits<0, 3>;
// What the combiner's selectors pick. 0..5 are the same inputs in every
// field but the alpha c; kOne exists for the colour a and d and the alpha a,
// b and d. Every field reads its all-ones selector as 0, so kZero serves
// them all once cut to the field's width.
namespace combiner {
inline constexpr uint32_t kCombined = 0, kTexel0 = 1, kTexel1 = 2, kPrim = 3, kShade = 4, kEnv = 5, kOne = 6,
                          kZero = 31;
// Factors of the colour c alone.
inline constexpr uint32_t kCombinedAlpha = 7, kTexel0Alpha = 8, kTexel1Alpha = 9, kPrimAlpha = 10, kShadeAlpha = 11,
                          kEnvAlpha = 12, kLodFraction = 13, kPrimLodFraction = 14;
// Factors of the alpha c alone.
inline constexpr uint32_t kAlphaLodFraction = 0, kAlphaPrimLodFraction = 6;
}  // namespace combiner

// Images and tiles: format and texel size in w0.
using ImageFormatBits = Bits<21, 3>;
using TexelSizeBits = Bits<19, 2>;
using ImageWidth = Bits<0, 12>;  // width - 1
using TileLine = Bits<9, 9>;     // row stride in 64-bit words
using TileTmem = Bits<0, 9>;     // start in 64-bit words
using TilePalette = Bits<20, 4>;
using TileCmT = Bits<18, 2>;
using TileMaskT = Bits<14, 4>;
using TileShiftT = Bits<10, 4>;
using TileCmS = Bits<8, 2>;
using TileMaskS = Bits<4, 4>;
using TileShiftS = Bits<0, 4>;

// --- values ---------------------------------------------------------------

enum ImageFormat : uint32_t { kFmtRgba = 0, kFmtYuv = 1, kFmtCi = 2, kFmtIa = 3, kFmtI = 4 };
enum TexelSize : uint32_t { kSiz4 = 0, kSiz8 = 1, kSiz16 = 2, kSiz32 = 3 };
enum CycleType : uint32_t { kCycle1 = 0, kCycle2 = 1, kCycleCopy = 2, kCycleFill = 3 };

// Tile coordinate modes (cms, cmt); both may be set.
inline constexpr uint32_t kTexMirror = 1, kTexClamp = 2;

// Matrix command flags as callers give them.
inline constexpr uint32_t kMtxPush = 0x01, kMtxLoad = 0x02, kMtxProjection = 0x04;
inline constexpr uint32_t kMtxBytes = 64;     // s15.16: integer halves, then fraction halves
inline constexpr uint32_t kPopModelview = 2;  // pop_mtx's low byte: the modelview stack

inline constexpr uint32_t kMoveWordSegment = 6;  // move-word table of segment bases; offset = segment * 4
inline constexpr uint32_t kMoveMemViewport = 8;  // move-memory index of the viewport
inline constexpr uint32_t kViewportBytes = 16;

// The render mode fills bits 3..31 of the low other-mode word, the cycle type
// bits 20..21 of the high one.
inline constexpr uint32_t kRenderModeShift = 3, kRenderModeLength = 29;
inline constexpr uint32_t kCycleTypeShift = 20, kCycleTypeLength = 2;
using CycleTypeBits = Bits<kCycleTypeShift, kCycleTypeLength>;

// Other-mode high word, by field.
using AlphaDitherBits = Bits<4, 2>;
using RgbDitherBits = Bits<6, 2>;
using ChromaKeyBits = Bits<8, 1>;
using TextureConvertBits = Bits<9, 3>;
using TextureFilterBits = Bits<12, 2>;  // 0 point, 2 bilinear, 3 average
using TextureLutBits = Bits<14, 2>;     // 0 none, 2 RGBA16 palette, 3 IA16 palette
using TextureLodBits = Bits<16, 1>;
using TextureDetailBits = Bits<17, 2>;  // 0 clamp, 1 sharpen, 2 detail
using TexturePerspBits = Bits<19, 1>;
inline constexpr uint32_t kFilterPoint = 0, kFilterBilinear = 2, kFilterAverage = 3;
enum TextureLut : uint32_t { kTlutNone = 0, kTlutRgba16 = 2, kTlutIa16 = 3 };
inline constexpr uint32_t kDetailClamp = 0, kDetailSharpen = 1, kDetailDetail = 2;

// Other-mode low word: alpha compare, depth source and the render mode.
using AlphaCompareBits = Bits<0, 2>;  // 0 none, 1 against the blend alpha, 3 dithered
using DepthSourceBits = Bits<2, 1>;   // 1: the primitive depth
inline constexpr uint32_t kAlphaCompareThreshold = 1, kAlphaCompareDither = 3;
inline constexpr uint32_t kAaEnable = 0x8, kZCompare = 0x10, kZUpdate = 0x20, kImageRead = 0x40,
                          kColorOnCoverage = 0x80, kCoverageTimesAlpha = 0x1000, kAlphaFromCoverage = 0x2000,
                          kForceBlend = 0x4000;
using CoverageDestBits = Bits<8, 2>;  // 0 clamp, 1 wrap, 2 full, 3 save
using DepthModeBits = Bits<10, 2>;    // 0 opaque, 1 interpenetrating, 2 translucent, 3 decal
inline constexpr uint32_t kCoverageClamp = 0, kCoverageWrap = 1, kCoverageFull = 2, kCoverageSave = 3;
inline constexpr uint32_t kZModeOpaque = 0, kZModeInter = 1, kZModeTranslucent = 2, kZModeDecal = 3;
// The blender's two cycles, P * A + M * B: cycle 0 in the higher bit pair of each field.
// P, M: 0 input, 1 memory, 2 blend colour, 3 fog colour; A: 0 input alpha, 1 fog
// alpha, 2 shade alpha, 3 zero; B: 0 one minus A, 1 memory alpha, 2 one, 3 zero.
namespace blender {
inline constexpr uint32_t kInput = 0, kMemory = 1, kBlendColor = 2, kFogColor = 3;     // P, M
inline constexpr uint32_t kInputAlpha = 0, kFogAlpha = 1, kShadeAlpha = 2, kZero = 3;  // A; kZero is B's too
inline constexpr uint32_t kOneMinusA = 0, kMemoryAlpha = 1, kOne = 2;                  // B
}  // namespace blender
struct BlendCycle {
  uint32_t p, a, m, b;
  bool operator==(const BlendCycle&) const = default;
};
constexpr BlendCycle decode_blend(uint32_t other_mode_l, int cycle) {
  const unsigned base = cycle == 0 ? 18 : 16;
  auto field = [&](unsigned at) { return (other_mode_l >> at) & 3u; };
  return BlendCycle{field(base + 12), field(base + 8), field(base + 4), field(base)};
}
// The blender's bits of both cycles, as decode_blend reads them.
constexpr uint32_t blend_bits(const BlendCycle& c0, const BlendCycle& c1) {
  auto cycle = [](const BlendCycle& c, unsigned base) {
    return (c.p & 3u) << (base + 12) | (c.a & 3u) << (base + 8) | (c.m & 3u) << (base + 4) | (c.b & 3u) << base;
  };
  return cycle(c0, 18) | cycle(c1, 16);
}
inline constexpr uint32_t kRenderModeFlags = kAaEnable | kZCompare | kZUpdate | kImageRead | kColorOnCoverage |
                                             kCoverageTimesAlpha | kAlphaFromCoverage | kForceBlend;
// A render mode in place, for set_render_mode: flags of kRenderModeFlags,
// the coverage destination (kCoverage*), the depth mode (kZMode*) and the
// blender's two cycles.
constexpr uint32_t render_mode(uint32_t flags, uint32_t coverage, uint32_t depth_mode, const BlendCycle& c0,
                               const BlendCycle& c1) {
  return (flags & kRenderModeFlags) | CoverageDestBits::set(0, coverage) | DepthModeBits::set(0, depth_mode) |
         blend_bits(c0, c1);
}

// Geometry mode bits of F3DEX2, and the game's own bit 0x80, which the
// microcode leaves undefined: the eight point lights loaded after the
// directional ones.
inline constexpr uint32_t kGeomZBuffer = 0x1, kGeomShade = 0x4, kGeomPointLights = 0x80, kGeomCullFront = 0x200,
                          kGeomCullBack = 0x400, kGeomFog = 0x10000, kGeomLighting = 0x20000, kGeomTextureGen = 0x40000,
                          kGeomTextureGenLinear = 0x80000, kGeomLod = 0x100000, kGeomShadingSmooth = 0x200000,
                          kGeomClipping = 0x800000;

// Move-word tables.
inline constexpr uint32_t kMoveWordMatrix = 0, kMoveWordNumLight = 2, kMoveWordClip = 4, kMoveWordFog = 8,
                          kMoveWordLightColor = 10, kMoveWordForceMatrix = 12, kMoveWordPerspNorm = 14;
// Clip-ratio offsets: negative x, negative y, positive x, positive y.
inline constexpr uint32_t kClipRatioOffsets[4] = {0x04, 0x0C, 0x14, 0x1C};
inline constexpr uint32_t kLightBytes = 24;  // spacing of the light slots; numlight counts in these

// Move-memory tables and the light memory's layout: look-at x at 0 and y at
// 24, light n (from 1) at 24 n + 24, the ambient one after the last
// directional light; the game's point lights from 96, 16 bytes apart.
inline constexpr uint32_t kMoveMemModelview = 2, kMoveMemProjection = 6, kMoveMemLight = 10, kMoveMemMatrix = 14;
inline constexpr uint32_t kLookAtXOffset = 0, kLookAtYOffset = 24, kPointLightOffset = 96, kPointLightBytes = 16,
                          kPointLights = 8;
constexpr uint32_t light_offset(uint32_t n) { return kLightBytes * n + kLightBytes; }

// Fields of a vertex that modify_vtx writes (byte offsets in the microcode's
// vertex): colour, texture coordinates, screen x and y, screen z.
inline constexpr uint32_t kModifyVtxRgba = 0x10, kModifyVtxSt = 0x14, kModifyVtxXyScreen = 0x18,
                          kModifyVtxZScreen = 0x1C;
inline constexpr uint32_t kVertexBytes = 16;  // s16 x y z, u16 flag, s16 s t (s10.5), rgba or normal + alpha
inline constexpr uint32_t kVertexSlots = 32;

// A whole-pixel coordinate as a 10.2 field: its low 10 bits, times 4.
constexpr uint32_t fixed_coord(uint32_t pixels) { return (pixels & 0x3FFu) << 2; }

// --- commands -------------------------------------------------------------

struct Cmd {
  uint32_t w0, w1;
  constexpr uint8_t opcode() const { return static_cast<uint8_t>(Opcode::get(w0)); }
  constexpr Op op() const { return static_cast<Op>(opcode()); }
  bool operator==(const Cmd&) const = default;
};

constexpr Op op_of(uint32_t w0) { return static_cast<Op>(Opcode::get(w0)); }
// An opcode with the rest of w0 given.
constexpr Cmd command(Op op, uint32_t w0_rest, uint32_t w1) {
  return Cmd{Opcode::set(w0_rest, static_cast<uint8_t>(op)), w1};
}

constexpr uint32_t coords(uint32_t x, uint32_t y) { return CoordX::set(CoordY::set(0, y), x); }
constexpr uint32_t halves(uint32_t high, uint32_t low) { return HighHalf::set(LowHalf::set(0, low), high); }

// Vertices and triangles.
constexpr Cmd vtx(uint32_t addr, uint32_t n, uint32_t first) {
  return command(Op::vtx, VtxCount::set(0, n) | VtxEnd::set(0, first + n), addr);
}
constexpr Cmd modify_vtx(uint32_t where, uint32_t index, uint32_t value) {
  return command(Op::modify_vtx, ModifyVtxWhere::set(0, where) | ModifyVtxIndex::set(0, index), value);
}
constexpr uint32_t triangle(uint32_t a, uint32_t b, uint32_t c) {
  return TriA::set(0, a) | TriB::set(0, b) | TriC::set(0, c);
}
constexpr Cmd tri1(uint32_t a, uint32_t b, uint32_t c) { return command(Op::tri1, triangle(a, b, c), 0); }
constexpr Cmd tri2(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t b0, uint32_t b1, uint32_t b2) {
  return command(Op::tri2, triangle(a0, a1, a2), triangle(b0, b1, b2));
}
constexpr Cmd texture(uint32_t s, uint32_t t, uint32_t level, uint32_t tile, bool on) {
  return command(Op::texture, TextureLevel::set(0, level) | TextureTile::set(0, tile) | TextureOn::set(0, on ? 1 : 0),
                 halves(s, t));
}

// Matrices, geometry mode and the RSP's tables.
constexpr Cmd mtx(uint32_t addr, uint32_t params) {
  return command(Op::mtx, FetchLength::set(0, (kMtxBytes - 1) / 8) | MtxParams::set(0, params ^ kMtxPush), addr);
}
constexpr Cmd pop_mtx(uint32_t count) {
  return command(Op::pop_mtx, FetchLength::set(0, (kMtxBytes - 1) / 8) | kPopModelview, count * kMtxBytes);
}
// Bits in clear are cleared, then those in set are set.
constexpr Cmd geometry_mode(uint32_t clear, uint32_t set) {
  return command(Op::geometry_mode, Low24::set(0, ~clear), set);
}
constexpr Cmd move_word(uint32_t index, uint32_t offset, uint32_t data) {
  return command(Op::move_word, MoveIndex::set(0, index) | MoveWordOffset::set(0, offset), data);
}
constexpr Cmd move_mem(uint32_t bytes, uint32_t index, uint32_t offset, uint32_t addr) {
  return command(Op::move_mem,
                 FetchLength::set(0, (bytes - 1) / 8) | MoveMemOffset::set(0, offset / 8) | MoveMemIndex::set(0, index),
                 addr);
}
constexpr Cmd set_segment(uint32_t segment, uint32_t base) { return move_word(kMoveWordSegment, segment * 4, base); }
constexpr Cmd viewport(uint32_t addr) { return move_mem(kViewportBytes, kMoveMemViewport, 0, addr); }
// Lights: n directional ones (the ambient light follows them), each 16 bytes
// (colour, copy of the colour, s8 direction).
constexpr Cmd num_lights(uint32_t n) { return move_word(kMoveWordNumLight, 0, n * kLightBytes); }
constexpr Cmd light(uint32_t n, uint32_t addr) { return move_mem(16, kMoveMemLight, light_offset(n), addr); }
constexpr Cmd look_at_x(uint32_t addr) { return move_mem(16, kMoveMemLight, kLookAtXOffset, addr); }
constexpr Cmd look_at_y(uint32_t addr) { return move_mem(16, kMoveMemLight, kLookAtYOffset, addr); }
constexpr Cmd point_light(uint32_t i, uint32_t addr) {
  return move_mem(kPointLightBytes, kMoveMemLight, kPointLightOffset + kPointLightBytes * i, addr);
}
// Fog alpha = z / w * multiplier + offset (clamped to 0..255).
constexpr Cmd fog(int32_t multiplier, int32_t offset) {
  return move_word(kMoveWordFog, 0,
                   halves(static_cast<uint32_t>(multiplier) & 0xFFFF, static_cast<uint32_t>(offset) & 0xFFFF));
}
constexpr Cmd persp_norm(uint32_t value) { return move_word(kMoveWordPerspNorm, 0, value); }
// One of the four clip-ratio words, as the game writes them: the ratio on the
// negative sides, its negation on the positive ones.
constexpr Cmd clip_ratio_word(uint32_t side, int32_t ratio) {
  return move_word(kMoveWordClip, kClipRatioOffsets[side & 3],
                   static_cast<uint32_t>(side < 2 ? ratio : -ratio) & 0xFFFF);
}
constexpr Cmd cull_dl(uint32_t first, uint32_t last) {
  return command(Op::cull_dl, CullFirst::set(0, first * 2), CullLast::set(0, last * 2));
}
// Follows an rdp_half_1 holding the list to branch to.
constexpr Cmd branch_z(uint32_t vertex, uint32_t z) {
  return command(Op::branch_z, BranchZVertex5::set(0, vertex * 5) | BranchZVertex::set(0, vertex * 2), z);
}
constexpr Cmd rdp_half_1(uint32_t w1) { return command(Op::rdp_half_1, 0, w1); }

// Lists.
constexpr Cmd dl(uint32_t addr) { return command(Op::dl, 0, addr); }
constexpr Cmd branch_dl(uint32_t addr) { return command(Op::dl, DlBranch::set(0, 1), addr); }
constexpr Cmd end_dl() { return command(Op::end_dl, 0, 0); }
constexpr Cmd noop() { return command(Op::noop, 0, 0); }

// Other modes: the microcode's partial writes and the RDP's whole one.
constexpr uint32_t other_mode_bits(uint32_t shift, uint32_t length) {
  return OtherModeShift::set(0, 32 - shift - length) | OtherModeLength::set(0, length - 1);
}
constexpr Cmd set_other_mode_l(uint32_t shift, uint32_t length, uint32_t data) {
  return command(Op::set_other_mode_l, other_mode_bits(shift, length), data);
}
constexpr Cmd set_other_mode_h(uint32_t shift, uint32_t length, uint32_t data) {
  return command(Op::set_other_mode_h, other_mode_bits(shift, length), data);
}
constexpr Cmd set_cycle_type(CycleType type) {
  return set_other_mode_h(kCycleTypeShift, kCycleTypeLength, CycleTypeBits::set(0, type));
}
// One field of the high other-mode word, named by its bit range.
template <class Field>
constexpr Cmd set_other_mode_h_field(uint32_t value) {
  return set_other_mode_h(static_cast<uint32_t>(std::countr_zero(Field::mask)),
                          static_cast<uint32_t>(std::popcount(Field::mask)), Field::set(0, value));
}
constexpr Cmd set_texture_lod(bool on) { return set_other_mode_h_field<TextureLodBits>(on ? 1 : 0); }
// mode: 0 clamp, 1 sharpen, 2 detail.
constexpr Cmd set_texture_detail(uint32_t mode) { return set_other_mode_h_field<TextureDetailBits>(mode); }
constexpr Cmd set_texture_lut(TextureLut type) { return set_other_mode_h_field<TextureLutBits>(type); }
// filter: kFilterPoint, kFilterBilinear or kFilterAverage.
constexpr Cmd set_texture_filter(uint32_t filter) { return set_other_mode_h_field<TextureFilterBits>(filter); }
constexpr Cmd set_texture_persp(bool on) { return set_other_mode_h_field<TexturePerspBits>(on ? 1 : 0); }
// bits: the render mode in place (bits 3..31).
constexpr Cmd set_render_mode(uint32_t bits) { return set_other_mode_l(kRenderModeShift, kRenderModeLength, bits); }
constexpr Cmd rdp_set_other_mode(uint32_t high, uint32_t low) {
  return command(Op::rdp_set_other_mode, Low24::set(0, high), low);
}

// Syncs.
constexpr Cmd load_sync() { return command(Op::load_sync, 0, 0); }
constexpr Cmd pipe_sync() { return command(Op::pipe_sync, 0, 0); }
constexpr Cmd tile_sync() { return command(Op::tile_sync, 0, 0); }
constexpr Cmd full_sync() { return command(Op::full_sync, 0, 0); }

// Rectangles and the scissor.
constexpr Cmd set_scissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
  return command(Op::set_scissor, coords(ulx, uly), ScissorMode::set(coords(lrx, lry), mode));
}
constexpr Cmd set_prim_depth(uint32_t z, uint32_t dz) { return command(Op::set_prim_depth, 0, halves(z, dz)); }
// Widths in 4.8, centres and scales 0..255.
constexpr Cmd set_key_r(uint32_t width, uint32_t center, uint32_t scale) {
  return command(Op::set_key_r, 0, KeyWidthR::set(0, width) | KeyCenterR::set(0, center) | KeyScaleR::set(0, scale));
}
constexpr Cmd set_key_gb(uint32_t width_g, uint32_t center_g, uint32_t scale_g, uint32_t width_b, uint32_t center_b,
                         uint32_t scale_b) {
  return command(Op::set_key_gb, KeyWidthG::set(0, width_g) | KeyWidthB::set(0, width_b),
                 KeyCenterG::set(0, center_g) | KeyScaleG::set(0, scale_g) | KeyCenterB::set(0, center_b) |
                     KeyScaleB::set(0, scale_b));
}
// k: the six factors, signed 9 bits each.
constexpr Cmd set_convert(const int32_t (&k)[6]) {
  auto u = [](int32_t v) { return static_cast<uint32_t>(v) & 0x1FF; };
  return command(Op::set_convert,
                 ConvertK0::set(0, u(k[0])) | ConvertK1::set(0, u(k[1])) | ConvertK2High::set(0, u(k[2]) >> 5),
                 ConvertK2Low::set(0, u(k[2])) | ConvertK3::set(0, u(k[3])) | ConvertK4::set(0, u(k[4])) |
                     ConvertK5::set(0, u(k[5])));
}
constexpr Cmd fill_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
  return command(Op::fill_rect, coords(lrx, lry), coords(ulx, uly));
}
// Followed by tex_rect_origin and tex_rect_steps.
constexpr Cmd tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile) {
  return command(Op::tex_rect, coords(lrx, lry), TileNumber::set(coords(ulx, uly), tile));
}
// s, t of the first pixel in s10.5.
constexpr Cmd tex_rect_origin(uint32_t s, uint32_t t) { return command(Op::rdp_half_1, 0, halves(s, t)); }
// Steps per pixel in s5.10 (in copy mode, per four pixels in s).
constexpr Cmd tex_rect_steps(uint32_t dsdx, uint32_t dtdy) { return command(Op::rdp_half_2, 0, halves(dsdx, dtdy)); }

// A texture rectangle whose corners (10.2, signed) may lie left of or above
// the screen: negative corners are written 0, and a clipped upper-left corner
// moves the origin (s10.5) on by the texels it cut off, (coordinate x step)
// >> 7 in the step's direction; a negative step never takes it below 0.
constexpr std::array<Cmd, 3> scissored_tex_rect(int16_t ulx, int16_t uly, int16_t lrx, int16_t lry, uint32_t tile,
                                                int16_t s, int16_t t, int16_t dsdx, int16_t dtdy) {
  auto corner = [](int16_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v); };
  auto origin = [](int16_t st, int16_t coord, int16_t step) -> uint32_t {
    if (coord >= 0) return static_cast<uint16_t>(st);
    const int32_t moved = static_cast<int32_t>(st) - ((static_cast<int32_t>(coord) * step) >> 7);
    return static_cast<uint32_t>(step < 0 && moved < 0 ? 0 : moved);
  };
  return {tex_rect(corner(ulx), corner(uly), corner(lrx), corner(lry), tile),
          tex_rect_origin(origin(s, ulx, dsdx), origin(t, uly, dtdy)),
          tex_rect_steps(static_cast<uint16_t>(dsdx), static_cast<uint16_t>(dtdy))};
}

// Colours (RGBA, red in the top byte; the fill colour is in the colour
// image's own pixel format, repeated to fill the word).
constexpr Cmd set_fill_color(uint32_t c) { return command(Op::set_fill_color, 0, c); }
constexpr Cmd set_fog_color(uint32_t rgba) { return command(Op::set_fog_color, 0, rgba); }
constexpr Cmd set_blend_color(uint32_t rgba) { return command(Op::set_blend_color, 0, rgba); }
constexpr Cmd set_prim_color(uint32_t min_level, uint32_t lod_fraction, uint32_t rgba) {
  return command(Op::set_prim_color, PrimMinLevel::set(0, min_level) | PrimLodFraction::set(0, lod_fraction), rgba);
}
constexpr Cmd set_env_color(uint32_t rgba) { return command(Op::set_env_color, 0, rgba); }
// The combiner's two words: the low 24 bits of w0 and w1.
constexpr Cmd set_combine(uint32_t high, uint32_t low) { return command(Op::set_combine, Low24::set(0, high), low); }

// Images.
constexpr uint32_t image_bits(ImageFormat fmt, TexelSize siz, uint32_t width) {
  return ImageFormatBits::set(0, fmt) | TexelSizeBits::set(0, siz) | ImageWidth::set(0, width - 1);
}
constexpr Cmd set_texture_image(ImageFormat fmt, TexelSize siz, uint32_t width, uint32_t addr) {
  return command(Op::set_texture_image, image_bits(fmt, siz, width), addr);
}
constexpr Cmd set_depth_image(uint32_t addr) { return command(Op::set_depth_image, 0, addr); }
constexpr Cmd set_color_image(ImageFormat fmt, TexelSize siz, uint32_t width, uint32_t addr) {
  return command(Op::set_color_image, image_bits(fmt, siz, width), addr);
}

// Tiles. cm: bit 0 mirror, bit 1 clamp; mask: log2 of the wrap; shift: 1..10
// divide, 11..15 multiply the coordinate.
struct TileDesc {
  ImageFormat fmt = kFmtRgba;
  TexelSize siz = kSiz4;
  uint32_t line = 0, tmem = 0, tile = 0, palette = 0;
  uint32_t cmt = 0, maskt = 0, shiftt = 0, cms = 0, masks = 0, shifts = 0;
  bool operator==(const TileDesc&) const = default;
};
constexpr Cmd set_tile(const TileDesc& d) {
  return command(Op::set_tile,
                 ImageFormatBits::set(0, d.fmt) | TexelSizeBits::set(0, d.siz) | TileLine::set(0, d.line) |
                     TileTmem::set(0, d.tmem),
                 TileNumber::set(0, d.tile) | TilePalette::set(0, d.palette) | TileCmT::set(0, d.cmt) |
                     TileMaskT::set(0, d.maskt) | TileShiftT::set(0, d.shiftt) | TileCmS::set(0, d.cms) |
                     TileMaskS::set(0, d.masks) | TileShiftS::set(0, d.shifts));
}
constexpr Cmd set_tile_size(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
  return command(Op::set_tile_size, coords(uls, ult), TileNumber::set(coords(lrs, lrt), tile));
}
constexpr Cmd load_tile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
  return command(Op::load_tile, coords(uls, ult), TileNumber::set(coords(lrs, lrt), tile));
}
// lrs: the last texel's index (whole texels, not 10.2); dxt: 1.11 lines per 64-bit word.
constexpr Cmd load_block(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt) {
  return command(Op::load_block, coords(uls, ult), TileNumber::set(coords(lrs, dxt), tile));
}
// count palette entries from the texture image's start.
constexpr Cmd load_tlut(uint32_t tile, uint32_t count) {
  return command(Op::load_tlut, 0, TileNumber::set(coords((count - 1) << 2, 0), tile));
}

// --- decoders -------------------------------------------------------------

struct Vertices {
  uint32_t n, first, addr;
  bool operator==(const Vertices&) const = default;
};
constexpr Vertices decode_vtx(Cmd c) {
  const uint32_t n = VtxCount::get(c.w0);
  return Vertices{n, VtxEnd::get(c.w0) - n, c.w1};
}

struct Triangle {
  uint32_t a, b, c;
  bool operator==(const Triangle&) const = default;
};
constexpr Triangle decode_triangle(uint32_t w) { return Triangle{TriA::get(w), TriB::get(w), TriC::get(w)}; }

// kMtx* flags.
constexpr uint32_t mtx_params(Cmd c) { return MtxParams::get(c.w0) ^ kMtxPush; }
constexpr bool dl_is_branch(Cmd c) { return DlBranch::get(c.w0) != 0; }

// Geometry mode: the bits kept, then the bits set.
struct GeometryMode {
  uint32_t keep, set;
  bool operator==(const GeometryMode&) const = default;
};
constexpr GeometryMode decode_geometry_mode(Cmd c) { return GeometryMode{Low24::get(c.w0), c.w1}; }

struct MoveWord {
  uint32_t index, offset, data;
  bool operator==(const MoveWord&) const = default;
};
constexpr MoveWord decode_move_word(Cmd c) { return MoveWord{MoveIndex::get(c.w0), MoveWordOffset::get(c.w0), c.w1}; }

struct MoveMem {
  uint32_t bytes, index, offset, addr;
  bool operator==(const MoveMem&) const = default;
};
constexpr MoveMem decode_move_mem(Cmd c) {
  return MoveMem{(FetchLength::get(c.w0) + 1) * 8, MoveMemIndex::get(c.w0), MoveMemOffset::get(c.w0) * 8, c.w1};
}

// A partial other-mode write. shift is below 0 for lengths that do not fit.
struct OtherModeWrite {
  int32_t shift;
  uint32_t length, data;
  bool operator==(const OtherModeWrite&) const = default;
};
constexpr OtherModeWrite decode_other_mode(Cmd c) {
  const uint32_t length = OtherModeLength::get(c.w0) + 1;
  return OtherModeWrite{32 - static_cast<int32_t>(OtherModeShift::get(c.w0)) - static_cast<int32_t>(length), length,
                        c.w1};
}

// 10.2 corners.
struct Rect {
  uint32_t ulx, uly, lrx, lry;
  bool operator==(const Rect&) const = default;
};
constexpr Rect decode_fill_rect(Cmd c) {
  return Rect{CoordX::get(c.w1), CoordY::get(c.w1), CoordX::get(c.w0), CoordY::get(c.w0)};
}
struct TexRect {
  Rect area;
  uint32_t tile;
  bool operator==(const TexRect&) const = default;
};
// tex_rect and tex_rect_flip.
constexpr TexRect decode_tex_rect(Cmd c) { return TexRect{decode_fill_rect(c), TileNumber::get(c.w1)}; }
// The words of tex_rect_origin and tex_rect_steps, signed.
struct TexRectCoords {
  int32_t s, t, dsdx, dtdy;
  bool operator==(const TexRectCoords&) const = default;
};
constexpr TexRectCoords decode_tex_rect_coords(uint32_t origin, uint32_t steps) {
  auto s16 = [](uint32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
  return TexRectCoords{s16(HighHalf::get(origin)), s16(LowHalf::get(origin)), s16(HighHalf::get(steps)),
                       s16(LowHalf::get(steps))};
}
struct Scissor {
  uint32_t mode;
  Rect area;
  bool operator==(const Scissor&) const = default;
};
constexpr Scissor decode_scissor(Cmd c) {
  return Scissor{ScissorMode::get(c.w1),
                 Rect{CoordX::get(c.w0), CoordY::get(c.w0), CoordX::get(c.w1), CoordY::get(c.w1)}};
}

// One cycle of the combiner from its two words.
struct CombineCycle {
  uint32_t a, b, c, d;                          // colour
  uint32_t alpha_a, alpha_b, alpha_c, alpha_d;  // alpha
  bool operator==(const CombineCycle&) const = default;
};
constexpr CombineCycle decode_combine(uint32_t high, uint32_t low, int cycle) {
  if (cycle == 0) {
    return CombineCycle{CombineA0::get(high),      CombineB0::get(low),       CombineC0::get(high),
                        CombineD0::get(low),       CombineAlphaA0::get(high), CombineAlphaB0::get(low),
                        CombineAlphaC0::get(high), CombineAlphaD0::get(low)};
  }
  return CombineCycle{CombineA1::get(high),     CombineB1::get(low),      CombineC1::get(high),
                      CombineD1::get(low),      CombineAlphaA1::get(low), CombineAlphaB1::get(low),
                      CombineAlphaC1::get(low), CombineAlphaD1::get(low)};
}
// set_combine of both cycles, as decode_combine reads them back.
constexpr Cmd set_combine(const CombineCycle& c0, const CombineCycle& c1) {
  const uint32_t high = CombineA0::set(0, c0.a) | CombineC0::set(0, c0.c) | CombineAlphaA0::set(0, c0.alpha_a) |
                        CombineAlphaC0::set(0, c0.alpha_c) | CombineA1::set(0, c1.a) | CombineC1::set(0, c1.c);
  const uint32_t low = CombineB0::set(0, c0.b) | CombineB1::set(0, c1.b) | CombineAlphaA1::set(0, c1.alpha_a) |
                       CombineAlphaC1::set(0, c1.alpha_c) | CombineD0::set(0, c0.d) |
                       CombineAlphaB0::set(0, c0.alpha_b) | CombineAlphaD0::set(0, c0.alpha_d) |
                       CombineD1::set(0, c1.d) | CombineAlphaB1::set(0, c1.alpha_b) |
                       CombineAlphaD1::set(0, c1.alpha_d);
  return set_combine(high, low);
}

// The minimum level and LOD fraction of set_prim_color (its colour is w1).
constexpr uint32_t prim_lod_fraction(Cmd c) { return PrimLodFraction::get(c.w0); }
constexpr uint32_t prim_min_level(Cmd c) { return PrimMinLevel::get(c.w0); }

struct TextureState {
  uint32_t s_scale, t_scale;  // 0.16
  uint32_t level, tile;       // level: mip levels after the first
  bool on;
  bool operator==(const TextureState&) const = default;
};
constexpr TextureState decode_texture(Cmd c) {
  return TextureState{HighHalf::get(c.w1), LowHalf::get(c.w1), TextureLevel::get(c.w0), TextureTile::get(c.w0),
                      TextureOn::get(c.w0) != 0};
}

struct ModifyVtx {
  uint32_t where, index, value;
  bool operator==(const ModifyVtx&) const = default;
};
constexpr ModifyVtx decode_modify_vtx(Cmd c) {
  return ModifyVtx{ModifyVtxWhere::get(c.w0), ModifyVtxIndex::get(c.w0), c.w1};
}

// cull_dl's vertex range, inclusive.
struct VertexRange {
  uint32_t first, last;
  bool operator==(const VertexRange&) const = default;
};
constexpr VertexRange decode_cull_dl(Cmd c) { return VertexRange{CullFirst::get(c.w0) / 2, CullLast::get(c.w1) / 2}; }
constexpr uint32_t branch_z_vertex(Cmd c) { return BranchZVertex::get(c.w0) / 2; }

// set_prim_depth: z and its slope, 16 bits each.
struct PrimDepth {
  uint32_t z, dz;
  bool operator==(const PrimDepth&) const = default;
};
constexpr PrimDepth decode_prim_depth(Cmd c) { return PrimDepth{HighHalf::get(c.w1), LowHalf::get(c.w1)}; }

// The chroma key of one channel.
struct KeyChannel {
  uint32_t width, center, scale;
  bool operator==(const KeyChannel&) const = default;
};
constexpr KeyChannel decode_key_r(Cmd c) {
  return KeyChannel{KeyWidthR::get(c.w1), KeyCenterR::get(c.w1), KeyScaleR::get(c.w1)};
}
// Green, then blue.
constexpr std::array<KeyChannel, 2> decode_key_gb(Cmd c) {
  return {KeyChannel{KeyWidthG::get(c.w0), KeyCenterG::get(c.w1), KeyScaleG::get(c.w1)},
          KeyChannel{KeyWidthB::get(c.w0), KeyCenterB::get(c.w1), KeyScaleB::get(c.w1)}};
}
constexpr std::array<int32_t, 6> decode_convert(Cmd c) {
  auto s9 = [](uint32_t v) { return static_cast<int32_t>(v << 23) >> 23; };
  return {
      s9(ConvertK0::get(c.w0)), s9(ConvertK1::get(c.w0)), s9((ConvertK2High::get(c.w0) << 5) | ConvertK2Low::get(c.w1)),
      s9(ConvertK3::get(c.w1)), s9(ConvertK4::get(c.w1)), s9(ConvertK5::get(c.w1))};
}

// A 64-byte s15.16 matrix (G_MTX's operand) from its 16 words in memory
// order: the integer halves of the elements in words 0..7, their fractions in
// words 8..15, the even element of each pair in the high half. Row-major, the
// translation in elements 12..14.
inline void encode_fixed_matrix_words(const float (&m)[16], uint32_t (&w)[16]) {
  for (uint32_t i = 0; i < 16; i++) w[i] = 0;
  for (uint32_t i = 0; i < 16; i++) {
    const unsigned shift = (i & 1) ? 0 : 16;
    const auto v = static_cast<int64_t>(std::llround(static_cast<double>(m[i]) * 65536.0));
    w[i / 2] |= (static_cast<uint32_t>(v >> 16) & 0xFFFF) << shift;
    w[8 + i / 2] |= (static_cast<uint32_t>(v) & 0xFFFF) << shift;
  }
}
inline void decode_fixed_matrix_words(const uint32_t (&w)[16], float (&out)[16]) {
  for (uint32_t i = 0; i < 16; i++) {
    const unsigned shift = (i & 1) ? 0 : 16;
    const int32_t whole = static_cast<int16_t>(w[i / 2] >> shift);
    const uint32_t frac = (w[8 + i / 2] >> shift) & 0xFFFF;
    out[i] = static_cast<float>(static_cast<double>(whole) + static_cast<double>(frac) / 65536.0);
  }
}

// set_texture_image and set_color_image.
struct ImageDesc {
  ImageFormat fmt;
  TexelSize siz;
  uint32_t width, addr;
  bool operator==(const ImageDesc&) const = default;
};
constexpr ImageDesc decode_image(Cmd c) {
  return ImageDesc{static_cast<ImageFormat>(ImageFormatBits::get(c.w0)),
                   static_cast<TexelSize>(TexelSizeBits::get(c.w0)), ImageWidth::get(c.w0) + 1, c.w1};
}

constexpr TileDesc decode_set_tile(Cmd c) {
  TileDesc d;
  d.fmt = static_cast<ImageFormat>(ImageFormatBits::get(c.w0));
  d.siz = static_cast<TexelSize>(TexelSizeBits::get(c.w0));
  d.line = TileLine::get(c.w0), d.tmem = TileTmem::get(c.w0);
  d.tile = TileNumber::get(c.w1), d.palette = TilePalette::get(c.w1);
  d.cmt = TileCmT::get(c.w1), d.maskt = TileMaskT::get(c.w1), d.shiftt = TileShiftT::get(c.w1);
  d.cms = TileCmS::get(c.w1), d.masks = TileMaskS::get(c.w1), d.shifts = TileShiftS::get(c.w1);
  return d;
}

// set_tile_size, load_tile and load_tlut: a tile's corners (10.2).
struct TileRect {
  uint32_t tile, uls, ult, lrs, lrt;
  bool operator==(const TileRect&) const = default;
};
constexpr TileRect decode_tile_rect(Cmd c) {
  return TileRect{TileNumber::get(c.w1), CoordX::get(c.w0), CoordY::get(c.w0), CoordX::get(c.w1), CoordY::get(c.w1)};
}
struct LoadBlock {
  uint32_t tile, uls, ult, lrs, dxt;
  bool operator==(const LoadBlock&) const = default;
};
constexpr LoadBlock decode_load_block(Cmd c) {
  const TileRect r = decode_tile_rect(c);
  return LoadBlock{r.tile, r.uls, r.ult, r.lrs, r.lrt};
}

// --- segments -------------------------------------------------------------

// A segmented address: the segment in bits 24..27, a 24-bit offset below.
// KSEG0 addresses read as segment 0, whose base the game keeps at 0.
using SegmentNumber = Bits<24, 4>;
using SegmentOffset = Bits<0, 24>;
inline constexpr uint32_t kSegmentCount = 16;

constexpr uint32_t segment_number(uint32_t addr) { return SegmentNumber::get(addr); }
constexpr uint32_t segment_offset(uint32_t addr) { return SegmentOffset::get(addr); }
constexpr uint32_t segmented(uint32_t segment, uint32_t offset) {
  return SegmentNumber::set(SegmentOffset::set(0, offset), segment);
}
// The segment a set_segment's move-word offset names.
constexpr uint32_t segment_at(uint32_t move_word_offset) { return (move_word_offset >> 2) % kSegmentCount; }

// Base addresses of the segments as the RSP holds them.
using SegmentTable = std::array<uint32_t, kSegmentCount>;
// The segment's base plus the offset, as the RSP's 24-bit DMA address.
constexpr uint32_t translate(const SegmentTable& table, uint32_t addr) {
  return guest::rcp_address(table[segment_number(addr)] + segment_offset(addr));
}

// --- in guest memory -------------------------------------------------------

// The command at a guest address: 8 bytes, w0 first.
inline Cmd read_cmd(const uint8_t* rdram, uint32_t addr) {
  return Cmd{gmem::u32(rdram, addr), gmem::u32(rdram, addr + 4)};
}
inline void write_cmd(uint8_t* rdram, uint32_t addr, Cmd c) {
  gmem::write_u32(rdram, addr, c.w0);
  gmem::write_u32(rdram, addr + 4, c.w1);
}

}  // namespace gbi
