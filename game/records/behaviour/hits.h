// The records and game data of hit application: the guest words that the routines of game/behaviour/hits.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/behaviour/messages.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

// Hit-kind bits of the handlers (HitRecord word 3).
inline constexpr uint32_t kHitKind19 = 0x80000;
inline constexpr uint32_t kHitKind20 = 0x100000;
inline constexpr uint32_t kHitKind21 = 0x200000;  // also: the damage falls off with distance on players
inline constexpr uint32_t kHitKind22 = 0x400000;

// The push word that an attack with kEntryAttackHeavy uses: strength 5, straight up.
inline constexpr uint32_t kHeavyPush = 0x05002300;

// Type ids and descriptor kinds the filters name.
inline constexpr uint16_t kTypeSparedByObjects = 1004;  // objects kObjectTypeSparing* do not hurt it
inline constexpr uint16_t kObjectTypeSparingA = 2099;
inline constexpr uint16_t kObjectTypeSparingB = 2121;
inline constexpr uint16_t kTypeZoneTarget = 2004;    // hurt only in one zone, unscaled
inline constexpr uint16_t kTypePushedOnlyBy = 1206;  // pushed only by an actor of kTypePusher
inline constexpr uint16_t kTypePusher = 1017;
inline constexpr uint16_t kTypesNeverPushed[] = {7300, 2000, 1018, 1004, 1009, 2003, 1024, 2004, 2005, 1201};
inline constexpr int32_t kWorldRelaxedAreaTest = 500;  // World::destination_key

// Family word of the type-2004 actors: which zone factor they accept.
namespace zone_target {

inline constexpr guest::Field<int32_t> zone_selector{0x180};  // controller; 0: kZoneFactorA, else kZoneFactorB
}  // namespace zone_target

// Game data (read-only floats).
namespace hit_data {

inline constexpr guest::Global<float> kRangeScale{0x800A97D0};
inline constexpr guest::Global<float> kDamageScale{0x800A97D4};
inline constexpr guest::Global<float> kPushScale{0x800A9808};
inline constexpr guest::Global<float> kKind12LiftFromActor{0x800A980C};
inline constexpr guest::Global<float> kPushTurn{0x800A9810};  // added to the source's heading
inline constexpr guest::Global<float> kPushAwayScale{0x800A9814};
inline constexpr guest::Global<float> kPushAwayY{0x800A9818};
inline constexpr guest::Global<float> kKind12LiftAway{0x800A981C};
inline constexpr guest::Global<float> kZoneFactorA{0x800A9820};
inline constexpr guest::Global<float> kZoneFactorB{0x800A9824};
inline constexpr guest::Global<float> kHitTimer{0x800A9828};
inline constexpr guest::Global<float> kShakeRadius{0x800A982C};  // kEntryAttackShake
inline constexpr guest::Global<float> kShakeStrength{0x800A9830};
inline constexpr guest::Global<float> kHeavyShakeRadius{0x800A9834};  // kEntryAttackHeavy
inline constexpr guest::Global<float> kHeavyShakeStrength{0x800A9838};
inline constexpr guest::Global<float> kTurnScale{0x800A983C};
}  // namespace hit_data

// The middle shake strengths and the channel state word, as the game writes them.
inline constexpr float kShakeMiddle = 100.0f;
inline constexpr float kHeavyShakeMiddle = 50.0f;
inline constexpr uint32_t kShakeChannelState = 1;

// The three fixed arguments a hit handler adds to its message.
struct HitStyle {
  uint32_t area;  // non-zero: the hit must reach the target
  uint32_t turn;  // non-zero: the target turns toward a source actor
  uint32_t kind_bits;
};

}  // namespace game::behaviour
