// The character roster's four slot words (zeroed data, saved with a game):
// slot k is non-zero while character index k is taken by a player. The
// world's level start removes level actors of taken characters by them.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"

namespace game::player {

inline constexpr guest::Global<int32_t> roster_slots[4] = {{0x800B32B0}, {0x800B32B4}, {0x800B32B8}, {0x800B32BC}};
// The four 12-byte slot records (character id words at +0x04 and +0x08), saved with a game.
inline constexpr uint32_t roster_slot_records = 0x800ED1D8;
inline constexpr uint32_t kRosterSlotRecordSize = 12;

}  // namespace game::player
