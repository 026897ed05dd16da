/*
 * Carries out the geometry side of a display list: it keeps matrices, lights, viewport and vertex
 * slots in m_s, and turns triangles into screen-space ones for m_rdp. A vertex load applies the
 * matrices and lighting of that moment and stores clip coordinates, colour and plane bits in the
 * slots. A triangle then reads three slots, is rejected, culled or clipped by those bits, and is
 * mapped through the viewport. The mapped form is cached in the slot under a screen key, so shared
 * vertices are mapped once. With SSE2 most loads run four vertices at a time and must give the
 * same results as the plain loop.
 */
#include "lib/renderer/rsp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/rdram.h"

namespace RT64 {

namespace {

// The floor for w before any division, so points at or behind the eye still give finite screen
// values. Vertices below it are also flagged for near clipping.
constexpr float kMinW = 1e-5f;

void identity(float (&m)[16]) {
  // Elements 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
// out = a x b (row vectors: a applies first).
void multiply(const float* a, const float* b, float* out) {
  // The product is built aside because callers pass the same matrix as an input and as out.
  float r[16];
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
    }
  }
  std::memcpy(out, r, sizeof r);
}
// Reads 64 bytes in 16.16 fixed point, with the integer halves in the first 32 bytes and the
// fractions in the rest. Each word's address is masked on its own, so a matrix may run past the
// end of memory and wrap.
void read_matrix(const uint8_t* rdram, uint32_t addr, float (&m)[16]) {
  uint32_t w[16];
  for (uint32_t i = 0; i < 16; i++) w[i] = mem::u32(rdram, addr + i * 4);
  gbi::decode_fixed_matrix_words(w, m);
}
// Joins two bytes, high byte first; the index wraps within the 512-byte light buffer.
int16_t s16_at(const std::array<uint8_t, 512>& b, uint32_t at) {
  return static_cast<int16_t>((b[at & 511] << 8) | b[(at + 1) & 511]);
}
// Maps 127 to 1.0. The byte -128 gives slightly less than -1, which callers correct by
// normalising.
float s8_unit(uint8_t v) { return static_cast<float>(static_cast<int8_t>(v)) / 127.0f; }
void normalize(float (&v)[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of becoming NaN, so a light without a direction adds nothing.
  if (len > 0) v[0] /= len, v[1] /= len, v[2] /= len;
}

// A vertex on its way through the clipper.
struct ClipVertex {
  // lerp and emit_clipped fill these by position, so the order here must match theirs.
  float x, y, z, w, r, g, b, a, s, t;
};
// vertex_lanes writes x..w, r..a, s..screen_key and the screen vertex in rows of four.
static_assert(offsetof(RspVertex, x) == 0 && offsetof(RspVertex, r) == 16 && offsetof(RspVertex, a) == 28 &&
              offsetof(RspVertex, s) == 32 && offsetof(RspVertex, screen_key) == 44 &&
              offsetof(RspVertex, screen) % 16 == 0);
// Pins the layout for the partial stores in vertex_lanes: s, t, r, g are written as one row at
// byte 16, then b and a as the eight bytes after it.
static_assert(offsetof(TriVertex, s) == 16 && offsetof(TriVertex, g) == 28 && offsetof(TriVertex, a) == 36);
// Takes place before the divide by w, where colours and texture coordinates vary linearly along an
// edge. f is 0 at p and 1 at q.
ClipVertex lerp(const ClipVertex& p, const ClipVertex& q, float f) {
  auto m = [f](float a, float b) { return a + (b - a) * f; };
  return {m(p.x, q.x), m(p.y, q.y), m(p.z, q.z), m(p.w, q.w), m(p.r, q.r),
          m(p.g, q.g), m(p.b, q.b), m(p.a, q.a), m(p.s, q.s), m(p.t, q.t)};
}

}  // namespace

// Starts from matrices that agree with each other, so a vertex loaded before any matrix command
// passes through unchanged.
RspState::RspState() {
  for (auto& m : modelview) identity(m);
  identity(projection);
  identity(mvp);
}

RspState& rsp_state() {
  // Created on first use and deliberately not destroyed, so the reference stays valid until the
  // process ends.
  static RspState& state = *new RspState;
  return state;
}

// Multiplies modelview by projection only when one of them changed since the last call. A combined
// matrix written directly by the list is returned as it stands while mvp_stale is false.
const float* Rsp::mvp() {
  if (m_s.mvp_stale) {
    multiply(m_s.modelview[m_s.top], m_s.projection, m_s.mvp);
    m_s.mvp_stale = false;
  }
  return m_s.mvp;
}

// Loads or multiplies one matrix. The new matrix is the left factor, so it applies to a vertex
// before what was already there.
void Rsp::matrix(const uint8_t* rdram, gbi::Cmd c) {
  const uint32_t params = gbi::mtx_params(c);
  float m[16];
  read_matrix(rdram, m_s.translate(c.w1), m);
  if (params & gbi::kMtxProjection) {
    if (params & gbi::kMtxLoad) {
      std::memcpy(m_s.projection, m, sizeof m);
    } else {
      multiply(m, m_s.projection, m_s.projection);
    }
  } else {
    // The push copies the top first, so the load or multiply below changes only the copy. On a
    // full stack nothing is pushed, but the current top is still changed.
    if (params & gbi::kMtxPush) {
      if (m_s.top + 1 < RspState::kStackDepth) {
        std::memcpy(m_s.modelview[m_s.top + 1], m_s.modelview[m_s.top], sizeof m);
        m_s.top++;
      } else if (m_warnings.first(Warning::kMatrixStack)) {
        fprintf(stderr, "RT64: the modelview stack is full; matrices are not pushed past %d.\n", RspState::kStackDepth);
      }
    }
    float* top = m_s.modelview[m_s.top];
    if (params & gbi::kMtxLoad) {
      std::memcpy(top, m, sizeof m);
    } else {
      multiply(m, top, top);
    }
  }
  m_s.mvp_stale = true;
}

// w1 counts bytes, so dividing gives the number of matrices. Popping too many stops at the bottom
// entry: from top 3, a pop of 5 leaves 0.
void Rsp::pop_matrix(gbi::Cmd c) {
  const int n = static_cast<int>(c.w1 / gbi::kMtxBytes);
  m_s.top = std::max(0, m_s.top - n);
  m_s.mvp_stale = true;
}

void Rsp::move_word(gbi::Cmd c) {
  const gbi::MoveWord m = gbi::decode_move_word(c);
  switch (m.index) {
    case gbi::kMoveWordSegment: m_s.segments[gbi::segment_at(m.offset)] = m.data; break;
    // Capped at seven, the number of directional lights that Lights has room for.
    case gbi::kMoveWordNumLight: m_s.num_lights = std::min(m.data / gbi::kLightBytes, 7u); break;
    case gbi::kMoveWordClip:
      for (int side = 0; side < 4; side++) {
        if (m.offset == gbi::kClipRatioOffsets[side]) {
          // The sides come with different signs, so only the magnitude is kept, and at least 1, so
          // the clip planes never lie inside the view. Widening before abs keeps -32768
          // representable as 32768.
          m_s.clip_ratio[side] = std::max(1, std::abs(static_cast<int32_t>(static_cast<int16_t>(m.data))));
        }
      }
      break;
    case gbi::kMoveWordFog:
      // One word carries two signed halves, multiplier above offset. Mapped vertices already
      // contain a fog alpha, hence the call to changed_screen().
      m_s.fog_multiplier = static_cast<int16_t>(gbi::HighHalf::get(m.data));
      m_s.fog_offset = static_cast<int16_t>(gbi::LowHalf::get(m.data));
      m_s.changed_screen();
      break;
    case gbi::kMoveWordLightColor: {
      // Offsets count from the first light. The word is stored high byte first, as read_lights
      // expects it.
      const uint32_t at = gbi::light_offset(1) + m.offset;
      for (uint32_t i = 0; i < 4; i++) m_s.lights[(at + i) & 511] = static_cast<uint8_t>(m.data >> (24 - 8 * i));
      break;
    }
    case gbi::kMoveWordPerspNorm: m_s.persp_norm = m.data & 0xFFFF; break;
    case gbi::kMoveWordMatrix: {
      // One word of the combined matrix in its fixed-point form: integer
      // halves at 0..31, fractions at 32..63.
      mvp();
      // The mvp() call just above must come first: it settles any pending product, which would
      // otherwise overwrite the patched word at the next use.
      uint32_t w[16];
      float whole[16], frac[16];
      for (int i = 0; i < 16; i++) {
        // Rounds to 16.16 and splits so that the fraction is never negative: -1.5 becomes -98304,
        // which is whole -2 and fraction 0x8000.
        const double v = std::floor(static_cast<double>(m_s.mvp[i]) * 65536.0 + 0.5);
        const auto fixed = static_cast<int64_t>(v);
        whole[i] = static_cast<float>(fixed >> 16);
        frac[i] = static_cast<float>(fixed & 0xFFFF);
      }
      for (int i = 0; i < 8; i++) {
        // Two elements share a word, the even one in the high half. The mask keeps the sign bits
        // of a negative odd element out of its neighbour.
        w[i] = (static_cast<uint32_t>(static_cast<int32_t>(whole[2 * i])) << 16) |
               (static_cast<uint32_t>(static_cast<int32_t>(whole[2 * i + 1])) & 0xFFFF);
        w[8 + i] = (static_cast<uint32_t>(frac[2 * i]) << 16) | static_cast<uint32_t>(frac[2 * i + 1]);
      }
      // The offset is in bytes: 36 picks word 9, the fractions of elements 2 and 3.
      w[(m.offset / 4) & 15] = m.data;
      float out[16];
      gbi::decode_fixed_matrix_words(w, out);
      std::memcpy(m_s.mvp, out, sizeof out);
      break;
    }
    case gbi::kMoveWordForceMatrix:
      // Declares the combined matrix current, so it is used as it is even if modelview or
      // projection changed since.
      if (m.data) m_s.mvp_stale = false;
      break;
    default: break;
  }
}

void Rsp::move_mem(const uint8_t* rdram, gbi::Cmd c) {
  const gbi::MoveMem m = gbi::decode_move_mem(c);
  const uint32_t src = m_s.translate(m.addr);
  switch (m.index) {
    case gbi::kMoveMemViewport:
      for (uint32_t i = 0; i < 8; i++) m_s.viewport[i] = static_cast<int16_t>(mem::u16(rdram, src + i * 2));
      // Entries 0 to 2 are the scale and 4 to 6 the offset. x and y come in quarter pixels, so a
      // scale of 640 means 160 pixels; z is used as it stands.
      for (int k = 0; k < 3; k++) {
        m_s.screen_scale[k] = k < 2 ? m_s.viewport[k] / 4.0f : m_s.viewport[k];
        m_s.screen_offset[k] = k < 2 ? m_s.viewport[4 + k] / 4.0f : m_s.viewport[4 + k];
      }
      m_s.changed_screen();
      break;
    case gbi::kMoveMemLight:
      for (uint32_t i = 0; i < m.bytes; i++) m_s.lights[(m.offset + i) & 511] = mem::u8(rdram, src + i);
      break;
    case gbi::kMoveMemMatrix:
      for (uint32_t i = 0; i < m.bytes && m.offset + i < 64; i++) m_s.mvp_words[m.offset + i] = mem::u8(rdram, src + i);
      // The matrix may arrive in several pieces. It is decoded once a piece reaches byte 64, and
      // clearing mvp_stale then keeps the modelview and projection product from replacing it.
      if (m.offset + m.bytes >= 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; i++) {
          w[i] = (uint32_t{m_s.mvp_words[i * 4]} << 24) | (uint32_t{m_s.mvp_words[i * 4 + 1]} << 16) |
                 (uint32_t{m_s.mvp_words[i * 4 + 2]} << 8) | m_s.mvp_words[i * 4 + 3];
        }
        gbi::decode_fixed_matrix_words(w, m_s.mvp);
        m_s.mvp_stale = false;
      }
      break;
    case gbi::kMoveMemModelview:
    case gbi::kMoveMemProjection: {
      float mtx[16];
      read_matrix(rdram, src, mtx);
      // Replaces the current top in place; nothing is pushed.
      std::memcpy(m.index == gbi::kMoveMemModelview ? m_s.modelview[m_s.top] : m_s.projection, mtx, sizeof mtx);
      m_s.mvp_stale = true;
      break;
    }
    default: break;
  }
}

