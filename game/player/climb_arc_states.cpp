// The update routines of climbing (state 14), the launch arc (state 18) and
// the three reaction states (0x002344F0..0x00234EFC). The state table points
// at them; player_update calls them with the Player and its body.
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/movement.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/state_table.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::player {

using actor::Actor;
using collision::AreaRecord;
using guest::call_guest;
using kernel::PlayerInput;

namespace {

constexpr uint32_t kAreaNoBottomPitch = 0x2000000;  // AreaRecord::area_flags
constexpr uint32_t kControllerSteep = 0x800;
constexpr float kFaceRate = 0.9f, kLeanRate = 0.25f, kPitchRate = 0.5f, kRollRate = 0.25f, kRollSettleRate = 0.9f;
constexpr uint32_t kArcUnits = 15;
constexpr int32_t kLineReactionOver = 13, kNoAlternative = -1;
constexpr uint32_t kNotPositional = 1;

float sin_of(Guest& g, float a) { return call_guest<float>(g, sym::sinf, a); }
float cos_of(Guest& g, float a) { return call_guest<float>(g, sym::cosf, a); }
void smooth(Guest& g, uint32_t addr, float target, float rate) {
  call_guest(g, sym::approach_smooth, addr, target, rate);
}
float input(const Guest& g, uint32_t p, guest::Field<float> f) { return g.read(p + Player::input, f); }

// The pitch lowers near the top and the bottom edge of the climbed surface:
// gain times an ease-in cosine of how close the edge is.
float edge_ease(Guest& g, float distance, Global<float> below, Global<float> scale, Global<float> base,
                Global<float> angle, Global<float> ease, Global<float> gain, bool& near) {
  near = distance <= below.get(g);
  if (!near) return 0.0f;
  const float d = distance < 0.0f ? 0.0f : distance;
  const float e = ease.get(g);
  return gain.get(g) * (e - e * cos_of(g, angle.get(g) * (base.get(g) - d * scale.get(g))));
}

// The look pitch of a climber: the look axis and the turn axis, then the
// edges of the surface.
void climb_pitch(Guest& g, uint32_t p, uint32_t body, bool no_bottom) {
  float pitch = -input(g, p, PlayerInput::look) * move::climb_look.get(g);
  pitch = pitch > 0.0f ? pitch * move::climb_look_up.get(g) : pitch * move::climb_look_down.get(g);
  const float turn = input(g, p, PlayerInput::turn);
  const float t = turn * move::climb_turn.get(g);
  pitch = pitch - (t < 0.0f ? -t * move::climb_turn_minus.get(g) : turn * move::climb_turn_plus.get(g));
  pitch = pitch + move::climb_top.get(g);
  bool near;
  const float top = call_guest<float>(g, sym::actor_y_below_floor_high, body);
  const float top_ease = edge_ease(g, top, move::climb_top_below, move::climb_top_scale, move::climb_top_base,
                                   move::climb_top_angle, move::climb_top_ease, move::climb_top, near);
  if (near) pitch = pitch - top_ease;
  if (!no_bottom) {
    const float bottom = call_guest<float>(g, sym::actor_y_above_floor_low, body);
    const float bottom_ease =
        edge_ease(g, bottom, move::climb_bottom_below, move::climb_bottom_scale, move::climb_bottom_base,
                  move::climb_bottom_angle, move::climb_bottom_ease, move::climb_bottom, near);
    if (near) pitch = pitch - bottom_ease;
  }
  if (pitch < move::climb_pitch_min.get(g)) pitch = move::climb_pitch_min.get(g);
  smooth(g, p + Player::look_pitch.off, move::climb_pitch_gain.get(g) * pitch, kPitchRate);
}

void flip_hand(Guest& g, uint32_t p) { g.write(p, Player::climb_hand, -g.read(p, Player::climb_hand)); }

// The three reaction states: standing again once the voice cue's time is out.
void reaction_update(Guest& g, uint32_t p, uint32_t body) {
  const float left = g.read(p, Player::voice_cooldown) - frame_step(g);
  g.write(p, Player::voice_cooldown, left);
  if (left > 0.0f) return;
  g.write(p, Player::voice_cooldown, 0.0f);
  player_set_state(g, p, body, kStateStand);
  call_guest(g, sym::voice_say_line, p, kLineReactionOver, kNoAlternative, kNotPositional);
  g.write(body, Actor::effects, g.read(body, Actor::effects) & ~actor::kEffectReaction);
}

}  // namespace

/// 0x002344F0 player_climb_update: a0 Player, a1 body. Clinging to a steep
/// surface: facing it, the look pitched by the surface's edges, climbing
/// up and across in cycles of alternating hands; jump pushes off.
void player_climb_update(Guest& g, uint32_t p, uint32_t body) {
  const uint32_t floor = g.read(body, Actor::floor);
  if (call_guest<uint32_t>(g, sym::tri_is_steep, floor) == 0 || !(controller_flags(g, body) & kControllerSteep)) {
    g.write(p, Player::look_pitch, 0.0f);
    player_set_state(g, p, body, kStateStand);
    call_guest(g, sym::player_extra_actors_activate, p);
    return;
  }
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, world::World::base, floor);
  const bool no_bottom = area != 0 && (g.read(area, AreaRecord::area_flags) & kAreaNoBottomPitch);
  const float wall = call_guest<float>(g, sym::tri_wall_yaw, floor);
  const float heading = g.read(body, Actor::heading);
  smooth(g, body + Actor::heading.off, heading - call_guest<float>(g, sym::angle_diff, heading, wall), kFaceRate);
  smooth(g, p + Player::view_lean.off, move::climb_lean.get(g) * input(g, p, PlayerInput::turn), kLeanRate);
  climb_pitch(g, p, body, no_bottom);

  if (player_try_jump(g, p, body) == 1) {
    const float h = g.read(body, Actor::heading);
    const float push = move::climb_jump_push.get(g), angle = h + move::climb_jump_angle.get(g);
    g.write(body, Actor::velocity[0], g.read(body, Actor::velocity[0]) + sin_of(g, angle) * push);
    g.write(body, Actor::velocity[2], g.read(body, Actor::velocity[2]) + cos_of(g, angle) * push);
    g.write(body, Actor::heading, g.read(body, Actor::heading) + g.read(p, Player::view_lean));
    g.write(p, Player::view_lean, 0.0f);
    call_guest(g, sym::player_extra_actors_activate, p);
    return;
  }

  const float up = input(g, p, PlayerInput::forward);
  if (up > 0.0f) {
    const float sway = sin_of(g, g.read(p, Player::state_time) * move::climb_roll_phase.get(g));
    smooth(g, p + Player::view_roll.off, g.read(p, Player::climb_hand) * g.read(p, Player::forward_speed) * sway,
           kRollRate);
  } else {
    smooth(g, p + Player::view_roll.off, 0.0f, kRollSettleRate);
  }
  const float before = g.read(p, Player::forward_speed);
  // Pulling back does not climb down.
  float forward;
  if (up > 0.0f)
    forward = call_guest<float>(g, sym::accelerate_clamped, before, move::climb_accel.get(g) * up,
                                up * move::climb_limit.get(g));
  else
    forward = call_guest<float>(g, sym::approach_zero, before, move::climb_decel.get(g));
  g.write(p, Player::forward_speed, forward);
  const float across = input(g, p, PlayerInput::strafe);
  float side = g.read(p, Player::side_speed);
  if (across == 0.0f) {
    side = call_guest<float>(g, sym::approach_zero, side, move::climb_side_decel.get(g));
  } else {
    const float limit = across < 0.0f ? -across * move::climb_side_minus.get(g) : across * move::climb_side_plus.get(g);
    side = call_guest<float>(g, sym::accelerate_clamped, side, move::climb_side_accel.get(g) * across, limit);
  }
  g.write(p, Player::side_speed, side);

  if (forward == 0.0f && side == 0.0f) {
    // Held still, the cycle waits at its start.
    g.write(p, Player::state_time, 0.0f);
    if (before != 0.0f) flip_hand(g, p);
    player_view_settle(g, p, body);
  } else if (g.read(p, Player::state_time) > move::climb_cycle.get(g)) {
    const float k = move::climb_cycle_speed.get(g);
    g.write(p, Player::forward_speed, g.read(p, Player::forward_speed) * k);
    g.write(p, Player::side_speed, g.read(p, Player::side_speed) * k);
    flip_hand(g, p);
    g.write(p, Player::state_time, g.read(p, Player::state_time) - move::climb_cycle.get(g));
  }

  const float h = g.read(body, Actor::heading), step = g.read(p, Player::step);
  const float side_angle = h - move::climb_side_angle.get(g), forward_angle = h + move::climb_forward_angle.get(g);
  const float s = g.read(p, Player::side_speed), f = g.read(p, Player::forward_speed);
  g.write(p, Player::move_target[0], g.read(p, Player::move_target[0]) + sin_of(g, side_angle) * s * step);
  g.write(p, Player::move_target[2], g.read(p, Player::move_target[2]) + cos_of(g, side_angle) * s * step);
  g.write(p, Player::move_target[0], g.read(p, Player::move_target[0]) + sin_of(g, forward_angle) * f * step);
  g.write(p, Player::move_target[2], g.read(p, Player::move_target[2]) + cos_of(g, forward_angle) * f * step);
  g.write(p, Player::animation, f > 0.0f ? kAnimClimbUp : kAnimClimbStill);
}
GUEST_ROUTINE(player_climb_update);

