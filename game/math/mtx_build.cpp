// Matrix builders and transforms: guest 0x00213914 .. 0x002147A8. Points
// are row vectors (p' = p x M), translation in elements 12..14; sines and
// cosines come from the SDK routines, sine first.
#include "game/math/mtx_build.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/sdk_trig.h"
#include "game/math/vector.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace mtx_build_data;

float element(const Guest& g, uint32_t mtx, uint32_t k) { return g.read(mtx, Mtx44::m[k]); }

// (m[c] p.x + m[4 + c] p.y) + m[8 + c] p.z, reading p afresh: column c of
// the 3x3 part against p.
float column_dot(const Guest& g, uint32_t mtx, uint32_t p, uint32_t c) {
  return (element(g, mtx, c) * g.read(p, Vec3::x) + element(g, mtx, 4 + c) * g.read(p, Vec3::y)) +
         element(g, mtx, 8 + c) * g.read(p, Vec3::z);
}

// Row r of the 3x3 part against v, reading v afresh.
float row_dot(const Guest& g, uint32_t mtx, uint32_t v, uint32_t r) {
  return (element(g, mtx, 4 * r) * g.read(v, Vec3::x) + element(g, mtx, 4 * r + 1) * g.read(v, Vec3::y)) +
         element(g, mtx, 4 * r + 2) * g.read(v, Vec3::z);
}

// Component c of a Vec3.
guest::Field<float> component(uint32_t c) { return guest::Field<float>{4 * c}; }

Mtx44Value diagonal(float a, float b, float c, float d) {
  Mtx44Value m{};
  m[0] = a;
  m[5] = b;
  m[10] = c;
  m[15] = d;
  return m;
}

// The rotation turning axis i toward axis j: the identity (unit from the
// data) with c on both diagonal places, s at (i, j) and the exact negation
// -s at (j, i).
void write_axis_rotation(Guest& g, uint32_t mtx, float angle, uint32_t one, uint32_t i, uint32_t j) {
  const float s = sinf(g, angle);
  const float c = cosf(g, angle);
  const float u = g.f32(one);
  Mtx44Value m = diagonal(u, u, u, u);
  m[5 * i] = c;
  m[5 * j] = c;
  m[4 * i + j] = s;
  m[4 * j + i] = -s;
  write_mtx44(g, mtx, m);
}

}  // namespace

/// 0x00213914: the identity with the unit from the game's data.
void mtx_identity(Guest& g, uint32_t mtx) {
  const float one = g.f32(kIdentityOne);
  write_mtx44(g, mtx, diagonal(one, one, one, one));
}
GUEST_ROUTINE(mtx_identity);

/// 0x00213964: limits every element to [lower, upper] in place; in-range
/// elements and NaN stay bit for bit.
void mtx_clamp(Guest& g, uint32_t mtx) {
  const float upper = g.f32(kClampUpper), lower = g.f32(kClampLower);
  for (uint32_t k = 0; k < 16; k++) {
    const float v = element(g, mtx, k);
    if (v > upper)
      g.write(mtx, Mtx44::m[k], upper);
    else if (lower > v)
      g.write(mtx, Mtx44::m[k], lower);
  }
}
GUEST_ROUTINE(mtx_clamp);

/// 0x002139D4: out = (p, 1) x M without w. Each component is stored before
/// p is read for the next, so out = p makes y and z use the new x.
void mtx_transform_point(Guest& g, uint32_t mtx, uint32_t p, uint32_t out) {
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), column_dot(g, mtx, p, c) + element(g, mtx, 12 + c));
}
GUEST_ROUTINE(mtx_transform_point);

/// 0x00213A80: mtx_transform_point for count points 12 bytes apart; each
/// point is read whole before it is written, so out may be in.
void mtx_transform_points(Guest& g, uint32_t mtx, uint32_t in, uint32_t out, uint32_t count) {
  if (count == 0) return;
  const Mtx44Value m = read_mtx44(g, mtx);
  for (uint32_t i = 0; i < count; i++) {
    const Vec3Value p = read_vec3(g, in + i * Vec3::size);
    write_vec3(g, out + i * Vec3::size,
               {((m[0] * p.x + m[4] * p.y) + m[8] * p.z) + m[12], ((m[1] * p.x + m[5] * p.y) + m[9] * p.z) + m[13],
                ((m[2] * p.x + m[6] * p.y) + m[10] * p.z) + m[14]});
  }
}
GUEST_ROUTINE(mtx_transform_points);

