// GameState: the game's one top-level record (0xB110 bytes at 0x800C4760),
// cleared once at boot and never freed. Its sub-records sit at fixed offsets;
// their insides belong to the subsystems named beside them.
#pragma once

#include <cstdint>

#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/player/player_manager.h"
#include "game/records/render/trail.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Field;
using guest::Global;

struct GameState {
  static constexpr uint32_t base = 0x800C4760;

  static constexpr uint32_t frames = 0x0000;                  // three FrameRecords (frame_record.h)
  static constexpr Field<uint32_t> current_frame{0x0318};     // FrameRecord being built
  static constexpr Field<uint32_t> data_rom_address{0x031C};  // main data container; read by the World's loads
  static constexpr uint32_t world = 0x0320;                   // World (game/world/world.h) in 0x18F0 bytes
  static constexpr uint32_t text_state = 0x1C10;              // TextState, 0xA98 bytes (2D drawing)
  static constexpr uint32_t model_system = 0x26A8;            // ModelSystem, 0x7530 bytes (rendering)
  static constexpr uint32_t player_manager = 0x9BD8;          // PlayerManager, 252 bytes (players)
  static constexpr uint32_t screen = 0x9CD8;                  // Screen, 0x12D8 bytes (scene views)
  static constexpr uint32_t root_view = 0x9D18;               // the Screen's root View
  static constexpr uint32_t menu_manager = 0xA240;            // list of open menus (front end)
  static constexpr uint32_t game_options = 0xAFB0;            // GameOptions (behaviours), up to +0xB0CB
  static constexpr Field<float> mode_time{0xB0CC};            // 0 at each switch, + frame_step per frame
  static constexpr Field<int32_t> mode{0xB0D0};               // GameModeTable row; -1 before the first, 16 switching
  static constexpr Field<int32_t> mode_request{0xB0D4};       // the mode to switch to
  static constexpr Field<uint16_t> fade_state{0xB0D8};        // 0 none, 1 fading in, 2 fading out
  static constexpr Field<float> fade_level{0xB0DC};           // mode-switch fade; 0 black
  static constexpr Field<int32_t> sound_mute{0xB0E8};         // 1 for good after the reset notice
  static constexpr Field<int32_t> pause_menus{0xB0EC};        // open menus, counted in play mode
  static constexpr Field<int32_t> paused{0xB0F0};             // non-zero while the pause menu freezes play
  // The multi-player match: the front end's set-up fills them, the players' frame loop ends play by them.
  static constexpr Field<float> time_left{0xB0F8};      // runs only while above 0
  static constexpr Field<float> end_countdown{0xB0FC};  // non-zero: play ends when it runs out
  static constexpr Field<int32_t> score_limit{0xB100};  // 0 none
  static constexpr Field<int32_t> play_ended{0xB104};   // 1 once the players entered the end state
  static constexpr Field<int32_t> time_limit_on{0xB108};
  static constexpr Field<int32_t> end_reason{0xB10C};  // kEndReason*
  static constexpr uint32_t size = 0xB110;

  static constexpr uint32_t at(uint32_t off) { return base + off; }
};
static_assert(GameState::world + 0x18F0 == GameState::text_state);
static_assert(GameState::base + GameState::world == game::world::World::base);
static_assert(game::world::World::size <= 0x18F0, "the World keeps inside the bytes GameState reserves");
static_assert(GameState::text_state + 0xA98 == GameState::model_system);
static_assert(GameState::model_system + 0x7530 == GameState::player_manager);
static_assert(GameState::screen + game::screen::Screen::root_view == GameState::root_view);
static_assert(GameState::base + GameState::screen == game::screen::Screen::base);
static_assert(GameState::base + GameState::text_state == game::screen::TextState::base);
static_assert(GameState::base + GameState::model_system == render::ModelSystem::base);
static_assert(GameState::root_view + 0x528 == GameState::menu_manager);
static_assert(GameState::screen + game::screen::Screen::size == GameState::game_options);
static_assert(GameState::base + GameState::game_options == game::behaviour::GameOptions::base);
static_assert(GameState::game_options + game::behaviour::GameOptions::size == GameState::mode_time.off);
static_assert(GameState::paused.end() <= GameState::size);
static_assert(GameState::base + GameState::player_manager == game::player::PlayerManager::base);
static_assert(GameState::player_manager + game::player::PlayerManager::size <= GameState::screen);
static_assert(GameState::end_reason.end() == GameState::size);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, GameState::base, GameState::size));

