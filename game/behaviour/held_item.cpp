// The held item and its copy: set-up, the equip and state routines, the
// per-frame update, the shot request, the lower and switch states, the
// transform in front of the owner's camera, the draw and its colour index
// (0x00222FB8 .. 0x00226FF4).
#include "game/actor/sym.h"
#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/rumble.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
using namespace held_weapon;

namespace {

constexpr uint32_t kMtxSize = 64;
constexpr uint32_t kMtxTranslation = 48;  // elements 12..14
constexpr int32_t kSplitPlayers = 2;
constexpr uint32_t kQueueDrawKey = 1;  // draw_queue_push's segment-1 flag
// actor_set_type's initial animation for a new weapon model: clip 0.
constexpr int32_t kHeldInitialClip = 0;

// Character id 101..120 -> colour index of the weapon's model.
constexpr int8_t kCharacterTint[20] = {2, 3, 0, 1, 8, 9, 10, 17, 18, 13, 15, 11, 12, 19, 5, 16, 14, 7, 6, 4};
constexpr int32_t kFirstTintedCharacter = 101;
constexpr int32_t kDefaultTint = 4;

// In two-player split screen the first-person model sits elsewhere in the
// narrower View; the copy (shown to the other players) is not moved.
void split_screen_shift(const Guest& g, uint32_t actor, uint32_t player, float o[3]) {
  const uint32_t options = GameOptions::base;
  if (g.read(options, GameOptions::play_style) == 0 || held_owner(g, actor) == 0) return;
  if (g.read(game::player::PlayerManager::base, game::player::PlayerManager::player_count) != kSplitPlayers) return;
  const bool three_mode = g.read(held_record(g, player), WeaponRecord::type_first_person) == kTypeThreeMode;
  if (g.read(options, GameOptions::split_orientation) != 0) {
    if (three_mode) o[0] = o[0] + weapon_data::kSplitOffsetXThreeMode.get(g);
    o[1] = o[1] + weapon_data::kSplitOffsetYVertical.get(g);
  } else {
    o[1] = o[1] + (three_mode ? weapon_data::kSplitOffsetYThreeMode : weapon_data::kSplitOffsetYOther).get(g);
    o[2] = o[2] + weapon_data::kSplitOffsetZ.get(g);
  }
}

}  // namespace

/// 0x00222FB8 held_item_transform: a0 weapon actor (a1 controller and a2
/// resource not read). World matrix = S x R, S the model scale moved by the
/// weapon's view offset, R the camera's rotation, then the camera position.
void held_item_transform(Guest& g, uint32_t actor) {
  const uint32_t player = g.read(actor + Actor::controller, C::owner);
  guest::GuestFrame frame(g, 2 * kMtxSize);
  const uint32_t s = frame.addr(0), r = frame.addr(kMtxSize);
  const float k = weapon_data::kModelScale.get(g);
  call_guest(g, sym::mtx_scaling, s, k, k, k);
  for (uint32_t i = 0; i < 3; ++i) g.write(actor, Actor::scale[i], weapon_data::kActorScale.get(g));
  const uint32_t rec = held_record(g, player);
  float o[3];
  for (uint32_t i = 0; i < 3; ++i)
    o[i] = g.read(rec, WeaponRecord::view_offset[i]) * weapon_data::kViewOffsetScale.get(g);
  const uint32_t view = g.read(player, Player::view);
  float c[3];
  for (uint32_t i = 0; i < 3; ++i) c[i] = g.f32(view + game::screen::View::cam_to_world + kMtxTranslation + 4 * i);
  call_guest(g, sym::quat_to_mtx, view + game::screen::View::eye_quat, r);
  split_screen_shift(g, actor, player, o);
  for (uint32_t i = 0; i < 3; ++i) g.write_f32(s + kMtxTranslation + 4 * i, g.f32(s + kMtxTranslation + 4 * i) + o[i]);
  call_guest(g, sym::mtx_swap_rows_yz, s);
  const uint32_t m = actor + Actor::world_matrix.off;
  call_guest(g, sym::mtx_mul_affine, m, s, r);
  for (uint32_t i = 0; i < 3; ++i) g.write_f32(m + kMtxTranslation + 4 * i, g.f32(m + kMtxTranslation + 4 * i) + c[i]);
}
GUEST_ROUTINE(held_item_transform);

/// 0x002231AC held_item_tint: a0 Player; the colour index of the weapon's
/// model, -1 for none (and for no Player).
int32_t held_item_tint(Guest& g, uint32_t player) {
  if (player == 0) return -1;
  if (g.read(held_record(g, player), WeaponRecord::type_first_person) == kTypeThreeMode) {
    if (g.read(player, Player::state) == kPlayerStateModeChange) return -1;
    const int32_t mode = g.read(player + Player::held + Actor::controller, held_weapon::mode);
    return mode >= 0 && mode <= 2 ? mode : -1;
  }
  const int32_t id = g.read(player, Player::character_type) - kFirstTintedCharacter;
  return id >= 0 && id < 20 ? kCharacterTint[id] : kDefaultTint;
}
GUEST_ROUTINE(held_item_tint);

