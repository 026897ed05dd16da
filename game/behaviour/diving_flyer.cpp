// Diving flyer (0x00288B60..0x0028989C): keeps to a height above the level
// floor, circles its target, dives at a player from above and bites; dead
// or at its strike point it falls and bursts on the ground.
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/collision_records.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::HomeDelta;
using game::collision::CollisionResult;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace dv = families::diver;
namespace fam = families;
namespace rp = families::report;
namespace st = family_steps;

namespace {

constexpr int32_t kChase = 4, kAfterBite = 7, kDive = 17, kDead = 40;
constexpr int32_t kBiteDamage = 2;
constexpr int32_t kBurstObjects[3] = {2091, 2092, 2093};
constexpr int32_t kMarkObject = 2139;
constexpr uint32_t kBurstMessage = 31;
constexpr int32_t kBurstSound = 1010;
constexpr uint32_t kDropBit = 4;
constexpr float kRiseRate = 0.08f, kSinkRate = 0.3f, kStalkTurnRate = 0.25f, kAimRise = 5.12f;

float k(Guest& g, uint32_t addr) { return g.f32(addr); }
float vy_of(Guest& g, uint32_t actor) { return g.read(actor, Actor::velocity[1]); }

float floor_height_at(Guest& g, uint32_t floor, float x, float z) {
  return call_guest<float>(g, sym::surface_height, floor, x, z);
}

// Random altitude over (x, z): between the floor's height there and span
// above it, or fixed where no floor lies under the point.
float random_altitude(Guest& g, float x, float z, float span, float fixed) {
  guest::GuestFrame frame(g, 12);
  const uint32_t p = frame.addr();
  g.write_f32(p, x);
  g.write_f32(p + 4, 0.0f);
  g.write_f32(p + 8, z);
  const uint32_t floor = call_guest<uint32_t>(g, sym::region_query, game::world::World::base, p);
  if (floor == 0) return fixed;
  const float h = floor_height_at(g, floor, x, z);
  return st::rand_lerp(g, h, h + span);
}

void aim_around(Guest& g, uint32_t c, uint32_t t, const dv::CirclePick& p) {
  const float r = st::rand_lerp(g, k(g, p.r1), k(g, p.r2)) + k(g, p.r3);
  const float base = g.read(t, Actor::heading) + k(g, p.a4);
  const float a = base + st::rand_lerp(g, k(g, p.a5), k(g, p.a6));
  const float x = g.read(t, Actor::position[0]) + r * call_guest<float>(g, sym::sinf, a);
  const float z = g.read(t, Actor::position[2]) + r * call_guest<float>(g, sym::cosf, a);
  g.write(c, fam::aim_point[0], x);
  g.write(c, fam::aim_point[2], z);
  const float altitude = random_altitude(g, x, z, k(g, p.d7), k(g, p.f8));
  g.write(c, fam::aim_point[1], altitude);
  g.write(c, dv::altitude, altitude);
}

// Pitch toward the vertical speed, roll into the turn, climb toward the
// target's height within the speed bounds, then turn.
void steer(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home, const dv::Steer& s) {
  const float angle = g.read(report, rp::target_angle);
  g.write(c, fam::pitch,
          st::approach(g, g.read(c, fam::pitch), vy_of(g, actor) * k(g, s.s1), std::bit_cast<float>(dv::kPitchRate)));
  g.write(c, fam::roll, st::approach(g, g.read(c, fam::roll), angle * k(g, s.s2), std::bit_cast<float>(dv::kRollRate)));
  float vy = call_guest<float>(g, sym::accelerate_clamped, vy_of(g, actor), g.read(report, rp::target_dy),
                               g.read(home, HomeDelta::moved_length) * k(g, s.s3));
  if (vy > k(g, s.s4)) vy = k(g, s.s4);
  if (vy < k(g, s.s5)) vy = k(g, s.s5);
  g.write(actor, Actor::velocity[1], vy);
  st::turn(g, actor, g.read(c, fam::turn_rate), angle);
}

bool strictly_within(float v, float centre, float below, float above) {
  return v > centre - below && v < centre + above;
}

bool may_dive(Guest& g, uint32_t actor, uint32_t c, uint32_t report) {
  if (!(g.read(c, C::state_time) > dv::kDiveTime.get(g))) return false;
  if (st::actor_kind(g, g.read(report, rp::target_actor)) != game::actor::kDescPlayer) return false;
  if (!(g.read(g.read(actor, Actor::descriptor), fam::desc_attack_range) > g.read(report, rp::target_flat_distance)))
    return false;
  const float angle = g.read(report, rp::target_angle);
  if (angle < 0.0f && !(angle > -dv::kDiveNeg.get(g))) return false;
  if (angle > 0.0f && !(angle < dv::kDivePos.get(g))) return false;
  const float x = g.read(actor, Actor::position[0]), z = g.read(actor, Actor::position[2]);
  return g.read(actor, Actor::position[1]) >=
         floor_height_at(g, g.read(actor, Actor::floor), x, z) + dv::kDiveAbove.get(g);
}

void burst(Guest& g, uint32_t actor, uint32_t c) {
  using namespace game::actor;
  g.write(c, C::flags, g.read(c, C::flags) | kControllerOutOfPlay);
  call_guest(g, sym::actor_drop_items, actor, c + C::flags.off, kDropBit,
             g.read(g.read(actor, Actor::descriptor), fam::desc_drop_mask));
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~kActorRootMotion);
  const float x = g.read(actor, Actor::position[0]), y = g.read(actor, Actor::position[1]),
              z = g.read(actor, Actor::position[2]);
  for (const int32_t type : kBurstObjects) call_guest(g, sym::actor_spawn_object, actor, type, x, y, z);
  // Words 3 and 4 carry nothing from this sender; 0 fills them.
  call_broadcast(g,
                 Message{actor,
                         actor,
                         kBurstMessage,
                         {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), 0, 0}});
  call_guest<int32_t>(g, sym::sound_play_at, kBurstSound, x, y, z, 0u, 0u);
}

}  // namespace

