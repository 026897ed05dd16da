// 0x0022A040 actor_apply_area_flow: the area's current eases the object's
// drift velocity, which is added to the position being advanced; actors
// also spin or turn to face it, and a flowing area lifts.
#include "game/actor/area_flow.h"

#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/math/vector.h"

namespace game::actor {

using collision::AreaRecord;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using math::Vec3Value;
using namespace flow_data;
using C = ActorStateController;

namespace {

constexpr uint32_t kInContact = kControllerSubmerged | kControllerAboveLiquid;
constexpr uint32_t kMaybeGrounded = 0x400;  // surface bit: on the ground if actor_is_on_ground agrees

float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }

void clear_drift(Guest& g, uint32_t obj) { math::write_vec3(g, obj + Actor::drift_velocity.off, {0.0f, 0.0f, 0.0f}); }

float wrapped(Guest& g, float angle) {
  GuestFrame cell(g, 4);
  g.write_f32(cell.addr(), angle);
  call_guest(g, sym::angle_wrap, cell.addr());
  return g.f32(cell.addr());
}

// Turns the heading toward the flow's yaw the shorter way round, by the
// strength's step, never past it.
void turn_toward_flow(Guest& g, uint32_t actor, Vec3Value v, float strength) {
  GuestFrame flat(g, math::Vec3::size);
  math::write_vec3(g, flat.addr(), {v.x, 0.0f, v.z});
  float b = call_guest<float>(g, sym::vec3_yaw, flat.addr());
  float a = g.read(actor, Actor::heading);
  if (a == b) return;
  a = wrapped(g, a);
  b = wrapped(g, b);
  float d1, d2, b2;
  if (a > b) {
    d1 = a - b;
    b2 = b + kTurnUp.get(g);
    d2 = b2 - a;
  } else {
    d1 = b - a;
    b2 = b - kTurnDown.get(g);
    d2 = a - b2;
  }
  const float target = d1 > d2 ? b2 : b;
  const float step = strength * kTurnPerStep.get(g) * frame_step(g);
  if (target > a) {
    a = a + step * kTurnStepUp.get(g);
    if (a > target) a = target;
  } else {
    a = a - step * kTurnStepDown.get(g);
    if (a < target) a = target;
  }
  g.write(actor, Actor::heading, wrapped(g, a));
}

}  // namespace

/// 0x0022A040 actor_apply_area_flow: a0 object, a1 its AreaRecord, a2 the
/// position being advanced this frame (x and z change), a3 0 to treat the
/// area as still for the drift's target.
void actor_apply_area_flow(Guest& g, uint32_t obj, uint32_t area, uint32_t position, uint32_t flow_switch) {
  const bool actor = g.read(obj, Actor::kind) == kRecordActor;
  bool airborne = true;
  if (actor) {
    const uint32_t cf = g.read(obj + Actor::controller, C::flags);
    if (cf & kInContact)
      airborne = false;
    else if (cf & kMaybeGrounded)
      airborne = actor_is_on_ground(g, obj) == 0;
    if (cf & kControllerContact) {
      clear_drift(g, obj);
      return;
    }
  }
  const uint16_t flags = g.read(area, AreaRecord::flow_flags);
  if (airborne && !(flags & kFlowAirborne)) {
    clear_drift(g, obj);
    return;
  }

  const float t = static_cast<float>(g.read(area, AreaRecord::flow_strength));
  GuestFrame target(g, math::Vec3::size);
  Vec3Value v{0.0f, 0.0f, 0.0f};
  if ((flags & kFlowOn) && flow_switch != 0) {
    const float speed = t * kSpeedPerStep.get(g);
    const float d = kDirectionScale.get(g);
    v = {static_cast<float>(g.read(area, AreaRecord::flow[0])) * d * speed,
         static_cast<float>(g.read(area, AreaRecord::flow[1])) * d * speed,
         static_cast<float>(g.read(area, AreaRecord::flow[2])) * d * speed};
    if (flags & (kFlowSpin | kFlowSpinBack)) {
      float rate = (t + kSpinBase.get(g)) * kSpinScale.get(g);
      if (flags & kFlowSpinBack) rate = -rate;
      if (actor) g.write(obj, Actor::heading, g.read(obj, Actor::heading) + rate);
    }
    if ((flags & kFlowFaces) && actor) turn_toward_flow(g, obj, v, t);
  }
  math::write_vec3(g, target.addr(), v);

  float r = t * kApproachPerStep.get(g) * frame_step(g);
  if (r < 0.0f) r = 0.0f;
  if (r > kApproachMax.get(g)) r = kApproachMax.get(g);
  const uint32_t drift = obj + Actor::drift_velocity.off;
  call_guest(g, sym::vec3_lerp, drift, r, drift, target.addr());
  g.write_f32(position, g.f32(position) + g.read(obj, Actor::drift_velocity[0]));
  g.write_f32(position + 8, g.f32(position + 8) + g.read(obj, Actor::drift_velocity[2]));

  float dy = g.read(obj, Actor::drift_velocity[1]);
  if (!(flags & kFlowOn)) {
    g.write(obj, Actor::drift_velocity[1], dy + (v.y - dy) * kStillDecay.get(g));
    return;
  }
  if (v.y != 0.0f) {
    g.write(obj, Actor::velocity[1], 0.0f);
  } else {
    dy = dy - dy * kRiseDecay.get(g);
    g.write(obj, Actor::drift_velocity[1], dy);
  }
  g.write(obj, Actor::velocity[1],
          g.read(obj, Actor::velocity[1]) + (kLiftBase.get(g) + 2.0f * kLiftScale.get(g) * dy));
}
GUEST_ROUTINE(actor_apply_area_flow);

}  // namespace game::actor
