// The players' share of the World update (0x0023574C..0x00237BE4): the
// play-mode update with pausing and drop-out, the multi-player end of play,
// the held items' update, the start-of-frame reset, the registration as
// collidables, and the camera drive.
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/player/state_table.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using kernel::GameState;
using world::World;

namespace {

constexpr uint32_t kGameState = GameState::base;
constexpr uint32_t screen() { return GameState::at(GameState::screen); }
constexpr uint32_t menu_manager() { return GameState::at(GameState::menu_manager); }
constexpr int32_t kPauseWordHoldsItems = 1;  // the pause value that also stops the held items
constexpr int16_t kHeldAttachMask = 16;
constexpr uint32_t kCameraFirstPerson = 0;
constexpr uint32_t kCollidableLimit = World::collidable.count;
constexpr uint32_t kSecondTableLimit = World::live_creatures.count;

template <class T>
T gs(const Guest& g, guest::Field<T> f) {
  return g.read(kGameState, f);
}
template <class T>
void set_gs(Guest& g, guest::Field<T> f, std::type_identity_t<T> v) {
  g.write(kGameState, f, v);
}

uint32_t menus_open(Guest& g) { return call_guest<uint32_t>(g, sym::menu_count_open, menu_manager()); }
uint32_t controller_of_input(const Guest& g, uint32_t p) {
  return g.read(p + Player::input, kernel::PlayerInput::controller);
}

// START on P's controller pauses the game, or skips a playing cut-scene.
void pause_check(Guest& g, uint32_t p) {
  call_guest(g, sym::action_map, p + Player::input, g.read(p, Player::options));
  if (menus_open(g) != 0) return;
  if (g.read(p, Player::hit_points) == 0) return;
  if (gs(g, GameState::fade_state) != 0) return;
  const uint32_t view = g.read(p, Player::view);
  if (view == 0 || view_menu_count(g, view) != 0) return;
  const uint32_t controller = controller_of_input(g, p);
  if (call_guest<uint32_t>(g, sym::pad_held_start, controller) == 0) return;
  if (call_guest<uint32_t>(g, sym::cutscene_playing) != 0) {
    call_guest(g, sym::cutscene_stop);
    call_guest(g, sym::sound_stream_stop);
    call_guest(g, sym::sound_stop_all);
    return;
  }
  set_gs(g, GameState::pause_menus, 1);
  set_gs(g, GameState::paused, 1);
  hud_slide.set(g, kHudSlidingOut);
  call_guest(g, sym::music_duck);
  call_guest(g, sym::sound_stop_all);
  call_guest(g, sym::sound_ambient_off);
  call_guest(g, sym::emitter_pool_pause, call_guest<uint32_t>(g, sym::emitter_pool_get));
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::menu_open, menu_manager(), data::kPauseMenu, p, controller, 0u);
}

// A player whose control was taken leaves play while another stays.
void leave_check(Guest& g, uint32_t manager, uint32_t p) {
  if (g.read(p, Player::control) != 0) return;
  if (static_cast<uint32_t>(g.read(manager, PlayerManager::player_count)) < 2) return;
  if (const uint32_t view = g.read(p, Player::view); view != 0) {
    call_guest(g, sym::view_release, screen(), view);
    g.write(p, Player::view, 0);
  }
  call_guest(g, sym::list_remove, manager + PlayerManager::play_list, p);
  call_guest(g, sym::list_push_head, manager + PlayerManager::idle_list, p);
}

// The held item (or its copy) ticks and then stands where the body stands.
void update_carried(Guest& g, uint32_t p, uint32_t item, float step) {
  g.write(item, Actor::display_flags, kHeldAttachMask);
  g.write(item, Actor::flags, g.read(item, Actor::flags) & ~actor::kActorRootMotion);
  call_guest(g, sym::actor_state_update, item);
  call_guest(g, sym::actor_update, item);
  copy_pose(g, p, item);
  set_frame_step(g, step);
}

}  // namespace

uint32_t view_menu_count(const Guest& g, uint32_t view) {
  return g.read(view + game::screen::View::menus, game::frontend::MenuManager::count);
}

void copy_pose(Guest& g, uint32_t from, uint32_t to) {
  g.copy(to + Actor::position.off, from + Actor::position.off, 12);
  g.write(to, Actor::floor, g.read(from, Actor::floor));
  g.write(to, Actor::heading, g.read(from, Actor::heading));
  g.copy(to + Actor::tilt.off, from + Actor::tilt.off, 16);
}

