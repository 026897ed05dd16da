// Putting players into the world and resetting them between lives and levels
// (0x0022DAF4..0x002396DC): the respawn point far from the others, the move
// to a keyed start point or the level-change request, the full respawn, the
// loss of a life, the per-life and level resets, the level start, and the
// player's size-dependent values.
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/life_data.h"
#include "game/records/player/player_records.h"
#include "game/records/player/state_table.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using actor::ActorDescriptor;
using guest::call_guest;
using guest::GuestFrame;
using world::StartPoint;
using world::World;

namespace {

constexpr int32_t kArrivalMode2 = 2;
constexpr int16_t kCharacterSwapped = 3;
constexpr int32_t kLevelOrderSwap = 3, kLevelOrderSwapScene = 2;

// True when no player in play but p is closer than d_min to the point.
bool far_from_others(Guest& g, uint32_t p, float x, float y, float z, float d_min) {
  for (uint32_t l = g.read(PlayerManager::base, PlayerManager::play_head); l != 0; l = g.read(l, Player::list_next)) {
    if (l == p) continue;
    const float dx = g.read(l, Actor::position[0]) - x;
    const float dy = g.read(l, Actor::position[1]) - y;
    const float dz = g.read(l, Actor::position[2]) - z;
    //! faithful: an unordered comparison does not reject, so a NaN distance counts as far.
    if (d_min > call_guest<float>(g, sym::sqrtf, dy * dy + dx * dx + dz * dz)) return false;
  }
  return true;
}

uint32_t surface(Guest& g, uint32_t point) {
  return call_guest<uint32_t>(g, sym::world_surface, World::base,
                              static_cast<int32_t>(g.read(point, StartPoint::surface)));
}

void set_position(Guest& g, uint32_t actor, uint32_t from) { g.copy(actor + Actor::position.off, from, 12); }

// The reset every level start and placement makes, with its caller's floats.
void level_reset(Guest& g, uint32_t p, const LevelResetConstants& c) {
  g.write(p, Player::link, 0);
  g.write(p, Player::unk_aec, 0);
  g.write(p, Player::unk_af0, 0);
  call_guest(g, sym::player_view_overlay_reset, p + Player::view_overlay);
  g.write(p, Player::weapon_rumble, 0);
  g.write(p, Player::swim_sound_timer, 0.0f);
  call_guest(g, sym::player_reset_life, p);
  const uint32_t meter = p + Player::foe_meter;
  g.write(meter, FoeMeter::kind, 0);
  g.write(meter, FoeMeter::time, 0.0f);
  g.write(meter, FoeMeter::x, c.meter_x.get(g));
  g.write(meter, FoeMeter::y, c.meter_y.get(g));
  if (!is_multi_player(g)) data::voice_prompt_countdown.set(g, c.countdown.get(g));
}

int32_t level_variant_key(Guest& g) {
  return static_cast<int16_t>(call_guest<uint32_t>(g, sym::level_variant_value, World::base));
}

}  // namespace

bool size_ratio(Guest& g, uint32_t p, float& ratio) {
  if (call_guest<uint32_t>(g, sym::actor_is_resized, p) != 1) return false;
  ratio = g.read(p, Actor::scale[1]) / g.read(p, Actor::saved_scale[1]);
  return true;
}
float ratio_or(Guest& g, uint32_t p, guest::Global<float> unscaled) {
  float r;
  return size_ratio(g, p, r) ? r : unscaled.get(g);
}

/// 0x0022DAF4 player_reset_life: a0 Player. Motion, view and aim start
/// afresh, the player stands (state 2) where it is, its death uncounted.
void player_reset_life(Guest& g, uint32_t p) {
  g.write(p, Player::state_time, 0.0f);
  g.write(p, Player::step, 0.0f);
  g.fill(p + Player::forward_speed.off, 0, Player::dash_cooldown.end() - Player::forward_speed.off);
  g.write(p, Player::air_time, 0.0f);
  g.write(p, Player::bob_amplitude, 0.0f);
  g.write(p, Player::bob_rate, 0.0f);
  g.write(p, Player::turn_lock, 0);
  g.fill(p + Player::pitch_offset.off, 0, Player::eye_offset[0].end() - Player::pitch_offset.off);
  g.write(p, Player::eye_offset[1], call_guest<float>(g, sym::player_eye_height, p));
  g.write(p, Player::eye_offset[2], 0.0f);
  for (uint32_t i = 0; i < Player::unk_b84.count; i++) g.write(p, Player::unk_b84[i], 0.0f);
  g.write(p, Player::unk_b90, data::life_reset_value.get(g));
  g.write(p, Player::area_view_height, 0.0f);
  g.write(p, Player::area_step_factor, data::life_reset_value.get(g));
  g.write(p, Player::zoom, 0.0f);
  g.write(p, Player::zoom_target, 0.0f);
  g.write(p, Player::zoom_mode, 0);
  const uint32_t aim = p + Player::aim_marker;
  g.fill(aim, 0, AimMarker::size);
  g.write(aim, AimMarker::second_image, -1);
  g.write(aim, AimMarker::first_image, -1);
  player_set_state(g, p, p, kStateStand);
  g.write(p, Player::suffocation, 0.0f);
  g.write(p, Player::drowning, 0);
  g.write(p, Player::breath, 0.0f);
  g.write(g.read(p, Player::options), GameOptionsPlayer::death_counted, 0);
  g.copy(p + Player::move_target.off, p + Actor::position.off, 12);
}
GUEST_ROUTINE(player_reset_life);