// The directional lights of a vertex load, read and normalised once.
struct Rsp::Lights {
  // Colours stay on the 0 to 255 scale; directions are unit length, or zero when the source was
  // zero.
  float ambient[3];
  float dir[7][3], color[7][3];  // num_light allows seven
  uint32_t count = 0;
  float look_at[2][3];
};

// Directional lights are numbered from 1 and the ambient light follows the last of them: with two
// lights it is number 3. Directions are normalised here so that the per-vertex work is a plain dot
// product.
void Rsp::read_lights(Lights& out) const {
  const auto& L = m_s.lights;
  const uint32_t amb = gbi::light_offset(m_s.num_lights + 1);
  for (int k = 0; k < 3; k++) out.ambient[k] = L[(amb + k) & 511];
  out.count = m_s.num_lights;
  for (uint32_t i = 1; i <= m_s.num_lights; i++) {
    const uint32_t at = gbi::light_offset(i);
    float d[3] = {s8_unit(L[at + 8]), s8_unit(L[at + 9]), s8_unit(L[at + 10])};
    normalize(d);
    for (int k = 0; k < 3; k++) out.dir[i - 1][k] = d[k], out.color[i - 1][k] = static_cast<float>(L[at + k]);
  }
  for (int k = 0; k < 2; k++) {
    const uint32_t at = (k == 0 ? gbi::kLookAtXOffset : gbi::kLookAtYOffset) + 8;
    float d[3] = {s8_unit(L[at]), s8_unit(L[at + 1]), s8_unit(L[at + 2])};
    normalize(d);
    for (int j = 0; j < 3; j++) out.look_at[k][j] = d[j];
  }
}

