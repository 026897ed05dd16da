// The turret on a rail: 0x0024B2A8 turret_rail_slide, 0x0024B984
// turret_track_until_aimed, 0x0024B9C8 turret_track_while_aimed, 0x0024BA70
// turret_activate. The rail parameter u runs from 0 at the placement point
// to the rail's far end; the turret patrols it or follows its target along
// it, and the actor update moves it to the goal on the rail.
#include <cmath>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using world::World;
using C = ActorStateController;
using namespace rail_data;

namespace {

constexpr uint32_t kMtxSize = 64;

float approach(Guest& g, float v, float target) { return call_guest<float>(g, sym::approach, v, target, kRamp); }

// Where the target stands along the rail, in units of its length.
float projection(Guest& g, uint32_t c, uint32_t target, float length, float direction) {
  if (direction == 0.0f) return 0.0f;
  GuestFrame frame(g, kMtxSize + 2 * math::Vec3::size);
  const uint32_t m = frame.addr(), d = frame.addr(kMtxSize), local = d + math::Vec3::size;
  call_guest(g, sym::vec3_sub, d, target + Actor::position.off, c + rail::start.off);
  call_guest(g, sym::mtx_rotation_y, m, -direction);
  call_guest(g, sym::mtx_transform_point, m, d, local);
  const float p = g.read(local, math::Vec3::z) / length;
  // deviation: a rail of no length gives 0 / 0 for a target on its cross
  // line, and the NaN would stay in u; it counts as the start.
  return std::isnan(p) ? 0.0f : p;
}

}  // namespace

/// 0x0024B2A8 turret_rail_slide: a0 turret, a1 controller, a2 rail mode, a3
/// target or 0. Moves u along the rail (1 patrol, 2 follow, other modes only
/// clamp) and sets this frame's goal from it.
void turret_rail_slide(Guest& g, uint32_t actor, uint32_t c, uint32_t mode, uint32_t target) {
  const uint32_t desc = g.read(actor, Actor::descriptor);
  const float dy = g.read(desc, rail::rise), length = g.read(desc, rail::length), a = g.read(desc, rail::direction);
  const float step = (dy != 0.0f || length != 0.0f)
                         ? g.read(desc, rail::speed) / call_guest<float>(g, sym::sqrtf, dy * dy + length * length)
                         : 0.0f;
  float u = g.read(c, rail::u);
  if (mode == kRailPatrol) {
    const bool back = g.read(c, rail::patrol_back) == 1;
    float v = approach(g, g.read(c, rail::velocity), back ? -step : step);
    u = u + v;
    if (back) {
      if (u < 0.0f) {
        v = 0.0f;
        g.write(c, rail::patrol_back, uint8_t{0});
      }
    } else if (u > kPatrolEnd.get(g)) {
      v = 0.0f;
      g.write(c, rail::patrol_back, uint8_t{1});
      u = kPatrolEnd.get(g);
    }
    g.write(c, rail::velocity, v);
  } else if (mode == kRailFollow && target != 0) {
    float delta = projection(g, c, target, length, a) - u;
    if (delta > step) delta = step;
    if (delta < -step) delta = -step;
    const float v = approach(g, g.read(c, rail::velocity), delta);
    g.write(c, rail::velocity, v);
    u = u + v;
  }
  if (u > kMax.get(g)) u = kMax.get(g);
  if (u < 0.0f) u = 0.0f;
  g.write(c, rail::u, u);

  GuestFrame frame(g, math::Vec3::size);
  const uint32_t start = c + rail::start.off, end = frame.addr();
  math::Vec3Value e = math::read_vec3(g, start);
  e.x = e.x + length * call_guest<float>(g, sym::sinf, a);
  e.y = e.y + dy;
  e.z = e.z + length * call_guest<float>(g, sym::cosf, a);
  math::write_vec3(g, end, e);
  call_guest(g, sym::vec3_lerp, c + rail::goal.off, u, start, end);
}
GUEST_ROUTINE(turret_rail_slide);

/// 0x0024B984 turret_track_until_aimed: a0 turret, a1 controller. State
/// 65's slot: aimed once the target is in the firing cone.
void turret_track_until_aimed(Guest& g, uint32_t actor, uint32_t c) {
  if (call_guest<uint32_t>(g, sym::turret_track_step, actor, c) != 0)
    call_guest(g, sym::actor_set_state, actor, c, kTurretAimed);
}
GUEST_ROUTINE(turret_track_until_aimed);

/// 0x0024B9C8 turret_track_while_aimed: a0 turret, a1 controller. State
/// 66's slot: back to tracking once the target leaves the cone.
void turret_track_while_aimed(Guest& g, uint32_t actor, uint32_t c) {
  if (call_guest<uint32_t>(g, sym::turret_track_step, actor, c) == 0)
    call_guest(g, sym::actor_set_state, actor, c, kTurretTracking);
}
GUEST_ROUTINE(turret_track_while_aimed);

/// 0x0024BA70 turret_activate: a0 turret. Event action: into play, unless
/// its bit says it was destroyed.
void turret_activate(Guest& g, uint32_t actor) {
  if (call_guest<uint32_t>(g, sym::persist_bit_test, World::base, actor) == 0)
    g.write(actor, Actor::flags, g.read(actor, Actor::flags) | kActorActive | kActorInUse);
}
GUEST_ROUTINE(turret_activate);

}  // namespace game::actor