/// 0x0022E338 player_pick_respawn_point: a0 Player, a1 start-point key. A
/// random point of the key far enough from every other player in play, or
/// the last one tried; then the level reset. Nothing for an unknown key.
void player_pick_respawn_point(Guest& g, uint32_t p, int32_t key) {
  GuestFrame range(g, 8);
  const uint32_t base =
      call_guest<uint32_t>(g, sym::world_start_points_find, World::base, key, range.addr(0), range.addr(4));
  if (base == 0) return;
  const int32_t first = g.s32(range.addr(0)), last = g.s32(range.addr(4));
  const int32_t i0 = first + guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), last + 1 - first);
  const float d_min = data::respawn_distance.get(g);
  uint32_t r = 0;
  for (int32_t i = i0;;) {
    r = base + StartPoint::size * static_cast<uint32_t>(i);
    if (far_from_others(g, p, g.read(r, StartPoint::position[0]), g.read(r, StartPoint::position[1]),
                        g.read(r, StartPoint::position[2]), d_min))
      break;
    if (++i > last) i = first;
    if (i == i0) break;  // every point is too close: the last one tried
  }
  set_position(g, p + Player::held_copy, r + StartPoint::position.off);
  set_position(g, p + Player::held, p + Player::held_copy + Actor::position.off);
  set_position(g, p + Player::body, p + Player::held + Actor::position.off);
  for (uint32_t a : {Player::held_copy, Player::held, Player::body})
    g.write(p + a, Actor::heading, g.read(r, StartPoint::heading));
  const uint32_t s = surface(g, r);
  for (uint32_t a : {Player::held_copy, Player::held, Player::body}) g.write(p + a, Actor::floor, s);
  level_reset(g, p, kRespawnPointReset);
}
GUEST_ROUTINE(player_pick_respawn_point);

/// 0x0022E5A0 player_move_to_start: a0 Player, a1 start-point key, a2
/// level-change mode. In multi-player a point of the current level places
/// the player; otherwise the World is asked to change levels.
void player_move_to_start(Guest& g, uint32_t p, int32_t key, int32_t mode) {
  call_guest(g, sym::player_link_destroy, p);
  GuestFrame point(g, StartPoint::size);
  const uint32_t pt = point.addr();
  const bool found = call_guest<uint32_t>(g, sym::world_start_point_pick, World::base, key, pt) != 0;
  if (!found || g.read(pt, StartPoint::level) != g.read(World::base, World::level_id) || !is_multi_player(g)) {
    call_guest(g, sym::world_set_mode_params, World::base, key, mode);
    return;
  }
  set_position(g, p + Player::held, pt);
  set_position(g, p + Player::body, p + Player::held + Actor::position.off);
  set_position(g, p + Player::held_copy, pt);
  for (uint32_t a : {Player::held, Player::body, Player::held_copy})
    g.write(p + a, Actor::heading, g.read(pt, StartPoint::heading));
  const uint32_t s = surface(g, pt);
  g.write(p + Player::held, Actor::floor, s);
  g.write(p + Player::body, Actor::floor, s);
  //! faithful: the copy's floor comes from a second, identical look-up.
  g.write(p + Player::held_copy, Actor::floor, surface(g, pt));
  level_reset(g, p, kMoveToStartReset);
}
GUEST_ROUTINE(player_move_to_start);

/// 0x0022E74C player_respawn: a0 Player. A new game's lives, a fresh life of
/// its chosen character; a multi-player respawn point, or in single-player
/// the level-change request to its checkpoint.
void player_respawn(Guest& g, uint32_t p) {
  const bool multi = is_multi_player(g);
  g.write(p, Player::lives, multi ? kLivesMulti : kLivesSingle);
  player_refill(g, p, data::respawn_protection);
  int16_t character = g.read(g.read(p, Player::options), GameOptionsPlayer::character);
  g.write(p, Player::character, character);
  //! faithful: the CharacterTable is indexed without a bound.
  const uint32_t entry = kCharacterTable + CharacterEntry::size * static_cast<uint32_t>(character);
  g.write(p, Player::character_type, g.read(entry, CharacterEntry::id));
  call_guest(g, sym::actor_status_clear, p);
  const int32_t order = g.read(World::base, World::level_order_index);
  if (character == kCharacterSwapped &&
      (order == kLevelOrderSwap || (order == kLevelOrderSwapScene && kernel::mode_words::play_scene_500.get(g) != 0))) {
    g.write(p, Player::character, 0);
    g.write(p, Player::character_type, kCharacterIdSwapped);
  }
  g.write(p, Player::link, 0);
  if (multi)
    call_guest(g, sym::player_pick_respawn_point, p, level_variant_key(g));
  else
    call_guest(g, sym::player_move_to_start, p, g.read(p, Player::checkpoint), kArrivalMode2);
}
GUEST_ROUTINE(player_respawn);

