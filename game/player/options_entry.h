// The players' part of GameOptions: the 18-byte per-player record a Player
// points to (Player::options) and the multi-player flag. GameOptions' owner
// (the front end's options record) takes these over when it lands; until then
// they are described here, bytes only (the records sit at odd addresses).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "game/kernel/game_state.h"

namespace game::player {

struct GameOptionsPlayer {
  static constexpr guest::Field<uint8_t> present{0x00};     // multi-player: the slot plays
  static constexpr guest::Field<uint8_t> controller{0x02};  // controller index
  static constexpr guest::Field<uint8_t> character{0x03};   // CharacterTable index
  static constexpr guest::Field<uint8_t> unk_04{0x04};
  static constexpr guest::Field<uint8_t> unk_05{0x05};
  static constexpr guest::Field<uint8_t> score{0x06};       // match score
  static constexpr uint32_t unk_08 = 0x08;                  // 8 bytes +0x08..+0x0F, cleared on activation
  static constexpr guest::Field<uint8_t> unk_10{0x10};
  static constexpr guest::Field<uint8_t> ready{0x11};
  static constexpr uint32_t size = 18;
};

// Where the records sit in GameOptions: one for single-player, four for multi-player.
inline constexpr uint32_t kSinglePlayerOptions = 0x800CF72F;   // GameOptions +0x1F
inline constexpr uint32_t kMultiPlayerOptions = 0x800CF741;    // GameOptions +0x31, then + 18 per slot
inline constexpr uint32_t multi_player_options(uint32_t slot) {
  return kMultiPlayerOptions + GameOptionsPlayer::size * slot;
}
static_assert(kSinglePlayerOptions == kernel::GameState::at(kernel::GameState::game_options) + 0x1F);
static_assert(kMultiPlayerOptions == kernel::GameState::at(kernel::GameState::game_options) + 0x31);

// Non-zero in a multi-player match; selects the multi-player behaviour throughout.
inline constexpr guest::Global<uint8_t> multi_player =
    kernel::state::in(kernel::GameState::game_options, kernel::GameOptionsFields::unk_18);
static_assert(multi_player.addr == 0x800CF728);

// Option bits of the first option word applied every frame.
inline constexpr uint32_t kOptionAllWeapons = 0x4;
inline constexpr uint32_t kOptionFullAmmo = 0x8;

}  // namespace game::player
