// Creature movement states and steering: the move step of states 4 and 5,
// the steering with its tilt and climb, route markers, and the flying chase
// steps and steering copies of the family.
#include <bit>

#include "game/actor/sym.h"
#include "game/behaviour/creature.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/goal_records.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/world/world.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::actor::HomeDelta;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace cw = creature;
namespace cd = creature_data;
namespace slots = game::actor::behaviour_slots;
namespace rp = creature::report;

namespace {

constexpr uint8_t kSelectorFlying = 1;
constexpr float kPitchRate = std::bit_cast<float>(0x3DB2B8C4u);     // 5 degrees
constexpr float kRollRate = std::bit_cast<float>(0x3E32B8C4u);      // 10 degrees
constexpr float kTurnSlow = std::bit_cast<float>(0x3D23D70Au);      // 0.04
constexpr float kTurnFlyer = std::bit_cast<float>(0x3DA3D70Au);     // 0.08
constexpr float kTurnNormal = std::bit_cast<float>(0x3E567751u);    // 12 degrees
constexpr float kAimHalfAngle = std::bit_cast<float>(0x407B53D3u);  // 225 degrees
constexpr int32_t kWatchReached = 4200;
constexpr uint32_t kControllerMarkerReached = 0x40000000;
constexpr uint8_t kBehaviourShy = 11, kBehaviourSweeper = 12;

void set_state(Guest& g, uint32_t actor, uint32_t c, int32_t id) { call_guest(g, sym::actor_set_state, actor, c, id); }
uint32_t type_of(Guest& g, uint32_t actor) { return g.read(actor, Actor::type_id); }
float approach(Guest& g, float v, float to, float rate) { return call_guest<float>(g, sym::approach, v, to, rate); }
// The upper bound comes before the lower one, and the parameter blocks store their bounds in that
// same order. With bounds 5 and -5, a value of 7 gives 5, -9 gives -5 and 3 passes unchanged.
float clamp_to(float v, float hi, float lo) { return v > hi ? hi : v < lo ? lo : v; }
void turn_toward(Guest& g, uint32_t actor, float rate, uint32_t report) {
  call_guest(g, sym::actor_turn_toward, actor, guest::unread, rate, g.read(report, rp::target_angle));
}
// Reads the state back from the controller, so it reflects a change made by an earlier set_state
// in the same frame.
bool moving(Guest& g, uint32_t c) {
  const int8_t s = g.read(c, C::state);
  return s == 4 || s == 5;
}

// Report and home delta of one frame, on the guest stack.
struct Frame {
  // One guest allocation holds both records: the report at offset 0 and the home delta right
  // behind it, at rp::size. The addresses are good only as long as the Frame lives.
  explicit Frame(Guest& g) : frame(g, rp::size + HomeDelta::size) {}
  uint32_t report() const { return frame.addr(); }
  uint32_t home() const { return frame.addr(rp::size); }
  guest::GuestFrame frame;
};

// Shared body of the two flying chase steps, which differ in their constant block and in whether
// they evade. The order matters: the move gets the report first, the home delta is taken next, and
// the tilt, climb and turn then read both. The action choice comes last, so a new state is set
// after this frame's steering has been applied.
void flying_chase(Guest& g, uint32_t actor, uint32_t c, uint32_t block, bool evade) {
  Frame f(g);
  const uint32_t r = f.report();
  call_guest(g, sym::actor_move, actor, c, r, 1, 1);
  call_guest(g, sym::actor_home_delta, actor, c, f.home());
  creature_tilt_climb(g, actor, c, r, f.home(), block, -1.0f);
  turn_toward(g, actor, kTurnNormal, r);
  // Stays 0 when the report names neither a target nor a goal actor, so an evading caller tries to
  // evade in that case too, not just when the chooser returns 0.
  int32_t n = 0;
  if (g.read(r, rp::target_actor) != 0 || g.read(r, rp::goal_actor) != 0)
    n = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, r);
  if (n != 0) {
    set_state(g, actor, c, n);
  } else if (evade) {
    call_guest(g, sym::actor_try_evade, actor, c);
  }
}

// The steering half of flying_chase for callers that already hold a report and a home delta. It
// moves nothing and changes no state.
void steer_air(Guest& g, uint32_t actor, uint32_t c, uint32_t r, uint32_t h, uint32_t block) {
  creature_tilt_climb(g, actor, c, r, h, block, -1.0f);
  turn_toward(g, actor, kTurnNormal, r);
}

}  // namespace

