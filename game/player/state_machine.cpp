// The player state machine (0x0023178C..0x002391B0): the state change, the
// reaction states, and the state routines the game data's PlayerStateTable
// points at that are not movement states, including its eight empty ones.
#include <bit>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/state_table.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using actor::ActorStateController;
using guest::call_guest;
using guest::GuestFrame;

namespace {

constexpr int32_t kSwimStrokeAnim = 4420, kSwimFastAnim = 2210, kSwimBackAnim = 2215, kSwimIdleAnim = 20;
constexpr float kDyingRoll = std::bit_cast<float>(0x3FA78D37u);  // 75 degrees in radians
constexpr float kDyingRollRate = 0.25f;
constexpr float kFloatRate = 0.5f;

float eye_height(const Guest& g, uint32_t p) { return g.read(p, Player::eye_offset[1]); }

void scale_speeds(Guest& g, uint32_t p, float k) {
  g.write(p, Player::forward_speed, g.read(p, Player::forward_speed) * k);
  g.write(p, Player::side_speed, g.read(p, Player::side_speed) * k);
}

// The vertical velocity times factor, raised to floor when below it.
void scale_fall(Guest& g, uint32_t body, float factor, float floor) {
  const float vy = g.read(body, Actor::velocity[1]) * factor;
  g.write(body, Actor::velocity[1], vy < floor ? floor : vy);
}

}  // namespace

void float_at_surface(Guest& g, uint32_t p, uint32_t body, guest::Global<float> depth) {
  if (controller_flags(g, body) & actor::kControllerContact) return;
  g.write(body, Actor::velocity[1], 0.0f);
  const float level = call_guest<float>(g, sym::actor_floor_liquid_level, body);
  const float below = depth.get(g) * eye_height(g, p);
  call_guest(g, sym::approach_smooth, body + Actor::position[1].off, level - below, kFloatRate);
  g.write(p, Player::move_target[1], g.read(body, Actor::position[1]));
}

/// 0x0023178C player_enter_reaction_state: a0 Player (a1 not read). The
/// reaction state by where the body is: 20 in or over liquid, 21 in a
/// free-movement area, else 19.
void player_enter_reaction_state(Guest& g, uint32_t p) {
  if (p == 0) return;
  const uint32_t f = controller_flags(g, p);
  int32_t n = kStateReactGround;
  if (f & (actor::kControllerSubmerged | actor::kControllerAboveLiquid))
    n = kStateReactLiquid;
  else if (f & actor::kControllerFreeMove)
    n = kStateReactFree;
  player_set_state(g, p, p, n);
}
GUEST_ROUTINE(player_enter_reaction_state);

/// 0x0023729C player_set_state: a0 Player, a1 handed to the enter routine,
/// a2 the state (s16). 1 when the Player is still in it after the enter
/// routine ran, else 0. Routines that enter a fixed state make the same
/// steps inline; they call this and drop the result.
uint32_t player_set_state(Guest& g, uint32_t p, uint32_t a1, int32_t state) {
  const auto n = static_cast<int16_t>(state);
  const uint16_t old = g.read(p, Player::state_unsigned);
  const uint32_t old_value = g.read(p, Player::state_value);
  g.write(p, Player::state, n);
  g.write(p, Player::previous_state, static_cast<int16_t>(old));
  g.write(p, Player::previous_state_value, old_value);
  if (uint32_t enter = g.read(state_entry(n), PlayerStateEntry::enter); enter != 0)
    call_guest(g, enter, p, a1, static_cast<int32_t>(n));
  const int16_t now = g.read(p, Player::state);
  g.write(p, Player::state_value, g.read(state_entry(now), PlayerStateEntry::value));
  if (int32_t anim = g.read(state_entry(now), PlayerStateEntry::animation); anim != 0)
    g.write(p, Player::animation, anim);
  if (g.read(p, Player::state) != n) return 0;
  g.write(p, Player::state_time, 0.0f);
  return 1;
}
GUEST_ROUTINE(player_set_state);