/// 0x002232E8 held_item_draw: a0 weapon actor, a1 controller, a2 the actor
/// draw's DrawRecord. The draw routine follows the held slot; a slot
/// outside 0..8 (and 9 in particular) draws nothing.
void held_item_draw(Guest& g, uint32_t actor, uint32_t controller, uint32_t record) {
  const uint32_t player = g.read(actor + Actor::controller, C::owner);
  const uint32_t m = g.read(record, game::actor::DrawRecord::model);
  const uint32_t nodes = g.read(actor, Actor::node_matrices);
  const uint32_t light = actor + Actor::light_even + Actor::light_sample_size * kernel::words::frame_parity.get(g);
  const uint32_t lit = g.read(actor, Actor::flags) & game::actor::kActorLit;
  const uint32_t group = g.read(controller, mesh_group);
  const uint32_t tint = static_cast<uint8_t>(held_item_tint(g, player));
  switch (g.read(player, Player::weapon_in_hand)) {
    case 0: call_guest(g, sym::model_draw_tinted_3, actor, m, nodes, light, lit, 0u, group, tint); break;
    case 3: call_guest(g, sym::model_draw_tinted_1, actor, m, nodes, light, lit, 0u, group, tint); break;
    case 5: call_guest(g, sym::model_draw_tinted_2, actor, m, nodes, light, lit, 0u, group, tint); break;
    case 4: {
      const uint32_t alt = g.read(player, Player::ammo_icon_frame) & 0xFF;
      call_guest(g, sym::model_draw_tinted_args, m, nodes, light, lit, 0u, group, tint, alt);
      break;
    }
    case 1:
    case 2:
    case 6:
    case 7:
    case 8: call_guest(g, sym::draw_queue_push, m, nodes, kQueueDrawKey, light, lit, 0u, group, tint); break;
    default: break;
  }
}
GUEST_ROUTINE(held_item_draw);

/// 0x00223528 held_item_update: per-frame callback of both weapon actors.
/// The held item holds, cools down, raises and puts away its weapon and runs
/// the state's callback and the weapon's hook; both take the model type.
void held_item_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = g.read(actor + Actor::controller, C::owner);
  if (player == 0) return;
  const int32_t w = player_state_weapon_state(g, player);
  const bool hold = call_guest<uint32_t>(g, sym::cutscene_playing) != 0 ||
                    g.read(kernel::GameState::base, kernel::GameState::mode) == kGameModeWeaponHold;
  if (hold && g.read(controller, C::state) != kStateReady) {
    set_weapon_state(g, actor, controller, kStateReady);
    return;
  }
  const bool copy = held_owner(g, actor) == 0;
  if (!copy) {
    g.write(controller, frame_word, 0u);
    if (g.read(controller, cooldown) > 0.0f)
      g.write(controller, cooldown, g.read(controller, cooldown) - kernel::words::frame_step.get(g));
    if (static_cast<float>(g.read(player, Player::hit_points)) > 0.0f) {
      if (w == kStatePutAway) set_weapon_state(g, actor, controller, kStatePutAway);
      if (g.read(player, Player::selected_weapon) != g.read(player, Player::weapon_in_hand))
        set_weapon_state(g, actor, controller, kStatePutAway);
      if (const uint32_t update = actor::state_entry_update(g, controller); update != 0)
        call_guest(g, update, actor, controller);
    } else {
      set_weapon_state(g, actor, controller, kStateReady);
      call_guest(g, sym::player_emitter_stop, player);
    }
    const uint32_t hook = g.read(held_record(g, player), WeaponRecord::hook);
    if (hook != 0) call_guest(g, hook, actor, controller);
  }
  const uint32_t rec = held_record(g, player);
  const uint16_t type = (!copy && g.read(player, Player::control) == 1) ? g.read(rec, WeaponRecord::type_first_person)
                                                                        : g.read(rec, WeaponRecord::type_shown);
  call_guest(g, sym::actor_set_type, game::world::World::base, actor, static_cast<uint32_t>(type), kHeldInitialClip);
}
GUEST_ROUTINE(held_item_update);

/// 0x002251B8 weapon_switch_update: per-frame callback of the switch state.
/// A switch request raises the selected weapon, otherwise the lower state
/// runs; both weapon actors get kFlagTicking.
void weapon_lower_update(Guest& g, uint32_t actor, uint32_t controller);
void weapon_switch_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (g.read(controller, switch_request) != 0) {
    equip_selected(g, actor, controller);
    set_weapon_state(g, actor, controller, kStateRaise);
  } else {
    weapon_lower_update(g, actor, controller);
  }
  g.write(controller, switch_request, 0);
  g.write(player, held_flags, g.read(player, held_flags) | kFlagTicking);
  g.write(player, copy_flags, g.read(player, copy_flags) | kFlagTicking);
}
GUEST_ROUTINE(weapon_switch_update);