// Works on flyers alone; for any other selector it returns with pitch, roll and vertical speed
// untouched. The block is nine consecutive floats: pitch scale, upper and lower bound, then roll
// scale, upper and lower bound, then climb scale, upper and lower bound. pitch_sign flips which
// way the body leans for a given vertical speed.
void creature_tilt_climb(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home_delta, uint32_t block,
                         float pitch_sign, bool tilt) {
  if (g.read(c, slots::selector) != kSelectorFlying) return;
  auto p = [&](uint32_t i) { return g.f32(block + 4 * i); };
  float vy = g.read(actor, Actor::velocity[1]);
  // Without tilt, pitch and roll keep their previous values, but the climb below still runs.
  if (tilt) {
    // Uses the vertical speed from before this frame's climb, since vy is replaced further down.
    const float pitch = clamp_to(vy * pitch_sign * p(0), p(1), p(2));
    g.write(c, cw::pitch, approach(g, g.read(c, cw::pitch), pitch, kPitchRate));
    const float roll = clamp_to(g.read(report, rp::target_angle) * p(3), p(4), p(5));
    g.write(c, cw::roll, approach(g, g.read(c, cw::roll), roll, kRollRate));
  }
  // The climb argument scales with the length moved, so it is 0 in a frame without movement. The
  // result is still clamped to the block's own speed bounds before it is stored.
  vy = call_guest<float>(g, sym::accelerate_clamped, vy, g.read(report, rp::target_dy),
                         g.read(home_delta, HomeDelta::moved_length) * p(6));
  g.write(actor, Actor::velocity[1], clamp_to(vy, p(7), p(8)));
}

/// 0x0028547C creature_marker_test: a0 actor, a1 controller, a2 route
/// marker, a3 report. Reaching a marker advances the creature's marker
/// numbers (the final one, 0, enters state 45); inside the final marker's
/// notice radius the first player calls it out once.
void creature_marker_test(Guest& g, uint32_t actor, uint32_t c, uint32_t marker, uint32_t report) {
  const uint32_t md = g.read(marker, Actor::descriptor);
  const int32_t n = g.read(md, cw::marker::number);
  const float dx = g.read(report, rp::target_dx), dz = g.read(report, rp::target_dz);
  // The squared distance passes through an unsigned integer, which drops its fraction before the
  // radius tests. Height plays no part, so a flyer far above a marker can still reach it.
  const float d = static_cast<float>(guest::f32_to_u32(dx * dx + dz * dz));
  const float reach = g.read(md, cw::marker::reach_radius);
  const float notice = g.read(md, cw::marker::notice_radius);
  // Both radii are squared to match d, and both edges count as inside. With a radius of 10, a d of
  // 100 is a hit.
  if (d <= reach * reach) {
    if (n == 0) {
      set_state(g, actor, c, 45);
    } else if (g.read(c, cw::marker_last) >= n) {
      g.write(c, C::flags, g.read(c, C::flags) | kControllerMarkerReached);
      g.write(c, cw::marker_last, n);
      int32_t next = 0;
      // Picks the largest number below n, whatever the order of the slots. With n = 5 and markers
      // 2, 3 and 7, next goes from 0 to 2 to 3 and 7 is skipped. If none qualifies, next stays 0,
      // the final marker's number.
      for (uint32_t i = 0; i < World::kind13_actors.count; i++) {
        const uint32_t a = g.read(World::base, World::kind13_actors[i]);
        if (a == 0) continue;
        const int32_t k = g.read(g.read(a, Actor::descriptor), cw::marker::number);
        if (k < n && k > next) next = k;
      }
      g.write(c, cw::marker_next, next);
      // The handle is cleared along with the free, because this block can run again for the same
      // marker and would otherwise free it twice.
      if (const uint32_t h = g.read(c, C::route_handle); h != 0) {
        call_guest(g, sym::mem_free, guest::unread, h);
        g.write(c, C::route_handle, 0);
      }
    }
  } else if (d <= notice * notice && n == 0) {
    // The latch is kept in the controller, so the line is called once per creature. The state
    // change below lies outside it and is requested again on later calls.
    if (g.read(c, cw::notice_given) == 0) {
      g.write(c, cw::notice_given, 1);
      call_guest(g, sym::voice_first_player_line_with_notice);
    }
    if (type_of(g, actor) == 1003 && g.read(c, slots::selector) != kSelectorFlying) set_state(g, actor, c, 29);
  }
}
GUEST_ROUTINE(creature_marker_test);

