// Evaluation of the cut-scene camera curves: a time becomes an arc length by
// a Hermite step whose tangents never overshoot, the arc length a point on the
// natural spline through the keys. Guest 0x0028C944 .. 0x0028CEB8, 0x0028E11C,
// 0x0028E494 .. 0x0028E55C, 0x0028E798 and 0x0028EA54 .. 0x0028EA94.
#include <algorithm>

#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"
#include "game/records/math/vector.h"

namespace game::frontend {

namespace {

using math::read_vec3;
using math::Vec3Value;
using math::write_vec3;

float key_s(const Guest& g, uint32_t keys, int32_t i) {
  return g.read(keys + static_cast<uint32_t>(i) * SplineKey::size, SplineKey::s);
}
float key_t(const Guest& g, uint32_t keys, int32_t i) {
  return g.read(keys + static_cast<uint32_t>(i) * SplineKey::size, SplineKey::t);
}
uint32_t key_at(uint32_t keys, int32_t i) { return keys + static_cast<uint32_t>(i) * SplineKey::size; }

// The time of a curve's last key; 0 for a curve without keys.
float curve_end_time(const Guest& g, uint32_t curve) {
  const int32_t count = static_cast<int32_t>(calls::record_count(g, curve));
  return count > 0 ? key_t(g, curve + math::ArrayBlock::records, count - 1) : 0.0f;
}

float cube(float v) { return v * v * v; }

// The curve of one kind (position or target) of the shot that covers time,
// evaluated at the shot's local time.
uint32_t eval_shots(Guest& g, uint32_t out, float time, bool target) {
  const int32_t n = static_cast<int32_t>(cutscene_shot_count(g));
  if (n <= 0) {
    write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return out;
  }
  auto curve_of = [&](int32_t i) {
    return target ? cutscene_shot_target_curve(g, i) : cutscene_shot_position_curve(g, i);
  };
  float start = 0.0f;
  int32_t shot = 0;
  for (; shot < n - 1; shot++) {
    const float end = start + curve_end_time(g, curve_of(shot));
    if (time <= end) break;
    start = end;
  }
  const uint32_t curve = curve_of(shot);
  const uint32_t still = target ? cutscene_shot_target_still(g, shot) : cutscene_shot_position_still(g, shot);
  const float local = still != 0 ? 0.0f : time - start;
  return cutscene_curve_eval(g, out, array_records(g, curve), static_cast<int32_t>(calls::record_count(g, curve)),
                             local);
}

// Shot 0's curve at its start.
void first_point(Guest& g, uint32_t out, bool target) {
  const uint32_t curve = target ? cutscene_shot_target_curve(g, 0) : cutscene_shot_position_curve(g, 0);
  cutscene_curve_eval(g, out, array_records(g, curve), static_cast<int32_t>(calls::record_count(g, curve)), 0.0f);
}

}  // namespace

/// 0x0028C944 cutscene_curve_eval: a0 out Vec3, a1 first SplineKey, a2 count,
/// a3 time (float bits). Returns a0.
uint32_t cutscene_curve_eval(Guest& g, uint32_t out, uint32_t keys, int32_t count, float time) {
  if (count <= 0) {
    write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return out;
  }
  if (count == 1 || time <= key_t(g, keys, 0)) {
    write_vec3(g, out, read_vec3(g, keys + SplineKey::point));
    return out;
  }
  if (time >= key_t(g, keys, count - 1)) {
    write_vec3(g, out, read_vec3(g, key_at(keys, count - 1) + SplineKey::point));
    return out;
  }
  int32_t i = 0;
  while (i < count - 2 && !(key_t(g, keys, i) <= time && time < key_t(g, keys, i + 1))) i++;

  const float si = key_s(g, keys, i), si1 = key_s(g, keys, i + 1);
  const float d_prev = i > 0 ? si - key_s(g, keys, i - 1) : 0.0f;
  const float d = si1 - si;
  const float d_next = i < count - 2 ? key_s(g, keys, i + 2) - si1 : 0.0f;
  const float m0 = std::min(d_prev, d), m1 = std::min(d, d_next);
  const float ti = key_t(g, keys, i), ti1 = key_t(g, keys, i + 1);
  const float u = ti1 == ti ? 0.0f : (time - ti) / (ti1 - ti);
  const float u2 = u * u, u3 = u2 * u;
  const float k1 = data::curve_k1.get(g);
  const float arc = (k1 - u) * si + u * si1 + (u3 - 2.0f * u2 + u) * (m0 - d) + (u3 - u2) * (m1 - d);

  int32_t j = 0;
  while (j < count - 2 && !(key_s(g, keys, j) <= arc && arc < key_s(g, keys, j + 1))) j++;
  const float sj = key_s(g, keys, j);
  const float h = key_s(g, keys, j + 1) - sj;
  const float v = h == 0.0f ? 0.0f : (arc - sj) / h;
  const float a = data::curve_k2.get(g) - v;
  const float bend = h * h * data::curve_k3.get(g);
  const Vec3Value p0 = read_vec3(g, key_at(keys, j) + SplineKey::point);
  const Vec3Value p1 = read_vec3(g, key_at(keys, j + 1) + SplineKey::point);
  const Vec3Value c0 = read_vec3(g, key_at(keys, j) + SplineKey::d2);
  const Vec3Value c1 = read_vec3(g, key_at(keys, j + 1) + SplineKey::d2);
  const float ca = cube(a) - a, cv = cube(v) - v;
  auto coord = [&](float q0, float q1, float e0, float e1) { return a * q0 + v * q1 + (ca * e0 + cv * e1) * bend; };
  write_vec3(g, out, {coord(p0.x, p1.x, c0.x, c1.x), coord(p0.y, p1.y, c0.y, c1.y), coord(p0.z, p1.z, c0.z, c1.z)});
  return out;
}
GUEST_ROUTINE(cutscene_curve_eval);

/// 0x0028CD08 cutscene_eval_position: a0 out, a1 sequence time (float bits);
/// the camera position of the loaded sequence, (0, 0, 0) without shots.
uint32_t cutscene_eval_position(Guest& g, uint32_t out, float time) { return eval_shots(g, out, time, false); }
GUEST_ROUTINE(cutscene_eval_position);

/// 0x0028CEB8 cutscene_eval_target: the same for the camera target.
uint32_t cutscene_eval_target(Guest& g, uint32_t out, float time) { return eval_shots(g, out, time, true); }
GUEST_ROUTINE(cutscene_eval_target);

/// 0x0028E11C cutscene_first_angles: a0 out; (-pitch, heading, 0) from shot
/// 0's first position to its first target while playing, else zeros.
uint32_t cutscene_first_angles(Guest& g, uint32_t out) {
  if (cutscene_playing(g) == 0) {
    write_vec3(g, out, {0.0f, 0.0f, 0.0f});
    return out;
  }
  guest::GuestFrame f(g, 3 * math::Vec3::size);
  const uint32_t p = f.addr(0), t = f.addr(12), d = f.addr(24);
  first_point(g, p, false);
  first_point(g, t, true);
  calls::vec3_sub(g, d, t, p);
  const float pitch = calls::vec3_pitch(g, d);
  write_vec3(g, out, {-pitch, calls::vec3_yaw(g, d), 0.0f});
  return out;
}
GUEST_ROUTINE(cutscene_first_angles);

/// 0x0028E494 cutscene_first_position: a0 out; shot 0's position at its
/// start while playing, else (0, 0, 0).
uint32_t cutscene_first_position(Guest& g, uint32_t out) {
  if (cutscene_playing(g) != 0)
    first_point(g, out, false);
  else
    write_vec3(g, out, {0.0f, 0.0f, 0.0f});
  return out;
}
GUEST_ROUTINE(cutscene_first_position);

/// 0x0028E55C cutscene_first_target: a0 out; shot 0's target at its start
/// while playing, else (the data image's x, 0, 0).
uint32_t cutscene_first_target(Guest& g, uint32_t out) {
  if (cutscene_playing(g) != 0)
    first_point(g, out, true);
  else
    write_vec3(g, out, {data::first_target_x.get(g), 0.0f, 0.0f});
  return out;
}
GUEST_ROUTINE(cutscene_first_target);

/// 0x0028E798 cutscene_total_duration: the sum of the shots' last position
/// key times.
float cutscene_total_duration(Guest& g) {
  float total = 0.0f;
  const int32_t n = static_cast<int32_t>(cutscene_shot_count(g));
  for (int32_t i = 0; i < n; i++) total = total + curve_end_time(g, cutscene_shot_position_curve(g, i));
  return total;
}
GUEST_ROUTINE(cutscene_total_duration);

/// 0x0028EA54 spline_bend_term: f12 c0, f14 c1, a2 v (float bits);
/// (A^3 - A) c0 + (v^3 - v) c1 with A = k - v.
float spline_bend_term(Guest& g, float c0, float c1, float v) {
  const float a = data::bend_k.get(g) - v;
  return (cube(a) - a) * c0 + (cube(v) - v) * c1;
}
GUEST_ROUTINE(spline_bend_term);

/// 0x0028EA94 lerp_float: f12 a, f14 b, a2 t (float bits); (k - t) a + t b.
float lerp_float(Guest& g, float a, float b, float t) { return (data::lerp_k.get(g) - t) * a + t * b; }
GUEST_ROUTINE(lerp_float);

}  // namespace game::frontend
