// Circling flyer (0x00288518..0x00288B34): small flyers that circle their
// target at a random point, come back into range and bite. Type 1000 keeps
// its speeds in the circling and flying steps and draws its own timers.
#include <bit>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/collision/collision_records.h"

namespace game::behaviour {

using game::actor::Actor;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace fy = families::flyer;
namespace fam = families;
namespace rp = families::report;
namespace st = family_steps;

namespace {

constexpr int32_t kChase = 4, kAfterBite = 7, kBite = 17;
constexpr int32_t kBiteDamage = 2;
constexpr float kFlySpeedRate = std::bit_cast<float>(0x3E99999Au);  // 0.3
constexpr float kFlyTurnRate = 0.5f;

bool is_type_1000(Guest& g, uint32_t actor) { return g.read(actor, Actor::type_id) == fam::kTypeEffect; }
float k(Guest& g, uint32_t addr) { return g.f32(addr); }

// A new aim point on a random circle around target t, and the altitude to go with it.
void aim_around(Guest& g, uint32_t c, uint32_t t, const fy::CirclePick& p) {
  const float r = st::rand_lerp(g, k(g, p.r1), k(g, p.r2)) + k(g, p.r3);
  const float base = g.read(t, Actor::heading) + k(g, p.a4);
  const float a = base + st::rand_lerp(g, k(g, p.a5), k(g, p.a6));
  g.write(c, fam::aim_point[0], g.read(t, Actor::position[0]) + r * call_guest<float>(g, sym::sinf, a));
  g.write(c, fam::aim_point[2], g.read(t, Actor::position[2]) + r * call_guest<float>(g, sym::cosf, a));
  const float level = k(g, p.h7) * (g.read(t, Actor::position[1]) + g.read(c, fam::aim_point[1]));
  g.write(c, fy::altitude, level + st::rand_lerp(g, k(g, p.h8), k(g, p.h9)));
}

void ease_speeds(Guest& g, uint32_t c, float speed, float turn, float speed_rate, float turn_rate) {
  g.write(c, fam::cruise_speed, st::approach(g, g.read(c, fam::cruise_speed), speed, speed_rate));
  g.write(c, fam::turn_rate, st::approach(g, g.read(c, fam::turn_rate), turn, turn_rate));
}

void move_and_turn(Guest& g, uint32_t actor, uint32_t c, const st::MoveFrame& f) {
  st::move(g, actor, c, f.report, f.home);
  st::turn(g, actor, g.read(c, fam::turn_rate), g.read(f.report, rp::target_angle));
}

}  // namespace

/// 0x00288518 flyer_state_circle: per-frame step while circling. Re-picks
/// the point on the circled actor's circle on its timer, and goes back to
/// chasing (4) once it is close or has circled long enough.
void flyer_state_circle(Guest& g, uint32_t actor, uint32_t c) {
  const bool own = is_type_1000(g, actor);
  if (!own)
    ease_speeds(g, c, fy::kCircleSpeed.get(g), fy::kCircleTurn.get(g), fy::kCircleRate.get(g), fy::kCircleRate.get(g));
  const st::MoveFrame f(g);
  move_and_turn(g, actor, c, f);
  const float timer = g.read(c, fy::repick_timer) - st::frame_step(g);
  g.write(c, fy::repick_timer, timer);
  if (timer <= 0.0f) {
    if (const uint32_t t = g.read(c, fy::circled); t != 0) aim_around(g, c, t, fy::kCircleStep);
    g.write(c, fy::repick_timer,
            own ? st::rand_lerp(g, fy::kRepick1000Low.get(g), fy::kRepick1000High.get(g))
                : st::rand_lerp(g, fy::kRepickLow.get(g), fy::kRepickHigh.get(g)));
  }
  const float time = g.read(c, C::state_time);
  if (time > fy::kCircleMinTime.get(g) &&
      (g.read(f.report, rp::target_flat_distance) < fy::kCircleNear.get(g) || time > fy::kCircleMaxTime.get(g))) {
    g.write(c, fy::circled, 0);
    st::set_state(g, actor, c, kChase);
  }
}
GUEST_ROUTINE(flyer_state_circle);

/// 0x00288778 flyer_touch_hook: after-move hook. In the bite state (17) a
/// move that touched the flyer's own target bites it (2, push 25.6) and
/// sends the flyer to 7.
void flyer_touch_hook(Guest& g, uint32_t actor, uint32_t c, guest::Unread) {
  const uint32_t touched = g.read(game::collision::kHomeResult, game::collision::CollisionResult::object);
  if (touched == 0 || g.read(c, C::state) != kBite || touched != g.read(c, fam::target)) return;
  st::strike(g, actor, touched, kBiteDamage, fam::kPush25_6);
  st::set_state(g, actor, c, kAfterBite);
}
GUEST_ROUTINE(flyer_touch_hook);

/// 0x00288818 flyer_init: the bite hook, nothing circled, the start turn rate.
void flyer_init(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, C::after_move_cb, sym::flyer_touch_hook);
  g.write(c, fy::circled, 0);
  g.write(c, fam::turn_rate, fy::kInitTurn.get(g));
}
GUEST_ROUTINE(flyer_init);

