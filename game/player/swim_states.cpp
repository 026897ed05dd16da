// The update routines of the swimming and free-movement states
// (0x00233938..0x00234274): at a liquid surface (8, 9), under water (10, 11)
// and free in three dimensions (12, 13). Each keeps the choice within its
// pair itself, by the planar speed, without an enter routine.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/movement.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/player/turn_look.h"
#include "game/records/actor/actor.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/state_table.h"
#include "game/sound/sym.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using kernel::PlayerInput;

namespace {

constexpr int16_t kStateSurface = 8, kStateSurfaceSwim = 9, kStateUnderwater = 10, kStateUnderwaterSwim = 11;
constexpr int16_t kStateFree = 12, kStateFreeMoving = 13;
constexpr float kRollRate = 0.25f;
constexpr uint32_t kCueUnderwater = 0;

// The odd state of the pair while the player moves, the even one at rest;
// written directly, so state_time runs on.
void pick_of_pair(Guest& g, uint32_t p, int16_t moving, int16_t still) {
  g.write(p, Player::state, g.read(p, Player::speed) != 0.0f ? moving : still);
}

float sin_of(Guest& g, float a) { return call_guest<float>(g, sym::sinf, a); }

// The swimming animation by the forward speed, unless the stroke plays out.
void swim_animation(Guest& g, uint32_t p, uint32_t body, Global<float> fast, Global<float> slow) {
  if (g.read(p, Player::animation) == kAnimSwimStroke && g.read(body, Actor::anim_looped) == 0) return;
  const float forward = g.read(p, Player::forward_speed);
  int32_t anim = kAnimSwimBack;
  if (forward >= fast.get(g))
    anim = kAnimSwimFast;
  else if (forward > slow.get(g))
    anim = kAnimIdleSwim;
  g.write(p, Player::animation, anim);
}

// The stroke timer runs; a stroke sound where the body is once it is due
// while the player moves fast enough. v0 true when one played.
bool stroke_due(Guest& g, uint32_t p, Global<float> speed, Global<float> period) {
  const float t = g.read(p, Player::swim_sound_timer) + frame_step(g);
  g.write(p, Player::swim_sound_timer, t);
  return g.read(p, Player::speed) > speed.get(g) && t > period.get(g);
}
void stroke_sound(Guest& g, uint32_t body, uint32_t params_sound) {
  call_guest(g, sym::sound_play_at, static_cast<int32_t>(g.s16(params_sound)), g.read(body, Actor::position[0]),
             g.read(body, Actor::position[1]), g.read(body, Actor::position[2]), 0u, 0u);
}

}  // namespace

/// 0x00233938 player_surface_swim_update: a0 Player, a1 body. Swimming at a
/// surface: out of the liquid walks, looking down while pushing forward
/// dives, otherwise the body floats and sways; jump leaves.
void player_surface_swim_update(Guest& g, uint32_t p, uint32_t body) {
  pick_of_pair(g, p, kStateSurfaceSwim, kStateSurface);
  call_guest(g, sym::approach_smooth, p + Player::view_roll.off, 0.0f, kRollRate);
  turn_and_look(g, p, body, kTurnLookGround, kSurfaceTurnLook);
  player_ground_move(g, p, body, kPlanarSwim);
  const uint32_t flags = controller_flags(g, body);
  if (!(flags & actor::kControllerAboveLiquid)) {
    player_set_state(g, p, body, kStateWalk);
    return;
  }
  if (g.read(p, Player::look_pitch) * move::dive_pitch.get(g) < move::dive_below.get(g) &&
      g.read(p + Player::input, PlayerInput::forward) > 0.0f) {
    player_set_state(g, p, body, kStateUnderwaterSwim);
    return;
  }
  float_at_surface(g, p, body, move::float_depth);
  const float t = g.read(p, Player::state_time), amount = move::surface_sway.get(g);
  g.write(p, Player::view_sway[0], sin_of(g, t * move::surface_sway_1.get(g)) * amount);
  g.write(p, Player::view_sway[1], sin_of(g, t * move::surface_sway_2.get(g)) * amount);
  g.write(p, Player::view_sway[2], sin_of(g, t * move::surface_sway_3.get(g)) * amount);
  if (player_try_jump(g, p, body) == 1) {
    // In single-player the jump keeps the velocity state 4's enter routine gave.
    if (is_multi_player(g) && g.read(p, Player::state) == kStateJumpRise)
      g.write(body, Actor::velocity[1], move::surface_jump.get(g));
    return;
  }
  swim_animation(g, p, body, move::surface_fast, move::surface_slow);
  if (stroke_due(g, p, move::surface_stroke_speed, move::surface_stroke_period)) {
    g.write(p, Player::swim_sound_timer, 0.0f);
    stroke_sound(g, body, kPlanarSwim + PlanarMoveParams::stroke_sound.off);
  }
}
GUEST_ROUTINE(player_surface_swim_update);

/// 0x00233E44 player_underwater_update: a0 Player, a1 body. Swimming along
/// the body's orientation while submerged; leaving says a cue and lands,
/// surfaces or walks by the flags.
void player_underwater_update(Guest& g, uint32_t p, uint32_t body) {
  pick_of_pair(g, p, kStateUnderwaterSwim, kStateUnderwater);
  turn_and_look(g, p, body, kTurnLookSwim, kUnderwaterTurnLook);
  const float t = g.read(p, Player::state_time);
  const float amount = move::under_sway.get(g) * 2.0f;
  g.write(p, Player::view_sway[0], amount * sin_of(g, t * move::under_sway_1.get(g)));
  g.write(p, Player::view_sway[1], amount * sin_of(g, t * move::under_sway_2.get(g)));
  g.write(p, Player::view_sway[2], amount * sin_of(g, t * move::under_sway_3.get(g)));
  player_oriented_move(g, p, body, kOrientedSwim);
  if (const uint32_t flags = controller_flags(g, body); !(flags & actor::kControllerSubmerged)) {
    int16_t next = kStateWalk;
    if (flags & actor::kControllerContact)
      next = kStateStand;
    else if (flags & actor::kControllerAboveLiquid)
      next = kStateSurfaceSwim;
    player_set_state(g, p, body, next);
    call_guest(g, sym::voice_say_line_or_sound, p, kCueUnderwater);
  }
  swim_animation(g, p, body, move::under_fast, move::under_slow);
  if (stroke_due(g, p, move::under_stroke_speed, move::under_stroke_period)) {
    // A random restart, so the strokes keep no fixed rhythm.
    g.write(p, Player::swim_sound_timer, call_guest<float>(g, sym::rand_float, move::under_stroke_restart.get(g)));
    stroke_sound(g, body, kOrientedSwim + OrientedMoveParams::stroke_sound.off);
  }
}
GUEST_ROUTINE(player_underwater_update);

/// 0x00234274 player_free_move_update: a0 Player, a1 body. Moving freely
/// along the body's orientation until the free-movement area is left.
void player_free_move_update(Guest& g, uint32_t p, uint32_t body) {
  pick_of_pair(g, p, kStateFreeMoving, kStateFree);
  turn_and_look(g, p, body, kTurnLookSwim, kFreeMoveTurnLook);
  player_oriented_move(g, p, body, kOrientedSwim);
  if (!(controller_flags(g, body) & actor::kControllerFreeMove)) player_set_state(g, p, body, kStateWalk);
}
GUEST_ROUTINE(player_free_move_update);

}  // namespace game::player