/// 0x00213B4C: out = (p, 1) x M divided by its w; left undivided when w is
/// 0. Same aliasing as mtx_transform_point (w is taken from p after out is
/// written).
void mtx_project_point(Guest& g, uint32_t mtx, uint32_t p, uint32_t out) {
  mtx_transform_point(g, mtx, p, out);
  const float w = column_dot(g, mtx, p, 3) + element(g, mtx, 15);
  if (w == 0.0f) return;
  const float k = g.f32(kProjectOne) / w;
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), g.read(out, component(c)) * k);
}
GUEST_ROUTINE(mtx_project_point);

/// 0x00213C74: out = v x the 3x3 part of M; out must not be v.
void mtx_rotate_vector(Guest& g, uint32_t mtx, uint32_t v, uint32_t out) {
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), column_dot(g, mtx, v, c));
}
GUEST_ROUTINE(mtx_rotate_vector);

/// 0x00213D08: out = v x the transpose of the 3x3 part (the inverse rotation
/// of an orthonormal M); out must not be v.
void mtx_unrotate_vector(Guest& g, uint32_t mtx, uint32_t v, uint32_t out) {
  for (uint32_t r = 0; r < 3; r++) g.write(out, component(r), row_dot(g, mtx, v, r));
}
GUEST_ROUTINE(mtx_unrotate_vector);

/// 0x00213D9C: the identity moved by (x, y, z).
void mtx_translation(Guest& g, uint32_t mtx, float x, float y, float z) {
  const float one = g.f32(kTranslationOne);
  Mtx44Value m = diagonal(one, one, one, one);
  m[12] = x;
  m[13] = y;
  m[14] = z;
  write_mtx44(g, mtx, m);
}
GUEST_ROUTINE(mtx_translation);

/// 0x00213DEC: scaling by (sx, sy, sz).
void mtx_scaling(Guest& g, uint32_t mtx, float sx, float sy, float sz) {
  write_mtx44(g, mtx, diagonal(sx, sy, sz, g.f32(kScalingOne)));
}
GUEST_ROUTINE(mtx_scaling);

/// 0x00213E3C: right-handed rotation by angle about the unit axis (x, y, z),
/// the transpose of the column-vector form.
void mtx_rotation_axis(Guest& g, uint32_t mtx, float angle, float x, float y, float z) {
  const float s = sinf(g, angle);
  const float c = cosf(g, angle);
  const float one = g.f32(kAxisOne);
  const float t = one - c;
  Mtx44Value m{};
  m[0] = ((one - x * x) * c) + x * x;
  m[5] = ((one - y * y) * c) + y * y;
  m[10] = z * z + ((one - z * z) * c);
  m[1] = (x * y) * t + z * s;
  m[4] = (x * y) * t - z * s;
  m[2] = (x * z) * t - y * s;
  m[8] = (x * z) * t + y * s;
  m[6] = (y * z) * t + x * s;
  m[9] = (y * z) * t - x * s;
  m[15] = one;
  write_mtx44(g, mtx, m);
}
GUEST_ROUTINE(mtx_rotation_axis);

/// 0x00213F78: rotation_x(roll) x rotation_y(pitch) x rotation_z(heading):
/// points turn about X first, then Y, then Z.
void mtx_rotation_rph(Guest& g, uint32_t mtx, float roll, float pitch, float heading) {
  const float s1 = sinf(g, roll);
  const float c1 = cosf(g, roll);
  const float s2 = sinf(g, pitch);
  const float c2 = cosf(g, pitch);
  const float s3 = sinf(g, heading);
  const float c3 = cosf(g, heading);
  Mtx44Value m{};
  m[0] = c2 * c3;
  m[1] = c2 * s3;
  m[2] = -s2;
  m[4] = (s1 * s2) * c3 - s3 * c1;
  m[5] = (s1 * s2) * s3 + c3 * c1;
  m[6] = c2 * s1;
  m[8] = (s2 * c1) * c3 + s1 * s3;
  m[9] = (s2 * c1) * s3 - c3 * s1;
  m[10] = c2 * c1;
  m[15] = g.f32(kRphOne);
  write_mtx44(g, mtx, m);
}
GUEST_ROUTINE(mtx_rotation_rph);

