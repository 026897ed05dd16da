// The game's words that the automations read, from the records that hold
// them.
#pragma once

#include <cstdint>

#include "game/kernel/game_state.h"
#include "src/shared/game_words.h"

namespace tf::automation_words {

using kernel::GameState;

inline constexpr uint32_t kModeRequest = GameState::at(GameState::mode_request.off);
inline constexpr uint32_t kMenuList = GameState::at(GameState::menu_manager);  // the game's open menus
inline constexpr uint32_t kFirstMenu = kMenuList + kernel::MenuManagerFields::first.off;
inline constexpr uint32_t kMenuCount = kMenuList + kernel::MenuManagerFields::count.off;
inline constexpr uint32_t kEpisode = GameState::at(GameState::world + kernel::WorldFields::episode.off);
inline constexpr uint32_t kStage = GameState::at(GameState::world + kernel::WorldFields::stage.off);
inline constexpr uint32_t kFirstPlayerInPlay =
    GameState::at(GameState::player_manager + kernel::PlayerManagerFields::in_play_head.off);
// Non-zero while the game's per-view update runs.
inline constexpr uint32_t kViewUpdateBusy = game_words::kCutsceneLatch;

static_assert(kModeRequest == game_words::kRequestedMode);
static_assert(kFirstMenu == 0x800CE9A0 && kMenuCount == game_words::kMenuDepth);
static_assert(kEpisode == 0x800C6200 && kStage == 0x800C6204);
static_assert(kFirstPlayerInPlay == 0x800CE358);

inline constexpr uint32_t kModePlay = static_cast<uint32_t>(kernel::kModePlay);
inline constexpr uint32_t kModePlayerNotice = 14;  // asked for by the game's level end

}  // namespace tf::automation_words