/// 0x00288B60 diver_touch_hook: after-move hook. A wall lands a falling
/// diver (40) and puts any other's aim point back; the strike box (strict
/// edges) sends it to 40 landed; in the dive (17) touching its own target
/// bites it (2, push 25.6) and sends it to 7.
void diver_touch_hook(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  using game::collision::kHomeResult;
  if (g.read(kHomeResult, CollisionResult::wall_floor) != 0) {
    if (g.read(c, C::state) == kDead) {
      g.write(c, dv::landed, 1);
    } else {
      for (uint32_t i = 0; i < 3; i++) g.write(c, fam::aim_point[i], g.read(c, fam::previous_aim[i]));
    }
  }
  if (strictly_within(g.read(actor, Actor::position[0]), g.read(c, dv::strike_x), dv::kStrikeXLow.get(g),
                      dv::kStrikeXHigh.get(g)) &&
      strictly_within(g.read(actor, Actor::position[2]), g.read(c, dv::strike_z), dv::kStrikeZLow.get(g),
                      dv::kStrikeZHigh.get(g))) {
    st::set_state(g, actor, c, kDead);
    g.write(c, dv::landed, 1);
  }
  const uint32_t touched = g.read(kHomeResult, CollisionResult::object);
  if (touched != 0 && g.read(c, C::state) == kDive && touched == g.read(c, fam::target)) {
    st::strike(g, actor, touched, kBiteDamage, fam::kPush25_6);
    st::set_state(g, actor, c, kAfterBite);
  }
}
GUEST_ROUTINE(diver_touch_hook);