/// 0x00285690 creature_steer: a0 actor, a1 controller, a2 report, a3 home
/// delta. Route markers, the watched point, tilt and climb (never a tilt for
/// type 1018), then the turn toward the target.
void creature_steer(Guest& g, uint32_t actor, uint32_t c, uint32_t report, uint32_t home_delta) {
  const uint32_t type = type_of(g, actor);
  const uint8_t behaviour = g.read(c, slots::ids[0]);
  const uint32_t t = g.read(report, rp::target_actor);
  // The zero test must come first, since the descriptor is read through the target. A state change
  // made by the marker test does not stop the steering below.
  if (t != 0 && behaviour != kBehaviourSweeper && type != 2003 &&
      g.read(g.read(t, Actor::descriptor), ActorDescriptor::kind) == game::actor::kDescKind13)
    call_guest(g, sym::creature_marker_test, actor, c, t, report);
  // The watch ends once the creature is horizontally close to the point; only that bit is cleared
  // and the other reaction flags stay.
  if (g.read(c, cw::reaction_flags) & cw::kReactionWatch) {
    const float dx = g.read(c, cw::watch_point[0]) - g.read(actor, Actor::position[0]);
    const float dz = g.read(c, cw::watch_point[2]) - g.read(actor, Actor::position[2]);
    if (guest::f32_to_s32(dx * dx + dz * dz) < kWatchReached)
      g.write(c, cw::reaction_flags, g.read(c, cw::reaction_flags) & ~cw::kReactionWatch);
  }
  creature_tilt_climb(g, actor, c, report, home_delta, cd::kSteerBlock, 1.0f, type != 1018);
  // Behaviour is tested before type, so a type 1018 creature with behaviour 11 or 12 turns at the
  // slow rate.
  const float rate = behaviour == kBehaviourShy || behaviour == kBehaviourSweeper ? kTurnSlow
                     : type == 1018                                               ? kTurnFlyer
                                                                                  : kTurnNormal;
  turn_toward(g, actor, rate, report);
}
GUEST_ROUTINE(creature_steer);