/// 0x00234B9C player_arc_update: a0 Player, a1 body. The flight from where
/// the arc began to the launching area's target on a parabola of the area's
/// height, over the area's duration; standing at its end.
void player_arc_update(Guest& g, uint32_t p, uint32_t body) {
  const float t = g.read(p, Player::arc_time) + frame_step(g);
  g.write(p, Player::arc_time, t);
  const uint32_t area = g.read(p, Player::arc_area);
  // deviation: the game reads the area unchecked; an arc launched where the
  // floor has no area record has no duration and ends at once.
  const float duration =
      area != 0 ? static_cast<float>(static_cast<uint32_t>(g.read(area, AreaRecord::arc_duration)) * kArcUnits) : 0.0f;
  if (!(duration > t)) {
    player_set_state(g, p, body, kStateStand);
    return;
  }
  const float u = t / duration;
  float start[3], target[3];
  for (uint32_t i = 0; i < 3; i++) {
    start[i] = g.read(p, Player::arc_start[i]);
    target[i] = g.read(area, AreaRecord::arc_target[i]);
  }
  const float rise = move::arc_height.get(g) * (u - u * u) * g.read(area, AreaRecord::arc_height);
  g.write(p, Player::move_target[0], start[0] + u * (target[0] - start[0]));
  g.write(p, Player::move_target[1], start[1] + u * (target[1] - start[1]) + rise);
  g.write(p, Player::move_target[2], start[2] + u * (target[2] - start[2]));
}
GUEST_ROUTINE(player_arc_update);

/// 0x00234D0C player_reaction_update_1: a0 Player, a1 body; a reaction state.
void player_reaction_update_1(Guest& g, uint32_t p, uint32_t body) { reaction_update(g, p, body); }
GUEST_ROUTINE(player_reaction_update_1);

/// 0x00234E04 player_reaction_update_2: the same code at its own address.
void player_reaction_update_2(Guest& g, uint32_t p, uint32_t body) { reaction_update(g, p, body); }
GUEST_ROUTINE(player_reaction_update_2);

/// 0x00234EFC player_reaction_update_3: the same code at its own address.
void player_reaction_update_3(Guest& g, uint32_t p, uint32_t body) { reaction_update(g, p, body); }
GUEST_ROUTINE(player_reaction_update_3);

}  // namespace game::player
