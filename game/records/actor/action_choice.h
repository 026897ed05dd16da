// The records and game data of creatures' special actions: the guest words that the routines of
// game/actor/action_choice.h read and write.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// ActorDescriptor words of creatures (kinds 1 and 12): medium chance words
// (5 bits per medium; 0 disables in that medium) and creature distances.
namespace creature_tuning {

inline constexpr guest::Field<uint16_t> evade_chance{0x5C};
inline constexpr guest::Field<uint16_t> chance15{0x5E};
inline constexpr guest::Field<uint16_t> chance16{0x60};
inline constexpr guest::Field<uint16_t> chance17{0x62};
inline constexpr guest::Field<uint16_t> chance19{0x64};
inline constexpr guest::Field<uint16_t> chance18{0x66};
inline constexpr auto least18 = ActorDescriptor::size_28;  // least distance of action 18
inline constexpr auto reach15 = ActorDescriptor::float_40;
inline constexpr auto preferred16 = ActorDescriptor::player_range;
inline constexpr guest::Field<float> preferred17{0x48};
inline constexpr guest::Field<float> reach19{0x4C};
inline constexpr auto reach18 = ActorDescriptor::player_range_far;
}  // namespace creature_tuning

namespace action_data {

inline constexpr guest::Global<float> kTolerance16{0x800A8B24};
inline constexpr guest::Global<float> kTolerance17{0x800A8B28};
inline constexpr guest::Global<float> kLeast18Type1009{0x800A8B2C};
inline constexpr guest::Global<float> kEvadeE0{0x800A8B30};
inline constexpr guest::Global<float> kEvadeE1{0x800A8B34};
inline constexpr guest::Global<float> kEvadeE2{0x800A8B38};
inline constexpr uint32_t kEvadeHalfAngleBits = 0x3E860A93;  // 15 degrees
// Route-point animation tables per medium: first and second pick.
inline constexpr uint32_t kPointTables1[3] = {0x800AE590, 0x800AE5C0, 0x800AE5F0};
inline constexpr uint32_t kPointTables2[3] = {0x800AE620, 0x800AE650, 0x800AE680};
}  // namespace action_data

}  // namespace game::actor
