// Flag-selected animation tables: a FlagAnimTable's entries whose mask meets
// a flag word of the actor's descriptor and whose clip the model has, one of
// them picked at equal weight; and the one-line selectors over fixed tables
// that state entries name as their animation.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data: 8-byte entries up to the first whose mask is kFlagAnimEnd.
struct FlagAnimEntry {
  static constexpr guest::Field<uint32_t> mask{0x00};  // 0 separates groups
  static constexpr guest::Field<int32_t> anim_id{0x04};  // the first entry's is the table's default
  static constexpr uint32_t size = 0x08;
};
inline constexpr uint32_t kFlagAnimEnd = 0xFFFFFFFF;
inline constexpr int16_t kFlagAnimWeight = 10;

// Creature descriptors (kinds 1 and 12) carry their creature block inline
// from +0x14; the selectors read their u16 there without a kind test.
inline constexpr uint32_t kCreatureBlock = 0x14;

// Each selector's table and the descriptor offset of its flag word.
struct FlagSelector {
  uint32_t table;
  uint32_t word;
};
namespace flag_selectors {
inline constexpr FlagSelector k00242830{0x800AE5F0, kCreatureBlock + 0x44};
inline constexpr FlagSelector k002428A4{0x800AE6E0, 0x72};
inline constexpr FlagSelector k002429D8{0x800AE8C0, 0x5A};
inline constexpr FlagSelector k00242A78{0x800AE9B0, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00242AC0{0x800AE9E0, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00242B08{0x800AEA10, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00242B50{0x800AEAA0, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00242F80{0x800AEBF8, kCreatureBlock + 0x54};
inline constexpr FlagSelector k00243010{0x800AEC58, kCreatureBlock + 0x4A};
inline constexpr FlagSelector k00243058{0x800AEC88, kCreatureBlock + 0x4A};
inline constexpr FlagSelector k002430A0{0x800AECB8, kCreatureBlock + 0x4C};
inline constexpr FlagSelector k002430E8{0x800AECE8, kCreatureBlock + 0x4C};
inline constexpr FlagSelector k00243328{0x800AEE68, kCreatureBlock + 0x52};
inline constexpr FlagSelector k00243370{0x800AEEC0, kCreatureBlock + 0x52};
inline constexpr FlagSelector k002433B8{0x800AEEF0, kCreatureBlock + 0x52};
inline constexpr FlagSelector k00243448{0x800AEF50, kCreatureBlock + 0x56};
inline constexpr FlagSelector k00243520{0x800AEFE0, kCreatureBlock + 0x58};
inline constexpr FlagSelector k00243568{0x800AF010, kCreatureBlock + 0x58};
inline constexpr FlagSelector k002435B0{0x800AF040, kCreatureBlock + 0x5A};
inline constexpr FlagSelector k002435F8{0x800AF070, kCreatureBlock + 0x5A};
inline constexpr FlagSelector k002437F0{0x800AF1C0, kCreatureBlock + 0x48};
inline constexpr FlagSelector k00243838{0x800AF1F0, kCreatureBlock + 0x48};
inline constexpr FlagSelector k002438C8{0x800AF250, kCreatureBlock + 0x48};
inline constexpr FlagSelector k00243910{0x800AF280, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00243958{0x800AF2B0, kCreatureBlock + 0x46};
inline constexpr FlagSelector k002439A0{0x800AF2E0, kCreatureBlock + 0x46};
inline constexpr FlagSelector k002439E8{0x800AF310, kCreatureBlock + 0x46};
inline constexpr FlagSelector k00243A30{0x800AF340, kCreatureBlock + 0x46};
}  // namespace flag_selectors

// The creature-block words whose low five bits let func_00242CB8 offer
// each of its three selectors.
inline constexpr uint32_t kChanceWordA = kCreatureBlock + 0x4A;  // func_00242FC8
inline constexpr uint32_t kChanceWordB = kCreatureBlock + 0x4C;  // func_002430A0
inline constexpr uint32_t kChanceWordC = kCreatureBlock + 0x52;  // func_00243328
inline constexpr uint16_t kChanceBits = 0x1F;

int32_t actor_pick_flag_anim(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t table, uint32_t flags);
int32_t func_00242CB8(guest::Guest& g, uint32_t actor, uint32_t controller);

}  // namespace game::actor
