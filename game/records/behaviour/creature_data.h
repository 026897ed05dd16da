// Game data the creature behaviours read: float constants of the read-only
// data, by guest address, and the tilt-and-climb blocks of the steering
// variants.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"

namespace game::behaviour::creature_data {

using guest::Global;

// Set-up.
inline constexpr Global<float> kHitAxisX{0x800AA098};
// The braces hold a guest address, not the float's value. These names are compile-time constants,
// but the numbers behind them live in the game's read-only data and can't be checked here.
inline constexpr Global<float> kIdleLow{0x800AA09C};
inline constexpr Global<float> kIdleHigh{0x800AA0A0};
inline constexpr Global<float> kType2000Float24{0x800AA0A4};
inline constexpr Global<float> kType2000Float28{0x800AA0A8};
inline constexpr Global<float> kRecordFill{0x800AA0AC};
inline constexpr Global<float> kSweepMargin{0x800AA0B0};
// The word at 0x800AA0B4, between kSweepMargin and this one, has no name here, so an address can't
// be worked out by counting entries.
inline constexpr Global<float> kSweepRate{0x800AA0B8};
inline constexpr Global<float> kSweepRetreat{0x800AA0BC};
// Reaction.
inline constexpr Global<float> kTiltDecay{0x800AA0C0};
inline constexpr Global<float> kMidThreshold{0x800AA0C4};
inline constexpr Global<float> kMeter04{0x800AA0C8};
inline constexpr Global<float> kMeter14{0x800AA0CC};
inline constexpr Global<float> kMeter18{0x800AA0D0};
// Steering and movement.
inline constexpr uint32_t kSteerBlock = 0x800AA0E8;
// This word bounds the block at kSteerBlock: 0x800AA0E8 + 0x24 = 0x800AA10C, which leaves room for
// nine floats. A tenth would be this constant.
inline constexpr Global<float> kHurtFlyRate{0x800AA10C};
inline constexpr Global<float> kHurtFlyTurn{0x800AA110};
inline constexpr Global<float> kHurtFlySpeed{0x800AA114};
inline constexpr Global<float> kShyRate{0x800AA118};
inline constexpr Global<float> kShyTurn{0x800AA11C};
inline constexpr Global<float> kShySpeed{0x800AA120};
inline constexpr Global<float> kPathReach{0x800AA124};
inline constexpr Global<float> kLandedTarget{0x800AA128};
inline constexpr Global<float> kLandingLift{0x800AA12C};
// Birth.
inline constexpr Global<float> kChildScale{0x800AA130};
// Not adjacent to kChildScale: 0x54 bytes lie between the end of that word and this one.
inline constexpr Global<float> kChildResizeDuration{0x800AA188};
inline constexpr Global<float> kChildResizeTime{0x800AA18C};
// Sweep.
inline constexpr Global<float> kDropStep{0x800AA1A8};
inline constexpr Global<float> kArriveBelow{0x800AA1AC};
inline constexpr Global<float> kArriveAbove{0x800AA1B0};
inline constexpr Global<float> kWindupMargin{0x800AA1B4};
inline constexpr Global<float> kBackMargin{0x800AA1B8};
inline constexpr Global<float> kMarginStep{0x800AA1BC};
inline constexpr Global<float> kRetreatStep{0x800AA1C0};
inline constexpr Global<float> kRateStep{0x800AA1C4};
inline constexpr Global<float> kSweepPathReach{0x800AA1EC};
// A plain address, because it marks the start of a run of floats and not a single value. The run
// has 0x24 bytes, nine floats, before kVaryLow at 0x800AA214.
inline constexpr uint32_t kPursueBlock = 0x800AA1F0;
// Variation and decay.
inline constexpr Global<float> kVaryLow{0x800AA214};
inline constexpr Global<float> kVaryHigh{0x800AA218};
inline constexpr Global<float> kDeathDecay{0x800AA21C};
// 0x28 bytes lie before kFollowDecay at 0x800AA248, room for ten floats against the nine at
// kPursueBlock, so the two layouts should not be assumed equal.
inline constexpr uint32_t kSteerAirBlock = 0x800AA220;
// Followers and wanderers.
inline constexpr Global<float> kFollowDecay{0x800AA248};
inline constexpr Global<float> kWanderTimerLow{0x800AA24C};
inline constexpr Global<float> kWanderTimerHigh{0x800AA250};
inline constexpr Global<float> kWanderOffsetLow{0x800AA254};
inline constexpr Global<float> kWanderOffsetHigh{0x800AA258};
// Nine floats fit here: 0x800AA25C + 0x24 is kEnterOffsetLow.
inline constexpr uint32_t kChaseBlock = 0x800AA25C;
inline constexpr Global<float> kEnterOffsetLow{0x800AA280};
inline constexpr Global<float> kEnterOffsetHigh{0x800AA284};
inline constexpr Global<float> kEnterSpeedLow{0x800AA288};
inline constexpr Global<float> kEnterSpeedHigh{0x800AA28C};
inline constexpr Global<float> kEnterTurnLow{0x800AA290};
inline constexpr Global<float> kEnterTurnHigh{0x800AA294};
// Ten floats fit before 0x800AA2C0, where the character family's wall_time begins.
inline constexpr uint32_t kFollowerAirBlock = 0x800AA298;

}  // namespace game::behaviour::creature_data
