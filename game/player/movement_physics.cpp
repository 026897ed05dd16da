// The player's movement steps (0x00231D28..0x00232898): the jump trigger,
// the planar step on the ground, in the air and at a surface, the oriented
// step under water and in free movement, and the landing test. They add this
// frame's displacement to the move target; player_update moves the body.
#include <cmath>

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/movement.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/state_table.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using guest::GuestFrame;
using kernel::PlayerInput;

namespace {

constexpr int32_t kZoomNoForward = 2;
constexpr float kRollRate = 0.04f;

float sin_of(Guest& g, float a) { return call_guest<float>(g, sym::sinf, a); }
float cos_of(Guest& g, float a) { return call_guest<float>(g, sym::cosf, a); }
float approach_zero(Guest& g, float v, float rate) { return call_guest<float>(g, sym::approach_zero, v, rate); }
float accelerate(Guest& g, float v, float a, float limit) {
  return call_guest<float>(g, sym::accelerate_clamped, v, a, limit);
}
float axis(const Guest& g, uint32_t p, guest::Field<float> f) { return g.read(p + Player::input, f); }
uint32_t pressed(const Guest& g, uint32_t p) { return g.read(p + Player::input, PlayerInput::actions[1]); }
uint32_t held(const Guest& g, uint32_t p) { return g.read(p + Player::input, PlayerInput::actions[0]); }

// The dash cooldown runs down; a dash is possible only when it had run out.
bool dash_ready(Guest& g, uint32_t p) {
  const float cooldown = g.read(p, Player::dash_cooldown);
  if (cooldown > 0.0f) {
    g.write(p, Player::dash_cooldown, cooldown - frame_step(g));
    return false;
  }
  return cooldown <= 0.0f;
}

// A speed above its limit brakes by over times the deceleration; otherwise
// a pushing axis accelerates it up to |axis| times the limit.
float planar_speed(Guest& g, float v, float limit, float over, float push, float accel, float decel) {
  if (std::fabs(v) > limit) return approach_zero(g, v, decel * over);
  if (push != 0.0f) return accelerate(g, v, accel * push, std::fabs(push) * limit);
  return approach_zero(g, v, decel);
}

// v += speed along the heading turned by angle.
void add_along(Guest& g, uint32_t v, float speed, float angle) {
  g.write_f32(v, g.f32(v) + speed * sin_of(g, angle));
  g.write_f32(v + 8, g.f32(v + 8) + speed * cos_of(g, angle));
}

// The dash constants of a step: the back dash and the two side dashes as
// factors of the dash speed, the side dash's decay as a factor of the dash's.
struct DashFactors {
  Global<float> back, side_plus, side_minus, side_decel;
};
constexpr DashFactors kPlanarDashes{move::back_dash, move::side_dash_plus, move::side_dash_minus,
                                    move::side_dash_decel};
constexpr DashFactors kOrientedDashes{move::oriented_back_dash, move::oriented_side_dash_plus,
                                      move::oriented_side_dash_minus, move::oriented_side_dash_decel};

// A dash forward beats one back and a side dash plus one minus; a forward
// and a side dash may start together. Otherwise both decay. True when one
// started.
bool dashes(Guest& g, uint32_t p, bool ready, float dash, float decel, const DashFactors& k) {
  const uint32_t keys = pressed(g, p);
  bool dashed = false;
  float d;
  if (ready && (keys & kActionDashForward)) {
    d = dash;
    dashed = true;
  } else if (ready && (keys & kActionDashBack)) {
    d = -dash * k.back.get(g);
    dashed = true;
  } else {
    d = approach_zero(g, g.read(p, Player::dash_speed), decel);
  }
  g.write(p, Player::dash_speed, d);
  float sd;
  if (ready && (keys & kActionSideDashPlus)) {
    sd = dash * k.side_plus.get(g);
    dashed = true;
  } else if (ready && (keys & kActionSideDashMinus)) {
    sd = -dash * k.side_minus.get(g);
    dashed = true;
  } else {
    sd = approach_zero(g, g.read(p, Player::side_dash_speed), decel * k.side_decel.get(g));
  }
  g.write(p, Player::side_dash_speed, sd);
  return dashed;
}

}  // namespace