// Directional lights plus the ambient one, then the game's point lights.
void Rsp::light_vertex(const Lights& lights, const float pos[3], const float n[3], RspVertex& v,
                       const uint8_t rgba[4]) const {
  const uint32_t geom = m_s.geometry_mode;
  const auto& L = m_s.lights;
  // Without lighting, the vertex's own colour is the base that point lights add to. With lighting
  // those three bytes are a normal, so the ambient colour takes their place.
  float col[3] = {static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2])};
  if (geom & gbi::kGeomLighting) {
    for (int k = 0; k < 3; k++) col[k] = lights.ambient[k];
    for (uint32_t i = 0; i < lights.count; i++) {
      const float* d = lights.dir[i];
      const float dot = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
      // A light behind the surface adds nothing rather than darkening it.
      if (dot > 0) {
        for (int k = 0; k < 3; k++) col[k] += dot * lights.color[i][k];
      }
    }
  }
  if (geom & gbi::kGeomPointLights) {
    // Each adds its colour, falling linearly to nothing at its radius.
    for (uint32_t i = 0; i < gbi::kPointLights; i++) {
      const uint32_t at = gbi::kPointLightOffset + gbi::kPointLightBytes * i;
      const uint32_t radius = static_cast<uint16_t>(s16_at(L, at + 10));
      // Skipping radius 0 also avoids dividing by zero below.
      if (radius == 0x8000 || radius == 0) continue;
      // x and z are negated on reading and y is not; pos has to be in the same space as the
      // result.
      const float lx = -static_cast<float>(s16_at(L, at)), ly = s16_at(L, at + 2),
                  lz = -static_cast<float>(s16_at(L, at + 4));
      const float dx = pos[0] - lx, dy = pos[1] - ly, dz = pos[2] - lz;
      // At radius 200 a light 50 units away contributes 0.75 of its colour, and one 200 or more
      // away is skipped.
      const float f = 1.0f - std::sqrt(dx * dx + dy * dy + dz * dz) / static_cast<float>(radius);
      if (f <= 0) continue;
      for (int k = 0; k < 3; k++) col[k] += f * static_cast<float>(L[(at + 6 + k) & 511]);
    }
  }
  // Only the upper end is cut, because every term added above is zero or positive. Alpha is the
  // vertex's own in all cases.
  v.r = std::min(col[0], 255.0f), v.g = std::min(col[1], 255.0f), v.b = std::min(col[2], 255.0f);
  v.a = rgba[3];
}

#if defined(__SSE2__)
namespace {

// The mask must be all ones or all zeros in each lane; a is taken where it is set.
__m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
__m128 lanes(__m128i v) { return _mm_cvtepi32_ps(v); }
// Each lane's signed field of Width bits that has Left bits above it in the word.
template <int Left, int Width>
__m128 field(__m128i w) {
  // Moves the field to the top, then shifts down arithmetically to extend its sign. field<16, 16>
  // is the low half of a word and field<8, 8> its second byte from the top.
  return lanes(_mm_srai_epi32(Left ? _mm_slli_epi32(w, Left) : w, 32 - Width));
}
__m128i bit_if(__m128 mask, uint32_t bit) {
  return _mm_and_si128(_mm_castps_si128(mask), _mm_set1_epi32(static_cast<int>(bit)));
}

}  // namespace

