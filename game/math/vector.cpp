// Vector routines: guest 0x00213070 .. 0x00213884. Every product, sum,
// difference and quotient is one single-precision operation in the grouping
// written. Routines that build their result in a local may write it over
// any input; the component-wise ones read both inputs of a component before
// writing it.
#include "game/math/vector.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace vector_data;

float dot(Vec3Value u, Vec3Value w) { return (u.x * w.x + u.y * w.y) + u.z * w.z; }
float sq(Vec3Value u) { return dot(u, u); }

// v minus its component along n (n of unit length).
Vec3Value remove_along(Vec3Value v, Vec3Value n) {
  float d = dot(n, v);
  return {v.x - d * n.x, v.y - d * n.y, v.z - d * n.z};
}

Vec3Value cross(Vec3Value a, Vec3Value b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3Value scaled(Vec3Value v, float k) { return {v.x * k, v.y * k, v.z * k}; }

// Component c (0 x, 1 y, 2 z) as a field.
guest::Field<float> component(uint32_t c) { return guest::Field<float>{4 * c}; }

}  // namespace

/// 0x00213070: out = a + b.
void vec3_add(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), g.read(a, component(c)) + g.read(b, component(c)));
}
GUEST_ROUTINE(vec3_add);

/// 0x002130A4: out = a - b.
void vec3_sub(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), g.read(a, component(c)) - g.read(b, component(c)));
}
GUEST_ROUTINE(vec3_sub);

/// 0x002130D8: out = s * v.
void vec3_scale(Guest& g, uint32_t out, uint32_t v, float s) {
  for (uint32_t c = 0; c < 3; c++) g.write(out, component(c), s * g.read(v, component(c)));
}
GUEST_ROUTINE(vec3_scale);

/// 0x00213104: out = (b - a) * t + a, t not clamped; t = 1 gives
/// ((b - a) + a), which may differ from b in the last bit.
void vec3_lerp(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  for (uint32_t c = 0; c < 3; c++) {
    float ac = g.read(a, component(c));
    g.write(out, component(c), ((g.read(b, component(c)) - ac) * t) + ac);
  }
}
GUEST_ROUTINE(vec3_lerp);

/// 0x00213154: out = a x b, stored x, y, z with fresh reads in between, so
/// out must be neither a nor b.
void vec3_cross(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  g.write(out, Vec3::x, g.read(a, Vec3::y) * g.read(b, Vec3::z) - g.read(a, Vec3::z) * g.read(b, Vec3::y));
  g.write(out, Vec3::y, g.read(a, Vec3::z) * g.read(b, Vec3::x) - g.read(a, Vec3::x) * g.read(b, Vec3::z));
  g.write(out, Vec3::z, g.read(a, Vec3::x) * g.read(b, Vec3::y) - g.read(a, Vec3::y) * g.read(b, Vec3::x));
}
GUEST_ROUTINE(vec3_cross);

/// 0x002131B8: scales v in place to the unit length from the game's data;
/// a vector of length 0 stays as it is.
void vec3_normalize(Guest& g, uint32_t v) {
  Vec3Value c = read_vec3(g, v);
  float len = sqrtf(g, sq(c));
  if (len == 0.0f) return;
  write_vec3(g, v, scaled(c, g.f32(kUnitLength) / len));
}
GUEST_ROUTINE(vec3_normalize);

/// 0x00213240: out = the point at height y on the line through p and q
/// (extrapolated outside the segment); a horizontal segment gives p.
void vec3_segment_at_y(Guest& g, uint32_t out, uint32_t p, uint32_t q, float y) {
  Vec3Value a = read_vec3(g, p);
  Vec3Value b = read_vec3(g, q);
  float dy = b.y - a.y;
  if (dy == 0.0f) {
    g.copy(out, p, Vec3::size);
    return;
  }
  float t = (y - a.y) / dy;
  g.write(out, Vec3::y, y);
  g.write(out, Vec3::x, ((b.x - a.x) * t) + a.x);
  g.write(out, Vec3::z, ((b.z - a.z) * t) + a.z);
}
GUEST_ROUTINE(vec3_segment_at_y);

