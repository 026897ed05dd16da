// Ground-plane segments: guest 0x00215BAC .. 0x00215DBC. Nothing in the game
// calls them directly; they stay reachable by guest address.
#include "game/math/segment.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace segment_data;

// direction = delta * (unit / sqrt(q)), or zero when q is 0.
void set_direction(Guest& g, uint32_t seg, Vec3Value d, float q, uint32_t unit) {
  if (q == 0.0f) {
    write_vec3(g, seg + Segment::direction, {0.0f, 0.0f, 0.0f});
    return;
  }
  const float k = g.f32(unit) / sqrtf(g, q);
  write_vec3(g, seg + Segment::direction, {d.x * k, d.y * k, d.z * k});
}

}  // namespace

/// 0x00215BAC: start, end, delta and normal from the two points.
void segment_init(Guest& g, uint32_t seg, uint32_t start, uint32_t end) {
  const Vec3Value s = read_vec3(g, start);
  const Vec3Value e = read_vec3(g, end);
  const Vec3Value d{e.x - s.x, e.y - s.y, e.z - s.z};
  write_vec3(g, seg + Segment::start, s);
  write_vec3(g, seg + Segment::end, e);
  write_vec3(g, seg + Segment::delta, d);
  write_vec3(g, seg + Segment::normal, {d.z, 0.0f, -d.x});
}
GUEST_ROUTINE(segment_init);

/// 0x00215C24: direction = delta scaled so its (x, z) part has unit length;
/// zero for a vertical segment.
void segment_dir_flat(Guest& g, uint32_t seg) {
  const Vec3Value d = read_vec3(g, seg + Segment::delta);
  set_direction(g, seg, d, d.x * d.x + d.z * d.z, kFlatUnit);
}
GUEST_ROUTINE(segment_dir_flat);

/// 0x00215CAC: direction = delta at unit length; zero for a zero delta.
void segment_dir_unit(Guest& g, uint32_t seg) {
  const Vec3Value d = read_vec3(g, seg + Segment::delta);
  set_direction(g, seg, d, (d.x * d.x + d.y * d.y) + d.z * d.z, kUnit);
}
GUEST_ROUTINE(segment_dir_unit);

/// 0x00215D40: where b's line (b.start + s * b.delta) crosses a's line in
/// plan: writes s to *out and returns 1; 0 with *out untouched for parallel
/// lines. s is not clamped; [0, 1] lies on b.
int32_t segment_cross_param(Guest& g, uint32_t a, uint32_t b, uint32_t out) {
  const Vec3Value n = read_vec3(g, a + Segment::normal);
  const Vec3Value as = read_vec3(g, a + Segment::start);
  const Vec3Value bs = read_vec3(g, b + Segment::start);
  const Vec3Value bd = read_vec3(g, b + Segment::delta);
  const float den = bd.x * n.x + bd.z * n.z;
  if (den == 0.0f) return 0;
  g.write_f32(out, (n.z * (bs.z - as.z) + n.x * (bs.x - as.x)) / -den);
  return 1;
}
GUEST_ROUTINE(segment_cross_param);

/// 0x00215DBC: 1 when point lies strictly on the normal's side of the line
/// in plan (y ignored), else 0.
int32_t segment_side(Guest& g, uint32_t seg, uint32_t point) {
  const Vec3Value n = read_vec3(g, seg + Segment::normal);
  const Vec3Value s = read_vec3(g, seg + Segment::start);
  const Vec3Value p = read_vec3(g, point);
  return n.x * (p.x - s.x) + (p.z - s.z) * n.z > 0.0f ? 1 : 0;
}
GUEST_ROUTINE(segment_side);

}  // namespace game::math
