// The console SDK's matrix routines: guest 0x002998A8 .. 0x0029A42C. The
// fixed-point variants build the float matrix in a local on the guest stack
// and convert it as mtxf_to_fixed does. No input is checked: degenerate
// planes, views or fields of view give infinite or NaN elements.
#include "game/math/sdk_mtx.h"

#include "lib/guest/numeric.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/sdk_trig.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace sdk_mtx_data;

Mtx44Value identity(float unit) {
  Mtx44Value m{};
  for (uint32_t i = 0; i < 4; i++) m[5 * i] = unit;
  return m;
}

void scale_all(Mtx44Value& m, float s) {
  for (float& e : m) e = s * e;
}

struct Vec {
  float x, y, z;
};
float length(Guest& g, Vec v) { return sqrtf(g, (v.x * v.x + v.y * v.y) + v.z * v.z); }
Vec scaled(Vec v, float k) { return {v.x * k, v.y * k, v.z * k}; }
float dot(Vec a, Vec b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Mtx44Value look_at(Guest& g, const LookAtConstants& k, Vec eye, Vec at, Vec up) {
  const float k2 = g.f32(k.k2);
  const Vec d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
  const Vec l = scaled(d, g.f32(k.k1) / length(g, d));
  const Vec r0 = cross(up, l);
  const Vec r = scaled(r0, k2 / length(g, r0));
  const Vec u0 = cross(l, r);
  const Vec u = scaled(u0, k2 / length(g, u0));
  Mtx44Value m{};  // every element is set below, so the identity start does not show
  m[0] = r.x, m[4] = r.y, m[8] = r.z;
  m[1] = u.x, m[5] = u.y, m[9] = u.z;
  m[2] = l.x, m[6] = l.y, m[10] = l.z;
  m[15] = k2;
  m[12] = -dot(eye, r);
  m[13] = -dot(eye, u);
  m[14] = -dot(eye, l);
  return m;
}

Mtx44Value ortho(const Guest& g, const OrthoConstants& k, float l, float r, float b, float t, float n, float f,
                 float s) {
  Mtx44Value m = identity(g.f32(kIdentityUnit));
  m[15] = g.f32(k.one);
  m[0] = g.f32(k.xy) / (r - l);
  m[5] = g.f32(k.xy) / (t - b);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[10] = g.f32(k.z) / (f - n);
  scale_all(m, s);
  return m;
}

Mtx44Value perspective(Guest& g, const PerspectiveConstants& k, float fovy, float aspect, float n, float f, float s) {
  Mtx44Value m = identity(g.f32(kIdentityUnit));
  const float a = g.f32(k.angle2) * (g.f32(k.angle1) * fovy);
  const float c = cosf(g, a);
  const float sn = sinf(g, a);
  const float cot = c / sn;
  m[0] = cot / aspect;
  m[5] = cot;
  m[15] = 0.0f;
  m[11] = g.f32(k.w);
  m[10] = (n + f) / (n - f);
  m[14] = ((n + n) * f) / (n - f);
  scale_all(m, s);
  return m;
}

// The u16 perspective normalisation through a non-zero norm: 0xFFFF for
// near + far at or below the minimum, otherwise the numerator over the sum,
// truncated, never 0.
void write_perspective_norm(Guest& g, const PerspectiveConstants& k, uint32_t norm, float n, float f) {
  if (norm == 0) return;
  const float sum = n + f;
  uint16_t value = 0xFFFF;
  if (!(g.f32(k.min_sum) >= sum)) {
    const float q = g.f32(k.numerator) / sum;
    value = static_cast<uint16_t>(guest::f32_to_u32_through(q, g.f32(k.threshold)));
    if (value == 0) value = 1;
  }
  g.write_u16(norm, value);
}

// Converts a matrix built on the host through a local on the guest stack.
void store_fixed(Guest& g, uint32_t dst, const Mtx44Value& m) {
  guest::GuestFrame frame(g, Mtx44::size);
  write_mtx44(g, frame.addr(), m);
  mtxf_to_fixed(g, frame.addr(), dst);
}

}  // namespace

/// 0x002998A8: mtxf_look_at into a local, converted to dst.
void mtx_fixed_look_at(Guest& g, uint32_t dst, float eye_x, float eye_y, float eye_z, float at_x, float at_y,
                       float at_z, float up_x, float up_y, float up_z) {
  store_fixed(g, dst, look_at(g, kFixedLookAt, {eye_x, eye_y, eye_z}, {at_x, at_y, at_z}, {up_x, up_y, up_z}));
}
GUEST_ROUTINE(mtx_fixed_look_at);

