// The records and game data of flag-masked animation selectors: the guest words that the routines of
// game/actor/anim_selectors.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// The descriptor's animation mask words: one per group of actions. The u16
// ones belong to the creature block (descriptor kinds 1 and 12), except that
// +0x5A, +0x72 and +0x74 are also read for other kinds.
namespace desc_masks {

inline constexpr guest::Field<uint16_t> m58{0x58};
inline constexpr guest::Field<uint16_t> m5a{0x5A};
inline constexpr guest::Field<uint16_t> m5c{0x5C};
inline constexpr guest::Field<uint16_t> m5e{0x5E};
inline constexpr guest::Field<uint16_t> m60{0x60};
inline constexpr guest::Field<uint16_t> m62{0x62};
inline constexpr guest::Field<uint16_t> m64{0x64};
inline constexpr guest::Field<uint16_t> m66{0x66};  // also the creature's medium chance word 18
inline constexpr guest::Field<uint16_t> m68{0x68};  // also three 5-bit behaviour-mode fields
inline constexpr guest::Field<uint16_t> m6a{0x6A};
inline constexpr guest::Field<uint16_t> m6c{0x6C};
inline constexpr guest::Field<uint16_t> m6e{0x6E};
inline constexpr guest::Field<uint16_t> m70{0x70};
inline constexpr guest::Field<int16_t> m72{0x72};            // signed: bit 15 widens to bits 16..31
inline constexpr guest::Field<uint16_t> m72_unsigned{0x72};  // as func_002428A4 reads it
inline constexpr guest::Field<int16_t> m74{0x74};
inline constexpr guest::Field<int32_t> fixed_anim{0x1C};  // creature block: the type's one animation, 0 none
}  // namespace desc_masks

// Flag tables of the game's data (8-byte rows {mask, id}).
namespace flag_tables {

inline constexpr uint32_t k58a = 0x800AE590;
inline constexpr uint32_t k58b = 0x800AE5C0;
inline constexpr uint32_t k72a = 0x800AE6B0;
inline constexpr uint32_t k72b = 0x800AE710;
inline constexpr uint32_t k74a = 0x800AE740;
inline constexpr uint32_t k74b = 0x800AE770;
inline constexpr uint32_t k74c = 0x800AE7A0;
inline constexpr uint32_t k5aa = 0x800AE7D0;
inline constexpr uint32_t k5ab = 0x800AE860;
inline constexpr uint32_t k5a1017 = 0x800AE920;
inline constexpr uint32_t k5ac = 0x800AEAD0;
inline constexpr uint32_t k5ad = 0x800AEB00;
inline constexpr uint32_t k5ae = 0x800AEB38;
inline constexpr uint32_t k5af = 0x800AEB68;
inline constexpr uint32_t k68a = 0x800AEB98;
inline constexpr uint32_t k68b = 0x800AEBC8;
inline constexpr uint32_t k5ea = 0x800AEC28;
inline constexpr uint32_t k60 = 0x800AED18;  // three selectors share it
inline constexpr uint32_t k62a = 0x800AED48;
inline constexpr uint32_t k62b = 0x800AED78;
inline constexpr uint32_t k64a = 0x800AEDD8;
inline constexpr uint32_t k64b = 0x800AEE08;
inline constexpr uint32_t k6aa = 0x800AEF20;
inline constexpr uint32_t k6ab = 0x800AEF80;
inline constexpr uint32_t k6ca = 0x800AEFB0;
inline constexpr uint32_t k6ea = 0x800AF0A0;
inline constexpr uint32_t k70a = 0x800AF0D0;
inline constexpr uint32_t k70b = 0x800AF100;
inline constexpr uint32_t k70c = 0x800AF130;
inline constexpr uint32_t k5ca = 0x800AF160;
inline constexpr uint32_t k5cb = 0x800AF190;
inline constexpr uint32_t k5cc = 0x800AF220;
inline constexpr uint32_t k5ag = 0x800AF370;
}  // namespace flag_tables

inline constexpr uint16_t kType1017 = 1017;            // animates with one of two ids, by controller +0x188
inline constexpr uint32_t kCreatureFlag2Raised = 0x4;  // ActorStateController::creature_flags2
inline constexpr int32_t kAnim1017Lowered = 2010, kAnim1017Raised = 2011;

}  // namespace game::actor