/// 0x00235574 players_level_start: a0 PlayerManager. Every player in play
/// gets the level reset and its camera; in multi-player then a respawn point.
void players_level_start(Guest& g, uint32_t manager) {
  for_each_in_play(g, manager, [&](uint32_t p) {
    level_reset(g, p, kLevelStartReset);
    player_camera_update(g, p, p);
  });
  if (!is_multi_player(g)) return;
  for_each_in_play(g, manager,
                   [&](uint32_t p) { call_guest(g, sym::player_pick_respawn_point, p, level_variant_key(g)); });
}
GUEST_ROUTINE(players_level_start);

/// 0x00236ED0 player_reset_level_state: a0 Player; the level reset in place.
void player_reset_level_state(Guest& g, uint32_t p) { level_reset(g, p, kLevelStateReset); }
GUEST_ROUTINE(player_reset_level_state);

/// 0x00237020 player_lose_life: a0 Player. The last life ends play for the
/// player (state 15); otherwise a fresh life at the checkpoint.
void player_lose_life(Guest& g, uint32_t p) {
  const auto lives = static_cast<int16_t>(g.read(p, Player::lives) - 1);
  g.write(p, Player::lives, lives);
  if (lives <= 0) {
    player_set_state(g, p, p, kStateOutOfPlay);
    return;
  }
  call_guest(g, sym::player_move_to_start, p, g.read(p, Player::checkpoint), kArrivalMode2);
  player_refill(g, p, data::lose_life_protection);
}
GUEST_ROUTINE(player_lose_life);

/// 0x00237494 player_eye_height: a0 Player; f0 its eye height, by the
/// descriptor's height and the body's size.
float player_eye_height(Guest& g, uint32_t p) {
  const uint32_t desc = g.read(p, Actor::descriptor);
  if (desc == 0) return ratio_or(g, p, data::eye_scale_bare) * data::eye_height_bare.get(g);
  const float s = ratio_or(g, p, data::eye_scale);
  return s * data::eye_factor.get(g) * g.read(desc, ActorDescriptor::size_30);  // the descriptor's height
}
GUEST_ROUTINE(player_eye_height);

/// 0x0023753C player_scaled_height: a0 Player; f0 its height by its size.
float player_scaled_height(Guest& g, uint32_t p) {
  const uint32_t desc = g.read(p, Actor::descriptor);
  if (desc == 0) return ratio_or(g, p, data::height_scale_bare) * data::height_bare.get(g);
  return ratio_or(g, p, data::height_scale) * g.read(desc, ActorDescriptor::size_30);
}
GUEST_ROUTINE(player_scaled_height);

/// 0x00237654 actor_is_resized: a0 Actor or 0; 1 while its resize effect runs.
uint32_t actor_is_resized(Guest& g, uint32_t a) {
  return a != 0 && (g.read(a, Actor::effects) & actor::kEffectResize) ? 1 : 0;
}
GUEST_ROUTINE(actor_is_resized);

/// 0x00237A00 player_extra_actors_activate: a0 Player or 0; the held item
/// and its copy are in play.
void player_extra_actors_activate(Guest& g, uint32_t p) {
  if (p == 0) return;
  for (uint32_t a : {p + Player::held, p + Player::held_copy})
    g.write(a, Actor::flags, g.read(a, Actor::flags) | actor::kActorActive);
}
GUEST_ROUTINE(player_extra_actors_activate);

/// 0x00238CC0 players_far_from_point: a0 Player, a1 point. 1 when every
/// other player in play is at least the distance away.
uint32_t players_far_from_point(Guest& g, uint32_t p, uint32_t point) {
  return far_from_others(g, p, g.f32(point), g.f32(point + 4), g.f32(point + 8), data::far_distance.get(g)) ? 1 : 0;
}
GUEST_ROUTINE(players_far_from_point);

/// 0x002390F0 player_scale_factor: a0 Player or 0; f0 its size ratio.
float player_scale_factor(Guest& g, uint32_t p) {
  float r;
  return p != 0 && size_ratio(g, p, r) ? r : data::unscaled_factor.get(g);
}
GUEST_ROUTINE(player_scale_factor);

/// 0x002396DC player_view_overlay_reset: a0 ViewOverlay; off, at its rest offsets.
void player_view_overlay_reset(Guest& g, uint32_t r) {
  g.fill(r, 0, ViewOverlay::size);
  g.write(r, ViewOverlay::phase, kOverlayOff);
  g.write(r, ViewOverlay::offset_x, data::overlay_reset_x.get(g));
  g.write(r, ViewOverlay::offset_y, data::overlay_reset_y.get(g));
}
GUEST_ROUTINE(player_view_overlay_reset);

}  // namespace game::player