/// 0x002140F8: copies the 16 words in ascending order.
void mtx_copy(Guest& g, uint32_t dst, uint32_t src) {
  for (uint32_t k = 0; k < 16; k++) g.write_u32(dst + 4 * k, g.u32(src + 4 * k));
}
GUEST_ROUTINE(mtx_copy);

/// 0x0021417C: moves points along d onto the plane y = h (a shadow along
/// d). M is written before d is read, so d must not lie inside M; d.y = 0
/// gives infinite or NaN elements.
void mtx_flatten_onto_y(Guest& g, uint32_t mtx, uint32_t d, float h) {
  const float one = g.f32(kFlattenOne);
  write_mtx44(g, mtx, diagonal(one, one, one, one));
  const Vec3Value v = read_vec3(g, d);
  const float r = one / v.y;
  const float a = v.x * r;
  const float b = v.z * r;
  g.write(mtx, Mtx44::m[13], h);
  g.write(mtx, Mtx44::m[5], 0.0f);
  g.write(mtx, Mtx44::m[4], -a);
  g.write(mtx, Mtx44::m[6], -b);
  g.write(mtx, Mtx44::m[12], h * a);
  g.write(mtx, Mtx44::m[14], b * h);
}
GUEST_ROUTINE(mtx_flatten_onto_y);

/// 0x00214208: an orientation whose row 2 is dir (taken as unit length, not
/// normalised). Rows 0 and 1 come from the game's up axis by cross products
/// and are not normalised either, so M is orthonormal only for a horizontal
/// or vertical dir.
void mtx_from_direction(Guest& g, uint32_t mtx, uint32_t dir) {
  guest::GuestFrame frame(g, Vec3::size);
  const uint32_t up = frame.addr();
  g.copy(up, kDirectionUp, Vec3::size);
  const float y = g.read(dir, Vec3::y);
  //! faithful: a NaN dir.y fails both tests and is not vertical.
  const bool vertical = y < 0.0f ? -y >= g.f32(kDirectionVerticalDown) : y >= g.f32(kDirectionVerticalUp);
  const uint32_t row0 = mtx, row1 = mtx + 16, row2 = mtx + 32;
  if (vertical) {
    write_vec3(g, row0, {g.f32(kDirectionVerticalRow), 0.0f, 0.0f});
  } else {
    vec3_cross(g, row0, up, dir);
  }
  vec3_cross(g, row1, row0, dir);
  g.copy(row2, dir, Vec3::size);
  for (uint32_t k : {3u, 7u, 11u, 12u, 13u, 14u}) g.write(mtx, Mtx44::m[k], 0.0f);
  g.write(mtx, Mtx44::m[15], g.f32(kDirectionOne));
}
GUEST_ROUTINE(mtx_from_direction);

/// 0x00214690: rotation about X; a positive angle turns +y toward +z.
void mtx_rotation_x(Guest& g, uint32_t mtx, float angle) { write_axis_rotation(g, mtx, angle, kRotationXOne, 1, 2); }
GUEST_ROUTINE(mtx_rotation_x);

/// 0x0021471C: rotation about Y; a positive angle turns +z toward +x.
void mtx_rotation_y(Guest& g, uint32_t mtx, float angle) { write_axis_rotation(g, mtx, angle, kRotationYOne, 2, 0); }
GUEST_ROUTINE(mtx_rotation_y);

/// 0x002147A8: rotation about Z; a positive angle turns +x toward +y.
void mtx_rotation_z(Guest& g, uint32_t mtx, float angle) { write_axis_rotation(g, mtx, angle, kRotationZOne, 0, 1); }
GUEST_ROUTINE(mtx_rotation_z);

}  // namespace game::math
