// The mode switch and the mode requests (0x00209138..0x00209C58), and what
// the mode handlers share. All of it runs on the main thread.
#include "game/kernel/game_modes.h"

#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/controllers.h"
#include "game/kernel/rumble.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::kernel {

using game::player::Player;
using game::player::PlayerManager;
using guest::call_guest;
using game::world::World;

namespace {

using namespace game_modes_data;

constexpr uint8_t kConnectedNone = 0;
constexpr int32_t kNoticeNoController = 127;  // the check's result without any controller

struct Notice {
  int32_t result;
  uint32_t descriptor;
};
constexpr Notice kNotices[] = {{-4, 0x00416110}, {-9, 0x00416328}, {-3, 0x00416048}, {kNoticeNoController, 0x00415FC0}};
constexpr uint32_t kNoticeOther = 0x004169F0;

uint32_t world(uint32_t gs) { return gs + GameState::world; }
uint32_t player_manager(uint32_t gs) { return gs + GameState::player_manager; }
uint32_t options(uint32_t gs) { return gs + GameState::game_options; }

}  // namespace

namespace modes {

void set_scene_key(Guest& g, uint32_t gs, uint32_t key) { g.write(world(gs), World::destination_key, key); }
uint32_t scene_key(const Guest& g, uint32_t gs) { return g.read(world(gs), World::destination_key); }

void scene_init(Guest& g, uint32_t gs, Global<float> mode_scale) {
  call_guest(g, sym::collision_results_init);
  words::mode_frame_count.set(g, 0);
  g.write(gs, GameState::paused, 0);
  call_guest(g, sym::collision_results_init);
  call_guest(g, sym::hud_slide_reset);
  call_guest(g, sym::menu_manager_init, gs + GameState::menu_manager);
  call_guest(g, sym::world_set_mode_params, world(gs), scene_key(g, gs), 0u);
  call_guest(g, sym::model_system_init, gs + GameState::model_system);
  const float scale = mode_scale.get(g);
  for (const auto& w : mode_words::mode_scales) w.set(g, scale);
}

uint32_t open_menu(Guest& g, uint32_t gs, uint32_t descriptor) {
  return call_guest<uint32_t>(g, sym::menu_open, gs + GameState::menu_manager, descriptor, 0u, input::kAnyController,
                              0u);
}

void destroy_menus(Guest& g, uint32_t list) {
  for (uint32_t m = g.read(list, game::frontend::MenuManager::head), next; m != 0; m = next) {
    next = g.read(m, game::frontend::MenuInstance::next);
    call_guest(g, sym::menu_destroy, list, m);
  }
}

void fade_in_active_views(Guest& g, uint32_t gs, float speed) {
  for (uint32_t v = g.read(gs + GameState::screen, game::screen::Screen::first_active); v != 0;
       v = g.read(v, game::screen::View::link_next))
    call_guest(g, sym::fade_start_in, v, speed);
}

bool a_or_start(const Guest& g) {
  return (g.read(input::kAnyController, ControllerRecord::pub_pressed) & (kButtonA | kButtonStart)) != 0;
}
void clear_buttons(Guest& g) { g.write(input::kAnyController, ControllerRecord::pub_pressed, 0); }

float root_scale_x(const Guest& g, uint32_t gs) {
  return g.read(gs + GameState::root_view, game::screen::View::screen_scale_x);
}
float root_scale_y(const Guest& g, uint32_t gs) {
  return g.read(gs + GameState::root_view, game::screen::View::screen_scale_y);
}
void text_scale_from_root(Guest& g, uint32_t gs, float kx, float ky) {
  call_guest(g, sym::text_set_scale, root_scale_x(g, gs) * kx, root_scale_y(g, gs) * ky);
}

uint8_t options_unk_18(const Guest& g, uint32_t gs) { return g.read(options(gs), GameOptions::play_style); }

void cutscene_init(Guest& g, uint32_t gs, int32_t id) {
  call_guest(g, sym::scene_reset, gs + GameState::screen, 1);
  call_guest(g, sym::players_create, player_manager(gs), 1);
  int32_t level = call_guest<int32_t>(g, sym::cutscene_start, id);
  if (level < 0) level = 0;
  words::mode_frame_count.set(g, 0);
  call_guest(g, sym::world_set_level, world(gs), level);
  call_guest(g, sym::world_reload_data, world(gs));
}

void cutscene_update(Guest& g, uint32_t gs, int32_t end_mode, int32_t skip_mode) {
  if (a_or_start(g)) {
    const bool to_menu = g.read(gs, GameState::mode) == kModeFirstIntro && mode_words::menu_reached.get(g) == 1;
    game_mode_request(g, gs, to_menu ? kModeMenu : skip_mode);
    clear_buttons(g);
  } else if (call_guest<int32_t>(g, sym::cutscene_idle) != 0) {
    game_mode_set_now(g, gs, end_mode);
  }
}

}  // namespace modes