// Four vertices at a time, one per lane, through the same operations in the
// same order as the loop in vertices (its comments hold here), and mapped to
// the screen as map_vertex maps them.
void Rsp::vertex_lanes(const uint8_t* rdram, uint32_t addr, uint32_t first, uint32_t n, const Lights* lights, float ss,
                       float ts, const float bounds[4]) {
  const float* m = mvp();
  const float* mv = m_s.modelview[m_s.top];
  const uint32_t key = m_s.screen_key();
  // Bit 0 of the screen key says whether fog replaces alpha; map_vertex reads it the same way.
  const bool fog = key & 1;
  const __m128 key4 = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(key)));
  const __m128 min_w = _mm_set1_ps(kMinW), widen = _mm_set1_ps(m_widen), sign = _mm_set1_ps(-0.0f);
  // Every factor in all four lanes, taken once: the stores into the slots could alias the sources.
  struct Factors {
    __m128 m[16], mv[12], ambient[3], dir[7][3], color[7][3], bounds[4], scale[3], offset[3];
  } f;
  for (int k = 0; k < 16; k++) f.m[k] = _mm_set1_ps(m[k]);
  // Normals ignore translation, so the fourth row of the modelview is not needed.
  for (int k = 0; k < 12; k++) f.mv[k] = _mm_set1_ps(mv[k]);
  const uint32_t light_count = lights ? lights->count : 0;
  for (int k = 0; k < 3; k++) {
    // Without lights these stay unset, and the lighting block below that reads them is skipped.
    if (lights) f.ambient[k] = _mm_set1_ps(lights->ambient[k]);
    for (uint32_t l = 0; l < light_count; l++) {
      f.dir[l][k] = _mm_set1_ps(lights->dir[l][k]), f.color[l][k] = _mm_set1_ps(lights->color[l][k]);
    }
    f.scale[k] = _mm_set1_ps(m_s.screen_scale[k]), f.offset[k] = _mm_set1_ps(m_s.screen_offset[k]);
  }
  // The lower bounds already carry their minus sign, so each is multiplied by w and compared
  // directly.
  for (int k = 0; k < 4; k++) f.bounds[k] = _mm_set1_ps(bounds[k]);
  const __m128 ss4 = _mm_set1_ps(ss), ts4 = _mm_set1_ps(ts);
  const __m128 fog_m = _mm_set1_ps(static_cast<float>(m_s.fog_multiplier));
  const __m128 fog_o = _mm_set1_ps(static_cast<float>(m_s.fog_offset));
  for (uint32_t i = 0; i < n; i += 4) {
    // The last group may be short. Its spare lanes are computed from zeros but never stored.
    const uint32_t count = std::min(n - i, 4u);
    // Lane j: vertex j's word k in row k, read as mem::u32 reads the words: in one piece while the
    // vertices do not wrap past the end of memory.
    __m128 row[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const uint32_t group = (addr + i * gbi::kVertexBytes) & mem::kAddressMask;
    // A group of four 16-byte vertices at 0x3FFFFC0 ends exactly at the end of memory and is read
    // directly; one starting 16 bytes later takes the slower path.
    if (count == 4 && group + 4 * gbi::kVertexBytes <= mem::kAddressMask + 1) {
      for (uint32_t j = 0; j < 4; j++) {
        row[j] = _mm_loadu_ps(reinterpret_cast<const float*>(rdram + group + j * gbi::kVertexBytes));
      }
    } else {
      for (uint32_t j = 0; j < count; j++) {
        const uint32_t pa = (addr + (i + j) * gbi::kVertexBytes) & mem::kAddressMask;
        if (pa + gbi::kVertexBytes <= mem::kAddressMask + 1) {
          row[j] = _mm_loadu_ps(reinterpret_cast<const float*>(rdram + pa));
        } else {
          // This vertex straddles the end of memory, so each word is fetched through mem::u32,
          // which wraps the address.
          alignas(16) uint32_t w[4];
          for (uint32_t k = 0; k < 4; k++) w[k] = mem::u32(rdram, pa + k * 4);
          row[j] = _mm_load_ps(reinterpret_cast<const float*>(w));
        }
      }
    }
    __m128 r0 = row[0], r1 = row[1], r2 = row[2], r3 = row[3];
    // Turns one register per vertex into one register per word, so every later step handles the
    // same field of four vertices.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128i w0 = _mm_castps_si128(r0), w1 = _mm_castps_si128(r1), w2 = _mm_castps_si128(r2),
                  w3 = _mm_castps_si128(r3);
    const __m128 x = field<0, 16>(w0), y = field<16, 16>(w0), z = field<0, 16>(w1);
    __m128 p[4];
    for (int k = 0; k < 4; k++) {
      // The sums are grouped as in the plain loop, since floating-point addition in another order
      // could round differently.
      const __m128 xy = _mm_add_ps(_mm_mul_ps(x, f.m[k]), _mm_mul_ps(y, f.m[4 + k]));
      p[k] = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(z, f.m[8 + k])), f.m[12 + k]);
    }
    // Red is the top byte; the logical shift already clears everything above it, so only the
    // others need a mask.
    __m128 col[3] = {lanes(_mm_srli_epi32(w3, 24)), lanes(_mm_and_si128(_mm_srli_epi32(w3, 16), _mm_set1_epi32(255))),
                     lanes(_mm_and_si128(_mm_srli_epi32(w3, 8), _mm_set1_epi32(255)))};
    const __m128 alpha = lanes(_mm_and_si128(w3, _mm_set1_epi32(255)));
    if (lights) {
      // The bytes that held the colour are read again as a signed normal, and the colour computed
      // so far is replaced.
      const __m128 unit = _mm_set1_ps(127.0f);
      const __m128 nx = _mm_div_ps(field<0, 8>(w3), unit), ny = _mm_div_ps(field<8, 8>(w3), unit),
                   nz = _mm_div_ps(field<16, 8>(w3), unit);
      __m128 nrm[3];
      for (int k = 0; k < 3; k++) {
        const __m128 xy = _mm_add_ps(_mm_mul_ps(nx, f.mv[k]), _mm_mul_ps(ny, f.mv[4 + k]));
        nrm[k] = _mm_add_ps(xy, _mm_mul_ps(nz, f.mv[8 + k]));
      }
      const __m128 len = _mm_sqrt_ps(
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(nrm[0], nrm[0]), _mm_mul_ps(nrm[1], nrm[1])), _mm_mul_ps(nrm[2], nrm[2])));
      const __m128 nonzero = _mm_cmpgt_ps(len, _mm_setzero_ps());
      // Dividing by a zero length gives NaN in that lane; the select discards it and keeps the
      // zero vector.
      for (__m128& c : nrm) c = select(nonzero, _mm_div_ps(c, len), c);
      for (int k = 0; k < 3; k++) col[k] = f.ambient[k];
      for (uint32_t l = 0; l < light_count; l++) {
        const __m128* d = f.dir[l];
        const __m128 dot =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nrm[0], d[0]), _mm_mul_ps(nrm[1], d[1])), _mm_mul_ps(nrm[2], d[2]));
        const __m128 lit = _mm_cmpgt_ps(dot, _mm_setzero_ps());
        for (int k = 0; k < 3; k++) col[k] = select(lit, _mm_add_ps(col[k], _mm_mul_ps(dot, f.color[l][k])), col[k]);
      }
      // With 255 as the first operand a NaN lane passes through, as it does in std::min(c, 255).
      for (__m128& c : col) c = _mm_min_ps(_mm_set1_ps(255.0f), c);
    }
    const __m128 s = _mm_mul_ps(field<0, 16>(w2), ss4), t = _mm_mul_ps(field<16, 16>(w2), ts4);
    // The clip and view bits.
    const __m128 neg_w = _mm_xor_ps(p[3], sign);
    const __m128 near = _mm_cmplt_ps(p[2], neg_w);
    // These bits ask for clipping and use the wider clip-ratio bounds. The bits in outside use the
    // view itself and serve only to reject whole triangles.
    __m128i clip = _mm_or_si128(_mm_or_si128(bit_if(_mm_cmplt_ps(p[0], _mm_mul_ps(f.bounds[0], p[3])), kClipNegX),
                                             bit_if(_mm_cmplt_ps(_mm_mul_ps(f.bounds[1], p[3]), p[0]), kClipPosX)),
                                _mm_or_si128(bit_if(_mm_cmplt_ps(p[1], _mm_mul_ps(f.bounds[2], p[3])), kClipNegY),
                                             bit_if(_mm_cmplt_ps(_mm_mul_ps(f.bounds[3], p[3]), p[1]), kClipPosY)));
    // A tiny or negative w also counts as near, even where z alone would pass.
    clip = _mm_or_si128(clip, bit_if(_mm_or_ps(near, _mm_cmplt_ps(p[3], min_w)), kClipNear));
    __m128i outside = _mm_or_si128(
        _mm_or_si128(bit_if(_mm_cmplt_ps(p[0], _mm_mul_ps(_mm_xor_ps(widen, sign), p[3])), kClipNegX),
                     bit_if(_mm_cmplt_ps(_mm_mul_ps(widen, p[3]), p[0]), kClipPosX)),
        _mm_or_si128(bit_if(_mm_cmplt_ps(p[1], neg_w), kClipNegY), bit_if(_mm_cmplt_ps(p[3], p[1]), kClipPosY)));
    // The far plane appears only among the rejecting bits; nothing is clipped against it.
    outside = _mm_or_si128(outside, _mm_or_si128(bit_if(near, kClipNear), bit_if(_mm_cmplt_ps(p[3], p[2]), kClipFar)));
    // Both sets share one word, the clipping bits below kOutsideShift and the view bits above it.
    const __m128i planes = _mm_or_si128(clip, _mm_slli_epi32(outside, RspVertex::kOutsideShift));
    // The screen vertex.
    const __m128 iw = _mm_div_ps(_mm_set1_ps(1.0f), select(_mm_cmpgt_ps(p[3], min_w), p[3], min_w));
    const __m128 nzw = _mm_mul_ps(p[2], iw);
    __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p[0], iw), f.scale[0]), f.offset[0]);
    // Clip space has y upwards and the screen has it downwards, hence the sign flip.
    __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_xor_ps(p[1], sign), iw), f.scale[1]), f.offset[1]);
    // The factor 256 brings the viewport's z to 18 bits: scale and offset 511 put nz 1 at 1022 *
    // 256 = 261632, below the limit of 262143.
    const __m128 zs = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(nzw, f.scale[2]), f.offset[2]), _mm_set1_ps(256.0f));
    // std::clamp(v, lo, hi) is max(lo, min(hi, v)) lane by lane, NaN kept.
    __m128 sz = _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(_mm_set1_ps(262143.0f), zs));
    __m128 sa = alpha;
    if (fog) {
      // Only the screen vertex gets the fog alpha. The slot keeps the vertex's own, which clipping
      // or another mapping needs.
      sa = _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(_mm_set1_ps(255.0f), _mm_add_ps(_mm_mul_ps(nzw, fog_m), fog_o)));
    }
    // Back to one vertex per row.
    __m128 siw = iw;
    _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
    __m128 r = col[0], g = col[1], b = col[2], a = alpha;
    _MM_TRANSPOSE4_PS(r, g, b, a);
    // The plane bits and the key travel as raw bit patterns; the shuffles and stores move them
    // without converting.
    __m128 ts4 = s, tt4 = t, tc = _mm_castsi128_ps(planes), tk = key4;
    _MM_TRANSPOSE4_PS(ts4, tt4, tc, tk);
    _MM_TRANSPOSE4_PS(sx, sy, sz, siw);
    // b and the screen alpha are paired two vertices to a register, vertices 0 and 1 in ba_lo and
    // 2 and 3 in ba_hi, so odd ones are stored from the upper half.
    const __m128 ba_lo = _mm_unpacklo_ps(col[2], sa), ba_hi = _mm_unpackhi_ps(col[2], sa);
    const __m128 rows[5][4] = {
        {p[0], p[1], p[2], p[3]}, {r, g, b, a}, {ts4, tt4, tc, tk}, {sx, sy, sz, siw}, {ba_lo, ba_lo, ba_hi, ba_hi}};
    for (uint32_t j = 0; j < count; j++) {
      RspVertex& v = m_s.vertices[first + i + j];
      _mm_store_ps(&v.x, rows[0][j]);
      _mm_store_ps(&v.r, rows[1][j]);
      _mm_store_ps(&v.s, rows[2][j]);  // s, t, planes, screen_key
      // A fresh load cancels screen positions that modify_vertex had set for this slot.
      v.screen_set = false;
      _mm_store_ps(&v.screen.x, rows[3][j]);
      _mm_store_ps(&v.screen.s, _mm_movelh_ps(rows[2][j], rows[1][j]));  // s, t, r, g
      if (j & 1) {
        _mm_storeh_pi(reinterpret_cast<__m64*>(&v.screen.b), rows[4][j]);
      } else {
        _mm_storel_pi(reinterpret_cast<__m64*>(&v.screen.b), rows[4][j]);
      }
    }
  }
}
#endif

