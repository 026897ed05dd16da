// The records and game data of alerts: the guest words that the routines of game/actor/alerts.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Game data and words of the alerts.
namespace alert_data {

inline constexpr guest::Global<float> kAlertLevels[3] = {{0x800A8BF4}, {0x800A8BF8}, {0x800A8BFC}};  // levels 1..3
inline constexpr uint32_t kLastAlertPoint = 0x800AF3AC;  // three floats, written by every alert that rises
// func_00246D88: the three state-table chains that answer 0.
inline constexpr uint32_t kQuietTables[3] = {0x800B01E8, 0x800B0268, 0x800B02E8};
inline constexpr guest::Global<float> kValue{0x800A8C04};      // func_00246DCC
inline constexpr guest::Global<float> kValue1009{0x800A8C08};  // the same for type 1009
}  // namespace alert_data

inline constexpr uint16_t kType1009 = 1009;
inline constexpr int8_t kStateDownedA = 40;  // the two states of a downed kind-12 creature
inline constexpr int8_t kStateDownedB = 47;
inline constexpr uint32_t kEventsLastChildGone = 0x400000;  // trigger mask fired at a spawner

}  // namespace game::actor