/// 0x00225880 weapon_lower_update: per-frame callback of the put-away state.
/// Clears the controller's rumble base strength, stops the player's sound and,
/// once the lowering animation has completed while the player state no
/// longer asks for state 1, raises the selected weapon.
void weapon_lower_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  const uint32_t record = g.read(player + Player::input, kernel::PlayerInput::controller);
  g.write(record + kernel::ControllerRecord::rumble_pool, kernel::RumblePool::base_strength, 0.0f);
  g.write(controller, unk_168, 0u);
  call_guest(g, sym::player_emitter_stop, player);
  if (player_state_weapon_state(g, player) != kStatePutAway && g.read(controller, C::loops) != 0) {
    equip_selected(g, actor, controller);
    set_weapon_state(g, actor, controller, kStateRaise);
  }
}
GUEST_ROUTINE(weapon_lower_update);

/// 0x002259D0 player_subactor_set_state: a0 actor, a1 controller, a2 state;
/// actor_set_state's result, 0 for an ownerless actor or the copy.
uint32_t player_subactor_set_state(Guest& g, uint32_t actor, uint32_t controller, int32_t s) {
  return set_weapon_state(g, actor, controller, s);
}
GUEST_ROUTINE(player_subactor_set_state);

/// 0x00225A08 held_item_fire_if_requested: a0 held item, a1 controller, a2
/// the fire message's argument. One pending request fires one shot.
void held_item_fire_if_requested(Guest& g, uint32_t actor, guest::Unread, uint32_t arg) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || g.read(player, Player::fire_request) == 0) return;
  call_guest(g, sym::player_fire_weapon, player, arg);
  g.write(player, Player::fire_request, 0u);
}
GUEST_ROUTINE(held_item_fire_if_requested);

/// 0x00225A54 player_subactor_init: sets up one weapon actor (the held item
/// or the copy) on the initial state table, then weapon_equip_and_raise.
void weapon_equip_and_raise(Guest& g, uint32_t actor, uint32_t controller);
void player_subactor_init(Guest& g, uint32_t actor, uint32_t controller) {
  g.write(controller, C::tables, kInitialStateTable);
  g.write(controller, C::update_cb, sym::held_item_update);
  g.write(controller, C::draw_cb, sym::held_item_draw);
  for (auto f : {unk_154, unk_158, unk_168, unk_16c, frame_word}) g.write(controller, f, 0u);
  g.write(controller, cooldown, 0.0f);
  g.write(controller, mode, 0);
  g.write(controller, requested_mode, 0);
  g.write(controller, unk_15c, weapon_data::kInitial15C.get(g));
  weapon_equip_and_raise(g, actor, controller);
}
GUEST_ROUTINE(player_subactor_init);

/// 0x00225ABC weapon_equip_and_raise: the equip step, then weapon state 0
/// whether or not the slot changed.
void weapon_equip_and_raise(Guest& g, uint32_t actor, uint32_t controller) {
  equip_selected(g, actor, controller);
  set_weapon_state(g, actor, controller, kStateRaise);
}
GUEST_ROUTINE(weapon_equip_and_raise);

/// 0x00225BAC weapon_no_op: an empty state callback.
void weapon_no_op(Guest&) {}
GUEST_ROUTINE(weapon_no_op);

/// 0x00225BB4 weapon_equip_selected: the equip step as a state callback.
void weapon_equip_selected(Guest& g, uint32_t actor, uint32_t controller) { equip_selected(g, actor, controller); }
GUEST_ROUTINE(weapon_equip_selected);

/// 0x00225C78 weapon_equip_selected_b: the same at a second address.
void weapon_equip_selected_b(Guest& g, uint32_t actor, uint32_t controller) { equip_selected(g, actor, controller); }
GUEST_ROUTINE(weapon_equip_selected_b);

/// 0x00225FDC weapon_start_cooldown: on-enter callback of a fire state:
/// cooldown and one shot request.
void weapon_start_cooldown(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player != 0) start_cooldown(g, player, controller, weapon_data::kScaleStartCooldown.get(g));
}
GUEST_ROUTINE(weapon_start_cooldown);

/// 0x00226A84 weapon_clear_zoom: the player's zoom state, zoom and target 0.
void weapon_clear_zoom(Guest& g, uint32_t actor);
/// 0x002269AC weapon_equip_clear_zoom: the equip step, then weapon_clear_zoom.
void weapon_equip_clear_zoom(Guest& g, uint32_t actor, uint32_t controller) {
  equip_selected(g, actor, controller);
  weapon_clear_zoom(g, actor);
}
GUEST_ROUTINE(weapon_equip_clear_zoom);

void weapon_clear_zoom(Guest& g, uint32_t actor) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  g.write(player, Player::zoom, 0.0f);
  g.write(player, Player::zoom_target, 0.0f);
  g.write(player, Player::zoom_mode, 0);
}
GUEST_ROUTINE(weapon_clear_zoom);

/// 0x00226FF4 weapon_lower_update_guarded: weapon_lower_update for an owned
/// actor that is not the copy (the lower state tests the same itself).
void weapon_lower_update_guarded(Guest& g, uint32_t actor, uint32_t controller) {
  if (held_owner(g, actor) != 0) weapon_lower_update(g, actor, controller);
}
GUEST_ROUTINE(weapon_lower_update_guarded);

}  // namespace game::behaviour