/// 0x002376A8 player_in_reaction_state: a0 Player or 0; 1 in states 19..21.
uint32_t player_in_reaction_state(Guest& g, uint32_t p) {
  if (p == 0) return 0;
  const int16_t s = g.read(p, Player::state);
  return s >= kStateReactGround && s <= kStateReactFree ? 1 : 0;
}
GUEST_ROUTINE(player_in_reaction_state);

/// 0x00238018 player_reaction_status_check: a0 Player; the body's reaction
/// status bit sends it into a reaction state.
void player_reaction_status_check(Guest& g, uint32_t p) {
  if (p != 0 && (g.read(p, Actor::effects) & actor::kEffectReaction)) player_enter_reaction_state(g, p);
}
GUEST_ROUTINE(player_reaction_status_check);

/// 0x00238200 actor_stop: a1 Actor (a0 not read); its velocity becomes 0.
void actor_stop(Guest& g, guest::Unread, uint32_t a) {
  for (uint32_t i = 0; i < 3; i++) g.write(a, Actor::velocity[i], 0.0f);
}
GUEST_ROUTINE(actor_stop);

/// 0x00238210 player_empty_1: returns at once.
void player_empty_1(Guest&) {}
GUEST_ROUTINE(player_empty_1);

/// 0x00238218 player_try_walk: a0 Player, a1 body; walking while either
/// planar speed is non-zero (-0.0 counts as zero).
void player_try_walk(Guest& g, uint32_t p, uint32_t body) {
  if (g.read(p, Player::forward_speed) != 0.0f || g.read(p, Player::side_speed) != 0.0f)
    player_set_state(g, p, body, kStateWalk);
}
GUEST_ROUTINE(player_try_walk);

/// 0x002382F0 player_empty_2: returns at once.
void player_empty_2(Guest&) {}
GUEST_ROUTINE(player_empty_2);

/// 0x002382F8 player_jump_start: a0 Player, a1 body. The jump's vertical
/// speed; a jump off a moving box keeps the box's motion of this frame.
void player_jump_start(Guest& g, guest::Unread, uint32_t body) {
  const float strength = g.read(g.read(body, Actor::descriptor), ActorDescriptor::size_20);
  g.write(body, Actor::velocity[1], data::jump_factor.get(g) * strength);
  const uint32_t platform = call_guest<uint32_t>(g, sym::actor_platform_below, body);
  if (platform == 0) return;
  GuestFrame motion(g, 12);
  call_guest(g, sym::actor_frame_motion, platform, motion.addr());
  const uint32_t v = body + Actor::velocity.off;
  call_guest(g, sym::vec3_add, v, v, motion.addr());
}
GUEST_ROUTINE(player_jump_start);

/// 0x00238358 player_empty_3: returns at once.
void player_empty_3(Guest&) {}
GUEST_ROUTINE(player_empty_3);

/// 0x00238360 player_empty_4: returns at once.
void player_empty_4(Guest&) {}
GUEST_ROUTINE(player_empty_4);

/// 0x00238368 player_empty_5: returns at once.
void player_empty_5(Guest&) {}
GUEST_ROUTINE(player_empty_5);

/// 0x00238370 player_float_at_surface: a0 Player, a1 body; the body eases to
/// its eye's depth below the liquid level unless it stands or rides.
void player_float_at_surface(Guest& g, uint32_t p, uint32_t body) { float_at_surface(g, p, body, data::float_depth); }
GUEST_ROUTINE(player_float_at_surface);

