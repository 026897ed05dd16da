// The player's small routines that only guest function pointers reach
// (0x002373B0..0x0023931C): out-of-line copies of the turn-and-look,
// view-drop and sphere steps with their own constants, the body's node
// pitch, and one-line queries and guarded calls.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/player/turn_look.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/player/life_data.h"
#include "game/records/player/state_table.h"
#include "game/records/player/weapon_table.h"

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using actor::ActorStateController;
using collision::AreaRecord;
using guest::call_guest;
using kernel::GameState;
using kernel::PlayerInput;

namespace {

// AreaRecord::unk_52 (the low half of the word at +0x50): an area where the
// stick does not turn the body.
constexpr uint16_t kAreaTurnMask = 0x6000, kAreaNoTurn = 0x2000;
constexpr int16_t kControlClampedPitch = 2;
// The transform effect's sound variant: any value of 4 and above takes one from the clock.
constexpr int32_t kVariantFromClock = -1;

// The posing record the actor system hands a node callback (it owns the
// record; these are the words the body's callback reads).
struct PoseCallbackContext {
  static constexpr guest::Field<uint32_t> actor{0x00};
  static constexpr guest::Field<uint32_t> pitch_nodes{0x14};  // PitchNodes
  static constexpr guest::Field<int32_t> node{0x7C};          // the node being posed
};
// The node range the look pitch is spread over.
struct PitchNodes {
  static constexpr guest::Field<int8_t> first{0x18};
  static constexpr guest::Field<int8_t> last{0x19};
  static constexpr guest::Field<int8_t> count{0x1A};  // each node turns pitch / count
};

constexpr uint8_t kStateRemoved = 47;

}  // namespace

void turn_and_look(Guest& g, uint32_t p, uint32_t body, uint32_t t, const TurnLookConstants& c) {
  if (g.read(p, Player::turn_lock) != 0) return;
  const float k = c.base.get(g) - g.read(p, Player::zoom) * c.zoom_slow.get(g);
  const uint32_t area = area_of(g, body);
  const bool no_turn = area != 0 && (g.read(area, AreaRecord::unk_52) & kAreaTurnMask) == kAreaNoTurn;
  if (!no_turn && g.read(t, TurnLookParams::turn_factor) != 0.0f) {
    const float h = g.read(body, Actor::heading);
    const float axis = g.read(p + Player::input, PlayerInput::turn);
    const float target =
        h + c.turn_gain.get(g) * (axis * (g.read(t, TurnLookParams::turn_factor) * c.turn_scale.get(g)));
    call_guest(g, sym::approach_smooth, body + Actor::heading.off, target, k * g.read(t, TurnLookParams::turn_rate));
  }
  const float q = -g.read(p + Player::input, PlayerInput::look) * c.look_scale.get(g);
  const bool down = q < 0.0f;
  const float scale = down ? c.down_scale.get(g) : c.up_scale.get(g);
  const float range = g.read(t, down ? TurnLookParams::pitch_range_down : TurnLookParams::pitch_range_up);
  const float target = c.pitch_gain.get(g) * (q * scale * range);
  call_guest(g, sym::approach_smooth, p + Player::look_pitch.off, target,
             g.read(t, TurnLookParams::pitch_rate) * g.read(t, TurnLookParams::pitch_rate_2) * k);
  if (g.read(p, Player::control) != kControlClampedPitch) return;
  const float pitch = g.read(p, Player::look_pitch);
  const float lo = c.pitch_low.get(g), hi = c.pitch_high.get(g);
  if (lo > pitch)
    g.write(p, Player::look_pitch, lo);
  else
    g.write(p, Player::look_pitch, hi < pitch ? hi : pitch);
}

/// 0x002373B0 weapon_ammo_index: a1 weapon slot (a0 not read); the slot's
/// ammunition index, -1 for none or a slot out of the table.
int32_t weapon_ammo_index(Guest& g, guest::Unread, uint32_t slot) {
  if (slot >= kWeaponSlots) return -1;
  return g.read(g.u32(WeaponTable::entry(static_cast<int32_t>(slot))), WeaponRecord::ammo_index);
}
GUEST_ROUTINE(weapon_ammo_index);

/// 0x002375F8 actor_resize_start_nonnull: a0 Actor or 0.
void actor_resize_start_nonnull(Guest& g, uint32_t a) {
  if (a != 0) call_guest(g, sym::actor_resize_effect_start, a);
}
GUEST_ROUTINE(actor_resize_start_nonnull);

/// 0x00237618 actor_transform_start_nonnull: a0 Actor or 0.
void actor_transform_start_nonnull(Guest& g, uint32_t a) {
  if (a != 0) call_guest(g, sym::actor_transform_effect_start, a, kVariantFromClock);
}
GUEST_ROUTINE(actor_transform_start_nonnull);

/// 0x00237688 actor_is_resized_and_transformed: a0 Actor or 0; 1 while both
/// effects run.
uint32_t actor_is_resized_and_transformed(Guest& g, uint32_t a) {
  if (a == 0) return 0;
  constexpr uint32_t both = actor::kEffectResize | actor::kEffectTransform;
  return (g.read(a, Actor::effects) & both) == both ? 1 : 0;
}
GUEST_ROUTINE(actor_is_resized_and_transformed);

