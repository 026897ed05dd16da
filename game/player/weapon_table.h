// WeaponTable: one pointer per weapon slot 0..8 to a weapon record of the
// game's data. Only the fields read so far are described.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::player {

struct WeaponTable {
  static constexpr uint32_t base = 0x800ACEB0;
  static constexpr uint32_t entry(int32_t slot) { return base + 4u * static_cast<uint32_t>(slot); }
};
struct WeaponRecord {
  static constexpr guest::Field<int16_t> ammo_index{0x1C};  // into Player::ammo, -1 none
};

}  // namespace game::player
