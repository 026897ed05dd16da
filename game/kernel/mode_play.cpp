// Inits of the main menu, of play and of the results screen
// (0x00208D58..0x0020929C).
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/game_modes.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::kernel {

using game::player::Player;
using game::player::PlayerManager;
using guest::call_guest;
using game::world::World;

namespace {

using mode_words::recreate_players;
using namespace mode_play_data;

// These go into the scene key, which stays set after the mode ends: func_0020B028 compares it with
// 500 to choose between its two level menus.
constexpr uint32_t kSceneMenu = 100, kScenePlayFromFrontEnd = 500, kSceneResults = 650;
constexpr uint32_t kStartPointSize = 20;  // the record world_start_point_pick copies
constexpr uint32_t kMenuMain = 0x00415C38, kMenuMainAfterResults = 0x004159A0;
constexpr uint32_t kMusicMenu = 10;
constexpr float kRespawnFadeSpeed = 0.2f;
constexpr float kLevelInfoSeconds = 3.0f;

uint32_t world(uint32_t gs) { return gs + GameState::world; }
uint32_t screen(uint32_t gs) { return gs + GameState::screen; }
uint32_t player_manager(uint32_t gs) { return gs + GameState::player_manager; }
uint32_t options(uint32_t gs) { return gs + GameState::game_options; }

// The key of a start point that exists, else 0.
uint32_t checked_start_point(Guest& g, uint32_t gs, uint32_t key) {
  // The callee writes through a guest address, so the record needs room in a guest stack frame.
  // Its content is dropped at return; just the non-zero result counts.
  guest::GuestFrame point(g, kStartPointSize);
  return call_guest<int32_t>(g, sym::world_start_point_pick, world(gs), key, point.addr()) != 0 ? key : 0;
}

uint32_t first_in_play(const Guest& g, uint32_t gs) { return g.read(player_manager(gs), PlayerManager::play_head); }

}  // namespace

/// 0x00208D58 func_00208D58: init of the main menu. From now on A or START
/// skip the title and the first intro cut-scene.
void func_00208D58(Guest& g, uint32_t gs) {
  mode_words::menu_reached.set(g, 1);
  // The option count, the scene reset and the created players agree on 1 here. func_00208EC0 reads
  // player_count again when it rebuilds the players, so a larger count has to be stored after this
  // init.
  g.write(options(gs), GameOptions::play_style, 0);
  g.write(options(gs), GameOptions::player_count, 1);
  call_guest(g, sym::scene_reset, screen(gs), 1);
  call_guest(g, sym::players_create, player_manager(gs), 1);
  modes::set_scene_key(g, gs, kSceneMenu);
  modes::scene_init(g, gs, kMenuScale);
  // Without a start point for key 100 the menu falls back to key 0. The test comes after
  // scene_init here, while play tests its key before.
  if (checked_start_point(g, gs, kSceneMenu) == 0) {
    modes::set_scene_key(g, gs, 0);
    call_guest(g, sym::world_set_mode_params, world(gs), 0, 0);
  }
  // The word is 2 when func_0020B2C0 left the results for the menu. It is read but not cleared
  // here, so the next play init still sees it and builds the players anew.
  modes::open_menu(g, gs, recreate_players.get(g) == 2 ? kMenuMainAfterResults : kMenuMain);
  call_guest(g, sym::music_play, kMusicMenu, 0);
}
GUEST_ROUTINE(func_00208D58);

/// 0x00208EC0 func_00208EC0: init of play. Keeps and respawns the players
/// or builds them anew, then picks the level's scene key and starts rumble
/// and input.
void func_00208EC0(Guest& g, uint32_t gs) {
  const uint32_t pm = player_manager(gs);
  if (recreate_players.get(g) == 0) {
    modes::fade_in_active_views(g, gs, kRespawnFadeSpeed);
    call_guest(g, sym::players_respawn, pm);
  } else {
    const uint32_t players = g.read(options(gs), GameOptions::player_count);
    call_guest(g, sym::scene_reset, screen(gs), players);
    call_guest(g, sym::players_create, pm, players);
    recreate_players.set(g, 0);
    // A loaded save is applied after players_create, and the flag is cleared so that it happens
    // once. When the players are kept, the flag stays pending.
    if (mode_words::apply_loaded_save.get(g) != 0) {
      call_guest(g, sym::savegame_apply);
      mode_words::apply_loaded_save.set(g, 0);
    }
  }
  call_guest(g, sym::world_reload_data, world(gs));

  const bool options_18 = modes::options_unk_18(g, gs) != 0;
  const int8_t variant = g.read(options(gs), GameOptions::level_choice);
  uint32_t key;
  // The request for scene 500 wins over both level choices and is used up here, so the next play
  // init chooses normally again.
  if (mode_words::play_scene_500.get(g) != 0) {
    key = kScenePlayFromFrontEnd;
    mode_words::play_scene_500.set(g, 0);
  } else if (!options_18) {
    key = call_guest<uint32_t>(g, sym::level_order_current, world(gs));
  } else {
    key = call_guest<uint32_t>(g, sym::level_variant_pick, world(gs), variant);
  }
  // With a random choice, variant holds just the marker, so the text comes from the World's
  // level_variant. Each player in play gets it in their own View.
  if (options_18 && variant == kRandomLevel) {
    for (uint32_t p = first_in_play(g, gs); p != 0; p = g.read(p, Player::list_next)) {
      const uint32_t text = call_guest<uint32_t>(g, sym::level_info_value, g.read(world(gs), World::level_variant));
      call_guest(g, sym::view_message_add_timed, screen(gs), g.read(p, Player::view), text, kLevelInfoSeconds);
    }
  }
  modes::set_scene_key(g, gs, checked_start_point(g, gs, key));

  modes::scene_init(g, gs, kPlayScale);
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, 1u);
  game::screen::hud_slide_level.set(g, kPlayScale.get(g));
  game::screen::hud_slide_state.set(g, game::screen::kHudSlidingIn);
}
GUEST_ROUTINE(func_00208EC0);