/// 0x00285900 creature_move_update: per-frame step of states 4 and 5.
void creature_move_update(Guest& g, uint32_t actor, uint32_t c) {
  const uint8_t behaviour = g.read(c, slots::ids[0]);
  const bool flying = g.read(c, slots::selector) == kSelectorFlying;
  const uint32_t type = type_of(g, actor);
  uint32_t flags = g.read(c, cw::reaction_flags);
  // The walking state is set again each frame before anything else; later steps may replace it,
  // and the moving test at the end decides whether steering still applies. A hurt flyer stays in 4
  // and gets its changed speed and turn rate below instead.
  set_state(g, actor, c, (flags & cw::kReactionLowHealth) && !flying ? 5 : 4);
  if (behaviour == kBehaviourSweeper) {
    g.write(c, cw::turn_offset, 0.0f);
    g.write(c, cw::turn_offset_b, 0.0f);
    if (static_cast<float>(g.read(c, C::hit_points)) <=
        static_cast<float>(g.read(c, C::max_hit_points)) * cw::sweep::retreat_fraction.get(g))
      set_state(g, actor, c, 16);
  }
  if (flying && (flags & cw::kReactionLowHealth)) {
    const float rate = cd::kHurtFlyRate.get(g);
    g.write(c, cw::turn_rate, approach(g, g.read(c, cw::turn_rate), cd::kHurtFlyTurn.get(g), rate));
    g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), cd::kHurtFlySpeed.get(g), rate));
  }
  if (behaviour == kBehaviourShy && (flags & cw::kReactionNo43) && g.read(c, C::state) != 43) {
    const float rate = cd::kShyRate.get(g);
    g.write(c, cw::turn_rate, approach(g, g.read(c, cw::turn_rate), cd::kShyTurn.get(g), rate));
    g.write(c, C::anim_speed_factor, approach(g, g.read(c, C::anim_speed_factor), cd::kShySpeed.get(g), rate));
  }

  Frame f(g);
  const uint32_t r = f.report();
  call_guest(g, sym::actor_move, actor, c, r, 1, 1);
  // Advances the path cursor by at most one step per frame, after the move has supplied the
  // distance.
  if (g.read(r, rp::target_code) == rp::kTargetPath && g.read(r, rp::target_distance) <= cd::kPathReach.get(g))
    call_guest(g, sym::path_cursor_step, c + C::path_cursor, actor);

  // Read again because the copy from the top of the function predates the move.
  flags = g.read(c, cw::reaction_flags);
  if (!(flags & cw::kReactionLanded)) {
    const int16_t anim = g.read(c, C::anim_id);
    if (flying && moving(g, c) && anim >= 2110 && anim <= 2114 && g.read(c, C::countdown) == 0.0f && type == 1003) {
      const float y = call_guest<float>(g, sym::surface_height, g.read(actor, Actor::floor),
                                        g.read(actor, Actor::position[0]), g.read(actor, Actor::position[2])) +
                      cd::kLandingLift.get(g);
      // The same height goes into both the controller's tick position and the actor, so the two
      // agree after the snap. Setting the flag keeps the snap from repeating while it remains set.
      g.write(c, C::tick_position[1], y);
      g.write(actor, Actor::position[1], y);
      g.write(c, cw::reaction_flags, flags | cw::kReactionLanded);
    }
  }
  // Tests the stored flag afresh, so a landing made just above takes effect in this frame.
  // Overwriting target_dy redirects the climb: a target height of 100 with the actor at 130 gives
  // -30.
  if (g.read(c, cw::reaction_flags) & cw::kReactionLanded) {
    const float y = call_guest<float>(g, sym::surface_height, g.read(actor, Actor::floor),
                                      g.read(actor, Actor::position[0]), g.read(actor, Actor::position[2])) +
                    cd::kLandedTarget.get(g);
    g.write(r, rp::target_height, y);
    g.write(r, rp::target_dy, y - g.read(actor, Actor::position[1]));
  }

  if (g.read(r, rp::goal_actor) != 0) {
    // Results other than 18, 19 and 15, including 0, leave the state as it is.
    const int32_t n = call_guest<int32_t>(g, sym::actor_choose_action, actor, c, r);
    if (n == 18) {
      if (behaviour == kBehaviourSweeper) {
        // its sweep is its attack
      } else if (type == 1017 && (g.read(c, cw::reaction_flags) & cw::kReactionNo43)) {
        set_state(g, actor, c, 50);
        g.write(c, cw::queued_next, 18);
      } else if (type == 1017) {
        if (g.read(c, C::part_override) != 0) {
          set_state(g, actor, c, 18);
        } else {
          // Two steps are queued ahead of the attack here: 51 now, then 50, then 18. The branch
          // above starts at 50, and a non-zero part_override goes straight to 18.
          set_state(g, actor, c, 51);
          g.write(c, cw::queued_next, 50);
          g.write(c, cw::queued_after, 18);
        }
      } else {
        set_state(g, actor, c, 18);
      }
    } else if (n == 19) {
      set_state(g, actor, c, 19);
    } else if (n == 15) {
      const bool aims = behaviour == kBehaviourShy || behaviour == kBehaviourSweeper;
      // Other behaviours take state 15 without the aim test. For these two, a non-zero result from
      // it blocks the change.
      if (!aims ||
          call_guest<uint32_t>(g, sym::actor_aim_at_actor, actor, g.read(c, C::target_actor),
                               g.read(g.read(actor, Actor::descriptor), cw::desc::aim_range), kAimHalfAngle) == 0)
        set_state(g, actor, c, 15);
    }
  }
  // Steering is skipped once an action or the sweeper's retreat has taken the creature out of
  // states 4 and 5, so the home delta is not needed then.
  if (moving(g, c)) {
    call_guest(g, sym::actor_home_delta, actor, c, f.home());
    call_guest(g, sym::creature_steer, actor, c, r, f.home());
  }
}
GUEST_ROUTINE(creature_move_update);

/// 0x00286DA8 flyer_pursue_update: flying chase step; without a proposal
/// the creature tries to evade.
void flyer_pursue_update(Guest& g, uint32_t actor, uint32_t c) { flying_chase(g, actor, c, cd::kPursueBlock, true); }
GUEST_ROUTINE(flyer_pursue_update);

/// 0x0028710C creature_steer_air: a0 actor, a1 controller, a2 report, a3
/// home delta; flying tilt and turn.
void creature_steer_air(Guest& g, uint32_t actor, uint32_t c, uint32_t r, uint32_t h) {
  steer_air(g, actor, c, r, h, cd::kSteerAirBlock);
}
GUEST_ROUTINE(creature_steer_air);

/// 0x00287548 flyer_chase_update: flying chase step.
void flyer_chase_update(Guest& g, uint32_t actor, uint32_t c) { flying_chase(g, actor, c, cd::kChaseBlock, false); }
GUEST_ROUTINE(flyer_chase_update);

/// 0x002878A8 follower_steer_air: as creature_steer_air with its own
/// constants.
void follower_steer_air(Guest& g, uint32_t actor, uint32_t c, uint32_t r, uint32_t h) {
  steer_air(g, actor, c, r, h, cd::kFollowerAirBlock);
}
GUEST_ROUTINE(follower_steer_air);

}  // namespace game::behaviour
