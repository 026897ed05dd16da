// The player's view sway and bob (0x0023297C..0x00232BD8): the smoothed
// lean, roll, sway and eye offsets that the camera placement reads, settling
// while the player stands and bobbing with the stride while it walks.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/movement.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/movement_data.h"

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using guest::call_guest;

namespace {

constexpr float kRollRate = 0.25f, kLeanRate = 0.5f, kSwayRate = 0.25f;

float sin_of(Guest& g, float a) { return call_guest<float>(g, sym::sinf, a); }
float cos_of(Guest& g, float a) { return call_guest<float>(g, sym::cosf, a); }
void smooth(Guest& g, uint32_t addr, float target, float rate) {
  call_guest(g, sym::approach_smooth, addr, target, rate);
}
void decay(Guest& g, uint32_t p, guest::Field<float> f, float rate) {
  g.write(p, f, call_guest<float>(g, sym::approach_zero, g.read(p, f), rate));
}

void settle_roll_and_lean(Guest& g, uint32_t p) {
  smooth(g, p + Player::view_roll.off, 0.0f, kRollRate);
  smooth(g, p + Player::view_lean.off, 0.0f, kLeanRate);
}

// The eye height base: the descriptor's height times the size ratio and
// scale, or a height of its own without a descriptor.
float eye_base(Guest& g, uint32_t body, Global<float> ratio, Global<float> scale, Global<float> ratio_bare,
               Global<float> bare) {
  if (const uint32_t desc = g.read(body, Actor::descriptor); desc != 0)
    return g.read(desc, ActorDescriptor::size_30) * (ratio_or(g, body, ratio) * scale.get(g));
  return bare.get(g) * ratio_or(g, body, ratio_bare);
}

// The eye's side offsets swing across the heading turned by angle.
void swing(Guest& g, uint32_t p, float h, float w, float rate) {
  smooth(g, p + Player::eye_offset[0].off, -sin_of(g, h) * w, rate);
  smooth(g, p + Player::eye_offset[2].off, -cos_of(g, h) * w, rate);
}

}  // namespace

/// 0x0023297C player_view_settle: a0 Player, a1 body (heading). The view
/// settles: lean, roll and sway go to 0, the bob is cut to its maxima and
/// runs down, the eye eases to its height.
void player_view_settle(Guest& g, uint32_t p, uint32_t body) {
  settle_roll_and_lean(g, p);
  for (uint32_t i = 0; i < 3; i++) decay(g, p, Player::view_sway[i], move::settle_sway_rate.get(g));
  if (g.read(p, Player::bob_rate) > move::settle_rate_max.get(g))
    g.write(p, Player::bob_rate, move::settle_rate_max.get(g));
  if (g.read(p, Player::bob_amplitude) > move::settle_amplitude_max.get(g))
    g.write(p, Player::bob_amplitude, move::settle_amplitude_max.get(g));
  decay(g, p, Player::bob_rate, move::settle_rate_decay.get(g));
  decay(g, p, Player::bob_amplitude, move::settle_amplitude_decay.get(g));
  if (g.read(p, Player::bob_amplitude) < move::settle_amplitude_snap.get(g)) {
    g.write(p, Player::bob_amplitude, 0.0f);
    g.write(p, Player::bob_rate, 0.0f);
  }
  const float amplitude = g.read(p, Player::bob_amplitude);
  const float phase = move::settle_phase.get(g) * (g.read(p, Player::bob_rate) * g.read(p, Player::state_time));
  const float h =
      eye_base(g, body, move::settle_ratio, move::settle_eye_scale, move::settle_ratio_bare, move::settle_eye_bare);
  const float rate = move::settle_eye_rate.get(g);
  smooth(g, p + Player::eye_offset[1].off, h + amplitude * (sin_of(g, phase) * move::settle_bob_height.get(g)), rate);
  const float w = cos_of(g, phase) * move::settle_bob_side.get(g) * amplitude;
  swing(g, p, g.read(body, Actor::heading) + move::settle_bob_angle.get(g), w, rate);
}
GUEST_ROUTINE(player_view_settle);

/// 0x00232BD8 player_view_walk_bob: a0 Player, a1 body. The stride's bob:
/// the eye dips twice per phase period by the forward speed and swings
/// sideways, and the roll sway follows the swing.
void player_view_walk_bob(Guest& g, uint32_t p, uint32_t body) {
  settle_roll_and_lean(g, p);
  for (uint32_t i = 0; i < 2; i++) decay(g, p, Player::view_sway[i], move::walk_sway_rate.get(g));
  const float forward = g.read(p, Player::forward_speed);
  float amplitude =
      forward < 0.0f ? -forward * move::walk_back_amplitude.get(g) : forward * move::walk_amplitude.get(g);
  if (amplitude < 0.0f) amplitude = 0.0f;
  if (amplitude > move::walk_amplitude_max.get(g)) amplitude = move::walk_amplitude_max.get(g);
  const float phase =
      -(g.read(p, Player::state_time) * g.read(p, Player::area_step_factor) * move::walk_phase_step.get(g)) *
      move::walk_phase.get(g);
  const float h = eye_base(g, body, move::walk_ratio, move::walk_eye_scale, move::walk_ratio_bare, move::walk_eye_bare);
  const float dip = move::walk_dip.get(g);
  float d;
  if (dip * ratio_or(g, body, move::walk_dip_ratio) * sin_of(g, phase) < 0.0f)
    d = -(dip * ratio_or(g, body, move::walk_dip_ratio_minus) * sin_of(g, phase));
  else
    d = dip * ratio_or(g, body, move::walk_dip_ratio_plus) * sin_of(g, phase);
  const float rate = move::walk_eye_rate.get(g);
  smooth(g, p + Player::eye_offset[1].off, h - d * amplitude, rate);
  const float w = cos_of(g, phase) * move::walk_side.get(g) * amplitude * ratio_or(g, body, move::walk_side_ratio);
  swing(g, p, g.read(body, Actor::heading) - move::walk_side_angle.get(g), w, rate);
  smooth(g, p + Player::view_sway[2].off, -move::walk_roll_sway.get(g) * w, kSwayRate);
}
GUEST_ROUTINE(player_view_walk_bob);

}  // namespace game::player
