// The update routines of the ground and air movement states
// (0x00232F40..0x002336C8): standing, walking, the rise of a jump and the
// fall. The state table points at them; player_update calls them with the
// Player and its body.
#include <cmath>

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

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using guest::call_guest;
using kernel::PlayerInput;

namespace {

constexpr int32_t kZoomNoForward = 2;
constexpr float kRollRate = 0.25f;

bool narrow(const Guest& g, uint32_t body) { return (controller_flags(g, body) & actor::kControllerNarrow) != 0; }
void settle_roll(Guest& g, uint32_t p) {
  call_guest(g, sym::approach_smooth, p + Player::view_roll.off, 0.0f, kRollRate);
}

}  // namespace

/// 0x00232F40 player_stand_update: a0 Player, a1 body. Turning and looking
/// in place; a push of the side axis (or the forward axis outside zoom mode
/// 2) walks. The standing animation by the turn of this frame.
void player_stand_update(Guest& g, uint32_t p, uint32_t body) {
  player_view_settle(g, p, body);
  const float h0 = g.read(body, Actor::heading);
  turn_and_look(g, p, body, kTurnLookGround, kStandTurnLook);
  const float turned = g.read(body, Actor::heading) - h0;
  if (player_try_jump(g, p, body) == 1) return;
  if (g.read(p + Player::input, PlayerInput::strafe) != 0.0f ||
      (g.read(p, Player::zoom_mode) != kZoomNoForward && g.read(p + Player::input, PlayerInput::forward) != 0.0f))
    player_set_state(g, p, body, kStateWalk);
  //! faithful: this also runs in the frame walking began, over the walking state's animation.
  const int32_t anim = g.read(p, Player::animation);
  if ((anim == kAnimOneShotA || anim == kAnimOneShotB) && g.read(body, Actor::anim_looped) == 0) return;
  int32_t next = kAnimStill;
  if (narrow(g, body))
    next = kAnimNarrowStand;
  else if (turned > move::stand_turn_left.get(g))
    next = kAnimTurnLeft;
  else if (turned < move::stand_turn_right.get(g))
    next = kAnimTurnRight;
  g.write(p, Player::animation, next);
}
GUEST_ROUTINE(player_stand_update);

/// 0x00233258 player_walk_update: a0 Player, a1 body. The planar step with
/// the stride's bob; standing once both speeds have run down.
void player_walk_update(Guest& g, uint32_t p, uint32_t body) {
  player_view_walk_bob(g, p, body);
  settle_roll(g, p);
  turn_and_look(g, p, body, kTurnLookGround, kWalkTurnLook);
  player_ground_move(g, p, body, narrow(g, body) ? kPlanarNarrow : kPlanarWalk);
  if (player_try_jump(g, p, body) == 1) return;
  const float forward = g.read(p, Player::forward_speed), side = g.read(p, Player::side_speed);
  if (forward == 0.0f && side == 0.0f) player_set_state(g, p, body, kStateStand);
  //! faithful: this also runs in the frame standing began.
  int32_t next;
  if (narrow(g, body))
    next = forward < 0.0f ? kAnimNarrowBack : kAnimNarrowWalk;
  else if (std::fabs(side) > std::fabs(forward))
    next = kAnimWalk;
  else
    next = forward < 0.0f ? kAnimWalkBack : kAnimWalk;
  g.write(p, Player::animation, next);
}
GUEST_ROUTINE(player_walk_update);

/// 0x002335C4 player_jump_update: a0 Player, a1 body. While jump is held,
/// for a while, the body rises at a constant speed; then it falls.
void player_jump_update(Guest& g, uint32_t p, uint32_t body) {
  const bool held = (g.read(p + Player::input, PlayerInput::actions[0]) & kActionJump) != 0;
  if (held && g.read(p, Player::state_time) < move::jump_hold_time.get(g))
    g.write(body, Actor::velocity[1],
            move::jump_rise.get(g) * g.read(g.read(body, Actor::descriptor), ActorDescriptor::size_20));
  else
    player_set_state(g, p, body, kStateFall);
  player_air_update(g, p, body);
}
GUEST_ROUTINE(player_jump_update);

/// 0x002336C8 player_air_update: a0 Player, a1 body. Steering in the air,
/// landing, and the landing animation close above the ground.
void player_air_update(Guest& g, uint32_t p, uint32_t body) {
  settle_roll(g, p);
  turn_and_look(g, p, body, kTurnLookGround, kAirTurnLook);
  player_ground_move(g, p, body, kPlanarWalk);
  player_try_land(g, p, body);
  if (!(g.read(body, Actor::velocity[1]) <= 0.0f)) return;
  //! faithful: the height is asked twice; the first answer picks the case, the second is compared.
  const float first = call_guest<float>(g, sym::actor_ground_height, body);
  const float ground = call_guest<float>(g, sym::actor_ground_height, body);
  bool close = false;
  if (first < 0.0f)
    close = -ground < move::land_below.get(g);
  else if (first >= 0.0f)
    close = ground < move::land_above.get(g);
  if (close) g.write(p, Player::animation, kAnimLand);
}
GUEST_ROUTINE(player_air_update);

}  // namespace game::player