/// 0x00288D08 diver_state_stalk: per-frame step while stalking. Speed by
/// its vertical direction, the aim height easing toward a fresh random
/// altitude, and the dive (17) when placed above a player within range and
/// angle.
void diver_state_stalk(Guest& g, uint32_t actor, uint32_t c) {
  const st::MoveFrame f(g);
  st::move(g, actor, c, f.report, f.home);
  const float vy = vy_of(g, actor);
  const float speed = g.read(c, fam::cruise_speed);
  if (vy > 0.0f)
    g.write(c, fam::cruise_speed, st::approach(g, speed, dv::kStalkRise.get(g), kRiseRate));
  else if (vy < 0.0f)
    g.write(c, fam::cruise_speed, st::approach(g, speed, dv::kStalkSink.get(g), kSinkRate));
  else
    g.write(c, fam::cruise_speed, st::approach(g, speed, dv::kStalkLevel.get(g), kSinkRate));
  g.write(c, fam::turn_rate, st::approach(g, g.read(c, fam::turn_rate), dv::kStalkTurn.get(g), kStalkTurnRate));

  const float altitude = random_altitude(g, g.read(c, fam::aim_point[0]), g.read(c, fam::aim_point[2]),
                                         dv::kStalkSpan.get(g), dv::kStalkFixed.get(g));
  g.write(c, dv::altitude, altitude);
  g.write(c, fam::aim_point[1], st::approach(g, g.read(c, fam::aim_point[1]), altitude, kAimRise));
  if (const uint32_t t = g.read(f.report, rp::target_actor); t != 0)
    g.write(c, dv::stalk_height, call_guest<float>(g, sym::actor_collision_height, t) * dv::kStalkHeight.get(g));
  steer(g, actor, c, f.report, f.home, dv::kSteerStalk);
  if (may_dive(g, actor, c, f.report)) st::set_state(g, actor, c, kDive);
}
GUEST_ROUTINE(diver_state_stalk);

/// 0x00289040 diver_state_circle: per-frame step while circling the
/// target; re-picks on its timer and goes back to 4 when close or late.
void diver_state_circle(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, fam::cruise_speed,
          st::approach(g, g.read(c, fam::cruise_speed), dv::kCircleSpeed.get(g), dv::kCircleRate.get(g)));
  g.write(c, fam::turn_rate,
          st::approach(g, g.read(c, fam::turn_rate), dv::kCircleTurn.get(g), dv::kCircleRate.get(g)));
  const st::MoveFrame f(g);
  st::move(g, actor, c, f.report, f.home);
  steer(g, actor, c, f.report, f.home, dv::kSteerCircle);
  const float timer = g.read(c, dv::repick_timer) - st::frame_step(g);
  g.write(c, dv::repick_timer, timer);
  if (timer <= 0.0f) {
    if (const uint32_t t = g.read(c, dv::circled); t != 0) aim_around(g, c, t, dv::kCircleStep);
    g.write(c, dv::repick_timer, st::rand_lerp(g, dv::kRepickLow.get(g), dv::kRepickHigh.get(g)));
  }
  const float time = g.read(c, C::state_time);
  if (time > dv::kCircleMinTime.get(g) &&
      (g.read(f.report, rp::target_flat_distance) < dv::kCircleNear.get(g) || time > dv::kCircleMaxTime.get(g))) {
    g.write(c, dv::circled, 0);
    st::set_state(g, actor, c, kChase);
  }
}
GUEST_ROUTINE(diver_state_circle);

/// 0x0028933C diver_state_fall: per-frame step of the dead state. Falls
/// until the floor or a wall stops it, then bursts: items, objects 2091 to
/// 2093, message 31 at its position and sound 1010. The state's clock is
/// held at 0 until then.
void diver_state_fall(Guest& g, uint32_t actor, uint32_t c) {
  const float vy = vy_of(g, actor);
  g.write(c, fam::pitch,
          st::approach(g, g.read(c, fam::pitch), vy * dv::kFallPitch.get(g), std::bit_cast<float>(dv::kPitchRate)));
  g.write(actor, Actor::velocity[1], vy * dv::kFallDrag.get(g));
  const float floor = floor_height_at(g, g.read(actor, Actor::floor), g.read(actor, Actor::position[0]),
                                      g.read(actor, Actor::position[2]));
  if (floor >= g.read(actor, Actor::position[1]) || g.read(c, dv::landed) != 0)
    burst(g, actor, c);
  else
    g.write(c, C::state_time, 0.0f);
}
GUEST_ROUTINE(diver_state_fall);