/// 0x002132BC: out = v bounced off the plane with unit normal n, keeping the
/// fraction e of the normal speed (0 slides, 1 mirrors).
void vec3_reflect(Guest& g, uint32_t out, uint32_t v, uint32_t n, float e) {
  Vec3Value vv = read_vec3(g, v);
  Vec3Value nn = read_vec3(g, n);
  float d = dot(nn, vv);
  float k = (e * d) + d;
  write_vec3(g, out, {vv.x - k * nn.x, vv.y - k * nn.y, vv.z - k * nn.z});
}
GUEST_ROUTINE(vec3_reflect);

/// 0x00213350: out = v without its component along the unit normal n.
void vec3_project_plane(Guest& g, uint32_t out, uint32_t v, uint32_t n) {
  write_vec3(g, out, remove_along(read_vec3(g, v), read_vec3(g, n)));
}
GUEST_ROUTINE(vec3_project_plane);

/// 0x002133D8: out = the component of v along the normal of the plane of a
/// and b (the unnormalised cross product when it has length 0).
void vec3_project_onto_normal(Guest& g, uint32_t out, uint32_t v, uint32_t a, uint32_t b) {
  Vec3Value w = cross(read_vec3(g, a), read_vec3(g, b));
  float len = sqrtf(g, sq(w));
  if (len != 0.0f) w = scaled(w, g.f32(kNormalLength) / len);
  float d = dot(w, read_vec3(g, v));
  write_vec3(g, out, scaled(w, d));
}
GUEST_ROUTINE(vec3_project_onto_normal);

/// 0x00213538: out = v along the surface with normal n, keeping v's length;
/// v parallel to n gives the zero remainder.
void vec3_slide(Guest& g, uint32_t out, uint32_t v, uint32_t n) {
  Vec3Value vv = read_vec3(g, v);
  Vec3Value t = remove_along(vv, read_vec3(g, n));
  float lt = sqrtf(g, sq(t));
  if (lt == 0.0f) {
    write_vec3(g, out, t);
    return;
  }
  float lv = sqrtf(g, sq(vv));
  write_vec3(g, out, scaled(t, lv / lt));
}
GUEST_ROUTINE(vec3_slide);

/// 0x00213688: shortens v to length max when it is longer; 1 when it did.
/// The test compares squares (a negative max acts by its magnitude), the
/// scale max / len keeps max's sign; a NaN component leaves v as it is.
int32_t vec3_clamp_length(Guest& g, uint32_t v, float max) {
  Vec3Value c = read_vec3(g, v);
  float s = sq(c);
  if (!((max * max) < s)) return 0;
  float len = sqrtf(g, s);
  if (len == 0.0f) return 0;
  write_vec3(g, v, scaled(c, max / len));
  return 1;
}
GUEST_ROUTINE(vec3_clamp_length);

/// 0x00213730: returns at once.
void func_00213730(Guest&) {}
GUEST_ROUTINE(func_00213730);

/// 0x002137F8: the squared distance between p and q.
float vec3_distance_sq(Guest& g, uint32_t p, uint32_t q) {
  Vec3Value a = read_vec3(g, p);
  Vec3Value b = read_vec3(g, q);
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return (dx * dx + dy * dy) + dz * dz;
}
GUEST_ROUTINE(vec3_distance_sq);

/// 0x00213834: the distance between p and q.
float vec3_distance(Guest& g, uint32_t p, uint32_t q) { return sqrtf(g, vec3_distance_sq(g, p, q)); }
GUEST_ROUTINE(vec3_distance);

/// 0x00213884: vec3_clamp_length without the zero-length test and without a
/// result.
void vec3_limit_length(Guest& g, uint32_t v, float max) {
  Vec3Value c = read_vec3(g, v);
  float s = sq(c);
  if (!((max * max) < s)) return;
  write_vec3(g, v, scaled(c, max / sqrtf(g, s)));
}
GUEST_ROUTINE(vec3_limit_length);

}  // namespace game::math