/// 0x00288838 flyer_nop: a state callback with nothing to do.
void flyer_nop(Guest&, guest::Unread, guest::Unread) {}
GUEST_ROUTINE(flyer_nop);

/// 0x00288840 flyer_state_chase: per-frame step while chasing; every type
/// eases its speeds here. An ordinary target within the attack range starts
/// the bite (17).
void flyer_state_chase(Guest& g, uint32_t actor, uint32_t c) {
  const st::MoveFrame f(g);
  st::move(g, actor, c, f.report, f.home);
  ease_speeds(g, c, fy::kChaseSpeed.get(g), fy::kChaseTurn.get(g), fy::kChaseRate.get(g), fy::kChaseRate.get(g));
  st::turn(g, actor, g.read(c, fam::turn_rate), g.read(f.report, rp::target_angle));
  if (g.read(f.report, rp::target_actor) == 0 || g.read(f.report, rp::target_code) != 0) return;
  const uint32_t d = g.read(actor, Actor::descriptor);
  if (g.read(d, fam::desc_attack_range) > g.read(f.report, rp::target_distance)) st::set_state(g, actor, c, kBite);
}
GUEST_ROUTINE(flyer_state_chase);

/// 0x00288934 flyer_pick_circle_point: on entering the circling state,
/// the aim point on the target's circle (kept as it is without a target)
/// and a re-pick time.
void flyer_pick_circle_point(Guest& g, uint32_t actor, uint32_t c) {
  if (const uint32_t t = g.read(c, fam::target); t != 0) {
    aim_around(g, c, t, fy::kCircleEnter);
    g.write(c, fy::circled, t);
  }
  g.write(c, fy::repick_timer,
          is_type_1000(g, actor) ? st::rand_lerp(g, fy::kEnter1000Low.get(g), fy::kEnter1000High.get(g))
                                 : st::rand_lerp(g, fy::kEnterLow.get(g), fy::kEnterHigh.get(g)));
}
GUEST_ROUTINE(flyer_pick_circle_point);

/// 0x00288A78 flyer_state_fly: per-frame step while flying to the aim point.
void flyer_state_fly(Guest& g, uint32_t actor, uint32_t c) {
  g.write(c, C::target_offset[0], 0.0f);
  g.write(c, C::target_offset[2], 0.0f);
  if (!is_type_1000(g, actor))
    ease_speeds(g, c, fy::kFlySpeed.get(g), fy::kFlyTurn.get(g), kFlySpeedRate, kFlyTurnRate);
  const st::MoveFrame f(g);
  move_and_turn(g, actor, c, f);
}
GUEST_ROUTINE(flyer_state_fly);

/// 0x00288B34 flyer_turn_to_target: a2 ActorMoveReport; turns toward its
/// target point at the turn rate.
void flyer_turn_to_target(Guest& g, uint32_t actor, uint32_t c, uint32_t report) {
  st::turn(g, actor, g.read(c, fam::turn_rate), g.read(report, rp::target_angle));
}
GUEST_ROUTINE(flyer_turn_to_target);

}  // namespace game::behaviour
