// The swimming steps of submerged creatures (behaviour mode 2, swim
// behaviours 3, 4 and 5): pulsing strokes, a depth kept between floor and
// surface, the bite and lunge, resting and picking a new spot by the prey.
#include <bit>
#include <cmath>

#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = ActorStateController;
using namespace swim_data;
namespace st = creature_states;

namespace {

constexpr uint8_t kSwimLunger = 5, kSwimCircler = 4, kSwimWanderer = 3;
constexpr int8_t kOwnerBiting = 7;
constexpr float kDepthRate = std::bit_cast<float>(0x40A3D70Au);      // 5.12
constexpr float kRestSpeedRate = std::bit_cast<float>(0x3E4CCCCDu);  // 0.2
constexpr float kRestDamping = std::bit_cast<float>(0x3F83126Fu);    // 1.024

float f(Guest& g, uint32_t fn, float a) { return call_guest<float>(g, fn, a); }
float approach(Guest& g, float v, float target, float rate) {
  return call_guest<float>(g, sym::approach, v, target, rate);
}
uint8_t swim_behaviour(const Guest& g, uint32_t actor) {
  return g.read(g.read(actor, Actor::descriptor), creature_desc::behaviour_ids[2]);
}

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }

// vy toward the hunt goal's height within twice the distance moved, then held to [low, high].
void climb(Guest& g, uint32_t actor, float offset_y, float moved, float high, float low) {
  float vy = call_guest<float>(g, sym::accelerate_clamped, g.read(actor, Actor::velocity[1]), offset_y, 2.0f * moved);
  if (vy > high)
    vy = high;
  else if (vy < low)
    vy = low;
  g.write(actor, Actor::velocity[1], vy);
}

void rest(Guest& g, uint32_t actor, uint32_t c, float speed, uint32_t flags_before_bite) {
  g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), speed, kRestSpeedRate));
  g.write(actor, Actor::velocity[1], approach(g, g.read(actor, Actor::velocity[1]), 0.0f, kRestDamping));
  if (g.read(c, C::behaviour_timer) > g.read(c, C::state_time)) return;
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | flags_before_bite);
  set_state(g, actor, c, st::kBite);
}

}  // namespace

/// 0x00249010 creature_swim_cruise: per frame. Strokes by what is hunted,
/// depth between floor and surface bobbing round the base height, climb
/// and turn toward the hunt goal; a real target within reach is lunged at
/// (behaviour 5) or bitten from inside the bite window.
void creature_swim_cruise(Guest& g, uint32_t actor, uint32_t c) {
  GuestFrame frame(g, 2 * ActorGoal::size + HomeDelta::size);
  const uint32_t hunt = frame.addr(ActorGoal::size), moved = frame.addr(2 * ActorGoal::size);
  call_guest(g, sym::actor_goals_update, actor, c, frame.addr(), 1u, 1u);
  call_guest(g, sym::actor_home_delta, actor, c, moved);

  const float t = g.read(c, C::state_time);
  const int32_t kind = g.read(hunt, ActorGoal::kind);
  const uint32_t owner = g.read(hunt, ActorGoal::target);
  float speed, turn;
  if (kind == kGoalOwner && owner != 0 && g.read(owner + Actor::controller, C::state) == kOwnerBiting) {
    speed = kOwnerSpeed.get(g);
    turn = kOwnerTurn.get(g);
  } else if (kind != kGoalTarget) {
    const float offset = kStrokeOffset.get(g), base = kTurnStrokeBase.get(g);
    speed = (offset + f(g, sym::cosf, t * kStrokeFrequency.get(g))) * kStrokeAmplitude.get(g) + offset;
    turn = (offset + f(g, sym::cosf, 2.0f * base * t)) * kTurnStrokeAmplitude.get(g) + base;
  } else {
    speed = kPreySpeed.get(g);
    turn = kPreyTurn.get(g);
  }
  const float rate = kStrokeApproach.get(g);
  g.write(c, creature::turn_rate, approach(g, g.read(c, creature::turn_rate), turn, rate));
  g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), speed, rate));

  const float floor = call_guest<float>(g, sym::actor_floor_height, actor, 0u);
  const float water = call_guest<float>(g, sym::actor_floor_liquid_level, actor);
  const float bob = kBobAmplitude.get(g);
  float depth = g.read(c, C::behaviour_point[1]) + f(g, sym::cosf, t * kBobFrequency.get(g)) * bob;
  if (floor > depth) depth = depth + bob;
  if (water < depth) depth = depth - bob;
  if (depth < floor)
    depth = floor;
  else if (depth > water)
    depth = water;
  g.write(c, C::home_point[1], approach(g, g.read(c, C::home_point[1]), depth, kDepthRate));

  climb(g, actor, g.read(hunt, ActorGoal::offset[1]), g.read(moved, HomeDelta::moved_length), kCruiseClimbMax.get(g),
        kCruiseClimbMin.get(g));
  const float a = g.read(hunt, ActorGoal::angle);
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, g.read(c, creature::turn_rate), a);

  if (!(t > kCruiseGuard.get(g)) || kind != kGoalTarget) return;
  const float distance = g.read(hunt, ActorGoal::distance);
  if (swim_behaviour(g, actor) == kSwimLunger) {
    if (distance < g.read(g.read(actor, Actor::descriptor), creature_desc::lunge_reach))
      set_state(g, actor, c, st::kLunge);
  } else if (distance < kBiteReach.get(g) && (a < 0.0f ? std::fabs(a) < kBiteLeft.get(g) : a < kBiteRight.get(g))) {
    set_state(g, actor, c, st::kBite);
  }
}
GUEST_ROUTINE(creature_swim_cruise);