// Loads n vertices into consecutive slots with the matrices, lights and texture scale of this
// moment; later changes to those do not reach vertices already loaded. A load of 4 from slot 30 is
// cut to 2, and one that starts past the last slot does nothing.
void Rsp::vertices(const uint8_t* rdram, gbi::Cmd c) {
  const gbi::Vertices d = gbi::decode_vtx(c);
  uint32_t first = d.first, n = d.n;
  if (first >= gbi::kVertexSlots || first + n > gbi::kVertexSlots) {
    if (m_warnings.first(Warning::kVertexRange)) {
      fprintf(stderr, "RT64: vertex loads past the 32 vertex slots are cut at the last slot.\n");
    }
    if (first >= gbi::kVertexSlots) return;
    n = gbi::kVertexSlots - first;
  }
  const uint32_t addr = m_s.translate(d.addr);
  const float* m = mvp();
  const float* mv = m_s.modelview[m_s.top];
  const uint32_t geom = m_s.geometry_mode;
  const bool lit = geom & gbi::kGeomLighting, texgen = geom & gbi::kGeomTextureGen;
  const bool points = geom & gbi::kGeomPointLights;
  // The scale is a fraction of 65536, so 0x8000 halves the coordinates.
  const float ss = static_cast<float>(m_s.texture.s_scale) / 65536.0f,
              ts = static_cast<float>(m_s.texture.t_scale) / 65536.0f;
  // Horizontally the clip bound is never tighter than m_widen, the bound used for rejecting, so a
  // wide picture is not cut at its sides.
  const float rxn = std::max(static_cast<float>(m_s.clip_ratio[0]), m_widen);
  const float ryn = static_cast<float>(m_s.clip_ratio[1]);
  const float rxp = std::max(static_cast<float>(m_s.clip_ratio[2]), m_widen);
  const float ryp = static_cast<float>(m_s.clip_ratio[3]);
  Lights lights;
  // Texture generation needs the look-at directions even when lighting is off.
  if (lit || texgen) read_lights(lights);
  // Word-aligned vertices are read a word at a time (a half-word at ^ 2 is the word's high or low half).
  const bool words = (addr & 3) == 0;
#if defined(__SSE2__)
  // The lane version covers aligned loads without generated coordinates or point lights, and it
  // also fills the screen vertex. The loop below handles the rest and leaves the mapping to
  // triangle().
  if (words && !texgen && !points) {
    const float bounds[4] = {-rxn, rxp, -ryn, ryp};
    vertex_lanes(rdram, addr, first, n, lit ? &lights : nullptr, ss, ts, bounds);
    return;
  }
  const __m128 m0 = _mm_loadu_ps(m), m1 = _mm_loadu_ps(m + 4), m2 = _mm_loadu_ps(m + 8), m3 = _mm_loadu_ps(m + 12);
  const __m128 mv0 = _mm_loadu_ps(mv), mv1 = _mm_loadu_ps(mv + 4), mv2 = _mm_loadu_ps(mv + 8);
#endif
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t pa = addr + i * gbi::kVertexBytes;
    // Both branches read the same fields. The half-word route serves addresses that are not a
    // multiple of four, where whole-word reads would round the address down.
    float x, y, z;
    int16_t s, t;
    uint8_t rgba[4];
    if (words) {
      const uint32_t w0 = mem::u32(rdram, pa), w1 = mem::u32(rdram, pa + 4), w2 = mem::u32(rdram, pa + 8),
                     w3 = mem::u32(rdram, pa + 12);
      x = static_cast<int16_t>(w0 >> 16), y = static_cast<int16_t>(w0), z = static_cast<int16_t>(w1 >> 16);
      s = static_cast<int16_t>(w2 >> 16), t = static_cast<int16_t>(w2);
      rgba[0] = static_cast<uint8_t>(w3 >> 24), rgba[1] = static_cast<uint8_t>(w3 >> 16);
      rgba[2] = static_cast<uint8_t>(w3 >> 8), rgba[3] = static_cast<uint8_t>(w3);
    } else {
      x = static_cast<int16_t>(mem::u16(rdram, pa)), y = static_cast<int16_t>(mem::u16(rdram, pa + 2));
      z = static_cast<int16_t>(mem::u16(rdram, pa + 4));
      s = static_cast<int16_t>(mem::u16(rdram, pa + 8)), t = static_cast<int16_t>(mem::u16(rdram, pa + 10));
      for (uint32_t k = 0; k < 4; k++) rgba[k] = mem::u8(rdram, pa + 12 + k);
    }
    RspVertex& v = m_s.vertices[first + i];
#if defined(__SSE2__)
    // The four rows at once, each lane summed in the order below.
    const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(x), m0), _mm_mul_ps(_mm_set1_ps(y), m1));
    const __m128 pos4 = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(_mm_set1_ps(z), m2)), m3);
    alignas(16) float c[4];
    _mm_store_ps(c, pos4);
    v.x = c[0], v.y = c[1], v.z = c[2], v.w = c[3];