/// 0x00209138 mode_switch_update: the update of mode 16. Once no frame is in
/// flight (and sound is not muted for good), closes every menu, stops
/// cut-scene, sound, rumble and input, and enters the requested mode.
void mode_switch_update(Guest& g, uint32_t gs) {
  if (words::free_frames.get(g) != 2 || g.read(gs, GameState::sound_mute) != 0) return;
  modes::destroy_menus(g, gs + GameState::menu_manager);
  for (uint32_t v = g.read(gs + GameState::screen, game::screen::Screen::first_active); v != 0;
       v = g.read(v, game::screen::View::link_next))
    modes::destroy_menus(g, v + game::screen::View::menus);
  call_guest(g, sym::cutscene_stop);
  call_guest(g, sym::sound_stream_stop);
  call_guest(g, sym::sound_stop_all);
  call_guest(g, sym::music_play, -1, 0);
  call_guest(g, sym::music_fade_out);
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, 0u);
  g.write(gs, GameState::mode_time, 0.0f);
  const int32_t mode = g.read(gs, GameState::mode_request);
  g.write(gs, GameState::mode, mode);
  g.write(gs + GameState::root_view, game::screen::View::shown, 1);
  const uint32_t init = g.read(GameModeTable::row(mode), GameModeRow::init);
  if (init != 0) call_guest(g, init, gs);
}
GUEST_ROUTINE(mode_switch_update);

/// 0x00209744 game_first_view: the root View.
uint32_t game_first_view(Guest&, uint32_t gs) { return gs + GameState::root_view; }
GUEST_ROUTINE(game_first_view);

/// 0x00209750 level_restart_request: reloads the World's data, asks for new
/// players and requests play (mode 13) or the level restart (mode 11).
void level_restart_request(Guest& g, uint32_t gs) {
  call_guest(g, sym::world_reload_data_reset, world(gs));
  mode_words::recreate_players.set(g, 1);
  game_mode_request(g, gs, modes::options_unk_18(g, gs) != 0 ? kModePlay : kModeLevelRestart);
}
GUEST_ROUTINE(level_restart_request);

/// 0x002097D0 pak_check_notice: no arguments. Checks the Controller Pak (127
/// without any controller), keeps the result and returns the descriptor of
/// the notice for it, 0 for none.
uint32_t pak_check_notice(Guest& g) {
  const int32_t result = input::present_mask.get(g) == kConnectedNone
                             ? kNoticeNoController
                             : call_guest<int32_t>(g, sym::savegame_check_paks);
  game::frontend::save_pak_result.set(g, result);
  if (result == 0) return 0;
  for (const Notice& n : kNotices)
    if (n.result == result) return n.descriptor;
  return kNoticeOther;
}
GUEST_ROUTINE(pak_check_notice);

namespace {
void play_restart(Guest& g, uint32_t gs, uint32_t recreate) {
  call_guest(g, sym::input_set_mode, 0u);
  call_guest(g, sym::rumble_stop_all, kSharedRumblePool);
  call_guest(g, sym::players_rumble_stop, player_manager(gs));
  mode_words::recreate_players.set(g, recreate);
  game_mode_request(g, gs, kModeMenu);
}
}  // namespace

/// 0x002099A8 play_restart_request: rumble and input off, new players, and
/// back to the menu (mode 10).
void play_restart_request(Guest& g, uint32_t gs) { play_restart(g, gs, 1); }
GUEST_ROUTINE(play_restart_request);

/// 0x00209A18 play_restart_request_alt: the same; the main menu then opens
/// its other descriptor.
void play_restart_request_alt(Guest& g, uint32_t gs) { play_restart(g, gs, 2); }
GUEST_ROUTINE(play_restart_request_alt);

/// 0x00209A84 players_roster_reset_request: reloads the World's data, resets
/// every player in play's roster slot and inventory and requests play.
void players_roster_reset_request(Guest& g, uint32_t gs) {
  call_guest(g, sym::world_reload_data, world(gs));
  const uint32_t pm = player_manager(gs);
  for (uint32_t p = g.read(pm, PlayerManager::play_head); p != 0; p = g.read(p, Player::list_next)) {
    if (g.read(world(gs), World::stage) == 1) {
      call_guest(g, sym::roster_reset);
      call_guest(g, sym::roster_assign,
                 static_cast<int8_t>(g.read(options(gs) + GameOptions::entry0, OptionsEntry::character)));
    } else {
      call_guest(g, sym::roster_entries_clear);
    }
    call_guest(g, sym::player_inventory_reset, p);
  }
  game_mode_request(g, gs, kModePlay);
}
GUEST_ROUTINE(players_roster_reset_request);

/// 0x00209B50 game_mode_set_now: a1 mode; switches on the next retrace with
/// no frame in flight, without a fade-out.
void game_mode_set_now(Guest& g, uint32_t gs, int32_t mode) {
  g.write(gs, GameState::fade_state, 1);
  g.write(gs, GameState::fade_level, 0.0f);
  g.write(gs, GameState::mode, kModeSwitching);
  g.write(gs, GameState::mode_request, mode);
}
GUEST_ROUTINE(game_mode_set_now);

/// 0x00209B90 game_mode_request: a1 mode; fades out, and the switch follows
/// the fade. A request during the fade-out only changes the target.
void game_mode_request(Guest& g, uint32_t gs, int32_t mode) {
  g.write(gs, GameState::mode_request, mode);
  g.write(gs, GameState::fade_state, 2);
}
GUEST_ROUTINE(game_mode_request);

/// 0x00209BB4 mode_scene_init: the common scene init with its own scale.
void mode_scene_init(Guest& g, uint32_t gs) { modes::scene_init(g, gs, kStandaloneSceneScale); }
GUEST_ROUTINE(mode_scene_init);

/// 0x00209C48 func_00209C48: the mode timer to 0.
void func_00209C48(Guest& g) { mode_words::mode_timer.set(g, 0.0f); }
GUEST_ROUTINE(func_00209C48);

/// 0x00209C58 func_00209C58: 1 while the title runs.
uint32_t func_00209C58(Guest& g) { return mode_words::title_active.get(g); }
GUEST_ROUTINE(func_00209C58);

}  // namespace game::kernel
