// The game's words that the debug tools read and write. The records belong to
// the game kernel and the front end; when their own headers exist, these
// fields move there and this header goes.
#pragma once

#include <cstdint>

#include "guest/field.h"

namespace tf::game_words {

// The game's top-level record.
struct GameState {
  static constexpr uint32_t base = 0x800C4760;
  static constexpr guest::Field<uint32_t> mode_request{0xB0D4};  // the game mode last asked for
  static constexpr uint32_t size = 0xB110;
};

// The game options (GameState + 0xAFB0); the game clears the two bit words
// when it sets its defaults.
struct GameOptions {
  static constexpr uint32_t base = 0x800CF710;
  static constexpr guest::Field<uint32_t> option_bits{0x00};     // TF_CHEATS_ON forces bits here
  static constexpr guest::Field<uint32_t> option_bits_2{0x04};   // TF_CHEATS forces bits here
};

static_assert(GameState::base + GameState::mode_request.off == 0x800CF834);
static_assert(GameState::base + 0xAFB0 == GameOptions::base);
static_assert(GameOptions::base - GameState::base + GameOptions::option_bits_2.end() <= GameState::size);

}  // namespace tf::game_words