/// 0x0020929C func_0020929C: init of the results screen. Every player in
/// play but the last gives back its View and leaves play.
void func_0020929C(Guest& g, uint32_t gs) {
  const uint32_t pm = player_manager(gs);
  call_guest(g, sym::results_rank_entries);
  uint32_t in_play = 0;
  for (uint32_t p = first_in_play(g, gs); p != 0; p = g.read(p, Player::list_next)) in_play++;
  uint32_t p = first_in_play(g, gs);
  // Stops one short of the tail: with 4 in play, i runs 0 to 2 and three players leave. Writing i
  // + 1 instead of in_play - 1 keeps an empty list from wrapping the unsigned count.
  for (uint32_t i = 0; i + 1 < in_play && p != 0; i++) {
    // Read before the move, because putting the player on the idle list may change its list_next.
    const uint32_t next = g.read(p, Player::list_next);
    if (uint32_t view = g.read(p, Player::view); view != 0) {
      call_guest(g, sym::view_release, screen(gs), view);
      // Cleared so that an idle player keeps no address of a released View.
      g.write(p, Player::view, 0);
    }
    list_remove(g, pm + PlayerManager::play_list, p);
    list_push_head(g, pm + PlayerManager::idle_list, p);
    p = next;
  }
  // Layout and fade follow the releases, so they work on the Views that remain.
  call_guest(g, sym::views_layout, guest::unread);
  call_guest(g, sym::fade_start_in, g.read(screen(gs), game::screen::Screen::first_active), kResultsScale.get(g));
  modes::set_scene_key(g, gs, kSceneResults);
  modes::scene_init(g, gs, kResultsScale);
  call_guest(g, sym::results_start_cutscene);
  g.write(options(gs), GameOptions::play_style, 0);
  g.write(options(gs), GameOptions::player_count, 1);
  // func_0020B35C lowers this before testing it: the first draw gives 1, the second 0 and sets up
  // the stage, the third -1. func_0020B2C0 does nothing until it is negative.
  mode_words::results_countdown.set(g, 2);
}
GUEST_ROUTINE(func_0020929C);

}  // namespace game::kernel