/// 0x0023574C players_update: a0 PlayerManager. In play mode, every frame:
/// each player in play, the pause and drop-out checks, the end of play.
void players_update(Guest& g, uint32_t manager) {
  const float step = frame_step(g);
  for_each_in_play(g, manager, [&](uint32_t p) {
    const uint32_t view = g.read(p, Player::view);
    if (gs(g, GameState::paused) == 0 && (view == 0 || view_menu_count(g, view) == 0)) player_update(g, p);
    if (g.read(p, Player::view) != 0 && g.read(p, Player::control) == 1) player_camera_update(g, p, p);
  });
  for_each_in_play(g, manager, [&](uint32_t p) { pause_check(g, p); });
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0;) {
    const uint32_t next = g.read(p, Player::list_next);
    leave_check(g, manager, p);
    p = next;
  }
  players_check_end_of_play(g, manager);
  set_frame_step(g, step);
}
GUEST_ROUTINE(players_update);

/// 0x00235A5C players_check_end_of_play: a0 PlayerManager. Multi-player only:
/// a running end countdown ends play when it runs out; a reached time or
/// score limit starts it.
void players_check_end_of_play(Guest& g, uint32_t manager) {
  if (!is_multi_player(g)) return;
  if (const float countdown = gs(g, GameState::end_countdown); countdown != 0.0f) {
    const float left = countdown - frame_step(g);
    set_gs(g, GameState::end_countdown, left);
    //! faithful: an expired countdown stays below 0, so the end state is
    //! entered again every frame until the mode switches; a repeated
    //! game_mode_request restarts no fade.
    if (left <= 0.0f) players_enter_end_state(g, manager);
    return;
  }
  const uint32_t first_view = call_guest<uint32_t>(g, sym::game_first_view, kGameState);
  if (view_menu_count(g, first_view) == 0 && gs(g, GameState::time_left) > 0.0f && gs(g, GameState::play_ended) == 0 &&
      gs(g, GameState::paused) == 0) {
    const float left = gs(g, GameState::time_left) - frame_step(g);
    set_gs(g, GameState::time_left, left);
    if (left <= 0.0f) {
      set_gs(g, GameState::time_left, 0.0f);
      set_gs(g, GameState::end_reason, kernel::kEndReasonTime);
      set_gs(g, GameState::end_countdown, data::time_limit_countdown.get(g));
    }
  }
  if (menus_open(g) != 0) return;
  const int32_t limit = gs(g, GameState::score_limit);
  if (limit == 0 || g.read(manager, PlayerManager::player_count) == 0) return;
  uint32_t winner = 0;
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0 && winner == 0;
       p = g.read(p, Player::list_next)) {
    if (static_cast<int32_t>(g.read(g.read(p, Player::options), GameOptionsPlayer::score)) >= limit) winner = p;
  }
  if (winner != 0 && gs(g, GameState::play_ended) == 0 && gs(g, GameState::paused) == 0 && limit > 0) {
    set_gs(g, GameState::end_reason, kernel::kEndReasonScore);
    set_gs(g, GameState::end_countdown, data::score_limit_countdown.get(g));
  }
}
GUEST_ROUTINE(players_check_end_of_play);

/// 0x00235C10 players_enter_end_state: a0 PlayerManager. Play ends: every
/// player in play to the end state, then the end-of-play mode is asked for.
void players_enter_end_state(Guest& g, uint32_t manager) {
  set_gs(g, GameState::play_ended, 1);
  call_guest(g, sym::input_set_mode, 0u);
  for_each_in_play(g, manager, [&](uint32_t p) { player_set_state(g, p, p, kStateEndOfPlay); });
  call_guest(g, sym::game_mode_request, kGameState, kernel::kModeEndOfPlay);
}
GUEST_ROUTINE(players_enter_end_state);

/// 0x00235CEC players_update_extra_actors: a0 PlayerManager. The held items
/// after the model objects, unless paused, in a menu or in a cut-scene.
void players_update_extra_actors(Guest& g, uint32_t manager) {
  if (gs(g, GameState::paused) == kPauseWordHoldsItems) return;
  if (menus_open(g) != 0) return;
  if (call_guest<uint32_t>(g, sym::cutscene_playing) != 0) return;
  if (call_guest<uint32_t>(g, sym::cutscene_in_window) != 0) return;
  for_each_in_play(g, manager, [&](uint32_t p) { player_update_extra_actors(g, p); });
}
GUEST_ROUTINE(players_update_extra_actors);

/// 0x002367F0 players_respawn: a0 PlayerManager; each player in play respawns.
void players_respawn(Guest& g, uint32_t manager) {
  for_each_in_play(g, manager, [&](uint32_t p) { call_guest(g, sym::player_respawn, p); });
}
GUEST_ROUTINE(players_respawn);