/// 0x0024936C creature_swim_pick_spot: on enter. A new home point and base
/// height around the prey (three draws, in this order), then the follow-up
/// state of the swim behaviour.
void creature_swim_pick_spot(Guest& g, uint32_t actor, uint32_t c) {
  const uint32_t prey = g.read(c, C::steer_object);
  const uint8_t behaviour = swim_behaviour(g, actor);
  if (prey != 0 && behaviour != kSwimLunger) {
    const float r =
        call_guest<float>(g, sym::rand_lerp, kSpotRadiusLow.get(g), kSpotRadiusHigh.get(g)) + kSpotRadiusAdd.get(g);
    const float a = g.read(prey, Actor::heading) + kSpotAngleAdd.get(g) +
                    call_guest<float>(g, sym::rand_lerp, kSpotAngleLow.get(g), kSpotAngleHigh.get(g));
    g.write(c, C::home_point[0], g.read(prey, Actor::position[0]) + r * f(g, sym::sinf, a));
    const float base = kBaseWeight.get(g) * (g.read(prey, Actor::position[1]) + g.read(c, C::home_point[1]));
    g.write(c, C::behaviour_point[1], base + call_guest<float>(g, sym::rand_lerp, kBaseLow.get(g), kBaseHigh.get(g)));
    g.write(c, C::home_point[2], g.read(prey, Actor::position[2]) + r * f(g, sym::cosf, a));
  }
  const int8_t previous = g.read(c, C::previous_state);
  if (behaviour == kSwimCircler) {
    if (previous != st::kSwimSpot) set_state(g, actor, c, st::kSwimSpot);
    return;
  }
  if (behaviour == kSwimWanderer && previous != st::kRecover) set_state(g, actor, c, st::kRecover);
}
GUEST_ROUTINE(creature_swim_pick_spot);

/// 0x00249764 creature_swim_rest_timer: on enter of a rest; its length.
void creature_swim_rest_timer(Guest& g, guest::Unread, uint32_t c) {
  g.write(c, C::behaviour_timer, call_guest<float>(g, sym::rand_lerp, 0.0f, kRestLongest.get(g)));
}
GUEST_ROUTINE(creature_swim_rest_timer);

/// 0x00249798 creature_swim_rest: per frame; slows and settles, then bites.
void creature_swim_rest(Guest& g, uint32_t actor, uint32_t c) { rest(g, actor, c, kRestSpeed.get(g), 0); }
GUEST_ROUTINE(creature_swim_rest);

/// 0x0024986C creature_swim_rest_flagged: the same with its own speed; the
/// bite that follows moves by root motion.
void creature_swim_rest_flagged(Guest& g, uint32_t actor, uint32_t c) {
  rest(g, actor, c, kRestSpeedFlagged.get(g), kActorRootMotion);
}
GUEST_ROUTINE(creature_swim_rest_flagged);

/// 0x00249A08 creature_swim_steer: a2 the goal pair, a3 the HomeDelta;
/// climbs and turns toward the hunt goal only.
void creature_swim_steer(Guest& g, uint32_t actor, uint32_t c, uint32_t goals, uint32_t moved) {
  const uint32_t hunt = goals + ActorGoal::size;
  climb(g, actor, g.read(hunt, ActorGoal::offset[1]), g.read(moved, HomeDelta::moved_length), kSteerClimbMax.get(g),
        kSteerClimbMin.get(g));
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, g.read(c, creature::turn_rate),
             g.read(hunt, ActorGoal::angle));
}
GUEST_ROUTINE(creature_swim_steer);

}  // namespace game::actor
