// The boss health display of a Player (Player::foe_meter): filled by the
// creature update when a boss creature is hit by the player's body or held
// item. Only the fields written there are named.
#pragma once

#include <cstdint>

#include "game/player/player.h"
#include "lib/guest/field.h"

namespace game::player {

struct FoeMeter {
  static constexpr Field<int32_t> mode{0x00};       // kFoeMeterShow shows it
  static constexpr Field<float> value_04{0x04};
  static constexpr Field<float> fraction{0x08};     // hit points over maximum hit points
  static constexpr Field<float> value_14{0x14};
  static constexpr Field<float> value_18{0x18};
  static constexpr uint32_t size = 28;
};
static_assert(Player::foe_meter + FoeMeter::size <= Player::indicator);
static_assert(Player::foe_meter + FoeMeter::value_18.off == 0xC58);

inline constexpr int32_t kFoeMeterShow = 2;

}  // namespace game::player
