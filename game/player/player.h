// Player: the record of one player (three actors at its head), reached from
// a player's actor through its owner word (Actor +0x1CC).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::player {

struct Player {
  static constexpr guest::Field<uint32_t> view{0xA54};  // the player's View, 0 none
  static constexpr guest::Field<uint32_t> camera_hold{0xC0C};  // state word; non-zero keeps the View's default area mask
};

}  // namespace game::player
