// Frame-step approach routines: guest 0x002156DC .. 0x00215B74. s below is
// the kernel's frame step; comparisons with a NaN fail, so a NaN operand
// takes the "neither side" path.
#include "game/math/approach.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/frame_step.h"
#include "lib/guest/numeric.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace approach_data;

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

}  // namespace

/// 0x002156DC: v + a * s with a speed limit of magnitude limit on the side
/// a pushes toward; a speed already at or beyond it there stays. Braking
/// (a against v) is faster by the braking factor.
float accelerate_clamped(Guest& g, float v, float a, float limit) {
  if (a < 0.0f && v <= -limit) return v;
  if (a > 0.0f && v >= limit) return v;
  if ((a > 0.0f && v < 0.0f) || (a < 0.0f && v > 0.0f)) a = a * g.f32(kBrakeFactor);
  v = v + a * frame_step(g);
  //! faithful: a = 0 (or NaN) takes the positive side, so only a speed above +limit is cut.
  if (!(a < 0.0f)) {
    if (v > limit) v = limit;
  } else if (v < -limit) {
    v = -limit;
  }
  return v;
}
GUEST_ROUTINE(accelerate_clamped);

/// 0x002157DC: v moved toward 0 by rate * s, stopping at 0.
float approach_zero(Guest& g, float v, float rate) {
  if (v > 0.0f) {
    v = v - rate * frame_step(g);
    if (v < 0.0f) v = 0.0f;
  } else if (v < 0.0f) {
    v = v + rate * frame_step(g);
    if (v > 0.0f) v = 0.0f;
  }
  return v;
}
GUEST_ROUTINE(approach_zero);

/// 0x00215844: v moved toward target by rate * s, stopping at the target; a
/// negative rate moves it away without bound.
float approach(Guest& g, float v, float target, float rate) {
  if (v < target) {
    v = v + rate * frame_step(g);
    if (v > target) v = target;
  } else if (v > target) {
    v = v - rate * frame_step(g);
    if (v < target) v = target;
  }
  return v;
}
GUEST_ROUTINE(approach);

/// 0x002158AC: *value covers the fraction k * s of its distance to target,
/// snapping to the target instead of overshooting; k equal to the snap rate
/// lands at once. A value equal to the target (or NaN) is not written.
void approach_smooth(Guest& g, uint32_t value, float target, float k) {
  if (k == g.f32(kSnapRate)) {
    g.write_f32(value, target);
    return;
  }
  const float v = g.f32(value);
  const float c = v + frame_step(g) * ((target - v) * k);
  if (v < target) {
    g.write_f32(value, c > target ? target : c);
  } else if (v > target) {
    g.write_f32(value, c < target ? target : c);
  }
}
GUEST_ROUTINE(approach_smooth);

/// 0x00215930: v + trunc(rate * s), pulled back to the limit on the rate's
/// side (also when it was beyond it before).
int32_t accelerate_int_clamped(Guest& g, int32_t v, int32_t rate, int32_t limit) {
  v = v + guest::f32_to_s32(static_cast<float>(rate) * frame_step(g));
  if (rate < 0) {
    if (v < -limit) v = -limit;
  } else if (v > limit) {
    v = limit;
  }
  return v;
}
GUEST_ROUTINE(accelerate_int_clamped);

/// 0x00215B74: *timer -= s; 1 when it has run out, leaving exactly 0.
int32_t timer_countdown(Guest& g, uint32_t timer) {
  const float t = g.f32(timer) - frame_step(g);
  g.write_f32(timer, t);
  if (t <= 0.0f) {
    g.write_f32(timer, 0.0f);
    return 1;
  }
  return 0;
}
GUEST_ROUTINE(timer_countdown);

}  // namespace game::math
