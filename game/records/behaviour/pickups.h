// The records and game data of pickups: the guest words that the routines of game/behaviour/pickups.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

using guest::Field;
using guest::Global;

struct ItemDefinition {
  static constexpr Field<uint32_t> text{0x00};    // record whose first word is the text, 0 none
  static constexpr Field<int16_t> type_id{0x04};  // the world item's type id picks the entry
  static constexpr Field<int16_t> sound{0x06};    // pickup sound, 0 none
  // Ammo items.
  static constexpr Field<int16_t> ammo_index{0x08};  // -1 none
  static constexpr Field<int16_t> amount{0x0A};      // also health items'
  // Health items.
  static constexpr Field<int32_t> health_cap{0x0C};
  // Weapon items (table A).
  static constexpr Field<int16_t> weapon_slot{0x08};
  static constexpr Field<int16_t> weapon_ammo_index{0x0A};
  static constexpr Field<int16_t> weapon_ammo{0x0C};
};

struct ItemTable {
  uint32_t base;
  uint32_t count;
  uint32_t entry_size;
  Field<uint32_t> handler;
  constexpr uint32_t entry(uint32_t i) const { return base + entry_size * i; }
};
// A: one weapon per weapon slot (the ammo pickups use its entries 1 and 4
// for the weapons of ammo indices 1 and 4); E: the characters.
inline constexpr ItemTable kWeaponItems{0x800B1E48, 9, 20, {0x10}};
inline constexpr ItemTable kCharacterItems{0x800B1FF4, 4, 12, {0x08}};
// Searched in this order.
inline constexpr ItemTable kItemTables[] = {
    kWeaponItems,    {0x800B1EFC, 6, 16, {0x0C}}, {0x800B1F5C, 4, 20, {0x10}}, {0x800B1FAC, 6, 12, {0x08}},
    kCharacterItems,
};
inline constexpr uint32_t weapon_item(int32_t i) { return kItemTables[0].entry(static_cast<uint32_t>(i)); }

// Type ids of pickup_apply's timed and one-off effects.
inline constexpr int16_t kPickupPulse = 5100, kPickup5101 = 5101, kPickupMeter = 5102, kPickup5103 = 5103,
                         kPickupDoubleDamage = 5104, kPickupCompanion = 5105;

// The cannot-carry message is keyed, so a repeated refusal refreshes it.
inline constexpr uint32_t kCannotCarryKey = 39030;

namespace pickup_data {

inline constexpr Global<uint32_t> kCannotCarryText{0x800C139C};
// The three callers of the cannot-carry message each have their duration.
inline constexpr Global<float> kCannotCarrySwitch{0x800A9CF0};  // character_switch
inline constexpr Global<float> kCannotCarryAmmo{0x800A9CF4};    // pickup_ammo
inline constexpr Global<float> kCannotCarryShown{0x800A9D80};   // pickup_show_cannot_carry
inline constexpr Global<float> kPulseTime{0x800A9D10};
inline constexpr Global<float> kTime5101{0x800A9D14};
inline constexpr Global<float> kTime5103{0x800A9D18};
inline constexpr Global<float> kDoubleDamageTime{0x800A9D1C};
inline constexpr Global<float> kPulsePhaseScale{0x800A9D20};
inline constexpr Global<float> kPulseAmplitude{0x800A9D24};
inline constexpr Global<float> kPulseBase{0x800A9D28};
inline constexpr Global<float> kPulsePhaseRate{0x800A9D2C};
inline constexpr Global<float> kPulseSettled{0x800A9D30};  // squared distance
inline constexpr Global<float> kTintRate{0x800A9D40};
inline constexpr Global<float> kTintRateScale{0x800A9D44};
// Phase, frequency and amplitude of red, green and blue; red's phase is also the swing's offset.
inline constexpr Global<float> kTintWave[3][3] = {{{0x800A9D48}, {0x800A9D4C}, {0x800A9D50}},
                                                  {{0x800A9D58}, {0x800A9D5C}, {0x800A9D60}},
                                                  {{0x800A9D68}, {0x800A9D6C}, {0x800A9D70}}};
inline constexpr Global<float> kTintAlpha{0x800A9D78};
}  // namespace pickup_data

}  // namespace game::behaviour
