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
  static constexpr guest::Field<uint32_t> name{0x00};       // entry whose first word is the name text
  static constexpr guest::Field<uint16_t> type_first_person{0x04};  // actor type under control type 1
  static constexpr guest::Field<uint16_t> type_shown{0x06};  // actor type otherwise, and the copy's
  static constexpr guest::Field<uint32_t> flags{0x10};
  static constexpr guest::Field<float> interval{0x14};       // fire interval; cooldowns scale it
  static constexpr guest::Field<int16_t> ammo_index{0x1C};  // into Player::ammo, -1 none
  static constexpr guest::ArrayField<float, 3> view_offset{0x28};  // of the first-person model
  static constexpr guest::Field<uint32_t> state_tables{0x3C};  // the held item's ActorStateTable chain
  static constexpr guest::Field<uint32_t> unk_40{0x40};      // copied to the held item's controller +0xDC
  static constexpr guest::Field<uint32_t> hook{0x44};        // (actor, controller) every frame, 0 none
};

}  // namespace game::player