/// 0x002894BC diver_init: the touch hook, a random start in its state's
/// clock, level flight, and its marker object 2139.
void diver_init(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::after_move_cb, sym::diver_touch_hook);
  g.write(c, dv::circled, 0);
  g.write(c, C::state_time, st::rand_lerp(g, 0.0f, dv::kInitTime.get(g)));
  g.write(c, fam::pitch, 0.0f);
  g.write(c, fam::roll, 0.0f);
  g.write(c, dv::landed, 0);
  g.write(c, fam::turn_rate, dv::kInitTurn.get(g));
  call_guest(g, sym::actor_spawn_object, actor, kMarkObject, g.read(actor, Actor::position[0]),
             g.read(actor, Actor::position[1]), g.read(actor, Actor::position[2]));
}
GUEST_ROUTINE(diver_init);

/// 0x0028954C diver_set_strike_point: the strike point of controller a1
/// := the position of actor a0. Bound by game data only.
void diver_set_strike_point(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, dv::strike_x, g.read(actor, Actor::position[0]));
  g.write(c, dv::strike_y, g.read(actor, Actor::position[1]));
  g.write(c, dv::strike_z, g.read(actor, Actor::position[2]));
}
GUEST_ROUTINE(diver_set_strike_point);

/// 0x00289568 diver_pick_circle_point: on entering the circling state,
/// the aim point around the target (kept without one) and a re-pick time.
void diver_pick_circle_point(Guest& g, guest::Unread, uint32_t c) {
  if (const uint32_t t = g.read(c, fam::target); t != 0) {
    aim_around(g, c, t, dv::kCircleEnter);
    g.write(c, dv::circled, t);
  }
  g.write(c, dv::repick_timer, st::rand_lerp(g, dv::kEnterLow.get(g), dv::kEnterHigh.get(g)));
}
GUEST_ROUTINE(diver_pick_circle_point);

/// 0x002896A4 diver_recover: 7 once the state's animation has completed.
void diver_recover(Guest& g, uint32_t actor, uint32_t c) {
  if (g.read(c, C::loops) != 0) st::set_state(g, actor, c, kAfterBite);
}
GUEST_ROUTINE(diver_recover);

/// 0x002896CC diver_death_enter: on-enter of the dead state (40); the
/// fall starts at a fixed vertical speed.
void diver_death_enter(Guest& g, uint32_t actor, uint32_t c) {
  st::mark_dead(g, actor, c, true);
  g.write(actor, Actor::velocity[1], dv::kDeathVy.get(g));
}
GUEST_ROUTINE(diver_death_enter);

/// 0x002897A0 diver_steer: a2 ActorMoveReport, a3 ActorHomeDelta; pitch,
/// roll, climb and turn with its own constants.
void diver_steer(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home) {
  steer(g, actor, c, report, home, dv::kSteerOwn);
}
GUEST_ROUTINE(diver_steer);

/// 0x0028989C diver_random_altitude: a1 point, whose y is set to 0 for the
/// floor query; f0 a random altitude over its x and z.
float diver_random_altitude(Guest& g, guest::Unread, uint32_t point) {
  g.write_f32(point + 4, 0.0f);
  return random_altitude(g, g.f32(point), g.f32(point + 8), dv::kAltSpan.get(g), dv::kAltFixed.get(g));
}
GUEST_ROUTINE(diver_random_altitude);

}  // namespace game::behaviour