#else
    v.x = x * m[0] + y * m[4] + z * m[8] + m[12];
    v.y = x * m[1] + y * m[5] + z * m[9] + m[13];
    v.z = x * m[2] + y * m[6] + z * m[10] + m[14];
    v.w = x * m[3] + y * m[7] + z * m[11] + m[15];
#endif
    v.screen_set = false;
    // Marks the cached screen vertex as out of date, so triangle() maps this slot before use.
    v.screen_key = 0;
    float normal[3] = {0, 0, 0};
    if (lit || texgen) {
      const float nx = s8_unit(rgba[0]), ny = s8_unit(rgba[1]), nz = s8_unit(rgba[2]);
#if defined(__SSE2__)
      alignas(16) float n4[4];
      _mm_store_ps(n4, _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(nx), mv0), _mm_mul_ps(_mm_set1_ps(ny), mv1)),
                                  _mm_mul_ps(_mm_set1_ps(nz), mv2)));
      normal[0] = n4[0], normal[1] = n4[1], normal[2] = n4[2];
#else
      normal[0] = nx * mv[0] + ny * mv[4] + nz * mv[8];
      normal[1] = nx * mv[1] + ny * mv[5] + nz * mv[9];
      normal[2] = nx * mv[2] + ny * mv[6] + nz * mv[10];
#endif
      normalize(normal);
    }
    float pos[3] = {0, 0, 0};
    // The position in modelview space is only needed for the distance to point lights.
    if (points) {
      pos[0] = x * mv[0] + y * mv[4] + z * mv[8] + mv[12];
      pos[1] = x * mv[1] + y * mv[5] + z * mv[9] + mv[13];
      pos[2] = x * mv[2] + y * mv[6] + z * mv[10] + mv[14];
    }
    // With point lights alone, lights is unfilled and normal may be zero, but light_vertex reads
    // both only when lighting is on.
    if (lit || points) {
      light_vertex(lights, pos, normal, v, rgba);
    } else {
      v.r = rgba[0], v.g = rgba[1], v.b = rgba[2], v.a = rgba[3];
    }
    if (texgen) {
      // The normal against the look-at directions, from (-1..1) to 0..32768
      // (s10.5 across the texture at the texture scale the game gives).
      float gs[2];
      for (int k = 0; k < 2; k++) {
        const float* d = lights.look_at[k];
        // Rounding can push the dot product of unit vectors just past 1, where acos would return
        // NaN.
        const float dot = std::clamp(normal[0] * d[0] + normal[1] * d[1] + normal[2] * d[2], -1.0f, 1.0f);
        // Both forms give 16384 for dot 0 and 32768 for dot 1 but differ between: dot 0.5 gives
        // about 21845 by angle and 24576 by the plain form.
        gs[k] = (geom & gbi::kGeomTextureGenLinear) ? 32768.0f * (1.0f - std::acos(dot) / 3.14159265f)
                                                    : (dot + 1.0f) * 16384.0f;
      }
      v.s = gs[0] * ss, v.t = gs[1] * ts;
    } else {
      v.s = s * ss, v.t = t * ts;
    }
    // With clip ratio 2 and m_widen 1, a vertex at x = 1.5 w gets an outside bit but no clip bit.
    // A triangle that is partly off screen is then drawn unclipped and the scissor trims it.
    uint32_t clip = 0, outside = 0;
    if (v.x < -rxn * v.w) clip |= kClipNegX;
    if (v.x > rxp * v.w) clip |= kClipPosX;
    if (v.y < -ryn * v.w) clip |= kClipNegY;
    if (v.y > ryp * v.w) clip |= kClipPosY;
    if (v.z < -v.w || v.w < kMinW) clip |= kClipNear;
    if (v.x < -m_widen * v.w) outside |= kClipNegX;
    if (v.x > m_widen * v.w) outside |= kClipPosX;
    if (v.y < -v.w) outside |= kClipNegY;
    if (v.y > v.w) outside |= kClipPosY;
    if (v.z < -v.w) outside |= kClipNear;
    if (v.z > v.w) outside |= kClipFar;
    v.planes = clip | (outside << RspVertex::kOutsideShift);
  }
}

