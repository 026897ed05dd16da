// Quaternions: guest 0x00211C3C .. 0x002153C8. Products and sums are single
// operations in the grouping written; the arc cosine is the table lookup.
#include "game/math/quat.h"

#include "game/guest/registry.h"
#include "game/math/angle.h"
#include "game/math/matrix.h"
#include "game/math/sdk_trig.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/kernel/frame_step.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace quat_data;

float dot(QuatValue a, QuatValue b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
QuatValue scaled(QuatValue q, float k) { return {q.x * k, q.y * k, q.z * k, q.w * k}; }

float dot3(Vec3Value a, Vec3Value b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

// The end of an interpolation on the shorter arc: b or its negation (a tie
// keeps b), with its cosine to a.
struct Arc {
  QuatValue b;
  float cos;
};
Arc shorter_arc(QuatValue a, QuatValue b) {
  const QuatValue nb{-b.x, -b.y, -b.z, -b.w};
  const float d = dot(a, b);
  const float dn = dot(a, nb);
  if (d < dn) return {nb, dn};
  return {b, d};
}

// Spherical interpolation along arc; a when the arc's sine is 0 (the ends
// are equal or opposite).
QuatValue spherical(Guest& g, float t, QuatValue a, const Arc& arc, uint32_t one_addr) {
  const float theta = acos_lookup(g, arc.cos);
  const float s = sinf(g, theta);
  if (s == 0.0f) return a;
  const float one = g.f32(one_addr);
  const float k = one / s;
  const float wa = sinf(g, (one - t) * theta) * k;
  const float wb = sinf(g, t * theta) * k;
  const QuatValue& b = arc.b;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

QuatValue slerp_nlerp(Guest& g, float t, QuatValue a, QuatValue b) {
  const Arc arc = shorter_arc(a, b);
  if (!(arc.cos > g.f32(kNlerpThreshold))) return spherical(g, t, a, arc, kNlerpSlerpOne);
  const QuatValue& e = arc.b;
  QuatValue o{(e.x - a.x) * t + a.x, (e.y - a.y) * t + a.y, (e.z - a.z) * t + a.z, (e.w - a.w) * t + a.w};
  const float len = sqrtf(g, dot(o, o));
  if (len != 0.0f) o = scaled(o, g.f32(kNlerpUnit) / len);
  return o;
}

}  // namespace

/// 0x00211C3C: spherical interpolation from a toward b on the shorter arc
/// (toward -b when a . b < 0). out may be a or b.
void quat_slerp(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  const QuatValue av = read_quat(g, a);
  write_quat(g, out, spherical(g, t, av, shorter_arc(av, read_quat(g, b)), kSlerpOne));
}
GUEST_ROUTINE(quat_slerp);

/// 0x00211E60: the normalised linear mix for nearly equal rotations, the
/// spherical one otherwise; on the shorter arc. out may be a or b.
void quat_slerp_nlerp(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  write_quat(g, out, slerp_nlerp(g, t, read_quat(g, a), read_quat(g, b)));
}
GUEST_ROUTINE(quat_slerp_nlerp);

/// 0x00212998: the rotation carrying +z onto dir (any length); the identity
/// for a dir along either side of the z axis, (0, 0, 0, w) for a zero dir.
/// Returns out.
uint32_t quat_from_direction(Guest& g, uint32_t out, uint32_t dir) {
  const Vec3Value v = read_vec3(g, dir);
  const float len = sqrtf(g, dot3(v, v));
  if (len == 0.0f) {
    write_quat(g, out, {0.0f, 0.0f, 0.0f, g.f32(kDirIdentityW)});
    return out;
  }
  const float unit = g.f32(kDirUnit);
  const float k = unit / len;
  const Vec3Value n{v.x * k, v.y * k, v.z * k};
  const bool along_axis = n.z < 0.0f ? -n.z > g.f32(kDirNearMinusZ) : n.z > g.f32(kDirNearPlusZ);
  if (along_axis) {
    //! faithful: the axis case turns by 0 whichever side dir lies on.
    const float s = sinf(g, 0.0f);
    write_quat(g, out, {0.0f, 0.0f, n.z * s, cosf(g, 0.0f)});
    return out;
  }
  const Vec3Value z_axis{0.0f, 0.0f, unit};
  const float theta = acos_lookup(g, dot3(z_axis, n));
  Vec3Value axis{z_axis.y * n.z - z_axis.z * n.y, z_axis.z * n.x - z_axis.x * n.z, z_axis.x * n.y - z_axis.y * n.x};
  const float la = sqrtf(g, dot3(axis, axis));
  if (la != 0.0f) {
    const float ka = g.f32(kDirAxisUnit) / la;
    axis = {axis.x * ka, axis.y * ka, axis.z * ka};
  }
  const float half = theta * g.f32(kDirHalf);
  const float s = sinf(g, half);
  write_quat(g, out, {axis.x * s, axis.y * s, axis.z * s, cosf(g, half)});
  return out;
}
GUEST_ROUTINE(quat_from_direction);

/// 0x002150E0: out = b (x) a, a's rotation first. Each component is stored
/// while the inputs are still read, so out must be neither a nor b.
void quat_mul(Guest& g, uint32_t out, uint32_t a, uint32_t b) {
  auto A = [&](guest::Field<float> f) { return g.read(a, f); };
  auto B = [&](guest::Field<float> f) { return g.read(b, f); };
  using Q = Quat;
  g.write(out, Q::x, ((B(Q::w) * A(Q::x) - B(Q::z) * A(Q::y)) + B(Q::y) * A(Q::z)) + B(Q::x) * A(Q::w));
  g.write(out, Q::y, ((B(Q::z) * A(Q::x) + B(Q::w) * A(Q::y)) - B(Q::x) * A(Q::z)) + B(Q::y) * A(Q::w));
  g.write(out, Q::z, ((B(Q::x) * A(Q::y) - B(Q::y) * A(Q::x)) + B(Q::w) * A(Q::z)) + B(Q::z) * A(Q::w));
  g.write(out, Q::w, ((-(B(Q::x) * A(Q::x)) - B(Q::y) * A(Q::y)) - B(Q::z) * A(Q::z)) + B(Q::w) * A(Q::w));
}
GUEST_ROUTINE(quat_mul);

/// 0x002151EC: scales q to length 1; a zero q stays.
void quat_normalize(Guest& g, uint32_t q) {
  const QuatValue v = read_quat(g, q);
  const float len = sqrtf(g, dot(v, v));
  if (len == 0.0f) return;
  write_quat(g, q, scaled(v, g.f32(kNormalizeOne) / len));
}
GUEST_ROUTINE(quat_normalize);

/// 0x0021528C: the rotation matrix of q for row vectors. The diagonal uses
/// the homogeneous form, so a non-unit q gives the rotation scaled by its
/// squared length.
void quat_to_mtx(Guest& g, uint32_t q, uint32_t mtx) {
  const QuatValue v = read_quat(g, q);
  const float xx = v.x * v.x, yy = v.y * v.y, zz = v.z * v.z, ww = v.w * v.w;
  const float x2 = v.x + v.x, y2 = v.y + v.y, w2 = v.w + v.w;
  Mtx44Value m{};
  m[0] = ((ww + xx) - yy) - zz;
  m[1] = x2 * v.y + w2 * v.z;
  m[2] = x2 * v.z - w2 * v.y;
  m[4] = x2 * v.y - w2 * v.z;
  m[5] = ((ww - xx) + yy) - zz;
  m[6] = y2 * v.z + w2 * v.x;
  m[8] = x2 * v.z + w2 * v.y;
  m[9] = y2 * v.z - w2 * v.x;
  m[10] = ((ww - xx) - yy) + zz;
  m[15] = g.f32(kMatrixOne);
  write_mtx44(g, mtx, m);
}
GUEST_ROUTINE(quat_to_mtx);

/// 0x00215360: out = a + (b - a) * t per component, not normalised. out may
/// be a or b.
void quat_lerp(Guest& g, uint32_t out, float t, uint32_t a, uint32_t b) {
  const QuatValue p = read_quat(g, a);
  const QuatValue e = read_quat(g, b);
  write_quat(g, out, {p.x + (e.x - p.x) * t, p.y + (e.y - p.y) * t, p.z + (e.z - p.z) * t, p.w + (e.w - p.w) * t});
}
GUEST_ROUTINE(quat_lerp);

/// 0x002153C8: turns q toward target by (angle left * rate + floor) * frame
/// step, never past it; the fraction is clamped to [0, 1]. No sign choice
/// in the angle, but the interpolation takes the shorter arc.
void quat_turn_toward(Guest& g, uint32_t q, uint32_t target) {
  const QuatValue from = read_quat(g, q);
  const QuatValue to = read_quat(g, target);
  const float theta = acos_lookup(g, dot(from, to));
  if (theta == 0.0f) return;
  const float turn = (theta * g.f32(kTurnPerRadian) + g.f32(kTurnFloor)) * g.f32(kernel::kFrameStep);
  const float whole = g.f32(kTurnWhole);
  float f = whole - (theta - turn) / theta;
  if (f > whole) f = whole;
  if (f < 0.0f) f = 0.0f;
  write_quat(g, q, slerp_nlerp(g, f, from, to));
}
GUEST_ROUTINE(quat_turn_toward);

}  // namespace game::math
