// The view-cull widening: on a window wider than 4:3 with the picture
// expanded, the game's culling half-angle is widened to match, so that what
// the wider picture shows is not culled at its sides.
#include <algorithm>
#include <cmath>

#include "lib/guest/guest.h"
#include "src/shared/port.h"
#include "src/tf_os/hooks.h"

namespace tf {

namespace {

constexpr float kFourThirds = 1.3333334f;
constexpr float kWideEnough = 1.001f;
constexpr float kMinAngle = 0.01f, kMaxAngle = 1.5f;  // radians; outside this the angle is left alone
constexpr float kMargin = 1.04f;
constexpr float kWidest = 1.48f;
constexpr int kAngleReg = 21, kFactorReg = 22;

}  // namespace

void widen_view_cull_hook(uint8_t* rdram, recomp_context* ctx) {
  const Port& port = process_port();
  guest::Guest g(rdram, ctx);
  const float widen = port.expand_aspect_ratio.load() / kFourThirds;
  if (!(widen > kWideEnough)) return;
  const float factor = g.fpr_f32(kFactorReg);
  const float angle = g.fpr_f32(kAngleReg) * factor;
  if (!(factor > 0.0f) || !(angle > kMinAngle && angle < kMaxAngle)) return;
  const float wide = std::atan(std::tan(angle) * widen) * kMargin + port.switches.cull_extra_angle;
  // The game's next instruction multiplies f21 by f22 again.
  g.set_fpr_f32(kAngleReg, std::min(kWidest, wide) / factor);
}

}  // namespace tf
