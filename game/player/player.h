// Player: the record of one player (three actors at its head), reached from
// a player's actor through its owner word (Actor +0x1CC).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::player {

struct Player {
  static constexpr guest::Field<uint32_t> view{0xA54};  // the player's View, 0 none
};

}  // namespace game::player
