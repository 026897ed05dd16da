// RosterSlots: the character roster of the single-player game (zeroed data,
// saved with a game). Slot k belongs to character index k (Player::character)
// and says whether the character is available and which two items (weapon
// item ids) it carries. The world's level start removes level actors of
// available characters by the flags.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::player {

inline constexpr uint32_t kRosterSlots = 4;

// Availability flag of slot k, non-zero when available.
inline constexpr guest::Global<int32_t> roster_slots[kRosterSlots] = {
    {0x800B32B0}, {0x800B32B4}, {0x800B32B8}, {0x800B32BC}};

// The 12-byte entry records of the slots.
struct RosterEntries {
  static constexpr uint32_t base = 0x800ED1D8;
  static constexpr uint32_t stride = 12;
  static constexpr guest::Field<uint32_t> word{0x00};    // cleared with the slot, read elsewhere
  static constexpr guest::Field<int32_t> entry_a{0x04};  // item id, kRosterFree when free
  static constexpr guest::Field<int32_t> entry_b{0x08};
  static constexpr uint32_t slot(uint32_t k) { return base + stride * k; }
};
inline constexpr int32_t kRosterFree = -1;
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, RosterEntries::base,
                                          RosterEntries::stride* kRosterSlots));

}  // namespace game::player
