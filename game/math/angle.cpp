// Angles: heading and pitch of vectors, range wrapping, angle differences
// and the arc-cosine table lookup: guest 0x00212C28 .. 0x002159E4. Every
// bound, turn, limit and offset is a float of the game's data.
#include "game/math/angle.h"

#include <cmath>

#include "lib/guest/numeric.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/sdk_trig.h"
#include "game/math/vector.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace angle_data;

// Applies x = step(x) at least once and while outside(x) holds. A step that
// leaves x as it was (an infinite x, one too large for a turn to change, a
// zero turn) ends the loop there instead of spinning for ever.
template <class Step, class Outside>
float repeat_turns(float x, Step step, Outside outside) {
  do {
    const float n = step(x);
    if (n == x) break;
    x = n;
  } while (outside(x));
  return x;
}

// The range wrap of group grp, inclusive at both ends: below lo add up
// until x >= lo, then above hi subtract down until x <= hi.
float wrap_range(const Guest& g, float x, uint32_t grp) {
  const float lo = g.f32(grp), up = g.f32(grp + 4), hi = g.f32(grp + 8), down = g.f32(grp + 12);
  if (x < lo)
    x = repeat_turns(
        x, [up](float v) { return v + up; }, [lo](float v) { return v < lo; });
  if (x > hi)
    x = repeat_turns(
        x, [down](float v) { return v - down; }, [hi](float v) { return v > hi; });
  return x;
}

// angle_wrap's wrap into [lower, upper); a NaN stays.
float wrap_turn(const Guest& g, float v) {
  const float lower = g.f32(kWrapLower), upper = g.f32(kWrapUpper);
  const float up = g.f32(kWrapTurnUp), down = g.f32(kWrapTurnDown);
  if (lower > v)
    v = repeat_turns(
        v, [up](float x) { return x + up; }, [lower](float x) { return lower > x; });
  if (v >= upper)
    v = repeat_turns(
        v, [down](float x) { return x - down; }, [upper](float x) { return x >= upper; });
  return v;
}

struct AnglePair {
  float a, b;
};

// Both angles wrapped, a first; then b moved by a turn when the other way
// round is strictly shorter, so half a turn keeps the wrapped order's sign.
AnglePair shorter_way(const Guest& g, float a, float b, const ShortWay& way) {
  a = wrap_turn(g, a);
  b = wrap_turn(g, b);
  if (a > b) {
    const float k = b + g.f32(way.turn_up);
    if ((a - b) > (k - a)) b = k;
  } else {
    const float k = b - g.f32(way.turn_down);
    if ((b - a) > (a - k)) b = k;
  }
  return {a, b};
}

float acos_entry(const Guest& g, int32_t i) { return g.f32(kAcosTable + 4u * static_cast<uint32_t>(i)); }

}  // namespace

/// 0x00212C28: heading of v's (x, z) part, atan2(-x, -z) up to a turn with
/// the game's constants: 0 toward -z, -pi/2 toward +x, -pi (not +pi) toward
/// +z; 0 for x = z = 0. The |x| < |z| branch on the +z side gives
/// [-5 pi/4, -3 pi/4], so results lie in [-5 pi/4, 3 pi/4].
float vec3_yaw(Guest& g, uint32_t v) {
  const Vec3Value c = read_vec3(g, v);
  const float q = c.x * c.x + c.z * c.z;
  if (q == 0.0f) return 0.0f;
  const float len = sqrtf(g, q);
  if (std::fabs(c.x) < std::fabs(c.z)) {
    float h = c.x / len;
    if (h > g.f32(kYawXUpper)) h = g.f32(kYawXUpper);
    if (h < g.f32(kYawXLower)) h = g.f32(kYawXLower);
    const float a = acos_lookup(g, h);
    return (c.z < 0.0f ? a : -a) - g.f32(kYawQuarter);
  }
  float r = c.z / len;
  if (r > g.f32(kYawZUpper)) r = g.f32(kYawZUpper);
  if (r < g.f32(kYawZLower)) r = g.f32(kYawZLower);
  const float a = acos_lookup(g, -r);
  return c.x < 0.0f ? a : -a;
}
GUEST_ROUTINE(vec3_yaw);