/// 0x00299B38: the view matrix of a camera at eye looking at at: columns
/// right, up and the view direction (normalised to length |K1|, the sign
/// of K1 choosing which way it points), the eye moved to the origin.
void mtxf_look_at(Guest& g, uint32_t mtx, float eye_x, float eye_y, float eye_z, float at_x, float at_y, float at_z,
                  float up_x, float up_y, float up_z) {
  write_mtx44(g, mtx, look_at(g, kLookAt, {eye_x, eye_y, eye_z}, {at_x, at_y, at_z}, {up_x, up_y, up_z}));
}
GUEST_ROUTINE(mtxf_look_at);

/// 0x00299DB0: the fixed-point identity, from a float identity with its own
/// unit and scale.
void mtx_fixed_identity(Guest& g, uint32_t dst) {
  guest::GuestFrame frame(g, Mtx44::size);
  write_mtx44(g, frame.addr(), identity(g.f32(kFixedIdentityUnit)));
  mtx_to_fixed_scaled(g, frame.addr(), dst, g.f32(kFixedIdentityScale));
}
GUEST_ROUTINE(mtx_fixed_identity);

/// 0x00299E9C: the identity with the SDK's unit.
void mtxf_identity(Guest& g, uint32_t mtx) { write_mtx44(g, mtx, identity(g.f32(kIdentityUnit))); }
GUEST_ROUTINE(mtxf_identity);

/// 0x00299EEC: Mtx44 to MtxFixed with the SDK's scale.
void mtxf_to_fixed(Guest& g, uint32_t src, uint32_t dst) { mtx_to_fixed_scaled(g, src, dst, g.f32(kToFixedScale)); }
GUEST_ROUTINE(mtxf_to_fixed);

/// 0x00299F84: MtxFixed to Mtx44: each s15.16 value reassembled from its
/// halves, converted to float and scaled.
void mtxf_from_fixed(Guest& g, uint32_t dst, uint32_t src) {
  const float scale = g.f32(kFromFixedScale);
  for (uint32_t k = 0; k < 8; k++) {
    const uint32_t i = g.read(src, MtxFixed::word[k]);
    const uint32_t f = g.read(src, MtxFixed::word[8 + k]);
    const int32_t even = static_cast<int32_t>((i & 0xFFFF0000u) | (f >> 16));
    const int32_t odd = static_cast<int32_t>((i << 16) | (f & 0xFFFFu));
    g.write(dst, Mtx44::m[2 * k], static_cast<float>(even) * scale);
    g.write(dst, Mtx44::m[2 * k + 1], static_cast<float>(odd) * scale);
  }
}
GUEST_ROUTINE(mtxf_from_fixed);

/// 0x0029A020: mtxf_ortho with its own constants into a local, converted.
void mtx_fixed_ortho(Guest& g, uint32_t dst, float left, float right, float bottom, float top, float near, float far,
                     float scale) {
  store_fixed(g, dst, ortho(g, kFixedOrtho, left, right, bottom, top, near, far, scale));
}
GUEST_ROUTINE(mtx_fixed_ortho);

/// 0x0029A15C: the orthographic projection of the box, every element times
/// scale.
void mtxf_ortho(Guest& g, uint32_t mtx, float left, float right, float bottom, float top, float near, float far,
                float scale) {
  write_mtx44(g, mtx, ortho(g, kOrtho, left, right, bottom, top, near, far, scale));
}
GUEST_ROUTINE(mtxf_ortho);

/// 0x0029A280: mtxf_perspective with its own constants into a local,
/// converted.
void mtx_fixed_perspective(Guest& g, uint32_t dst, uint32_t norm, float fovy, float aspect, float near, float far,
                           float scale) {
  const Mtx44Value m = perspective(g, kFixedPerspective, fovy, aspect, near, far, scale);
  write_perspective_norm(g, kFixedPerspective, norm, near, far);
  store_fixed(g, dst, m);
}
GUEST_ROUTINE(mtx_fixed_perspective);

/// 0x0029A42C: the perspective projection (element 15 = 0), every element
/// times scale; writes the normalisation value through a non-zero norm.
void mtxf_perspective(Guest& g, uint32_t mtx, uint32_t norm, float fovy, float aspect, float near, float far,
                      float scale) {
  write_mtx44(g, mtx, perspective(g, kPerspective, fovy, aspect, near, far, scale));
  write_perspective_norm(g, kPerspective, norm, near, far);
}
GUEST_ROUTINE(mtxf_perspective);

}  // namespace game::math