/// 0x00237A64 player_has_link: a0 Player or 0; 1 with a linked actor.
uint32_t player_has_link(Guest& g, uint32_t p) { return p != 0 && g.read(p, Player::link) != 0 ? 1 : 0; }
GUEST_ROUTINE(player_has_link);

/// 0x00237BC8 player_view_has_menu: a0 Player; 1 while its View has a menu open.
uint32_t player_view_has_menu(Guest& g, uint32_t p) {
  const uint32_t view = g.read(p, Player::view);
  return view != 0 && view_menu_count(g, view) != 0 ? 1 : 0;
}
GUEST_ROUTINE(player_view_has_menu);

/// 0x00238058 player_turn_and_look: a0 Player, a1 body, a2 TurnLookParams;
/// the turn-and-look step with its own constants.
void player_turn_and_look(Guest& g, uint32_t p, uint32_t body, uint32_t t) {
  turn_and_look(g, p, body, t, kUtilityTurnLook);
}
GUEST_ROUTINE(player_turn_and_look);

/// 0x00238948 ease_out_cubic: f12 x; f0 = K - (K - x)^3 with K its constant.
float ease_out_cubic(Guest& g, float x) {
  const float k = data::ease_out_end.get(g);
  const float d = k - x;
  return k - d * d * d;
}
GUEST_ROUTINE(ease_out_cubic);

/// 0x00238968 player_view_drop_update: a0 Player, a2 the flags word, a3 the
/// MoverParams word; the view-drop step with its own constants.
void player_view_drop_update(Guest& g, uint32_t p, guest::Unread, uint32_t flags, uint32_t mover) {
  view_drop_step(g, p, flags, mover, kUtilityViewDrop);
}
GUEST_ROUTINE(player_view_drop_update);

/// 0x00238A20 player_body_node_pitch: a0 the node's matrix, a1 the posing
/// record. The body's node callback: each node of the pitch range turns its
/// share of the look pitch, more while climbing.
void player_body_node_pitch(Guest& g, uint32_t m, uint32_t ctx) {
  const uint32_t r = g.read(ctx, PoseCallbackContext::pitch_nodes);
  const int32_t i = g.read(ctx, PoseCallbackContext::node);
  if (i < g.read(r, PitchNodes::first) || i > g.read(r, PitchNodes::last)) return;
  const uint32_t p = g.read(controller_of(g.read(ctx, PoseCallbackContext::actor)), ActorStateController::owner);
  const float pitch = g.read(p, Player::look_pitch);
  const float angle = g.read(p, Player::state) == kStateClimb ? data::climb_pitch.get(g) - pitch : -pitch;
  call_guest(g, sym::mtx_postrotate_x, m, angle / static_cast<float>(g.read(r, PitchNodes::count)));
}
GUEST_ROUTINE(player_body_node_pitch);

/// 0x00238AD0 player_lives_reset: a0 Player; v0 the lives of a new game.
int32_t player_lives_reset(Guest& g, uint32_t p) {
  const int16_t lives = is_multi_player(g) ? kLivesMulti : kLivesSingle;
  g.write(p, Player::lives, lives);
  return lives;
}
GUEST_ROUTINE(player_lives_reset);

/// 0x00238D68 player_keep_in_sphere: a0 Player (a1 not read); the sphere
/// bound with its own constants.
void player_keep_in_sphere(Guest& g, uint32_t p, guest::Unread) { keep_in_sphere(g, p, kUtilitySphere); }
GUEST_ROUTINE(player_keep_in_sphere);

/// 0x00238E58 actor_is_live_target: a0 Actor. 1 for a turret, kind-7
/// trigger or player with hit points, or a creature not removed; never
/// while its view overlay runs.
uint32_t actor_is_live_target(Guest& g, uint32_t a) {
  if (g.read(a, Actor::effects) & actor::kEffectViewOverlay) return 0;
  const uint32_t c = controller_of(a);
  switch (g.read(g.read(a, Actor::descriptor), ActorDescriptor::kind)) {
    case actor::kDescTurret:
    case actor::kDescTrigger7:
    case actor::kDescPlayer: return g.read(c, ActorStateController::hit_points) != 0 ? 1 : 0;
    case actor::kDescCreature: return g.read(c, ActorStateController::state_unsigned) != kStateRemoved ? 1 : 0;
    default: return 0;
  }
}
GUEST_ROUTINE(actor_is_live_target);

/// 0x0023931C players_end_confirmed: a0 PlayerManager. Once play has ended,
/// 1 (and the end word cleared) when every player in play has confirmed.
uint32_t players_end_confirmed(Guest& g, uint32_t manager) {
  if (g.read(GameState::base, GameState::play_ended) == 0) return 0;
  int32_t confirmed = 0;
  for_each_in_play(g, manager, [&](uint32_t p) {
    if (g.read(g.read(p, Player::options), GameOptionsPlayer::ready) == 1) confirmed++;
  });
  if (confirmed != g.read(manager, PlayerManager::player_count)) return 0;
  g.write(GameState::base, GameState::play_ended, 0);
  return 1;
}
GUEST_ROUTINE(players_end_confirmed);

}  // namespace game::player
