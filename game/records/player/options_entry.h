// The players' view of GameOptions (game/behaviour/game_options.h): where
// each Player's OptionsEntry sits and the multi-player flag.
#pragma once

#include <cstdint>

#include "game/records/behaviour/game_options.h"
#include "lib/guest/global.h"

namespace game::player {

using GameOptionsPlayer = game::behaviour::OptionsEntry;
using game::behaviour::GameOptions;

// One record for single-player, four for multi-player.
inline constexpr uint32_t kSinglePlayerOptions = GameOptions::base + GameOptions::entry0;
inline constexpr uint32_t multi_player_options(uint32_t slot) {
  return GameOptions::base + GameOptions::score_entry(slot);
}
static_assert(kSinglePlayerOptions == 0x800CF72F);
static_assert(multi_player_options(0) == 0x800CF741);

// Non-zero in a multi-player match (GameOptions' play style); selects the
// multi-player behaviour throughout.
inline constexpr guest::Global<uint8_t> multi_player = guest::global(GameOptions::base, GameOptions::play_style);
static_assert(multi_player.addr == 0x800CF728);

// Option bits of the first option word applied every frame.
inline constexpr uint32_t kOptionAllWeapons = 0x4;
inline constexpr uint32_t kOptionFullAmmo = 0x8;

}  // namespace game::player