/// 0x00231D28 player_try_jump: a0 Player, a1 body. Jump pressed on the
/// ground (or just off it), outside zoom and narrow places: state 4. v0 1
/// when the Player is in state 4 afterwards.
uint32_t player_try_jump(Guest& g, uint32_t p, uint32_t body) {
  if (g.read(p, Player::zoom_mode) != 0 || !(g.read(p, Player::air_time) <= move::jump_air_time.get(g)) ||
      (controller_flags(g, body) & actor::kControllerNarrow) || !(pressed(g, p) & kActionJump))
    return 0;
  player_set_state(g, p, body, kStateJumpRise);
  return g.read(p, Player::state) == kStateJumpRise ? 1 : 0;
}
GUEST_ROUTINE(player_try_jump);

/// 0x00231E1C player_ground_move: a0 Player, a1 body, a2 PlanarMoveParams.
/// The planar step: forward and side speeds by the axes, the length of their
/// sum limited, then the dashes on top.
void player_ground_move(Guest& g, uint32_t p, uint32_t body, uint32_t m) {
  using P = PlanarMoveParams;
  if (call_guest<uint32_t>(g, sym::cutscene_in_window) != 0) return;
  const bool ready = dash_ready(g, p);
  float lf = g.read(m, P::forward_limit) * ratio_or(g, body, move::forward_ratio);
  float ls = g.read(m, P::side_limit) * ratio_or(g, body, move::side_ratio);
  if (g.read(p, Player::effect_timers[0]) != 0.0f) {
    lf = lf * 2.0f;
    ls = ls * 2.0f;
  }
  const float forward_push = g.read(p, Player::zoom_mode) != kZoomNoForward ? axis(g, p, PlayerInput::forward) : 0.0f;
  const float forward = planar_speed(g, g.read(p, Player::forward_speed), lf, move::forward_over.get(g), forward_push,
                                     g.read(m, P::forward_accel), g.read(m, P::forward_decel));
  g.write(p, Player::forward_speed, forward);
  const float h = g.read(body, Actor::heading);
  GuestFrame frame(g, 12);
  const uint32_t v = frame.addr();
  g.write_f32(v + 4, 0.0f);
  g.write_f32(v, forward * sin_of(g, h + move::forward_angle.get(g)));
  g.write_f32(v + 8, forward * cos_of(g, h + move::forward_angle.get(g)));
  const float side = planar_speed(g, g.read(p, Player::side_speed), ls, move::side_over.get(g),
                                  axis(g, p, PlayerInput::strafe), g.read(m, P::side_accel), g.read(m, P::side_decel));
  g.write(p, Player::side_speed, side);
  add_along(g, v, side, h - move::side_angle.get(g));
  call_guest(g, sym::vec3_limit_length, v, std::fabs(side) > std::fabs(forward) ? ls : lf);

  const bool dashed = dashes(g, p, ready, g.read(m, P::dash), g.read(m, P::dash_decel), kPlanarDashes);
  add_along(g, v, g.read(p, Player::dash_speed), h + move::dash_angle.get(g));
  add_along(g, v, g.read(p, Player::side_dash_speed), h - move::side_dash_angle.get(g));

  const float step = g.read(p, Player::step);
  for (uint32_t i = 0; i < 3; i++)
    g.write(p, Player::move_target[i], g.read(p, Player::move_target[i]) + g.f32(v + 4 * i) * step);
  if (dashed) g.write(p, Player::dash_cooldown, g.read(p, Player::dash_cooldown) + move::dash_cooldown.get(g));
}
GUEST_ROUTINE(player_ground_move);