/// 0x002383E4 player_enter_liquid: a0 Player, a1 body. The move target stays
/// at least an eye's height below the level; speeds and the fall are damped;
/// a splash.
void player_enter_liquid(Guest& g, uint32_t p, uint32_t body) {
  const float level = call_guest<float>(g, sym::actor_floor_liquid_level, body);
  const float top = level - eye_height(g, p);
  if (top < g.read(p, Player::move_target[1])) g.write(p, Player::move_target[1], top);
  scale_speeds(g, p, data::liquid_speed_factor.get(g));
  scale_fall(g, body, data::liquid_fall_factor.get(g), data::liquid_fall_floor.get(g));
  g.write(p, Player::drowning, 0);
  call_guest(g, sym::view_camera_defaults, g.read(p, Player::view));
  call_guest(g, sym::voice_say_line_or_sound, p, 1u);
}
GUEST_ROUTINE(player_enter_liquid);

/// 0x00238498 player_damp_motion: a0 Player, a1 body.
void player_damp_motion(Guest& g, uint32_t p, uint32_t body) {
  scale_speeds(g, p, data::damp_speed_factor.get(g));
  scale_fall(g, body, data::damp_fall_factor.get(g), data::damp_fall_floor.get(g));
}
GUEST_ROUTINE(player_damp_motion);

/// 0x002384EC player_climb_start: a0 Player.
void player_climb_start(Guest& g, uint32_t p) {
  g.write(p, Player::forward_speed, 0.0f);
  g.write(p, Player::side_speed, 0.0f);
  g.write(p, Player::climb_hand, data::climb_hand_start.get(g));
}
GUEST_ROUTINE(player_climb_start);

/// 0x00238620 player_empty_6: returns at once.
void player_empty_6(Guest&) {}
GUEST_ROUTINE(player_empty_6);

/// 0x00238628 player_empty_7: returns at once.
void player_empty_7(Guest&) {}
GUEST_ROUTINE(player_empty_7);

/// 0x00238630 player_dying_update: a0 Player, a1 body. The view rolls over;
/// out of play once the time in the state exceeds the limit.
void player_dying_update(Guest& g, uint32_t p, uint32_t body) {
  call_guest(g, sym::approach_smooth, p + Player::view_roll.off, kDyingRoll, kDyingRollRate);
  if (g.read(p, Player::state_time) > data::dying_time.get(g)) player_set_state(g, p, body, kStateOutOfPlay);
}
GUEST_ROUTINE(player_dying_update);

/// 0x0023870C player_empty_8: returns at once.
void player_empty_8(Guest&) {}
GUEST_ROUTINE(player_empty_8);

/// 0x00238714 player_arc_start: a0 Player, a1 body; what the arc flight's
/// update reads: its time, the launching area and where it began.
void player_arc_start(Guest& g, uint32_t p, uint32_t body) {
  g.write(p, Player::arc_time, 0.0f);
  g.write(p, Player::arc_area, call_guest<uint32_t>(g, sym::actor_area_record, body));
  for (uint32_t i = 0; i < 3; i++) g.write(p, Player::arc_start[i], g.read(body, Actor::position[i]));
}
GUEST_ROUTINE(player_arc_start);

/// 0x0023913C player_swim_anim_select: a0 Player. The stroke plays out;
/// otherwise the swimming animation by the forward speed.
void player_swim_anim_select(Guest& g, uint32_t p) {
  if (g.read(p, Player::animation) == kSwimStrokeAnim && g.read(p, Actor::anim_looped) == 0) return;
  const float forward = g.read(p, Player::forward_speed);
  int32_t anim = kSwimIdleAnim;
  if (forward >= data::swim_fast.get(g))
    anim = kSwimFastAnim;
  else if (forward <= data::swim_back.get(g))
    anim = kSwimBackAnim;
  g.write(p, Player::animation, anim);
}
GUEST_ROUTINE(player_swim_anim_select);

/// 0x002391B0 player_float_at_surface_2: player_float_at_surface with its own depth.
void player_float_at_surface_2(Guest& g, uint32_t p, uint32_t body) {
  float_at_surface(g, p, body, data::float_depth_2);
}
GUEST_ROUTINE(player_float_at_surface_2);

}  // namespace game::player
