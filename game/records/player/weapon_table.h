// WeaponTable: one pointer per weapon slot 0..8 to a weapon record of the
// game's data (the word of slot 9 is read only by the weapon removal). Only
// the fields the players read are described.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"

namespace game::player {

inline constexpr uint32_t kWeaponSlots = 9;

// player_weapon_ammo answers in v0 and v1, declared as one 64-bit result
// (v0 the high word): the counter, or -1.
inline constexpr int32_t ammo_count(uint64_t v0_v1) { return static_cast<int32_t>(v0_v1 >> 32); }

struct WeaponTable {
  static constexpr uint32_t base = 0x800ACEB0;
  static constexpr uint32_t entry(int32_t slot) { return base + 4u * static_cast<uint32_t>(slot); }
};
struct WeaponRecord {
  static constexpr guest::Field<uint32_t> name{0x00};  // entry whose first word is the name text
  // Actor type under control type 1; selectable where world_type_index knows it.
  static constexpr guest::Field<uint16_t> type_first_person{0x04};
  static constexpr guest::Field<uint16_t> type_shown{0x06};   // actor type otherwise, and the copy's
  static constexpr guest::Field<int16_t> marker_image{0x0C};  // aim-marker image, -1 none
  static constexpr guest::Field<int16_t> lock_image{0x0E};    // lock-on image; + 100 while a target is found
  static constexpr guest::Field<uint32_t> flags{0x10};        // kWeapon*
  static constexpr guest::Field<float> interval{0x14};        // fire interval; cooldowns scale it
  static constexpr guest::Field<float> cone_angle{0x18};
  static constexpr guest::Field<int16_t> ammo_index{0x1C};  // into Player::ammo, -1 none
  static constexpr guest::Field<int16_t> max_ammo{0x1E};
  static constexpr guest::ArrayField<int16_t, 3> fire_types{0x20};  // object type of each fire kind
  static constexpr guest::ArrayField<float, 3> view_offset{0x28};   // of the first-person model
  // The first-person depth clear's rectangle, in multiples of the View's size.
  static constexpr guest::Field<uint16_t> screen_left{0x34};
  static constexpr guest::Field<uint16_t> screen_top{0x36};
  static constexpr guest::Field<uint16_t> screen_right{0x38};
  static constexpr guest::Field<uint16_t> screen_bottom{0x3A};
  static constexpr guest::Field<uint32_t> state_tables{0x3C};  // the held item's ActorStateTable chain
  static constexpr guest::Field<uint32_t> unk_40{0x40};        // copied to the held item's controller +0xDC
  static constexpr guest::Field<uint32_t> hook{0x44};          // (actor, controller) every frame, 0 none
};
inline constexpr uint32_t kWeaponNormalMode = 0x1;       // selectable in the normal mode
inline constexpr uint32_t kWeaponAlternativeMode = 0x2;  // selectable in the alternative mode (body submerged)

}  // namespace game::player
