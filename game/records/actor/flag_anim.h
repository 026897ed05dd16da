// The records and game data of flag-selected animation tables: the guest words that the routines of
// game/actor/flag_anim.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/anim_selectors.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data: 8-byte entries up to the first whose mask is kFlagAnimEnd.
struct FlagAnimEntry {
  static constexpr guest::Field<uint32_t> mask{0x00};    // 0 separates groups
  static constexpr guest::Field<int32_t> anim_id{0x04};  // the first entry's is the table's default
  static constexpr uint32_t size = 0x08;
};
inline constexpr uint32_t kFlagAnimEnd = 0xFFFFFFFF;
inline constexpr int16_t kFlagAnimWeight = 10;

// Each selector's table and the descriptor's mask word it reads. The
// creature-block words are read without a kind test.
struct FlagSelector {
  uint32_t table;
  guest::Field<uint16_t> word;
};
namespace flag_selectors {

inline constexpr FlagSelector k00242830{0x800AE5F0, desc_masks::m58};
inline constexpr FlagSelector k002428A4{0x800AE6E0, desc_masks::m72_unsigned};
inline constexpr FlagSelector k002429D8{0x800AE8C0, desc_masks::m5a};
inline constexpr FlagSelector k00242A78{0x800AE9B0, desc_masks::m5a};
inline constexpr FlagSelector k00242AC0{0x800AE9E0, desc_masks::m5a};
inline constexpr FlagSelector k00242B08{0x800AEA10, desc_masks::m5a};
inline constexpr FlagSelector k00242B50{0x800AEAA0, desc_masks::m5a};
inline constexpr FlagSelector k00242F80{0x800AEBF8, desc_masks::m68};
inline constexpr FlagSelector k00243010{0x800AEC58, desc_masks::m5e};
inline constexpr FlagSelector k00243058{0x800AEC88, desc_masks::m5e};
inline constexpr FlagSelector k002430A0{0x800AECB8, desc_masks::m60};
inline constexpr FlagSelector k002430E8{0x800AECE8, desc_masks::m60};
inline constexpr FlagSelector k00243328{0x800AEE68, desc_masks::m66};
inline constexpr FlagSelector k00243370{0x800AEEC0, desc_masks::m66};
inline constexpr FlagSelector k002433B8{0x800AEEF0, desc_masks::m66};
inline constexpr FlagSelector k00243448{0x800AEF50, desc_masks::m6a};
inline constexpr FlagSelector k00243520{0x800AEFE0, desc_masks::m6c};
inline constexpr FlagSelector k00243568{0x800AF010, desc_masks::m6c};
inline constexpr FlagSelector k002435B0{0x800AF040, desc_masks::m6e};
inline constexpr FlagSelector k002435F8{0x800AF070, desc_masks::m6e};
inline constexpr FlagSelector k002437F0{0x800AF1C0, desc_masks::m5c};
inline constexpr FlagSelector k00243838{0x800AF1F0, desc_masks::m5c};
inline constexpr FlagSelector k002438C8{0x800AF250, desc_masks::m5c};
inline constexpr FlagSelector k00243910{0x800AF280, desc_masks::m5a};
inline constexpr FlagSelector k00243958{0x800AF2B0, desc_masks::m5a};
inline constexpr FlagSelector k002439A0{0x800AF2E0, desc_masks::m5a};
inline constexpr FlagSelector k002439E8{0x800AF310, desc_masks::m5a};
inline constexpr FlagSelector k00243A30{0x800AF340, desc_masks::m5a};
}  // namespace flag_selectors

// The creature-block words whose low five bits let func_00242CB8 offer
// each of its three selectors.
inline constexpr auto kChanceWordA = desc_masks::m5e;  // func_00242FC8
inline constexpr auto kChanceWordB = desc_masks::m60;  // func_002430A0
inline constexpr auto kChanceWordC = desc_masks::m66;  // func_00243328
inline constexpr uint16_t kChanceBits = 0x1F;

}  // namespace game::actor