// Game modes whose numbers the kernel's code (and the port's) fixes.
inline constexpr int32_t kModeStartPressed = 0;  // first mode when a controller shows START at boot
inline constexpr int32_t kModeFirst = 1;         // first mode otherwise
inline constexpr int32_t kModePakChecked = 2;    // after the boot Controller Pak check
inline constexpr int32_t kModeAfterWait = 3;     // after the wait that follows the check
inline constexpr int32_t kModeAfterWait4Mb = 5;  // the same with 4 MiB of memory
inline constexpr int32_t kModeFirstIntro = 8;    // the first intro cut-scene, after the title
inline constexpr int32_t kModeMenu = 10;         // the menu after a restart or a skipped intro
inline constexpr int32_t kModeLevelRestart = 11;
inline constexpr int32_t kModePlay = 13;          // the only mode that counts pause menus
inline constexpr int32_t kModePlayerNotice = 14;  // asked for by the game's level end
inline constexpr int32_t kModeScreen15 = 15;      // the port does not widen the picture in it (nor in 14)
inline constexpr int32_t kModeSwitching = 16;     // no frame is built while it is current
inline constexpr int32_t kModeEndOfPlay = 17;     // asked for by the players when a match ends

// Why a multi-player match ended (end_reason).
inline constexpr int32_t kEndReasonQuit = 1, kEndReasonTime = 2, kEndReasonScore = 3;

// The few fields of other subsystems' sub-records that the kernel reads or
// writes; the owners' headers take them over when they land.
// GameOptions belongs to the behaviours (game/behaviour/game_options.h).
using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
inline constexpr int8_t kRandomLevel = game::behaviour::kLevelChoiceNone;
// The menu records are the front end's (game/frontend/menu.h).
static_assert(GameState::root_view + game::screen::View::menus == GameState::menu_manager);
static_assert(GameState::at(GameState::menu_manager) == game::frontend::kRootMenuManager);

// GameState's words that other layers read or write by address (the port's
// host code and diagnostics), from the fields above.
namespace state {

template <class T>
constexpr Global<T> in(uint32_t sub, Field<T> f) {
  return guest::global(GameState::at(sub), f);
}
inline constexpr Global<int32_t> mode_request = in(0, GameState::mode_request);
inline constexpr Global<int32_t> paused = in(0, GameState::paused);
inline constexpr Global<uint32_t> first_menu = in(GameState::menu_manager, game::frontend::MenuManager::head);
inline constexpr Global<int32_t> open_menus =
    in(GameState::menu_manager, game::frontend::MenuManager::count);  // 0: none
inline constexpr Global<uint32_t> episode = in(GameState::world, game::world::World::episode);
inline constexpr Global<uint32_t> stage = in(GameState::world, game::world::World::stage);
inline constexpr Global<uint32_t> first_player_in_play =
    in(GameState::player_manager, game::player::PlayerManager::play_head);
inline constexpr Global<uint32_t> option_word0 = in(GameState::game_options, GameOptions::option_word0);
inline constexpr Global<uint32_t> option_word1 = in(GameState::game_options, GameOptions::option_word1);
inline constexpr Global<uint8_t> control_layout{
    GameState::at(GameState::game_options + GameOptions::entry0 + OptionsEntry::control_layout.off)};
}  // namespace state
static_assert(state::first_menu.addr == 0x800CE9A0 && state::open_menus.addr == 0x800CE9B0);
static_assert(state::episode.addr == 0x800C6200 && state::stage.addr == 0x800C6204);
static_assert(state::first_player_in_play.addr == 0x800CE358);
static_assert(state::option_word0.addr == 0x800CF710 && state::control_layout.addr == 0x800CF730);
static_assert(state::mode_request.addr == 0x800CF834 && state::paused.addr == 0x800CF850);

}  // namespace game::kernel