/// 0x00212DC4: the size of the wrapped difference a - b; b is wrapped again
/// from the argument for the final difference.
float angle_abs_diff(Guest& g, float a, float b) {
  auto group = [](uint32_t i) { return kAbsDiffGroups + 16u * i; };
  const float d = wrap_range(g, a - wrap_range(g, b, group(0)), group(1));
  if (-d < 0.0f) return wrap_range(g, a - wrap_range(g, b, group(2)), group(3));
  return -wrap_range(g, a - wrap_range(g, b, group(4)), group(5));
}
GUEST_ROUTINE(angle_abs_diff);

/// 0x00213738: elevation of v from the arc cosine of y / |v|; 0 for a zero
/// or horizontal v and for a ratio outside the limits (a NaN ratio passes).
float vec3_pitch(Guest& g, uint32_t v) {
  const Vec3Value c = read_vec3(g, v);
  if (c.y == 0.0f) return 0.0f;
  const float s = (c.y * c.y + c.x * c.x) + c.z * c.z;
  if (s == 0.0f) return 0.0f;
  const float q = c.y / sqrtf(g, s);
  if (g.f32(kPitchLower) > q) return 0.0f;
  if (q > g.f32(kPitchUpper)) return 0.0f;
  return acos_lookup(g, q) - g.f32(kPitchOffset);
}
GUEST_ROUTINE(vec3_pitch);

/// 0x00214F2C: the angle t of the way from a to b the shorter way round,
/// wrapped; t is not clamped.
float angle_lerp(Guest& g, float t, float a, float b) {
  const AnglePair w = shorter_way(g, a, b, kLerpWay);
  return wrap_turn(g, ((w.b - w.a) * t) + w.a);
}
GUEST_ROUTINE(angle_lerp);

/// 0x00214FDC: the signed shortest difference a - b of the wrapped angles.
float angle_diff(Guest& g, float a, float b) {
  const AnglePair w = shorter_way(g, a, b, kDiffWay);
  return w.a - w.b;
}
GUEST_ROUTINE(angle_diff);

/// 0x00215068: wraps *angle in place into [lower, upper).
void angle_wrap(Guest& g, uint32_t angle) { g.write_f32(angle, wrap_turn(g, g.f32(angle))); }
GUEST_ROUTINE(angle_wrap);

/// 0x00215618: arc cosine by linear interpolation in the table; |x| >= 1
/// gives the end values. NaN and |x| * scale >= 2^31 are not meaningful.
float acos_lookup(Guest& g, float x) {
  const bool negative = x < 0.0f;
  const float u = x * g.f32(negative ? kAcosScaleNegative : kAcosScale);
  const int32_t i = guest::f32_to_s32(u);
  if (i >= static_cast<int32_t>(kAcosTableLast)) {
    const float r = acos_entry(g, kAcosTableLast);
    return negative ? g.f32(kAcosReflectEnd) - r : r;
  }
  const float lo = acos_entry(g, i);
  const float r = lo + (acos_entry(g, i + 1) - lo) * (u - static_cast<float>(i));
  return negative ? g.f32(kAcosReflect) - r : r;
}
GUEST_ROUTINE(acos_lookup);

/// 0x00215974: -(a wrapped into its range).
float angle_wrap_negated(Guest& g, float a) { return -wrap_range(g, a, kWrapNegatedGroup); }
GUEST_ROUTINE(angle_wrap_negated);

/// 0x002159E4: -(a - wrapped b, wrapped).
float angle_diff_negated(Guest& g, float a, float b) {
  const float b1 = wrap_range(g, b, kDiffNegatedGroups);
  return -wrap_range(g, a - b1, kDiffNegatedGroups + 16);
}
GUEST_ROUTINE(angle_diff_negated);

}  // namespace game::math