void Rsp::modify_vertex(gbi::Cmd c) {
  const gbi::ModifyVtx m = gbi::decode_modify_vtx(c);
  if (m.index >= gbi::kVertexSlots) return;
  RspVertex& v = m_s.vertices[m.index];
  // Any change makes the cached screen vertex stale, so the next triangle maps the slot again.
  v.screen_key = 0;
  switch (m.where) {
    case gbi::kModifyVtxRgba:
      v.r = static_cast<float>(m.value >> 24), v.g = static_cast<float>((m.value >> 16) & 255);
      v.b = static_cast<float>((m.value >> 8) & 255), v.a = static_cast<float>(m.value & 255);
      break;
    case gbi::kModifyVtxSt:  // the final coordinates: no texture scale
      v.s = static_cast<int16_t>(gbi::HighHalf::get(m.value)), v.t = static_cast<int16_t>(gbi::LowHalf::get(m.value));
      break;
    case gbi::kModifyVtxXyScreen:
      // Once screen_set is true, map_vertex takes x, y and z all from the slot, so the coordinate
      // not being changed must be worked out first. Later changes leave it alone.
      if (!v.screen_set) v.sz = screen_z(v);
      v.screen_set = true;
      // Given in quarter pixels: 642 is 160.5.
      v.sx = static_cast<int16_t>(gbi::HighHalf::get(m.value)) / 4.0f;
      v.sy = static_cast<int16_t>(gbi::LowHalf::get(m.value)) / 4.0f;
      break;
    case gbi::kModifyVtxZScreen:
      if (!v.screen_set) {
        const float w = v.w > kMinW ? v.w : kMinW;
        // The same mapping as to_screen, with the viewport in force now rather than at the next
        // triangle.
        v.sx = v.x / w * m_s.viewport[0] / 4.0f + m_s.viewport[4] / 4.0f;
        v.sy = -v.y / w * m_s.viewport[1] / 4.0f + m_s.viewport[5] / 4.0f;
      }
      v.screen_set = true;
      v.sz = std::clamp(static_cast<float>(static_cast<int32_t>(m.value) >> 13), 0.0f, 262143.0f);
      break;
    default: break;
  }
}

// Screen z in 18-bit depth units (the viewport's z range times 256).
float Rsp::screen_z(const RspVertex& v) const {
  // Not clamped, unlike the z in to_screen, so branch_z can also compare depths outside the
  // viewport's range.
  const float w = v.w > kMinW ? v.w : kMinW;
  return (v.z / w * m_s.viewport[2] + m_s.viewport[6]) * 256.0f;
}

// Returns true when one view plane has every vertex of the range beyond it. The AND keeps only
// bits common to all; two vertices off opposite sides share none, so the list is still drawn.
// Limiting first to last makes the loop run at least once, so the starting all-ones value cannot
// be the answer.
bool Rsp::cull_list(gbi::Cmd c) {
  const gbi::VertexRange r = gbi::decode_cull_dl(c);
  const uint32_t last = std::min(r.last, gbi::kVertexSlots - 1);
  uint32_t all = ~0u;
  for (uint32_t i = std::min(r.first, last); i <= last; i++) all &= m_s.vertices[i].outside();
  return all != 0;
}

bool Rsp::branch_z(gbi::Cmd c) {
  // The vertex's screen z in the viewport's units as 16.16, against w1.
  const RspVertex& v = m_s.vertices[std::min(gbi::branch_z_vertex(c), gbi::kVertexSlots - 1)];
  // Dividing by 256 undoes screen_z's factor, and 65536 brings the value to 16.16: a viewport z of
  // 100 is compared as 6553600. Equal depths take the branch.
  const double z = screen_z(v) / 256.0 * 65536.0;
  return z <= static_cast<double>(static_cast<int32_t>(c.w1));
}

// Tests run from cheap to costly: slot range, rejection by a common view plane, culling, and only
// then clipping or mapping. Triangles that name a slot that does not exist are dropped.
void Rsp::triangle(uint32_t a, uint32_t b, uint32_t c) {
  if (a >= gbi::kVertexSlots || b >= gbi::kVertexSlots || c >= gbi::kVertexSlots) return;
  RspVertex& p = m_s.vertices[a];
  RspVertex& q = m_s.vertices[b];
  RspVertex& r = m_s.vertices[c];
  if ((p.planes & q.planes & r.planes) >> RspVertex::kOutsideShift) return;
  const uint32_t geom = m_s.geometry_mode;
  if ((geom & (gbi::kGeomCullFront | gbi::kGeomCullBack)) && culled(p, q, r, geom)) return;
  // One flagged vertex is enough to clip. That path starts again from clip coordinates and does
  // not use the cached screen vertices.
  if ((p.planes | q.planes | r.planes) & ((1u << RspVertex::kOutsideShift) - 1)) {
    emit_clipped(p, q, r);
    return;
  }
  // Unclipped: each vertex is mapped once per screen key, however many triangles share it.
  const uint32_t key = m_s.screen_key();
  // Vertices from the lane version already carry the key of their load and are mapped again only
  // if the key has changed since.
  if (p.screen_key != key) map_vertex(p, key);
  if (q.screen_key != key) map_vertex(q, key);
  if (r.screen_key != key) map_vertex(r, key);
  if (geom & gbi::kGeomShadingSmooth) {
    m_rdp.triangle(p.screen, q.screen, r.screen, desc());
  } else {
    emit_flat(p.screen, q.screen, r.screen);
  }
}

// Called only when a culling mode is set. The corners (0, 0), (1, 0), (0, 1) with w 1 give det 1,
// a front face. With both modes on, every triangle is culled.
bool Rsp::culled(const RspVertex& p, const RspVertex& q, const RspVertex& r, uint32_t geom) {
  // The homogeneous determinant keeps its sign through the near plane: > 0 faces the viewer.
  const double x0 = p.x, y0 = p.y, w0 = p.w, x1 = q.x, y1 = q.y, w1 = q.w;
  const double x2 = r.x, y2 = r.y, w2 = r.w;
  const double det = x0 * (y1 * w2 - w1 * y2) - y0 * (x1 * w2 - w1 * x2) + w0 * (x1 * y2 - y1 * x2);
  // A triangle seen edge-on covers nothing, so either mode drops it.
  if (det == 0) return true;
  if ((geom & gbi::kGeomCullBack) && det < 0) return true;
  return (geom & gbi::kGeomCullFront) && det > 0;
}