/// 0x0023235C player_oriented_move: a0 Player, a1 body, a2
/// OrientedMoveParams. The step along the body's whole orientation; jump
/// strokes upward and, held, rises; a sinking body is slowed by its speed.
void player_oriented_move(Guest& g, uint32_t p, uint32_t body, uint32_t m) {
  using Q = OrientedMoveParams;
  if (call_guest<uint32_t>(g, sym::cutscene_in_window) != 0) return;
  const bool ready = dash_ready(g, p);
  const float limit = g.read(m, Q::limit), accel = g.read(m, Q::accel), decel = g.read(m, Q::decel);
  const float forward = planar_speed(g, g.read(p, Player::forward_speed), limit, move::oriented_forward_over.get(g),
                                     axis(g, p, PlayerInput::forward), accel, decel);
  g.write(p, Player::forward_speed, forward);
  float side = g.read(p, Player::side_speed);
  const float a = axis(g, p, PlayerInput::strafe);
  if (std::fabs(side) > limit) {
    side = approach_zero(g, side, decel * move::oriented_side_over.get(g));
  } else if (a != 0.0f) {
    const float factor = a < 0.0f ? move::oriented_side_minus.get(g) : move::oriented_side_plus.get(g);
    side = accelerate(g, side, accel * a, std::fabs(a) * limit * factor);
  } else {
    side = approach_zero(g, side, decel);
  }
  g.write(p, Player::side_speed, side);

  bool dashed = dashes(g, p, ready, g.read(m, Q::dash), g.read(m, Q::dash_decel), kOrientedDashes);
  const float d = g.read(p, Player::dash_speed), sd = g.read(p, Player::side_dash_speed);
  if (ready && (pressed(g, p) & kActionJump)) {
    g.write(body, Actor::velocity[1], g.read(body, Actor::velocity[1]) + g.read(m, Q::stroke));
    dashed = true;
  }
  if ((held(g, p) & kActionJump) && g.read(m, Q::rise_limit) > g.read(body, Actor::velocity[1]))
    g.write(body, Actor::velocity[1],
            accelerate(g, g.read(body, Actor::velocity[1]), g.read(m, Q::rise_accel), g.read(m, Q::rise_limit)));

  // Quaternion, matrix, the two local vectors and their turned copies.
  GuestFrame frame(g, 16 + 64 + 4 * 12);
  const uint32_t q = frame.addr(), mtx = frame.addr(16), va = frame.addr(80), vb = frame.addr(92);
  const uint32_t ta = frame.addr(104), tb = frame.addr(116);
  for (uint32_t i = 0; i < 3; i++) {
    g.write_f32(va + 4 * i, i == 2 ? forward + d : 0.0f);
    g.write_f32(vb + 4 * i, i == 0 ? side + sd : 0.0f);
  }
  call_guest(g, sym::actor_orientation_quat, q, body);
  call_guest(g, sym::quat_to_mtx, q, mtx);
  call_guest(g, sym::mtx_transform_point, mtx, va, ta);
  call_guest(g, sym::mtx_transform_point, mtx, vb, tb);
  const float step = g.read(p, Player::step);
  float sum[3];
  for (uint32_t i = 0; i < 3; i++) {
    sum[i] = g.f32(ta + 4 * i) + g.f32(tb + 4 * i);
    g.write(p, Player::move_target[i], g.read(p, Player::move_target[i]) + sum[i] * step);
  }
  if (const float vy = g.read(body, Actor::velocity[1]); vy < 0.0f) {
    const float s = call_guest<float>(g, sym::sqrtf, sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    const uint32_t mover = g.read(state_entry(g.read(p, Player::state)), PlayerStateEntry::mover);
    const float sink =
        step * (s / (limit * move::sink_reference.get(g))) * g.read(mover, collision::MoverParams::gravity);
    g.write(body, Actor::velocity[1], vy - sink);
  }
  const float roll =
      move::roll_gain.get(g) * (move::roll_side.get(g) * side + move::roll_turn.get(g) * axis(g, p, PlayerInput::turn));
  call_guest(g, sym::approach_smooth, p + Player::view_roll.off, roll, kRollRate);
  if (dashed) g.write(p, Player::dash_cooldown, g.read(p, Player::dash_cooldown) + move::oriented_cooldown.get(g));
}
GUEST_ROUTINE(player_oriented_move);

/// 0x00232898 player_try_land: a0 Player, a1 body. A body that is not rising
/// and stands on the ground enters state 2; v0 1 then, whatever state 2's
/// enter routine did.
uint32_t player_try_land(Guest& g, uint32_t p, uint32_t body) {
  if (!(g.read(body, Actor::velocity[1]) <= 0.0f) || call_guest<uint32_t>(g, sym::actor_is_on_ground, body) == 0)
    return 0;
  player_set_state(g, p, body, kStateStand);
  return 1;
}
GUEST_ROUTINE(player_try_land);

}  // namespace game::player