/// 0x0023682C players_rumble_stop: a0 PlayerManager; every rumble effect of
/// the players' controllers ends.
void players_rumble_stop(Guest& g, uint32_t manager) {
  for_each_in_play(g, manager, [&](uint32_t p) {
    const uint32_t c = controller_of_input(g, p);
    call_guest(g, sym::rumble_stop_all, c + kernel::ControllerRecord::rumble_pool);
    g.write(c, kernel::ControllerRecord::rumble_strength, 0.0f);
  });
}
GUEST_ROUTINE(players_rumble_stop);

/// 0x00236874 players_frame_reset: a0 PlayerManager. Keeps the array marked
/// as used this frame; the players' actors start the frame.
void players_frame_reset(Guest& g, uint32_t manager) {
  if (const uint32_t handle = g.read(manager, PlayerManager::array_handle); handle != 0)
    call_guest(g, sym::res_touch, guest::unread, handle);
  for_each_in_play(g, manager, [&](uint32_t p) {
    call_guest(g, sym::actor_frame_reset, p + Player::body);
    call_guest(g, sym::actor_frame_reset, p + Player::held);
    if (is_multi_player(g)) call_guest(g, sym::actor_frame_reset, p + Player::held_copy);
  });
}
GUEST_ROUTINE(players_frame_reset);

/// 0x002368E8 players_register_collidable: a0 PlayerManager, a1 World. Each
/// player in play enters the World's two tables; a full table skips it.
void players_register_collidable(Guest& g, uint32_t manager, uint32_t world) {
  for_each_in_play(g, manager, [&](uint32_t p) {
    for (uint32_t a : {p + Player::held_copy, p + Player::held, p + Player::body})
      g.write(a, Actor::collision_offset, 0.0f);
    if (!(g.read(p, Actor::flags) & actor::kActorActive)) return;
    if (const int32_t n = g.read(world, World::collidable_count); static_cast<uint32_t>(n) != kCollidableLimit) {
      g.write(world, World::collidable[static_cast<uint32_t>(n)], p);
      g.write(world, World::collidable_count, n + 1);
    }
    if (const int32_t n = g.read(world, World::live_creature_count); static_cast<uint32_t>(n) != kSecondTableLimit) {
      g.write(world, World::live_creatures[static_cast<uint32_t>(n)], p);
      g.write(world, World::live_creature_count, n + 1);
    }
  });
}
GUEST_ROUTINE(players_register_collidable);

/// 0x0023713C player_update_extra_actors: a0 Player. The held item, and in
/// multi-player its copy; a changed animation restarts the body's.
void player_update_extra_actors(Guest& g, uint32_t p) {
  const int32_t animation = g.read(p, Player::animation);
  const float step = frame_step(g);
  update_carried(g, p, p + Player::held, step);
  if (is_multi_player(g)) update_carried(g, p, p + Player::held_copy, step);
  if (g.read(p, Player::animation) != animation) g.write(p, Actor::anim_looped, 0);
}
GUEST_ROUTINE(player_update_extra_actors);

/// 0x00237BE4 player_camera_update: a0 Player, a1 the Actor whose pose the
/// camera follows. Nothing without a View or out of control.
void player_camera_update(Guest& g, uint32_t p, uint32_t a) {
  const uint32_t view = g.read(p, Player::view);
  if (view == 0 || g.read(p, Player::control) != 1) return;
  const float pitch = g.read(p, Player::look_pitch) + g.read(p, Player::view_sway[0]) - g.read(p, Player::pitch_offset);
  const float lean = g.read(p, Player::view_lean) + g.read(p, Player::view_sway[1]);
  const float roll = g.read(p, Player::view_roll) + g.read(p, Player::view_sway[2]);
  const float x = g.read(a, Actor::position[0]) + g.read(p, Player::eye_offset[0]);
  const float y = g.read(a, Actor::position[1]);
  const float z = g.read(a, Actor::position[2]) + g.read(p, Player::eye_offset[2]);
  const float height =
      g.read(p, Player::eye_offset[1]) + g.read(p, Player::area_view_height) - g.read(p, Player::view_drop);
  //! faithful: the camera always gets mode word 0, the first-person mode.
  call_guest(g, sym::view_set_camera, view, kCameraFirstPerson, g.read(a, Actor::heading), pitch, lean, roll, x, y, z,
             height, g.read(a, Actor::tilt[0]), g.read(a, Actor::tilt[1]), g.read(a, Actor::tilt[2]),
             g.read(a, Actor::tilt[3]), g.read(a, Actor::floor), g.read(p, Player::zoom), data::camera_last.get(g));
}
GUEST_ROUTINE(player_camera_update);

}  // namespace game::player