// t1 and t2 are copies, because the originals are cached in the slots and may serve a smooth
// triangle next.
void Rsp::emit_flat(const TriVertex& first, TriVertex t1, TriVertex t2) {
  // The first vertex's colour (and alpha, unless fog replaces it).
  for (TriVertex* t : {&t1, &t2}) {
    t->r = first.r, t->g = first.g, t->b = first.b;
    if (!(m_s.geometry_mode & gbi::kGeomFog)) t->a = first.a;
  }
  m_rdp.triangle(first, t1, t2, desc());
}

// Divides by w and applies the viewport. nz is handed back as it was before the viewport, since
// fog is computed from that value.
void Rsp::to_screen(float x, float y, float z, float w_in, TriVertex& out, float& nz) const {
  const float w = w_in > kMinW ? w_in : kMinW;
  const float iw = 1.0f / w;
  const float* scale = m_s.screen_scale;
  const float* offset = m_s.screen_offset;
  nz = z * iw;
  out.x = x * iw * scale[0] + offset[0];
  out.y = -y * iw * scale[1] + offset[1];
  out.z = std::clamp((nz * scale[2] + offset[2]) * 256.0f, 0.0f, 262143.0f);
  out.iw = iw;
}

float Rsp::fog_alpha(float nz) const {
  // With multiplier 2560 and offset -2304, nz 0.9 and less give 0, and 0.95 gives 128.
  return std::clamp(nz * static_cast<float>(m_s.fog_multiplier) + static_cast<float>(m_s.fog_offset), 0.0f, 255.0f);
}

void Rsp::map_vertex(RspVertex& v, uint32_t key) const {
  TriVertex& t = v.screen;
  float nz;
  to_screen(v.x, v.y, v.z, v.w, t, nz);
  t.s = v.s, t.t = v.t;
  t.r = v.r, t.g = v.g, t.b = v.b;
  // Fog follows the depth from the clip coordinates, even when the screen z has been overridden.
  t.a = (key & 1) ? fog_alpha(nz) : v.a;
  // Overrides come after to_screen so that they win; iw still comes from the vertex's w.
  if (v.screen_set) t.x = v.sx, t.y = v.sy, t.z = v.sz;
  v.screen_key = key;
}

// Read when a triangle is emitted, so texture and mode changes after the vertex load still count.
TriangleDesc Rsp::desc() const {
  const uint32_t geom = m_s.geometry_mode;
  TriangleDesc d;
  d.tile = m_s.texture.tile, d.levels = m_s.texture.level;
  d.textured = m_s.texture.on;
  d.shaded = geom & gbi::kGeomShade;
  d.zbuffered = geom & gbi::kGeomZBuffer;
  return d;
}

// Cuts the triangle against one flagged plane after another, swapping between two buffers, then
// maps the remaining polygon and emits it as a fan.
void Rsp::emit_clipped(const RspVertex& p0, const RspVertex& p1, const RspVertex& p2) {
  const RspVertex* v[3] = {&p0, &p1, &p2};
  const uint32_t planes = p0.clip() | p1.clip() | p2.clip();
  const bool smooth = m_s.geometry_mode & gbi::kGeomShadingSmooth;
  const bool fog = m_s.geometry_mode & gbi::kGeomFog;
  // Five planes can each add one corner to a convex polygon, so three corners grow to at most
  // eight.
  ClipVertex poly[2][16];
  int count = 3;
  for (int i = 0; i < 3; i++) {
    // For flat shading all corners take the first vertex's colour before clipping, so the new
    // corners get it too.
    const RspVertex& src = *v[smooth ? i : 0];
    poly[0][i] = {v[i]->x, v[i]->y, v[i]->z, v[i]->w, src.r, src.g, src.b, src.a, v[i]->s, v[i]->t};
  }
  int cur = 0;
  {
    // These must be the bounds vertices() used, or the plane bits would not match the distances
    // computed here.
    const float rxn = std::max(static_cast<float>(m_s.clip_ratio[0]), m_widen);
    const float ryn = static_cast<float>(m_s.clip_ratio[1]);
    const float rxp = std::max(static_cast<float>(m_s.clip_ratio[2]), m_widen);
    const float ryp = static_cast<float>(m_s.clip_ratio[3]);
    // Distance to each plane, >= 0 inside.
    auto dist = [&](uint32_t plane, const ClipVertex& p) {
      switch (plane) {
        case kClipNegX: return p.x + rxn * p.w;
        case kClipPosX: return rxp * p.w - p.x;
        case kClipNegY: return p.y + ryn * p.w;
        case kClipPosY: return ryp * p.w - p.y;
        default: return p.z + p.w;  // the near plane: z = -w
      }
    };
    for (uint32_t plane : {kClipNear, kClipNegX, kClipPosX, kClipNegY, kClipPosY}) {
      // Planes that no vertex was flagged for cannot cut the triangle and are skipped.
      if (!(planes & plane)) continue;
      int out = 0;
      const ClipVertex* in = poly[cur];
      ClipVertex* dst = poly[cur ^ 1];
      for (int i = 0; i < count; i++) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % count];
        const float dp = dist(plane, p), dq = dist(plane, q);
        if (dp >= 0 && out < 16) dst[out++] = p;
        // An edge that crosses the plane adds the crossing point: distances 3 and -1 give 0.75 of
        // the way from p to q. The signs differ here, so the divisor is not zero.
        if ((dp >= 0) != (dq >= 0) && out < 16) dst[out++] = lerp(p, q, dp / (dp - dq));
      }
      count = out;
      cur ^= 1;
      // Fewer than three corners means nothing is left inside this plane.
      if (count < 3) return;
    }
  }
  TriVertex tv[16];
  for (int i = 0; i < count; i++) {
    const ClipVertex& p = poly[cur][i];
    TriVertex& t = tv[i];
    float nz;
    to_screen(p.x, p.y, p.z, p.w, t, nz);
    t.s = p.s, t.t = p.t;
    t.r = p.r, t.g = p.g, t.b = p.b;
    // Fog is computed for each new corner from its own depth, not interpolated from the original
    // vertices.
    t.a = fog ? fog_alpha(nz) : p.a;
  }
  const TriangleDesc d = desc();
  // A fan covers the polygon because it is convex: five corners give the triangles 0 1 2, 0 2 3
  // and 0 3 4.
  for (int i = 1; i + 1 < count; i++) {
    m_rdp.triangle(tv[0], tv[i], tv[i + 1], d);
  }
}

}  // namespace RT64
